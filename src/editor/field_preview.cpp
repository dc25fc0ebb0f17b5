/*
 * Turns a field into the short text the editor shows for it, and that text into a list row.
 * Lookups go through made_for, which keeps one entry per field version and calls made only when
 * there is no current one; width adds its measurement to the same entry. Pickup texts have a
 * second store below that, so they outlast a new field version but not a change of document.
 */
#include "editor/field_preview.h"

#include <cmath>
#include <exception>

#include "engine/clock.h"
#include "engine/filling/field_value.h"
#include "engine/filling/seal_date.h"
#include "engine/filling/text_runs.h"
#include "engine/filling/today_text.h"
#include "engine/records/field.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

QString or_else(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

// A legacy date format that strftime cannot apply shows as an empty date.
QString today_preview(const Field& field) {
    try {
        // An empty result, from here or from the catch, makes made() show 〔日付〕.
        return build_today_text(field);
    } catch (const std::exception&) {
        return {};
    }
}

// The seal's texts and today's date, as the list shows them: 受付 / 2026.12.16 / 山田.
QString date_seal_preview(const Field& field) {
    // The date is always present, while an empty or unset top or bottom text is left out with its
    // separator: with no top text the result is 2026.12.16 / 山田.
    QStringList parts{seal_date_text(clock::now().date(), field.date_seal().date_format)};
    if (!field.date_seal().top.value_or(QString()).isEmpty()) parts.prepend(field.date_seal().top.value_or(QString()));
    if (!field.date_seal().bottom.isEmpty()) parts.append(field.date_seal().bottom);
    return parts.join(QStringLiteral(" / "));
}

// Cuts toward zero instead of rounding, so 35.9 shows as 35.
QString whole_part(double value) {
    return QString::number(std::trunc(value), 'f', 0);
}

}  // namespace

// Both stores must be emptied: pickup keys hold only page and area, which do not tell two
// documents apart, and the kept field texts may contain picked-up words. The document is borrowed,
// so it must outlive its use here.
void FieldPreviews::set_document(const pdf::Document* doc) {
    doc_ = doc;
    pickups_.clear();
    texts_.clear();
}

// A field's text stays while it does; a date's until the day changes.
FieldPreviews::Made& FieldPreviews::made_for(const Field& field) {
    constexpr size_t MOST_KEPT = 4096;  // a sample of many edits leaves no more behind
    const bool dated = field.is(FieldKind::Today) || field.is(FieldKind::DateSeal);
    const std::optional<QDate> day = dated ? std::optional<QDate>(clock::now().date()) : std::nullopt;
    const auto known = texts_.find(field.version());
    // For undated fields both days are empty and compare equal, so the version alone decides. A
    // dated entry from yesterday fails the test and is overwritten below under the same key.
    if (known != texts_.end() && known->second.day == day) return known->second;
    // Clearing has to come before the new entry is taken, or the reference returned would dangle.
    // For the same reason callers must not hold a returned reference across another lookup.
    if (texts_.size() > MOST_KEPT) texts_.clear();
    Made& made_now = texts_[field.version()];
    made_now = {made(field), day, std::nullopt, nullptr};
    return made_now;
}

QString FieldPreviews::preview(const Field& field) {
    return made_for(field).text;
}

double FieldPreviews::width(const Field& field) {
    Made& known = made_for(field);
    // A null measured_in also means "measured without an embedded font", so the empty width is
    // what marks an entry not yet measured. A change of font measures again but keeps the text.
    if (!known.width || known.measured_in != embedded_) {
        known.width = written_width(known.text, field.fontsize(), embedded_);
        known.measured_in = embedded_;
    }
    return *known.width;
}

// Chooses the text by kind, with a bracketed placeholder where the content is only known at fill
// time or is not set. A kind without a case here shows as "?".
QString FieldPreviews::made(const Field& field) {
    const QString label = field.written_label().value_or(QString());
    switch (field.kind()) {
    case FieldKind::Fixed: return or_else(field.value(), QStringLiteral("（空）"));
    case FieldKind::Today: return or_else(today_preview(field), QStringLiteral("〔日付〕"));
    case FieldKind::Pickup: return or_else(pickup(field), QStringLiteral("〔転記元未設定〕"));
    case FieldKind::Prompt: return QStringLiteral("〔入力:%1〕").arg(label);
    case FieldKind::Filename: return QStringLiteral("〔ファイル名〕");
    case FieldKind::Image: return or_else(field.seal().name, QStringLiteral("押印"));
    case FieldKind::DateSeal: return date_seal_preview(field);
    case FieldKind::ChoiceMark:
    case FieldKind::CheckMark:
        return field.asks_at_run_time() ? QStringLiteral("〔入力:%1〕").arg(label) : or_else(field.value(), QStringLiteral("（空）"));
    case FieldKind::Sequence:
        return sequence_text(field.sequence().prefix, field.sequence().start, field.sequence().width, field.sequence().suffix);
    case FieldKind::Unknown: break;
    }
    return QStringLiteral("?");
}

QString FieldPreviews::pickup(const Field& field) {
    const std::optional<std::array<double, 4>> area = field.src_rect();
    if (!doc_ || !area) return {};
    const std::pair<int, std::array<double, 4>> key{field.page(), *area};
    // An empty text counts as a hit too, so an area with nothing in it is not read again. The
    // area's coordinates are compared exactly; moving it by any amount makes a new entry.
    const auto cached = pickups_.constFind(key);
    if (cached != pickups_.constEnd()) return *cached;
    const QString text = pickup_value(doc_, field);
    pickups_.insert(key, text);
    return text;
}

namespace {

QString size_text(QSizeF size) {
    return whole_part(size.width()) + QStringLiteral("×") + whole_part(size.height());
}

// What the field is sized by: a seal's millimetres or box, a mark's box or
// its number of options, a text's size and, in a box, the box.
QString size_column(const Field& field) {
    if (field.is(FieldKind::DateSeal)) return QString::number(field.date_seal().diameter_mm) + QStringLiteral("mm");
    if (field.is(FieldKind::Image)) return size_text(QSizeF(field.w(), field.h()));
    if (field.is(FieldKind::ChoiceMark)) return QStringLiteral("%1 択").arg(field.marks().options.size());
    const std::optional<QRectF> box = field.box();
    // A check mark without a box is listed as 12×12.
    if (field.is(FieldKind::CheckMark)) return size_text(box ? box->size() : QSizeF(12, 12));
    const QString size = QString::number(field.fontsize()) + QStringLiteral("pt");
    return box ? size + QStringLiteral(" 枠") + size_text(box->size()) : size;
}

}  // namespace

QString list_row(const Field& field, const QString& preview) {
    const QString size = size_column(field);
    // The three values are filled in by one arg() call, so a "%1" inside a preview stays as it is;
    // chained calls would replace it.
    const QString row = QStringLiteral("[%1] %2  %3").arg(kind_label(field.kind()), size, preview);
    const QString target = field.form_field();
    return target.isEmpty() ? row : row + QStringLiteral("  → 入力欄「%1」").arg(target);
}

}  // namespace kakiro
