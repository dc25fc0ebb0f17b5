// Fields shaped like the paper form: a text laid out in its box, one
// character a cell, a mark in a box, an ellipse around a chosen word.

#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "engine/filling/box_layout.h"
#include "engine/filling/fill_pdf.h"
#include "engine/pdf/document.h"
#include "engine/records/field.h"
#include "engine/records/template_file.h"
#include "checking_tools.h"
#include "pdf_fixture.h"
#include "temp_home.h"

namespace kakiro {
namespace {

using testing::Renderer;

// Every character one em wide, a space half: what the layout is measured by.
double ems(QStringView text, double size) {
    double width = 0;
    // Simple widths make the expected wraps countable by hand: "Umeda 1" is 6.5 ems, 65 pt at size
    // 10, and fits a 70 pt line, while "住所 " before it would bring it to 90. A QChar is one UTF-16
    // unit, so a character outside the basic plane would count twice.
    for (const QChar c : text) width += c == QLatin1Char(' ') ? 0.5 : 1;
    return width * size;
}

// Leaves out the origins, so the wrapping cases don't depend on where lines are placed.
QStringList texts_of(const BoxLayout& layout) {
    QStringList lines;
    for (const LaidLine& line : layout.lines) lines << line.text;
    return lines;
}

// Gives lay_out_in_box a text, a box and a size range, and compares the wrapped lines, the size
// settled on and the first line that doesn't fit. An empty overflow means the whole text is in the
// box.
TEST(BoxLayoutTest, lines_wrap_keep_their_breaks_and_kinsoku_and_shrink_to_fit) {
    struct Case {
        const char* name;
        const char* text;
        QSizeF box;
        double size;
        double min_size;
        QStringList lines;
        double laid_size;
        std::optional<int> overflow;
    };
    const Case cases[] = {
        {"japanese", "大阪府大阪市北区梅田", {50, 100}, 10, 6, {"大阪府大阪", "市北区梅田"}, 10, std::nullopt},
        {"latin words whole", "ab cd efgh", {50, 100}, 10, 6, {"ab cd", "efgh"}, 10, std::nullopt},
        {"mixed", "住所 Umeda 1", {70, 100}, 10, 6, {"住所", "Umeda 1"}, 10, std::nullopt},
        {"a line break kept", "大阪府\n梅田", {100, 100}, 10, 6, {"大阪府", "梅田"}, 10, std::nullopt},
        {"no line starts with 。", "あいうえ。かき", {40, 100}, 10, 6, {"あいう", "え。かき"}, 10, std::nullopt},
        {"no line ends with 「", "あいう「かき」", {40, 100}, 10, 6, {"あいう", "「かき」"}, 10, std::nullopt},
        {"a word longer than a line", "abcdefgh", {30, 100}, 10, 6, {"abc", "def", "gh"}, 10, std::nullopt},
        // 2 lines are 22 pt at 10 pt, 20.9 at 9.5, 19.8 at 9.
        {"shrinks half a point at a time", "あいうえおかきくけこ", {50, 20}, 10, 4, {"あいうえお", "かきくけこ"}, 9, std::nullopt},
        {"the smallest size reached", "あいうえおかきくけこさしすせそ", {20, 10}, 10, 6,
         {"あいう", "えおか", "きくけ", "こさし", "すせそ"}, 6, 2},
    };
    for (const Case& c : cases) {
        // The two zeros are the horizontal and vertical alignment, left and top here; 1.2 is the
        // distance between lines in ems. ems stands in for a font's measure, so no font affects
        // the result.
        const BoxLayout layout = lay_out_in_box(QString::fromUtf8(c.text), c.box, {c.size, c.min_size, 0, 0, 1.2}, ems);
        EXPECT_EQ(texts_of(layout), c.lines) << c.name;
        EXPECT_DOUBLE_EQ(layout.size, c.laid_size) << c.name;
        // Both sides are optionals, so the cases that fit also check that no overflow is reported.
        EXPECT_EQ(layout.overflow_line, c.overflow) << c.name;
    }
}

TEST(BoxLayoutTest, lines_align_in_the_box_both_ways) {
    const BoxLayout right = lay_out_in_box(QStringLiteral("あい"), {100, 50}, {10, 6, 2, 2, 1.2}, ems);
    ASSERT_EQ(right.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(right.lines[0].origin.x(), 80);                 // 100 - 2 ems
    EXPECT_DOUBLE_EQ(right.lines[0].origin.y(), 50 - 10 + 0.88 * 10);  // the line's bottom on the box's
    // Alignment 1 halves the free space: (100 - 20) / 2 = 40 across and (50 - 10) / 2 = 20 down,
    // before the 8.8 to the baseline.
    const BoxLayout centred = lay_out_in_box(QStringLiteral("あい"), {100, 50}, {10, 6, 1, 1, 1.2}, ems);
    EXPECT_DOUBLE_EQ(centred.lines[0].origin.x(), 40);
    EXPECT_DOUBLE_EQ(centred.lines[0].origin.y(), 20 + 0.88 * 10);
}

TEST(BoxLayoutTest, characters_take_one_cell_each) {
    struct Case {
        const char* text;
        int cells;
        bool right;
        bool digits;
        std::vector<int> placed;
        int dropped;
    };
    // With digits set, the hyphen and the space are removed before cells are given out, so
    // "530-0011" exactly fills seven and counts nothing as dropped. Right alignment leaves the
    // free cells in front: three digits in five cells start at cell 2. Half-width and full-width
    // characters take one cell alike, and the eighth of "12345678" is dropped and counted.
    const Case cases[] = {
        {"530-0011", 7, false, true, {0, 1, 2, 3, 4, 5, 6}, 0},
        {"12 3", 5, true, true, {2, 3, 4}, 0},
        {"ｱｲ全角", 4, false, false, {0, 1, 2, 3}, 0},
        {"12345678", 7, false, false, {0, 1, 2, 3, 4, 5, 6}, 1},
    };
    for (const Case& c : cases) {
        const CellRow row = lay_out_cells(QString::fromUtf8(c.text), c.cells, c.right, c.digits);
        std::vector<int> placed;
        for (const CellChar& ch : row.chars) placed.push_back(ch.cell);
        EXPECT_EQ(placed, c.placed) << c.text;
        EXPECT_EQ(row.dropped, c.dropped) << c.text;
    }
    // The fourth character is the 0 that follows the hyphen, which proves the hyphen was skipped
    // and not merely given a cell.
    EXPECT_EQ(lay_out_cells(QStringLiteral("530-0011"), 7, false, true).chars[3].text, QStringLiteral("0"));
}

// The dark pixels of a 72 dpi render inside and outside a box of page
// coordinates (y down), with a point's margin.
struct Ink {
    // The two counts are read together: inside shows that something was drawn, outside that it
    // didn't stray. Neither is enough alone, since a blank page also has nothing outside.
    int inside = 0;
    int outside = 0;
};
Ink ink_in(const QImage& page, const QRectF& box) {
    Ink ink;
    // A stroke centred on the box's edge, or its smoothing, may cover a neighbouring pixel; the
    // margin counts that as inside.
    const QRectF margin = box.adjusted(-1, -1, 1, 1);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Pixels of grey 128 or lighter are skipped, so faint smoothed edges don't count as
            // ink. A mark in a pale colour would not be seen either. At 72 dpi a pixel is a point,
            // so pixel centres compare with the box without scaling.
            if (qGray(page.pixel(x, y)) >= 128) continue;
            (margin.contains(x + 0.5, y + 0.5) ? ink.inside : ink.outside) += 1;
        }
    return ink;
}

// Runs one field through the whole fill, from a blank PDF to a written file. Tests then look at
// the returned warnings and at the output itself, rendered or read back as text.
class ShapedFillTest : public ::testing::Test {
protected:
    // Fills a blank A4 page (turned by `rotate`) with `field`, `answer` for
    // its label; the warnings.
    QStringList fill(const Json& field, const QString& answer, const QString& out, int rotate = 0) {
        testing::FixturePage page;
        page.rotate = rotate;
        testing::write_pdf(home.file("blank.pdf"), {page});
        PromptCache answers;
        // The answer is stored under the label 値, so a field has to carry that label to receive
        // it.
        answers.insert(QStringLiteral("値"), answer);
        QStringList warnings;
        // blank.pdf is written anew by each call, which lets a test fill several times with
        // different turns. The result goes to out, so each call needs its own name where an
        // earlier output is still wanted.
        fill_pdf(home.file("blank.pdf"), out, build_template("t", Json::array({field}), Json::object()), answers, &warnings);
        return warnings;
    }

