/*
 * Turns the command line into a FillOptions or throws a UsageError whose UTF-8 text is meant for
 * the user. decode_arguments first makes strings of the raw bytes; parse_fill_options then walks
 * them once, with small helpers that convert and range-check a single value. Rules that involve
 * several options wait for check, which runs after the last argument, so options may come in any
 * order. run_fill_command counts on those rules, so loosening one here means looking at the code
 * that depends on it there.
 */
#include "cli/fill_options.h"

#include <QFileInfo>

#include <cstring>

#include "engine/paths.h"

namespace kakiro::cli {
namespace {

// Moves `i` on to the value, so the caller's loop does not read it again as an option or a PDF.
// The next argument is taken whatever it looks like, which lets a value begin with "-" or "--", as
// in `--start -5`.
QString value_of(const QStringList& args, qsizetype& i) {
    if (i + 1 >= args.size()) throw UsageError(QStringLiteral("%1 の値がありません").arg(args[i]).toStdString());
    return args[++i];
}

void add_answer(FillOptions& options, const QString& text) {
    // Splits at the first "=", so "式=a=b" gives the label 式 and the value "a=b". "LABEL=" stores
    // an empty answer, which is not the same as no answer: run_options tells the two apart with
    // contains().
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) throw UsageError(QStringLiteral("--answer は LABEL=VALUE の形で指定してください: %1").arg(text).toStdString());
    options.answers.insert(text.left(eq), text.mid(eq + 1));
}

// A whole number from 1 to `most`; `what` names it in the refusal.
int count_of(const QString& text, int most, const QString& what) {
    // toInt must accept the whole text, so "4x" and an empty text fail as well as numbers out of
    // range. With `most` at 256, "0" and "257" are refused.
    bool ok = false;
    const int count = text.toInt(&ok);
    // The user's text goes in last, so a % in it cannot be taken for the place of another value.
    if (!ok || count < 1 || count > most)
        throw UsageError(QStringLiteral("%1には 1 から %2 までの数を指定してください: %3").arg(what).arg(most).arg(text).toStdString());
    return count;
}

int jobs_of(const QString& text) {
    // The name ends in a space because the message puts には directly after it: "--jobs には 1 から 256
    // まで…". The result is never 0, which run_options reads as "not given".
    return count_of(text, 256, QStringLiteral("--jobs "));
}

// Wants exactly ten characters on top of a valid date, so a date with a time behind it is refused,
// as is a day the calendar does not have.
QDate date_of(const QString& text) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid() || text.size() != 10)
        throw UsageError(QStringLiteral("--date には YYYY-MM-DD の形で日付を指定してください: %1").arg(text).toStdString());
    return date;
}

// Zero and negative starts are allowed. The limit of 10^15 either way stays far inside long long
// (about 9.2 × 10^18), so adding the position of a file or row to the start does not overflow.
long long start_of(const QString& text) {
    bool ok = false;
    const long long start = text.toLongLong(&ok);
    constexpr long long LIMIT = 1000000000000000LL;
    if (!ok || start < -LIMIT || start > LIMIT)
        throw UsageError(QStringLiteral("--start には整数を指定してください: %1").arg(text).toStdString());
    return start;
}

constexpr int MOST_SHARDS = 100000;

// Both shard options get their count here, so a count that was given is at least 1 and 0 can stand
// for "no shard".
int shard_count_of(const QString& text) {
    return count_of(text, MOST_SHARDS, QStringLiteral("分ける数"));
}

// "K/N", K from 1.
void set_shard(FillOptions& options, const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    bool ok = false;
    // `ok` stays false unless there are exactly two parts, so "3" and "1/2/3" end in the refusal
    // below. "3/10" gives index 3 of 10, while "0/10" and "11/10" are refused.
    const int index = parts.size() == 2 ? parts[0].toInt(&ok) : 0;
    // A bad N throws here with its own message, before K is judged.
    options.shard_count = parts.size() == 2 ? shard_count_of(parts[1]) : 0;
    if (!ok || index < 1 || index > options.shard_count)
        throw UsageError(QStringLiteral("--shard は K/N（1 ≦ K ≦ N）の形で指定してください: %1").arg(text).toStdString());
    options.shard_index = index;
}

