/*
 * Checks how signature words are told apart, how a signature is built from a form and its fields,
 * and how a PDF is matched against a list of templates. The tests write small PDFs into a
 * temporary home and run the engine on them, so text extraction takes part in the results. The
 * builder's fixture extends the detection one: it reads word boxes back from the written PDF and
 * places fields relative to them, so that the distances tested do not depend on font metrics.
 */
#include <gtest/gtest.h>

#include "engine/detection/signature_builder.h"
#include "engine/detection/signature_words.h"
#include "engine/detection/template_detection.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::FixturePage;
using testing::FixtureText;

TEST(SignatureWords, WhichTextsCount) {
    // A text counts when, after trimming, it has at least two characters and is more than ASCII
    // digits and punctuation: "1,000.-" fails and "a1" passes. Full-width "１２" passes too, so the
    // digit rule must not be widened to all Unicode digits. The ideographic space U+3000 is
    // trimmed like a plain one.
    const struct {
        const char* text;
        bool word;
    } cases[] = {
        {"2024/04/01", false}, {"12:30", false}, {"1", false},        {"(1)", false},
        {"株", false},         {" 株 ", false},  {"：・－", false},   {"1,000.-", false},
        {"No.", true},         {"株式会社", true}, {"１２", true},      {" ab ", true},
        {"", false},           {"a1", true},     {"\u3000見積\u3000", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_signature_word(QString::fromUtf8(c.text)), c.word) << c.text;
    // Whitespace goes from inside the text as well as from its ends, line breaks and U+3000
    // included; a null string gives an empty one.
    EXPECT_EQ(norm(QStringLiteral(" 御 見\t積\n書\u3000")), "御見積書");
    EXPECT_EQ(norm(QString()), "");
}

TEST(SignatureWords, RoundingHalfToEven) {
    const struct {
        double value;
        int rounded;
    } cases[] = {{612.5, 612}, {613.5, 614}, {605.4, 605}, {605.6, 606}, {595.28, 595}, {841.89, 842}, {0.5, 0}};
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
}

// A null page_size leaves the key out, while the text "null" stores a JSON null; the tests need
// both. Signatures are passed as JSON text so that malformed ones can be built too.
Json tpl(const char* name, const char* signature, const char* page_size = "[595, 842]") {
    Json t{{"name", name}, {"signature", Json::parse(signature)}};
    if (page_size) t["page_size"] = Json::parse(page_size);
    return t;
}

class DetectionTest : public ::testing::Test {
protected:
    // Adds an empty second page, so a page count of 2 is expected and a field on page 1 has a page
    // to refer to.
    QString pdf(const QString& name, double width, double height, const QList<FixtureText>& texts) {
        FixturePage page;
        page.media_box = {0, 0, width, height};
        page.texts = texts;
        const QString path = home.file(name);
        testing::write_pdf(path, {page, FixturePage{}});
        return path;
    }
    // The size is part of the file name, so forms of different sizes within one test do not
    // overwrite each other.
    QString form(double width = 595, double height = 842) {
        // "Invoice" is broken across two lines.
        return pdf(QStringLiteral("form %1x%2.pdf").arg(width).arg(height), width, height,
                   {{72, 500, 12, "Invo"}, {72, 486, 12, "ice Number"}, {72, 400, 12, "Customer Total"}});
    }

    testing::TempHome home;
};

// The score is the share of signature words found on the form. Three of five gives 0.6 and is
// refused, four of five gives 0.8 and is accepted, so the threshold lies between them.
TEST_F(DetectionTest, ScoreThresholdAndTies) {
    const QString path = form();
    const std::vector<Json> templates{
        tpl("three of five", R"(["Invoice", "Number", "Customer", "Gone", "Absent"])"),
        tpl("four of five", R"(["Invoice", "Number", "Customer", "Total", "Absent"])"),
        tpl("all", R"(["Invoice", "Total"])"),
        tpl("all too", R"(["Number", "Customer"])"),
    };
    const std::optional<Detection> best = detect_template(path, templates);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->index, 2u);  // 1.0 beats 0.8; the earlier of two 1.0 wins
    EXPECT_DOUBLE_EQ(best->score, 1.0);

    const std::optional<Detection> four = detect_template(path, {templates[0], templates[1]});
    ASSERT_TRUE(four);
    EXPECT_EQ(four->index, 1u);
    EXPECT_DOUBLE_EQ(four->score, 0.8);
    // Below the threshold there is no result at all, even when no other template competes.
    EXPECT_FALSE(detect_template(path, {templates[0]}));
    EXPECT_FALSE(detect_template(path, {tpl("case counts", R"(["invoice"])")}));
}

