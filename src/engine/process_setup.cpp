#include "engine/process_setup.h"

#include <csignal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kakiro {

void set_up_process() {
    std::signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
    constexpr int MAP_FROM = 32 << 20;   // allocations this large still get their own mapping
    constexpr int KEEP_FREE = 128 << 20;  // free memory kept at the top of the heap
    mallopt(M_MMAP_THRESHOLD, MAP_FROM);
    mallopt(M_TRIM_THRESHOLD, KEEP_FREE);
#endif
}

}  // namespace kakiro
