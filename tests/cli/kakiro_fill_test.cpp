/*
 * Runs kakiro-fill as a user would, on small PDFs and templates written to a temporary folder, and
 * checks its exit status, its printed text and the files it leaves. The tests hold it to three
 * statuses: 0 when all went well, 1 when a file or template had a problem, and 2 when the command
 * itself cannot be carried out. The summary, dry-run and help texts are read from standard output,
 * the progress lines and usage errors from standard error. Many texts are compared in full, so a
 * change of wording has to be made here too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/pdf/document.h"
#include "cli_process.h"
#include "engine/records/template_file.h"
#include "engine/stores/stamp_library.h"
#include "checking_tools.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;

class KakiroFillTest : public ::testing::Test {
protected:
    // Makes a one-page PDF whose only text is `word`, the text that a template's signature can
    // match.
    QString form(const QString& name, const QByteArray& word = "Invoice") {
        testing::FixturePage page;
        page.texts = {{72, 700, 12, word}};
        const QString path = home.file(name);
        testing::write_pdf(path, {page});
        return path;
    }
    QString template_file(const QString& name, const Json& tpl) {
        const QString path = home.file(name);
        write_template(path, tpl);
        return path;
    }
    // Reads the first page only, which is enough for the one-page files of form().
    QString text_of(const QString& path) { return pdf::Document::open(path).page(0).text(); }
    // Lists the files directly in the folder. Subfolders and what is in them do not appear, so the
    // tests can keep template sets there.
    QStringList files() const { return QDir(home.path()).entryList(QDir::Files, QDir::Name); }

    // One fixed text and two run-time inputs, so a run that answers neither input gets two
    // warnings. The signature is JSON text; the default is an empty list.
    static Json filling_template(const char* name = "見積", const char* signature = "[]") {
        return Json{{"name", name},
                    {"signature", Json::parse(signature)},
                    {"fields", Json::parse(R"([{"value": "FILLED", "x": 72, "y": 72},
                        {"type": "prompt", "label": "宛名", "x": 72, "y": 100},
                        {"type": "prompt", "label": "件名", "x": 72, "y": 120}])")}};
    }

    testing::TempHome home;
};

// A template nested beyond the bound is a template error, and in a folder
// it is left out like any other file that is no template, with a warning.
TEST_F(KakiroFillTest, TemplatesNestedTooDeepAreRefused) {
    const QString pdf = form("a.pdf");
    const QString deep = home.file("deep.kktpl.json");
    // Built as text because the point is the parser: 100000 arrays inside each other, which would
    // take a recursive reader as many calls deep.
    testing::write_bytes(deep, R"({"fields": )" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}");
    const ProcessResult alone = kakiro_fill({"--template", deep, pdf});
    // Named directly, the template is all the run has to go on, so this is a usage error. In the
    // folder below the same file is a warning with status 1.
    EXPECT_EQ(alone.status, 2);
    EXPECT_TRUE(alone.err.contains(QStringLiteral("入れ子が深すぎます"))) << alone.err.toStdString();

    const QString folder = home.file("set");
    QDir().mkpath(folder);
    QFile::rename(deep, folder + "/deep.kktpl.json");
    write_template(folder + "/good.kktpl.json", filling_template());
    // Both inputs are answered with empty texts, so no other warning can be behind the status 1.
    const ProcessResult run = kakiro_fill({"--folder", folder, "--answer", "宛名=", "--answer", "件名=", pdf});
    EXPECT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("テンプレートを読めません: deep.kktpl.json（JSON の入れ子が深すぎます")))
        << run.out.toStdString();
    EXPECT_TRUE(text_of(home.file("a_記入済.pdf")).contains("FILLED"));
}

// A folder whose other template does not read fills with the one left, as
// a folder of one template does, and says so; the unreadable one is named.
TEST_F(KakiroFillTest, AFolderNamesItsUnreadableTemplatesAndTheOneUsed) {
    const QString pdf = form("a.pdf");
    const QString folder = home.file("set");
    QDir().mkpath(folder);
    // The signature asks for "Order" while the page says "Invoice". The template is used all the
    // same, because a single template is not matched against the page.
    write_template(folder + "/good.kktpl.json", filling_template("注文書", R"(["Order"])"));
    const QStringList answers{"--answer", "宛名=", "--answer", "件名="};
    const ProcessResult alone = kakiro_fill(QStringList{"--folder", folder} + answers + QStringList{pdf});
    EXPECT_EQ(alone.status, 0) << alone.out.toStdString();
    // The whole output is compared: nothing beyond the count and the note that no matching took
    // place.
    EXPECT_EQ(alone.out, QStringLiteral("完了: 1 件\n判定なし: 1 件だけのテンプレートを使用\n"));

    // The JSON breaks off after the key, so the file cannot be parsed. One readable template is
    // left in the folder.
    testing::write_bytes(folder + "/broken.kktpl.json", "{\"name\": ");
    const ProcessResult run = kakiro_fill(QStringList{"--folder", folder} + answers + QStringList{pdf});
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split('\n');
    ASSERT_GE(lines.size(), 5) << run.out.toStdString();
    // The count and the note stay as they were, and the warnings follow after an empty line and a
    // heading.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral("完了: 1 件"), QStringLiteral("判定なし: 1 件だけのテンプレートを使用"),
                                            QString(), QStringLiteral("【エラー / 警告】")}));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("テンプレートを読めません: broken.kktpl.json（JSON の書式が正しくありません")))
        << lines[4].toStdString();
    EXPECT_TRUE(text_of(home.file("a_記入済.pdf")).contains("FILLED"));

    // A dry run has no summary, so the unreadable template comes first in its output, and the
    // status is 1 here as well.
    const ProcessResult dry = kakiro_fill({"--folder", folder, "--dry-run", pdf});
    EXPECT_EQ(dry.status, 1);
    EXPECT_TRUE(dry.out.startsWith(QStringLiteral("テンプレートを読めません: broken.kktpl.json"))) << dry.out.toStdString();
}

// A run-time input without --answer is filled blank with a warning; one
// answered empty is a deliberate blank.
TEST_F(KakiroFillTest, AnUnansweredInputIsAWarningAndAnEmptyAnswerIsNot) {
    const QString pdf = form("a.pdf");
    const QString tpl = template_file("t.kktpl.json", filling_template());
    // The cases differ only in the answers. Leaving an input out costs one warning each and status
    // 1, while "件名=" counts as an answer and gives status 0.
    const struct {
        const char* what;
        QStringList answers;
        int status;
        QStringList warnings;
    } cases[] = {
        {"none", {}, 1,
         {QStringLiteral("a.pdf: 実行時入力「宛名」の答えがないため空欄です"),
          QStringLiteral("a.pdf: 実行時入力「件名」の答えがないため空欄です")}},
        {"one", {"--answer", "宛名=山田 様"}, 1, {QStringLiteral("a.pdf: 実行時入力「件名」の答えがないため空欄です")}},
        {"one empty", {"--answer", "宛名=山田 様", "--answer", "件名="}, 0, {}},
    };
    for (const auto& c : cases) {
        // Each case writes over the output of the one before, which is not reported as a problem.
        const ProcessResult run = kakiro_fill(QStringList{"--template", tpl} + c.answers + QStringList{pdf});
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out.toStdString();
        // The complete expected output, so an additional warning fails the case just as a missing
        // one does.
        const QString expected = c.warnings.isEmpty() ? QStringLiteral("完了: 1 件\n")
                                                      : QStringLiteral("完了: 1 件\n\n【エラー / 警告】\n") +
                                                            c.warnings.join('\n') + '\n';
        EXPECT_EQ(run.out, expected) << c.what;
    }
}

TEST_F(KakiroFillTest, FillsBesideTheInputsAndSumsUp) {
    // A space and Japanese letters in the name, and below an extension in capitals, which the
    // output has to keep: B.PDF becomes B_done.PDF.
    const QString a = form("見積 書.pdf");
    const QString b = form("B.PDF");
    const QString tpl = template_file("t.kktpl.json", filling_template());
    const ProcessResult run =
        kakiro_fill({"--template", tpl, "--answer", "宛名=山田 様", "--answer", "件名=", "--suffix", "_done", a, b});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "完了: 2 件\n");
    // One progress line for each file and nothing else on standard error.
    EXPECT_EQ(run.err.count('\n'), 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("[1/2]") && run.err.contains("[2/2]"));
    const QString filled = text_of(home.file("見積 書_done.pdf"));
    EXPECT_TRUE(filled.contains("FILLED") && filled.contains("山田 様")) << filled.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.file("B_done.PDF")));
}

// Files filled side by side still report in the order they were given.
TEST_F(KakiroFillTest, ParallelJobsReportInInputOrder) {
    QStringList pdfs;
    for (int i = 0; i < 8; ++i) pdfs << form(QStringLiteral("f%1.pdf").arg(i));
    // The third file fails at once while others are still being filled, which would put its line
    // in the wrong place if the results were printed as they came in.
    testing::write_bytes(pdfs[2], "not a pdf");
    const QString tpl = template_file("t.kktpl.json", filling_template());
    const ProcessResult run = kakiro_fill(QStringList{"--template", tpl, "--jobs", "3"} + pdfs);
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8) << run.err.toStdString();
    for (int i = 0; i < 8; ++i) {
        // The counter starts at 1 and the names at f0, so the first line reads "[1/8] f0.pdf".
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("[%1/8] f%2.pdf").arg(i + 1).arg(i))) << lines[i].toStdString();
    }
    EXPECT_TRUE(run.out.startsWith("完了: 記入 7 件、失敗 1 件（全 8 件）")) << run.out.toStdString();
}

TEST_F(KakiroFillTest, ProblemLinesGiveStatusOne) {
    const QString good = form("good.pdf");
    testing::write_bytes(home.file("broken.pdf"), "not a pdf");
    const QString tpl = template_file("t.kktpl.json", filling_template());
    // The broken file comes first, to show that the batch goes on to the good one after a failure.
    const ProcessResult run = kakiro_fill({"--template", tpl, home.file("broken.pdf"), good});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.startsWith("完了: 記入 1 件、失敗 1 件（全 2 件）\n\n【エラー / 警告】\nbroken.pdf: ")) << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.file("good_記入済.pdf")));

    const QByteArray before = testing::read_bytes(good);
    // An empty suffix makes the output name equal to the input name. It is refused for that file,
    // with status 1, and the input keeps its bytes.
    const ProcessResult same = kakiro_fill({"--template", tpl, "--suffix", "", good});
    EXPECT_EQ(same.status, 1);
    EXPECT_EQ(same.out, "完了: 記入 0 件、失敗 1 件（全 1 件）\n\n【エラー / 警告】\ngood.pdf: 出力が入力と同じパスです（末尾文字を設定してください）\n");
    EXPECT_EQ(testing::read_bytes(good), before);
}

// 0 only when every field of every file shows on its page: an unattended
// run must notice a form that went out without its seal or a field.
TEST_F(KakiroFillTest, ExitStatusSaysWhetherEveryFieldShows) {
    // The data is correct base64 but decodes to no image, so this stamp is found and then cannot
    // be drawn. The id "gone" in the cases below is not saved, which gives the other message.
    save_stamps(Json::array({Json{{"id", "0badf00d"}, {"name", "壊れ印"}, {"data", QByteArray("no image").toBase64().toStdString()},
                                  {"w", 10}, {"h", 10}}}));
    const QString one_page = form("form.pdf");
    const QString dropped = home.file("dropped.pdf");
    // /Kids holds one reference and the bare number 42, while /Count says 2, so the second page
    // cannot be read and is left out.
    testing::write_bytes(dropped, testing::pdf_from_objects(
                                      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 42] /Count 2 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                                       testing::stream_object("0 0 1 rg 10 10 50 50 re f")}));
    // The page number in a template counts from 0, so 1 is reported as page 2. The two edge cases
    // differ only in x: eight B of 0.667 em at 14 points are 74.704 wide, so from 520.296 the text
    // ends exactly at 595 and passes, while from 530 it ends at 604.704 and is reported.
    const struct {
        const char* what;
        QString pdf;
        const char* field;
        int status;
        const char* line;  // in the summary
    } cases[] = {
        {"clean", one_page, R"({"value": "X", "x": 72, "y": 72})", 0, "完了: 1 件"},
        {"missing seal", one_page, R"({"type": "image", "stamp_id": "gone", "name": "社印", "x": 72, "y": 72})", 1,
         "form.pdf: 印鑑が見つかりません: 社印"},
        {"undecodable seal", one_page, R"({"type": "image", "stamp_id": "0badf00d", "name": "壊れ印", "x": 72, "y": 72})", 1,
         "form.pdf: 印鑑の画像を読めません: 壊れ印"},
        {"missing page", one_page, R"({"value": "X", "page": 1, "x": 72, "y": 72})", 1,
         "form.pdf: 2 ページ目がありません（固定文字「X」）"},
        {"outside the page", one_page, R"({"value": "X", "x": -72.7, "y": 72})", 1,
         "form.pdf: 記入欄がページの外にあるため書き込めません（1 ページ目、固定文字「X」）"},
        {"text running off the page", one_page, R"({"value": "BBBBBBBB", "fontsize": 14, "x": 530, "y": 72})", 1,
         "form.pdf: 記入欄の文字がページからはみ出しています（1 ページ目、固定文字「BBBBBBBB」）"},
        {"text ending on the page's edge", one_page, R"({"value": "BBBBBBBB", "fontsize": 14, "x": 520.296, "y": 72})", 0,
         "完了: 1 件"},
        {"dropped page", dropped, R"({"value": "X", "x": 72, "y": 72})", 1, "dropped.pdf: 2 ページ目を読めないため除きました"},
    };
    for (const auto& c : cases) {
        // The second field is in order in every case, so a bad first field must not cost the file
        // its output.
        const Json fields = Json::array({Json::parse(c.field), Json::parse(R"({"value": "KEPT", "x": 72, "y": 300})")});
        const QString tpl = template_file("t.kktpl.json", Json{{"name", "t"}, {"signature", Json::array()}, {"fields", fields}});
        const ProcessResult run = kakiro_fill({"--template", tpl, c.pdf});
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.line))) << c.what << ": " << run.out.toStdString();
        // A file written with a problem is still counted as done; a file that failed would start
        // the summary with 記入 and 失敗 counts.
        EXPECT_TRUE(run.out.startsWith("完了: 1 件")) << c.what;  // the rest of the file is written
    }
}

TEST_F(KakiroFillTest, UsageErrorsGiveStatusTwo) {
    const QString pdf = form("a.pdf");
    const QString tpl = template_file("t.kktpl.json", filling_template());
    testing::write_bytes(home.file("bad.kktpl.json"), "{");
    QDir().mkpath(home.file("empty"));
    // Covers no arguments, no template, no input, two sources at once, template files and folders
    // that are damaged, empty or missing, and bad options. The suffixes include one with
    // backslashes, refused like the one with slashes.
    const QList<QStringList> cases{
        {},
        {pdf},
        {"--template", tpl},
        {"--template", tpl, "--folder", home.path(), pdf},
        {"--template", home.file("bad.kktpl.json"), pdf},
        {"--template", home.file("missing.kktpl.json"), pdf},
        {"--folder", home.file("empty"), pdf},
        {"--folder", home.file("missing"), pdf},
        {"--template", tpl, "--bogus", pdf},
        {"--template", tpl, "--answer", "no equals sign", pdf},
        {"--template"},
        {"--template", tpl, "--suffix", "/../../escaped", pdf},
        {"--template", tpl, "--jobs", "0", pdf},
        {"--template", tpl, "--jobs", "two", pdf},
        {"--template", tpl, "--suffix", "_x\\..\\y", pdf},
    };
    for (const QStringList& args : cases) {
        const ProcessResult run = kakiro_fill(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        // The message goes to standard error and starts with the program's name, so it can be told
        // apart in a log.
        EXPECT_TRUE(run.err.startsWith("kakiro-fill: ")) << run.err.toStdString();
    }
    // No run wrote an output. The folder "empty" is not in the list, as files() leaves folders
    // out.
    EXPECT_EQ(files(), (QStringList{"a.pdf", "bad.kktpl.json", "t.kktpl.json"}));
}

TEST_F(KakiroFillTest, DryRunShowsChoicesAndWritesNothing) {
    const QString inv = form("inv.pdf", "Invoice");
    const QString other = form("other.pdf", "Nothing");
    const QString folder = home.file("set");
    QDir().mkpath(folder);
    write_template(folder + "/a.kktpl.json", filling_template("請求書", R"(["Invoice"])"));
    write_template(folder + "/b.kktpl.json", filling_template("注文書", R"(["Order"])"));
    const QStringList before = files();

    // Two templates, so the page text decides: "Invoice" finds its match, "Nothing" finds none.
    // One undecided file is enough for status 1, even though nothing is being written.
    const ProcessResult run = kakiro_fill({"--folder", folder, "--dry-run", inv, other});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "inv.pdf: 請求書（一致 1.00）\nother.pdf: 様式を判定できません（手動で選んでください）\n");

    // A template named directly is not matched against the page: the one for "Order" is accepted
    // for an invoice, and the output says that no matching took place.
    const ProcessResult single = kakiro_fill({"--template", folder + "/b.kktpl.json", "--dry-run", inv});
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out, "inv.pdf: 注文書（判定なし）\n");
    EXPECT_EQ(files(), before);
}

TEST_F(KakiroFillTest, HelpExplainsAndSucceeds) {
    const ProcessResult run = kakiro_fill({"--help"});
    EXPECT_EQ(run.status, 0);
    // The part about exit statuses is looked for as well, since scripts depend on them.
    for (const char* part : {"--template", "--folder", "--suffix", "--answer", "--dry-run", "終了コード"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(part))) << part;
}

// --embed-fonts embeds the Japanese font; where none is installed (here: a
// fontconfig that lists no font folder) the run says so once and writes
// the text as before, with exit status 1.
TEST_F(KakiroFillTest, EmbeddedFontsOrOneWarningWhereThereAreNone) {
    const QString tpl = template_file("t.kktpl.json", filling_template());
    // Shared by both runs, which therefore differ only in the suffix and in the fonts they can
    // find.
    const QStringList args{"--template", tpl, "--embed-fonts", "--answer", "宛名=山田様", "--answer", "件名=見積",
                           form("a.pdf"), form("b.pdf")};
    const ProcessResult embedded = kakiro_fill(args);
    EXPECT_EQ(embedded.status, 0) << embedded.out.toStdString();
    int code = 0;
    // pdffonts lists the type of each font in the file; this one shows that the Japanese font went
    // in as TrueType data.
    EXPECT_TRUE(testing::run_tool("pdffonts", {home.file("a_記入済.pdf")}, &code).contains("CID TrueType"));

    const QString no_fonts = home.file("no-fonts.conf");
    testing::write_bytes(no_fonts, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    // The suffix _b keeps these outputs apart from the first run's, so a_b.pdf can only come from
    // the run without fonts.
    const ProcessResult without = kakiro_fill(QStringList{"--suffix", "_b"} + args, {"FONTCONFIG_FILE=" + no_fonts});
    EXPECT_EQ(without.status, 1);
    // Two files and one warning: it belongs to the run and is not repeated for each file.
    EXPECT_EQ(without.out.count(QStringLiteral("埋め込むフォントが見つからない")), 1) << without.out.toStdString();
    EXPECT_TRUE(text_of(home.file("a_b.pdf")).contains(QStringLiteral("山田様")));
}

}  // namespace
}  // namespace kakiro
