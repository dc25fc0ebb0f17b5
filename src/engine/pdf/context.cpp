#include "engine/pdf/context.h"

namespace kakiro::pdf {
namespace {

void ignore_message(void*, const char*) {}

}  // namespace

ContextPtr thread_context() {
    thread_local ContextPtr ctx = [] {
        fz_context* raw = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (!raw) throw PdfError("MuPDF を初期化できません");
        ContextPtr owned(raw, fz_drop_context);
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
