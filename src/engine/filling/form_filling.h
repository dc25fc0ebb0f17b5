#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

#include "engine/pdf/form.h"

namespace kakiro {

class EmbeddedFace;

// What a field is, as the user knows it: "テキスト", "マス目（8 文字）"...
QString field_kind_name(const pdf::FormField& field);

// Whether a value ticks a check box: on for はい, 有, ✓, ○, レ, 1, true,
// yes, on or one of the box's own on-states; off for いいえ, 無, 0, false,
// no, off or nothing; absent for anything else. Compared trimmed, after
// NFKC, ignoring case.
std::optional<bool> ticks(const QString& value, const QStringList& on_states);

// The option of `options` (or of `values`, what each stores) that `value`
// names, compared trimmed and after NFKC.
std::optional<int> chosen_option(const QString& value, const QStringList& options, const QStringList& values);

// Writes values into a form's fields by name, each text in the fonts our
// overlay writes (the embedded one where it has the characters).
class FormFilling {
public:
    FormFilling(pdf::Form& form, const EmbeddedFace* embedded) : form_(form), embedded_(embedded) {}

    // Writes `value` into the field named `name`; false, with a warning
    // naming the field, when the form lacks it, it takes no value (a push
    // button, a signature) or the value is none of its choices. A text too
    // long for a comb field is written cut, with a warning.
    bool fill(const QString& name, const QString& value, QStringList& warnings);

    // Writes the appearance of each text or choice field that has a value
    // but no appearance of its own, which viewers were left to make: once
    // the form is flattened, or no longer asks them to, the value would
    // not show. Fields `set` already are left as they are.
    void draw_missing(const std::map<QString, QString>& set, QStringList& warnings);

private:
    bool fill_text(size_t index, QString value, QStringList& warnings);
    bool fill_choice(size_t index, const QString& value, QStringList& warnings);
    bool fill_button(size_t index, const QString& value, QStringList& warnings);

    pdf::Form& form_;
    const EmbeddedFace* embedded_;
};

}  // namespace kakiro