    testing::TempHome home;
};

TEST_F(ShapedFillTest, a_boxed_text_stays_in_its_box_in_both_renders_unless_warned) {
    // The box is 120 by 50 pt and the answer has a line break of its own, so the text must both
    // wrap and keep that break.
    Json field{{"type", "prompt"}, {"label", "値"}, {"fontsize", 14}, {"page", 0}, {"x", 100}, {"y", 100},
               {"box", {100, 100, 120, 50}}};
    const QString out = home.file("boxed.pdf");
    const QStringList warnings = fill(field, QString::fromUtf8("大阪府大阪市北区\n梅田1-1-1 グランフロント大阪"), out);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    // Two independent renderers draw the same file, so text that only one of them would place
    // outside the box is still caught.
    for (const Renderer renderer : {Renderer::MuPdf, Renderer::Poppler}) {
        const Ink ink = ink_in(testing::render_page(renderer, out, 0), QRectF(100, 100, 120, 50));
        EXPECT_GT(ink.inside, 100) << int(renderer);
        EXPECT_EQ(ink.outside, 0) << int(renderer);
    }
    const QString text = pdf::Document::open(out).page(0).text();
    EXPECT_TRUE(text.contains(QString::fromUtf8("梅田1-1-1"))) << text.toStdString();

    field["box"] = {100, 100, 40, 12};
    field["min_size"] = 8;
    const QStringList tight = fill(field, QString::fromUtf8("大阪府大阪市北区梅田"), home.file("tight.pdf"));
    // Stops the test here if the count is wrong, because tight[0] would otherwise be read from an
    // empty list.
    ASSERT_EQ(tight.size(), 1);
    EXPECT_EQ(tight[0], QString::fromUtf8("記入欄「実行時入力「値」」の文字が枠に収まりません（2 行目）"));
    EXPECT_TRUE(pdf::Document::open(home.file("tight.pdf")).page(0).text().contains(QString::fromUtf8("梅田")));  // nothing dropped
}

// A one-line field writes a value's lines side by side (an Excel cell's
// line break), where a boxed one starts a new line.
TEST_F(ShapedFillTest, a_one_line_field_writes_line_breaks_as_spaces) {
    const Json field{{"type", "prompt"}, {"label", "値"}, {"fontsize", 12}, {"page", 0}, {"x", 100}, {"y", 100}};
    // The three line endings must each become a single space. For \r\n this means the pair is one
    // break: two spaces would not match the text looked for below.
    for (const char* value : {"大阪府\n梅田1-1", "大阪府\r\n梅田1-1", "大阪府\r梅田1-1"}) {
        const QString out = home.file("one line.pdf");
        EXPECT_TRUE(fill(field, QString::fromUtf8(value), out).isEmpty());
        std::set<double> baselines;
        // Rounded to whole points, so tiny differences between glyphs of one line don't look like
        // separate lines. A real second line of 12 pt text would lie several points away and add a
        // second value.
        for (const pdf::Glyph& glyph : pdf::Document::open(out).page(0).glyphs()) baselines.insert(std::round(glyph.origin.y()));
        EXPECT_EQ(baselines.size(), 1u) << value;
        EXPECT_TRUE(pdf::Document::open(out).page(0).text().contains(QString::fromUtf8("大阪府 梅田1-1"))) << value;
    }
}

TEST_F(ShapedFillTest, cells_hold_a_character_each_and_too_many_are_named) {
    // Seven cells in 140 pt are 20 pt each, so cell i starts at 100 + 20 * i; the third digit, for
    // instance, belongs between 140 and 160.
    const Json field{{"type", "prompt"}, {"label", "値"}, {"fontsize", 14}, {"page", 0}, {"x", 100}, {"y", 100},
                     {"box", {100, 100, 140, 20}}, {"cells", 7}, {"digits_only", true}};
    const QString out = home.file("cells.pdf");
    EXPECT_TRUE(fill(field, QStringLiteral("530-0011"), out).isEmpty());
    const std::vector<pdf::Glyph> glyphs = pdf::Document::open(out).page(0).glyphs();
    // Seven glyphs for an eight-character answer: the hyphen is neither drawn nor given a cell.
    ASSERT_EQ(glyphs.size(), 7u);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const double cell_left = 100 + 20.0 * double(i);
        EXPECT_GT(glyphs[i].origin.x(), cell_left) << i;
        // The 8 pt leaves room for the digit's own width, so the glyph as a whole, and not just
        // its origin, must end before the next cell.
        EXPECT_LT(glyphs[i].origin.x() + 8, cell_left + 20) << i;
    }
    // One digit too many for the cells. The warning has to state how many cells there are, which
    // tells the user how long the value may be.
    const QStringList warnings = fill(field, QStringLiteral("12345678"), home.file("many.pdf"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QString::fromUtf8("7 マス"))) << warnings[0].toStdString();
}

TEST_F(ShapedFillTest, a_check_mark_is_drawn_in_its_box_by_the_words) {
    std::set<int> inks;  // each mark its own strokes: no two as much ink
    for (const char* mark : {"✓", "レ", "×", "■", "●"}) {
        // The answer 済 is among the words that tick a box without any on_words in the field.
        const Json field{{"type", "check_mark"}, {"label", "値"}, {"page", 0}, {"x", 100}, {"y", 100},
                         {"box", {100, 100, 14, 14}}, {"mark", mark}};
        const QString out = home.file("check.pdf");
        EXPECT_TRUE(fill(field, QString::fromUtf8("済"), out).isEmpty()) << mark;
        for (const Renderer renderer : {Renderer::MuPdf, Renderer::Poppler}) {
            const Ink ink = ink_in(testing::render_page(renderer, out, 0), QRectF(100, 100, 14, 14));
            EXPECT_GT(ink.inside, 5) << mark << int(renderer);
            EXPECT_EQ(ink.outside, 0) << mark << int(renderer);
            // Counts from one renderer alone go into the set. Another renderer may count the same
            // mark differently, and mixing both could reach five values even if two marks looked
            // alike.
            if (renderer == Renderer::MuPdf) inks.insert(ink.inside);
        }
    }
    EXPECT_EQ(inks.size(), 5u);
    const Json field{{"type", "check_mark"}, {"label", "値"}, {"page", 0}, {"x", 100}, {"y", 100}, {"box", {100, 100, 14, 14}}};
    // A word for "no" is a clear answer and gives no warning. たぶん is neither yes nor no, so the
    // fill reports it, quoting the word.
    EXPECT_TRUE(fill(field, QString::fromUtf8("いいえ"), home.file("off.pdf")).isEmpty());
    const QStringList unclear = fill(field, QString::fromUtf8("たぶん"), home.file("unclear.pdf"));
    ASSERT_EQ(unclear.size(), 1);
    EXPECT_TRUE(unclear[0].contains(QString::fromUtf8("「たぶん」"))) << unclear[0].toStdString();

    // The field's own words tick it too.
    Json own = field;
    // The word is an answer this field alone accepts as a tick. Checking the ink as well as the
    // warnings shows that the mark was really drawn, not just that the word was tolerated.
    own["on_words"] = {"同意する"};
    EXPECT_TRUE(fill(own, QString::fromUtf8("同意する"), home.file("own.pdf")).isEmpty());
    EXPECT_GT(ink_in(testing::render_page(Renderer::MuPdf, home.file("own.pdf"), 0), QRectF(100, 100, 14, 14)).inside, 5);
}

TEST_F(ShapedFillTest, the_options_a_value_names_are_circled_and_no_match_circles_nothing) {
    // Black keeps the ellipse dark enough for ink_in to count. The options stand 20 pt apart, so
    // the ink of one can't fall within the margin around another.
    const Json field{{"type", "choice_mark"}, {"label", "値"}, {"page", 0}, {"x", 100}, {"y", 100}, {"color", "#000000"},
                     {"options", {{{"text", "男"}, {"box", {100, 100, 20, 20}}},
                                  {{"text", "女"}, {"box", {140, 100, 20, 20}}},
                                  {{"text", "その他"}, {"box", {180, 100, 40, 20}}}}}};
    const QString out = home.file("choice.pdf");
    // The answer names two options, with a space in front and 、 between them. Both must be found,
    // so the value is split and trimmed before it is compared with the options' texts.
    EXPECT_TRUE(fill(field, QString::fromUtf8(" 女、その他"), out).isEmpty());
    for (const Renderer renderer : {Renderer::MuPdf, Renderer::Poppler}) {
        const QImage page = testing::render_page(renderer, out, 0);
        EXPECT_EQ(ink_in(page, QRectF(100, 100, 20, 20)).inside, 0) << int(renderer);
        EXPECT_GT(ink_in(page, QRectF(140, 100, 20, 20)).inside, 10) << int(renderer);
        // Spans from the left edge of 女 to the right edge of その他, 140 to 220. No ink outside it
        // means that 男 is not circled and that neither ellipse leaves its box.
        const Ink both = ink_in(page, QRectF(140, 100, 80, 20));
        EXPECT_EQ(both.outside, 0) << int(renderer);
    }
    // An ASCII comma separates values too. The one unknown word causes one warning, which ends
    // with the list of values that can be chosen.
    const QStringList none = fill(field, QString::fromUtf8("女,不明"), home.file("none.pdf"));
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none[0].endsWith(QString::fromUtf8("（選べる値: 男、女、その他）"))) << none[0].toStdString();

