/*
 * Turns a name pattern such as "{氏名}_{連番:3}" into output file names. NamePattern::parse splits the
 * pattern once into text, column, number and form-name parts, and expand joins them for each row.
 * OutputNamer then cleans the result, fits it to the length limit and keeps it apart from names
 * already given. The namer remembers those names, so the order of path_for calls decides which row
 * gets the plain one.
 */
#include "engine/merge/output_names.h"

#include <QDir>
#include <QFileInfo>

#include "engine/merge/data_file.h"

namespace kakiro::merge {
namespace {

const QString NUMBER = QStringLiteral("連番");
const QString ROW_NUMBER = QStringLiteral("行番号");
const QString FORM_NAME = QStringLiteral("元の名前");
// Counted in UTF-8 bytes, not characters: a kanji usually takes three, so 255 bytes hold about 85
// of them.
constexpr int MOST_NAME_BYTES = 255;
constexpr int MOST_WIDTH = 12;

// Covers control characters, path separators and the other characters Windows refuses in names. A
// cell "A/B" thus becomes "A_B" and not a subfolder.
bool forbidden(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|").contains(c);
}

// The longest start of `text` (whole characters) that is at most `bytes` in UTF-8.
QString cut_to_bytes(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair moves as one step, so a character outside the basic plane is never
        // halved. For "あいう" and 7 bytes, two characters use 6, the third would make 9, and "あい" is
        // returned.
        const qsizetype step = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(end, step).toUtf8().size();
        if (used + size > bytes) break;
        used += size;
        end += step;
    }
    return text.left(end);
}

// Windows drops dots and spaces at the end of a name, and a leading dot hides a file on Unix. Text
// made only of these becomes empty, which path_for handles.
QString trimmed_of_dots(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto trims = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (from < to && trims(text[from])) ++from;
    while (to > from && trims(text[to - 1])) --to;
    return text.mid(from, to - from);
}

}  // namespace

// {連番}, {行番号}, or either with ":width"; absent for any other name.
std::optional<NamePattern::Number> NamePattern::number_part(const QString& name) {
    for (const QString& counter : {NUMBER, ROW_NUMBER}) {
        if (name != counter && !name.startsWith(counter + QLatin1Char(':'))) continue;
        bool ok = true;
        // "連番" gives width 0 and "連番:4" gives 4, while "連番:" fails in toInt and is refused.
        const int width = name == counter ? 0 : name.mid(counter.size() + 1).toInt(&ok);
        if (!ok || width < 0 || width > MOST_WIDTH)
            throw DataError(
                QStringLiteral("{%1:桁数} の桁数は 0 から %2 です: %3").arg(counter).arg(MOST_WIDTH).arg(name).toStdString());
        return Number{counter == ROW_NUMBER, width};
    }
    return std::nullopt;
}

NamePattern NamePattern::parse(const QString& pattern, const QStringList& columns) {
    NamePattern parsed;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            parsed.parts_.emplace_back(pattern.mid(at));
            break;
        }
        if (open > at) parsed.parts_.emplace_back(pattern.mid(at, open - at));
        const qsizetype close = pattern.indexOf(QLatin1Char('}'), open);
        if (close < 0) throw DataError(QStringLiteral("ファイル名の「{」が閉じていません: %1").arg(pattern).toStdString());
        const QString name = pattern.mid(open + 1, close - open - 1);
        at = close + 1;
        // Columns are looked up first, so a data column called 連番 wins over the built-in counter.
        const qsizetype column = columns.indexOf(name);
        if (column >= 0) {
            parsed.parts_.emplace_back(Column{int(column)});
        } else if (name == FORM_NAME) {
            parsed.parts_.emplace_back(FormName{});
        } else if (const std::optional<Number> number = number_part(name)) {
            parsed.parts_.emplace_back(*number);
        } else {
            throw DataError(QStringLiteral("ファイル名に使う列がデータにありません: {%1}").arg(name).toStdString());
        }
    }
    return parsed;
}

// The width pads but never cuts: with width 3, 7 becomes "007" and 1234 stays whole. Cells go in
// as they are; making them fit for a file name is left to file_name_part.
QString NamePattern::expand(const QStringList& cells, long long number, int row, const QString& form_stem) const {
    QString name;
    for (const auto& part : parts_) {
        if (const auto* text = std::get_if<QString>(&part))
            name += *text;
        else if (const auto* column = std::get_if<Column>(&part))
            name += cells.value(column->index);
        else if (const auto* digits = std::get_if<Number>(&part))
            name += QStringLiteral("%1").arg(digits->of_row ? row : number, digits->width, 10, QLatin1Char('0'));
        else
            name += form_stem;
    }
    return name;
}

QString file_name_part(const QString& name, const QString& tail) {
    QString safe = name;
    for (QChar& c : safe) {
        if (forbidden(c)) c = QLatin1Char('_');
    }
    // The tail's bytes are set aside first, so cutting never costs the suffix or extension:
    // "_記入済.pdf" takes 14 bytes and leaves 241.
    const qsizetype room = MOST_NAME_BYTES - tail.toUtf8().size();
    // Trimmed before the cut so that leading blanks use up no room, and again after it because the
    // cut may end on a space or dot.
    return trimmed_of_dots(cut_to_bytes(trimmed_of_dots(safe), std::max<qsizetype>(room, 1)));
}

OutputNamer::OutputNamer(NamePattern pattern, QString folder, QString form_stem, QString suffix,
                         const QStringList& reserved)
    : pattern_(std::move(pattern)),
      folder_(std::move(folder)),
      form_stem_(std::move(form_stem)),
      tail_(suffix + QStringLiteral(".pdf")) {
    for (const QString& path : reserved) {
        // Only reserved files in the output folder can collide, so others are ignored and the bare
        // file name is enough to remember.
        if (QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(QFileInfo(folder_).absoluteFilePath()))
            taken_.insert(QFileInfo(path).fileName());
    }
}

QString OutputNamer::path_for(const QStringList& cells, long long number, int row) {
    QString stem = file_name_part(pattern_.expand(cells, number, row, form_stem_), tail_);
    // A name of nothing but dots or blanks falls back on the row's sequence number.
    if (stem.isEmpty()) stem = QString::number(number);
    QString name = stem + tail_;
    for (int n = 2; taken_.contains(name); ++n) {
        const QString mark = QStringLiteral("_%1").arg(n);
        // The stem is cut again to make room for the mark. A second "山田" becomes "山田_2_記入済.pdf", a
        // third "山田_3_記入済.pdf".
        name = file_name_part(stem, mark + tail_) + mark + tail_;
    }
    const QString wanted = stem + tail_;
    if (name != wanted)
        notes_ << QStringLiteral("%1行目: 「%2」は既に使われているため「%3」にしました").arg(row).arg(wanted, name);
    taken_.insert(name);
    return QDir(folder_).filePath(name);
}

}  // namespace kakiro::merge
