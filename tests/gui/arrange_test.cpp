#include <QTest>

#include <memory>

#include "editor/arrange.h"
#include "editor/page_view.h"
#include "editor_fixtures.h"
#include "engine/pdf/document.h"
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

    static QString preview(const Json& field) { return QString::fromStdString(field.value("value", std::string())); }

private slots:

    void moves_and_aligns_on_the_shown_page_data() { testing::add_boxed_page_rows(); }
    void moves_and_aligns_on_the_shown_page() {
        QFETCH(int, rotate);
        QFETCH(bool, offset_box);
        const QTransform shown = to_shown(rotate, offset_box);
        // A text of 10 points and a seal of 80 x 40, placed on the shown page.
        Json fields = Json::parse(R"([{"type": "fixed", "value": "ABC", "fontsize": 10, "page": 0},
                                      {"type": "image", "w": 80, "h": 40, "page": 0}])");
        set_shown_top_left(fields[0], {100, 90}, shown);
        set_shown_top_left(fields[1], {200, 50}, shown);
        const auto box = [&](int i) { return shown_box(fields.at(size_t(i)), preview(fields.at(size_t(i))), shown); };
        QCOMPARE(box(0), QRectF(100, 90, 15, 10));
        QCOMPARE(box(1), QRectF(200, 50, 80, 40));

        const struct {
            QPointF step;
            QPointF moved;
        } moves[] = {{{0, -1}, {0, -1}}, {{0, 1}, {0, 1}}, {{-1, 0}, {-1, 0}}, {{1, 0}, {1, 0}}};
        for (const auto& m : moves) {
            Json moved = fields;
            nudge_fields(moved, {0, 1}, m.step, preview, shown, QSizeF(1000, 1000));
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
        } aligns[] = {{AlignMode::Left, {100, 90}, {100, 50}},   {AlignMode::HCenter, {182.5, 90}, {150, 50}},
                      {AlignMode::Right, {265, 90}, {200, 50}},  {AlignMode::Top, {100, 50}, {200, 50}},
                      {AlignMode::VCenter, {100, 70}, {200, 55}}, {AlignMode::Bottom, {100, 90}, {200, 60}}};
        for (const auto& a : aligns) {
            Json aligned = fields;
            align_fields(aligned, {0, 1}, a.mode, preview, shown);
            QCOMPARE(shown_box(aligned[0], preview(aligned[0]), shown).topLeft(), a.text);
            QCOMPARE(shown_box(aligned[1], {}, shown).topLeft(), a.seal);
        }
    }

    // A step never takes a field over the page's edge.
    void a_step_stops_at_the_edge() {
        const QTransform shown = to_shown(90, false);
        Json fields = Json::parse(R"([{"type": "image", "w": 80, "h": 40, "page": 0}])");
        set_shown_top_left(fields[0], {0.4, 100}, shown);
        nudge_fields(fields, {0}, {-1, 0}, preview, shown, QSizeF(600, 400));
        QCOMPARE(shown_box(fields[0], {}, shown).topLeft(), QPointF(0, 100));
        nudge_fields(fields, {0}, {-1, 0}, preview, shown, QSizeF(600, 400));
        QCOMPARE(shown_box(fields[0], {}, shown).topLeft(), QPointF(0, 100));
    }
};

KAKIRO_GUI_TEST(ArrangeTest);

}  // namespace kakiro

#include "arrange_test.moc"
