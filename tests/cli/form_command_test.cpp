// kakiro-fill on fillable forms: --list-fields, a merge into the form's own
// fields, --flatten, and a text of ours hidden under a widget.

#include <gtest/gtest.h>

#include <QDir>

#include "cli_process.h"
#include "engine/pdf/document.h"
#include "engine/pdf/form.h"
#include "engine/records/template_file.h"
#include "form_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;

// Each test starts from a form with three fields, a text, a comb and a checkbox, and runs the
// built program on it.
class FormCommandTest : public ::testing::Test {
protected:
    // The first field's appearance paints an opaque white box of 200 by 20, which is what can hide
    // page text beneath it. The second has the comb flag, bit 25 of /Ff (1 << 24 = 16777216), and
    // /MaxLen 7, so it is listed as seven cells.
    void SetUp() override {
        testing::write_bytes(form, testing::fillable_pdf({
            {0, "/FT /Tx /T (氏名) /Rect [100 700 300 720] /DA (/Helv 12 Tf 0 g) /MK << /BG [1] >> "
                "/AP << /N @AP(1 g 0 0 200 20 re f)@ >>", {}},
            {0, "/FT /Tx /Ff 16777216 /MaxLen 7 /T (郵便番号) /Rect [100 650 240 670] /DA (/Helv 0 Tf 0 g)", {}},
            {0, "/FT /Btn /T (同意) /Rect [100 600 115 615]", {}},
        }));
    }

    // Matches the default output suffix only, so the form and the list in the same folder are not
    // counted.
    QStringList outputs() const { return QDir(home.path()).entryList({"*_記入済.pdf"}, QDir::Files, QDir::Name); }

    // Declared before the two paths, which are initialised from it in declaration order.
    testing::TempHome home;
    const QString form = home.file("form.pdf");
    const QString data = home.file("list.csv");
};

TEST_F(FormCommandTest, list_fields_prints_every_field_with_kind_page_and_position) {
    const ProcessResult run = kakiro_fill({"--list-fields", form});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // A header line and the three fields.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    // Positions are millimetres from the page's top left, while /Rect is in points from the bottom
    // left. On a page 842 high, x is 100 * 25.4 / 72 = 35.3 and y is (842 - 720) * 25.4 / 72 =
    // 43.0; 200 by 20 points become 70.6 by 7.1.
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("氏名 | テキスト | 1 | x 35.3, y 43.0, 幅 70.6, 高さ 7.1")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8("郵便番号 | マス目（7 文字）"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains(QString::fromUtf8("チェックボックス | 1 |"))) << lines[3].toStdString();
    const ProcessResult real = kakiro_fill({"--list-fields", testing::real_form("with_combed_fields.pdf")});
    EXPECT_EQ(real.status, 0);
    EXPECT_EQ(real.out.count('\n'), 1 + 726) << "a header and every field (728 widgets, two fields of two)";
    const ProcessResult japanese = kakiro_fill({"--list-fields", testing::real_form("japanese_acroform.pdf")});
    EXPECT_EQ(japanese.status, 0);
    EXPECT_EQ(japanese.out.count('\n'), 1 + 24);
    EXPECT_TRUE(japanese.out.contains(QString::fromUtf8("gender1 | ラジオボタン | 1 |"))) << japanese.out.toStdString();
    EXPECT_TRUE(japanese.out.contains(QString::fromUtf8("女性/男/非バイナリ")));
}

// Columns are matched to fields by name alone. The dry runs check the pairing, including a column
// no field uses and a field no column fills, before one real run writes a file.
TEST_F(FormCommandTest, a_list_fills_the_forms_fields_by_column_without_a_template) {
    testing::write_bytes(data, "氏名,郵便番号,同意,備考\n山田,5300001,はい,x\n");
    const ProcessResult dry = kakiro_fill({"--data", data, "--dry-run", form});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    for (const char* line : {"✓ 入力欄 氏名 ← 列「氏名」", "✓ 入力欄 同意 ← 列「同意」", "使わない列: 備考"})
        EXPECT_TRUE(dry.out.contains(QString::fromUtf8(line))) << line << "\n" << dry.out.toStdString();
    EXPECT_TRUE(outputs().isEmpty());

    // Without the 郵便番号 column the field is reported as left alone, which does not stop the run
    // below from ending with 0.
    testing::write_bytes(data, "氏名,同意\n山田,はい\n");
    const ProcessResult missing = kakiro_fill({"--data", data, "--dry-run", form});
    EXPECT_TRUE(missing.out.contains(QString::fromUtf8("✗ 入力欄 郵便番号（列なし: そのまま）"))) << missing.out.toStdString();

    const ProcessResult run = kakiro_fill({"--data", data, "--flatten", form});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(outputs().size(), 1);
    const QString out = home.file(outputs().front());
    // Flattening has to leave the value as page text and no field behind, so both are read back
    // from the output.
    EXPECT_TRUE(pdf::Document::open(out).page(0).text().contains(QString::fromUtf8("山田")));
    EXPECT_TRUE(pdf::Form::read(pdf::Document::open(out)).fields().empty());
}

TEST_F(FormCommandTest, a_form_without_fields_needs_a_template) {
    // Replaces the form from SetUp with one that has no fields. With no template either there is
    // nothing to fill, which counts as a usage error (2) and not as a failed file (1).
    testing::write_bytes(form, testing::fillable_pdf({}));
    testing::write_bytes(data, "氏名\n山田\n");
    const ProcessResult run = kakiro_fill({"--data", data, form});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("入力欄がありません"))) << run.err.toStdString();
}

TEST_F(FormCommandTest, a_text_hidden_under_a_widget_fails_the_run_and_names_both) {
    const QString tpl = home.file("t.kktpl.json");
    const auto write = [&](Json field) {
        write_template(tpl, Json{{"name", "t"}, {"fields", Json::array({field})}});
    };
    // Template y runs down from the top: 842 - 705 = 137 lies 705 above the bottom edge. With x
    // 110 the text starts inside the 氏名 box, 100 to 300 across and 700 to 720 up.
    Json field{{"type", "fixed"}, {"value", "HIDDEN"}, {"fontsize", 10}, {"page", 0}, {"x", 110}, {"y", 842 - 705}};
    write(field);
    const ProcessResult hidden = kakiro_fill({"--template", tpl, form});
    EXPECT_EQ(hidden.status, 1) << hidden.out.toStdString();
    EXPECT_TRUE(hidden.out.contains(QString::fromUtf8("がPDFの入力欄「氏名」に隠れます"))) << hidden.out.toStdString();
    // Bound to the field, the same text goes into it and the run is clean.
    field["form_field"] = "氏名";
    write(field);
    const ProcessResult bound = kakiro_fill({"--template", tpl, form});
    EXPECT_EQ(bound.status, 0) << bound.out.toStdString();
}

}  // namespace
}  // namespace kakiro
