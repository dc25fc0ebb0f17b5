#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace kakiro::cli {

// A command line that cannot be run; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FillOptions {
    QString template_file;
    QString folder;
    QString suffix = QStringLiteral("_記入済");
    QMap<QString, QString> answers;
    bool dry_run = false;
    bool embed_fonts = false;
    bool flatten = false;      // --flatten: the form's fields drawn into the pages
    bool list_fields = false;  // --list-fields: print the form's fields and fill nothing
    std::optional<QDate> date;            // --date: the date the run writes
    std::optional<long long> start;       // --start: the first sequence number
    int jobs = 0;  // files filled side by side; 0: as many as the machine has cores
    bool help = false;
    QStringList pdfs;
    // A merge: the form (the one PDF) filled once per row of `data`.
    QString data;
    QString encoding;  // "cp932" or "utf-8"; empty: found from the file
    QString sheet;     // a workbook's sheet by its name; empty: the first
    QString name_pattern;
    QString out_dir;
    QString combined;
    QString rows;
    // --shard K/N, or --shard-count N with K from JOB_COMPLETION_INDEX:
    // this run fills the K-th (from 1) of N blocks of the rows; 0 when none.
    int shard_index = 0;
    int shard_count = 0;
    // A watched folder: each PDF that lands in `watch` is filled into
    // `out_dir`, then moved to `done_dir` (default: 済 in it).
    QString watch;
    QString done_dir;
    // --print[=PRINTER]: what the run wrote goes to that printer (empty:
    // the default one) as one job; with --copies and --duplex.
    std::optional<QString> print;
    int copies = 1;
    QString duplex;  // "long" or "short"; empty: one-sided
    // --reserve N: takes N numbers of the template's "前回の続きから"
    // numbering for runs elsewhere and prints the --start they begin at.
    std::optional<long long> reserve;
};

// The arguments after the program's name, as given. Throws UsageError for
// one that is not UTF-8: decoded, it would name another file.
QStringList decode_arguments(int argc, const char* const* argv);

// The arguments after the program's name. Throws UsageError.
FillOptions parse_fill_options(const QStringList& args);

QString usage_text();

}  // namespace kakiro::cli
