// kakiro-fill on encrypted, damaged and aliased files: never a corrupt
// output, never a false success, never an input overwritten.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "cli_process.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;
using testing::run_program;

// Three pages reading "Page 1" to "Page 3"; `page2` goes into the second
// page's dictionary and `content2` replaces its content stream object.
QByteArray three_pages(const QByteArray& page2 = {}, const QByteArray& content2 = {}) {
    // Objects are numbered by their place in this list, from 1. The loop adds a page and its
    // content in turn, so the pages are 4, 6 and 8, as /Kids says, and the contents are 5 + 2 * i:
    // 5, 7 and 9.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (int i = 0; i < 3; ++i) {
        // page2 follows the /Resources already written, so passing another /Resources makes a
        // duplicate key in that dictionary.
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> " +
                       (i == 1 ? page2 : QByteArray()) + " /Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>";
        const QByteArray content = "BT /F1 12 Tf 72 700 Td (Page " + QByteArray::number(i + 1) + ") Tj ET";
        objects << (i == 1 && !content2.isEmpty() ? content2 : testing::stream_object(content));
    }
    return testing::pdf_from_objects(objects);
}

// Every test gets its own temporary folder and a template that writes FILLED on the page. Finding
// that word in an output shows that the filling took place, not just that a file was copied.
class HostileInputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The empty signature is enough because the tests name this template with --template, so
        // no matching takes place.
        write_template(tpl, Json{{"name", "t"}, {"signature", Json::array()},
                                 {"fields", Json::parse(R"([{"value": "FILLED", "x": 72, "y": 72}])")}});
    }
    QString put(const QString& name, const QByteArray& bytes) const {
        const QString path = home.file(name);
        testing::write_bytes(path, bytes);
        return path;
    }
    // The "-" sends pdftotext's text to standard output. If the tool cannot run, the result is
    // empty and the contains checks fail.
    QString text_of(const QString& path) const { return run_program("pdftotext", {path, "-"}).out; }

    // Must stay above tpl, whose path is taken from it.
    testing::TempHome home;
    const QString tpl = home.file("t.kktpl.json");
};

TEST_F(HostileInputsTest, PasswordFilesAreRefusedAndOwnerOnlyOnesFilledUnencrypted) {
    // A file with a user password cannot be opened without it, so it is refused. One with an empty
    // user password and only an owner password opens for anybody; it is filled, and its output
    // carries no encryption.
    const struct {
        const char* name;
        QStringList encrypt;  // qpdf's arguments before "--"
        bool refused;
    } cases[] = {
        {"user-aes256", {"user", "owner", "256"}, true},
        {"user-rc4-128", {"user", "owner", "128", "--use-aes=n"}, true},
        {"owner-rc4-40", {"", "owner", "40"}, false},
        {"owner-rc4-128", {"", "owner", "128", "--use-aes=n"}, false},
        {"owner-aes128", {"", "owner", "128", "--use-aes=y"}, false},
        {"owner-aes256", {"", "owner", "256"}, false},
    };
    const QString plain = put("plain.pdf", three_pages());
    for (const auto& c : cases) {
        const QString in = home.file(QString::fromUtf8(c.name) + ".pdf");
        // qpdf makes the RC4 files only when --allow-weak-crypto is given. The three words after
        // --encrypt are the user password, the owner password and the key length.
        const ProcessResult made = run_program(
            "qpdf", QStringList{"--allow-weak-crypto", "--encrypt"} + c.encrypt + QStringList{"--", plain, in});
        // Stops the test here, since a missing input would also give status 1 and could pass for a
        // refusal.
        ASSERT_EQ(made.status, 0) << c.name << made.err.toStdString();
        const QString out = home.file(QString::fromUtf8(c.name) + "_記入済.pdf");
        const ProcessResult run = kakiro_fill({"--template", tpl, in});
        if (c.refused) {
            EXPECT_EQ(run.status, 1) << c.name;
            // The reason must stand next to the file's name, and no output may exist, not even an
            // empty one.
            EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.name) + ".pdf: パスワードで保護されています")) << run.out.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out)) << c.name;
            continue;
        }
        EXPECT_EQ(run.status, 0) << c.name << run.out.toStdString();
        const ProcessResult check = run_program("qpdf", {"--check", out});
        EXPECT_EQ(check.status, 0) << c.name << check.out.toStdString() << check.err.toStdString();
        EXPECT_TRUE(check.out.contains("File is not encrypted")) << c.name;
        const QString text = text_of(out);
        // Page 3 is looked for as well as FILLED, to show that the pages after the filled one were
        // decrypted and kept.
        EXPECT_TRUE(text.contains("FILLED") && text.contains("Page 3")) << c.name << text.toStdString();
    }

    // Choosing among templates reads the file too: it says why, not "no match".
    QDir().mkpath(home.file("set"));
    // Two templates with signatures, so that a choice has to be made from the page's text, which
    // needs the file opened.
    for (const char* word : {"Page", "Invoice"})
        write_template(home.file("set/" + QString::fromUtf8(word) + ".kktpl.json"),
                       Json{{"name", word}, {"signature", Json::array({word})}, {"fields", Json::array()}});
    // Uses the encrypted file that the loop above left in the folder.
    const ProcessResult chosen = kakiro_fill({"--folder", home.file("set"), home.file("user-aes256.pdf")});
    EXPECT_EQ(chosen.status, 1);
    EXPECT_TRUE(chosen.out.contains("user-aes256.pdf: パスワードで保護されています")) << chosen.out.toStdString();
}

