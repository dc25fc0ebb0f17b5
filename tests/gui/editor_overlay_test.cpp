/*
 * Drives the editor through its widgets, model and overlay and compares what is drawn, listed, hit
 * or stored with expected values, in some tests with a filled PDF read back. A typical test opens
 * a shown editor tab, drops a sample PDF on it, replaces the fields with parsed JSON, and then
 * looks up each field's graphics group by the id the model gave it. Page points, counted downwards
 * from the top left, become canvas pixels through the view's zoom, so comparisons either scale by
 * the zoom or use the view's own mapping. Files and registered seals live in the home that the
 * base class provides.
 */
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "editor/editor_tab.h"
#include "editor_fixtures.h"
#include "editor/editor_toolbar.h"
#include "editor/field_geometry.h"
#include "editor/field_panel.h"
#include "editor/field_preview.h"
#include "editor/hit_tests.h"
#include "editor/icon_buttons.h"
#include "shell/tooltip.h"
#include "editor/page_view.h"
#include "engine/clock.h"
#include "engine/filling/fill_pdf.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "engine/stores/stamp_library.h"
#include "pdf_fixture.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "test_files.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// Picks the direct children of one item class, in the stacking order that childItems() gives.
// QGraphicsItem is not a QObject, so the class is found with dynamic_cast. The order matters to
// callers: front() is the item drawn first and back() the one drawn last.
template <typename Item>
QList<Item*> items_of(const QGraphicsItemGroup* group) {
    QList<Item*> found;
    for (QGraphicsItem* child : group->childItems()) {
        if (auto* item = dynamic_cast<Item*>(child)) found << item;
    }
    return found;
}

// Lists the texts in drawing order, so a pickup's own text comes before the label of its source
// area.
QStringList texts_of(const QGraphicsItemGroup* group) {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* item : items_of<QGraphicsSimpleTextItem>(group)) texts << item->text();
    return texts;
}

// The outline drawn first in every field's group.
QRectF outline_of(const QGraphicsItemGroup* group) {
    // The group must hold at least one rectangle, because front() on an empty list is undefined.
    return items_of<QGraphicsRectItem>(group).front()->rect();
}

// Searches direct children only and returns null when there is no tooltip, which lets a test check
// for its absence as well as read its text.
const Tooltip* tip_of(const QObject* widget) {
    for (const QObject* child : widget->children()) {
        if (const auto* tip = dynamic_cast<const Tooltip*>(child)) return tip;
    }
    return nullptr;
}

// The tolerance applies to each axis separately and is inclusive, so with a tolerance of 1 a point
// off by (1, 1) still counts as near. Its unit is that of the points given: canvas pixels in some
// tests, page points in others.
bool near(QPointF a, QPointF b, double tolerance) {
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

}  // namespace

// The fields drawn over the page and listed beside it.
class EditorOverlayTest : public testing::HomeTestCase {
    Q_OBJECT

    QString sample(const QString& name, const QList<testing::FixturePage>& pages) {
        const QString path = home_->file(name);
        testing::write_pdf(path, pages);
        return path;
    }

    QString a4_sample(const QString& name, int pages) { return testing::write_a4_sample(home_->file(name), pages); }

    // Writes the image into the test's home and adds it to the stamp library. The id returned is
    // what a field's "stamp_id" must hold to show this seal.
    QString register_seal(const QString& name, const QByteArray& png) {
        const QString file = home_->file(name + ".png");
        testing::write_bytes(file, png);
        return *add_stamp(name, file);
    }

    // The window's size matters: the first zoom fits the page to its width, and the bound on drawn
    // images is taken from the visible area.
    static std::unique_ptr<EditorTab> shown_tab() { return testing::shown_editor(1000, 700); }


private slots:

    void field_boxes_at_zoom_one_and_a_half() {
        // Worked through for "ABC": left is 100 × 1.5 - 3 = 147, top (200 - 10.5) × 1.5 - 3 =
        // 281.25, right (100 + 20.56) × 1.5 + 3 = 183.84 and bottom (200 + 2) × 1.5 = 303. The 3
        // pixels are added after scaling, so they don't grow with the zoom. Images get no spare
        // pixels: 200 × 1.5 = 300 and 80 × 1.5 = 120.
        const PageView view(1.5);
        const struct {
            const char* field;
            const char* preview;
            QRectF box;
        } cases[] = {
            // 3 pixels spare left, right and above; 1.05 em up and 0.2 em down;
            // as wide as Helvetica writes ABC (20.56 points).
            {R"({"type": "fixed", "fontsize": 10, "x": 100, "y": 200})", "ABC", QRectF(QPointF(147, 281.25), QPointF(183.84, 303))},
            // a character narrower than an em still gets a box one em wide
            {R"({"type": "fixed", "fontsize": 10, "x": 100, "y": 200})", "A", QRectF(QPointF(147, 281.25), QPointF(168, 303))},
            {R"({"type": "image", "x": 200, "y": 50, "w": 80, "h": 40})", "", QRectF(300, 75, 120, 60)},
            {R"({"type": "image", "x": 200, "y": 50})", "", QRectF(300, 75, 120, 120)},  // 80 x 80 by default
        };
        for (const auto& c : cases) {
            const QRectF box = field_box(Field(Json::parse(c.field)), QString::fromUtf8(c.preview), view);
            QVERIFY2(near(box.topLeft(), c.box.topLeft(), 1e-4) && near(box.bottomRight(), c.box.bottomRight(), 1e-4),
                     c.field);
        }
    }