TEST_F(DetectionTest, PageSizeWithinTenPointsAfterRounding) {
    const struct {
        double width;
        double height;
        const char* page_size;
        bool match;
    } cases[] = {
        {605.4, 842, "[595, 842]", true},
        {605.6, 842, "[595, 842]", false},
        {595.28, 841.89, "[595, 842]", true},
        {842, 595, "[595, 842]", false},  // landscape against portrait
        {842, 595, nullptr, true},        // no size: no size test
        {842, 595, "[]", true},
        {842, 595, "null", true},
    };
    for (const auto& c : cases) {
        const QString path = form(c.width, c.height);
        EXPECT_EQ(detect_template(path, {tpl("t", R"(["Invoice"])", c.page_size)}).has_value(), c.match)
            << c.width << "x" << c.height << " against " << (c.page_size ? c.page_size : "none");
    }
}

// An empty, null or absent signature matches nothing, and a PDF that cannot be read gives no
// result instead of an exception.
TEST_F(DetectionTest, TemplatesWithoutSignatureAndUnreadablePdfs) {
    const QString path = form();
    EXPECT_FALSE(detect_template(path, {tpl("empty", "[]"), tpl("null", "null"), Json{{"name", "none"}}}));
    testing::write_bytes(home.file("broken.pdf"), "not a pdf");
    EXPECT_FALSE(detect_template(home.file("broken.pdf"), {tpl("t", R"(["Invoice"])")}));
    EXPECT_FALSE(detect_template(home.file("missing.pdf"), {tpl("t", R"(["Invoice"])")}));
}

// Unlike an unreadable PDF, a malformed template throws. Each one is passed alone with a good
// form, so the exception can only come from the template.
TEST_F(DetectionTest, MalformedTemplatesFailTheCall) {
    const QString path = form();
    for (const Json& bad : {tpl("short size", R"(["Invoice"])", "[595]"), tpl("text size", R"(["Invoice"])", R"(["a", "b"])"),
                            tpl("number word", R"(["Invoice", 5])"), tpl("word list", R"("Invoice")")})
        EXPECT_THROW(detect_template(path, {bad}), TemplateFormatError) << bad.dump();
}

class SignatureBuilderTest : public DetectionTest {
protected:
    // The box of a word of the first page, as the builder sees it.
    pdf::Rect box_of(const pdf::Document& doc, const QString& text) {
        for (const pdf::Word& word : doc.page(0).words()) {
            if (word.text == text) return word.box;
        }
        // ADD_FAILURE records the failure without ending the test, so the caller goes on with an
        // empty box.
        ADD_FAILURE() << "no word " << text.toStdString();
        return {};
    }
    static Json field_at(double x, double y, int page = 0, const char* type = "fixed") {
        return Json{{"type", type}, {"page", page}, {"x", x}, {"y", y}};
    }
    static QStringList words_of(const Json& signature) {
        QStringList words;
        for (const Json& w : signature.at("signature")) words << to_qstring(w.get<std::string>());
        return words;
    }
};

// Such a signature matches no PDF, since detection passes over templates with an empty word list.
TEST_F(SignatureBuilderTest, NoSampleGivesEmptySignature) {
    EXPECT_EQ(build_signature(nullptr, {}),
              Json::parse(R"({"signature": [], "page_size": null, "page_count": null})"));
}

