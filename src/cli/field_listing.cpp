/*
 * Prints a PDF's input fields as text, a header and then one line per field, and returns the exit
 * code. The form is read whole before anything is written, so a PDF that cannot be read leaves out
 * empty. Problems found while reading go to err after the table.
 */
#include "cli/field_listing.h"

#include "cli/fill_command.h"
#include "cli/terminal_text.h"
#include "engine/filling/form_filling.h"
#include "engine/pdf/document.h"
#include "engine/pdf/form.h"

namespace kakiro::cli {
namespace {

// A point is 1/72 inch, so 72 points give "25.4".
QString mm(double points) {
    constexpr double MM_PER_POINT = 25.4 / 72;
    return QString::number(points * MM_PER_POINT, 'f', 1);
}

QString flags_of(const pdf::FormField& field) {
    QStringList flags;
    if (field.read_only) flags << QStringLiteral("読み取り専用");
    if (field.required) flags << QStringLiteral("必須");
    if (field.is_signed) flags << QStringLiteral("署名済み");
    return flags.join(QStringLiteral("、"));
}

QString line_of(const pdf::FormField& field) {
    QStringList cells{field.name, field_kind_name(field)};
    // Page and position come from the first widget, so a field without one ends after its name and
    // kind.
    if (field.widgets.empty()) return cells.join(QStringLiteral(" | "));
    const pdf::FormWidget& first = field.widgets.front();
    // Pages are counted from 0 in the form and from 1 in the listing.
    cells << QString::number(first.page + 1)
          << QStringLiteral("x %1, y %2, 幅 %3, 高さ %4")
                 .arg(mm(first.box.x0), mm(first.box.y0), mm(first.box.width()), mm(first.box.height()));
    // Must run while the position is still the last cell; three widgets add "（ほか 2 か所）".
    if (field.widgets.size() > 1) cells.last() += QStringLiteral("（ほか %1 か所）").arg(field.widgets.size() - 1);
    // Line breaks in a value become slashes, keeping each field on one line.
    cells << field.options.join(QLatin1Char('/')) << QString(field.value).replace(QLatin1Char('\n'), QLatin1Char('/'))
          << flags_of(field);
    return cells.join(QStringLiteral(" | "));
}

}  // namespace

int list_fields(const QString& pdf, QTextStream& out, QTextStream& err) {
    try {
        const pdf::Form form = pdf::Form::read(pdf::Document::open(pdf));
        if (form.fields().empty()) out << terminal_text(QStringLiteral("入力欄がありません")) << '\n';
        else out << QStringLiteral("名前 | 種類 | ページ | 位置（mm） | 選択肢 | 値 | 属性\n");
        for (const pdf::FormField& field : form.fields()) out << terminal_text(line_of(field)) << '\n';
        for (const QString& problem : form.problems()) err << terminal_text(problem) << '\n';
        // A form without fields also counts as success when no problem was found.
        return form.problems().isEmpty() ? EXIT_ALL_FILLED : EXIT_PROBLEMS;
    } catch (const pdf::PdfError& e) {
        err << "kakiro-fill: " << terminal_text(QString::fromUtf8(e.what()), true) << '\n';
        return EXIT_USAGE;
    }
}

}  // namespace kakiro::cli