// A Kubernetes Indexed Job numbers its pods from 0 in JOB_COMPLETION_INDEX.
void set_shard_count(FillOptions& options, const QString& text) {
    options.shard_count = shard_count_of(text);
    // An unset variable reads as an empty text, which toInt rejects, so running outside such a job
    // is refused instead of being taken for shard 1.
    const QString index_text = qEnvironmentVariable("JOB_COMPLETION_INDEX");
    bool ok = false;
    const int index = index_text.toInt(&ok);
    if (!ok || index < 0 || index >= options.shard_count)
        throw UsageError(QStringLiteral("--shard-count には環境変数 JOB_COMPLETION_INDEX（0 から %1）が必要です: 「%2」")
                             .arg(options.shard_count - 1)
                             .arg(index_text)
                             .toStdString());
    // From here on the index counts from 1, as with --shard: with a count of 4, the variable's 0
    // becomes 1/4 and its 3 becomes 4/4.
    options.shard_index = index + 1;
}

int copies_of(const QString& text) {
    return count_of(text, 999, QStringLiteral("--copies "));
}

// At least 1, because reserve_numbers uses count - 1 as the index of the last number it takes.
long long reserve_of(const QString& text) {
    bool ok = false;
    const long long count = text.toLongLong(&ok);
    constexpr long long LIMIT = 1000000000000000LL;
    if (!ok || count < 1 || count > LIMIT)
        throw UsageError(QStringLiteral("--reserve には 1 以上の数を指定してください: %1").arg(text).toStdString());
    return count;
}

// A reservation concerns the numbering of one template and fills nothing, so PDFs and data are
// refused.
void check_reserve(const FillOptions& options) {
    if (options.template_file.isEmpty() || !options.pdfs.isEmpty() || !options.data.isEmpty())
        throw UsageError("--reserve は --template と一緒に、PDFを指定せずに使ってください");
}

void check_watch(const FillOptions& options) {
    // The two are equal when both are missing or both are given, so this one test demands exactly
    // one of them.
    if (options.template_file.isEmpty() == options.folder.isEmpty())
        throw UsageError("--watch には --template と --folder のどちらか一方を指定してください");
    if (options.out_dir.isEmpty()) throw UsageError("--watch には --out-dir（記入したPDFの保存先）を指定してください");
    if (!options.pdfs.isEmpty() || !options.data.isEmpty())
        throw UsageError("--watch ではPDFも --data も指定しません（フォルダに置かれたPDFを記入します）");
    if (const std::optional<QString> problem = suffix_problem(options.suffix)) throw UsageError(problem->toStdString());
}