TEST_F(SignatureBuilderTest, NeighbourhoodIsStrictlyWithin120By25) {
    const pdf::Document doc = pdf::Document::open(
        pdf(QStringLiteral("near.pdf"), 595.28, 841.89, {{100, 700, 10, "Alpha"}, {100, 500, 10, "Beta 2024/04/01"}}));
    const pdf::Rect alpha = box_of(doc, "Alpha");
    const pdf::Rect beta = box_of(doc, "Beta");
    const struct {
        const char* what;
        Json fields;
        QStringList expected;
    } cases[] = {
        {"just inside", Json::array({field_at(alpha.x0 + 119.9, alpha.y0 + 24.9)}), {"Alpha"}},
        {"inside, other side", Json::array({field_at(alpha.x0 - 119.9, alpha.y0 - 24.9, 0, "image")}), {"Alpha"}},
        {"120 across", Json::array({field_at(alpha.x0 + 120, alpha.y0)}), {}},
        {"25 down", Json::array({field_at(alpha.x0, alpha.y0 + 25)}), {}},
        {"second page", Json::array({field_at(alpha.x0, alpha.y0, 1)}), {}},
        {"dates are no words", Json::array({field_at(beta.x0, beta.y0)}), {"Beta"}},
        {"repeats dropped", Json::array({field_at(alpha.x0, alpha.y0), field_at(alpha.x0 + 1, alpha.y0)}), {"Alpha"}},
    };
    for (const auto& c : cases) {
        const Json signature = build_signature(&doc, fields_of(c.fields));
        // Both texts are 10 points: the first in reading order is the title word.
        QStringList expected = c.expected;
        // The title word joins every signature, after the neighbours and without a repeat: a field
        // at Beta gives Beta, Alpha, while a field at Alpha gives Alpha once.
        if (!expected.contains("Alpha")) expected << "Alpha";
        EXPECT_EQ(words_of(signature), expected) << c.what;
        EXPECT_EQ(signature.at("page_size"), Json::parse("[595, 842]")) << c.what;
        EXPECT_EQ(signature.at("page_count"), 2) << c.what;
    }
    // A first-page field without y throws, but a field on another page may lack both coordinates,
    // as it adds no neighbours.
    EXPECT_ANY_THROW(build_signature(&doc, fields_of(Json::array({Json{{"page", 0}, {"x", 1}}}))));
    EXPECT_NO_THROW(build_signature(&doc, fields_of(Json::array({Json{{"page", 1}}}))));
}

// "12" is the largest text but no signature word, so size 20 decides, and of the two spans of that
// size the first wins. The span is kept whole, its space included.
TEST_F(SignatureBuilderTest, TitleWordIsTheLargestQualifyingSpan) {
    const pdf::Document doc = pdf::Document::open(pdf(QStringLiteral("title.pdf"), 595, 842,
        {{500, 800, 30, "12"}, {100, 750, 20, "Sales Report"}, {100, 700, 20, "Second"}, {100, 650, 10, "Body"}}));
    EXPECT_EQ(title_word(doc.page(0)), QStringLiteral("Sales Report"));
    EXPECT_EQ(words_of(build_signature(&doc, {})), QStringList{"Sales Report"});
    const pdf::Document plain = pdf::Document::open(pdf(QStringLiteral("numbers.pdf"), 595, 842, {{100, 700, 20, "3"}}));
    EXPECT_FALSE(title_word(plain.page(0)));
}

TEST_F(SignatureBuilderTest, KeepsEightAndDropsTheTitleAfterThem) {
    QList<FixtureText> texts{{100, 780, 24, "Title"}};
    // A grid of three by three, 60 points apart across and 12 down. Seen from a field at W1, the
    // farthest words are 60 across and 24 down, so all nine are neighbours, while the title lies
    // too far above.
    for (int i = 0; i < 9; ++i) texts.append({100.0 + 60 * (i % 3), 700.0 - 12 * (i / 3), 8, "W" + QByteArray::number(i)});
    const pdf::Document doc = pdf::Document::open(pdf(QStringLiteral("many.pdf"), 595, 842, texts));
    const pdf::Rect first = box_of(doc, "W0");
    const QStringList words = words_of(build_signature(&doc, fields_of(Json::array({field_at(first.x0 + 60, first.y0)}))));
    // The limit of eight drops W8, the last in reading order, and leaves no room for the title,
    // which is added after the neighbours.
    EXPECT_EQ(words.size(), 8);
    EXPECT_FALSE(words.contains("Title"));
    EXPECT_FALSE(words.contains("W8"));
}

}  // namespace
}  // namespace kakiro
