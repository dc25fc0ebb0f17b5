// Helpers of bench/merge.sh:
//   merge_bench --csv ROWS FILE     writes merge data as Excel in Japan
//                                   does (CP932, CRLF): 件名, names, addresses
//   merge_bench --xlsx ROWS FILE    the same rows as an Excel workbook
//                                   (one sheet, a date column as Excel stores it)
//   merge_bench --watch FILE -- COMMAND...
//                                   runs COMMAND and prints when FILE first
//                                   appeared, how long it ran, and its peak
//                                   memory (the kernel's own accounting)

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "xlsx_fixture.h"

// POSIX leaves this declaration to the program; watch() hands it to the child, which so inherits
// the whole environment.
extern char** environ;

namespace {

// 髙 and 﨑 lie outside JIS X 0208 but inside CP932, so these names exercise its vendor extensions.
// With 8 family and 6 given names, a full name comes back after 24 rows.
const QStringList FAMILY{"佐藤", "髙橋", "鈴木", "田中", "山﨑", "渡辺", "伊藤", "中村"};
const QStringList GIVEN{"太郎", "花子", "一郎", "美咲", "翔太", "陽菜"};
const QStringList TOWNS{"東京都千代田区丸の内", "大阪府大阪市北区梅田", "愛知県名古屋市中区栄", "福岡県福岡市博多区"};

// Row i's cells: 件名, 氏名, 住所, 会社, 同意, 区分.
QStringList row_cells(int i) {
    // Every cell follows from i alone, so the CSV and the workbook hold the same rows. Row 1 gives
    // 見積 No.1, 髙橋 花子, 大阪府大阪市北区梅田2-2-2, ㈱サンプル商事 第2営業部, はい, A.
    return {QStringLiteral("見積 No.%1").arg(i), FAMILY[i % FAMILY.size()] + QLatin1Char(' ') + GIVEN[i % GIVEN.size()],
            QStringLiteral("%1%2-%3-%4").arg(TOWNS[i % TOWNS.size()]).arg(i % 9 + 1).arg(i % 20 + 1).arg(i % 30 + 1),
            QStringLiteral("㈱サンプル商事 第%1営業部").arg(i % 5 + 1), i % 2 ? QStringLiteral("はい") : QStringLiteral("いいえ"),
            i % 2 ? QStringLiteral("A") : QStringLiteral("B")};
}

int write_csv(int rows, const char* path) {
    QString text = QStringLiteral("件名,氏名,住所,会社,同意,区分\r\n");
    QStringEncoder cp932("CP932");
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    for (int i = 1; i <= rows; ++i) {
        QStringList cells = row_cells(i);
        // Only the address is quoted, so a reader of the file meets quoted and bare cells in one
        // row.
        cells[2] = QLatin1Char('"') + cells[2] + QLatin1Char('"');
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        // Encodes and writes in chunks of a little over 65,536 UTF-16 units, so memory stays flat
        // however many rows are asked for; the last row flushes the remainder.
        if (text.size() > 1 << 16 || i == rows) {
            file.write(cp932.encode(text));
            text.clear();
        }
    }
    return 0;
}

int write_xlsx(int rows, const char* path) {
    const auto text = [](const QString& ref, const QString& value) {
        // Inline strings keep each text in its own cell, with no shared string table to build. The
        // value goes in unescaped, so cell texts must hold no & or <.
        return "<c r=\"" + ref.toUtf8() + "\" t=\"inlineStr\"><is><t>" + value.toUtf8() + "</t></is></c>";
    };
    const QString columns = QStringLiteral("ABCDEF");
    const QStringList header{"件名", "氏名", "住所", "会社", "同意", "区分"};
    QByteArray data = "<row r=\"1\">";
    for (int c = 0; c < 6; ++c) data += text(columns[c] + QStringLiteral("1"), header[c]);
    data += "</row>";
    for (int i = 1; i <= rows; ++i) {
        // The header takes sheet row 1, so data row 1 lands in A2 to F2.
        const QString r = QString::number(i + 1);
        const QStringList cells = row_cells(i);
        data += "<row r=\"" + r.toUtf8() + "\">";
        for (int c = 0; c < 6; ++c) data += text(columns[c] + r, cells[c]);
        data += "</row>";
    }
    kakiro::testing::WorkbookParts parts;
    parts.sheets.push_back({QStringLiteral("名簿"), data, {}, {}});
    kakiro::testing::write_xlsx(QString::fromLocal8Bit(path), parts);
    return 0;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int watch(const char* first, char** command) {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // The child's output is discarded, leaving the line of figures as all that appears on stdout.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, command[0], &quiet, nullptr, command, environ) != 0) return 1;
    double first_ms = -1;
    int status = 0;
    rusage usage{};
    // WNOHANG makes wait4 return 0 while the child runs, so the loop polls about once a
    // millisecond; the call that reaps the child also fills in its usage.
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        // Only the first sighting counts. FILE must not exist beforehand, or it is seen at once;
        // if no poll sees it, the figure stays -1.
        if (first_ms < 0 && QFileInfo::exists(QString::fromLocal8Bit(first))) first_ms = ms_since(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Linux reports ru_maxrss in kilobytes, so the last figure is in MB: 51200 prints as 50.0.
    std::printf("%.0f %.0f %.1f\n", first_ms, ms_since(start), static_cast<double>(usage.ru_maxrss) / 1024);
    return WIFEXITED(status) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--csv") == 0) return write_csv(std::atoi(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--xlsx") == 0) return write_xlsx(std::atoi(argv[2]), argv[3]);
    // argv ends with a null pointer, so argv + 4 already is the terminated list that posix_spawnp
    // expects.
    if (argc >= 5 && std::strcmp(argv[1], "--watch") == 0 && std::strcmp(argv[3], "--") == 0) return watch(argv[2], argv + 4);
    std::fprintf(stderr, "usage: merge_bench --csv ROWS FILE | --xlsx ROWS FILE | --watch FILE -- COMMAND...\n");
    return 2;
}