TEST_F(HostileInputsTest, DamagedFilesNeverSucceedWithFewerReadablePages) {
    QByteArray broken_header = three_pages();
    // The misspelt word has the same length, so the other objects keep their offsets. Object 6 is
    // the second page, which is why only pages 1 and 3 remain readable.
    broken_header.replace("6 0 obj", "6 0 ojb");
    // The first two cases are damage that readers cope with: a stream longer than its /Length, and
    // a key given twice. Both must keep all three pages. The third loses a page and must say so,
    // and the last has no page to fill.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList readable;  // the page texts of the input that a reader shows
        const char* dropped;   // the warning for a page left out, if any
    } cases[] = {
        {"wrong-length", three_pages({}, "<< /Length 5 >>\nstream\nBT /F1 12 Tf 72 700 Td (Page 2) Tj ET\nendstream"),
         {"Page 1", "Page 2", "Page 3"}, nullptr},
        {"duplicated-resources", three_pages("/Resources << /Font << /F1 3 0 R >> >>"), {"Page 1", "Page 2", "Page 3"},
         nullptr},
        {"broken-object-header", broken_header, {"Page 1", "Page 3"}, "broken-object-header.pdf: 2 ページ目を読めないため除きました"},
        {"page-less", testing::pdf_from_objects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}),
         {}, nullptr},
    };
    for (const auto& c : cases) {
        const QString in = put(QString::fromUtf8(c.name) + ".pdf", c.bytes);
        const QString out = home.file(QString::fromUtf8(c.name) + "_記入済.pdf");
        const ProcessResult run = kakiro_fill({"--template", tpl, in});
        // An empty list stands for a file that must fail with no output, so the reading checks
        // below do not apply.
        if (c.readable.isEmpty()) {
            EXPECT_EQ(run.status, 1) << c.name;
            EXPECT_TRUE(run.out.contains("読めるページがありません")) << c.name << run.out.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out)) << c.name;
            continue;
        }
        // A page left out is said, and an unattended run notices it.
        ASSERT_EQ(run.status, c.dropped ? 1 : 0) << c.name << run.out.toStdString();
        if (c.dropped) {
            EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.dropped))) << c.name << run.out.toStdString();
        }
        // Both MuPDF and poppler read every page the input showed.
        const QString scratch = home.file("scratch.txt");
        // mutool writes its text to a scratch file, which is read back below; the next case
        // overwrites it.
        EXPECT_EQ(run_program("mutool", {"draw", "-q", "-F", "txt", "-o", scratch, out}).status, 0) << c.name;
        const QString mupdf = QString::fromUtf8(testing::read_bytes(scratch));
        const QString poppler = text_of(out);
        for (const QString& page : c.readable) {
            EXPECT_TRUE(mupdf.contains(page)) << c.name << ": " << mupdf.toStdString();
            EXPECT_TRUE(poppler.contains(page)) << c.name << ": " << poppler.toStdString();
        }
        EXPECT_TRUE(poppler.contains("FILLED")) << c.name;
    }
}