// Checks how the options fit together. The modes with rules of their own (help, reserve, watch,
// field listing) return early, so each test below may assume that none of them is active; moving a
// test up would apply it to those modes too.
void check(const FillOptions& options) {
    if (options.help) return;
    // Stands before the early returns below so that it holds for those modes as well.
    if (!options.print && (options.copies != 1 || !options.duplex.isEmpty()))
        throw UsageError("--copies と --duplex は --print と一緒に指定してください");
    if (options.reserve) return check_reserve(options);
    if (!options.watch.isEmpty()) return check_watch(options);
    // Reached only without --watch, so a --done-dir found here has no folder to belong to.
    if (!options.done_dir.isEmpty()) throw UsageError("--done-dir は --watch と一緒に指定してください");
    if (options.list_fields) {
        if (options.pdfs.size() != 1) throw UsageError("--list-fields にはPDFを 1 つだけ指定してください");
        return;
    }
    if (!options.template_file.isEmpty() && !options.folder.isEmpty())
        throw UsageError("--template と --folder のどちらか一方を指定してください");
    // A fillable form merged without a template fills its own fields.
    if (options.template_file.isEmpty() && options.folder.isEmpty() && options.data.isEmpty())
        throw UsageError("--template と --folder のどちらか一方を指定してください");
    if (options.pdfs.isEmpty()) throw UsageError("PDFを指定してください");
    if (const std::optional<QString> problem = suffix_problem(options.suffix)) throw UsageError(problem->toStdString());
    // Collects the options that mean something only with --data. They are refused without it
    // rather than ignored, so that nobody expects rows or names that the run would not use.
    const bool merge_only = !options.encoding.isEmpty() || !options.sheet.isEmpty() || !options.name_pattern.isEmpty() ||
                            !options.out_dir.isEmpty() || !options.combined.isEmpty() || !options.rows.isEmpty();
    if (options.data.isEmpty()) {
        if (merge_only || options.shard_count > 0)
            throw UsageError("--encoding、--sheet、--name、--out-dir、--combined、--rows、--shard は --data と一緒に指定してください");
        return;
    }
    // The single PDF is the form that is filled again for each row; merge_rows takes it as the
    // first of the list.
    if (options.pdfs.size() != 1) throw UsageError("--data には様式のPDFを 1 つだけ指定してください");
    if (!options.combined.isEmpty() && !options.out_dir.isEmpty())
        throw UsageError("--combined と --out-dir は一緒に指定できません");
    // Found before the rows are filled, not when the file is saved.
    if (options.combined.endsWith(QLatin1Char('/')) || QFileInfo(options.combined).isDir())
        throw UsageError(QStringLiteral("--combined には書き出す PDF のファイル名を指定してください（フォルダです）: %1")
                             .arg(options.combined)
                             .toStdString());
    // parse_fill_options has put the text in lower case, so "CP932" passes. merge_rows treats any
    // value other than cp932 as UTF-8, so a new encoding has to be added there too.
    if (!options.encoding.isEmpty() && options.encoding != QLatin1String("cp932") && options.encoding != QLatin1String("utf-8"))
        throw UsageError(QStringLiteral("--encoding には cp932 か utf-8 を指定してください: %1").arg(options.encoding).toStdString());
}

}  // namespace

// Starts at 1 because argv[0] is the program. An argument that cannot be decoded stops the run at
// once, instead of going on with a damaged name.
QStringList decode_arguments(int argc, const char* const* argv) {
    // The options whose value is a text, not the name of a file.
    static const QStringList TEXT_OPTIONS{"--answer", "--suffix", "--name", "--rows", "--date", "--start", "--jobs", "--encoding", "--sheet",
                                         "--shard", "--shard-count", "--reserve"};
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const std::optional<QString> text = command_line_name(raw);
        if (text) {
            args << *text;
            continue;
        }
        // args.last() is the argument just before the bad one. If it is an option that takes a
        // text, the message names that option; otherwise the bytes are reported as a file name.
        if (!args.isEmpty() && TEXT_OPTIONS.contains(args.last()))
            throw UsageError(QStringLiteral("%1 の値が UTF-8 ではありません（%2）。UTF-8 で指定してください")
                                 .arg(args.last(), shown_bytes(raw))
                                 .toStdString());
        throw UsageError(not_utf8_message(raw).toStdString());
    }
    return args;
}

