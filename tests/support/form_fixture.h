#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kakiro::testing {

// One field of a fillable fixture form: its dictionary's entries (without
// << >>, /P or the widget's type, which are added), on page `page`; with
// `kids`, the field is a parent and each kid a widget on its own page.
struct FixtureField {
    int page = 0;
    QByteArray entries;
    struct Kid {
        int page = 0;
        QByteArray entries;
    };
    QList<Kid> kids;
};

// An A4 PDF of `pages` pages, each with a line of text and a grey box,
// whose AcroForm lists `fields` (with `acroform` added to its entries).
// Appearance streams are given inline in an entry as "@AP(content)",
// which becomes a form XObject of the widget's size drawing `content`.
QByteArray fillable_pdf(const QList<FixtureField>& fields, int pages = 1, const QByteArray& acroform = {});

// A real form of others' making, kept with the tests.
QString real_form(const QString& name);

}  // namespace kakiro::testing
