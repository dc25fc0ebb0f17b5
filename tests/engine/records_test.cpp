/*
 * Checks the path a template takes between disk and memory. build_template puts a name, field
 * records and sample members into one Json object, write_template and read_template carry it to
 * and from a file, and Field wraps a single record to read it with defaults or to change its
 * members. The expected texts pin member order and number layout as well as values, so a change of
 * JSON container or of rounding shows here. The file tests each work in a temporary folder, while
 * the record and vocabulary tests need no file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "engine/records/field.h"
#include "engine/records/template_file.h"
#include "engine/records/vocabulary.h"
#include "test_files.h"

namespace kakiro {
namespace {

// Mixes whole numbers, fractions, a boolean, a nested list, Japanese text and a quoted word, so
// that one comparison with SAMPLE_TEMPLATE_TEXT covers escaping and number formatting together.
// The two must be edited as a pair.
Json sample_template() {
    const Json fields = Json::array({Json{{"type", "fixed"}, {"fontsize", 9}, {"font", "japan"},
                                          {"value", "合計 \"税込\""}, {"page", 0}, {"x", 100.5}, {"y", 200}},
                                     Json{{"type", "today"}, {"fontsize", 10}, {"font", "japan"},
                                          {"parts", Json::array({"year_w", "month"})}, {"sep", "kanji"},
                                          {"pad", false}, {"page", 1}, {"x", 0}, {"y", 12.3}}});
    const Json no_sample{{"signature", Json::array()}, {"page_size", nullptr}, {"page_count", nullptr}};
    return build_template(QStringLiteral("見積書"), fields, no_sample);
}

// Being a raw string, the \" here is two characters, just as JSON escapes a quote. The layout has
// two spaces a level, Japanese left unescaped, 200 without a decimal point and no line break after
// the last brace.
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
    // GoogleTest builds a new fixture for each test, so tests may reuse a name such as
    // t.kktpl.json without meeting each other's files.
    QTemporaryDir dir;
};

TEST_F(TemplateFileTest, WritesTheIndentedLayoutByteForByte) {
    const QString path = dir.filePath("見積書.kktpl.json");
    write_template(path, sample_template());
    EXPECT_EQ(testing::read_bytes(path).toStdString(), SAMPLE_TEMPLATE_TEXT);
}

TEST_F(TemplateFileTest, RoundTripKeepsOrderAndUnknownMembers) {
    const QString path = dir.filePath("t.kktpl.json");
    // The keys are deliberately out of alphabetical order: a sorting container would put "fields"
    // before "zeta" and "x" before "y", which the two begin().key() checks would catch.
    testing::write_bytes(path, R"({"zeta": {"keep": [1, 2]}, "name": "x", "fields": [{"y": 1, "x": 2, "extra": true}]})");
    const Json tpl = read_template(path);
    write_template(path, tpl);
    const Json again = read_template(path);
    EXPECT_EQ(again, tpl);
    EXPECT_EQ(again.begin().key(), "zeta");
    EXPECT_EQ(field_records(again)[0].begin().key(), "y");
    EXPECT_TRUE(field_records(again)[0]["extra"].get<bool>());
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
        // Tests the pointer, not the text: the empty string of empty.kktpl.json is not null, so
        // that file is created with no bytes, while the missing one is never written.
        if (c.content) testing::write_bytes(path, c.content);
        // Caught by hand because the message is examined too. ADD_FAILURE doesn't stop the test,
        // so the remaining cases still run after one that was read by mistake.
        try {
            read_template(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const JsonFileError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.expected))) << c.name << ": " << e.what();
        }
    }
}

TEST_F(TemplateFileTest, WriteIntoAMissingFolderThrows) {
    // The writer reports the absent folder as a JsonFileError and doesn't create it.
    EXPECT_THROW(write_template(dir.filePath("no such folder/t.kktpl.json"), sample_template()), JsonFileError);
}

// A file-size limit stops the write part way (even for root, whom modes
// don't stop); the earlier content stays.
TEST_F(TemplateFileTest, FailedWriteKeepsTheEarlierTemplate) {
    const QString path = dir.filePath(QStringLiteral("t.kktpl.json"));
    const QByteArray earlier = R"({"name": "earlier"})";
    // Written before the limit is set: this text is 19 bytes and would itself exceed the 16
    // allowed below.
    testing::write_bytes(path, earlier);
    {
        // The block confines the limit to the single failing write, whose text is far longer than
        // 16 bytes.
        const testing::FileSizeLimit limit(16);
        EXPECT_THROW(write_template(path, sample_template()), JsonFileError);
    }
    EXPECT_EQ(testing::read_bytes(path), earlier);
}

TEST(BuildTemplate, SignatureMembersFollowTheFieldsAndMissingOnesAreNull) {
    const Json fields = Json::array({Json{{"x", 1}}});
    // The sample lists page_count first, yet the result has signature, page_size, page_count: the
    // order comes from build_template, not from the object passed in.
    const Json with_sample = build_template(
        QStringLiteral("a"), fields,
        Json{{"page_count", 2}, {"signature", Json::array({"請求書"})}, {"page_size", Json::array({595, 842})}});
    EXPECT_EQ(one_line_json(with_sample),
              R"({"name": "a", "version": 1, "fields": [{"x": 1}], "signature": ["請求書"], )"
              R"("page_size": [595, 842], "page_count": 2})");
    // With no sample members at all the signature becomes an empty list, while page_size and
    // page_count become null. All three keys are still written.
    EXPECT_EQ(one_line_json(build_template(QStringLiteral("b"), Json::array(), Json::object())),
              R"({"name": "b", "version": 1, "fields": [], "signature": [], "page_size": null, "page_count": null})");
}

// A hostile depth is refused while it opens, before anything recurses into it.
TEST(JsonDepth, NestingBeyondTheBoundIsRefused) {
    // [[...1...]] or {"a":{"a":...1...}}, `depth` levels deep.
    const auto nested = [](int depth, char open, char close) {
        // An object level opens with a key as well as a brace, so depth 2 gives {"a":{"a":1}}. The
        // closing side is one character a level in both forms.
        const QByteArray opening = open == '[' ? QByteArray("[") : QByteArray(R"({"a":)");
        return opening.repeated(depth) + "1" + QByteArray(depth, close);
    };
    // The bound itself must still be read and one level more refused, which fixes the comparison
    // exactly. The 200000 cases are deep enough to trouble a parser that recursed before checking,
    // and arrays and objects are both tried since either can nest.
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
            EXPECT_NE(std::string(e.what()).find("入れ子が深すぎます"), std::string::npos) << e.what();
        }
    }
}

// A template without a usable list reads as having no fields instead of throwing. An empty record
// inside the list does count as a field, since the defaults fill in what it lacks.
TEST(TemplateFields, MissingOrWrongTypeReadsEmpty) {
    EXPECT_TRUE(template_fields(Json::object()).empty());
    EXPECT_TRUE(template_fields(Json{{"fields", "not a list"}}).empty());
    EXPECT_EQ(template_fields(Json{{"fields", Json::array({Json::object()})}}).size(), 1u);
}

TEST(FieldRecord, DefaultsForMissingMembers) {
    const Json empty = Json::object();
    // A missing type means Fixed, not Unknown; Unknown is for a code that is present but not
    // recognised.
    EXPECT_EQ(Field(empty).kind(), FieldKind::Fixed);
    EXPECT_EQ(Field(empty).fontsize(), 9);
    EXPECT_EQ(Field(empty).page(), 0);
    // There is no default place: without coordinates the position is an empty optional, and
    // callers have to test it.
    EXPECT_FALSE(Field(empty).position());
    EXPECT_EQ(Field(empty).value(), "");
    EXPECT_EQ(Field(empty).date().parts, (QStringList{"year_g", "month", "day"}));
    // parts already holds the default list here, so has_parts is what tells a record with its own
    // list from one that relies on the default.
    EXPECT_FALSE(Field(empty).date().has_parts);
    EXPECT_EQ(Field(empty).date().sep, "slash");
    EXPECT_TRUE(Field(empty).date().pad);
    EXPECT_EQ(Field(empty).date().format, "");
    EXPECT_FALSE(Field(empty).src_rect());
    EXPECT_EQ(Field(empty).label(), "入力");
    EXPECT_EQ(Field(empty).seal().stamp_id, "");
    EXPECT_EQ(Field(empty).w(), 80);
    EXPECT_EQ(Field(empty).h(), 80);
}

TEST(FieldRecord, PresentMembersAndWrongTypes) {
    const Json field = Json::parse(R"({"type": "image", "fontsize": 12.5, "page": 2, "x": 1.5, "y": -3,
        "parts": [], "sep": "space", "pad": false, "label": "", "src_rect": [1, 2, 3, 4],
        "stamp_id": "0a1b2c3d", "w": 40, "h": 20.5})");
    EXPECT_EQ(Field(field).kind(), FieldKind::Image);
    EXPECT_EQ(Field(field).fontsize(), 12.5);
    EXPECT_EQ(Field(field).page(), 2);
    // Comparing the optional itself with a point makes an absent position fail the check instead
    // of being dereferenced.
    EXPECT_EQ(Field(field).position(), QPointF(1.5, -3));
    EXPECT_TRUE(Field(field).date().parts.isEmpty());  // present but empty stays empty
    EXPECT_TRUE(Field(field).date().has_parts);
    EXPECT_EQ(Field(field).date().sep, "space");
    EXPECT_FALSE(Field(field).date().pad);
    // The label in this record is an empty string, and it falls back to the default just like a
    // missing one. The empty parts list above does not.
    EXPECT_EQ(Field(field).label(), "入力");
    EXPECT_EQ(Field(field).src_rect(), (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(Field(field).seal().stamp_id, "0a1b2c3d");
    EXPECT_EQ(Field(field).w(), 40);
    EXPECT_EQ(Field(field).h(), 20.5);

    // A member of the wrong type reads as if it were missing. The x given as a string takes the
    // whole position away even though y is a number, and a src_rect of three numbers is no
    // rectangle.
    const Json wrong = Json::parse(R"({"type": 3, "fontsize": "big", "x": "1", "y": 2, "src_rect": [1, 2, 3],
        "pad": "no", "w": null})");
    EXPECT_EQ(Field(wrong).kind(), FieldKind::Fixed);
    EXPECT_EQ(Field(wrong).fontsize(), 9);
    EXPECT_FALSE(Field(wrong).position());
    EXPECT_FALSE(Field(wrong).src_rect());
    EXPECT_TRUE(Field(wrong).date().pad);
    EXPECT_EQ(Field(wrong).w(), 80);
}

// 100.04 becomes 100.0 and 199.96 becomes 200.0; the height 80 * 200 / 300 = 53.33 becomes 53.3. x
// and y are overwritten where they stand, while w, h and src_rect are new and go to the end in the
// order of the calls.
TEST(FieldRecord, WritersRoundToATenthAndKeepMemberOrder) {
    Field field(Json{{"type", "image"}, {"x", 0}, {"y", 0}});
    field.set_position(QPointF(100.04, 199.96));
    field.set_size(80, 80.0 * 200 / 300);
    // The corners arrive right one first and upper one last, as a drag might give them. The setter
    // sorts them into left, top, right, bottom: 10.0, 2.0, 30.3, 5.0.
    field.set_src_rect(QPointF(30.26, 5), QPointF(10, 2.04));
    EXPECT_EQ(one_line_json(field.record()),
              R"({"type": "image", "x": 100.0, "y": 200.0, "w": 80.0, "h": 53.3, "src_rect": [10.0, 2.0, 30.3, 5.0]})");
    // A half rounds away from zero, so 0.05 gives 0.1, and a large value passes through unchanged.
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign of the second result is not
    // checked.
    const struct {
        double in;
        double out;
    } cases[] = {{0.05, 0.1}, {-0.04, -0.0}, {12.349, 12.3}, {1e9, 1e9}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(round_tenth(c.in), c.out) << c.in;
}

TEST(FieldRecord, PageIndexThatIsNoWholeNumberNamesNoPage) {
    // 3.0 counts as whole. A number that can't be an index (a fraction, a negative, one beyond
    // int) gives -1, which matches no page, whereas the string "2" is a wrong type and falls back
    // to page 0.
    const struct {
        const char* json;
        int page;
    } cases[] = {{R"({"page": 3})", 3}, {R"({"page": 3.0})", 3}, {R"({"page": 1.5})", -1},
                 {R"({"page": -1})", -1}, {R"({"page": 1e300})", -1}, {R"({"page": "2"})", 0}};
    for (const auto& c : cases) EXPECT_EQ(Field(Json::parse(c.json)).page(), c.page) << c.json;
}

TEST(Vocabulary, KindLabelsAndCodes) {
    EXPECT_EQ(kind_label(FieldKind::Pickup), "転記（拾う）");
    EXPECT_EQ(kind_label(FieldKind::Image), "画像（押印）");
    EXPECT_EQ(kind_label(FieldKind::CheckMark), "チェック");
    EXPECT_EQ(kind_label(FieldKind::Unknown), "?");
    // Turning each listed code into a kind and back must return the same text, so a code added to
    // either table without its kind fails here. EXPECT_STREQ compares characters, not pointers.
    for (const Term& term : FIELD_TYPES) EXPECT_STREQ(kind_code(kind_of(QString::fromLatin1(term.code))), term.code);
    for (const Term& term : SHAPED_FIELD_TYPES) EXPECT_STREQ(kind_code(kind_of(QString::fromLatin1(term.code))), term.code);
    EXPECT_EQ(kind_of("stamp"), FieldKind::Unknown);
}

// A template of every kind, as the editor writes them, and one a newer
// version wrote (members of its own at the top, inside known kinds and
// inside a choice's options): read into fields and written back, each
// file comes out byte for byte as it went in.
TEST_F(TemplateFileTest, EveryKindRoundTripsByteForByte) {
    // The second template spells numbers as 2.50, 1e2 and 2.000. Such spelling is lost in parsing,
    // so the comparison below is between two written files and not with this literal.
    const char* const templates[] = {
        R"({"name": "全種類", "version": 1, "fields": [
            {"type": "fixed", "fontsize": 9, "font": "japan", "value": "株式会社", "page": 0, "x": 100.5, "y": 200},
            {"type": "today", "fontsize": 10, "font": "japan", "parts": ["year_w", "month", "day"], "sep": "kanji", "pad": false, "page": 0, "x": 1, "y": 2},
            {"type": "today", "format": "%Y/%m/%d", "x": 1, "y": 2},
            {"type": "pickup", "fontsize": 9, "font": "japan", "src_rect": [10.5, 20, 30, 40], "page": 1, "x": 3, "y": 4},
            {"type": "prompt", "fontsize": 12, "font": "japan", "label": "氏名", "page": 0, "x": 5, "y": 6, "form_field": "name"},
            {"type": "filename", "fontsize": 9, "font": "japan", "page": 0, "x": 7, "y": 8},
            {"type": "image", "stamp_id": "0a1b2c3d", "name": "社印", "w": 80, "h": 53.3, "page": 0, "x": 9, "y": 10},
            {"type": "date_seal", "top": "受付", "bottom": "総務", "date_format": "era_kanji", "diameter": 16.5, "color": "#EF454A", "x": 11, "y": 12},
            {"type": "sequence", "prefix": "No.", "suffix": "", "start": 7, "step": 2, "width": 5, "continue": true, "x": 13, "y": 14},
            {"type": "fixed", "value": "長い文", "box": [100, 300, 120, 40], "min_size": 6, "align": "center", "valign": "middle", "line_spacing": 1.2, "sample": "試し", "x": 100, "y": 300},
            {"type": "prompt", "label": "郵便番号", "box": [50, 60, 70, 14], "cells": 7, "digits_only": true, "align": "right", "x": 50, "y": 60},
            {"type": "check_mark", "label": "同意", "box": [300, 300, 12, 12], "mark": "レ", "on_words": ["同意する"], "x": 300, "y": 300},
            {"type": "choice_mark", "value": "女", "options": [{"text": "男", "box": [100, 500, 20, 15]}, {"text": "女"}], "color": "#000000", "x": 100, "y": 500}
          ], "signature": ["見積書"], "page_size": [595, 842], "page_count": 2, "embed_fonts": true, "flatten": false})",
        R"({"zeta": {"keep": [1, 2.50]}, "name": "新しい版", "fields": [
            {"y": 1, "x": 2, "type": "date_seal", "ring": {"width": 1.25, "style": "double"}, "top": "受付", "diameter": 15.0},
            {"type": "choice_mark", "label": "性別", "options": [{"text": "男", "box": [1, 2, 3, 4], "weight": 2}], "x": 1, "y": 2, "later": null},
            {"type": "fixed", "value": "A", "x": 1e2, "y": 2.000, "kerning": [0.1, -0.2]}
          ], "version": 2})",
    };
    for (const char* text : templates) {
        const QString in = dir.filePath("in.kktpl.json");
        const QString out = dir.filePath("out.kktpl.json");
        // This first write puts the literal into the writer's own layout. From there any
        // difference between in and out comes from reading or from the trip through Field.
        write_template(in, Json::parse(text));
        Json tpl = read_template(in);
        const std::vector<Field> fields = template_fields(tpl);
        EXPECT_EQ(fields.size(), field_records(tpl).size());
        // Assigning to the existing key replaces the list where it stands. That matters in the
        // second template, where "version" follows "fields" and a moved member would change the
        // bytes.
        tpl["fields"] = records_of(fields);
        write_template(out, tpl);
        EXPECT_EQ(testing::read_bytes(out), testing::read_bytes(in)) << text;
    }
}

// What a newer version adds is kept through the editor's writers too: a
// move, a resize and a new size change their own members alone.
TEST(FieldRecord, WritersKeepWhatTheyDoNotKnow) {
    Field seal(Json::parse(R"({"type": "date_seal", "ring": {"style": "double"}, "x": 1, "y": 2, "diameter": 15})"));
    seal.set_position({10, 20});
    // The setter takes points and the record keeps millimetres: 48 * 25.4 / 72 = 16.93, stored as
    // 16.9. The ring member stays untouched between the others.
    seal.set_seal_diameter(48);
    EXPECT_EQ(one_line_json(seal.record()),
              R"({"type": "date_seal", "ring": {"style": "double"}, "x": 10.0, "y": 20.0, "diameter": 16.9})");
    Field choice(Json::parse(R"({"type": "choice_mark", "options": [{"text": "男", "box": [1, 2, 3, 4], "weight": 2}], "x": 1, "y": 2})"));
    // Moving the field from (1, 2) to (11, 12) shifts the option's box by the same 10 and 10,
    // keeping its 3 by 4 size. If the boxes stayed behind, the ellipses would be drawn at the old
    // place.
    choice.set_position({11, 12});
    EXPECT_EQ(one_line_json(choice.record()),
              R"({"type": "choice_mark", "options": [{"text": "男", "box": [11.0, 12.0, 3.0, 4.0], "weight": 2}], "x": 11.0, "y": 12.0})");
}

}  // namespace
}  // namespace kakiro
