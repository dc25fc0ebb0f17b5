#pragma once

#include "engine/print/print_job.h"

class QPrinter;

namespace kakiro {

// What Qt's print dialog chose, as a print asks it of CUPS: the printer,
// copies, 部単位, 両面, the page range, and the pages per sheet it keeps
// among its CUPS options.
print::PrintSettings print_settings_of(QPrinter& printer);

}  // namespace kakiro