    // An option never placed (a template written by hand) is named, not passed over.
    Json unplaced = field;
    // Index 1 is 女. The value still matches its text, so the missing place is the only thing that
    // can cause the warning.
    unplaced["options"][1].erase("box");
    const QStringList nowhere = fill(unplaced, QString::fromUtf8("女"), home.file("nowhere.pdf"));
    ASSERT_EQ(nowhere.size(), 1);
    EXPECT_TRUE(nowhere[0].contains(QString::fromUtf8("選択肢「女」は囲む位置が決まっていない"))) << nowhere[0].toStdString();
}

// On a turned page the boxes are those of the page as shown: each kind's
// ink stays in its box in the shown page's render.
TEST_F(ShapedFillTest, boxes_are_the_shown_pages_on_turned_pages) {
    // はい suits all three kinds: it is plain text for the prompt, a word that ticks the check mark
    // and the name of the single option. One answer therefore serves the whole loop.
    const Json fields[] = {
        Json{{"type", "prompt"}, {"label", "値"}, {"fontsize", 14}, {"page", 0}, {"x", 100}, {"y", 100}, {"box", {100, 100, 60, 40}}},
        Json{{"type", "check_mark"}, {"label", "値"}, {"page", 0}, {"x", 100}, {"y", 100}, {"box", {100, 100, 30, 20}}, {"mark", "■"}},
        Json{{"type", "choice_mark"}, {"label", "値"}, {"page", 0}, {"x", 100}, {"y", 100},
             {"options", {{{"text", "はい"}, {"box", {100, 100, 60, 24}}}}}},
    };
    for (const int rotate : {90, 180, 270}) {
        for (const Json& field : fields) {
            const QString out = home.file("turned.pdf");
            ASSERT_TRUE(fill(field, QString::fromUtf8("はい"), out, rotate).isEmpty());
            const QImage shown = testing::render_page(Renderer::Poppler, out, 0);
            // A quarter turn shows the portrait page as landscape and a half turn leaves it
            // portrait. Checking this first makes sure the render is turned before positions are
            // mapped onto it.
            ASSERT_EQ(shown.width() > shown.height(), rotate != 180) << rotate;
            // Where the page's point shows on the A4 page turned by `rotate`.
            const auto shown_at = [rotate](QPointF p) {
                // Maps a point of the unturned 595 by 842 page to the render. The corner (100,
                // 100) shows at (742, 100) for 90, (495, 742) for 180 and (100, 495) for 270.
                return rotate == 90 ? QPointF(842 - p.y(), p.x()) : rotate == 180 ? QPointF(595 - p.x(), 842 - p.y()) : QPointF(p.y(), 595 - p.x());
            };
            // value() throws if the field has no area, so a record whose box was not read fails
            // the test instead of being measured against nothing.
            const QRectF area = Field(field).area().value();
            // A box is written upright from its corner; an option's place turns with the page.
            const QRectF box = field.contains("options") ? QRectF(shown_at(area.topLeft()), shown_at(area.bottomRight())).normalized()
                                                         : QRectF(shown_at(area.topLeft()), area.size());
            const Ink ink = ink_in(shown, box);
            EXPECT_GT(ink.inside, 5) << rotate << field.dump();
            EXPECT_EQ(ink.outside, 0) << rotate << field.dump();
        }
    }
}

TEST(ShapedRecordTest, marks_with_a_label_are_run_time_inputs) {
    const Json tpl = build_template("t", Json::array({
        Json{{"type", "choice_mark"}, {"label", "性別"}, {"options", Json::array()}},
        Json{{"type", "check_mark"}, {"value", "はい"}},
        Json{{"type", "check_mark"}, {"label", "同意"}},
    }), Json::object());
    // The check mark with a value and no label asks nothing, so it is left out. The others come in
    // field order, and an empty options list doesn't stop a choice from being asked for.
    EXPECT_EQ(gather_prompts(tpl), (QStringList{"性別", "同意"}));
}

}  // namespace
}  // namespace kakiro
