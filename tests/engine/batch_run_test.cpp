/*
 * Drives whole batch runs over small generated PDFs and checks what they leave on disk and what
 * they report. In the fixture tests a form is written into a temporary folder first, a template is
 * built as JSON, run_batch fills the files and puts questions to a callback, and the outputs are
 * reopened to read their text back. The result sorts files into done, problems, skipped and
 * not_done, with warnings kept apart, and the tests compare those lists as well as the summary
 * made from them. The remaining tests need no PDF: they build a BatchResult by hand, call the path
 * and label helpers, or step a RunOrder through its calls from two threads.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/batch/batch_run.h"
#include "engine/batch/run_order.h"
#include "engine/batch/template_set.h"
#include "engine/paths.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "engine/stores/stamp_library.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro::batch {
namespace {

using testing::FixturePage;

Json fixed(const char* value) {
    return Json{{"type", "fixed"}, {"value", value}, {"page", 0}, {"x", 72}, {"y", 72}};
}

// The caller picks y so that several prompts in one template land on separate lines and their
// answers can be counted in the page text.
Json prompt(const char* label, double y) {
    return Json{{"type", "prompt"}, {"label", label}, {"page", 0}, {"x", 72}, {"y", y}};
}

// The signature is given as JSON text, such as R"(["Invoice"])". The default "[]" makes a template
// that detection does not choose, but that is still applied when it is the only one in the run.
Json tpl(const char* name, const Json& fields, const char* signature = "[]") {
    return Json{{"name", name}, {"fields", fields}, {"signature", Json::parse(signature)}};
}

// Records the questions asked and answers "{label}@{base}".
struct Asker {
    QStringList asked;
    // The returned callback holds a pointer to this Asker, so the Asker must outlive it. Passing
    // Asker().fn() straight to run_batch works because the temporary lives until the end of that
    // full expression; keeping the callback of a temporary in a variable would leave it dangling.
    AskAnswer fn() {
        return [this](const PromptQuestion& question) -> std::optional<QString> {
            asked << question.base + "/" + question.label;
            return question.label + "@" + question.base;
        };
    }
};

class BatchRunTest : public ::testing::Test {
protected:
    // The word is the page's only text, so it decides which signature matches the form. A second
    // call with the same name writes to the same path.
    QString form(const QString& name, const QByteArray& word = "Invoice") {
        FixturePage page;
        page.texts = {{72, 700, 12, word}};
        const QString path = home.file(name);
        testing::write_pdf(path, {page});
        return path;
    }
    QString text_of(const QString& path) { return pdf::Document::open(path).page(0).text(); }
    // Sees only names that contain "_out", so a test that uses another suffix has to check its
    // files by path. A leftover whose name contains "_out" would show up here too.
    QStringList outputs() const {
        return QDir(home.path()).entryList({"*_out*"}, QDir::Files);
    }

    // gtest builds a new fixture object for each test, so a test starts with its own TempHome and
    // must write the inputs it needs.
    testing::TempHome home;
};

// A form that should carry a seal must not leave unnoticed without it; the
// file still counts as done, so exit statuses do not change.
TEST_F(BatchRunTest, MissingSealsAreNamedPerFileWithoutFailingIt) {
    const QString a = form("a.pdf");
    const QString b = form("b.pdf");
    const Json seal = Json{{"type", "image"}, {"stamp_id", "gone"}, {"name", "社印"}, {"x", 300}, {"y", 300}};
    // Without a name the warning has nothing to show but the stamp_id, which is why the expected
    // lines end in 0badf00d.
    const Json nameless = Json{{"type", "image"}, {"stamp_id", "0badf00d"}, {"x", 400}, {"y", 300}};
    Asker asker;
    // The same seal is listed twice, yet the expected warnings hold one line for it per file: 2
    // files with 2 distinct seals give 4 lines, not 6. The fixed text gives each file something to
    // write, so both can count as done.
    const BatchResult result = run_batch({a, b}, {tpl("t", Json::array({fixed("X"), seal, seal, nameless}))}, "_out",
                                         asker.fn());
    EXPECT_EQ(result.done, 2);
    EXPECT_TRUE(result.problems.isEmpty());
    EXPECT_EQ(result.warnings, (QStringList{"a.pdf: 印鑑が見つかりません: 社印", "a.pdf: 印鑑が見つかりません: 0badf00d",
                                            "b.pdf: 印鑑が見つかりません: 社印", "b.pdf: 印鑑が見つかりません: 0badf00d"}));
    // Warnings alone do not switch the first line to the longer form with separate counts; it
    // stays at the short "2 件" and the list follows under its heading.
    EXPECT_EQ(result.summary(), "完了: 2 件\n\n【エラー / 警告】\n" + result.warnings.join('\n'));
    EXPECT_TRUE(text_of(home.file("a_out.pdf")).contains("X"));
}

// The store is read when the first seal is needed and kept for the run: a
// store that goes away after the first file still seals the second, and a
// store that does not read is said once, with its reason.
TEST_F(BatchRunTest, TheSealStoreIsReadOncePerRun) {
    testing::write_bytes(home.file("seal.png"), testing::png_bytes(20, 20));
    const std::optional<QString> id = add_stamp(QStringLiteral("社印"), home.file("seal.png"));
    ASSERT_TRUE(id);
    // A store of a few megabytes, as one with many or large seals is.
    Json stamps = load_stamps();
    // 4 << 20 is 4,194,304 bytes of data for a seal that no template uses. It only makes the store
    // large.
    stamps.push_back(Json{{"id", "padding"}, {"name", "大"}, {"data", QByteArray(4 << 20, 'A').toStdString()}});
    save_stamps(stamps);
    const Json seal = Json{{"type", "image"}, {"stamp_id", to_utf8(*id)}, {"name", "社印"}, {"x", 300}, {"y", 300}};
    // The prompt is there for its callback: it gives the test a moment inside the run, once per
    // file, at which it can change the store.
    const Json fields = Json::array({seal, prompt("宛名", 100)});
    QStringList ten;
    for (int i = 0; i < 10; ++i) ten << form(QStringLiteral("f%1.pdf").arg(i));
    const AskAnswer spoil_store_after_first = [&](const PromptQuestion& question) -> std::optional<QString> {
        // Question indexes count from 1, so this happens at the second file's question. The store
        // then holds a lone "{", which is not valid JSON, and a read after this point would show
        // up as a warning in the result.
        if (question.index == 2) testing::write_bytes(stamps_path(), "{");
        return QStringLiteral("様");
    };
    const BatchResult kept = run_batch(ten, {tpl("t", fields)}, "_out", spoil_store_after_first);
    EXPECT_EQ(kept.done, 10);
    EXPECT_TRUE(kept.warnings.isEmpty()) << kept.warnings.join('\n').toStdString();

    // The store on disk is still the broken one. A new run keeps nothing from the run before, so
    // it reads the store again and meets the error.
    const BatchResult unread = run_batch({form("a.pdf"), form("b.pdf")}, {tpl("t", fields)}, "_again", Asker().fn());
    // Three lines: the reason the store could not be read, said once with the first file, and then
    // one missing seal for each of the two files.
    EXPECT_EQ(unread.warnings.size(), 3) << unread.warnings.join('\n').toStdString();
    EXPECT_TRUE(unread.warnings[0].startsWith("a.pdf: 印鑑の登録ファイルを読めません（JSON の書式が正しくありません"))
        << unread.warnings[0].toStdString();
    EXPECT_EQ(unread.warnings.mid(1), (QStringList{"a.pdf: 印鑑が見つかりません: 社印", "b.pdf: 印鑑が見つかりません: 社印"}));

    // A run without seals does not read the store, so it has nothing to say about it.
    EXPECT_TRUE(run_batch({form("c.pdf")}, {tpl("t", Json::array({fixed("X")}))}, "_out", Asker().fn()).warnings.isEmpty());
}

TEST_F(BatchRunTest, EmptySuffixRefusesEveryFile) {
    const QStringList files{form("a.pdf"), form("b.pdf")};
    // With an empty suffix out_path gives back the input's own path, so writing would replace the
    // form itself. The files are refused one by one, each with its own line.
    const BatchResult result = run_batch(files, {tpl("t", Json::array({fixed("x")}))}, "", Asker().fn());
    EXPECT_EQ(result.done, 0);
    EXPECT_EQ(result.problems, (QStringList{"a.pdf: 出力が入力と同じパスです（末尾文字を設定してください）",
                                            "b.pdf: 出力が入力と同じパスです（末尾文字を設定してください）"}));
    // Only the two inputs are in the folder: no output and no leftover beside them.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2);
    // QString::arg replaces every occurrence of the lowest numbered marker, so one call fills both
    // places: 2 failed of 2 in all.
    EXPECT_EQ(result.summary(), QStringLiteral("完了: 記入 0 件、失敗 %1 件（全 %1 件）\n\n【エラー / 警告】\n").arg(result.problems.size()) +
                                    result.problems.join('\n'));
}

TEST_F(BatchRunTest, OneTemplateIsAppliedWithoutDetection) {
    const QStringList files{form("見積書.PDF", "Other"), form("b.pdf", "Nothing")};
    // The signature asks for "Absent", which neither form contains. Both are filled all the same,
    // because a single template is taken as the user's choice and its signature is not consulted.
    const BatchResult result = run_batch(files, {tpl("t", Json::array({fixed("FILLED")}), R"(["Absent"])")}, "_out",
                                         Asker().fn());
    EXPECT_EQ(result.done, 2);
    EXPECT_TRUE(result.problems.isEmpty());
    EXPECT_EQ(result.summary(), "完了: 2 件");
    // The suffix goes in before the extension, and the extension keeps its upper case.
    EXPECT_TRUE(text_of(home.file("見積書_out.PDF")).contains("FILLED"));
    EXPECT_TRUE(text_of(home.file("b_out.pdf")).contains("FILLED"));
}

TEST_F(BatchRunTest, DetectionChoosesPerFileAndReportsMisses) {
    const QStringList files{form("inv.pdf", "Invoice"), form("ord.pdf", "Order"), form("other.pdf", "Nothing"),
                            home.file("broken.pdf")};
    // The last entry is a path that form() never wrote, so its bytes are put there by hand.
    testing::write_bytes(files.back(), "not a pdf");
    const std::vector<Json> templates{tpl("invoice", Json::array({fixed("INV")}), R"(["Invoice"])"),
                                      tpl("order", Json::array({fixed("ORD")}), R"(["Order"])")};
    const BatchResult result = run_batch(files, templates, "_out", Asker().fn());
    EXPECT_EQ(result.done, 2);
    // With several templates a file that cannot be opened gets the same line as one that matches
    // nothing, since no template was found for either. The lines follow the order of the input
    // list.
    EXPECT_EQ(result.problems, (QStringList{no_match_line("other.pdf"), no_match_line("broken.pdf")}));
    EXPECT_TRUE(text_of(home.file("inv_out.pdf")).contains("INV"));
    EXPECT_TRUE(text_of(home.file("ord_out.pdf")).contains("ORD"));
    EXPECT_EQ(outputs().size(), 2);
}

TEST_F(BatchRunTest, TemplatesWithoutSignaturesMatchNothing) {
    const std::vector<Json> templates{tpl("a", Json::array({fixed("x")})), tpl("b", Json::array({fixed("x")}))};
    // Two templates turn detection on. An empty signature must count as no match; if it counted as
    // "nothing is missing", the first template would be applied to every form.
    const BatchResult result = run_batch({form("a.pdf")}, templates, "_out", Asker().fn());
    EXPECT_EQ(result.problems, QStringList{no_match_line("a.pdf")});
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(BatchRunTest, FailuresBecomeLinesAndTheRunGoesOn) {
    testing::write_bytes(home.file("garbage.pdf"), "not a pdf");
    // A malformed template chosen by detection, then a good one.
    const std::vector<Json> templates{
        Json{{"name", "bad"}, {"signature", Json::parse(R"(["Invoice"])")}, {"page_size", Json::array({595})}},
        tpl("good", Json::array({fixed("x")}), R"(["Invoice"])")};
    // Both templates carry the signature "Invoice" and the malformed one comes first, so it is the
    // one chosen. Its failure becomes the file's line; the run does not fall back to the good
    // template behind it.
    const BatchResult detected = run_batch({form("a.pdf")}, templates, "_out", Asker().fn());
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(detected.problems.size(), 1);
    EXPECT_TRUE(detected.problems[0].startsWith("a.pdf: ")) << detected.problems[0].toStdString();

    const BatchResult single = run_batch({home.file("garbage.pdf"), form("b.pdf")},
                                         {tpl("t", Json::array({fixed("x")}))}, "_out", Asker().fn());
    EXPECT_EQ(single.done, 1);
    ASSERT_EQ(single.problems.size(), 1);
    EXPECT_TRUE(single.problems[0].startsWith("garbage.pdf: ")) << single.problems[0].toStdString();
    // The line has to be longer than its "garbage.pdf: " prefix, that is, it must carry some
    // reason, whatever its wording.
    EXPECT_GT(single.problems[0].size(), QString("garbage.pdf: ").size());
}

TEST_F(BatchRunTest, PromptsAskedOncePerLabelAndFileNeverCarried) {
    // Three fields but two questions per file: the two 宛名 fields share one, and the empty label is
    // asked under the default name 入力.
    const Json fields = Json::array({prompt("宛名", 100), prompt("", 120), prompt("宛名", 140)});
    Asker asker;
    const BatchResult result = run_batch({form("a.pdf"), form("b.pdf")}, {tpl("t", fields)}, "_out", asker.fn());
    EXPECT_EQ(result.done, 2);
    EXPECT_EQ(asker.asked, (QStringList{"a.pdf/宛名", "a.pdf/入力", "b.pdf/宛名", "b.pdf/入力"}));
    const QString b = text_of(home.file("b_out.pdf"));
    EXPECT_EQ(b.count("宛名@b.pdf"), 2);  // both fields of one label get one answer
    // Asker puts the file name into its answers, so an answer carried over from the first file
    // would show up here as "a.pdf".
    EXPECT_FALSE(b.contains("a.pdf"));
}

// A second run that writes nothing must not take the first run's good
// output with it.
TEST_F(BatchRunTest, FileWithNothingWrittenGetsItsLineAndKeepsTheEarlierOutput) {
    const QStringList files{form("a.pdf")};
    const std::vector<Json> templates{tpl("t", Json::array({prompt("氏名", 100)}))};
    ASSERT_EQ(run_batch(files, templates, "_out", Asker().fn()).done, 1);
    // The bytes are kept rather than the text, so even a rewrite with the same content would be
    // noticed if it changed the file.
    const QByteArray first = testing::read_bytes(home.file("a_out.pdf"));
    ASSERT_TRUE(text_of(home.file("a_out.pdf")).contains("氏名@a.pdf"));

    // An empty string is still an answer and leaves the field blank. Only std::nullopt cancels the
    // run, so the file fails here and the run is not stopped.
    const AskAnswer empty = [](const PromptQuestion&) -> std::optional<QString> { return QString(); };
    const BatchResult result = run_batch(files, templates, "_out", empty);
    EXPECT_EQ(result.done, 0);
    EXPECT_EQ(result.problems, QStringList{"a.pdf: 記入箇所がありません"});
    EXPECT_EQ(testing::read_bytes(home.file("a_out.pdf")), first);
    EXPECT_EQ(outputs(), QStringList{"a_out.pdf"});  // no temporary left either
}

// キャンセル at a question stops the run before that file: nothing blank is
// written, and the files left are listed, never reported as complete.
TEST_F(BatchRunTest, CancelAtAQuestionStopsTheRun) {
    const QStringList files{form("a.pdf"), form("b.pdf"), form("c.pdf")};
    QStringList asked;
    const AskAnswer cancel_second = [&](const PromptQuestion& question) -> std::optional<QString> {
        asked << QStringLiteral("%1 %2/%3").arg(question.base).arg(question.index).arg(question.count);
        // The file whose question is cancelled counts as not processed rather than failed, and
        // c.pdf's question never comes. That gives 1 written and 2 left, out of 3.
        if (question.index == 2) return std::nullopt;
        return QStringLiteral("山田");
    };
    const BatchResult result = run_batch(files, {tpl("t", Json::array({prompt("氏名", 100)}))}, "_out", cancel_second);
    EXPECT_EQ(asked, (QStringList{"a.pdf 1/3", "b.pdf 2/3"}));
    EXPECT_EQ(result.done, 1);
    EXPECT_TRUE(result.stopped());
    EXPECT_EQ(result.summary(), "中止: 記入 1 件、未処理 2 件（全 3 件）\n\n【スキップ / 未処理】\nb.pdf: 未処理\nc.pdf: 未処理");
    EXPECT_EQ(outputs(), QStringList{"a_out.pdf"});
    EXPECT_TRUE(text_of(home.file("a_out.pdf")).contains("山田"));
}

// A stop asked for during a file lets that file finish, whole, and writes
// nothing more.
TEST_F(BatchRunTest, AStopFinishesTheFileBeingWrittenAndWritesNothingMore) {
    const QStringList files{form("a.pdf"), form("b.pdf"), form("c.pdf")};
    bool stop = false;
    QStringList started;
    RunOptions options;
    // Both callbacks share the flag by reference. It turns true only once the first file has
    // started, so that file has to finish and the next must not start.
    options.stop_requested = [&] { return stop; };
    options.starting = [&](int index, const QString& file) {
        started << QStringLiteral("%1 %2").arg(index).arg(QFileInfo(file).fileName());
        stop = true;  // as if 中止 came while the first file is written
    };
    const BatchResult result = run_batch(files, {tpl("t", Json::array({fixed("X")}))}, "_out", Asker().fn(), {}, options);
    EXPECT_EQ(started, QStringList{"1 a.pdf"});
    EXPECT_EQ(result.done, 1);
    // not_done holds the full paths as they were passed in; the summary shortens them to file
    // names.
    EXPECT_EQ(result.not_done, (QStringList{files[1], files[2]}));
    EXPECT_TRUE(result.summary().startsWith("中止: 記入 1 件、未処理 2 件（全 3 件）"));
    EXPECT_EQ(outputs(), QStringList{"a_out.pdf"});
    EXPECT_TRUE(text_of(home.file("a_out.pdf")).contains("X"));
}

// Side by side, files give the same outputs, summary and reports as one
// at a time; questions still come in the list's order.
TEST_F(BatchRunTest, AParallelRunMatchesASerialOne) {
    QStringList files;
    // Zero-padded to two digits, f00 to f11, so the names sort in the same order as the list.
    for (int i = 0; i < 12; ++i) files << form(QStringLiteral("f%1.pdf").arg(i, 2, 10, QLatin1Char('0')));
    // One file in the middle fails, so the comparison also covers how a failure is placed among
    // the successes.
    testing::write_bytes(files[3], "not a pdf");
    const std::vector<Json> templates{tpl("t", Json::array({fixed("X"), prompt("宛名", 100)}))};
    struct Run {
        BatchResult result;
        QStringList asked;
        QStringList told;
        QList<QByteArray> outputs;
    };
    // Each run gets its own suffix, so it writes beside the other's outputs and neither finds a
    // file already there. The callbacks append to plain lists without a lock, which relies on the
    // run not making two calls of the same callback at once.
    const auto run_with = [&](int jobs, const QString& suffix) {
        Run run;
        RunOptions options;
        options.jobs = jobs;
        const AskAnswer ask = [&](const PromptQuestion& question) -> std::optional<QString> {
            run.asked << QStringLiteral("%1 %2").arg(question.index).arg(question.base);
            return question.base;
        };
        const auto report = [&](const FileOutcome& outcome) { run.told << QFileInfo(outcome.file).fileName(); };
        run.result = run_batch(files, templates, suffix, ask, report, options);
        for (const QString& file : files) {
            const QString output = out_path(file, suffix);
            // A file without output adds an empty entry instead of none, so position i stands for
            // the same input in both lists.
            run.outputs << (QFileInfo::exists(output) ? testing::read_bytes(output) : QByteArray());
        }
        return run;
    };
    const Run serial = run_with(1, "_one");
    const Run parallel = run_with(3, "_three");
    EXPECT_EQ(parallel.result.summary(), serial.result.summary());
    EXPECT_EQ(parallel.asked, serial.asked);
    EXPECT_EQ(parallel.told, serial.told);
    EXPECT_EQ(parallel.outputs, serial.outputs);
    // 12 files less the broken one. That file is not asked about either, so there are 11 questions
    // as well.
    EXPECT_EQ(serial.result.done, 11);
    EXPECT_EQ(serial.asked.size(), 11);

    // A cancel at the fifth file's question leaves every later file unwritten.
    RunOptions options;
    options.jobs = 3;
    const AskAnswer cancel_fifth = [](const PromptQuestion& question) -> std::optional<QString> {
        // The index is the place in the whole list, broken file included: 5 means files[4],
        // although it is only the fourth question asked.
        if (question.index == 5) return std::nullopt;
        return question.base;
    };
    const BatchResult stopped = run_batch(files, templates, "_stop", cancel_fifth, {}, options);
    // Files 4 to 11, eight in all. Of the first four, files[3] is the broken one, so outputs exist
    // for 0, 1 and 2 only, even though other workers could have taken later files by then.
    EXPECT_EQ(stopped.not_done, files.mid(4));
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(QFileInfo::exists(out_path(files[i], "_stop")), i < 4 && i != 3) << i;
}

// A file that cannot be filled is refused before anyone is asked for it.
TEST_F(BatchRunTest, QuestionsComeOnlyForFilesThatOpen) {
    testing::write_bytes(home.file("garbage.pdf"), "not a pdf");
    const QString plain = form("plain.pdf");
    QProcess qpdf;
    // The locked file is made by the qpdf command line tool, which must be on the path. With a
    // user password set, the file cannot be opened without one.
    qpdf.start("qpdf", {"--encrypt", "user", "owner", "256", "--", plain, home.file("locked.pdf")});
    ASSERT_TRUE(qpdf.waitForFinished(60000) && qpdf.exitCode() == 0);
    Asker asker;
    const BatchResult result = run_batch({home.file("garbage.pdf"), home.file("locked.pdf"), form("b.pdf")},
                                         {tpl("t", Json::array({prompt("担当者", 100)}))}, "_out", asker.fn());
    EXPECT_EQ(asker.asked, QStringList{"b.pdf/担当者"});
    EXPECT_EQ(result.done, 1);
    EXPECT_EQ(result.problems.size(), 2);
    // Problems keep the list's order, so the locked file is second, and its line names the
    // password as the reason instead of calling the file damaged.
    EXPECT_TRUE(result.problems[1].startsWith("locked.pdf: パスワードで保護されています")) << result.problems[1].toStdString();
}

TEST_F(BatchRunTest, ExistingOutputsAreReplacedOrSkippedAsAsked) {
    const QStringList files{form("a.pdf"), form("b.pdf")};
    // These bytes are not a PDF, so finding them unchanged later proves that the file was left
    // alone.
    testing::write_bytes(home.file("a_out.pdf"), "earlier");
    // The inputs whose output exists are returned, not the output paths.
    EXPECT_EQ(existing_outputs(files, "_out"), QStringList{files[0]});
    const std::vector<Json> templates{tpl("t", Json::array({fixed("X")}))};

    RunOptions skip;
    skip.replace_existing = false;
    const BatchResult skipped = run_batch(files, templates, "_out", Asker().fn(), {}, skip);
    EXPECT_EQ(skipped.done, 1);
    // A skipped file has its own list: it is neither done, nor a problem, nor a warning.
    EXPECT_EQ(skipped.skipped, QStringList{"a.pdf: 既存のためスキップ"});
    EXPECT_TRUE(skipped.warnings.isEmpty());
    EXPECT_EQ(testing::read_bytes(home.file("a_out.pdf")), "earlier");
    EXPECT_TRUE(text_of(home.file("b_out.pdf")).contains("X"));

    // The default options replace existing outputs, so both files count as done, b.pdf for the
    // second time.
    const BatchResult replaced = run_batch(files, templates, "_out", Asker().fn());
    EXPECT_EQ(replaced.done, 2);
    EXPECT_TRUE(text_of(home.file("a_out.pdf")).contains("X"));
}

// The window shows Japanese lines; MuPDF's and the system's English goes to
// the details. kakiro-fill's summary keeps it, for logs.
TEST(BatchSummary, EnglishDetailsMoveOutOfTheShownLines) {
    BatchResult result;
    result.done = 1;
    // The first two lines end in an English reason within full-width brackets, and the second
    // reason has ASCII brackets of its own, which must survive the split. The third line's
    // brackets hold Japanese advice and stay in the text.
    result.problems = {"a.pdf: PDF ファイルではないか、壊れています（no objects found）",
                       "b.pdf: 3 ページ目を読めません（cannot parse object (4 0 R)）",
                       "c.pdf: 出力が入力と同じパスです（末尾文字を設定してください）"};
    result.warnings = {"d.pdf: 記入欄がページの外にあるため書き込めません（1 ページ目、固定文字「X」）"};
    const BatchResult::Shown shown = result.shown();
    EXPECT_EQ(shown.text, "完了: 記入 1 件、失敗 3 件（全 4 件）\n\n【エラー / 警告】\na.pdf: PDF ファイルではないか、壊れています\n"
                          "b.pdf: 3 ページ目を読めません\nc.pdf: 出力が入力と同じパスです（末尾文字を設定してください）\n"
                          "d.pdf: 記入欄がページの外にあるため書き込めません（1 ページ目、固定文字「X」）");
    // The moved reasons keep their file name in front, so a detail can be matched to its line.
    EXPECT_EQ(shown.details, "a.pdf: no objects found\nb.pdf: cannot parse object (4 0 R)");
    // shown() works on its own texts and leaves the result as it was.
    EXPECT_TRUE(result.summary().contains("（no objects found）"));
}

TEST_F(BatchRunTest, FolderLoadingSkipsWhatDoesNotRead) {
    const QString folder = home.file("templates");
    QDir().mkpath(folder + "/sub");
    write_template(folder + "/b.kktpl.json", tpl("b", Json::array(), R"(["B"])"));
    write_template(folder + "/a.kktpl.json", tpl("a", Json::array()));
    // The files from here on must not be loaded: a hidden one, one in a subfolder, and one without
    // the .kktpl.json ending. Those that are valid templates carry a signature, so loading one
    // would add its name to the list.
    write_template(folder + "/.hidden.kktpl.json", tpl("hidden", Json::array(), R"(["H"])"));
    write_template(folder + "/sub/c.kktpl.json", tpl("c", Json::array(), R"(["C"])"));
    write_template(folder + "/other.json", tpl("other", Json::array(), R"(["O"])"));
    // A valid object behind a UTF-8 byte order mark is skipped like a broken file. The brace after
    // \xBF ends the hex escape; a letter from a to f there would be taken into it.
    testing::write_bytes(folder + "/bom.kktpl.json", "\xEF\xBB\xBF{\"name\": \"bom\"}");
    testing::write_bytes(folder + "/broken.kktpl.json", "{");
    // Valid JSON, but a template has to be an object.
    testing::write_bytes(folder + "/list.kktpl.json", "[]");
    // The ending is compared with its case. The test needs a file system that tells upper and
    // lower case apart, since otherwise this write would replace a.kktpl.json.
    write_template(folder + "/A.KKTPL.JSON", tpl("upper", Json::array(), R"(["U"])"));

    const FolderTemplates loaded = load_template_folder(folder);
    QStringList names;
    for (const Json& t : loaded.templates) names << display_name(t);
    // Sorted, although b was written first.
    EXPECT_EQ(names, (QStringList{"a", "b"}));
    // Only "a" is counted. A template without a signature is still loaded, so that it can be used
    // on its own.
    EXPECT_EQ(loaded.without_signature, 1);
    EXPECT_TRUE(load_template_folder(home.file("missing")).templates.empty());
}

TEST(TemplateSet, OutputPathsAndPromptLabels) {
    // The suffix goes before the last dot only, so "見積書.rev.pdf" keeps its ".rev" in the stem.
    // Without a dot it goes at the end, and an empty suffix gives the input path back.
    const struct {
        const char* in;
        const char* suffix;
        const char* out;
    } cases[] = {
        {"/帳票/見積書.PDF", "_記入済", "/帳票/見積書_記入済.PDF"},
        {"/帳票/見積書.rev.pdf", " 済", "/帳票/見積書.rev 済.pdf"},
        {"/帳票/.hidden.pdf", "_x", "/帳票/.hidden_x.pdf"},
        {"/帳票/noext", "_x", "/帳票/noext_x"},
        {"/帳票/a.pdf", "", "/帳票/a.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(out_path(QString::fromUtf8(c.in), QString::fromUtf8(c.suffix)).toStdString(), c.out) << c.in;

    const Json t = Json{{"fields", Json::parse(R"([{"type": "prompt", "label": "b"}, {"type": "fixed", "label": "x"},
        {"type": "prompt"}, {"type": "prompt", "label": "a"}, {"type": "prompt", "label": "b"}, {"type": "prompt", "label": ""}])")}};
    // Labels come in the order of their first appearance, without repeats. A missing label and an
    // empty one both become 入力, so they share one entry, and the fixed field's label is ignored.
    EXPECT_EQ(gather_prompts(t), (QStringList{"b", "入力", "a"}));
    EXPECT_TRUE(gather_prompts(Json::object()).isEmpty());
    EXPECT_EQ(display_name(Json::object()), "?");
    // Only a missing name becomes "?"; an empty one is returned as it is.
    EXPECT_EQ(display_name(Json{{"name", ""}}), "");
}

// Whatever became of the files, the summary names each part and they add
// up to all the files: written, failed, skipped and left by a stop.
TEST(BatchSummary, TheCountsAddUpToEveryFile) {
    // The short form appears only when nothing failed, was skipped or was left. Otherwise the
    // written count is named even at 0, other parts are dropped at 0, and a file left over turns
    // 完了 into 中止. The parts add up: 13 + 3 + 184 = 200.
    const struct {
        int done;
        int failed;
        int skipped;
        int left;
        const char* first_line;
    } cases[] = {
        {197, 0, 0, 0, "完了: 197 件"},
        {195, 2, 0, 0, "完了: 記入 195 件、失敗 2 件（全 197 件）"},
        {194, 2, 1, 0, "完了: 記入 194 件、失敗 2 件、スキップ 1 件（全 197 件）"},
        {13, 0, 3, 184, "中止: 記入 13 件、スキップ 3 件、未処理 184 件（全 200 件）"},
        {0, 1, 0, 299, "中止: 記入 0 件、失敗 1 件、未処理 299 件（全 300 件）"},
    };
    for (const auto& c : cases) {
        BatchResult result;
        result.done = c.done;
        for (int i = 0; i < c.failed; ++i) result.problems << QStringLiteral("f%1.pdf: 壊れています").arg(i);
        for (int i = 0; i < c.skipped; ++i) result.skipped << QStringLiteral("s%1.pdf: 既存のためスキップ").arg(i);
        for (int i = 0; i < c.left; ++i) result.not_done << QStringLiteral("n%1.pdf").arg(i);
        // Only the first line is compared; the lists below it depend on the made-up file names.
        EXPECT_EQ(result.summary().section('\n', 0, 0), QString::fromUtf8(c.first_line));
    }
}

// A summary too long for a screen keeps its counts and headings; the lists
// go under 詳細, whole and in order.
TEST(BatchSummary, ALongSummaryListsUnderDetails) {
    BatchResult result;
    result.problems = {"a.pdf: 壊れています", "b.pdf: 壊れています"};
    for (int i = 0; i < 30; ++i) result.not_done << QStringLiteral("f%1.pdf").arg(i);
    const BatchResult::Shown shown = result.shown();
    EXPECT_EQ(shown.text, "中止: 記入 0 件、失敗 2 件、未処理 30 件（全 32 件）\n\n【エラー / 警告】 2 件\n\n【スキップ / 未処理】 30 件\n\n"
                          "一覧は「詳細」にあります。");
    const QStringList details = shown.details.split('\n');
    // 35 lines: a heading, 2 problems, an empty line, a second heading and 30 files. The second
    // heading is therefore at index 4.
    ASSERT_EQ(details.size(), 1 + 2 + 1 + 1 + 30);
    EXPECT_EQ(details.mid(0, 3), (QStringList{"【エラー / 警告】", "a.pdf: 壊れています", "b.pdf: 壊れています"}));
    EXPECT_EQ(details[4], "【スキップ / 未処理】");
    EXPECT_EQ(details.last(), "f29.pdf: 未処理");

    // With 2 problems and 3 files left, the text is the whole summary again and there are no
    // details to open.
    result.not_done.resize(3);  // short enough: all in the box
    EXPECT_EQ(result.shown().text, result.summary());
    EXPECT_TRUE(result.shown().details.isEmpty());
}

// While one worker's outcome is being told (the callback may take as long
// as the window's thread does), the others go on: passing their
// questions, waiting their turn, taking the next file.
TEST(RunOrderTest, a_callback_never_holds_up_the_other_workers) {
    const QStringList files{"a.pdf", "b.pdf", "c.pdf"};
    RunOptions options;
    // Atomic because the second thread sets it while the callback polls it.
    std::atomic<bool> others_went_on{false};
    bool went_on_during_the_callback = false;
    // Declared empty first, so that the callback can refer to the object it is handed to. The
    // callback uses it only when called, after the assignment is complete.
    std::unique_ptr<RunOrder> order;
    std::thread other;
    order = std::make_unique<RunOrder>(files, options, [&](const FileOutcome&) {
        // A second outcome must not start another thread: assigning to a std::thread that is still
        // joinable ends the program.
        if (other.joinable()) return;
        other = std::thread([&] {
            // Worker 1 passes its question, which lets file 2 have its turn, and the next take()
            // then hands out index 2. If the order stayed locked during the callback, this would
            // block.
            order->pass(1);
            others_went_on = order->wait_turn(2) && order->take() == 2;
        });
        // The wait is bounded at 2000 sleeps of a millisecond, so a blocked order makes the test
        // fail instead of hanging.
        for (int waited = 0; waited < 2000 && !others_went_on; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Noted while the callback is still running. A blocked thread would go on once the
        // callback returned and set others_went_on after all, so that flag alone would prove
        // nothing afterwards.
        went_on_during_the_callback = others_went_on;
    });
    // Indexes count from 0 here, unlike those in the questions. Files 0 and 1 are taken first, so
    // that a second worker has a file in hand when the first one finishes.
    ASSERT_EQ(order->take(), 0);
    ASSERT_EQ(order->take(), 1);
    order->pass(0);
    order->finish(0, FileOutcome{});
    // The thread uses the order and the local flags, so it has to end before they go out of scope.
    if (other.joinable()) other.join();
    EXPECT_TRUE(went_on_during_the_callback);
}

}  // namespace
}  // namespace kakiro::batch
