/*
 * Builds one MuPDF context per thread on first request, sized by that thread's store limit, and
 * turns an error caught on a context into a PdfError.
 */
#include "engine/pdf/context.h"

#include "engine/pdf/font_reuse.h"
#include "engine/pdf/shared_fonts.h"
#include "engine/pdf/thread_store.h"

namespace kakiro::pdf {
namespace {

void ignore_message(void*, const char*) {}

thread_local std::size_t store_limit = FZ_STORE_DEFAULT;

}  // namespace

// Must run before this thread's first thread_context(): a context already made keeps its limit.
void limit_thread_store(std::size_t bytes) {
    store_limit = bytes;
}

ContextPtr thread_context() {
    thread_local ContextPtr ctx = [] {
        fz_context* raw = fz_new_context(nullptr, nullptr, store_limit);
        if (!raw) throw PdfError("MuPDF を初期化できません");
        // Runs when the last reference, a handle's included, is gone; the fonts go first because
        // dropping them takes a live context.
        ContextPtr owned(raw, [](fz_context* ctx) {
            drop_reused_fonts(ctx);
            drop_shared_fonts(ctx);
            fz_drop_context(ctx);
        });
        share_standard_fonts(raw);
        // Broken files are reported through exceptions; MuPDF's own printing
        // would only repeat them on stderr.
        fz_set_warning_callback(raw, ignore_message, nullptr);
        fz_set_error_callback(raw, ignore_message, nullptr);
        return owned;
    }();
    return ctx;
}

void throw_caught(fz_context* ctx) {
    throw PdfError(fz_caught_message(ctx));
}

}  // namespace kakiro::pdf
