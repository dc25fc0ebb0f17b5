// Text of a page from MuPDF's structured text, in the shown page's
// coordinates.

#include <QChar>

#include <optional>

#include "engine/pdf/font_reuse.h"
#include "engine/pdf/handles.h"
#include "engine/pdf/near_text_run.h"
#include "engine/pdf/page.h"
#include "engine/pdf/text_near_device.h"

namespace kakiro::pdf {
namespace {

// What a viewer's text extraction keeps by default: ligatures and white
// space as written, nothing outside the page.
constexpr int TEXT_FLAGS = FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE | FZ_STEXT_MEDIABOX_CLIP;

// Gives words, spans, glyphs and text the whole page as structured text; text_in builds its own.
// The fonts go through reuse_page_fonts first, because making the structured text runs the page.
StextHandle structured_text(const PageData& page) {
    reuse_page_fonts(page.ctx(), page.document->doc.get(), page.pdf()->obj);
    fz_stext_options options{};
    options.flags = TEXT_FLAGS;
    return StextHandle(page.page.context(),
                       call(page.ctx(), fz_new_stext_page_from_page, page.page.get(),
                            static_cast<const fz_stext_options*>(&options)));
}

// A character beyond U+FFFF becomes a surrogate pair, so one code point can add two QChars.
QString code_point_text(int c) {
    const char32_t code = static_cast<char32_t>(c);
    return QString::fromUcs4(&code, 1);
}

// The bound is tested before the cast: cut to 16 bits, U+10020 would become U+0020 and pass for a
// space.
bool is_space(int c) {
    return c < 0x10000 && QChar::isSpace(static_cast<char16_t>(c));
}

Rect rect_of(fz_rect r) {
    return {r.x0, r.y0, r.x1, r.y1};
}

// Calls visit(line) for every text line of the page, in reading order.
template <typename Visit>
void for_each_line(const fz_stext_page* text, Visit visit) {
    for (const fz_stext_block* block = text->first_block; block; block = block->next) {
        // `u` is a union, so u.t may be read only in a text block.
        if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
        for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next) visit(line);
    }
}

}  // namespace

// Splits each line at white space. A word never runs past the end of its line, and its box is the
// union of its characters' quads.
std::vector<Word> Page::words() const {
    const StextHandle text = structured_text(*data_);
    std::vector<Word> words;
    for_each_line(text.get(), [&](const fz_stext_line* line) {
        Word word;
        fz_rect box = fz_empty_rect;
        const auto flush = [&] {
            // Leading or repeated spaces flush with nothing gathered, so "a", two spaces and "b"
            // give two words and no empty one between.
            if (!word.text.isEmpty()) words.push_back({rect_of(box), word.text});
            word.text.clear();
            box = fz_empty_rect;
        };
        for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
            if (is_space(ch->c)) {
                flush();
                continue;
            }
            word.text += code_point_text(ch->c);
            box = fz_union_rect(box, fz_rect_from_quad(ch->quad));
        }
        // The last word of a line may have no space after it to flush it.
        flush();
    });
    return words;
}

std::vector<TextSpan> Page::spans() const {
    const StextHandle text = structured_text(*data_);
    std::vector<TextSpan> spans;
    for_each_line(text.get(), [&](const fz_stext_line* line) {
        const fz_font* font = nullptr;
        for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
            // A line's first character must fail the first test, so that spans.back() is not read
            // while the vector may still be empty. Fonts are compared by pointer: "ab" at 12
            // points followed by "c" at 9 gives two spans, and so does a change of font object at
            // one size.
            const bool continues = ch != line->first_char && ch->font == font && ch->size == spans.back().size;
            if (!continues) spans.push_back({QString(), ch->size});
            font = ch->font;
            spans.back().text += code_point_text(ch->c);
        }
    });
    return spans;
}

// Spaces are included, and each character is placed by its origin on the baseline, not by its box.
std::vector<Glyph> Page::glyphs() const {
    const StextHandle text = structured_text(*data_);
    std::vector<Glyph> glyphs;
    for_each_line(text.get(), [&](const fz_stext_line* line) {
        for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next)
            glyphs.push_back({code_point_text(ch->c), QPointF(ch->origin.x, ch->origin.y), ch->size});
    });
    return glyphs;
}

// Every line ends in a newline, the last one too; a page without text lines gives an empty string.
QString Page::text() const {
    const StextHandle text = structured_text(*data_);
    QString all;
    for_each_line(text.get(), [&](const fz_stext_line* line) {
        for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) all += code_point_text(ch->c);
        all += QLatin1Char('\n');
    });
    return all;
}

QString Page::text_in(const Rect& area) const {
    fz_context* ctx = data_->ctx();
    const ContextPtr& context = data_->page.context();
    const fz_rect r{static_cast<float>(area.x0), static_cast<float>(area.y0), static_cast<float>(area.x1),
                    static_cast<float>(area.y1)};
    const fz_rect bounds = call(ctx, fz_bound_page, data_->page.get());
    reuse_page_fonts(ctx, data_->document->doc.get(), data_->pdf()->obj);
    // The text near the area from a run without the text objects far from
    // it, or from the whole page where that run cannot be trusted.
    const auto extract = [&](bool near_only) -> std::optional<QString> {
        // The order of these three handles matters: destroyed in reverse, `near` goes before the
        // extractor it wraps, and the extractor before the text it fills.
        StextHandle text(context, call(ctx, fz_new_stext_page, bounds));
        fz_stext_options options{};
        // Unlike TEXT_FLAGS, this does not clip to the media box.
        options.flags = FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE;
        DeviceHandle extractor(context,
                               call(ctx, fz_new_stext_device, text.get(), static_cast<const fz_stext_options*>(&options)));
        DeviceHandle near(context, new_text_near_device(ctx, extractor.get(), r));
        if (!near_only)
            call(ctx, fz_run_page, data_->page.get(), near.get(), fz_identity, static_cast<fz_cookie*>(nullptr));
        else if (!run_page_near(*data_, near.get(), r))
            return std::nullopt;
        // The extractor completes its text when closed, so both devices are closed, the outer one
        // first, before the rectangle is copied.
        call(ctx, fz_close_device, near.get());
        call(ctx, fz_close_device, extractor.get());
        const TextHandle copied(context, call(ctx, fz_copy_rectangle, text.get(), r, 0));
        return QString::fromUtf8(copied.get());
    };
    // An empty string is a valid answer and is returned; only nullopt, from a near run that was
    // refused, leads to the whole page. The second call cannot give nullopt, so it is read
    // unchecked.
    if (std::optional<QString> near = extract(true)) return *near;
    return *extract(false);
}

}  // namespace kakiro::pdf
