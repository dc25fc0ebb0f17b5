#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kakiro::merge {

// Which column fills each run-time input of a merge.
struct ColumnMapping {
    struct Input {
        QString label;
        std::optional<int> column;  // absent: no column of that name
    };
    std::vector<Input> inputs;  // in the template's order
    std::vector<Input> fields;  // a fillable form's fields, by their full names, in the form's order
    QStringList unused;         // columns that fill neither, in the file's order

    // The labels without a column: asked once for all rows.
    QStringList unmapped() const;
};

// A column fills the input whose label it names: the same text wins;
// otherwise names are compared with spaces trimmed and after NFKC, so that
// "Ｎｏ．" fills "No.". Empty column names fill nothing.
// The form's fields `field_names` are filled by columns of their names alike.
ColumnMapping map_columns(const QStringList& labels, const QStringList& columns, const QStringList& field_names = {});

// A name as a column and a label are compared when they are not the same text.
QString comparable_name(const QString& name);

}  // namespace kakiro::merge
