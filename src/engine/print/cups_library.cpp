/*
 * Opens libcups at run time and fills a table of function pointers from it, so that callers reach
 * CUPS through the one pointer handed out here. The table is built on the first call and kept. A
 * missing library, or one missing function in it, gives null, so a caller gets either a complete
 * table or none.
 */
#include "engine/print/cups_library.h"

#include <dlfcn.h>

#include <optional>

namespace kakiro::print {
namespace {

template <typename Fn>
bool find(void* library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

std::optional<CupsLibrary> load() {
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    CupsLibrary cups{};
    const bool found = find(library, "cupsGetNamedDest", cups.get_named_dest) && find(library, "cupsFreeDests", cups.free_dests) &&
                       find(library, "cupsGetOption", cups.get_option) && find(library, "cupsAddOption", cups.add_option) &&
                       find(library, "cupsFreeOptions", cups.free_options) &&
                       find(library, "cupsLastErrorString", cups.last_error_string) &&
                       find(library, "cupsCreateJob", cups.create_job) && find(library, "cupsStartDocument", cups.start_document) &&
                       find(library, "cupsWriteRequestData", cups.write_request_data) &&
                       find(library, "cupsFinishDocument", cups.finish_document) && find(library, "cupsCancelJob2", cups.cancel_job);
    if (!found) return std::nullopt;
    return cups;  // kept loaded for the rest of the process
}

}  // namespace

const CupsLibrary* cups_library() {
    // A static local is initialised once even when several threads call together. A failed load is
    // remembered too, so later calls don't try again.
    static const std::optional<CupsLibrary> loaded = load();
    return loaded ? &*loaded : nullptr;
}

}  // namespace kakiro::print
