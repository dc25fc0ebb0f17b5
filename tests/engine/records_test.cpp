/*
 * Checks template files and the field records inside them, from building and writing through
 * reading back to the single members. The file tests work in a temporary folder of their own and
 * compare exact bytes or parts of the error message, while the rest work on Json values in memory.
 * Two rules run through the field tests: a missing or mistyped member reads as its default or as
 * absent, and the writers round to a tenth without disturbing the member order.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "engine/records/field_record.h"
#include "engine/records/template_file.h"
#include "engine/records/vocabulary.h"
#include "test_files.h"

namespace kakiro {
namespace {

// Mixes whole and fractional numbers, escaped quotes, Japanese text, a nested list and nulls, so
// that one file exercises the layout of each. Any change here needs the same change in
// SAMPLE_TEMPLATE_TEXT.
Json sample_template() {
    const Json fields = Json::array({Json{{"type", "fixed"}, {"fontsize", 9}, {"font", "japan"},
                                          {"value", "合計 \"税込\""}, {"page", 0}, {"x", 100.5}, {"y", 200}},
                                     Json{{"type", "today"}, {"fontsize", 10}, {"font", "japan"},
                                          {"parts", Json::array({"year_w", "month"})}, {"sep", "kanji"},
                                          {"pad", false}, {"page", 1}, {"x", 0}, {"y", 12.3}}});
    const Json no_sample{{"signature", Json::array()}, {"page_size", nullptr}, {"page_count", nullptr}};
    return build_template(QStringLiteral("見積書"), fields, no_sample);
}

// The exact bytes expected: two spaces per level, each list element on a line of its own, an empty
// list as [], Japanese left unescaped, and no newline after the last brace. Whole numbers given as
// integers stay without a decimal point.
constexpr const char* SAMPLE_TEMPLATE_TEXT = R"({
  "name": "見積書",
  "version": 1,
  "fields": [
    {
      "type": "fixed",
      "fontsize": 9,
      "font": "japan",
      "value": "合計 \"税込\"",
      "page": 0,
      "x": 100.5,
      "y": 200
    },
    {
      "type": "today",
      "fontsize": 10,
      "font": "japan",
      "parts": [
        "year_w",
        "month"
      ],
      "sep": "kanji",
      "pad": false,
      "page": 1,
      "x": 0,
      "y": 12.3
    }
  ],
  "signature": [],
  "page_size": null,
  "page_count": null
})";

class TemplateFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(TemplateFileTest, WritesTheIndentedLayoutByteForByte) {
    const QString path = dir.filePath("見積書.kktpl.json");
    write_template(path, sample_template());
    EXPECT_EQ(testing::read_bytes(path).toStdString(), SAMPLE_TEMPLATE_TEXT);
}

TEST_F(TemplateFileTest, RoundTripKeepsOrderAndUnknownMembers) {
    const QString path = dir.filePath("t.kktpl.json");
    // Neither zeta nor extra is a member the template code builds, and y stands before x, so a
    // reader that dropped unknown members or sorted the keys would fail below.
    testing::write_bytes(path, R"({"zeta": {"keep": [1, 2]}, "name": "x", "fields": [{"y": 1, "x": 2, "extra": true}]})");
    const Json tpl = read_template(path);
    write_template(path, tpl);
    const Json again = read_template(path);
    EXPECT_EQ(again, tpl);
    EXPECT_EQ(again.begin().key(), "zeta");
    EXPECT_EQ(template_fields(again)[0].begin().key(), "y");
    EXPECT_TRUE(template_fields(again)[0]["extra"].get<bool>());
}

TEST_F(TemplateFileTest, UnreadableTemplatesThrowWithAMessage) {
    const struct {
        const char* name;
        const char* content;  // null: no file
        const char* expected;  // part of the message
    } cases[] = {
        {"missing.kktpl.json", nullptr, "ファイルまたはフォルダが見つかりません（"},
        {"broken.kktpl.json", "{\n  \"name\": \"t\",\n  \"fields\": [1,]\n}", "JSON の書式が正しくありません（3 行目: "},
        {"array.kktpl.json", "[1, 2]", "テンプレートの形式ではありません"},
        {"bom.kktpl.json", "\xEF\xBB\xBF{}", "BOM"},
        {"empty.kktpl.json", "", "JSON の書式が正しくありません（1 行目: "},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.content) testing::write_bytes(path, c.content);
        try {
            read_template(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const JsonFileError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.expected))) << c.name << ": " << e.what();
        }
    }
}

TEST_F(TemplateFileTest, WriteIntoAMissingFolderThrows) {
    // Writing does not create the folder; the caller has to.
    EXPECT_THROW(write_template(dir.filePath("no such folder/t.kktpl.json"), sample_template()), JsonFileError);
}

// A file-size limit stops the write part way (even for root, whom modes
// don't stop); the earlier content stays.
TEST_F(TemplateFileTest, FailedWriteKeepsTheEarlierTemplate) {
    const QString path = dir.filePath(QStringLiteral("t.kktpl.json"));
    const QByteArray earlier = R"({"name": "earlier"})";
    testing::write_bytes(path, earlier);
    {
        // Sixteen bytes is far less than the sample template needs, so the write fails after it
        // has begun. The limit lives in an inner scope that ends before the file is read back.
        const testing::FileSizeLimit limit(16);
        EXPECT_THROW(write_template(path, sample_template()), JsonFileError);
    }
    EXPECT_EQ(testing::read_bytes(path), earlier);
}

TEST(BuildTemplate, SignatureMembersFollowTheFieldsAndMissingOnesAreNull) {
    const Json fields = Json::array({Json{{"x", 1}}});
    // The sample's members arrive with page_count first, yet come out as signature, page_size,
    // page_count: the builder sets the order, not its input.
    const Json with_sample = build_template(
        QStringLiteral("a"), fields,
        Json{{"page_count", 2}, {"signature", Json::array({"請求書"})}, {"page_size", Json::array({595, 842})}});
    EXPECT_EQ(one_line_json(with_sample),
              R"({"name": "a", "version": 1, "fields": [{"x": 1}], "signature": ["請求書"], )"
              R"("page_size": [595, 842], "page_count": 2})");
    // With nothing known about the sample, signature becomes an empty list while the two page
    // members become null; all three are still written.
    EXPECT_EQ(one_line_json(build_template(QStringLiteral("b"), Json::array(), Json::object())),
              R"({"name": "b", "version": 1, "fields": [], "signature": [], "page_size": null, "page_count": null})");
}

// A hostile depth is refused while it opens, before anything recurses into it.
TEST(JsonDepth, NestingBeyondTheBoundIsRefused) {
    // [[...1...]] or {"a":{"a":...1...}}, `depth` levels deep.
    const auto nested = [](int depth, char open, char close) {
        const QByteArray opening = open == '[' ? QByteArray("[") : QByteArray(R"({"a":)");
        return opening.repeated(depth) + "1" + QByteArray(depth, close);
    };
    // The bound is inclusive: MAX_JSON_DEPTH levels are read and one more is refused. Lists and
    // objects are both tried, since each nests by its own syntax.
    const struct {
        int depth;
        char open;
        char close;
        bool read;
    } cases[] = {{MAX_JSON_DEPTH, '[', ']', true}, {MAX_JSON_DEPTH + 1, '[', ']', false}, {200000, '[', ']', false},
                 {MAX_JSON_DEPTH, '{', '}', true},  {200000, '{', '}', false}};
    for (const auto& c : cases) {
        const QByteArray text = nested(c.depth, c.open, c.close);
        if (c.read) {
            EXPECT_NO_THROW(parse_json(text)) << c.depth;
            continue;
        }
        try {
            parse_json(text);
            ADD_FAILURE() << c.depth << " was read";
        } catch (const JsonFileError& e) {
            // These texts are well formed, so the message is checked to show that depth was the
            // reason for the refusal.
            EXPECT_NE(std::string(e.what()).find("入れ子が深すぎます"), std::string::npos) << e.what();
        }
    }
}

TEST(TemplateFields, MissingOrWrongTypeReadsEmpty) {
    // The result is a list in each case, so a caller can loop over it without checking the member
    // first.
    EXPECT_EQ(template_fields(Json::object()), Json::array());
    EXPECT_EQ(template_fields(Json{{"fields", "not a list"}}), Json::array());
    EXPECT_EQ(template_fields(Json{{"fields", Json::array({Json::object()})}}).size(), 1u);
}

TEST(FieldRecord, DefaultsForMissingMembers) {
    const Json empty = Json::object();
    EXPECT_EQ(field_type(empty), "fixed");
    EXPECT_EQ(field_fontsize(empty), 9);
    EXPECT_EQ(field_page(empty), 0);
    // Position and source rectangle have no default; they come back empty, and the caller must
    // test before use.
    EXPECT_FALSE(field_position(empty));
    EXPECT_EQ(field_value(empty), "");
    EXPECT_EQ(field_parts(empty), (QStringList{"year_g", "month", "day"}));
    // field_parts fills in a default list, so only field_has_parts can tell a missing member from
    // one that was given.
    EXPECT_FALSE(field_has_parts(empty));
    EXPECT_EQ(field_sep(empty), "slash");
    EXPECT_TRUE(field_pad(empty));
    EXPECT_EQ(field_format(empty), "");
    EXPECT_FALSE(field_src_rect(empty));
    EXPECT_EQ(field_label(empty), "入力");
    EXPECT_EQ(field_stamp_id(empty), "");
    EXPECT_EQ(field_w(empty), 80);
    EXPECT_EQ(field_h(empty), 80);
}

TEST(FieldRecord, PresentMembersAndWrongTypes) {
    const Json field = Json::parse(R"({"type": "image", "fontsize": 12.5, "page": 2, "x": 1.5, "y": -3,
        "parts": [], "sep": "space", "pad": false, "label": "", "src_rect": [1, 2, 3, 4],
        "stamp_id": "0a1b2c3d", "w": 40, "h": 20.5})");
    EXPECT_EQ(field_type(field), "image");
    EXPECT_EQ(field_fontsize(field), 12.5);
    EXPECT_EQ(field_page(field), 2);
    EXPECT_EQ(field_position(field), QPointF(1.5, -3));
    EXPECT_TRUE(field_parts(field).isEmpty());  // present but empty stays empty
    EXPECT_TRUE(field_has_parts(field));
    EXPECT_EQ(field_sep(field), "space");
    EXPECT_FALSE(field_pad(field));
    // An empty label falls back to the default, unlike the empty parts list above.
    EXPECT_EQ(field_label(field), "入力");
    EXPECT_EQ(field_src_rect(field), (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(field_stamp_id(field), "0a1b2c3d");
    EXPECT_EQ(field_w(field), 40);
    EXPECT_EQ(field_h(field), 20.5);

    // A mistyped member reads as if it were missing. A good y does not rescue a textual x: the
    // position needs both numbers, and the rectangle needs four. The text "no" does not switch pad
    // off, because only a boolean counts.
    const Json wrong = Json::parse(R"({"type": 3, "fontsize": "big", "x": "1", "y": 2, "src_rect": [1, 2, 3],
        "pad": "no", "w": null})");
    EXPECT_EQ(field_type(wrong), "fixed");
    EXPECT_EQ(field_fontsize(wrong), 9);
    EXPECT_FALSE(field_position(wrong));
    EXPECT_FALSE(field_src_rect(wrong));
    EXPECT_TRUE(field_pad(wrong));
    EXPECT_EQ(field_w(wrong), 80);
}

TEST(FieldRecord, WritersRoundToATenthAndKeepMemberOrder) {
    Json field{{"type", "image"}, {"x", 0}, {"y", 0}};
    // x and y are replaced where they stand, while w, h and src_rect are new and go to the end.
    set_field_position(field, QPointF(100.04, 199.96));
    set_field_size(field, 80, 80.0 * 200 / 300);
    // The corners may come in any order: the smaller x and y are written first, so (30.26, 5) and
    // (10, 2.04) become 10.0, 2.0, 30.3, 5.0.
    set_field_src_rect(field, QPointF(30.26, 5), QPointF(10, 2.04));
    EXPECT_EQ(one_line_json(field),
              R"({"type": "image", "x": 100.0, "y": 200.0, "w": 80.0, "h": 53.3, "src_rect": [10.0, 2.0, 30.3, 5.0]})");
    // A half rounds up here, 0.05 to 0.1. The comparison treats -0.0 and 0.0 as equal, so the sign
    // in the second row is not checked.
    const struct {
        double in;
        double out;
    } cases[] = {{0.05, 0.1}, {-0.04, -0.0}, {12.349, 12.3}, {1e9, 1e9}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(round_tenth(c.in), c.out) << c.in;
}

TEST(FieldRecord, PageIndexThatIsNoWholeNumberNamesNoPage) {
    // A number that cannot be a page index gives -1, whether fractional, negative or too large for
    // an int, while 3.0 counts as 3. Text is a wrong type instead and reads as the default, page
    // 0.
    const struct {
        const char* json;
        int page;
    } cases[] = {{R"({"page": 3})", 3}, {R"({"page": 3.0})", 3}, {R"({"page": 1.5})", -1},
                 {R"({"page": -1})", -1}, {R"({"page": 1e300})", -1}, {R"({"page": "2"})", 0}};
    for (const auto& c : cases) EXPECT_EQ(field_page(Json::parse(c.json)), c.page) << c.json;
}

TEST(Vocabulary, TypeLabels) {
    EXPECT_EQ(TYPE_LABEL("pickup"), "転記（拾う）");
    EXPECT_EQ(TYPE_LABEL("image"), "画像（押印）");
    // An unknown type gets a placeholder label rather than an error.
    EXPECT_EQ(TYPE_LABEL("unknown"), "?");
}

}  // namespace
}  // namespace kakiro
