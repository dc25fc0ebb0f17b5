#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace kakiro::merge {

// The pattern of the outputs' names when none is chosen.
inline const QString DEFAULT_NAME_PATTERN = QStringLiteral("{元の名前}_{連番:3}");

// A pattern of output names: text, column names in braces, {連番} (the
// row's number in the run, as its 連番 field writes it; {連番:3} padded to
// 3 digits), {行番号} (the data row's own number, likewise) and
// {元の名前} (the form's name without its extension).
class NamePattern {
public:
    // Throws DataError for a column the data lacks or a brace left open.
    static NamePattern parse(const QString& pattern, const QStringList& columns);

    // The name for one row, before it is made a file name.
    // `number`: the row's {連番}; `row`: its number in the data.
    QString expand(const QStringList& cells, long long number, int row, const QString& form_stem) const;

private:
    struct Column {
        int index;
    };
    struct Number {
        bool of_row;  // {行番号}, else {連番}
        int width;
    };
    struct FormName {};
    static std::optional<Number> number_part(const QString& name);
    std::vector<std::variant<QString, Column, Number, FormName>> parts_;
};

// `name` as a file name on Windows and Linux: \ / : * ? " < > | and
// control characters become _, leading and trailing spaces and dots go,
// and it is cut at a character boundary so that with `tail` (the suffix
// and extension) it fits in 255 bytes. Empty when nothing is left.
QString file_name_part(const QString& name, const QString& tail);

// Gives each row its output path in `folder`: the expanded pattern, the
// suffix and ".pdf". A name given before, or one of `reserved` (the form
// and the data file), gets _2, _3... and a note for the summary.
class OutputNamer {
public:
    OutputNamer(NamePattern pattern, QString folder, QString form_stem, QString suffix, const QStringList& reserved);

    QString path_for(const QStringList& cells, long long number, int row);
    const QStringList& notes() const { return notes_; }

private:
    NamePattern pattern_;
    QString folder_;
    QString form_stem_;
    QString tail_;
    QSet<QString> taken_;
    QStringList notes_;
};

}  // namespace kakiro::merge
