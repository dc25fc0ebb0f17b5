// Writes what bench/detect.sh times: `DIR/forms.pdf`, a 20-page A4 PDF of
// text, and `DIR/templates/`, 100 templates whose signatures ask for words
// of that text (the last one matching it best), so the choice reads every
// page and weighs every template.

#include <QDir>
#include <QString>

#include <cstdio>

#include "engine/records/template_file.h"
#include "pdf_fixture.h"

namespace {

constexpr int PAGES = 20;
constexpr int TEMPLATES = 100;

QByteArray word(int page, int line) {
    return "Word" + QByteArray::number(page) + "x" + QByteArray::number(line);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kakiro;
    if (argc != 2) {
        std::fprintf(stderr, "usage: detect_bench DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QList<testing::FixturePage> pages(PAGES);
    for (int p = 0; p < PAGES; ++p) {
        for (int line = 0; line < 45; ++line)
            pages[p].texts.append({72, 780.0 - 16 * line, 10, word(p, line) + "  Description of the goods  1,000  Remarks"});
    }
    testing::write_pdf(dir + QStringLiteral("/forms.pdf"), pages);
    QDir().mkpath(dir + QStringLiteral("/templates"));
    for (int t = 0; t < TEMPLATES; ++t) {
        Json signature = Json::array();
        for (int k = 0; k <= t % 8; ++k) signature.push_back(word((t + k) % PAGES, (t * 7 + k) % 45).toStdString());
        if (t % 3 == 0) signature.push_back("Absent" + std::to_string(t));
        const Json tpl = build_template(QStringLiteral("様式%1").arg(t),
                                        Json::array({Json{{"type", "fixed"}, {"value", "記入"}, {"x", 72}, {"y", 72}}}),
                                        Json{{"signature", signature}, {"page_size", Json::array({595, 842})}, {"page_count", PAGES}});
        write_template(dir + QStringLiteral("/templates/form%1.kktpl.json").arg(t, 3, 10, QLatin1Char('0')), tpl);
    }
    return 0;
}