// Four ways in which the path of an output can lead to an input: a symbolic link to it, a suffix
// with a folder in it, a hard link, and a name that is itself among the inputs. In each one the
// inputs must keep their bytes.
TEST_F(HostileInputsTest, AnOutputThatReachesAnInputIsRefused) {
    const QString a = put("a.pdf", three_pages());
    const QString b = put("b.pdf", three_pages());
    // One copy serves both files, as a.pdf and b.pdf are written with the same bytes.
    const QByteArray original = testing::read_bytes(a);
    const auto unchanged = [&] { return testing::read_bytes(a) == original && testing::read_bytes(b) == original; };

    // The output name is a link to the input itself.
    ASSERT_TRUE(QFile::link(a, home.file("a_記入済.pdf")));
    // The paths differ as text, so this is caught only if the link is followed before comparing.
    ProcessResult run = kakiro_fill({"--template", tpl, a});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains("a.pdf: 出力が入力と同じパスです")) << run.out.toStdString();
    // The refusal must not remove or replace the link either.
    EXPECT_TRUE(QFileInfo(home.file("a_記入済.pdf")).isSymLink());
    // Frees the output name of a.pdf, which the steps below take up again.
    QFile::remove(home.file("a_記入済.pdf"));

    // "a" + "_x/../b" + ".pdf" would spell the other input: a suffix never
    // holds a folder separator.
    run = kakiro_fill({"--template", tpl, "--suffix", "_x/../b", a, b});
    // A malformed option is a usage error, so the status is 2 where a refused file gives 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("フォルダの区切り")) << run.err.toStdString();

    // The output name is a hard link to the other input, or is the other input.
    ASSERT_EQ(::link(QFile::encodeName(b).constData(), QFile::encodeName(home.file("a_記入済.pdf")).constData()), 0);
    // A hard link has no target to follow: the two names are equal parts of one file, so comparing
    // resolved paths would not find it.
    run = kakiro_fill({"--template", tpl, a, b});
    EXPECT_TRUE(run.out.contains("a.pdf: 出力先が別の入力ファイルと同じです（b.pdf）")) << run.out.toStdString();
    QFile::remove(home.file("a_記入済.pdf"));
    // A separate copy this time, passed as the second input, so the clash is between the output
    // name of the first and the name of the second.
    QFile::copy(a, home.file("a_記入済.pdf"));
    run = kakiro_fill({"--template", tpl, a, home.file("a_記入済.pdf")});
    EXPECT_TRUE(run.out.contains("a.pdf: 出力先が別の入力ファイルと同じです（a_記入済.pdf）")) << run.out.toStdString();
    EXPECT_EQ(testing::read_bytes(home.file("a_記入済.pdf")), original);
    EXPECT_TRUE(unchanged());
}

// A link to a file that is not an input is no reason to refuse. The output takes the place of the
// link itself, and what the link points to is left as it was.
TEST_F(HostileInputsTest, ASymlinkedOutputIsReplacedAsALink) {
    const QString a = put("a.pdf", three_pages());
    const QString foreign = put("foreign.txt", "someone else's");
    // One target exists and one does not. Writing through the link would change the first and
    // create the second, which the two checks after the loop rule out.
    for (const QString& target : {foreign, home.file("gone.pdf")}) {
        // Does nothing on the first pass; on the second it removes the output of the first,
        // without which the link could not be made.
        QFile::remove(home.file("a_記入済.pdf"));
        ASSERT_TRUE(QFile::link(target, home.file("a_記入済.pdf")));
        const ProcessResult run = kakiro_fill({"--template", tpl, a});
        EXPECT_EQ(run.status, 0) << run.out.toStdString();
        EXPECT_FALSE(QFileInfo(home.file("a_記入済.pdf")).isSymLink());
        EXPECT_TRUE(text_of(home.file("a_記入済.pdf")).contains("FILLED"));
    }
    // Checked after both passes, as the file must outlive the run that replaced its link.
    EXPECT_EQ(testing::read_bytes(foreign), QByteArray("someone else's"));
    EXPECT_FALSE(QFileInfo::exists(home.file("gone.pdf")));
}