    // A field's text is made once for its content: a changed field gets
    // its new text, an unchanged one keeps its own, and a date is made
    // again when the day changes.
    void a_preview_is_made_again_when_the_field_or_the_day_changes() {
        // One minute before midnight, so that the later step of two minutes changes the day.
        clock::set_for_tests(QDateTime(QDate(2027, 1, 4), QTime(23, 59)));
        FieldPreviews previews;
        Field size(Json::parse(R"({"type": "fixed", "value": "A", "fontsize": 10})"));
        const Field today(Json::parse(R"({"type": "today", "parts": ["month", "day"], "sep": "kanji"})"));
        QCOMPARE(previews.preview(size), QStringLiteral("A"));
        QCOMPARE(previews.preview(today), QStringLiteral("01月04日"));
        // Another field is asked for in between, so the previews have to keep the fields apart
        // rather than remember just the latest one.
        const Field other(Json::parse(R"({"type": "fixed", "value": "B"})"));
        QCOMPARE(previews.preview(other), QStringLiteral("B"));
        // A change that leaves the value alone must still give the same text, although the field
        // is no longer equal to the one seen before.
        size.set_fontsize(12);
        QCOMPARE(previews.preview(size), QStringLiteral("A"));
        clock::set_for_tests(QDateTime(QDate(2027, 1, 5), QTime(0, 1)));
        QCOMPARE(previews.preview(today), QStringLiteral("01月05日"));
        // Clears the fixed time so that it does not carry over into tests that run later.
        clock::set_for_tests(std::nullopt);
    }

    void list_rows_name_type_size_and_preview() {
        FieldPreviews previews;
        // Beyond the plain types, the rows pin the fallbacks: a missing size reads as 9pt, a
        // missing type as fixed text, an unknown type as "?", and an image without a name as 押印.
        // Sizes lose their fraction towards zero, so 53.3 shows as 53 and -3.7 as -3, while a font
        // size keeps its half point. A width of 1e9 must be written out in full, not in exponent
        // form.
        const struct {
            const char* field;
            const char* row;
        } cases[] = {
            {R"({"type": "fixed", "value": "株式会社"})", "[固定文字] 9pt  株式会社"},
            {R"({"type": "fixed", "fontsize": 10.5, "value": ""})", "[固定文字] 10.5pt  （空）"},
            {R"({"type": "image", "name": "代表者印", "w": 80, "h": 53.3})", "[画像（押印）] 80×53  代表者印"},
            {R"({"type": "image", "w": 1e9, "h": -3.7})", "[画像（押印）] 1000000000×-3  押印"},
            {R"({"type": "prompt", "label": "担当"})", "[実行時入力] 9pt  〔入力:担当〕"},
            {R"({"type": "prompt"})", "[実行時入力] 9pt  〔入力:〕"},
            {R"({"type": "filename"})", "[元ファイル名] 9pt  〔ファイル名〕"},
            {R"({"type": "pickup", "src_rect": [0, 0, 10, 10]})", "[転記（拾う）] 9pt  〔転記元未設定〕"},
            {R"({"type": "today", "parts": []})", "[今日の日付] 9pt  〔日付〕"},
            {R"({"type": "stamp"})", "[?] 9pt  ?"},
            {R"({"value": "型なし"})", "[固定文字] 9pt  型なし"},
            {R"({"type": "prompt", "label": "住所", "fontsize": 10, "box": [0, 0, 120.4, 40]})", "[実行時入力] 10pt 枠120×40  〔入力:住所〕"},
            {R"({"type": "check_mark", "value": "はい", "box": [0, 0, 14, 14]})", "[チェック] 14×14  はい"},
            {R"({"type": "choice_mark", "label": "性別", "options": [{"text": "男"}, {"text": "女"}]})", "[選択に○] 2 択  〔入力:性別〕"},
        };
        for (const auto& c : cases) {
            const Field field(Json::parse(c.field));
            QCOMPARE(list_row(field, previews.preview(field)), QString::fromUtf8(c.row));
        }
    }

