/*
 * Pairs the names a merge has to fill with the data file's columns. map_columns sends the labels
 * and then the form's field names through column_for, which marks the columns they use, and what
 * stays unmarked is reported as unused.
 */
#include "engine/merge/column_mapping.h"

namespace kakiro::merge {
namespace {

std::optional<int> column_for(const QString& label, const QStringList& columns) {
    const qsizetype exact = columns.indexOf(label);
    if (exact >= 0) return int(exact);
    const QString wanted = comparable_name(label);
    // Without this, a label of spaces alone would match the first unnamed column.
    if (wanted.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (comparable_name(columns[i]) == wanted) return int(i);
    }
    return std::nullopt;
}

}  // namespace

QString comparable_name(const QString& name) {
    return name.normalized(QString::NormalizationForm_KC).trimmed();
}

QStringList ColumnMapping::unmapped() const {
    QStringList labels;
    for (const Input& input : inputs) {
        if (!input.column) labels << input.label;
    }
    return labels;
}

ColumnMapping map_columns(const QStringList& labels, const QStringList& columns, const QStringList& field_names) {
    ColumnMapping mapping;
    std::vector<bool> used(size_t(columns.size()), false);
    const auto map_onto = [&](const QStringList& names, std::vector<ColumnMapping::Input>& mapped) {
        for (const QString& name : names) {
            const std::optional<int> column = column_for(name, columns);
            // Marked, not taken away: a label and a field of the same name both get this column,
            // and it is still left out of `unused`.
            if (column) used[size_t(*column)] = true;
            mapped.push_back({name, column});
        }
    };
    map_onto(labels, mapping.inputs);
    map_onto(field_names, mapping.fields);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!used[size_t(i)] && !columns[i].isEmpty()) mapping.unused << columns[i];
    }
    return mapping;
}

}  // namespace kakiro::merge
