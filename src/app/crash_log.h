#pragma once

#include <filesystem>
#include <string>

namespace kakiro::crash_log {

// Makes a failure that escapes start-up or the event loop write
// kakiro_error.log (kind, message, stack trace) before the program ends
// with status 1. No handler may catch such a failure on its way out: the
// report is written while the stack of the throw is still there.
void install(const char* argv0);

// Where the log goes: the folder of the invocation path, or the working
// folder when that path has none.
std::filesystem::path primary_path(const std::string& argv0);

// Writes the report to the primary path, else to the home folder. Returns
// the path written, or an empty path when neither could be written.
std::filesystem::path write(const std::string& argv0, const std::string& report);

}  // namespace kakiro::crash_log