    void fields_of_page_zero_show_before_any_sample() {
        // The tab is neither shown nor given a sample. The first field has no "page" and so counts
        // as page 0, just like the third, which says so; the second is on page 1 and must be left
        // out.
        EditorTab tab(nullptr);
        tab.replace_fields(Json::parse(R"([{"type": "fixed", "value": "A", "x": 10, "y": 20},
            {"type": "fixed", "value": "B", "page": 1, "x": 10, "y": 20},
            {"type": "pickup", "src_rect": [0, 0, 50, 50], "page": 0, "x": 30, "y": 40}])"));
        QCOMPARE(testing::list_rows(tab), (QStringList{"[固定文字] 9pt  A", "[転記（拾う）] 9pt  〔転記元未設定〕"}));
        // Row numbers and field places differ once a field is hidden: row 1 stands for the field
        // at place 2. The row map holds ids, which keeps the list from acting on the wrong field.
        QCOMPARE(tab.row_map(), (std::vector<FieldId>{testing::id_at(tab.model(), 0), testing::id_at(tab.model(), 2)}));
        QCOMPARE(tab.overlay().groups().size(), 2);
        QVERIFY(tab.overlay().group_of(testing::id_at(tab.model(), 0)));
        QVERIFY(!tab.overlay().group_of(testing::id_at(tab.model(), 1)));
        // zoom 1: the anchor dot sits on the stored point
        const auto dots = items_of<QGraphicsEllipseItem>(tab.overlay().group_of(testing::id_at(tab.model(), 0)));
        QCOMPARE(dots.size(), 1);
        QCOMPARE(dots.front()->rect().center(), QPointF(10, 20));
    }

