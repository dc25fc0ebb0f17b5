#pragma once

#include <string>

namespace kakiro {

// A C++ type or function name as written in the source, or `name` itself
// when it is not a mangled name.
std::string demangle(const char* name);

// The calling thread's stack, one demangled frame a line.
std::string stack_trace();

}  // namespace kakiro
