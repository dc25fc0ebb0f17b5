#pragma once

// Internal to src/engine/pdf: the only header that exposes MuPDF types.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <memory>
#include <type_traits>
#include <utility>

#include "engine/pdf/pdf_error.h"

namespace kakiro::pdf {

using ContextPtr = std::shared_ptr<fz_context>;

// The calling thread's MuPDF context, created on first use. Handles keep a
// reference so the context outlives every object made with it.
ContextPtr thread_context();

// Throws the error MuPDF has just caught on ctx.
[[noreturn]] void throw_caught(fz_context* ctx);

// Calls one MuPDF function under fz_try and turns a MuPDF error into a
// PdfError. Only trivially copyable values cross the setjmp boundary, so no
// C++ destructor is ever skipped by MuPDF's longjmp.
template <typename Fn, typename... Args>
auto call(fz_context* ctx, Fn fn, Args... args) {
    static_assert((std::is_trivially_copyable_v<Args> && ...));
    using Result = std::invoke_result_t<Fn, fz_context*, Args...>;
    bool failed = false;
    if constexpr (std::is_void_v<Result>) {
        fz_try(ctx) { fn(ctx, args...); }
        fz_catch(ctx) { failed = true; }
        if (failed) throw_caught(ctx);
    } else {
        static_assert(std::is_trivially_copyable_v<Result>);
        Result result{};
        fz_var(result);
        fz_try(ctx) { result = fn(ctx, args...); }
        fz_catch(ctx) { failed = true; }
        if (failed) throw_caught(ctx);
        return result;
    }
}

// Owns one MuPDF object together with the context that drops it.
template <typename T, void (*Drop)(fz_context*, T*)>
class Handle {
public:
    Handle() = default;
    Handle(ContextPtr ctx, T* ptr) : ctx_(std::move(ctx)), ptr_(ptr) {}
    Handle(Handle&& other) noexcept : ctx_(std::move(other.ctx_)), ptr_(std::exchange(other.ptr_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            ctx_ = std::move(other.ctx_);
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    void reset() {
        if (ptr_) Drop(ctx_.get(), std::exchange(ptr_, nullptr));
    }
    T* get() const { return ptr_; }
    fz_context* ctx() const { return ctx_.get(); }
    const ContextPtr& context() const { return ctx_; }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    ContextPtr ctx_;
    T* ptr_ = nullptr;
};

// Text that MuPDF allocated for us.
inline void free_text(fz_context* ctx, char* text) {
    fz_free(ctx, text);
}

using TextHandle = Handle<char, free_text>;
using PixmapHandle = Handle<fz_pixmap, fz_drop_pixmap>;
using BufferHandle = Handle<fz_buffer, fz_drop_buffer>;
using DeviceHandle = Handle<fz_device, fz_drop_device>;
using GraftMapHandle = Handle<pdf_graft_map, pdf_drop_graft_map>;
using FontHandle = Handle<fz_font, fz_drop_font>;
using ImageHandle = Handle<fz_image, fz_drop_image>;
using ObjHandle = Handle<pdf_obj, pdf_drop_obj>;
using OutputHandle = Handle<fz_output, fz_drop_output>;
using StextHandle = Handle<fz_stext_page, fz_drop_stext_page>;
using PageHandle = Handle<fz_page, fz_drop_page>;
using PdfDocumentHandle = Handle<pdf_document, pdf_drop_document>;
using ProcessorHandle = Handle<pdf_processor, pdf_drop_processor>;

}  // namespace kakiro::pdf
