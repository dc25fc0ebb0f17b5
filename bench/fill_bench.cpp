// Median time of one fill of the typical form against the floor every fill
// pays: MuPDF opening the same file and saving it with the same options.

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/filling/fill_pdf.h"
#include "engine/pdf/document.h"
#include "engine/pdf/page_copier.h"
#include "engine/records/template_file.h"
#include "form_fixture.h"
#include "test_files.h"
#include "large_file.h"
#include "many_fields.h"
#include "median_time.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "typical_form.h"

namespace {

constexpr int RUNS = 50;
constexpr int LARGE_RUNS = 5;
constexpr int SEAL_FIELDS = 16000;

// Times the two alternately, after one warm-up each, so that both see the
// same state of the machine; their medians in milliseconds.
std::pair<double, double> alternate_medians(const std::function<void()>& a, const std::function<void()>& b) {
    a();
    b();
    std::vector<double> times_a;
    std::vector<double> times_b;
    for (int i = 0; i < RUNS; ++i) {
        times_a.push_back(kakiro::bench::median_ms(1, a));
        times_b.push_back(kakiro::bench::median_ms(1, b));
    }
    const auto median = [](std::vector<double> t) {
        std::sort(t.begin(), t.end());
        return (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    };
    return {median(times_a), median(times_b)};
}

// Two pages with SEAL_FIELDS seal fields of two seals, against as many
// one-letter texts: a seal field must cost about what a text costs.
std::pair<double, double> seals_against_texts(const kakiro::testing::TempHome& home) {
    using namespace kakiro;
    const Json seals = testing::many_fields(SEAL_FIELDS, testing::register_two_seals(home.path()));
    const Json texts = testing::many_fields(SEAL_FIELDS, {});
    const QString in = home.file("two pages.pdf");
    testing::write_pdf(in, {testing::FixturePage{}, testing::FixturePage{}});
    const auto fill = [&](const Json& fields) {
        PromptCache answers;
        fill_pdf(in, home.file("many.pdf"), build_template(QStringLiteral("many"), fields, Json::object()), answers);
    };
    return {bench::median_ms(LARGE_RUNS, [&] { fill(seals); }), bench::median_ms(LARGE_RUNS, [&] { fill(texts); })};
}

// BOX_FIELDS texts each wrapped in three lines of a box too small for them
// at their size (so they shrink), against as many one-line texts of the
// same characters: a box must cost about what its characters do.
constexpr int BOX_FIELDS = 1000;

std::pair<double, double> boxes_against_lines(const kakiro::testing::TempHome& home) {
    using namespace kakiro;
    const QString text = QStringLiteral("大阪府大阪市北区梅田1-1-1 グランフロント大阪タワーA 25階 総務部");
    Json boxed = Json::array();
    Json lines = Json::array();
    for (int i = 0; i < BOX_FIELDS; ++i) {
        const double x = 20 + (i % 4) * 140;
        const double y = 20 + (i / 4 % 25) * 32;
        const int page = i / 100;
        Json field{{"type", "fixed"}, {"value", to_utf8(text)}, {"fontsize", 12}, {"page", page}, {"x", x}, {"y", y}};
        lines.push_back(field);
        field["box"] = {x, y, 130, 30};
        field["min_size"] = 4;
        boxed.push_back(field);
    }
    const QString in = home.file("ten pages.pdf");
    testing::write_pdf(in, QList<testing::FixturePage>(BOX_FIELDS / 100));
    const auto fill = [&](const Json& fields) {
        PromptCache answers;
        fill_pdf(in, home.file("boxes.pdf"), build_template(QStringLiteral("boxes"), fields, Json::object()), answers);
    };
    return alternate_medians([&] { fill(boxed); }, [&] { fill(lines); });
}

}  // namespace

// `fill_bench --prepare DIR` only writes DIR/form.pdf and DIR/typical.kktpl.json,
// registering the seal in the current HOME, for bench/batch.sh.
int prepare(const QString& dir) {
    using namespace kakiro;
    bench::write_typical_form(dir + QStringLiteral("/form.pdf"));
    write_template(dir + QStringLiteral("/typical.kktpl.json"), bench::typical_template(dir + QStringLiteral("/seal.png")));
    return 0;
}

// A PDF text string of `text` in UTF-16BE, as forms name their fields.
QByteArray pdf_text(const QString& text) {
    QByteArray hex = "<FEFF";
    for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex + ">";
}

// `fill_bench --prepare-fillable DIR` writes DIR/fillable.pdf, a form of 4
// text fields (件名, 氏名, 住所, 会社), a check box (同意) and a radio group
// (区分), DIR/flat.pdf, the same pages without fields, and
// DIR/flat.kktpl.json, whose run-time inputs of those names stand where
// the fields do, for bench/forms.sh.
int prepare_fillable(const QString& dir) {
    using namespace kakiro;
    const QStringList texts{"件名", "氏名", "住所", "会社"};
    QList<testing::FixtureField> fields;
    Json inputs = Json::array();
    const auto input = [&](const QString& label, double x, double top) {
        inputs.push_back(Json{{"type", "prompt"}, {"label", to_utf8(label)}, {"fontsize", 12}, {"page", 0}, {"x", x}, {"y", 842 - top + 14}});
    };
    for (int i = 0; i < 4; ++i) {
        const QByteArray bottom = QByteArray::number(700 - 40 * i);
        const QByteArray top = QByteArray::number(720 - 40 * i);
        fields << testing::FixtureField{0, "/FT /Tx /T " + pdf_text(texts[i]) + " /Rect [100 " + bottom + " 400 " + top +
                                               "] /DA (/Helv 0 Tf 0 g) /MK << /BG [1] >>", {}};
        input(texts[i], 102, 720 - 40 * i);
    }
    // As form makers write a check box: an appearance for each state.
    fields << testing::FixtureField{0, "/FT /Btn /T " + pdf_text("同意") +
                                           " /Rect [100 520 115 535] /AP << /N << /Yes @AP(0 g 2 2 11 11 re f)@ /Off @AP( )@ >> >>",
                                    {}};
    fields << testing::FixtureField{
        0, "/FT /Btn /Ff 32768 /T " + pdf_text("区分"),
        {{0, "/Rect [100 490 112 502] /AP << /N << /A @AP(0 g 3 3 6 6 re f)@ /Off @AP( )@ >> >>"},
         {0, "/Rect [130 490 142 502] /AP << /N << /B @AP(0 g 3 3 6 6 re f)@ /Off @AP( )@ >> >>"}}};
    input("同意", 100, 535);
    input("区分", 100, 502);
    testing::write_bytes(dir + QStringLiteral("/fillable.pdf"), testing::fillable_pdf(fields, 2));
    testing::write_bytes(dir + QStringLiteral("/flat.pdf"), testing::fillable_pdf({}, 2));
    write_template(dir + QStringLiteral("/flat.kktpl.json"), build_template(QStringLiteral("flat"), inputs, Json::object()));
    return 0;
}

int main(int argc, char** argv) {
    using namespace kakiro;
    if (argc == 3 && std::string(argv[1]) == "--prepare") return prepare(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::string(argv[1]) == "--prepare-fillable") return prepare_fillable(QString::fromLocal8Bit(argv[2]));
    testing::TempHome home;
    if (argc == 2 && std::string(argv[1]) == "--box-text") {  // that line alone, to profile
        const auto [boxes, one_lines] = boxes_against_lines(home);
        std::printf("box text: %.0f ms, ratio %.2f (%.0f ms as one line each)\n", boxes, boxes / one_lines, one_lines);
        return 0;
    }
    const QString in = home.file("form.pdf");
    bench::write_typical_form(in);
    const Json tpl = bench::typical_template(home.file("seal.png"));
    if (argc == 2 && std::string(argv[1]) == "--typical") {  // the typical fill alone, to profile
        for (int i = 0; i < RUNS; ++i) {
            PromptCache answers{{QStringLiteral("件名"), QStringLiteral("定例見積")}};
            fill_pdf(in, home.file("filled.pdf"), tpl, answers);
        }
        return 0;
    }

    const auto [fill, floor] = alternate_medians(
        [&] {
            PromptCache answers{{QStringLiteral("件名"), QStringLiteral("定例見積")}};
            fill_pdf(in, home.file("filled.pdf"), tpl, answers);
        },
        [&] { pdf::Document::open(in).save(home.file("copy.pdf")); });
    // What the check after writing costs: reopening the output and loading
    // its pages (the fill does this on the bytes before they are written).
    const double check = bench::median_ms(RUNS, [&] { pdf::Document::open(home.file("filled.pdf")).unreadable_pages(); });

    const QString large = home.file("large.pdf");
    bench::write_large_file(large);
    const Json one_text = build_template(QStringLiteral("large"),
                                         Json::array({Json{{"type", "fixed"}, {"value", "記入"}, {"x", 72}, {"y", 72}}}),
                                         Json::object());
    const double large_fill = bench::median_ms(LARGE_RUNS, [&] {
        PromptCache answers;
        fill_pdf(large, home.file("large_filled.pdf"), one_text, answers);
    });
    const double large_pages = bench::median_ms(LARGE_RUNS, [&] {
        pdf::PageCopier copy;
        copy.append(pdf::Document::open(large), 0, 90);
        copy.save(home.file("large_pages.pdf"));
    });
    const double large_floor = bench::clean_floor_ms(large, home.file("large_clean.pdf"), LARGE_RUNS);
    const auto [seals, texts] = seals_against_texts(home);
    const auto [boxes, one_lines] = boxes_against_lines(home);
    // The same fill with the Japanese font embedded: its time and the bytes it adds.
    Json embedding = tpl;
    embedding["embed_fonts"] = true;
    const auto [embedded, plain] = alternate_medians(
        [&] {
            PromptCache answers{{QStringLiteral("件名"), QStringLiteral("定例見積")}};
            fill_pdf(in, home.file("embedded.pdf"), embedding, answers);
        },
        [&] {
            PromptCache answers{{QStringLiteral("件名"), QStringLiteral("定例見積")}};
            fill_pdf(in, home.file("plain.pdf"), tpl, answers);
        });
    const double added_kb = double(QFileInfo(home.file("embedded.pdf")).size() - QFileInfo(home.file("plain.pdf")).size()) / 1024;
    // The same with an answer of new characters in every file, so that no
    // two files embed the same glyphs.
    int answer = 0;
    const auto fill_new_text = [&](const Json& with) {
        const QString text = QStringLiteral("定例見積") + QChar(char16_t(0x4E00 + (answer++ * 7) % 20000));
        PromptCache answers{{QStringLiteral("件名"), text}};
        fill_pdf(in, home.file("varied.pdf"), with, answers);
    };
    const auto [embedded_new, plain_new] =
        alternate_medians([&] { fill_new_text(embedding); }, [&] { fill_new_text(tpl); });

    std::printf("fill:  %.3f ms (median of %d)\n", fill, RUNS);
    std::printf("box text: %.0f ms for %d fields of 3 wrapped lines with shrink, ratio %.2f (%.0f ms as one line each)\n",
                boxes, BOX_FIELDS, boxes / one_lines, one_lines);
    std::printf("floor: %.3f ms (open + save, garbage 3, deflate)\n", floor);
    std::printf("check: %.3f ms of the fill reopen the output and load its pages\n", check);
    std::printf("large: %.0f ms to fill 85,000 objects in object streams (median of %d)\n", large_fill, LARGE_RUNS);
    std::printf("large, turned page by page: %.0f ms (median of %d)\n", large_pages, LARGE_RUNS);
    std::printf("mutool clean -ggz, same file: %.0f ms\n", large_floor);
    std::printf("ratio: %.2f (large file)\n", large_fill / large_floor);
    std::printf("ratio: %.2f (large file, page by page)\n", large_pages / large_floor);
    std::printf("seals: %.0f ms for %d seal fields, %.0f ms for as many texts: ratio %.2f\n", seals, SEAL_FIELDS,
                texts, seals / texts);
    std::printf("embedded font: +%.1f KB, ratio %.2f (%.3f ms against %.3f ms)\n", added_kb, embedded / plain, embedded, plain);
    std::printf("embedded font, new characters in every file: ratio %.2f (%.3f ms against %.3f ms)\n",
                embedded_new / plain_new, embedded_new, plain_new);
    std::printf("ratio: %.2f\n", fill / floor);
    return 0;
}
