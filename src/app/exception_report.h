#pragma once

#include <exception>
#include <string>

namespace kakiro {

// The kind (demangled type name) and message of a caught failure.
struct ExceptionReport {
    std::string kind;
    std::string message;

    std::string one_line() const { return kind + ": " + message; }
};

// Describes the exception being handled; call only inside a catch block or
// a terminate handler.
ExceptionReport describe_current_exception();

}  // namespace kakiro
