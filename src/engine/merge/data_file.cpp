#include "engine/merge/data_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>

#include <mutex>
#include <unordered_set>

#include "engine/io_error.h"
#include "engine/merge/csv_records.h"
#include "engine/merge/xlsx_sheet.h"

namespace kakiro::merge {
namespace {

constexpr qint64 CHUNK = 1 << 20;
const QByteArray UTF8_BOM("\xEF\xBB\xBF");
// How many rows with too many cells the message lists by number.
constexpr int LISTED_ROWS = 10;

[[noreturn]] void fail(const QString& message) {
    throw DataError(message.toStdString());
}

QStringDecoder decoder_for(Encoding encoding) {
    // Stateless: a cell that ends inside a character is an error of that
    // cell, not the start of the next one.
    if (encoding == Encoding::Utf8) return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return QStringDecoder("CP932", QStringConverter::Flag::Stateless);
}

void open_for_reading(QFile& file) {
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("データファイルを開けません: %1\n%2").arg(QFileInfo(file.fileName()).fileName(), file.errorString()));
}

// What the first pass finds: the encoding, where the text starts (after a
// byte-order mark) and the delimiter.
struct Layout {
    Encoding encoding = Encoding::Utf8;
    qint64 start = 0;
    char delimiter = ',';
};

char delimiter_of(const QString& path, const QByteArray& head) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab")) return '\t';
    const QByteArray first_line = head.left(head.indexOf('\n'));
    return first_line.contains('\t') && !first_line.contains(',') ? '\t' : ',';
}

// Reads the file through once: refuses what is not text (a NUL byte: a
// binary file, or UTF-16, which Excel writes as "Unicode テキスト") and,
// unless told, finds the encoding. Memory: one chunk.
Layout layout_of(QFile& file, std::optional<Encoding> forced) {
    const QString path = file.fileName();
    const QByteArray head = file.peek(CHUNK);
    if (head.isEmpty()) fail(QStringLiteral("データファイルが空です: %1").arg(QFileInfo(path).fileName()));
    const QString resave = QStringLiteral("Excel で「CSV UTF-8」または「CSV (コンマ区切り)」で保存してください");
    // UTF-32's little-endian mark begins with UTF-16's.
    if (head.startsWith(QByteArray("\xFF\xFE\0\0", 4)) || head.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        fail(QStringLiteral("UTF-32 のファイルには対応していません。") + resave);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        fail(QStringLiteral("UTF-16 のファイルには対応していません。") + resave);
    Layout layout;
    layout.delimiter = delimiter_of(path, head);
    if (head.startsWith(UTF8_BOM)) layout.start = UTF8_BOM.size();
    bool utf8 = true;
    QStringDecoder check(QStringConverter::Utf8);  // stateful: chunks may cut a character
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(CHUNK);
        if (chunk.contains('\0')) fail(QStringLiteral("テキストファイルではありません: %1").arg(QFileInfo(path).fileName()));
        if (utf8 && !forced && layout.start == 0) {
            // The decoding happens when the result becomes a QString.
            const QString decoded = check.decode(chunk);
            utf8 = !check.hasError();
        }
    }
    layout.encoding = forced ? *forced : (layout.start > 0 || utf8 ? Encoding::Utf8 : Encoding::Cp932);
    return layout;
}

}  // namespace

QString encoding_name(Encoding encoding) {
    return encoding == Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("CP932 (Shift_JIS)");
}

struct DataFile::Reader {
    std::mutex mutex;
    QFile file;
    std::unique_ptr<QTemporaryFile> sheet;  // a workbook's sheet as CSV, removed with the data
};

namespace {

// The second pass: every record decoded and checked, where each row starts
// kept. Nothing may be thrown from inside libcsv (C code): a problem is
// kept and thrown once the feed returns.
class Scan {
public:
    Scan(Encoding encoding, QStringList& columns)
        : encoding_(encoding), decoder_(decoder_for(encoding)), columns_(columns) {}