// The common causes read in Japanese, the system's own words after them.
TEST_F(HostileInputsTest, MessagesSayTheCauseInJapanese) {
    const QString text = put("notes.pdf", "these are notes, not a PDF");
    // Both files fail for different reasons in one run, so the first failure must not keep the
    // second from being reported.
    const ProcessResult run = kakiro_fill({"--template", tpl, text, home.file("missing.pdf")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains("notes.pdf: PDF ファイルではないか、壊れています（")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("missing.pdf: ファイルまたはフォルダが見つかりません（No such file or directory）"))
        << run.out.toStdString();
}

// A folder made read-only and a disk made full, in a mount namespace of
// this test's own, so that even root meets them.
TEST_F(HostileInputsTest, FailedWritesKeepTheirReason) {
    // Tries the same kind of namespace first. A system that forbids it, or has no unshare (status
    // -1), skips the test and does not fail it.
    if (run_program("unshare", {"-rm", "true"}).status != 0) GTEST_SKIP() << "no user and mount namespaces here";
    const QString folder = home.file("place");
    QDir().mkpath(folder);
    const QString in = put("place/in.pdf", three_pages());
    const QByteArray original = testing::read_bytes(in);
    // The paths go into a shell command between single quotes, so they must not contain one
    // themselves.
    const QString fill = QStringLiteral("'%1' --template '%2' '%3'").arg(QStringLiteral(KAKIRO_FILL), tpl, in);
    // Each setup runs in the shell before the program. The folder is bound to itself because only
    // a mount point can be remounted read-only. The 256k tmpfs covers the folder and hides in.pdf,
    // so a copy is put back before the filler uses up the rest; head fails once the disk is full,
    // and "; true" lets the chain go on.
    const struct {
        const char* name;
        QString setup;
        const char* expected;
    } cases[] = {
        {"read-only folder", QStringLiteral("mount --bind '%1' '%1' && mount -o remount,bind,ro '%1'").arg(folder),
         "を保存できません: 書き込みが禁止された場所です（Read-only file system）"},
        {"full disk",
         QStringLiteral("mount -t tmpfs -o size=256k tmpfs '%1' && cp '%2' '%3' && (head -c 1M /dev/zero > '%1/filler'; true)")
             .arg(folder, home.file("copy.pdf"), in),
         "を保存できません: ディスクの空き容量が足りません（No space left on device）"},
    };
    // Kept outside the folder, where the tmpfs does not hide it.
    QFile::copy(in, home.file("copy.pdf"));
    for (const auto& c : cases) {
        // -r maps the user to root, so that mount is allowed, and -m gives the command its own
        // mounts, which vanish when it ends. With exec the status is the program's own.
        const ProcessResult run = run_program("unshare", {"-rm", "sh", "-c", c.setup + " && exec " + fill});
        EXPECT_EQ(run.status, 1) << c.name << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.expected))) << c.name << ": " << run.out.toStdString();
        EXPECT_FALSE(run.out.contains("Unknown error")) << c.name;
    }
    // The mounts are gone by now, so this reads the real folder: the input is as it was and no
    // output was left in it.
    EXPECT_EQ(testing::read_bytes(in), original);
    EXPECT_FALSE(QFileInfo::exists(home.file("place/in_記入済.pdf")));
}

// A name that is not UTF-8 is refused, never taken for the file whose name
// it decodes to.
TEST_F(HostileInputsTest, ANameThatIsNotUtf8IsRefusedNotMappedToALookAlike) {
    // U+FFFD is what a decoder puts in place of the byte 0xFF. With this file present, a program
    // that decodes the name and carries on would fill the wrong file and report success.
    const QString look_alike = put(QStringLiteral("bad\uFFFD.pdf"), three_pages());
    // The byte is made by printf in the shell (octal 377 is 0xFF), since a QString argument cannot
    // carry it. $0 is the program, $1 the folder and $2 the template.
    const ProcessResult run = run_program(
        "sh", {"-c", R"sh(cd "$1" && exec "$0" --template "$2" "$(printf 'bad\377.pdf')")sh", KAKIRO_FILL, home.path(), tpl});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("UTF-8 ではない名前は扱えません（bad\\xff.pdf）"))) << run.err.toStdString();
    // The output that filling the look-alike would have left.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("bad\uFFFD_記入済.pdf"))));
}

// A value is not a file name: its message says which option it is.
TEST_F(HostileInputsTest, AValueThatIsNotUtf8IsNamedByItsOption) {
    const ProcessResult run = run_program(
        "sh", {"-c", R"sh(exec "$0" --template "$1" --answer "$(printf 'a=\377')" "$2")sh", KAKIRO_FILL, tpl, home.file("x.pdf")});
    // x.pdf is not created. A missing input alone gives 1, so the 2 shows that the run ended over
    // the option.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--answer の値が UTF-8 ではありません（a=\\xff）"))) << run.err.toStdString();
}

