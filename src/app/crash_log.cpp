/*
 * Turns an uncaught exception into a text report on stderr and in a log file. Installing stores
 * the invocation path and registers a terminate handler. When that handler runs, it composes the
 * report from the current exception and the stack, prints it, tries two folders for the log in
 * turn and ends the process.
 */
#include "app/crash_log.h"

#include <QFile>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>

#include "engine/home_folder.h"
#include "app/exception_report.h"
#include "app/stack_trace.h"

namespace kakiro::crash_log {
namespace {

constexpr const char* LOG_NAME = "kakiro_error.log";

// The terminate handler takes no arguments, so the path given to install waits for it here.
std::string& invocation_path() {
    static std::string argv0;
    return argv0;
}

bool write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the state is tested, so a write that fails late counts as a failure just as a
    // failed open does.
    out.flush();
    return static_cast<bool>(out);
}

std::string compose_report() {
    const ExceptionReport failure = describe_current_exception();
    return "kind: " + failure.kind + "\nmessage: " + failure.message + "\n\nstack trace (most recent call first):\n" +
           stack_trace();
}

[[noreturn]] void on_terminate() {
    const std::string report = compose_report();
    std::cerr << "kakiro: 起動または実行中に失敗しました\n" << report << std::flush;
    const std::filesystem::path written = write(invocation_path(), report);
    if (written.empty())
        std::cerr << "kakiro: " << LOG_NAME << " を書き込めませんでした\n";
    else
        std::cerr << "kakiro: 記録: " << written.string() << '\n';
    std::cerr.flush();
    // Skips destructors and atexit handlers, which would otherwise run in the state that led to
    // the failure.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void install(const char* argv0) {
    invocation_path() = argv0 ? argv0 : "";
    std::set_terminate(on_terminate);
}

std::filesystem::path primary_path(const std::string& argv0) {
    return std::filesystem::path(argv0).parent_path() / LOG_NAME;
}

std::filesystem::path write(const std::string& argv0, const std::string& report) {
    const std::filesystem::path primary = primary_path(argv0);
    if (write_file(primary, report)) return primary;
    // An installed program's folder is not writable: the home folder keeps
    // the report instead of losing it.
    const std::filesystem::path fallback = std::filesystem::path(QFile::encodeName(home_folder()).toStdString()) / LOG_NAME;
    if (write_file(fallback, report)) return fallback;
    return {};
}

}  // namespace kakiro::crash_log
