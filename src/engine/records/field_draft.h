#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "engine/records/field.h"

namespace kakiro {

// A new field's record, member by member, as the field dialog makes it
// from what was typed: the members in the order they are given, each
// written as the file format has it. `done` reads it into a Field.
class FieldDraft {
public:
    // type, then fontsize and font when `fontsize` is given.
    explicit FieldDraft(FieldKind kind, std::optional<int> fontsize = std::nullopt);

    FieldDraft& value(const QString& text);
    FieldDraft& label(const QString& text);
    // The parts in DATE_PARTS codes, the separator's code and the padding.
    FieldDraft& date(const QStringList& parts, const QString& sep, bool pad);
    // What `from` reads, when it has one.
    FieldDraft& src_rect_of(const Field& from);
    FieldDraft& date_seal(const QString& top, const QString& bottom, const QString& date_format, double diameter_mm,
                          const QString& colour);
    FieldDraft& sequence(const SequenceFormat& format);
    FieldDraft& stamp(const QString& id, const QString& name);
    // The seal's size as `from` stored it, when it stored one that is not zero.
    bool size_of(const Field& from);
    FieldDraft& size(double w, double h);  // rounded to a tenth
    // A box of `size` from the field's corner, for a text laid out in it.
    FieldDraft& box(QSizeF size);
    FieldDraft& layout(const TextLayout& layout);
    FieldDraft& sample(const QString& text);
    FieldDraft& options(const std::vector<MarkOption>& options);
    FieldDraft& mark_colour(const QString& colour);
    FieldDraft& check(const QString& mark, const QStringList& on_words);

    // The field made; the draft is spent.
    Field done();

private:
    Json record_;
};

}  // namespace kakiro
