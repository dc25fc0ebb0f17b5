/*
 * Turns a field record into the short text the editor shows for it, and that text into a row of
 * the field list. preview picks the wording by field type and puts a placeholder where a fixed,
 * date, pickup or image text is empty. Only pickup texts are cached, since they are read from the
 * open document; the others are worked out on each call. list_row takes the finished preview from
 * its caller and adds the type label, a size that depends on the type, and the form field written
 * to, if there is one.
 */
#include "editor/field_preview.h"

#include <cmath>
#include <exception>

#include "engine/clock.h"
#include "engine/filling/field_value.h"
#include "engine/filling/seal_date.h"
#include "engine/filling/today_text.h"
#include "engine/records/field_record.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

QString or_else(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

// A legacy date format that strftime cannot apply shows as an empty date.
QString today_preview(const Json& field) {
    try {
        return build_today_text(field);
    } catch (const std::exception&) {
        return {};
    }
}

// The seal's texts and today's date, as the list shows them: 受付 / 2026.12.16 / 山田.
QString date_seal_preview(const Json& field) {
    // The list starts with the date alone, then the top text goes before it and the bottom text
    // after. An empty text is left out along with its separator: without a top text the result is
    // 2026.12.16 / 山田.
    QStringList parts{seal_date_text(clock::now().date(), field_seal_date_format(field))};
    if (!field_seal_top(field).isEmpty()) parts.prepend(field_seal_top(field));
    if (!field_seal_bottom(field).isEmpty()) parts.append(field_seal_bottom(field));
    return parts.join(QStringLiteral(" / "));
}

// Cuts the fraction off instead of rounding: 12.9 gives 12.
QString whole_part(double value) {
    return QString::number(std::trunc(value), 'f', 0);
}

}  // namespace

void FieldPreviews::set_document(const pdf::Document* doc) {
    doc_ = doc;
    // The cache keys hold a page and an area but not the document, so texts kept from the previous
    // sample would be returned for the new one. The document is only pointed to and must stay
    // alive until another call replaces it.
    pickups_.clear();
}

QString FieldPreviews::preview(const Json& field) {
    const QString type = field_type(field);
    if (type == QLatin1String("fixed")) return or_else(field_value(field), QStringLiteral("（空）"));
    // A format that fails comes back empty from today_preview, so it shows the same placeholder as
    // an empty date.
    if (type == QLatin1String("today")) return or_else(today_preview(field), QStringLiteral("〔日付〕"));
    if (type == QLatin1String("pickup")) return or_else(pickup(field), QStringLiteral("〔転記元未設定〕"));
    if (type == QLatin1String("prompt")) return QStringLiteral("〔入力:%1〕").arg(string_member(field, "label"));
    if (type == QLatin1String("filename")) return QStringLiteral("〔ファイル名〕");
    if (type == QLatin1String("image")) return or_else(string_member(field, "name"), QStringLiteral("押印"));
    if (type == QLatin1String("date_seal")) return date_seal_preview(field);
    if (type == QLatin1String("choice_mark") || type == QLatin1String("check_mark"))
        return asks_at_run_time(field) ? QStringLiteral("〔入力:%1〕").arg(string_member(field, "label"))
                                       : or_else(field_value(field), QStringLiteral("（空）"));
    if (type == QLatin1String("sequence"))
        return sequence_text(field_seq_prefix(field), field_seq_start(field), field_seq_width(field), field_seq_suffix(field));
    return QStringLiteral("?");
}

QString FieldPreviews::pickup(const Json& field) {
    const std::optional<std::array<double, 4>> area = field_src_rect(field);
    // Returns before the cache is touched, so no empty text is kept for a field whose document or
    // source area is set later.
    if (!doc_ || !area) return {};
    // Fields with the same page and source area share one entry. Moving the area makes a new key,
    // and the old entry stays until set_document.
    const std::pair<int, std::array<double, 4>> key{field_page(field), *area};
    const auto cached = pickups_.constFind(key);
    if (cached != pickups_.constEnd()) return *cached;
    const QString text = pickup_value(doc_, field);
    // An empty result is kept as well, so an area without text is not read again.
    pickups_.insert(key, text);
    return text;
}

namespace {

QString size_text(QSizeF size) {
    return whole_part(size.width()) + QStringLiteral("×") + whole_part(size.height());
}

// What the field is sized by: a seal's millimetres or box, a mark's box or
// its number of options, a text's size and, in a box, the box.
QString size_column(const Json& field) {
    const QString type = field_type(field);
    // Tested before the general seal check, so that a date seal shows its diameter and not a width
    // and height.
    if (is_date_seal_field(field)) return QString::number(field_seal_diameter_mm(field)) + QStringLiteral("mm");
    if (is_seal_field(field)) return size_text(QSizeF(field_w(field), field_h(field)));
    if (type == QLatin1String("choice_mark")) return QStringLiteral("%1 択").arg(field_mark_options(field).size());
    const std::optional<QRectF> box = field_box(field);
    // A check mark without a box is shown as 12×12.
    if (type == QLatin1String("check_mark")) return size_text(box ? box->size() : QSizeF(12, 12));
    const QString size = QString::number(field_fontsize(field)) + QStringLiteral("pt");
    // For example 10pt alone, or 10pt 枠120×40 for a text in a box.
    return box ? size + QStringLiteral(" 枠") + size_text(box->size()) : size;
}

}  // namespace

QString list_row(const Json& field, const QString& preview) {
    const QString size = size_column(field);
    // The three texts go in with one arg call, which fills all the places at once. With chained
    // calls, a %1 typed into a field's text could be taken for a place to fill.
    const QString row = QStringLiteral("[%1] %2  %3").arg(TYPE_LABEL(field_type(field)), size, preview);
    const QString target = field_form_field(field);
    return target.isEmpty() ? row : row + QStringLiteral("  → 入力欄「%1」").arg(target);
}

}  // namespace kakiro