// A repeated option overwrites its earlier value, except that PDFs and answers are collected and a
// second shard option is refused. Unknown options throw even next to --help, since the check that
// lets --help through runs only after the loop.
FillOptions parse_fill_options(const QStringList& args) {
    FillOptions options;
    bool only_files = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Only "--" at the start marks an option, so "-a.pdf" is a file. After a bare "--"
        // everything is a file, even "--b.pdf".
        if (only_files || !arg.startsWith(QLatin1String("--"))) {
            options.pdfs << arg;
        } else if (arg == QLatin1String("--")) {
            only_files = true;
        } else if (arg == QLatin1String("--template")) {
            options.template_file = value_of(args, i);
        } else if (arg == QLatin1String("--folder")) {
            options.folder = value_of(args, i);
        } else if (arg == QLatin1String("--suffix")) {
            options.suffix = value_of(args, i);
        } else if (arg == QLatin1String("--answer")) {
            add_answer(options, value_of(args, i));
        } else if (arg == QLatin1String("--jobs")) {
            options.jobs = jobs_of(value_of(args, i));
        } else if (arg == QLatin1String("--data")) {
            options.data = value_of(args, i);
        } else if (arg == QLatin1String("--encoding")) {
            // Put in lower case here so that the later comparisons need to know only one spelling.
            options.encoding = value_of(args, i).toLower();
        } else if (arg == QLatin1String("--sheet")) {
            options.sheet = value_of(args, i);
        } else if (arg == QLatin1String("--name")) {
            options.name_pattern = value_of(args, i);
        } else if (arg == QLatin1String("--out-dir")) {
            options.out_dir = value_of(args, i);
        } else if (arg == QLatin1String("--combined")) {
            options.combined = value_of(args, i);
        } else if (arg == QLatin1String("--rows")) {
            options.rows = value_of(args, i);
        } else if (arg == QLatin1String("--shard") || arg == QLatin1String("--shard-count")) {
            // A count above 0 shows that one of the two was given before, since both setters leave
            // at least 1.
            if (options.shard_count > 0) throw UsageError("--shard と --shard-count は一度だけ、どちらか一方を指定してください");
            if (arg == QLatin1String("--shard"))
                set_shard(options, value_of(args, i));
            else
                set_shard_count(options, value_of(args, i));
        } else if (arg == QLatin1String("--print") || arg.startsWith(QLatin1String("--print="))) {
            // Cuts off the 8 characters of "--print=", so "--print=Office" gives "Office". A bare
            // "--print" is shorter than that and gives an empty name, but the optional is set
            // either way, and that is what turns printing on.
            options.print = arg.mid(int(std::strlen("--print=")));
        } else if (arg == QLatin1String("--copies")) {
            options.copies = copies_of(value_of(args, i));
        } else if (arg == QLatin1String("--duplex")) {
            options.duplex = value_of(args, i);
            if (options.duplex != QLatin1String("long") && options.duplex != QLatin1String("short"))
                throw UsageError(QStringLiteral("--duplex には long（長辺とじ）か short（短辺とじ）を指定してください: %1").arg(options.duplex).toStdString());
        } else if (arg == QLatin1String("--watch")) {
            options.watch = value_of(args, i);
        } else if (arg == QLatin1String("--done-dir")) {
            options.done_dir = value_of(args, i);
        } else if (arg == QLatin1String("--reserve")) {
            options.reserve = reserve_of(value_of(args, i));
        } else if (arg == QLatin1String("--date")) {
            options.date = date_of(value_of(args, i));
        } else if (arg == QLatin1String("--start")) {
            options.start = start_of(value_of(args, i));
        } else if (arg == QLatin1String("--embed-fonts")) {
            options.embed_fonts = true;
        } else if (arg == QLatin1String("--flatten")) {
            options.flatten = true;
        } else if (arg == QLatin1String("--list-fields")) {
            options.list_fields = true;
        } else if (arg == QLatin1String("--dry-run")) {
            options.dry_run = true;
        } else if (arg == QLatin1String("--help")) {
            options.help = true;
        } else {
            throw UsageError(QStringLiteral("知らないオプションです: %1").arg(arg).toStdString());
        }
    }
    // Has to follow the loop: halfway through, a missing option could still be on its way.
    check(options);
    return options;
}

