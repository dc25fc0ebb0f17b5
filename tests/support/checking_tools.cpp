/*
 * Runs command-line PDF tools on test files and turns their results into images or object numbers
 * that tests can compare. render_page() picks the command for a renderer, has it write a PNG
 * beside the PDF and loads that file. page_objects() instead reads the text printed by mutool
 * through run_tool(). The programs are started by name, so they must be on the PATH.
 */
#include "checking_tools.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace kakiro::testing {

void set_environment(QProcess& process, const QStringList& environment) {
    // setProcessEnvironment() replaces the whole environment, so the additions go onto a copy of
    // this process's own, which keeps PATH and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Splits at the first "=" only: "A=b=c" sets A to "b=c". A variable that is already there is
    // overwritten.
    for (const QString& entry : environment) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(env);
}

QString run_tool(const QString& program, const QStringList& args, int* exit_code) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // All of the standard output comes first and then all of the errors, not in the order they
    // were printed.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

namespace {

// Runs `program` with `environment` added to this process's.
int run_with(const QString& program, const QStringList& args, const QStringList& environment) {
    QProcess process;
    set_environment(process, environment);
    process.start(program, args);
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Writes a fontconfig file that names no font folder into the folder of `beside`, and returns its
// path.
QString no_fonts_configuration(const QString& beside) {
    const QString path = QFileInfo(beside).absolutePath() + QStringLiteral("/no-fonts.conf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n");
    return path;
}

}  // namespace

QImage render_page(Renderer renderer, const QString& path, int page) {
    // The tools count pages from 1, callers from 0.
    const QString number = QString::number(page + 1);
    // The renderer and page in the name keep outputs apart: page 0 of a.pdf by MuPdf goes to
    // a.pdf.0.0.png. arg() applies to the literal alone, so a "%1" in the path is left as it is.
    const QString out = path + QStringLiteral(".%1.%2.png").arg(int(renderer)).arg(page);
    int code = -1;
    switch (renderer) {
    case Renderer::MuPdf:
        code = run_with("mutool", {"draw", "-q", "-r", "72", "-o", out, path, number}, {});
        break;
    case Renderer::Ghostscript:
        code = run_with("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-r72", "-dFirstPage=" + number,
                               "-dLastPage=" + number, "-sOutputFile=" + out, path},
                        {});
        break;
    case Renderer::Poppler:
    case Renderer::PopplerWithoutFonts: {
        const QStringList environment = renderer == Renderer::Poppler
                                            ? QStringList()
                                            : QStringList{QStringLiteral("FONTCONFIG_FILE=") + no_fonts_configuration(path)};
        // pdftoppm adds ".png" to the name it is given, so the last four characters are cut off
        // first. -singlefile stops it from adding a page number as well, and the result lands
        // exactly at `out`.
        code = run_with("pdftoppm", {"-r", "72", "-png", "-singlefile", "-f", number, "-l", number, path, out.chopped(4)},
                        environment);
        break;
    }
    }
    // QImage is also null when the file is missing or can't be read.
    return code == 0 ? QImage(out) : QImage();
}

QImage poppler_render(const QString& path, int page) {
    return render_page(Renderer::Poppler, path, page);
}

QList<int> page_objects(const QString& path) {
    int code = 0;
    const QString listing = run_tool("mutool", {"show", path, "pages"}, &code);
    QList<int> objects;
    if (code != 0) return objects;
    // Takes 12 from a line such as "page 1 = 12 0 R". The multiline option lets ^ match at each
    // line, not just at the start of the listing.
    static const QRegularExpression line(QStringLiteral("^page \\d+ = (\\d+) 0 R"), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(listing); match.hasNext();) objects << match.next().captured(1).toInt();
    return objects;
}

}  // namespace kakiro::testing
