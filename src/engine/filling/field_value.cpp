/*
 * Turns one template field into the text to write, trying the field's kinds in a fixed order.
 * Pickups read the form's page, and run-time answers come from a cache the caller shares between
 * fields.
 */
#include "engine/filling/field_value.h"

#include "engine/filling/today_text.h"
#include "engine/paths.h"
#include "engine/records/field.h"

namespace kakiro {

QString pickup_text(const pdf::Page& page, const Field& field) {
    const std::optional<std::array<double, 4>> rect = field.src_rect();
    if (!rect) return {};
    try {
        const auto& [x0, y0, x1, y1] = *rect;
        return page.text_in(page.to_display(pdf::Rect{x0, y0, x1, y1})).simplified();
    } catch (const pdf::PdfError&) {
        return {};
    }
}

QString pickup_value(const pdf::Document* doc, const Field& field) {
    if (!doc || !field.src_rect()) return {};
    const int page_index = field.page();
    if (page_index < 0 || page_index >= doc->page_count()) return {};
    // Guards the page load; pickup_text already catches its own extraction errors.
    try {
        return pickup_text(doc->page(page_index), field);
    } catch (const pdf::PdfError&) {
        return {};
    }
}

QString resolve_value(const Field& field, const QString& in_path, PromptCache& prompt_cache, const pdf::Page* page) {
    // A fixed field or mark that asks at run time must fall through to the prompt branch, or its
    // stored value would replace the user's answer.
    if ((field.is(FieldKind::Fixed) || field.is_mark()) && !field.asks_at_run_time()) return field.value();
    if (field.is(FieldKind::Today)) return build_today_text(field);
    if (field.is(FieldKind::Pickup)) return page ? pickup_text(*page, field) : QString();
    if (field.is(FieldKind::Filename)) return stem_of(in_path);
    if (field.asks_at_run_time()) {
        const QString label = field.label();
        // Fields with the same label share one answer, and one already given is kept.
        if (!prompt_cache.contains(label)) prompt_cache.insert(label, QString());
        return prompt_cache.value(label);
    }
    return {};
}

}  // namespace kakiro
