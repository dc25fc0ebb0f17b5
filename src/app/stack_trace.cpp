/*
 * Captures the current call stack as text and turns mangled C++ names into readable ones, keeping
 * the raw text wherever that does not work.
 */
#include "app/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace kakiro {
namespace {

constexpr int MAX_FRAMES = 64;

// backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]": demangle the name.
std::string readable_frame(const std::string& symbol) {
    const auto open = symbol.find('(');
    // The search starts at the parenthesis, so a plus sign in the binary's path is not taken for
    // the offset.
    const auto plus = symbol.find('+', open == std::string::npos ? 0 : open);
    // A frame without a symbol, such as "app(+0x1f)", has nothing between the two marks and stays
    // as it is.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return symbol;
    const std::string mangled = symbol.substr(open + 1, plus - open - 1);
    return symbol.substr(0, open + 1) + demangle(mangled.c_str()) + symbol.substr(plus);
}

}  // namespace

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

std::string stack_trace() {
    void* frames[MAX_FRAMES];
    const int count = backtrace(frames, MAX_FRAMES);
    // The pointers and their strings share one malloc block, so a single free releases them.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols) return "(no stack trace)\n";
    std::string text;
    for (int i = 0; i < count; ++i) text += "  " + readable_frame(symbols.get()[i]) + '\n';
    return text;
}

}  // namespace kakiro
