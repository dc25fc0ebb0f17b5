// A field's text read off a page (a pickup): what stands in the area, in
// every way a page places its text, although the text objects far from
// the area are left out of the run.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "engine/pdf/document.h"
#include "pdf_fixture.h"
#include "test_files.h"

namespace kakiro::pdf {
namespace {

// A 300 x 300 page of `content` in Helvetica as /F, with a form XObject /X
// of `form` and the page's own `page_keys`.
QByteArray page_of(const QByteArray& content, const QByteArray& form = {}, const QByteArray& page_keys = {}) {
    // The references in these strings count the list from 1: the font is object 3, the page 4, its
    // content 5 and the form 6. An object put in between shifts those behind it, so new ones
    // belong at the end. With an empty `form`, /X is still there with /Length 0.
    return testing::pdf_from_objects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] " + page_keys +
            " /Resources << /Font << /F 3 0 R >> /XObject << /X 6 0 R >> >> /Contents 5 0 R >>",
        testing::stream_object(content),
        "<< /Type /XObject /Subtype /Form /BBox [0 0 300 300] /Resources << /Font << /F 3 0 R >> >> /Length " +
            QByteArray::number(form.size()) + " >>\nstream\n" + form + "\nendstream",
    });
}

// Each word is looked up in `words()` for its box, then read again through `text_in()` over that
// box alone, so a letter picked up from another line fails the comparison.
TEST(PageTextTest, every_word_is_read_where_it_stands_and_nothing_from_afar) {
    struct Case {
        const char* what;
        QByteArray content;
        QByteArray form;
        QByteArray page_keys;
        // The lookup takes the first exact match, so a word must be unique on its page.
        QStringList words;  // each read alone over its own box
    };
    // Where the numbers lead: SCALED at 10 120 under the doubling matrix stands at 20 240; RISEN
    // starts at y 30 and its rise of 200 lifts it to 230. The rise outlasts ET, hence `0 Ts`
    // before LOW. MOVED lands at 300 - 100 = 200, as the empty `q Q` must leave the shift alone.
    const std::vector<Case> cases = {
        {"objects on lines of their own",
         "BT /F 10 Tf 20 250 Td (ALPHA) Tj ET BT /F 10 Tf 20 150 Td (BETA) Tj ET BT /F 10 Tf 20 50 Td (GAMMA) Tj ET", {}, {},
         {"ALPHA", "BETA", "GAMMA"}},
        {"one object of several lines",
         "BT /F 10 Tf 20 250 Td (ONE) Tj 0 -100 Td (TWO) Tj 120 -100 Td (THREE) Tj ET", {}, {}, {"ONE", "TWO", "THREE"}},
        {"lines moved by T*, ' and \"",
         "BT /F 10 Tf 40 TL 20 250 Td (AA) Tj T* (BB) Tj (CC) ' 1 0 (DD) \" ET BT /F 10 Tf 20 20 Td (EE) Tj ET", {}, {},
         {"AA", "BB", "CC", "DD", "EE"}},
        {"matrices, scaled and saved",
         "q 2 0 0 2 0 0 cm BT /F 5 Tf 10 120 Td (SCALED) Tj ET Q BT /F 10 Tf 1 0 0 1 20 60 Tm (PLAIN) Tj ET "
         "q 1 0 0 1 0 -100 cm q Q BT /F 10 Tf 20 300 Td (MOVED) Tj ET Q",
         {}, {}, {"SCALED", "PLAIN", "MOVED"}},
        {"a rise lifts a word off its far line",
         "BT /F 10 Tf 20 30 Td 200 Ts (RISEN) Tj ET BT /F 10 Tf 0 Ts 20 120 Td (LOW) Tj ET", {}, {}, {"RISEN", "LOW"}},
        {"slanted and turned text",
         "BT /F 10 Tf 0.7071 0.7071 -0.7071 0.7071 150 30 Tm (SLANT) Tj ET BT /F 10 Tf 0 1 -1 0 60 40 Tm (UPWARD) Tj ET "
         "BT /F 10 Tf 20 250 Td [(KERN) -20 (ED)] TJ ET",
         {}, {}, {"SLANT", "UPWARD", "KERNED"}},
        {"a form's text", "BT /F 10 Tf 20 250 Td (PAGE) Tj ET q 1 0 0 1 0 -100 cm /X Do Q", "BT /F 10 Tf 20 200 Td (INFORM) Tj ET",
         {}, {"PAGE", "INFORM"}},
        {"a turned page", "BT /F 10 Tf 20 250 Td (EAST) Tj ET BT /F 10 Tf 150 60 Td (WEST) Tj ET", {}, "/Rotate 90",
         {"EAST", "WEST"}},
        {"a page turned upside down", "BT /F 10 Tf 20 250 Td (NORTH) Tj ET BT /F 10 Tf 150 60 Td (SOUTH) Tj ET", {},
         "/Rotate 180", {"NORTH", "SOUTH"}},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("p%1.pdf").arg(n++));
        testing::write_bytes(path, page_of(c.content, c.form, c.page_keys));
        // The Document is a temporary gone after this statement; the page has to stay readable
        // without it.
        const Page page = Document::open(path).page(0);
        const std::vector<Word> words = page.words();
        for (const QString& wanted : c.words) {
            const auto word = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == wanted; });
            // A missing word ends the whole test, later cases included, since `word` is
            // dereferenced next.
            ASSERT_NE(word, words.end()) << wanted.toStdString();
            // Drawn in by one unit a side, so text merely touching the word's edge is not asked
            // for.
            const Rect box{word->box.x0 + 1, word->box.y0 + 1, word->box.x1 - 1, word->box.y1 - 1};
            // Spaces are dropped because a gap inside a word, as in KERN -20 ED, may be read as
            // one.
            EXPECT_EQ(page.text_in(box).simplified().remove(u' '), wanted);
        }
    }
}

}  // namespace
}  // namespace kakiro::pdf
