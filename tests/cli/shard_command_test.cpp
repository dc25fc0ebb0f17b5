// kakiro-fill --shard: one merge cut into parts that run apart (here side
// by side under GNU parallel; elsewhere on other hosts or as the pods of a
// Kubernetes Indexed Job), each part named and numbered as one run of all.

#include <gtest/gtest.h>

#include <QDir>

#include "cli_process.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;

// Cuts one merge of seven rows into parts and checks that together they give what a single run
// gives, in file names, numbers and contents. SetUp() writes form, list and a template whose
// numbering starts afresh in each run; merge_args() builds the command line shared by whole and
// part runs, and expect_same_files() compares two folders. The last test switches the template to
// a continued numbering, where numbers must be reserved before the parts start.
class ShardCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::write_pdf(form, {testing::FixturePage{}});
        write_sequence_template(false);
        // Seven people and an empty line, which takes no number.
        testing::write_bytes(data, "氏名\r\n青木\r\n伊藤\r\n\r\n上田\r\n江藤\r\n小野\r\n加藤\r\n木村\r\n");
    }

    // Writes to the same path each time, so runs started afterwards see the new setting. With a
    // width of 4, number 7 is printed as No.0007.
    void write_sequence_template(bool continues) {
        write_template(tpl, Json{{"name", "受付票"},
                                 {"fields", Json::array({Json{{"type", "prompt"}, {"label", "氏名"}, {"x", 72}, {"y", 100}},
                                                         Json{{"type", "sequence"}, {"prefix", "No."}, {"width", 4},
                                                              {"continue", continues}, {"x", 72}, {"y", 130}},
                                                         Json{{"type", "today"}, {"x", 72}, {"y", 160}}})}});
    }

    // A merge of every row into `folder`, with `extra` options.
    QStringList merge_args(const QString& folder, const QStringList& extra = {}) const {
        // The program refuses an output folder that is not there, so it is made before the run.
        QDir().mkpath(folder);
        // The fixed date goes into the "today" field; without it, runs on either side of midnight
        // would differ and the comparison by bytes would fail.
        return QStringList{"--template", tpl, "--data", data, "--date", "2026-12-16", "--jobs", "1", "--out-dir", folder} + extra +
               QStringList{form};
    }

    static QStringList pdfs_in(const QString& folder) { return QDir(folder).entryList({"*.pdf"}, QDir::Files, QDir::Name); }

    // Comparing the lists of names first catches a file too many in `parts`, which the loop over
    // the names of `whole` would not see.
    static void expect_same_files(const QString& parts, const QString& whole) {
        const QStringList names = pdfs_in(whole);
        EXPECT_EQ(pdfs_in(parts), names);
        for (const QString& name : names)
            EXPECT_EQ(testing::read_bytes(QDir(parts).filePath(name)), testing::read_bytes(QDir(whole).filePath(name)))
                << name.toStdString();
    }

    static QString text_of(const QString& path, int page = 0) { return pdf::Document::open(path).page(page).text(); }

    // Declared first because the paths below are initialised from it, in the order of declaration.
    testing::TempHome home;
    const QString form = home.file("form.pdf");
    const QString tpl = home.file("t.kktpl.json");
    const QString data = home.file("list.csv");
};

TEST_F(ShardCommandTest, two_shards_under_gnu_parallel_write_what_one_run_writes) {
    const ProcessResult whole = kakiro_fill(merge_args(home.file("whole")));
    ASSERT_EQ(whole.status, 0) << whole.out.toStdString() << whole.err.toStdString();
    const QStringList names = pdfs_in(home.file("whole"));
    // The list has eight lines under its heading, but the empty one gets neither a file nor a
    // number.
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(names.first(), QString::fromUtf8("form_001_記入済.pdf"));
    EXPECT_TRUE(text_of(home.file("whole/form_007_記入済.pdf")).contains(QString::fromUtf8("No.0007")));

    // GNU parallel puts 1 and 2 in place of "{}", giving --shard 1/2 and 2/2. -q keeps the shell
    // from interpreting the arguments, and --halt stops everything at the first failure. Both
    // parts write into one folder, which works because their files are numbered by the place in
    // the whole list.
    const ProcessResult parts = testing::run_program(
        "parallel", QStringList{"--will-cite", "-q", "--halt", "now,fail=1", QStringLiteral(KAKIRO_FILL)} +
                        merge_args(home.file("parts"), {"--shard", "{}/2"}) + QStringList{":::", "1", "2"});
    ASSERT_EQ(parts.status, 0) << parts.out.toStdString() << parts.err.toStdString();
    expect_same_files(home.file("parts"), home.file("whole"));

    // Combined, each part holds its block; joined in order they are the whole run.
    QDir().mkpath(home.file("combined"));
    for (const char* part : {"1", "2"}) {
        const QString combined = home.file(QStringLiteral("combined/part%1.pdf").arg(part));
        // Spelled out instead of using merge_args(), which would add --out-dir.
        const ProcessResult run = kakiro_fill(
            {"--template", tpl, "--data", data, "--date", "2026-12-16", "--combined", combined, "--shard", QStringLiteral("%1/2").arg(part), form});
        ASSERT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    }
    const QString joined = home.file("combined/joined.pdf");
    const ProcessResult join = testing::run_program(
        "qpdf", {"--empty", "--pages", home.file("combined/part1.pdf"), home.file("combined/part2.pdf"), "--", joined});
    ASSERT_EQ(join.status, 0) << join.err.toStdString();
    ASSERT_EQ(pdf::Document::open(joined).page_count(), 7);
    // The sorted names follow the row order, so page 0 belongs to form_001. Text is compared here,
    // not bytes, because a page inside a joined file is stored differently from a PDF of its own.
    for (int page = 0; page < 7; ++page)
        EXPECT_EQ(text_of(joined, page), text_of(home.file("whole/" + names[page]))) << page;
}

