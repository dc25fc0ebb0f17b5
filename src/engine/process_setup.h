#pragma once

namespace kakiro {

// What both programs set up first, before any thread or file:
// - SIGXFSZ is ignored, so past a file-size limit a write fails with EFBIG
//   and that file gets its reason instead of the process dying;
// - freed memory is kept for reuse rather than handed back to the system at
//   once: each fill allocates and frees buffers of a few megabytes, and with
//   several threads every hand-back costs every core a TLB flush (measured:
//   half the system time of a 100-file run).
void set_up_process();

}  // namespace kakiro
