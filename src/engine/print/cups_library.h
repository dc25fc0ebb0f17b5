#pragma once

// Internal to src/engine/print.

#include <cups/cups.h>

namespace kakiro::print {

// libcups, loaded when the first print is made: linked, it would bring
// its own libraries (TLS, Kerberos, Avahi) into the start-up of every
// run, printing or not.
struct CupsLibrary {
    decltype(&cupsGetNamedDest) get_named_dest;
    decltype(&cupsFreeDests) free_dests;
    decltype(&cupsGetOption) get_option;
    decltype(&cupsAddOption) add_option;
    decltype(&cupsFreeOptions) free_options;
    decltype(&cupsLastErrorString) last_error_string;
    decltype(&cupsCreateJob) create_job;
    decltype(&cupsStartDocument) start_document;
    decltype(&cupsWriteRequestData) write_request_data;
    decltype(&cupsFinishDocument) finish_document;
    decltype(&cupsCancelJob2) cancel_job;
};

// The library; null when this system has none (libcups2 is not installed).
const CupsLibrary* cups_library();

}  // namespace kakiro::print
