#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kakiro::testing {

// A line of Helvetica text at a point of PDF user space (y up).
struct FixtureText {
    double x = 0;
    double y = 0;
    double size = 12;
    QByteArray text;  // ASCII
};

struct FixturePage {
    std::array<double, 4> media_box{0, 0, 595, 842};
    std::optional<std::array<double, 4>> crop_box;
    int rotate = 0;
    QList<FixtureText> texts;
    // Raw operators put before the texts, e.g. an unbalanced "2 0 0 2 0 0 cm".
    QByteArray prefix;
};

// A small, valid PDF written by hand, so fixtures do not depend on the
// code under test.
QByteArray make_pdf(const QList<FixturePage>& pages);

// A PDF of the given objects, numbered from 1 in order, object 1 the
// catalog; a stream object is written as "<< dict >>\nstream\n...".
QByteArray pdf_from_objects(const QList<QByteArray>& objects);

// A stream object for pdf_from_objects.
QByteArray stream_object(const QByteArray& content);

// A one-page PDF whose page resources hold `count` small, distinct
// objects: the shape of a large file that a quadratic step makes slow.
QByteArray many_objects_pdf(int count);

// An A4 form of `pages` pages with `per_page` text widgets each (every
// other one combed, /MaxLen 8), their values set and no appearance
// streams, so that MuPDF builds each widget's appearance when it loads a
// page: the shape of a real fillable form.
QByteArray widget_form_pdf(int pages, int per_page);

// Writes make_pdf(pages) to path; throws when it cannot.
void write_pdf(const QString& path, const QList<FixturePage>& pages);

}  // namespace kakiro::testing
