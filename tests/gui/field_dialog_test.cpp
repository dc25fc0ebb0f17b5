/*
 * Drives the field dialog through its own widgets and checks the record that OK makes of them. A
 * test builds the dialog from no field or from a record parsed from JSON, types or clicks, presses
 * OK through ok() and reads the outcome. Records are mostly compared as compact JSON text, so the
 * order of their keys and the form of their numbers (80.0 or 80) count too. Before every test
 * function and data row, init() sets up a temporary home, scripted message boxes and a fixed
 * clock, and cleanup() takes them back. Replies to questions must be scripted before the click
 * that asks.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "editor/field_dialog.h"
#include "editor/field_inputs.h"

#include <functional>
#include "engine/clock.h"
#include "engine/stores/fixed_text_history.h"
#include "engine/stores/stamp_library.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// The same ink as the "color" of DATED_SEAL: the preview checks look for pixels of exactly this
// colour, so the two must change together.
const char* const NAVY = "#1D2088";
const char* const DATED_SEAL = R"({"type": "date_seal", "top": "経理部", "bottom": "山田", "date_format": "era_kanji",
    "diameter": 16.5, "color": "#1D2088", "x": 1, "y": 2})";
// What OK makes of DATED_SEAL once the test has typed 受付 over the top text. The stored x and y are
// not in it, while fontsize and font, which the stored record lacks, come in with their defaults.
const char* const DATED_SEAL_OK = R"({"type":"date_seal","fontsize":9,"font":"japan","top":"受付","bottom":"山田",)"
                                  R"("date_format":"era_kanji","diameter":16.5,"color":"#1D2088"})";
// The prefix, start, step and continue are entered by the test. The empty suffix and the width of
// 4 are the dialog's defaults, so a change of those defaults shows here.
const char* const SEQUENCE_OK = R"({"type":"sequence","fontsize":9,"font":"japan","prefix":"受付-","suffix":"",)"
                                R"("start":7,"step":5,"width":4,"continue":true})";

// How many pixels of `image` are exactly `ink`.
int inked(const QImage& image, const QColor& ink) {
    int count = 0;
    // Equality is exact, so edge pixels blended with the background do not count and the result is
    // on the low side of what the eye sees as inked.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == ink ? 1 : 0;
    return count;
}

QString text_of(const Json& json) {
    // dump() without an indent gives one line without blanks and leaves Japanese as UTF-8, which
    // fromStdString() reads back; the expected strings are written in that form.
    return QString::fromStdString(json.dump());
}

}  // namespace

// The field dialog's inputs as it opens, and what OK makes of them.
class FieldDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home_;
    // Holds the scripted message boxes. (**fake_) goes through this pointer and then through
    // ScopedDialogs: calls() lists the messages shown so far, and answer() sets the reply to a
    // question.
    std::unique_ptr<testing::ScopedDialogs> fake_;

    // Registers a blank-named stamp file of w x h pixels under `name` and gives its id. The
    // picture has to be on disk before add_stamp() gets its path.
    QString seal(const QString& name, int w, int h) {
        const QString file = home_->file(name + ".png");
        testing::write_bytes(file, testing::png_bytes(w, h));
        return *add_stamp(name, file);
    }

    // click() runs the connected slots before it returns, so the outcome can be read at once and
    // no event loop is needed. When the dialog refuses, the outcome stays Cancel without a result,
    // and the same dialog can be corrected and pressed again.
    static FieldDialogOutcome ok(FieldDialog& dialog) {
        dialog.btn_ok->click();
        return dialog.outcome();
    }
    // The record OK gives, as compact JSON; "" when OK gave none.
    static QString ok_text(FieldDialog& dialog) {
        const std::optional<Field> result = ok(dialog).result;
        return result ? text_of(result->record()) : QString();
    }

private slots:
    void init() {
        home_ = std::make_unique<testing::TempHome>();
        fake_ = std::make_unique<testing::ScopedDialogs>();
        // The date previews rest on this day: it reads 2026/05/06, or 令和8年 in the Japanese era,
        // whose year 1 is 2019.
        clock::set_for_tests(QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
    }
    void cleanup() {
        // The set time is not held by this object, and main() may run further test classes in the
        // same process, so it has to be taken back here. The two members then go in the reverse
        // order of init().
        clock::set_for_tests(std::nullopt);
        fake_.reset();
        home_.reset();
    }

    void a_new_field_opens_with_the_defaults() {
        FieldDialog dialog(nullptr, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("記入欄の追加"));
        // A new field has no delete button at all: the pointer is null, not a hidden or disabled
        // widget.
        QVERIFY(!dialog.btn_delete);
        QVERIFY(dialog.type_buttons.value(kind_of("fixed"))->isChecked());
        QCOMPARE(dialog.value_box->currentText(), QString());
        QCOMPARE(dialog.label_entry->text(), QStringLiteral("担当者"));
        QCOMPARE(dialog.size_spin->edit()->text(), QStringLiteral("9"));
        // The boxes stand in the order 西暦, 令和, month, day. The extra parentheses keep the commas
        // inside the braces from splitting the macro's arguments.
        QCOMPARE((std::array<bool, 4>{dialog.part_boxes[0]->isChecked(), dialog.part_boxes[1]->isChecked(),
                                      dialog.part_boxes[2]->isChecked(), dialog.part_boxes[3]->isChecked()}),
                 (std::array<bool, 4>{true, false, true, true}));
        QVERIFY(dialog.sep_buttons.value("slash")->isChecked());
        QVERIFY(dialog.pad_box->isChecked());
        QVERIFY(dialog.repick_box->isChecked());
        QCOMPARE(dialog.preview_lbl->text(), QStringLiteral("2026/05/06"));
        QCOMPARE(dialog.pick_status->text(), QStringLiteral("OK後に転記元の範囲を選択します"));
        // The prompt, date and pickup panels have defaults as well, as checked above, but OK
        // writes just the keys of the chosen type.
        QCOMPARE(ok_text(dialog), QStringLiteral(R"({"type":"fixed","fontsize":9,"font":"japan","value":""})"));
        QVERIFY(load_history().isEmpty());  // an empty text adds nothing
    }

    // Records as hand-edited files may hold them: every key missing or of
    // the wrong type falls back to the default, and OK still works.
    void broken_records_open_with_the_defaults_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << "{}" << R"({"type":"fixed","fontsize":9,"font":"japan","value":""})";
        QTest::newRow("wrong types")
            << R"({"type": 3, "fontsize": "big", "value": [1], "parts": "x", "sep": 1, "pad": "no", "w": "80"})"
            << R"({"type":"fixed","fontsize":9,"font":"japan","value":""})";
        // 1e300 is a number, so it passes a check of the type alone, yet it is no usable text size
        // and ends as 9 like a missing one.
        QTest::newRow("unknown type") << R"({"type": "stamp", "fontsize": 1e300})"
                                      << R"({"type":"fixed","fontsize":9,"font":"japan","value":""})";
        // The format names the year alone, but the result has the three default parts: the old key
        // is neither turned into parts nor written back. sep and pad have the right types and are
        // kept.
        QTest::newRow("legacy date format")
            << R"({"type": "today", "format": "%Y年", "sep": "kanji", "pad": false})"
            << R"({"type":"today","fontsize":9,"font":"japan","parts":["year_g","month","day"],"sep":"kanji","pad":false})";
    }
    void broken_records_open_with_the_defaults() {
        QFETCH(QString, record);
        QFETCH(QString, result);
        const Field field(Json::parse(record.toStdString()));
        FieldDialog dialog(nullptr, &field);
        // Whether the dialog adds or edits hangs on the pointer being set, not on what the record
        // holds: even "{}" opens as an edit, with a delete button.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("記入欄の編集"));
        QVERIFY(dialog.btn_delete);
        QCOMPARE(ok_text(dialog), result);
    }

    void year_kinds_exclude_each_other_by_a_click() {
        const Field both(Json::parse(R"({"type": "today", "parts": ["year_g", "year_w", "day"], "sep": "kanji"})"));
        FieldDialog dialog(nullptr, &both);
        QVERIFY(dialog.part_boxes[0]->isChecked() && dialog.part_boxes[1]->isChecked());  // kept as stored
        dialog.part_boxes[1]->click();  // unticks 令和: nothing else changes
        QVERIFY(dialog.part_boxes[0]->isChecked());
        dialog.part_boxes[1]->click();  // ticks 令和: 西暦 goes
        QVERIFY(!dialog.part_boxes[0]->isChecked());
        // 令和 and day are ticked and month is not. pad is missing from the record and defaults to
        // on, which gives 06日, while the era year stays 8 without a zero.
        QCOMPARE(dialog.preview_lbl->text(), QStringLiteral("令和8年06日"));
        dialog.part_boxes[0]->click();
        QVERIFY(!dialog.part_boxes[1]->isChecked());
        QCOMPARE(dialog.preview_lbl->text(), QStringLiteral("2026年06日"));
        // 西暦 and day are the last two ticked, so these clicks leave no part. The preview then
        // shows a hint, and OK warns and gives no record.
        for (int i : {0, 3}) dialog.part_boxes[size_t(i)]->click();
        QCOMPARE(dialog.preview_lbl->text(), QStringLiteral("（項目を選択）"));
        QVERIFY(!ok(dialog).result);
        QCOMPARE((**fake_).calls().back().text, QStringLiteral("日付の項目を1つ以上選んでください。"));
        QVERIFY(dialog.outcome().action == DialogAction::Cancel);
    }

    void seal_sizes_follow_the_seal_unless_the_field_has_one_data() {
        QTest::addColumn<int>("pixels_w");
        QTest::addColumn<int>("pixels_h");
        QTest::addColumn<QString>("record");  // "" for a new field
        QTest::addColumn<QString>("size");
        // A seal without a size of its own gets a width of 80 and the height that keeps its shape:
        // 80 x 200 / 300 = 53.3 here, and 80 x 300 / 200 = 120.0 in the next row.
        QTest::newRow("300 x 200") << 300 << 200 << "" << R"("w":80.0,"h":53.3)";
        QTest::newRow("200 x 300") << 200 << 300 << "" << R"("w":80.0,"h":120.0)";
        // The seal's shape would give 40 a height of 26.7, but a stored size wins and is written
        // back as the integers it came as.
        QTest::newRow("kept") << 300 << 200 << R"({"type": "image", "w": 40, "h": 25})" << R"("w":40,"h":25)";
        QTest::newRow("a fixed field turned seal") << 300 << 200 << R"({"type": "fixed", "value": "x"})"
                                                   << R"("w":80.0,"h":53.3)";
    }
    void seal_sizes_follow_the_seal_unless_the_field_has_one() {
        QFETCH(int, pixels_w);
        QFETCH(int, pixels_h);
        QFETCH(QString, record);
        QFETCH(QString, size);
        const QString id = seal(QStringLiteral("社印"), pixels_w, pixels_h);
        // The field is built even for a new one, from a null Json, so that it outlives the dialog
        // that may be given its address; the empty record passes nullptr instead.
        const Field field(record.isEmpty() ? Json() : Json::parse(record.toStdString()));
        FieldDialog dialog(nullptr, record.isEmpty() ? nullptr : &field);
        dialog.type_buttons.value(kind_of("image"))->click();
        // The dialog is never shown here, so isVisible() would be false for every widget.
        // isHidden() tells whether this one was hidden itself.
        QVERIFY(dialog.size_spin->isHidden());  // a seal has no text size to set
        // arg() with both values replaces %1 and %2 in one pass, so a percent sign inside the id
        // could not be taken for a placeholder.
        const QString expected = QStringLiteral(R"({"type":"image","fontsize":9,"font":"japan","stamp_id":"%1","name":"社印",%2})")
                                     .arg(id, size);
        QCOMPARE(ok_text(dialog), expected);
        dialog.type_buttons.value(kind_of("fixed"))->click();
        QVERIFY(!dialog.size_spin->isHidden());
    }

    void a_deleted_seal_falls_back_to_the_first_and_an_empty_library_warns() {
        const QString first = seal(QStringLiteral("角印"), 20, 20);
        const QString second = seal(QStringLiteral("丸印"), 20, 20);
        const Field field(Json::parse(R"({"type": "image", "stamp_id": ")" + second.toStdString() + R"(", "w": 50, "h": 50})"));
        {
            FieldDialog dialog(nullptr, &field);
            QCOMPARE(dialog.stamp_box->currentText(), QStringLiteral("丸印"));
            for (int i = 0; i < dialog.stamp_box->count(); ++i) QVERIFY(!dialog.stamp_box->itemIcon(i).isNull());  // seen as itself
            (**fake_).answer(true);
            // The question is asked and answered while click() runs, so the reply had to be
            // scripted first.
            dialog.btn_delete_stamp->click();
            QVERIFY((**fake_).calls().back().text.startsWith(QStringLiteral("印鑑「丸印」をアプリから削除しますか？")));
            QCOMPARE(dialog.stamp_box->currentText(), QStringLiteral("角印"));
            // The record still names 丸印, but OK writes the seal the box has moved to.
            QVERIFY(ok(dialog).result->record().at("stamp_id") == first.toStdString());
        }
        // 丸印 went with the button above, so this leaves the library empty. The next dialog is
        // built after it and finds neither the field's seal nor one to fall back to.
        delete_stamp(first);
        FieldDialog dialog(nullptr, &field);
        QCOMPARE(dialog.stamp_box->currentText(), QString());
        QVERIFY(!ok(dialog).result);
        QCOMPARE((**fake_).calls().back().text, QStringLiteral("印鑑を選択（または登録）してください。"));
    }

    void fixed_texts_keep_their_blanks_and_sizes_are_read_as_typed_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("stored");  // "" when OK does nothing
        QTest::newRow("100 kept") << "100" << "100";
        // Cut, not rounded: rounding would store 10.
        QTest::newRow("9.7 cut") << "9.7" << "9";
        QTest::newRow("not a number") << "abc" << "";
    }
    void fixed_texts_keep_their_blanks_and_sizes_are_read_as_typed() {
        QFETCH(QString, size);
        QFETCH(QString, stored);
        FieldDialog dialog(nullptr, nullptr);
        dialog.value_box->setEditText(QStringLiteral("  株式会社 "));
        dialog.size_spin->edit()->setText(size);
        const FieldDialogOutcome outcome = ok(dialog);
        if (stored.isEmpty()) {
            QVERIFY(!outcome.result);
            QVERIFY(load_history().isEmpty());  // nothing recorded
            // A size that cannot be read stops OK without any message, unlike the missing choices
            // and seals, which warn.
            QCOMPARE((**fake_).calls().size(), 0);
            return;
        }
        QVERIFY(outcome.action == DialogAction::Ok);
        QCOMPARE(outcome.result->record().at("fontsize").get<int>(), stored.toInt());
        // The record keeps the blanks around the text, whereas the history below holds it trimmed.
        QVERIFY(outcome.result->record().at("value") == "  株式会社 ");
        QCOMPARE(load_history(), QStringList{"株式会社"});
    }

    // What the user types goes to the first input of the shown panel, and
    // Enter there presses OK.
    void typing_goes_to_the_first_input_and_enter_presses_ok_data() {
        QTest::addColumn<QString>("record");  // "" for a new field
        QTest::addColumn<QString>("key");
        QTest::newRow("new: the fixed text") << "" << "value";
        // The stored label is empty, so the typed ABC is the whole label; a new prompt would start
        // with 担当者 in it.
        QTest::newRow("a prompt: its label") << R"({"type": "prompt", "label": ""})" << "label";
    }
    void typing_goes_to_the_first_input_and_enter_presses_ok() {
        QFETCH(QString, record);
        QFETCH(QString, key);
        const Field field(record.isEmpty() ? Json() : Json::parse(record.toStdString()));
        FieldDialog dialog(nullptr, record.isEmpty() ? nullptr : &field);
        dialog.show();
        // focusWidget() names the child that has the focus within this window even when the window
        // itself is not the active one, so the test does not depend on activation.
        QWidget* typed_into = dialog.focusWidget();
        QVERIFY(typed_into);
        QTest::keyClicks(typed_into, "ABC");
        QTest::keyClick(typed_into, Qt::Key_Return);
        QVERIFY(dialog.outcome().action == DialogAction::Ok);
        QVERIFY(dialog.outcome().result->record().at(key.toStdString()) == "ABC");
        // Return in the size box presses OK too.
        FieldDialog sized(nullptr, nullptr);
        sized.show();
        sized.size_spin->edit()->setText(QStringLiteral("14"));
        // The key is sent to the spin box itself, not to its line edit, and OK still has to take
        // up the 14 that stands there as text.
        QTest::keyClick(sized.size_spin, Qt::Key_Return);
        QVERIFY(sized.outcome().action == DialogAction::Ok);
        QCOMPARE(sized.outcome().result->record().at("fontsize").get<int>(), 14);
    }

    void pickups_keep_their_area_and_ask_for_a_new_one_on_request() {
        const Field pickup(Json::parse(R"({"type": "pickup", "src_rect": [1, 2, 3, 4], "fontsize": 11})"));
        FieldDialog dialog(nullptr, &pickup);
        QCOMPARE(dialog.pick_status->text(), QStringLiteral("転記元: 設定済み"));
        // Asking for a new area is ticked for a field that has none and unticked here, where
        // src_rect is stored; OK then writes the old area back unchanged.
        QVERIFY(!dialog.repick_box->isChecked());
        QCOMPARE(ok_text(dialog),
                 QStringLiteral(R"({"type":"pickup","fontsize":11,"font":"japan","src_rect":[1,2,3,4]})"));
        FieldDialog again(nullptr, &pickup);
        again.repick_box->click();
        const FieldDialogOutcome repicked = ok(again);
        QVERIFY(repicked.repick);
        QVERIFY(!repicked.result->record().contains("_repick"));  // the request travels beside the record
    }

    void switching_types_keeps_each_panels_inputs() {
        FieldDialog dialog(nullptr, nullptr);
        dialog.value_box->setEditText(QStringLiteral("固定"));
        dialog.type_buttons.value(kind_of("prompt"))->click();
        dialog.label_entry->setText(QStringLiteral("宛名"));
        // Going back and forth visits both panels a second time: 固定 must still be in the first and
        // 宛名 in the second. The record at the end holds the label alone, not the fixed text left
        // in the other panel.
        dialog.type_buttons.value(kind_of("fixed"))->click();
        QCOMPARE(dialog.value_box->currentText(), QStringLiteral("固定"));
        dialog.type_buttons.value(kind_of("prompt"))->click();
        QCOMPARE(ok_text(dialog), QStringLiteral(R"({"type":"prompt","fontsize":9,"font":"japan","label":"宛名"})"));
    }

    // The kinds shaped like the paper, as typed in the dialog: a text laid
    // out in a box of millimetres (with its cells and its sample), a choice
    // and a check, fixed or asked at run time.
    void shaped_kinds_as_typed_data() {
        QTest::addColumn<QString>("type");
        // Each row carries its typing as a function. The lambdas are wrapped in std::function by
        // hand because QtTest checks that a value has exactly the type of its column.
        QTest::addColumn<std::function<void(FieldDialog&)>>("typing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a fixed text in a box of 50 x 20 mm, centred, in 7 cells of digits")
            << "fixed"
            << std::function<void(FieldDialog&)>([](FieldDialog& d) {
                   d.value_box->setEditText(QStringLiteral("123-4567"));
                   d.box_section->boxed->setChecked(true);
                   // Typed in millimetres, stored in points of 1/72 inch: 50 x 72 / 25.4 = 141.7
                   // and 20 x 72 / 25.4 = 56.7.
                   d.box_section->width_mm->setValue(50);
                   d.box_section->height_mm->setValue(20);
                   // Index 1 is "center" here and index 2 in the next box is "bottom", so
                   // reordering the entries of either box changes what is stored.
                   d.box_section->align->setCurrentIndex(1);
                   d.box_section->valign->setCurrentIndex(2);
                   // The value has seven digits and a hyphen. digits_only does not touch the
                   // stored text: the hyphen stays in the record.
                   d.box_section->cells->setValue(7);
                   d.box_section->digits_only->setChecked(true);
                   d.box_section->sample->setText(QStringLiteral("530-0001"));
               })
            << R"({"type":"fixed","fontsize":9,"font":"japan","value":"123-4567","box":[0,0,141.7,56.7],"min_size":6.0,)"
               R"("align":"center","valign":"bottom","line_spacing":1.2,"cells":7,"digits_only":true,"sample":"530-0001"})";
        QTest::newRow("a run-time input unboxed has no box keys")
            << "prompt" << std::function<void(FieldDialog&)>([](FieldDialog& d) { d.box_section->boxed->setChecked(false); })
            << R"({"type":"prompt","fontsize":9,"font":"japan","label":"担当者"})";
        QTest::newRow("a choice asked at run time")
            << "choice_mark"
            << std::function<void(FieldDialog&)>([](FieldDialog& d) {
                   // The blanks around the label are trimmed. Both 、 and the plain comma separate
                   // options, and these have no "box" yet because no area has been placed for
                   // them.
                   d.choice_panel->label_entry->setText(QStringLiteral(" 元号 "));
                   d.choice_panel->options_entry->setText(QStringLiteral("昭和、平成,令和"));
                   d.choice_panel->color_box->setCurrentIndex(1);
               })
            << R"({"type":"choice_mark","fontsize":9,"font":"japan","label":"元号","options":[{"text":"昭和"},{"text":"平成"},)"
               R"({"text":"令和"}],"color":"#E60012"})";
        QTest::newRow("a check with a fixed value")
            << "check_mark"
            << std::function<void(FieldDialog&)>([](FieldDialog& d) {
                   d.check_panel->value_entry->setText(QStringLiteral("はい"));
                   d.check_panel->mark_box->setCurrentText(QStringLiteral("■"));
                   // The words are split like the options above: the blanks around 同意する go, and
                   // the empty piece after the last comma is dropped.
                   d.check_panel->on_words_entry->setText(QStringLiteral("該当、 同意する ,"));
               })
            << R"({"type":"check_mark","fontsize":9,"font":"japan","value":"はい","box":[0,0,12.0,12.0],"mark":"■",)"
               R"("on_words":["該当","同意する"]})";
    }
    void shaped_kinds_as_typed() {
        QFETCH(QString, type);
        QFETCH(std::function<void(FieldDialog&)>, typing);
        QFETCH(QString, expected);
        FieldDialog dialog(nullptr, nullptr);
        // The type is chosen before the typing, as a user would do it, so that the inputs are set
        // on the panel in use.
        dialog.type_buttons.value(kind_of(type))->click();
        typing(dialog);
        QCOMPARE(ok_text(dialog), expected);
        // isVisibleTo() asks whether the section would show if the dialog did, which works on a
        // dialog that is never shown. The section must appear for exactly the kinds that write
        // text.
        QCOMPARE(dialog.box_section->isVisibleTo(&dialog), writes_text(kind_of(type)));
    }

    // A choice without options, or with neither a name nor a value, keeps
    // the dialog open with a warning; an edited choice keeps the areas of
    // the options whose texts it keeps.
    void choices_need_options_and_keep_their_areas() {
        FieldDialog empty(nullptr, nullptr);
        empty.type_buttons.value(kind_of("choice_mark"))->click();
        // Separators and a blank give only empty pieces, so this counts as no options at all.
        empty.choice_panel->options_entry->setText(QStringLiteral("、 ,"));
        QCOMPARE(ok(empty).action, DialogAction::Cancel);
        QCOMPARE((*fake_)->calls().last().text, QStringLiteral("選択肢を1つ以上入れてください（「、」で区切ります）。"));
        empty.choice_panel->options_entry->setText(QStringLiteral("有、無"));
        // Now the options are good, but the choice has neither a name to ask for nor a fixed
        // value. The refusal above left the dialog usable, so the same one is pressed again.
        empty.choice_panel->label_entry->clear();
        QCOMPARE(ok(empty).action, DialogAction::Cancel);
        QCOMPARE((*fake_)->calls().last().text, QStringLiteral("入力項目名か固定の値を入れてください。"));

        const Field opened(Json::parse(R"({"type": "choice_mark", "label": "性別", "x": 100, "y": 500,
            "options": [{"text": "男", "box": [100, 500, 20, 15]}, {"text": "女", "box": [150, 500, 20, 15]}]})"));
        FieldDialog edit(nullptr, &opened);
        QCOMPARE(edit.choice_panel->options_entry->text(), QStringLiteral("男、女"));
        // Areas are matched by the option's text: 男 is unchanged and keeps [100, 500, 20, 15],
        // while 女性 counts as a new option and comes out without the box of 女.
        edit.choice_panel->options_entry->setText(QStringLiteral("男、女性"));
        const std::optional<Field> result = ok(edit).result;
        QVERIFY(result);
        QVERIFY(result->record().at("options") == Json::parse(R"([{"text": "男", "box": [100, 500, 20, 15]}, {"text": "女性"}])"));
    }

    void delete_asks_and_cancel_gives_nothing() {
        const Field field(Json::parse(R"({"type": "filename"})"));
        FieldDialog dialog(nullptr, &field);
        (**fake_).answer(false);
        dialog.btn_delete->click();
        QCOMPARE((**fake_).calls().back().text, QStringLiteral("この記入欄を削除しますか？"));
        QVERIFY(dialog.outcome().action == DialogAction::Cancel);
        (**fake_).answer(true);
        // The refused question left the dialog as it was, so the same button can ask again; this
        // time the outcome is Delete, with no record beside it.
        dialog.btn_delete->click();
        QVERIFY(dialog.outcome().action == DialogAction::Delete);
        QVERIFY(!dialog.outcome().result);

        FieldDialog other(nullptr, &field);
        other.btn_cancel->click();
        QVERIFY(other.outcome().action == DialogAction::Cancel);
        FieldDialog closed(nullptr, &field);
        closed.show();
        closed.close();  // the close box
        QVERIFY(closed.outcome().action == DialogAction::Cancel);
    }

    // 日付印 and 連番 open as stored, show what they will write, and OK
    // gives their records; the preview is the seal drawn in its ink.
    void dated_seals_and_sequence_numbers() {
        const Field seal(Json::parse(DATED_SEAL));
        FieldDialog dialog(nullptr, &seal);
        QVERIFY(dialog.type_buttons.value(kind_of("date_seal"))->isChecked());
        QVERIFY(!dialog.size_spin->isVisibleTo(&dialog));  // sized by its diameter
        // The entry for era_kanji shows a sample date in December, not the 6 May set on the clock.
        QCOMPARE(dialog.seal_format_box->currentText(), QStringLiteral("令和8.12.16"));
        QVERIFY2(inked(dialog.seal_preview->pixmap().toImage(), QColor(NAVY)) > 50, "the preview is drawn in the ink");
        // Drawn at its size against a millimetre scale: twice the diameter, twice as wide.
        const auto inked_width = [&](double mm) {
            dialog.seal_diameter_spin->setValue(mm);
            const QImage picture = dialog.seal_preview->pixmap().toImage();
            int left = picture.width(), right = -1;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.pixelColor(x, y) == QColor(NAVY)) left = std::min(left, x), right = std::max(right, x);
            return right - left + 1;
        };
        const int small = inked_width(9);
        const int large = inked_width(18);
        // The scale is 5 pixels to the millimetre, so 18 mm should span 90 pixels and 9 mm 45. The
        // slack of 3 leaves room for blended edge pixels, which are not counted.
        QVERIFY2(std::abs(large - 2 * small) <= 3 && std::abs(large - 90) <= 3, qPrintable(QStringLiteral("%1, %2").arg(small).arg(large)));
        // The measuring left the diameter at 18; the expected record has the stored 16.5.
        dialog.seal_diameter_spin->setValue(16.5);
        dialog.seal_top_entry->setText(QStringLiteral("受付"));
        QCOMPARE(ok_text(dialog), QString::fromUtf8(DATED_SEAL_OK));

        FieldDialog numbers(nullptr, nullptr);
        numbers.type_buttons.value(kind_of("sequence"))->click();
        numbers.seq_prefix_entry->setText(QStringLiteral("受付-"));
        numbers.seq_start_spin->setValue(7);
        numbers.seq_step_spin->setValue(5);
        numbers.seq_continue_box->setChecked(true);
        // The preview shows the first two numbers, filled with zeros to the default width of 4: 7
        // gives 0007 and 7 + 5 = 12 gives 0012.
        QCOMPARE(numbers.seq_preview->text(), QStringLiteral("受付-0007、受付-0012、…"));
        QCOMPARE(ok_text(numbers), QString::fromUtf8(SEQUENCE_OK));
    }
};

// Enters the class in the list that main() goes through, where its name without the namespace,
// given as the first argument, runs it alone.
KAKIRO_GUI_TEST(FieldDialogTest);

}  // namespace kakiro

#include "field_dialog_test.moc"
