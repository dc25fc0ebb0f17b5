/*
 * Works out the text a template field writes, by its type: a stored value, today's date, text read
 * from the PDF, the input's file name or an answer from the prompt cache. Pickups turn PDF errors
 * into an empty string, so one unreadable area does not end a fill.
 */
#include "engine/filling/field_value.h"

#include "engine/filling/today_text.h"
#include "engine/paths.h"
#include "engine/records/field_record.h"

namespace kakiro {

QString pickup_text(const pdf::Page& page, const Json& field) {
    const std::optional<std::array<double, 4>> rect = field_src_rect(field);
    if (!rect) return {};
    try {
        const auto& [x0, y0, x1, y1] = *rect;
        return page.text_in(page.to_display(pdf::Rect{x0, y0, x1, y1})).simplified();
    } catch (const pdf::PdfError&) {
        return {};
    }
}

QString pickup_value(const pdf::Document* doc, const Json& field) {
    if (!doc || !field_src_rect(field)) return {};
    const int page_index = field_page(field);
    if (page_index < 0 || page_index >= doc->page_count()) return {};
    try {
        return pickup_text(doc->page(page_index), field);
    } catch (const pdf::PdfError&) {
        return {};
    }
}

QString resolve_value(const Json& field, const QString& in_path, PromptCache& prompt_cache, const pdf::Page* page) {
    const QString type = field_type(field);
    // A field of these types that asks at run time passes on to the prompt branch below.
    if (type == QLatin1String("fixed") || type == QLatin1String("choice_mark") || type == QLatin1String("check_mark")) {
        if (!asks_at_run_time(field)) return field_value(field);
    }
    if (type == QLatin1String("today")) return build_today_text(field);
    if (type == QLatin1String("pickup")) return page ? pickup_text(*page, field) : QString();
    if (type == QLatin1String("filename")) return stem_of(in_path);
    if (asks_at_run_time(field)) {
        const QString label = field_label(field);
        // Fields with the same label share one answer, and an answer already there is never
        // overwritten.
        if (!prompt_cache.contains(label)) prompt_cache.insert(label, QString());
        return prompt_cache.value(label);
    }
    return {};
}

}  // namespace kakiro
