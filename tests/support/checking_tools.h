#pragma once

#include <QImage>
#include <QProcess>
#include <QList>
#include <QString>
#include <QStringList>

namespace kakiro::testing {

// Adds `environment` ("NAME=value") to the process's, taken from this one.
void set_environment(QProcess& process, const QStringList& environment);

// Runs an independent tool (qpdf, mutool, poppler's) on a test's files; its
// standard output and error, and its exit code (-1 when it crashed).
QString run_tool(const QString& program, const QStringList& args, int* exit_code);

// Page `page` (from 0) of a PDF as poppler (pdftoppm) renders it at 72 dpi,
// one pixel a point; a null image when it cannot.
QImage poppler_render(const QString& path, int page);

// The readers a filled form must look the same in.
enum class Renderer {
    MuPdf,        // mutool draw
    Ghostscript,  // gs
    Poppler,      // pdftoppm, with the machine's fonts
    PopplerWithoutFonts,  // pdftoppm on a machine without fonts: FONTCONFIG_FILE names a configuration of no font folder
};

// Page `page` (from 0) as `renderer` draws it at 72 dpi; a null image when it cannot.
QImage render_page(Renderer renderer, const QString& path, int page);

// The object number of each page of a PDF, in page order, as mutool lists
// them; empty when mutool cannot read the file.
QList<int> page_objects(const QString& path);

}  // namespace kakiro::testing