// A folder given to --combined is refused before any row is filled.
TEST_F(HostileInputsTest, ACombinedFileThatNamesAFolderIsRefusedFirst) {
    put("form.pdf", three_pages());
    put("rows.csv", "a\n1\n");
    QDir().mkpath(home.file("out"));
    // An existing folder, the same with a slash, and a name that does not exist but ends in a
    // slash and so can only mean a folder.
    for (const QString& target : {home.file("out"), home.file("out") + "/", home.file("missing") + "/"}) {
        SCOPED_TRACE(target.toStdString());
        const ProcessResult run =
            kakiro_fill({"--template", tpl, "--data", home.file("rows.csv"), "--combined", target, home.file("form.pdf")});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("--combined には書き出す PDF のファイル名を指定してください（フォルダです）")))
            << run.err.toStdString();
        // The progress line of the first row would be here if the filling had begun.
        EXPECT_FALSE(run.err.contains("[1/1]")) << run.err.toStdString();
    }
}

// Names and data reach the terminal as text: a tab, a bell, an escape and
// a right-to-left override are shown escaped, and a line break in a name
// makes no line of its own.
TEST_F(HostileInputsTest, ControlAndReorderingCharactersAreShownEscaped) {
    // The literal is split after \x07 because a hex escape takes every hex digit that follows, and
    // the "c" is one. The file is not created: the failure prints its name in both outputs.
    const QString hostile = home.file(QString::fromUtf8("a\tb\x07" "c\x1b[31md\u202Eevil\nfake.pdf"));
    const ProcessResult run = kakiro_fill({"--template", tpl, hostile});
    EXPECT_EQ(run.status, 1);
    const QString escaped = QStringLiteral("a\\tb\\x07c\\x1b[31md\\u202eevil\\nfake.pdf: ");
    EXPECT_TRUE(run.out.contains(escaped)) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(escaped)) << run.err.toStdString();
    for (const QString& printed : {run.out, run.err}) {
        // The line break is not in this list, as the output has its own. The check below looks for
        // one directly before the name's second half.
        for (const QChar raw : {QChar('\t'), QChar('\x07'), QChar('\x1b'), QChar(0x202E)})
            EXPECT_FALSE(printed.contains(raw)) << int(raw.unicode());
        EXPECT_FALSE(printed.contains(QStringLiteral("\nfake.pdf")));
    }
}

// Past a file-size limit the file that grows too large gets its reason,
// leaves nothing behind, and the batch goes on with the next.
TEST_F(HostileInputsTest, AFileSizeLimitEndsOneFileAndTheBatchGoesOn) {
    // 200 * 1024 = 204800 bytes, one for each pixel of the 256 by 800 grey image below.
    QByteArray noise(200 * 1024, '\0');
    quint32 state = 12345;
    // A linear congruential generator that wraps at 32 bits, from which the top byte is taken.
    // Such noise hardly compresses, so the output stays above the limit even if its streams are
    // packed again, and the fixed start gives the same file on each run.
    for (char& byte : noise) byte = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    const QString large = put("large.pdf", testing::pdf_from_objects({
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im 5 0 R >> >> /Contents 4 0 R >>",
        testing::stream_object("q 500 0 0 500 50 50 cm /Im Do Q"),
        "<< /Type /XObject /Subtype /Image /Width 256 /Height 800 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
            QByteArray::number(noise.size()) + " >>\nstream\n" + noise + "\nendstream"}));
    const QString small = put("small.pdf", three_pages());
    // ulimit -f counts blocks of 512 bytes: 100 KB.
    const ProcessResult run = run_program(
        "sh", {"-c", R"(ulimit -f 200 && exec "$0" --template "$1" "$2" "$3")", KAKIRO_FILL, tpl, large, small});
    // Crossing the limit raises SIGXFSZ, which by default kills the process and would give -1
    // here. A 1 means that the program outlived it and finished the batch.
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("完了: 記入 1 件、失敗 1 件（全 2 件）")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("large.pdf: "))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("ファイルが大きすぎます"))) << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.file("small_記入済.pdf")));
    // Hidden files are listed too, so a partial or temporary file left by the large one would show
    // up as an extra name.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"large.pdf", "small.pdf", "small_記入済.pdf", "t.kktpl.json"}));
}

}  // namespace
}  // namespace kakiro
