/*
 * Names the exception being handled through the C++ ABI and gets its message by rethrowing it
 * locally.
 */
#include "app/exception_report.h"

#include <cxxabi.h>

#include <typeinfo>

#include "app/stack_trace.h"

namespace kakiro {
namespace {

std::string current_kind() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? demangle(type->name()) : std::string("unknown");
}

}  // namespace

ExceptionReport describe_current_exception() {
    ExceptionReport report{current_kind(), "(no message)"};
    const std::exception_ptr current = std::current_exception();
    if (!current) return report;
    try {
        // An exception_ptr gives no access to its object, hence the rethrow; types outside
        // std::exception keep "(no message)".
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        report.message = e.what();
    } catch (...) {
    }
    return report;
}

}  // namespace kakiro