    void record(std::vector<QByteArray>& cells, long long start) {
        if (problem_) return;
        if (!have_header_) return header(cells);
        ++number_;
        if (qsizetype(cells.size()) > columns_.size()) {
            if (too_long_.size() < LISTED_ROWS) too_long_ << QString::number(number_);
            ++too_long_count_;
            return;
        }
        bool empty = true;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!blank_cell(cells[i], int(i))) empty = false;
            if (problem_) return;
        }
        if (empty) {
            ++empty_rows;
            return;
        }
        offsets.push_back(start);
        numbers.push_back(number_);
    }

    // Throws the problem found so far.
    void check() const {
        if (problem_) fail(*problem_);
    }

    void check_end() const {
        check();
        if (!have_header_) fail(QStringLiteral("データファイルが空です"));
        if (too_long_count_ > 0) {
            QString rows = too_long_.join(QStringLiteral("、"));
            if (too_long_count_ > too_long_.size()) rows += QStringLiteral(" ほか %1 行").arg(too_long_count_ - too_long_.size());
            fail(QStringLiteral("見出しより列の多い行があります（%1 行目）").arg(rows));
        }
        if (numbers.empty()) fail(QStringLiteral("データの行がありません（見出しの行だけです）"));
    }

    std::vector<long long> offsets;
    std::vector<int> numbers;
    int empty_rows = 0;

    // Refuses quoting that is not well formed, found at `column` of the
    // record after the last one handed on.
    [[noreturn]] void refuse(const CsvQuoteError& error) const {
        check();
        const QString where = place(have_header_ ? number_ + 1 : 0, error.column);
        if (error.unterminated)
            fail(QStringLiteral("引用符（\"）で始まるセルが閉じないままファイルが終わっています（%1）。"
                                "ファイルが途中で切れていないか確かめてください")
                     .arg(where));
        fail(QStringLiteral("引用符（\"）の使い方が正しくありません（%1）。セルの中の \" は \"\" と書き、"
                            "セル全体を \" で囲んでください")
                 .arg(where));
    }

private:
    static bool blank(const QString& text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    }

    // Row `row` (0: the header) and its column `column`, as messages name them.
    QString place(int row, int column) const {
        const QString name = column < columns_.size() && !columns_[column].isEmpty()
                                 ? QStringLiteral("「%1」").arg(columns_[column])
                                 : QStringLiteral("%1 列目").arg(column + 1);
        return row > 0 ? QStringLiteral("%1 行目、%2").arg(row).arg(name) : QStringLiteral("見出しの %1 列目").arg(column + 1);
    }

    QString where(int column) const {
        return place(have_header_ ? number_ : 0, column);
    }

    // Where a piece of `cell` from `from` may end, at about `size` bytes, so
    // that no character is cut.
    qsizetype piece_end(const QByteArray& cell, qsizetype from, qsizetype size) const {
        qsizetype end = std::min(cell.size(), from + size);
        if (end == cell.size()) return end;
        if (encoding_ == Encoding::Utf8) {
            while (end > from && (static_cast<unsigned char>(cell[end]) & 0xC0) == 0x80) --end;
            return end;
        }
        // CP932: a lead byte's pair is told only by reading from a known start.
        qsizetype at = from;
        while (at < end) {
            const auto byte = static_cast<unsigned char>(cell[at]);
            at += (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 2 : 1;
        }
        return std::min(at, cell.size());
    }

    // Whether the cell holds nothing but spaces; decoded a piece at a time,
    // so a cell of 50 MB is checked without a copy of its text.
    bool blank_cell(const QByteArray& cell, int column) {
        constexpr qsizetype PIECE = 1 << 20;
        bool blank_so_far = true;
        for (qsizetype from = 0; from < cell.size() && !problem_;) {
            const qsizetype end = piece_end(cell, from, PIECE);
            blank_so_far = blank(decoded(QByteArrayView(cell).sliced(from, end - from), column)) && blank_so_far;
            from = end;
        }
        return blank_so_far;
    }

    QString decoded(QByteArrayView cell, int column) {
        const QString text = decoder_.decode(cell);
        // The decoder's error stays set: the first cell that sets it is the one.
        if (decoder_.hasError())
            problem_ = QStringLiteral("文字コードとして読めないバイトがあります（%1）。文字コードを確かめてください").arg(where(column));
        return text;
    }

    void header(const std::vector<QByteArray>& cells) {
        std::unordered_set<QString> names;  // a header may have 100,000 columns
        for (size_t i = 0; i < cells.size(); ++i) {
            const QString name = decoded(cells[i], int(i)).trimmed();
            if (problem_) return;
            if (!name.isEmpty() && !names.insert(name).second) {
                problem_ = QStringLiteral("同じ名前の列が 2 つあります: %1").arg(name);
                return;
            }
            columns_ << name;
        }
        have_header_ = true;
    }

    Encoding encoding_;
    QStringDecoder decoder_;
    QStringList& columns_;
    bool have_header_ = false;
    int number_ = 0;
    std::optional<QString> problem_;
    QStringList too_long_;
    int too_long_count_ = 0;
};

