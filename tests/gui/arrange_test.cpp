#include <QTest>

#include <cmath>
#include <memory>

#include "editor/arrange.h"
#include "editor/page_view.h"
#include "editor_fixtures.h"
#include "engine/filling/fill_pdf.h"
#include "engine/fonts/embedded_face.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {

// Arrange works in what the user sees: on turned pages and offset boxes
// "up" is up on the screen and aligned edges are the shown edges.
class ArrangeTest : public testing::HomeTestCase {
    Q_OBJECT

    // The mapping of a 400 x 600 page, turned and boxed as asked.
    QTransform to_shown(int rotate, bool offset_box) {
        const QString path = testing::write_boxed_page(home_->file("form.pdf"), rotate, offset_box);
        return PageView(pdf::Document::open(path).page(0), 1.0).to_shown();
    }

    static QString preview(const Field& field) { return field.value(); }

    // The boxes of the words MuPDF finds on the first page of `fields`
    // filled onto form.pdf, in the shown page's coordinates.
    std::vector<pdf::Word> written_words(const std::vector<Field>& fields) {
        PromptCache answers;
        fill_pdf(home_->file("form.pdf"), home_->file("filled.pdf"),
                 build_template(QStringLiteral("t"), records_of(fields), Json::object()), answers);
        return pdf::Document::open(home_->file("filled.pdf")).page(0).words();
    }

    // The fields at `places`, to arrange in place.
    static std::vector<Field*> at(std::vector<Field>& fields, std::initializer_list<size_t> places) {
        std::vector<Field*> chosen;
        for (const size_t place : places) chosen.push_back(&fields.at(place));
        return chosen;
    }

