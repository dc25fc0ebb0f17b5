// Writes the generated stand-ins of the real-world corpus into a folder,
// each with the trait that made a real file slow, and a template that
// writes one text on the first page:
//   widgets.pdf  13 pages of ~100 text widgets, half of them combed,
//                without appearance streams (MuPDF builds them on load)
//   many.pdf     500 pages with a line of text each
//   scanned.pdf  5 pages, each a full-page photograph
//   typical.pdf  the typical form of bench/fill.sh

#include <QString>

#include <cstdio>

#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "scanned_file.h"
#include "test_files.h"
#include "typical_form.h"

int main(int argc, char** argv) {
    using namespace kakiro;
    if (argc != 2) {
        std::fprintf(stderr, "usage: corpus_files DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    testing::write_bytes(dir + "/widgets.pdf", testing::widget_form_pdf(13, 8));
    QList<testing::FixturePage> many(500);
    for (int i = 0; i < many.size(); ++i) many[i].texts = {{72, 760, 12, "Page " + QByteArray::number(i + 1)}};
    testing::write_pdf(dir + "/many.pdf", many);
    bench::write_scanned_file(dir + "/scanned.pdf", 5);
    bench::write_typical_form(dir + "/typical.pdf");
    write_template(dir + "/one.kktpl.json",
                   Json{{"name", "one"}, {"fields", Json::array({Json{{"value", "記入 No.1"}, {"x", 72}, {"y", 72}}})}});
    return 0;
}