    void fields_on_pages_the_sample_lacks_stay_but_are_not_shown() {
        const auto tab = shown_tab();
        tab->handle_drop({a4_sample("three.pdf", 3)});
        const Json fields = Json::parse(R"([{"type": "fixed", "value": "five", "page": 5, "x": 1, "y": 2}])");
        tab->replace_fields(fields);
        // Looks at each of the three pages in turn. The last click falls on the last page, where
        // there is no next one.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tab->panel->flist->count(), 0);
            QVERIFY(tab->overlay().groups().isEmpty());
            QTest::mouseClick(tab->toolbar->btn_next, Qt::LeftButton);
        }
        // Hidden is not removed: the records must come back exactly as they were given, with page
        // 5 unchanged.
        QVERIFY(records_of(tab->model().fields) == fields);
    }

    void pickups_show_the_samples_text_and_their_source_area() {
        const auto tab = shown_tab();
        tab->handle_drop({a4_sample("form.pdf", 1)});
        // "P1" is set at 24 points with its baseline 700 points up: 142 down.
        tab->replace_fields(Json::parse(R"([{"type": "pickup", "src_rect": [60, 110, 200, 150], "x": 300, "y": 400}])"));
        QCOMPARE(testing::list_rows(*tab), QStringList{"[転記（拾う）] 9pt  P1"});
        const QGraphicsItemGroup* group = tab->overlay().group_of(testing::id_at(tab->model(), 0));
        QCOMPARE(texts_of(group), (QStringList{"P1", "転記元"}));
        const QList<QGraphicsRectItem*> rects = items_of<QGraphicsRectItem>(group);
        const QRectF area = rects.back()->rect();  // the source area is drawn last
        const double z = tab->zoom();
        // The source area is the stored rectangle scaled by the zoom with no spare pixels, hence
        // the very small tolerance. The blue pen sets it apart from the outline.
        QVERIFY(near(area.topLeft(), QPointF(60 * z, 110 * z), 1e-6));
        QVERIFY(near(area.bottomRight(), QPointF(200 * z, 150 * z), 1e-6));
        QCOMPARE(rects.back()->pen().color(), QColor(0, 0, 255));
    }

    // Pickup texts are kept per sample: a new sample reads its own text.
    void pickups_follow_a_new_sample() {
        const auto tab = shown_tab();
        tab->handle_drop({a4_sample("first.pdf", 1)});
        tab->replace_fields(Json::parse(R"([{"type": "pickup", "src_rect": [60, 110, 200, 150], "x": 300, "y": 400}])"));
        testing::FixturePage other;
        other.texts = {{72, 700, 24, "Q9"}};
        // The fields are not set again after this drop. The field and its source area are
        // unchanged, so a text remembered by field alone would still read "P1" here.
        tab->handle_drop({sample("second.pdf", {other})});
        QCOMPARE(testing::list_rows(*tab), QStringList{"[転記（拾う）] 9pt  Q9"});
    }

    void icon_buttons_fall_back_to_their_texts() {
        QWidget parent;
        // With an empty map each button must remain usable by its words. It then needs no tooltip,
        // and its width is measured in characters: 7 for these buttons, and 8 for the undo button
        // dressed further down.
        const IconMap none;
        QPushButton* plain = icon_button(&parent, none, QStringLiteral("left"), QStringLiteral("左揃え"));
        QCOMPARE(plain->text(), QStringLiteral("左揃え"));
        QVERIFY(!tip_of(plain));
        QCOMPARE(plain->width(), character_width(plain, 7));

        const IconMap icons = load_icons();
        QCOMPARE(icons.size(), int(ICON_KEYS.size()));
        QCOMPARE(icons.value("undo").width() * 2, QPixmap(icon_file("undo")).width());  // shown at half size
        QPushButton* drawn = icon_button(&parent, icons, QStringLiteral("left"), QStringLiteral("左揃え"));
        QVERIFY(drawn->text().isEmpty());
        QVERIFY(!drawn->icon().isNull());
        // A button with an icon shows no text, so the wording moves to the tooltip, the one place
        // where it can still be read.
        QVERIFY(tip_of(drawn));
        QCOMPARE(tip_of(drawn)->text(), QStringLiteral("左揃え"));

        QPushButton undo;
        dress_button(&undo, none, QStringLiteral("undo"), QStringLiteral("◀ 戻る"));
        QCOMPARE(undo.text(), QStringLiteral("◀ 戻る"));
        QCOMPARE(undo.width(), character_width(&undo, 8));
    }

    void seals_show_their_image_or_that_they_are_missing() {
        const auto tab = shown_tab();
        tab->handle_drop({a4_sample("form.pdf", 1)});
        const QString id = register_seal("社印", testing::png_bytes(40, 20));
        // The data is valid base64 but decodes to bytes that are no image, so the entry can be
        // found by its id and still yields nothing to draw.
        const Json bad_entry{{"id", "0badbad0"}, {"name", "壊れ"},
                             {"data", QByteArray("not an image").toBase64().toStdString()}, {"w", 10}, {"h", 10}};
        // Added to the loaded list and saved as a whole, so the seal registered just before stays
        // in the library.
        Json stamps = load_stamps();
        stamps.push_back(bad_entry);
        save_stamps(stamps);
        tab->replace_fields(Json::parse(R"([{"type": "image", "stamp_id": ")" + to_utf8(id) + R"(", "x": 100, "y": 100, "w": 80, "h": 40},
            {"type": "image", "stamp_id": "deadbeef", "x": 100, "y": 300, "w": 80, "h": 40},
            {"type": "image", "stamp_id": "0badbad0", "x": 100, "y": 500, "w": 80, "h": 40}])"));
        const QGraphicsItemGroup* registered = tab->overlay().group_of(testing::id_at(tab->model(), 0));
        const auto seals = items_of<QGraphicsPixmapItem>(registered);
        QCOMPARE(seals.size(), 1);
        const QRectF shown = seals.front()->sceneBoundingRect();
        // The image is 40 × 20 and the field 80 × 40, both two to one, so the seal has to fill its
        // outline on all sides. The tolerances leave room for whole pixels.
        QVERIFY(near(shown.topLeft(), outline_of(registered).topLeft(), 0.5));
        QVERIFY(near(shown.bottomRight(), outline_of(registered).bottomRight(), 1.5));
        QVERIFY(texts_of(registered).isEmpty());
        // Place 1 names an id that the library lacks and place 2 the entry that cannot be decoded.
        // Both must show the same centred notice and no image.
        for (int missing : {1, 2}) {
            const QGraphicsItemGroup* group = tab->overlay().group_of(testing::id_at(tab->model(), missing));
            QVERIFY(items_of<QGraphicsPixmapItem>(group).isEmpty());
            QCOMPARE(texts_of(group), QStringList{"印鑑未登録"});
            const QGraphicsSimpleTextItem* text = items_of<QGraphicsSimpleTextItem>(group).front();
            QVERIFY(near(text->sceneBoundingRect().center(), outline_of(group).center(), 1));
        }
    }

    void a_selected_row_draws_its_field_selected() {
        const auto tab = shown_tab();
        tab->replace_fields(Json::parse(R"([{"type": "fixed", "value": "A", "x": 10, "y": 20},
                                            {"type": "fixed", "value": "B", "x": 10, "y": 60}])"));
        // Selects through the list, not the model, so the test follows the whole path: list row,
        // model selection, then the pen on the canvas.
        tab->panel->flist->item(1)->setSelected(true);
        QCOMPARE(testing::selected_places(tab->model()), std::set<int>{1});
        const QPen chosen = items_of<QGraphicsRectItem>(tab->overlay().group_of(testing::id_at(tab->model(), 1))).front()->pen();
        const QPen other = items_of<QGraphicsRectItem>(tab->overlay().group_of(testing::id_at(tab->model(), 0))).front()->pen();
        QCOMPARE(chosen.color(), QColor(0x1a, 0x73, 0xe8));
        QCOMPARE(chosen.width(), 2);
        QCOMPARE(chosen.style(), Qt::SolidLine);
        QCOMPARE(other.color(), QColor(255, 0, 0));
        QCOMPARE(other.dashPattern(), (QList<qreal>{3, 2}));
    }

    // Hand-edited numbers: nothing drawn may allocate an image of their size.
    void hostile_numbers_draw_within_bounds() {
        const auto tab = shown_tab();
        tab->handle_drop({a4_sample("form.pdf", 1)});
        const QString id = register_seal("社印", testing::png_bytes(40, 20));
        // Covers huge and negative positions, sizes that are huge, negative or zero, extreme font
        // sizes, and a date whose "parts" is a string instead of a list. Each of the five still
        // gets its row in the list.
        tab->replace_fields(Json::parse(R"([{"type": "image", "stamp_id": ")" + to_utf8(id) + R"(", "x": 1e9, "y": -1e9, "w": 1e9, "h": 1e9},
            {"type": "image", "stamp_id": ")" + to_utf8(id) + R"(", "x": 10, "y": 10, "w": -80, "h": 0},
            {"type": "fixed", "value": "big", "fontsize": 100000, "x": 1e9, "y": 1e9},
            {"type": "fixed", "value": "neg", "fontsize": -5, "x": -1e300, "y": 5},
            {"type": "today", "format": "%", "parts": "x", "x": 5, "y": 5}])"));
        QCOMPARE(tab->panel->flist->count(), 5);
        // A seal's image may be no larger than the visible area, however large its field: at 1e9
        // points a side, an image of the full size could not be allocated.
        const QSize visible = tab->canvas->viewport()->size();
        for (const QGraphicsItemGroup* group : tab->overlay().groups()) {
            for (const QGraphicsPixmapItem* seal : items_of<QGraphicsPixmapItem>(group)) {
                QVERIFY(seal->pixmap().width() <= visible.width());
                QVERIFY(seal->pixmap().height() <= visible.height());
            }
            // Text is bounded by its pixel size, since a font size of 100000 would otherwise reach
            // the font engine unchecked.
            for (const QGraphicsSimpleTextItem* text : items_of<QGraphicsSimpleTextItem>(group))
                QVERIFY(text->font().pixelSize() <= 2000);
        }
    }

    // ABCD at 10 pt (27.23 points in Helvetica), zoom 1: box (97, 86.5)-(130.23, 102);
    // a seal (200, 50)-(280, 90).
    void hit_tests_widen_boxes_and_prefer_the_field_on_top() {
        EditorModel model;
        model.set_fields(fields_of(Json::parse(R"([{"type": "fixed", "value": "ABCD", "fontsize": 10, "x": 100, "y": 100},
            {"type": "image", "x": 200, "y": 50, "w": 80, "h": 40},
            {"type": "fixed", "value": "over", "fontsize": 10, "x": 100, "y": 100},
            {"type": "fixed", "value": "other page", "page": 1, "x": 300, "y": 300}])")));
        FieldPreviews previews;
        const PageView view(1.0);
        // The "over" field shares its left edge with "ABCD" but is narrower: 19.45 points wide, so
        // its box ends at 122.45. At (128, 84.5) it is missed even when widened by 2, and its
        // handle is 5.55 pixels away, so "ABCD" underneath answers for both. A free text's handle
        // is at the top right, a seal's at the bottom right. Handles reach 5 pixels, further than
        // the 2 of the widened box, so a handle can be hit where no field is.
        const struct {
            QPointF at;
            std::optional<int> field;
            std::optional<int> handle;
        } cases[] = {
            {{100, 100}, 2, std::nullopt},    // the anchor dot: the later of two fields, drawn on top
            {{91, 108}, 2, std::nullopt},     // widened 6 left and 6 below
            {{90.9, 100}, std::nullopt, std::nullopt},
            {{128, 84.5}, 0, 0},              // widened 2 right and 2 up; the handle at the top right
            {{130.23, 81.5}, std::nullopt, 0},  // 5 pixels off the handle, outside the box
            {{285, 95}, std::nullopt, 1},     // a seal's handle at its bottom right
            {{240, 70}, 1, std::nullopt},
            {{300, 300}, std::nullopt, std::nullopt},  // another page's field
        };
        // Turns a place in the test table into the model's id. An empty place stays empty, which
        // compares equal to a miss.
        const auto id_of = [&model](std::optional<int> place) {
            return place ? std::optional<FieldId>(testing::id_at(model, *place)) : std::nullopt;
        };
        for (const auto& c : cases) {
            QCOMPARE(field_at(model, view, previews, c.at), id_of(c.field));
            const std::optional<ResizeHandle> handle = resize_handle_at(model, view, previews, c.at);
            QCOMPARE(handle ? std::optional<FieldId>(handle->field) : std::nullopt, id_of(c.handle));
        }
    }

    void hover_shows_what_a_press_would_do() {
        const auto tab = shown_tab();
        QWidget* viewport = tab->canvas->viewport();
        tab->replace_fields(Json::parse(R"([{"type": "image", "x": 100, "y": 100, "w": 80, "h": 40}])"));
        // The view is asked for anew on each call because dropping a sample changes the zoom.
        // sendEvent delivers at once, so the cursor can be read straight afterwards.
        const auto hover = [&](QPointF page_point) {
            const QPoint at = tab->canvas->mapFromScene(tab->view().to_canvas(page_point));
            QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            return viewport->cursor().shape();
        };
        QCOMPARE(hover(QPointF(140, 120)), Qt::IBeamCursor);  // no sample yet: hover is silent
        tab->handle_drop({a4_sample("form.pdf", 1)});
        // The seal covers (100, 100) to (180, 140): its middle offers a move, its bottom right
        // corner a resize, and the empty page keeps the text cursor.
        QCOMPARE(hover(QPointF(140, 120)), Qt::PointingHandCursor);
        QCOMPARE(hover(QPointF(180, 140)), Qt::SizeFDiagCursor);
        QCOMPARE(hover(QPointF(400, 400)), Qt::IBeamCursor);
    }

    void registering_a_seal_names_it() {
        const auto tab = shown_tab();
        testing::ScopedDialogs fake;
        const QString file = home_->file("印.png");
        testing::write_bytes(file, testing::png_bytes(20, 20));
        // Answers are used in the order given: first the file to open, then the seal's name. The
        // closing message needs none and is only recorded.
        fake->answer(file);
        fake->answer(QStringLiteral("社印"));
        QTest::mouseClick(tab->toolbar->btn_register, Qt::LeftButton);
        QCOMPARE(fake->calls().back().kind, QStringLiteral("info"));
        QCOMPARE(fake->calls().back().title, QStringLiteral("印影の登録"));
        QCOMPARE(fake->calls().back().text,
                 QStringLiteral("「社印」を登録しました。\n記入欄の追加で種類「画像（押印）」を選ぶと配置できます。"));
        const int calls = fake->calls().size();
        QTest::mouseClick(tab->toolbar->btn_register, Qt::LeftButton);  // cancelled: nothing more
        // The one further call is the question for the file itself. Without an answer to it,
        // neither the name is asked for nor a message shown.
        QCOMPARE(fake->calls().size(), calls + 1);
    }

    // What the editor draws must be where filling writes: on a turned page
    // and on one whose visible box does not start at the origin.
    void fields_are_drawn_where_filling_writes_them_data() {
        // Qt Test runs the slot of the same name without "_data" once per row. The column names
        // and types must match those in its QFETCH lines.
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("offset");
        QTest::newRow("/Rotate 90") << 90 << false;
        QTest::newRow("/Rotate 270, offset CropBox") << 270 << true;
        QTest::newRow("offset CropBox") << 0 << true;
    }
    // The red text ends on the canvas where the written text ends in the
    // output, for Helvetica's Latin, the Japanese font and both, at any zoom.
    void canvas_texts_end_where_the_output_ends() {
        const QString in = a4_sample("form.pdf", 1);
        const Json fields = Json::parse(R"([{"type": "fixed", "value": "No.123 Wimmel", "fontsize": 12, "x": 100, "y": 300},
            {"type": "fixed", "value": "山田太郎", "fontsize": 12, "x": 100, "y": 400},
            {"type": "fixed", "value": "No.123 山田", "fontsize": 12, "x": 100, "y": 500}])");
        const QString out = home_->file("out.pdf");
        PromptCache answers;
        // The result is the number of fields written, so a field that was skipped shows up here
        // and not as a puzzling position later.
        QCOMPARE(fill_pdf(in, out, build_template(QStringLiteral("t"), fields, Json::object()), answers), 3);
        const std::vector<pdf::Word> words = pdf::Document::open(out).page(0).words();
        // Finds the right end of one written line. A text with a space is read back as several
        // words, so the largest right edge counts. Lines are 100 points apart, so a slack of 6
        // around the baseline takes in the letters' descent without reaching another line. Returns
        // 0 when nothing is found.
        const auto written_end = [&](double baseline) {
            double end = 0;
            for (const pdf::Word& word : words)
                if (std::abs(word.box.y1 - baseline) < 6) end = std::max(end, word.box.x1);
            return end;
        };
        const auto tab = shown_tab();
        tab->handle_drop({in});
        tab->replace_fields(fields);
        for (int step = 0; step < 3; ++step) {  // fit width, then two zooms in
            if (step > 0) QTest::mouseClick(tab->toolbar->btn_zoom_in, Qt::LeftButton);
            const double z = tab->zoom();
            for (int i = 0; i < 3; ++i) {
                const auto texts = items_of<QGraphicsSimpleTextItem>(tab->overlay().group_of(testing::id_at(tab->model(), i)));
                QVERIFY(!texts.isEmpty());
                // Dividing by the zoom brings the drawn edge back to page points, which makes the
                // half point of tolerance mean the same at each zoom.
                const double drawn_end = texts.front()->sceneBoundingRect().right() / z;
                const double expected = written_end(fields[size_t(i)]["y"].get<double>());
                // The texts start at x = 100, so an end at or below that means no written word was
                // found, and the check fails instead of comparing with 0.
                QVERIFY2(expected > 100 && std::abs(drawn_end - expected) <= 0.5,
                         qPrintable(QStringLiteral("field %1 at zoom %2: drawn to %3, written to %4").arg(i).arg(z).arg(drawn_end).arg(expected)));
            }
        }
    }

    void fields_are_drawn_where_filling_writes_them() {
        QFETCH(int, rotate);
        QFETCH(bool, offset);
        testing::FixturePage page;
        page.rotate = rotate;
        if (offset) {
            // A page of 600 × 800 points shows a part of 400 × 600 whose corner is at (150, 250).
            // Turned by 270 degrees it is seen as 600 × 400, and both fields fit into either
            // shape.
            page.media_box = {100, 200, 700, 1000};
            page.crop_box = std::array<double, 4>{150, 250, 550, 850};
        }
        const QString in = sample("turned.pdf", {page});
        // At 80 × 40 the image has the proportions of its field, so it fills the box and half the
        // image is half the box.
        const QString id = register_seal("社印", testing::png_bytes(80, 40));
        const Json fields = Json::parse(R"([{"type": "fixed", "value": "W", "fontsize": 20, "x": 120, "y": 90},
            {"type": "image", "stamp_id": ")" + to_utf8(id) + R"(", "x": 200, "y": 300, "w": 80, "h": 40}])");
        const QString out = home_->file("out.pdf");
        PromptCache answers;
        QCOMPARE(fill_pdf(in, out, build_template(QStringLiteral("t"), fields, Json::object()), answers), 2);

        const auto tab = shown_tab();
        tab->handle_drop({in});
        tab->replace_fields(fields);
        const double z = tab->zoom();
        const pdf::Page filled = pdf::Document::open(out).page(0);

        const auto glyphs = filled.glyphs();
        const auto w = std::find_if(glyphs.begin(), glyphs.end(), [](const pdf::Glyph& g) { return g.text == "W"; });
        QVERIFY(w != glyphs.end());
        const QPointF dot = items_of<QGraphicsEllipseItem>(tab->overlay().group_of(testing::id_at(tab->model(), 0))).front()->rect().center();
        // The anchor dot must sit on the glyph's origin, the start of its baseline, which is
        // independent of the letter's shape. The origin is in points, hence the zoom.
        QVERIFY2(near(dot, w->origin * z, 0.5), qPrintable(QStringLiteral("%1,%2").arg(dot.x()).arg(dot.y())));

        // The seal's opaque left half, found in the filled page rendered at
        // the editor's zoom, against the left half of the drawn box.
        const pdf::RgbImage rgb = filled.render_rgb(z, 0);
        // Starts as a null rectangle, which united() ignores, and grows pixel by pixel to the
        // bounds of all red found. If it is still null at the end, the seal was not drawn at all.
        QRect red;
        for (int y = 0; y < rgb.height; ++y) {
            // Rows are found by the stride, since a row may be padded beyond its three bytes per
            // pixel.
            const auto* row = reinterpret_cast<const uchar*>(rgb.pixels.constData()) + qsizetype(y) * rgb.stride;
            for (int x = 0; x < rgb.width; ++x) {
                if (row[x * 3] > 150 && row[x * 3 + 1] < 100) red = red.united(QRect(x, y, 1, 1));
            }
        }
        QRectF box = outline_of(tab->overlay().group_of(testing::id_at(tab->model(), 1)));
        // The left edge stays in place and just the right one moves in: at a zoom of 1.5 the box
        // from 300 to 420 becomes 300 to 360.
        box.setWidth(box.width() / 2);
        QVERIFY(!red.isNull());
        QVERIFY(near(QRectF(red).topLeft(), box.topLeft(), 2));
        QVERIFY(near(QRectF(red).bottomRight() + QPointF(1, 1), box.bottomRight(), 2));
    }

    // Mouse events on the canvas at page points.
    static void mouse(EditorTab& tab, QEvent::Type type, QPointF page_point) {
        QWidget* viewport = tab.canvas->viewport();
        const QPoint at = tab.canvas->mapFromScene(tab.view().to_canvas(page_point));
        // Qt reports the button that caused the event apart from those held after it: a release
        // names the left button with none held, and a move during a drag names none with the left
        // one held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }

    // Each box covers part of the one before: (100, 100)-(160, 130), then (110, 110)-(170, 140),
    // then (120, 120)-(150, 150). The later a field comes in the list, the higher it lies, so hits
    // and stacking can be told apart by place.
    std::unique_ptr<EditorTab> three_stacked_boxes() {
        auto tab = shown_tab();
        tab->handle_drop({testing::write_a4_sample(home_->file("form.pdf"), 1)});
        tab->replace_fields(Json::parse(R"([
            {"type": "fixed", "value": "下", "fontsize": 10, "page": 0, "x": 100, "y": 100, "box": [100, 100, 60, 30]},
            {"type": "fixed", "value": "中", "fontsize": 10, "page": 0, "x": 110, "y": 110, "box": [110, 110, 60, 30]},
            {"type": "fixed", "value": "上", "fontsize": 10, "page": 0, "x": 120, "y": 120, "box": [120, 120, 30, 30]}])"));
        return tab;
    }

    // Which of the field groups are the ones drawn before: each group is
    // marked, and a group drawn anew has no mark (a new group may take the
    // address of one deleted, so addresses tell nothing).
    static void mark_groups(const EditorTab& tab) {
        // Uses the item's own data slot, which goes when the item is deleted. Marks must be set
        // again before each step checked, since groups drawn in the step before carry none.
        for (QGraphicsItemGroup* group : tab.overlay().groups()) group->setData(0, true);
    }
    static QList<bool> kept_groups(const EditorTab& tab) {
        QList<bool> kept;
        for (const QGraphicsItemGroup* group : tab.overlay().groups()) kept << group->data(0).toBool();
        return kept;
    }

    // A resize step, the end of a move, a step of the arrow keys and a size
    // typed in draw the fields they change alone: the others keep their
    // items, the new outline is where the field now is, each stays under
    // the field drawn over it and over the one it covered, and the list's
    // rows follow.
    void changes_in_place_draw_those_fields_alone_in_their_place() {
        const auto tab = three_stacked_boxes();
        mark_groups(*tab);
        mouse(*tab, QEvent::MouseButtonPress, {170, 140});  // the middle one's corner, clear of the top one
        mouse(*tab, QEvent::MouseMove, {190, 150});
        // Checked while the button is still down: the drag itself must redraw the middle field
        // alone, before anything is settled by the release.
        QCOMPARE(kept_groups(*tab), (QList<bool>{true, false, true}));
        const QList<QGraphicsItemGroup*> during = tab->overlay().groups();
        QCOMPARE(tab->overlay().group_of(testing::id_at(tab->model(), 1)), during[1]);
        const QRectF box = outline_of(during[1]);
        QVERIFY2(near(box.bottomRight(), tab->view().to_canvas(QPointF(190, 150)), 4),
                 qPrintable(QStringLiteral("%1,%2").arg(box.right()).arg(box.bottom())));
        // Stacked as the sequence: each group above the one before it.
        QVERIFY(during[0]->zValue() < during[1]->zValue());
        QVERIFY(during[1]->zValue() < during[2]->zValue());
        mouse(*tab, QEvent::MouseButtonRelease, {190, 150});
        const QRectF stored = *tab->model().fields[1].box();
        // Resizing by the bottom right corner must leave the top left corner exactly where it was.
        QCOMPARE(stored.topLeft(), QPointF(110, 110));
        QVERIFY(near(stored.bottomRight(), QPointF(190, 150), 1));  // where the pointer let go, to its pixel

        // A move of the bottom one, by its text: at the release the others
        // keep their items again.
        mark_groups(*tab);
        // This point lies in the bottom box but left of and above the middle one, so nothing on
        // top catches the press. The drag goes 200 right and 300 down, taking the corner from
        // (100, 100) to (300, 400).
        mouse(*tab, QEvent::MouseButtonPress, {102, 104});
        mouse(*tab, QEvent::MouseMove, {302, 404});
        mouse(*tab, QEvent::MouseButtonRelease, {302, 404});
        QCOMPARE(kept_groups(*tab), (QList<bool>{false, true, true}));
        const QGraphicsItemGroup* moved = tab->overlay().groups()[0];
        QVERIFY(moved->pos().isNull());  // drawn anew where it is, not shifted
        QVERIFY(near(outline_of(moved).topLeft(), tab->view().to_canvas(QPointF(300, 400)), 2));
        QVERIFY(moved->zValue() < tab->overlay().groups()[1]->zValue());
        QVERIFY(tab->panel->btn_undo->isEnabled());

        mark_groups(*tab);
        // The marks are set before this selection, so changing the selection must keep the other
        // two groups as well.
        tab->session().select(testing::ids_at(tab->model(), {2}));
        tab->command("mv_right")->trigger();
        tab->panel->size_spin->edit()->setText(QStringLiteral("14"));
        // Setting the text alone commits nothing here; the signal stands in for the user
        // confirming the entry.
        emit tab->panel->size_spin->entered();
        QCOMPARE(kept_groups(*tab), (QList<bool>{true, true, false}));
        // One step of the command moves the field by one point, from 120 to 121, and leaves y
        // alone.
        QCOMPARE(*tab->model().fields[2].position(), QPointF(121, 120));
        QCOMPARE(tab->model().fields[2].fontsize(), 14.0);
        const QStringList rows = testing::list_rows(*tab);
        QVERIFY(rows[2].contains(QStringLiteral("14pt")));
        // Rows updated one by one must equal those from a complete rebuild, so a row left stale by
        // the partial update would show here.
        tab->replace_fields(records_of(tab->model().fields));  // the whole list made anew says the same
        QCOMPARE(testing::list_rows(*tab), rows);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated meta-object code has to be included
// after the full definition, at the end.
KAKIRO_GUI_TEST(EditorOverlayTest);

}  // namespace kakiro

#include "editor_overlay_test.moc"