    static Field text_field(const QString& text, double size, double y) {
        return Field(Json{{"type", "fixed"}, {"value", to_utf8(text)}, {"fontsize", size}, {"x", 50}, {"y", y}});
    }

private slots:
    // A text field's box is as wide as MuPDF finds the text written, in any
    // script and size.
    void a_text_box_is_as_wide_as_the_written_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::newRow("capitals") << "AAAABBBB" << 14.0;
        QTest::newRow("lower case") << "filling" << 9.0;
        QTest::newRow("digits") << "0123456789" << 10.5;
        QTest::newRow("Japanese") << "請求書" << 12.0;
        QTest::newRow("mixed") << "No.123-株式会社" << 11.0;
    }
    void a_text_box_is_as_wide_as_the_written_text() {
        QFETCH(QString, text);
        QFETCH(double, size);
        const QTransform shown = to_shown(0, false);
        const Field field = text_field(text, size, 100);
        const std::vector<pdf::Word> words = written_words({field});
        QVERIFY(!words.empty());
        double left = words.front().box.x0;
        double right = words.front().box.x1;
        for (const pdf::Word& word : words) {
            left = std::min(left, word.box.x0);
            right = std::max(right, word.box.x1);
        }
        const double box = shown_box(field, text, shown).width();
        QVERIFY2(std::abs(box - (right - left)) <= 0.5, qPrintable(QStringLiteral("box %1, written %2").arg(box).arg(right - left)));
    }

    // 右揃え of texts of other widths and sizes: they end together on paper.
    void right_aligned_texts_end_together_when_filled() {
        const QTransform shown = to_shown(0, false);
        std::vector<Field> fields{text_field("AAAA", 9, 100), text_field("BBBBBBBB", 14, 150)};
        align_fields(at(fields, {0, 1}), AlignMode::Right, preview, shown);
        const std::vector<pdf::Word> words = written_words(fields);
        QCOMPARE(words.size(), size_t(2));
        QVERIFY2(std::abs(words[0].box.x1 - words[1].box.x1) <= 0.5,
                 qPrintable(QStringLiteral("%1 against %2").arg(words[0].box.x1).arg(words[1].box.x1)));
    }


    // Turning the embedded font on or off changes the widths: texts that
    // ended together, or were centred together, still do; left-aligned ones
    // and lone texts stay where they are.
    void aligned_texts_stay_aligned_when_the_font_changes() {
        const EmbeddedFace* embedded = EmbeddedFace::find();
        if (!embedded) QSKIP("no font to embed is installed");
        const QTransform shown = to_shown(0, false);
        std::vector<Field> fields{text_field("iiiii", 10, 100), text_field("WWW 123", 12, 120),      // right
                                  text_field("lllll", 10, 200), text_field("MMMM", 10, 220),         // centre
                                  text_field("left one", 10, 300), text_field("left two ii", 10, 320),  // left
                                  text_field("alone", 10, 400)};
        align_fields(at(fields, {0, 1}), AlignMode::Right, preview, shown);
        align_fields(at(fields, {2, 3}), AlignMode::HCenter, preview, shown);
        fields[6].set_position({333.3, fields[6].position()->y()});
        const std::vector<Field> before = fields;
        const auto box = [&](int i, const EmbeddedFace* face) { return shown_box(fields[size_t(i)], preview(fields[size_t(i)]), shown, face); };
        QVERIFY(std::abs(box(0, embedded).right() - box(1, embedded).right()) > 1);  // apart in the new widths, before
        const int moved = keep_aligned(at(fields, {0, 1, 2, 3, 4, 5, 6}), preview, shown, nullptr, embedded);
        QVERIFY(moved >= 3);
        QVERIFY(std::abs(box(0, embedded).right() - box(1, embedded).right()) < 0.1);
        QVERIFY(std::abs(box(2, embedded).center().x() - box(3, embedded).center().x()) < 0.1);
        for (int i : {4, 5, 6}) QVERIFY(fields[size_t(i)] == before[size_t(i)]);
        // And back: aligned again in Helvetica's widths.
        keep_aligned(at(fields, {0, 1, 2, 3, 4, 5, 6}), preview, shown, embedded, nullptr);
        QVERIFY(std::abs(box(0, nullptr).right() - box(1, nullptr).right()) < 0.1);
    }

    void moves_and_aligns_on_the_shown_page_data() { testing::add_boxed_page_rows(); }
    void moves_and_aligns_on_the_shown_page() {
        QFETCH(int, rotate);
        QFETCH(bool, offset_box);
        const QTransform shown = to_shown(rotate, offset_box);
        // A text of 10 points (20.56 points wide in Helvetica) and a seal of
        // 80 x 40, placed on the shown page; positions keep a tenth of a point.
        std::vector<Field> fields = fields_of(Json::parse(R"([{"type": "fixed", "value": "ABC", "fontsize": 10, "page": 0},
                                      {"type": "image", "w": 80, "h": 40, "page": 0}])"));
        set_shown_top_left(fields[0], {100, 90}, shown);
        set_shown_top_left(fields[1], {200, 50}, shown);
        const auto box = [&](int i) { return shown_box(fields.at(size_t(i)), preview(fields.at(size_t(i))), shown); };
        QCOMPARE(box(0).topLeft(), QPointF(100, 90));
        QVERIFY(std::abs(box(0).width() - 20.56) < 1e-4);  // Helvetica's widths, as MuPDF keeps them in floats
        QCOMPARE(box(0).height(), 10.0);
        QCOMPARE(box(1), QRectF(200, 50, 80, 40));

        const struct {
            QPointF step;
            QPointF moved;
        } moves[] = {{{0, -1}, {0, -1}}, {{0, 1}, {0, 1}}, {{-1, 0}, {-1, 0}}, {{1, 0}, {1, 0}}};
        for (const auto& m : moves) {
            std::vector<Field> moved = fields;
            nudge_fields(at(moved, {0, 1}), m.step, preview, shown, QSizeF(1000, 1000));
            for (int i : {0, 1}) {
                const QRectF after = shown_box(moved.at(size_t(i)), preview(moved.at(size_t(i))), shown);
                QCOMPARE(after.topLeft(), box(i).topLeft() + m.moved);
            }
        }

        // Left edges, centres, right edges; tops, middles, bottoms.
        const struct {
            AlignMode mode;
            QPointF text;  // the text box's new top-left corner
            QPointF seal;
        } aligns[] = {{AlignMode::Left, {100, 90}, {100, 50}},    {AlignMode::HCenter, {179.7, 90}, {150, 50}},
                      {AlignMode::Right, {259.4, 90}, {200, 50}}, {AlignMode::Top, {100, 50}, {200, 50}},
                      {AlignMode::VCenter, {100, 70}, {200, 55}}, {AlignMode::Bottom, {100, 90}, {200, 60}}};
        for (const auto& a : aligns) {
            std::vector<Field> aligned = fields;
            align_fields(at(aligned, {0, 1}), a.mode, preview, shown);
            QCOMPARE(shown_box(aligned[0], preview(aligned[0]), shown).topLeft(), a.text);
            QCOMPARE(shown_box(aligned[1], {}, shown).topLeft(), a.seal);
        }
    }

    // A step never takes a field over the page's edge.
    void a_step_stops_at_the_edge() {
        const QTransform shown = to_shown(90, false);
        std::vector<Field> fields = fields_of(Json::parse(R"([{"type": "image", "w": 80, "h": 40, "page": 0}])"));
        set_shown_top_left(fields[0], {0.4, 100}, shown);
        nudge_fields(at(fields, {0}), {-1, 0}, preview, shown, QSizeF(600, 400));
        QCOMPARE(shown_box(fields[0], {}, shown).topLeft(), QPointF(0, 100));
        nudge_fields(at(fields, {0}), {-1, 0}, preview, shown, QSizeF(600, 400));
        QCOMPARE(shown_box(fields[0], {}, shown).topLeft(), QPointF(0, 100));
    }
};

KAKIRO_GUI_TEST(ArrangeTest);

}  // namespace kakiro

#include "arrange_test.moc"
