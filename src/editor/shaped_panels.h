#pragma once

#include <QWidget>

#include <functional>

#include "editor/field_inputs.h"
#include "engine/records/json.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kakiro {

// The field dialog's parts for the fields shaped like the paper. Each
// loads from and reads into the dialog's inputs, calls `changed` on every
// edit, and shows the field as the fill lays it out in its preview.

// 枠に収める, under the panel of every kind that writes a text: the box,
// its layout, マス目, and a sample value (試し書き) the canvas lays out too.
class BoxSection : public QWidget {
public:
    BoxSection(QWidget* parent, std::function<void()> changed);
    void load(const FieldInputs& in);
    void read(FieldInputs& in) const;
    // The record laid out with `text` (the sample when one is typed in).
    void show_preview(const Field& record, const QString& text);

    QCheckBox* boxed;
    QDoubleSpinBox* width_mm;
    QDoubleSpinBox* height_mm;
    QDoubleSpinBox* min_size;
    QComboBox* align;
    QComboBox* valign;
    QDoubleSpinBox* line_spacing;
    QSpinBox* cells;
    QCheckBox* digits_only;
    QLineEdit* sample;
    QLabel* preview;

private:
    void enable();
    QWidget* details_;
};

// 選択に○ and チェック: where the value comes from, and the kind's own settings.
class MarkPanel : public QWidget {
public:
    MarkPanel(QWidget* parent, bool choice, std::function<void()> changed);
    void load(const FieldInputs& in);
    void read(FieldInputs& in) const;
    void show_preview(const Field& record);

    QLineEdit* label_entry;
    QLineEdit* value_entry;
    QLineEdit* options_entry;  // 選択に○
    QComboBox* color_box;      // 選択に○
    QComboBox* mark_box;       // チェック
    QLineEdit* on_words_entry; // チェック: more values that tick it
    QLabel* preview;

private:
    bool choice_;
};

}  // namespace kakiro