QString usage_text() {
    // Written by hand, with nothing tying it to the code: option names, defaults, the limits of
    // --shard and the meaning of the exit statuses have to be changed here together with the
    // parser and the constants in fill_command.h. run_fill_command prints it as it stands, so the
    // line breaks and the indentation are part of the text.
    return QStringLiteral(
        "使い方: kakiro-fill (--template FILE | --folder DIR) [--suffix TEXT] [--answer LABEL=VALUE]... "
        "[--jobs N] [--date YYYY-MM-DD] [--start N] [--embed-fonts] [--flatten]\n"
        "                    [--print[=PRINTER] [--copies N] [--duplex long|short]] [--dry-run] PDF...\n"
        "        kakiro-fill [--template FILE | --folder DIR] --data FILE [--encoding cp932|utf-8] [--sheet NAME] [--name PATTERN]\n"
        "                    [--out-dir DIR | --combined FILE.pdf] [--rows ROWS] [--answer LABEL=VALUE]... "
        "[--jobs N] [--flatten] [--shard K/N | --shard-count N] [--dry-run] FORM.pdf\n"
        "        kakiro-fill --template FILE --reserve N\n"        "        kakiro-fill --watch IN_DIR (--template FILE | --folder DIR) --out-dir DIR [--done-dir DIR] [--suffix TEXT]\n"
        "        kakiro-fill --list-fields FORM.pdf\n"
        "\n"
        "PDFをテンプレートで記入し、入力と同じフォルダに「元の名前 + 末尾文字」で保存します。\n"
        "  --template FILE       すべてのPDFにこのテンプレートを使う\n"
        "  --folder DIR          フォルダ内のテンプレートから特徴語とページサイズで自動判定する\n"
        "  --suffix TEXT         出力ファイル名の末尾（既定: _記入済）。入力と同じ名前になる場合は記入しない。\n"
        "                        / や \\ は使えない\n"
        "  --answer LABEL=VALUE  実行時入力の答え。指定のない項目は空欄になり警告が出る（LABEL= は意図した空欄）\n"
        "  --jobs N              同時に記入するPDFの数（既定: CPU のコア数）。結果と表示の順は 1 つずつの場合と同じ\n"
        "  --date YYYY-MM-DD     今日の日付と日付印にこの日付を書く（既定: 実行を始めた日。実行中は 1 つの日付）\n"
        "  --start N             連番をこの番号から振る（「前回の続きから」より優先し、その記録は進めない）\n"
        "  --embed-fonts         日本語フォント（BIZ UDゴシック、なければ IPAexゴシック）を使う文字だけにして\n"
        "                        出力に埋め込む（テンプレートの「フォントを埋め込む」と同じ）。日本語フォントのない\n"
        "                        環境でも同じ見た目になる。フォントがなければ埋め込まずに書き、警告する\n"
        "  --flatten             入力欄のあるPDF（フォーム）の入力欄を平坦化する: 入力欄の見た目をページに描き込み、\n"
        "                        入力欄を除く（どのビューアでも同じ見た目になり、編集はできなくなる）\n"
        "  --print[=PRINTER]     書き出したPDFを順に 1 つのジョブとしてプリンター（既定: いつものプリンター）へ送る。\n"
        "                        プリンターのフォントに頼らないよう、日本語フォントを埋め込んで書き出す\n"
        "  --copies N            印刷の部数（部単位）\n"
        "  --duplex long|short   両面印刷（長辺とじ / 短辺とじ）\n"
        "  --list-fields         PDFの入力欄（名前、種類、ページ、位置 mm、選択肢）を一覧し、何も書かない\n"
        "  --dry-run             何も書かず、各PDFに選ばれるテンプレートだけを表示する\n"
        "                        （差し込みでは列の対応と書き出すファイル名を表示する）\n"
        "\n"
        "差し込み（--data）: 様式のPDFをデータの 1 行ごとに記入する。1 行目の列名と同じ名前の実行時入力に\n"
        "その列の値が入る（前後の空白と全角・半角の違いは無視）。入力欄のあるPDFでは、列名と同じ名前の入力欄にも\n"
        "その列の値が入る（--template も --folder もなければ入力欄だけを記入する。チェックボックスは はい/いいえ、\n"
        "有/無、✓、○、1/0 など）。--combined のPDFは常に平坦化する。\n"
        "  --data FILE           CSV / TSV（Excel の「CSV (コンマ区切り)」= CP932、「CSV UTF-8」など）、\n"
        "                        または Excel のブック（.xlsx / .xlsm。セルは Excel の表示のとおり）\n"
        "  --sheet NAME          ブックのシート（既定: 最初のシート）\n"
        "  --encoding ENC        文字コード cp932 / utf-8（既定: BOM があれば UTF-8、UTF-8 として正しければ UTF-8、\n"
        "                        それ以外は CP932）\n"
        "  --name PATTERN        行ごとのファイル名。{列名}、{連番}（記入する行の 1 つ目が 1。テンプレートに連番の\n"
        "                        記入欄があればその番号）、{連番:3}（3 桁）、{行番号}（データの行の番号）、\n"
        "                        {元の名前}（既定: {元の名前}_{連番:3}）。末尾文字と .pdf が続く\n"
        "  --out-dir DIR         行ごとのPDFの保存先（既定: 様式と同じフォルダ）\n"
        "  --combined FILE.pdf   すべての行を 1 つのPDFにまとめる（行ごとにしおり。ファイル名はしおりの名前になる）\n"
        "  --rows ROWS           記入する行（例: 2-10,15。データの 1 行目が 1）。既定: すべての行\n"        "  --shard K/N           記入する行を順に N 個のまとまりに分け、K 番目（1 から）だけを記入する。\n"
        "                        ファイル名と連番は全体を 1 回で記入したときと同じ（複数のマシンで分けて記入する）\n"
        "  --shard-count N       --shard と同じ。K は環境変数 JOB_COMPLETION_INDEX（0 から。Kubernetes の\n"
        "                        Indexed Job）に 1 を足した数\n"
        "  --reserve N           テンプレートの「前回の続きから」の連番を N 個先に取り、その最初の番号を出力する\n"
        "                        （分けて記入するすべての実行に --start で渡す）\n"        "\n"
        "受付フォルダ（--watch IN_DIR）: 止めるまで IN_DIR を見張り、置かれたPDFを書き終わりを待って着いた順に\n"
        "記入して --out-dir に保存し、入力を --done-dir（既定: IN_DIR/済）へ移す。記入できないPDFは IN_DIR/エラー へ\n"
        "移し、理由を「名前.txt」に書く。記入の記録（--out-dir の .kakiro_watch.json）により、止めたり強制終了したり\n"
        "しても同じPDFを二度記入せず、連番も飛ばず重ならない。Ctrl+C / SIGTERM で記入中のPDFを終えてから止まる\n"
        "\n"
        "進み具合は標準エラーに、最後の集計は標準出力に出します。\n"
        "同じ名前の出力ファイルが既にあれば置き換えます（スクリプトからの繰り返し実行のため）。\n"
        "記入欄が 1 つも書けなかったPDFは何も書き出さず、前回の出力はそのまま残ります。\n"
        "終了コード: 0 すべてのPDFのすべての記入欄を書き込んだ / 1 問題か警告のあったPDFがある（記入できない、\n"
        "  印鑑がない・読めない、ページがない、ページの外にある記入欄、\n"
        "  ページからはみ出す文字、読めないため除いたページ、答えのない実行時入力、\n"
        "  フォルダ内の読めないテンプレートなど）/\n"
        "  2 使い方やテンプレート、差し込みデータの誤り（UTF-8 ではないファイル名も）。このとき何も書き出さない\n");
}

}  // namespace kakiro::cli
