/*
 * Tests the filling of PDF form fields from end to end: a small form is built, values are written
 * into it, and the result is judged by the warnings, by the fields read back and by dark pixels in
 * rendered pages. FormFillTest prepares input with form() and runs fill_pdf() through fill(),
 * while ink(), changed() and unseen() turn renders into numbers. Two coordinate systems meet here:
 * field definitions and ink() measure y up from the foot of an A4 page, but the boxes of pdf::Form
 * and the positions of template fields measure down from the top, hence 842 - y. The tests repeat
 * the names and rectangles of every_kind() as literals, so a box moved there must be moved in them
 * too.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <map>

#include "engine/filling/fill_pdf.h"
#include "engine/filling/form_filling.h"
#include "engine/fonts/embedded_face.h"
#include "engine/pdf/document.h"
#include "engine/pdf/form.h"
#include "engine/records/template_file.h"
#include "checking_tools.h"
#include "form_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::FixtureField;
using testing::Renderer;

// Every kind of field, in user space of an A4 page (y up).
QList<FixtureField> every_kind() {
    // /Ff selects the variant of a field type: 4096 makes text multiline, 16777216 with /MaxLen
    // makes it a comb, 32768 turns a button into a radio group, 131072 a choice into a combo box,
    // and 1 marks a field read-only. The name of a box's on state is the key beside /Off in its
    // /AP, so "plain", having no /AP, tests a box that names none. Kids give one field several
    // widgets: "sex" has two choices on one page, "two" the same box on two pages.
    return {
        {0, "/FT /Tx /T (name) /Rect [100 700 300 720] /DA (/Helv 12 Tf 0 g) /MK << /BG [1] /BC [0] >> "
            "/AP << /N @AP(1 g 0 0 200 20 re f)@ >>", {}},
        {0, "/FT /Tx /T (addr) /Ff 4096 /Rect [100 600 300 660] /DA (/Helv 0 Tf 0 g)", {}},
        {0, "/FT /Tx /T (zip) /Ff 16777216 /MaxLen 7 /Rect [100 560 240 580] /DA (/Helv 0 Tf 0 g)", {}},
        {0, "/FT /Btn /T (yes) /Rect [100 520 115 535] /V /Off /AS /Off "
            "/AP << /N << /Yes @AP(0 g 2 2 11 11 re f)@ /Off @AP( )@ >> >>", {}},
        {0, "/FT /Btn /T (ja) /Rect [130 520 145 535] /V /Off /AS /Off "
            "/AP << /N << /Ja @AP(0 g 2 2 11 11 re f)@ /Off @AP( )@ >> >>", {}},
        {0, "/FT /Btn /T (on) /Rect [160 520 175 535] /V /Off /AS /Off "
            "/AP << /N << /On @AP(0 g 2 2 11 11 re f)@ /Off @AP( )@ >> >>", {}},
        {0, "/FT /Btn /T (plain) /Rect [190 520 205 535]", {}},
        {0, "/FT /Btn /Ff 32768 /T (sex)",
         {{0, "/Rect [100 490 112 502] /AP << /N << /M @AP(0 g 3 3 6 6 re f)@ /Off @AP( )@ >> >> /AS /Off"},
          {0, "/Rect [130 490 142 502] /AP << /N << /F @AP(0 g 3 3 6 6 re f)@ /Off @AP( )@ >> >> /AS /Off"}}},
        {0, "/FT /Ch /T (city) /Opt [(Tokyo) (Osaka)] /Rect [300 520 400 560] /DA (/Helv 10 Tf 0 g)", {}},
        {0, "/FT /Ch /Ff 131072 /T (pref) /Opt [[(13) (Tokyo)] [(27) (Osaka)]] /Rect [300 480 400 500] "
            "/DA (/Helv 10 Tf 0 g)", {}},
        {0, "/FT /Tx /Ff 1 /T (ro) /Rect [100 440 300 460] /DA (/Helv 10 Tf 0 g)", {}},
        {0, "/FT /Tx /T (two) /DA (/Helv 10 Tf 0 g)",
         {{0, "/Rect [350 700 550 720]"}, {1, "/Rect [350 700 550 720]"}}},
        {0, "/FT /Sig /T (sig) /Rect [400 400 500 430]", {}},
    };
}

// Values as a person would type them, not as the file stores them: "はい" has to become the state
// Yes, and the label "Tokyo" of "pref" its export value 13. "sig" has no entry, as a signature
// takes no typed value.
const std::map<QString, QString> VALUES{
    {"name", "髙橋 Taro"}, {"addr", "大阪府大阪市北区\n梅田1-1-1"}, {"zip", "5300001"}, {"yes", "はい"},
    {"ja", "Ja"},          {"on", "yes"},                        {"plain", "✓"},     {"sex", "F"},
    {"city", "Osaka"},     {"pref", "Tokyo"},                    {"ro", "﨑①"},      {"two", "Both"},
};

// The dark pixels in a box of user space (A4, y up) of a 72 dpi render.
int ink(const QImage& page, double x0, double y0, double x1, double y1) {
    // The box is flipped to rows counted from the top and shrunk by a pixel or so on each side, so
    // that a border drawn along its edge isn't counted. For y 700 to 720 the rows are 123 to 140,
    // and for x 100 to 300 the columns are 101 to 298. Nothing is clamped, so the box must lie on
    // the page.
    int dark = 0;
    for (int y = int(842 - y1) + 1; y < int(842 - y0) - 1; ++y)
        for (int x = int(x0) + 1; x < int(x1) - 1; ++x) dark += qGray(page.pixel(x, y)) < 128;
    return dark;
}

// The pixels of a box of page coordinates that differ between two renders.
int changed(const QImage& before, const QImage& after, const pdf::Rect& box) {
    // The box already counts y downward, so it isn't flipped as in ink(). It is clamped to the
    // size of `after` alone, which means `before` must be at least as large. A grey step of 64 or
    // less is taken for a rendering difference, not for a mark.
    int differing = 0;
    for (int y = std::max(0, int(box.y0) + 1); y < std::min(after.height(), int(box.y1) - 1); ++y)
        for (int x = std::max(0, int(box.x0) + 1); x < std::min(after.width(), int(box.x1) - 1); ++x)
            differing += std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 64;
    return differing;
}

// The text fields on `page` whose box looks the same in `filled` as in
// `blank`, as `renderer` draws both.
QStringList unseen(const pdf::Form& form, const std::map<QString, QString>& values, const QString& blank,
                   const QString& filled, Renderer renderer, int page) {
    const QImage before = testing::render_page(renderer, blank, page);
    const QImage after = testing::render_page(renderer, filled, page);
    QStringList names;
    for (const pdf::FormField& field : form.fields()) {
        // Fields that were given no value are expected to look unchanged, so they are passed over.
        if (!values.count(field.name)) continue;
        for (const pdf::FormWidget& widget : field.widgets) {
            // Fewer than 3 changed pixels count as nothing drawn. The test is made per widget, so
            // a field with two blank widgets on this page is named twice.
            if (widget.page == page && widget.shown && changed(before, after, widget.box) < 3) names << field.name;
        }
    }
    return names;
}

// GoogleTest constructs a new fixture object for each test, so every test has its own `home` and
// can reuse plain names such as out.pdf.
class FormFillTest : public ::testing::Test {
protected:
    // By default the form asks viewers to build the appearances themselves through
    // /NeedAppearances; a test passes {} to leave that entry out.
    QString form(const QList<FixtureField>& fields = every_kind(), int pages = 2,
                 const QByteArray& acroform = "/NeedAppearances true") {
        // The path is the same on each call, so a second form() in one test would overwrite the
        // first.
        const QString path = home.file("form.pdf");
        testing::write_bytes(path, testing::fillable_pdf(fields, pages, acroform));
        return path;
    }

    // Fills `values` into the form's fields; the warnings.
    QStringList fill(const QString& in, const QString& out, const std::map<QString, QString>& values,
                     bool flatten = false, const Json& fields = Json::array(), bool embed = false) {
        // A fresh cache for each call keeps answers from passing between two fills in the same
        // test.
        PromptCache answers;
        QStringList warnings;
        FillOptions options;
        // Only the address of the map is stored, so it must live until fill_pdf() returns. A
        // braced map passed by a test does, since a temporary argument lasts to the end of the
        // full call expression.
        options.form_values = &values;
        options.flatten = flatten;
        options.embed_fonts = embed;
        // With the default empty array the template has no fields of its own, and whatever gets
        // written comes from `values`.
        fill_pdf(in, out, build_template("t", fields, Json::object()), answers, &warnings, options);
        return warnings;
    }

    // Rewrites the PDF with its streams uncompressed and its objects outside object streams, so
    // that names such as /Widget can be found by a plain text search. Latin-1 maps each byte to
    // one character, which keeps binary data from upsetting the search.
    static QString expanded(const QString& path) {
        int code = 0;
        testing::run_tool("qpdf", {"--qdf", "--object-streams=disable", path, path + ".qdf"}, &code);
        return QString::fromLatin1(testing::read_bytes(path + ".qdf"));
    }

    testing::TempHome home;
};

// Checks the reading alone, before anything is filled; the other tests find fields by name and
// rely on it.
TEST_F(FormFillTest, every_kind_of_field_is_read_with_its_options_and_flags) {
    const pdf::Form read = pdf::Form::read(pdf::Document::open(form()));
    struct Case {
        const char* name;
        pdf::FieldKind kind;
        QStringList options;
    };
    // For check boxes and radio groups the options are the names of the on states, without Off.
    // "plain" is expected to offer Yes although its definition names no state.
    const Case cases[] = {
        {"name", pdf::FieldKind::Text, {}},           {"addr", pdf::FieldKind::MultilineText, {}},
        {"zip", pdf::FieldKind::CombText, {}},        {"yes", pdf::FieldKind::CheckBox, {"Yes"}},
        {"ja", pdf::FieldKind::CheckBox, {"Ja"}},     {"plain", pdf::FieldKind::CheckBox, {"Yes"}},
        {"sex", pdf::FieldKind::Radio, {"M", "F"}},   {"city", pdf::FieldKind::ListBox, {"Tokyo", "Osaka"}},
        {"pref", pdf::FieldKind::ComboBox, {"Tokyo", "Osaka"}}, {"sig", pdf::FieldKind::Signature, {}},
    };
    for (const Case& c : cases) {
        const std::optional<size_t> at = read.find(c.name);
        // Stops the test here, because the next lines dereference `at`.
        ASSERT_TRUE(at) << c.name;
        EXPECT_EQ(read.fields()[*at].kind, c.kind) << c.name;
        EXPECT_EQ(read.fields()[*at].options, c.options) << c.name;
    }
    const pdf::FormField& zip = read.fields()[*read.find("zip")];
    EXPECT_EQ(zip.max_len, 7);
    EXPECT_TRUE(read.fields()[*read.find("ro")].read_only);
    // Each /Opt entry of "pref" is a pair of export value and label: [(13) (Tokyo)] gives 13 here
    // and Tokyo in `options`.
    EXPECT_EQ(read.fields()[*read.find("pref")].option_values, (QStringList{"13", "27"}));
    const pdf::FormField& two = read.fields()[*read.find("two")];
    // An assertion and not an expectation, since the second widget is indexed next.
    ASSERT_EQ(two.widgets.size(), 2u);
    EXPECT_EQ(two.widgets[1].page, 1);
    // Page coordinates: y down from the top of the page.
    EXPECT_NEAR(read.fields()[*read.find("name")].widgets[0].box.y0, 842 - 720, 0.01);
    EXPECT_TRUE(read.problems().isEmpty()) << read.problems().join('\n').toStdString();
}

// Fills the same form twice, once keeping the fields and once flattening them, and puts both
// results through the same pixel checks before the checks part ways.
TEST_F(FormFillTest, values_show_in_every_viewer_and_come_back_flattened_or_not) {
    const QString in = form();
    for (const bool flatten : {false, true}) {
        SCOPED_TRACE(flatten ? "flattened" : "fillable");
        const QString out = home.file(flatten ? "flat.pdf" : "filled.pdf");
        const QStringList warnings = fill(in, out, VALUES, flatten);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        int code = 0;
        // The comma operator runs qpdf first and then yields `code`, so the comparison sees the
        // exit status that this call set.
        EXPECT_EQ((testing::run_tool("qpdf", {"--check", out}, &code), code), 0);
        // Three independent renderers are asked, as an appearance that one of them draws may still
        // be missing in another.
        for (const Renderer renderer : {Renderer::MuPdf, Renderer::Poppler, Renderer::Ghostscript}) {
            const QImage page = testing::render_page(renderer, out, 0);
            ASSERT_FALSE(page.isNull());
            EXPECT_GT(ink(page, 100, 700, 300, 720), 20) << "name";
            EXPECT_GT(ink(page, 100, 600, 300, 660), 40) << "addr";
            EXPECT_GT(ink(page, 100, 560, 240, 580), 20) << "zip";
            // The four check boxes stand 30 points apart and are 15 wide. Each is ticked by a
            // different word in VALUES, and "plain" has to get a mark even though it brings no
            // appearance.
            for (const double x : {100, 130, 160, 190}) EXPECT_GT(ink(page, x, 520, x + 15, 535), 10) << "box at " << x;
            // Choosing F must leave the other button of the group wholly blank, so here the limit
            // is exactly zero.
            EXPECT_EQ(ink(page, 100, 490, 112, 502), 0) << "M";
            EXPECT_GT(ink(page, 130, 490, 142, 502), 4) << "F";
            EXPECT_GT(ink(page, 300, 480, 400, 500), 10) << "pref";
            EXPECT_GT(ink(page, 100, 440, 300, 460), 10) << "ro";
            // One value of "two" has to show in both of its widgets; this looks at the one on the
            // second page.
            EXPECT_GT(ink(testing::render_page(renderer, out, 1), 350, 700, 550, 720), 10) << "two, page 2";
        }
        const QString text = pdf::Document::open(out).page(0).text();
        const QString stored = expanded(out);
        // After flattening, the values must be part of the page's own text, and no widget or form
        // dictionary may remain. There is then no field to read back, so the loop moves on.
        if (flatten) {
            for (const char* value : {"髙橋", "Taro", "梅田1-1-1", "﨑①", "Tokyo"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value << " in " << text.toStdString();
            EXPECT_FALSE(stored.contains("/Widget"));
            EXPECT_FALSE(stored.contains("/AcroForm"));
            continue;
        }
        // The input had this flag set. Left in, it would tell viewers to rebuild the appearances
        // that filling has just written.
        EXPECT_FALSE(stored.contains("/NeedAppearances"));
        const pdf::Form back = pdf::Form::read(pdf::Document::open(out));
        // What the file must hold after translation: "はい" and "✓" became Yes, "yes" became the
        // state On that its box defines, and the label Tokyo became 13.
        const std::map<QString, QString> stored_values{{"name", "髙橋 Taro"}, {"zip", "5300001"}, {"yes", "Yes"},
                                                      {"ja", "Ja"},          {"on", "On"},          {"plain", "Yes"},
                                                      {"sex", "F"},          {"city", "Osaka"},     {"pref", "13"},
                                                      {"ro", "﨑①"},          {"two", "Both"}};
        for (const auto& [name, value] : stored_values) EXPECT_EQ(back.fields()[*back.find(name)].value, value) << name.toStdString();
    }
}

TEST_F(FormFillTest, flattening_keeps_the_look) {
    // A value without an appearance is drawn too; an unsigned signature
    // field, which MuPDF alone draws a look for, is left out.
    QList<FixtureField> fields = every_kind();
    // Drops "sig", which works only while it is the last entry of every_kind().
    fields.removeLast();
    // "kept" has a stored /V but no /AP and isn't in VALUES, so its text can reach the flattened
    // page only if flattening draws an appearance for it.
    fields << FixtureField{0, "/FT /Tx /T (kept) /V (Kept value) /Rect [300 600 500 620] /DA (/Helv 10 Tf 0 g)", {}};
    const QString in = form(fields);
    fill(in, home.file("filled.pdf"), VALUES);
    fill(in, home.file("flat.pdf"), VALUES, true);
    for (const Renderer renderer : {Renderer::MuPdf, Renderer::Poppler}) {
        const QImage filled = testing::render_page(renderer, home.file("filled.pdf"), 0);
        const QImage flat = testing::render_page(renderer, home.file("flat.pdf"), 0);
        // The loops below use the coordinates of `flat` to read `filled` as well, so the sizes
        // must agree first.
        ASSERT_EQ(filled.size(), flat.size());
        int differing = 0;
        for (int y = 0; y < flat.height(); ++y)
            for (int x = 0; x < flat.width(); ++x)
                differing += std::abs(qGray(filled.pixel(x, y)) - qGray(flat.pixel(x, y))) > 64;
        // Ten pixels over the whole page allow for small shifts in smoothing; a lost value or tick
        // would change more.
        EXPECT_LE(differing, 10) << int(renderer);
        // The comparison alone would also pass if "kept" were blank in both files, so its ink is
        // checked separately.
        EXPECT_GT(ink(flat, 300, 600, 500, 620), 10) << int(renderer);
    }
}

TEST_F(FormFillTest, embedded_values_show_without_any_font_on_the_machine) {
    // Embedding needs a font to take the glyphs from; without one there is nothing to test.
    if (!EmbeddedFace::find()) GTEST_SKIP() << "no Japanese font to embed";
    const QString out = home.file("embedded.pdf");
    fill(form(), out, VALUES, false, Json::array(), true);
    // This renderer has no machine fonts to fall back on, so the glyphs have to come from the PDF
    // itself.
    const QImage page = testing::render_page(Renderer::PopplerWithoutFonts, out, 0);
    // "name" mixes Japanese with Latin letters, while "ro" holds no ASCII at all.
    EXPECT_GT(ink(page, 100, 700, 300, 720), 20);
    EXPECT_GT(ink(page, 100, 440, 300, 460), 10);
}

TEST_F(FormFillTest, values_that_do_not_fit_are_named_and_nothing_else_is_lost) {
    const QString out = home.file("out.pdf");
    // All but the last entry are faulty, each in its own way: too long, no such state, no such
    // choice, no such field, or a field that takes no text. "name" is valid and shows that the
    // others don't stop the filling.
    const QStringList warnings = fill(form(), out,
                                      {{"zip", "12345678"}, {"yes", "maybe"}, {"sex", "X"}, {"city", "Kyoto"},
                                       {"nope", "1"}, {"sig", "a"}, {"name", "ok"}});
    // Joined so that each expected part can be searched for without depending on the order of the
    // warnings.
    const QString all = warnings.join('\n');
    for (const char* part : {"入力欄「zip」は 7 文字まで", "入力欄「yes」に「maybe」は選べません", "入力欄「sex」に「X」は選べません（選べる値: M、F）",
                             "入力欄「city」に「Kyoto」は選べません", "PDFに入力欄「nope」がありません", "入力欄「sig」は"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(part))) << part << "\n" << all.toStdString();
    const pdf::Form back = pdf::Form::read(pdf::Document::open(out));
    // A value that is too long is cut, not refused: of the eight digits, the first 7 that /MaxLen
    // allows are stored.
    EXPECT_EQ(back.fields()[*back.find("zip")].value, "1234567");
    EXPECT_EQ(back.fields()[*back.find("name")].value, "ok");
    // A refused word leaves the box as it was, and its definition starts at /Off.
    EXPECT_EQ(back.fields()[*back.find("yes")].value, "Off");
}

// The answer has three outcomes: tick, untick, or no value for a word that means neither, which
// lets a caller tell an unknown word from a plain no.
TEST_F(FormFillTest, words_tick_a_box_by_any_on_value) {
    struct Case {
        const char* value;
        std::optional<bool> ticked;
    };
    // " YES " shows that spaces and case don't matter, and "ｏｎ" that full-width letters are
    // accepted. "Ja" counts because it is the state passed in as the box's own, and an empty value
    // means untick.
    const Case cases[] = {{"はい", true}, {"有", true}, {"✓", true}, {"○", true}, {"レ", true}, {" YES ", true},
                          {"ｏｎ", true}, {"Ja", true}, {"いいえ", false}, {"無", false}, {"0", false}, {"", false},
                          {"off", false}, {"たぶん", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ticks(QString::fromUtf8(c.value), {"Ja"}), c.ticked) << c.value;
}

TEST_F(FormFillTest, a_broken_form_is_filled_as_far_as_it_goes) {
    // A widget without /Rect, a nameless widget, two dictionaries of one
    // name, a kid whose parent chain loops back on itself.
    QList<FixtureField> fields{
        {0, "/FT /Tx /T (norect) /DA (/Helv 10 Tf 0 g)", {}},
        {0, "/FT /Tx /Rect [100 300 200 320]", {}},
        {0, "/FT /Tx /T (twice) /Rect [100 700 300 720] /DA (/Helv 10 Tf 0 g)", {}},
        {0, "/FT /Tx /T (twice) /Rect [100 650 300 670] /DA (/Helv 10 Tf 0 g)", {}},
    };
    // The self-reference patched in below holds only while the fixture gives the first widget
    // object number 7. The insertion also moves all later bytes by 14, so offsets recorded for
    // them no longer match and the reader has to cope with that too.
    QByteArray pdf = testing::fillable_pdf(fields, 1);
    // The first widget's own /Parent points at itself.
    pdf.replace("/T (norect)", "/T (norect) /Parent 7 0 R");
    testing::write_bytes(home.file("form.pdf"), pdf);
    const pdf::Form read = pdf::Form::read(pdf::Document::open(home.file("form.pdf")));
    // Four definitions leave one field: the two named "twice" are merged, while the one without a
    // rectangle and the one without a name are dropped. The two problems expected next match the
    // two that were dropped.
    EXPECT_EQ(read.fields().size(), 1u);
    EXPECT_EQ(read.problems().size(), 2) << read.problems().join('\n').toStdString();
    const QString out = home.file("out.pdf");
    fill(home.file("form.pdf"), out, {{"twice", "both"}});
    const QImage page = testing::render_page(Renderer::MuPdf, out, 0);
    // The merged field keeps both of its boxes, so a single value must show in each.
    EXPECT_GT(ink(page, 100, 700, 300, 720), 10);
    EXPECT_GT(ink(page, 100, 650, 300, 670), 10);
}

TEST_F(FormFillTest, our_text_under_a_painted_widget_is_warned_of_and_shows_once_flattened) {
    // A fixed text on the white "name" widget, and one on "addr", which paints no background.
    const Json fields = Json::array({
        Json{{"type", "fixed"}, {"value", "HIDDEN"}, {"fontsize", 10}, {"page", 0}, {"x", 110}, {"y", 842 - 705}},
        Json{{"type", "fixed"}, {"value", "SHOWN"}, {"fontsize", 10}, {"page", 0}, {"x", 110}, {"y", 842 - 640}},
    });
    // Template positions count from the top: 842 - 705 = 137 falls in the box of "name", which
    // spans 122 to 142, and 842 - 640 = 202 falls in that of "addr", 182 to 242. Only the first
    // has a background that covers page content.
    const QString in = form(every_kind(), 2, {});
    const QStringList warnings = fill(in, home.file("out.pdf"), {}, false, fields);
    // One warning for two texts: the one on "addr" stays visible and must not be reported. The
    // assertion also guards the use of warnings[0] below.
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    // Not counted as written, and listed among what was not.
    PromptCache answers;
    // The second run collects the same message through `unwritten` and passes no warning list at
    // all.
    QStringList unwritten;
    FillOptions options;
    options.unwritten = &unwritten;
    // The result counts what was written visibly, so with one of the two texts hidden it is 1.
    EXPECT_EQ(fill_pdf(in, home.file("again.pdf"), build_template("t", fields, Json::object()), answers, nullptr, options), 1);
    EXPECT_EQ(unwritten, warnings);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("記入欄「固定文字「HIDDEN」」がPDFの入力欄「name」に隠れます"))) << warnings[0].toStdString();
    // Once flattened there is no widget left to lie over the text, so the warning must vanish and
    // the text must show in the box of "name".
    const QStringList flat = fill(in, home.file("flat.pdf"), {}, true, fields);
    EXPECT_TRUE(flat.isEmpty()) << flat.join('\n').toStdString();
    for (const Renderer renderer : {Renderer::MuPdf, Renderer::Poppler})
        EXPECT_GT(ink(testing::render_page(renderer, home.file("flat.pdf"), 0), 100, 700, 300, 720), 10);
}

// The map of form values is empty here, so the stored value can come only from the template field.
// Its position lies on the painted box that hid the text in the test before, yet no warning is
// due, because the value goes into the field itself.
TEST_F(FormFillTest, a_template_field_writes_into_the_form_field_it_names) {
    const Json fields = Json::array({Json{{"type", "fixed"}, {"value", "山田"}, {"fontsize", 10}, {"page", 0},
                                          {"x", 110}, {"y", 842 - 705}, {"form_field", "name"}}});
    const QString out = home.file("out.pdf");
    const QStringList warnings = fill(form(), out, {}, false, fields);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    const pdf::Form back = pdf::Form::read(pdf::Document::open(out));
    EXPECT_EQ(back.fields()[*back.find("name")].value, "山田");
}

TEST_F(FormFillTest, a_signed_form_is_said_to_lose_its_signature) {
    // The signature dictionary under /V is what makes this field signed; the "sig" of every_kind()
    // has none.
    const QString in = form({{0, "/FT /Sig /T (sig) /Rect [400 400 500 430] /V << /Type /Sig /Contents <00> >>", {}},
                             {0, "/FT /Tx /T (name) /Rect [100 700 300 720] /DA (/Helv 10 Tf 0 g)", {}}},
                            1, {});
    const QStringList warnings = fill(in, home.file("out.pdf"), {{"name", "a"}});
    // Only the presence of this message is required, so further warnings would not fail the test.
    EXPECT_TRUE(warnings.contains(QStringLiteral("署名済みのPDFです。記入すると署名は無効になります"))) << warnings.join('\n').toStdString();
}

// Every text field of the real forms filled, flattened and not: each shows
// ink where it was blank in both viewers.
TEST_F(FormFillTest, the_real_forms_fill_every_text_field) {
    for (const char* name : {"japanese_acroform.pdf", "with_combed_fields.pdf"}) {
        SCOPED_TRACE(name);
        const QString in = home.file(name);
        // The form is copied into the temporary home, and the work is done on the copy.
        testing::write_bytes(in, testing::read_bytes(testing::real_form(name)));
        const pdf::Form read = pdf::Form::read(pdf::Document::open(in));
        EXPECT_TRUE(read.problems().isEmpty()) << read.problems().join('\n').toStdString();
        std::map<QString, QString> values;
        for (const pdf::FormField& field : read.fields()) {
            // Only kinds that take free text get a value. Comb fields are given just two digits
            // because their cells are limited and any warning fails the test below; the rest get
            // text that mixes a rare kanji, a circled digit and a Latin letter.
            if (field.kind == pdf::FieldKind::Text || field.kind == pdf::FieldKind::MultilineText ||
                field.kind == pdf::FieldKind::CombText)
                values[field.name] = field.kind == pdf::FieldKind::CombText ? QStringLiteral("12") : QStringLiteral("髙①A");
        }
        // Guards against an empty pass: with no fields read, the loops below would find nothing
        // missing.
        ASSERT_GT(values.size(), 5u);
        for (const bool flatten : {false, true}) {
            const QString out = home.file(flatten ? "flat.pdf" : "filled.pdf");
            const QStringList warnings = fill(in, out, values, flatten);
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
            int code = 0;
            EXPECT_EQ((testing::run_tool("qpdf", {"--check", out}, &code), code), 0);
            for (const Renderer renderer : {Renderer::MuPdf, Renderer::Poppler}) {
                // Only the first two pages are rendered and compared.
                for (int page = 0; page < 2; ++page) {
                    // The boxes come from the form as read before filling, since a flattened file
                    // no longer has fields to ask.
                    const QStringList missing = unseen(read, values, in, out, renderer, page);
                    EXPECT_TRUE(missing.isEmpty()) << int(renderer) << " page " << page << ": " << missing.join(", ").toStdString();
                }
            }
            if (flatten) {
                EXPECT_FALSE(expanded(out).contains("/Widget"));
                // Needs at least one ordinary text field on the first page, as comb fields were
                // given "12".
                EXPECT_TRUE(pdf::Document::open(out).page(0).text().contains(QStringLiteral("髙①A")));
            } else {
                const pdf::Form back = pdf::Form::read(pdf::Document::open(out));
                // Text is stored exactly as given, so unlike check boxes and choices it can be
                // compared with the input directly.
                for (const auto& [field, value] : values) EXPECT_EQ(back.fields()[*back.find(field)].value, value);
            }
        }
    }
}

}  // namespace
}  // namespace kakiro