// Hands `bytes` to `records` a line at a time, so that after each piece it
// is known where the next record starts: records end only at a line break.
// `after_piece` is told the offset after the piece and whether it was a
// line break alone, and says whether to go on.
template <typename AfterPiece>
void feed_lines(CsvRecords& records, const QByteArray& bytes, qint64 offset, AfterPiece after_piece) {
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = from;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (end < bytes.size()) ++end;
        records.feed(bytes.constData() + from, size_t(end - from));
        if (!after_piece(offset + end, end - from == 1 && (bytes[from] == '\n' || bytes[from] == '\r'))) return;
        from = end;
    }
}

}  // namespace

DataFile DataFile::open(const QString& path, std::optional<Encoding> encoding, const QString& sheet) {
    // Opened once: both passes and every row read later use this handle.
    auto reader = std::make_shared<Reader>();
    QStringList notes;
    if (is_workbook(path)) {
        // The sheet as CSV in a file of our own, read as any other CSV.
        auto copy = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kakiro-sheet-XXXXXX.csv")));
        if (!copy->open()) fail(QStringLiteral("作業用のファイルを作れません: %1").arg(copy->errorString()));
        write_sheet_as_csv(path, sheet, *copy, notes);
        if (!copy->flush()) fail(QStringLiteral("作業用のファイルに書けません: %1").arg(copy->errorString()));
        reader->file.setFileName(copy->fileName());
        reader->sheet = std::move(copy);
        encoding = Encoding::Utf8;
    } else {
        reader->file.setFileName(path);
    }
    QFile& file = reader->file;
    open_for_reading(file);
    const Layout layout = layout_of(file, encoding);
    DataFile data;
    data.path_ = path;
    data.encoding_ = layout.encoding;
    data.delimiter_ = layout.delimiter;
    Scan scan(layout.encoding, data.columns_);
    long long start = layout.start;  // where the record being read began
    bool begun = false;              // whether any of it has been fed
    CsvRecords records(layout.delimiter, [&](std::vector<QByteArray>& cells) { scan.record(cells, start); });
    long long ended = 0;
    file.seek(layout.start);
    qint64 offset = layout.start;
    try {
        while (!file.atEnd()) {
            const QByteArray chunk = file.read(CHUNK);
            if (chunk.isEmpty()) fail(QStringLiteral("データファイルを読めません: %1").arg(file.errorString()));
            feed_lines(records, chunk, offset, [&](qint64 next, bool bare_break) {
                // After a record, a blank line or the LF of a CRLF, the next
                // record starts at the next byte.
                if (records.records() != ended || (bare_break && !begun)) {
                    ended = records.records();
                    start = next;
                    begun = false;
                    return true;
                }
                begun = true;
                return true;
            });
            offset += chunk.size();
            scan.check();
        }
        records.finish();
    } catch (const CsvQuoteError& error) {
        scan.refuse(error);
    }
    scan.check_end();
    data.offsets_ = std::move(scan.offsets);
    data.numbers_ = std::move(scan.numbers);
    data.empty_rows_ = scan.empty_rows;
    data.reader_ = std::move(reader);
    data.notes_ = notes;
    return data;
}

QStringList DataFile::cells(int index) const {
    const int number = numbers_[size_t(index)];
    const auto changed = [number] { fail(QStringLiteral("データファイルが変わったため %1 行目を読めません").arg(number)); };
    std::optional<std::vector<QByteArray>> row;
    try {
        const std::lock_guard lock(reader_->mutex);
        QFile& file = reader_->file;
        open_for_reading(file);
        CsvRecords records(delimiter_, [&](std::vector<QByteArray>& cells) {
            if (!row) row = std::move(cells);
        });
        file.seek(offsets_[size_t(index)]);
        qint64 piece = 1024;  // most rows are short; a long cell doubles it
        while (!row && !file.atEnd()) {
            const QByteArray bytes = file.read(piece);
            if (bytes.isEmpty()) break;
            // Line by line: the rows after this one are not parsed.
            feed_lines(records, bytes, 0, [&](qint64, bool) { return !row; });
            piece = std::min(piece * 2, CHUNK);
        }
        if (!row) records.finish();
    } catch (const CsvQuoteError&) {
        changed();
    }
    if (!row || qsizetype(row->size()) > columns_.size()) changed();
    QStringDecoder decoder = decoder_for(encoding_);
    QStringList cells;
    // A value as the user means it: spaces and full-width spaces around it
    // are not written (a name already left them out, a bookmark did not).
    for (const QByteArray& cell : *row) cells << QString(decoder.decode(cell)).trimmed();
    if (decoder.hasError()) changed();
    while (cells.size() < columns_.size()) cells << QString();
    return cells;
}

}  // namespace kakiro::merge