// A Kubernetes Indexed Job gives each pod its index from 0.
TEST_F(ShardCommandTest, the_part_comes_from_the_job_completion_index) {
    // --shard counts parts from 1 and the job index counts from 0, so 2/3 and index 1 of 3 are the
    // same part.
    ASSERT_EQ(kakiro_fill(merge_args(home.file("by_option"), {"--shard", "2/3"})).status, 0);
    const ProcessResult run = kakiro_fill(merge_args(home.file("by_index"), {"--shard-count", "3"}), {"JOB_COMPLETION_INDEX=1"});
    ASSERT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    // Seven rows do not divide evenly by three: the middle part has rows 3 and 4, with two rows
    // before it and three after.
    EXPECT_EQ(pdfs_in(home.file("by_index")),
              (QStringList{QString::fromUtf8("form_003_記入済.pdf"), QString::fromUtf8("form_004_記入済.pdf")}));
    expect_same_files(home.file("by_index"), home.file("by_option"));
}

TEST_F(ShardCommandTest, parts_that_cannot_be_cut_are_refused) {
    struct Case {
        QStringList args;
        QStringList environment;
        const char* says;
    };
    // K must lie between 1 and N, while the index must lie between 0 and N-1, so an index of 2 is
    // already too high for two parts. The case with no index relies on the variable being unset
    // for the test itself, as `environment` is only added to what the process has.
    const std::vector<Case> cases = {
        {{"--shard", "0/2"}, {}, "--shard は K/N"},
        {{"--shard", "3/2"}, {}, "--shard は K/N"},
        {{"--shard", "1-2"}, {}, "--shard は K/N"},
        {{"--shard", "1/0"}, {}, "分ける数には 1 から"},
        {{"--shard-count", "2"}, {}, "JOB_COMPLETION_INDEX"},
        {{"--shard-count", "2"}, {"JOB_COMPLETION_INDEX=2"}, "JOB_COMPLETION_INDEX（0 から 1）"},
        {{"--shard", "1/2", "--shard-count", "2"}, {"JOB_COMPLETION_INDEX=0"}, "どちらか一方"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // merge_args() creates the folder even when the run is refused, so the check at the end
        // looks into a folder that exists and is empty.
        const ProcessResult run = kakiro_fill(merge_args(home.file("out"), c.args), c.environment);
        EXPECT_EQ(run.status, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    // Without a list there are no rows to divide, so --shard alone is refused as well.
    const ProcessResult no_data = kakiro_fill({"--template", tpl, "--shard", "1/2", form});
    EXPECT_EQ(no_data.status, 2);
    EXPECT_TRUE(no_data.err.contains("--data と一緒に")) << no_data.err.toStdString();
    EXPECT_TRUE(pdfs_in(home.file("out")).isEmpty());
}

// "前回の続きから" across parts: the numbers of the whole run are taken
// once with --reserve, and every part starts from them with --start.
TEST_F(ShardCommandTest, a_continued_numbering_is_reserved_once_for_every_part) {
    write_sequence_template(true);
    // A part by itself is not allowed to continue the stored numbering; it has to be told the
    // first number.
    const ProcessResult unstarted = kakiro_fill(merge_args(home.file("out"), {"--shard", "1/2"}));
    EXPECT_EQ(unstarted.status, 2);
    EXPECT_TRUE(unstarted.err.contains("--start")) << unstarted.err.toStdString();

    // Prints just the first of the reserved numbers, so a script can take it as it is. The first
    // call takes 1 to 7, the second 8 to 14.
    ProcessResult reserved = kakiro_fill({"--template", tpl, "--reserve", "7"});
    ASSERT_EQ(reserved.status, 0) << reserved.err.toStdString();
    EXPECT_EQ(reserved.out, "1\n");
    reserved = kakiro_fill({"--template", tpl, "--reserve", "7"});
    ASSERT_EQ(reserved.status, 0) << reserved.err.toStdString();
    EXPECT_EQ(reserved.out, "8\n");
    // Both parts get the same --start, the first number of the whole run, and work out their own
    // place from it.
    for (const char* part : {"1/2", "2/2"})
        ASSERT_EQ(kakiro_fill(merge_args(home.file("out"), {"--shard", part, "--start", "8"})).status, 0) << part;
    // The file names follow the numbering too: the first row is form_008, and the seventh is 8 + 6
    // = 14.
    EXPECT_TRUE(text_of(home.file("out/form_008_記入済.pdf")).contains(QString::fromUtf8("No.0008")));
    EXPECT_TRUE(text_of(home.file("out/form_014_記入済.pdf")).contains(QString::fromUtf8("No.0014")));
    EXPECT_EQ(pdfs_in(home.file("out")).size(), 7);
    // The next run on this machine continues after the reserved numbers.
    ASSERT_EQ(kakiro_fill(merge_args(home.file("next"), {"--rows", "1"})).status, 0);
    EXPECT_TRUE(text_of(home.file("next/form_015_記入済.pdf")).contains(QString::fromUtf8("No.0015")));

    write_sequence_template(false);
    // The template no longer continues a numbering, so there is nothing to reserve from, even
    // though numbers were reserved under the same template name before.
    const ProcessResult not_continued = kakiro_fill({"--template", tpl, "--reserve", "3"});
    EXPECT_EQ(not_continued.status, 2);
    EXPECT_TRUE(not_continued.err.contains(QString::fromUtf8("「前回の続きから」の連番がありません"))) << not_continued.err.toStdString();
}

}  // namespace
}  // namespace kakiro
