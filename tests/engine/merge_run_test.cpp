// A merge run: one form filled for each row of the data, as one PDF per
// row or as one PDF of all rows that stores the form once.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "checking_tools.h"
#include "engine/clock.h"
#include "engine/merge/merge_run.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "engine/stores/sequence_store.h"
#include "engine/stores/stamp_library.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro::merge {
namespace {

using testing::run_tool;

// `page` counts from 0. The label ties the input to the data: a column with the same heading fills
// it.
Json prompt_on(const char* label, int page, double y) {
    return Json{{"type", "prompt"}, {"label", label}, {"page", page}, {"x", 72}, {"y", y}, {"fontsize", 12}};
}

// SetUp() gives every test a two-page form and one template for it. A test that needs another form
// or other fields overwrites form() or `templates` before it calls merge(), which reads both at
// that moment.
class MergeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::write_pdf(form(), {page_with("FORMPAGEONE"), page_with("FORMPAGETWO")});
        testing::write_bytes(home.file("seal.png"), testing::png_bytes(40, 40));
        const QString seal = add_stamp(QStringLiteral("社印"), home.file("seal.png")).value_or(QString());
        Json fields = Json::array({prompt_on("氏名", 0, 100), prompt_on("会社", 1, 100),
                                   Json{{"type", "fixed"}, {"value", "MERGED"}, {"page", 0}, {"x", 72}, {"y", 150}}});
        // The seal goes on both pages, so four rows use it eight times; that is what lets a test
        // tell one stored picture from many.
        for (const int page : {0, 1})
            fields.push_back(Json{{"type", "image"}, {"stamp_id", to_utf8(seal)}, {"name", "社印"}, {"page", page},
                                  {"x", 300}, {"y", 300}, {"w", 40}, {"h", 40}});
        // The template's name is also the name under which its continued numbers are looked up in
        // the test of a stopped run.
        templates = {build_template(QStringLiteral("申請書"), fields, Json::object())};
    }

    // The first text tells the pages apart. The second is the same on each page, so its count in a
    // file shows how often the form's content is stored.
    static testing::FixturePage page_with(const QByteArray& text) {
        testing::FixturePage page;
        page.texts = {{72, 700, 14, text}, {72, 680, 10, "The form's own text, shared by every row."}};
        return page;
    }

    QString form() const { return home.file("form.pdf"); }

    // Every call writes the same data.csv, so a test that merges the same rows twice opens them
    // once and keeps the DataFile.
    DataFile data(const QByteArray& csv) {
        testing::write_bytes(home.file("data.csv"), csv);
        return DataFile::open(home.file("data.csv"));
    }

    // Plans and runs a merge of every row.
    batch::BatchResult merge(const DataFile& rows, const MergeSettings& settings, const batch::RunOptions& options = {}) {
        // The default RowSelection takes every row, and chosen_rows() turns it into the list of
        // rows that the plan covers.
        const MergePlan plan = plan_merge(rows, templates, settings, chosen_rows(rows, RowSelection()));
        // Answers questions about inputs that no column fills. The data in these tests has a
        // column for each input that would be asked, so a call means that the mapping went wrong.
        // ADD_FAILURE records this without stopping the run.
        const batch::AskAnswer never = [](const batch::PromptQuestion&) -> std::optional<QString> {
            ADD_FAILURE() << "every input has a column";
            return std::nullopt;
        };
        return run_merge(rows, plan, settings, {}, never, {}, options);
    }

    // An empty `combined` gives one PDF per row; a path gives one PDF of all rows at that place.
    // `out_dir` is left alone, and the separate files are then found beside the form.
    MergeSettings settings(const QString& combined = {}) const {
        MergeSettings s;
        s.form = form();
        s.pattern = QStringLiteral("{氏名}");
        s.combined = combined;
        return s;
    }

    // `page` counts from 0, unlike the page numbers that mutool and pdftotext use in the tests
    // below.
    static QString page_text(const QString& path, int page) {
        return pdf::Document::open(path).page(page).text();
    }

    // The file with its streams uncompressed and no object streams, to count what it holds.
    static QString expanded(const QString& path) {
        int code = 0;
        const QString qdf = path + QStringLiteral(".qdf");
        run_tool("qpdf", {"--qdf", "--object-streams=disable", path, qdf}, &code);
        // Latin-1 maps each byte to one character, so binary streams cannot upset the search for
        // names and text.
        return QString::fromLatin1(testing::read_bytes(qdf));
    }

    testing::TempHome home;
    std::vector<Json> templates;
};

// The third row is empty, so the rows that are filled carry the numbers 1, 2, 4 and 5. No input is
// called 備考; that column must simply be passed over.
const QByteArray FOUR_ROWS = "氏名,会社,備考\r\nALICE,ACME,x\r\nBOB,BETA,y\r\n,,\r\nCAROL,CORP,z\r\nDAVE,DELTA,w\r\n";

TEST_F(MergeRunTest, one_pdf_of_all_rows_stores_the_form_once_with_a_bookmark_per_row) {
    const QString combined = home.file("all.pdf");
    const batch::BatchResult result = merge(data(FOUR_ROWS), settings(combined));
    EXPECT_EQ(result.done, 4) << result.summary().toStdString();
    EXPECT_FALSE(result.failed()) << result.summary().toStdString();
    EXPECT_TRUE(result.summary().startsWith("完了: 4 件\n書き出したファイル: " + combined)) << result.summary().toStdString();

    int code = 0;
    const QString check = run_tool("qpdf", {"--check", combined}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    EXPECT_FALSE(check.contains("WARNING")) << check.toStdString();

    const QStringList names{"ALICE", "BOB", "CAROL", "DAVE"};
    const QStringList companies{"ACME", "BETA", "CORP", "DELTA"};
    // Four rows of a two-page form. Row r, from 0, has its pages at 2r and 2r + 1.
    ASSERT_EQ(pdf::Document::open(combined).page_count(), 8);
    for (int row = 0; row < 4; ++row) {
        const QString first = page_text(combined, 2 * row);
        const QString second = page_text(combined, 2 * row + 1);
        EXPECT_TRUE(first.contains("FORMPAGEONE") && first.contains(names[row]) && first.contains("MERGED")) << row;
        EXPECT_TRUE(second.contains("FORMPAGETWO") && second.contains(companies[row])) << row;
        // Each first page must show its own name and none of the other three, which would fail if
        // rows shared the content that is filled in.
        for (const QString& other : names) EXPECT_EQ(first.contains(other), other == names[row]) << row;
    }
    const QString outline = run_tool("mutool", {"show", combined, "outline"}, &code);
    // mutool counts pages from 1, so the rows begin on pages 1, 3, 5 and 7. The `&` ends the
    // number, so that 1 does not also match 10.
    EXPECT_EQ(outline.count(QRegularExpression("#page=(1|3|5|7)&")), 4) << outline.toStdString();
    for (const QString& name : names) EXPECT_TRUE(outline.contains('"' + name + '"')) << outline.toStdString();

    // The form's content, its font and the seal are stored once; each row adds little.
    const QString contents = expanded(combined);
    EXPECT_EQ(contents.count("FORMPAGEONE"), 1);
    EXPECT_EQ(contents.count("shared by every row"), 2);  // once on each of the form's two pages
    EXPECT_EQ(contents.count("/Subtype /Image"), 2);  // the seal's picture and its transparency
    // As many fonts as one row's file has: the form's and ours, each once.
    ASSERT_EQ(merge(data("氏名,会社\nALICE,ACME\n"), settings(home.file("one.pdf"))).done, 1);
    // The search also finds /Type /FontDescriptor, so the number is not a plain count of fonts. It
    // is compared with a file of one row, where the same holds, and the check after it rules out
    // two counts of zero.
    EXPECT_EQ(contents.count("/Type /Font"), expanded(home.file("one.pdf")).count("/Type /Font"));
    EXPECT_GE(contents.count("/Type /Font"), 2);
    // What the file grew by beyond the form, shared among the rows. The seal and our font, stored
    // once, are part of it, so the limit covers them as well.
    const qint64 per_row = (QFileInfo(combined).size() - QFileInfo(form()).size()) / 4;
    EXPECT_LT(per_row, 4000) << per_row;
}

// Page by page, the combined file shows what the separate files of the same
// rows show; the second page is turned and cropped, as scanned forms are.
TEST_F(MergeRunTest, the_combined_pages_look_like_the_separate_files) {
    testing::FixturePage turned = page_with("FORMPAGETWO");
    turned.rotate = 90;
    turned.crop_box = std::array<double, 4>{20, 30, 575, 800};
    // Replaces the form that SetUp() wrote. The template stays, so its fields now land on a page
    // that is turned and cropped.
    testing::write_pdf(form(), {page_with("FORMPAGEONE"), turned});
    const DataFile rows = data(FOUR_ROWS);
    ASSERT_EQ(merge(rows, settings(home.file("all.pdf"))).done, 4);
    const batch::BatchResult separate = merge(rows, settings());
    ASSERT_EQ(separate.done, 4) << separate.summary().toStdString();
    int page = 0;
    for (const char* name : {"ALICE", "BOB", "CAROL", "DAVE"}) {
        const QString file = home.file(QStringLiteral("%1_記入済.pdf").arg(name));
        ASSERT_TRUE(QFileInfo::exists(file)) << name;
        // `own` is the page within the row's own file and starts again for each name, while `page`
        // runs on through all.pdf from 0 to 7.
        for (int own = 0; own < 2; ++own, ++page) {
            const QImage alone = testing::poppler_render(file, own);
            // Two null images compare equal, so a render that failed on both sides would otherwise
            // pass.
            ASSERT_FALSE(alone.isNull());
            EXPECT_EQ(testing::poppler_render(home.file("all.pdf"), page), alone) << name << " page " << own;
        }
    }
}

// A page whose size, turn and resources come from its page-tree node: each
// row's copy holds them itself, and looks like the form filled alone.
TEST_F(MergeRunTest, copies_keep_what_the_page_inherits) {
    // The objects are numbered from 1 in this order, which is what the references rely on: 2 is
    // the page tree node, 3 the page, 4 the font and 5 the content.
    testing::write_bytes(form(), testing::pdf_from_objects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 400 300] /Rotate 90"
        " /Resources << /Font << /F1 4 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        testing::stream_object("BT /F1 24 Tf 50 150 Td (INHERITED) Tj ET"),
    }));
    // This form has a single page, so the template from SetUp(), with fields on a second page, is
    // replaced.
    templates = {build_template(QStringLiteral("t"), Json::array({prompt_on("氏名", 0, 100)}), Json::object())};
    const DataFile rows = data("氏名\nALICE\nBOB\n");
    ASSERT_EQ(merge(rows, settings(home.file("all.pdf"))).done, 2);
    ASSERT_EQ(merge(rows, settings()).done, 2);
    for (const auto& [page, name] : {std::pair{0, "ALICE"}, std::pair{1, "BOB"}}) {
        const QImage alone = testing::poppler_render(home.file(QStringLiteral("%1_記入済.pdf").arg(name)), 0);
        // The box is 400 by 300; the inherited quarter turn makes it 300 by 400. Checked on the
        // separate file first, so that the comparison below cannot pass with two pages that both
        // lost the turn.
        ASSERT_EQ(alone.size(), QSize(300, 400)) << name;  // turned
        EXPECT_EQ(testing::poppler_render(home.file("all.pdf"), page), alone) << name;
        EXPECT_TRUE(page_text(home.file("all.pdf"), page).contains("INHERITED"));
    }
}

TEST_F(MergeRunTest, one_pdf_per_row_names_each_row_and_goes_on_past_a_row_that_does_not_fit) {
    // 400 letters at 12 points run far past the edge of the page. Row 2 then gets a warning but is
    // still written, which is why three rows are done.
    const QByteArray wide(400, 'W');
    const DataFile rows = data("氏名,会社\nALICE,ACME\n" + wide + ",WIDE\nALICE,AGAIN\n");
    const batch::BatchResult result = merge(rows, settings());
    EXPECT_EQ(result.done, 3) << result.summary().toStdString();
    ASSERT_EQ(result.warnings.size(), 1) << result.summary().toStdString();
    EXPECT_TRUE(result.warnings[0].startsWith("2行目: 記入欄の文字がページからはみ出しています")) << result.warnings[0].toStdString();
    EXPECT_TRUE(result.summary().contains("3行目: 「ALICE_記入済.pdf」は既に使われているため「ALICE_2_記入済.pdf」にしました"))
        << result.summary().toStdString();
    // Row 3 repeats the name of row 1. The two companies show that row 1 kept its file and that
    // row 3 went to the numbered one.
    EXPECT_TRUE(page_text(home.file("ALICE_記入済.pdf"), 1).contains("ACME"));
    EXPECT_TRUE(page_text(home.file("ALICE_2_記入済.pdf"), 1).contains("AGAIN"));
}

// The form is read once for the run: a form overwritten while the rows are
// filled changes none of them, and every row is the form as it was.
TEST_F(MergeRunTest, every_row_fills_the_form_as_the_run_read_it) {
    batch::RunOptions options;
    options.starting = [&](int place, const QString&) {
        // Spoils the form's file after the run has begun. A row that opened the path again would
        // find no PDF there and end up among the problems.
        if (place == 2) testing::write_bytes(form(), "not a PDF any more");
    };
    const batch::BatchResult result = merge(data(FOUR_ROWS), settings(), options);
    EXPECT_EQ(result.done, 4) << result.summary().toStdString();
    EXPECT_TRUE(result.problems.isEmpty()) << result.summary().toStdString();
    for (const char* name : {"ALICE", "BOB", "CAROL", "DAVE"})
        EXPECT_TRUE(page_text(home.file(QString::fromLatin1(name) + "_記入済.pdf"), 0).contains("FORMPAGEONE")) << name;
}

// Nor does it keep the continued numbers its rows took.
TEST_F(MergeRunTest, a_stopped_combined_run_writes_nothing_and_says_so) {
    // A sequence that continues takes its numbers from a store that outlasts the run, so a stopped
    // run has something to give back.
    templates[0]["fields"].push_back(
        Json{{"type", "sequence"}, {"continue", true}, {"page", 0}, {"x", 72}, {"y", 300}});
    int started = 0;
    batch::RunOptions options;
    options.starting = [&](int, const QString&) { ++started; };
    // Turns true once two rows have started, so the run stops with work already behind it and rows
    // still to come.
    options.stop_requested = [&] { return started >= 2; };
    const QString combined = home.file("all.pdf");
    const batch::BatchResult result = merge(data(FOUR_ROWS), settings(combined), options);
    EXPECT_FALSE(QFileInfo::exists(combined));
    // Rows filled before the stop are listed too, because their pages existed only in the file
    // that was not written. Row 3 is missing since it is empty and was never part of the run.
    EXPECT_EQ(result.not_done, (QStringList{"1行目", "2行目", "4行目", "5行目"}));  // none of them written
    EXPECT_EQ(result.done, 0);
    EXPECT_TRUE(result.summary().contains("中止したため all.pdf は書き出していません")) << result.summary().toStdString();
    // The sequence still stands at 0, as if no row had taken a number. The call reserves one
    // itself, so it has to come after the run.
    EXPECT_EQ(reserve_sequence(QStringLiteral("申請書")), 0);
}

// {連番} in a name and the 連番 field on the page are one number: the
// row's place among the rows chosen (empty rows and rows left out take
// none); {行番号} is the data row's own number.
TEST_F(MergeRunTest, the_name_and_the_page_carry_one_number) {
    struct Case {
        const char* what;
        const char* rows;
        bool sequence_field;
        std::optional<long long> start;
        std::vector<std::pair<const char*, const char*>> outputs;  // name, what its page says
    };
    const std::vector<Case> cases = {
        {"no 連番 field", "1-5", false, std::nullopt,
         {{"ALICE_001_1", "ALICE"}, {"BOB_002_2", "BOB"}, {"CAROL_003_4", "CAROL"}, {"DAVE_004_5", "DAVE"}}},
        {"the field's own start", "1-5", true, std::nullopt,
         {{"ALICE_011_1", "受付-0011"}, {"BOB_012_2", "受付-0012"}, {"CAROL_013_4", "受付-0013"}, {"DAVE_014_5", "受付-0014"}}},
        {"some rows", "4-5", true, std::nullopt, {{"CAROL_011_4", "受付-0011"}, {"DAVE_012_5", "受付-0012"}}},
        {"--start", "2,5", true, 100, {{"BOB_100_2", "受付-0100"}, {"DAVE_101_5", "受付-0101"}}},
    };
    const DataFile rows = data(FOUR_ROWS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempHome out;
        if (c.sequence_field)
            templates[0]["fields"].push_back(Json{{"type", "sequence"}, {"prefix", "受付-"}, {"start", 11}, {"width", 4},
                                                  {"page", 0}, {"x", 72}, {"y", 300}});
        MergeSettings chosen = settings();
        chosen.pattern = QStringLiteral("{氏名}_{連番:3}_{行番号}");
        chosen.out_dir = out.path();
        chosen.start = c.start;
        batch::RunOptions options;
        options.sequence_start = c.start;
        const MergePlan plan = plan_merge(rows, templates, chosen, chosen_rows(rows, RowSelection::parse(c.rows)));
        const batch::BatchResult result = run_merge(rows, plan, chosen, {}, {}, {}, options);
        EXPECT_EQ(result.done, int(c.outputs.size())) << result.summary().toStdString();
        QStringList expected;
        for (const auto& [name, says] : c.outputs) {
            expected << QString::fromUtf8(name) + QStringLiteral("_記入済.pdf");
            const QString text = page_text(out.file(expected.last()), 0);
            EXPECT_TRUE(text.contains(QString::fromUtf8(says))) << name << ": " << text.toStdString();
        }
        expected.sort();
        EXPECT_EQ(QDir(out.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name), expected);
        if (c.sequence_field) templates[0]["fields"].erase(templates[0]["fields"].size() - 1);
    }
}

// A row that fails keeps its number unused (the names were given before
// the run); a numbering continued from the store takes the run's places
// and gives back those after the last row written.
TEST_F(MergeRunTest, a_failed_row_keeps_its_number_and_the_store_continues_after_the_last_written) {
    templates[0]["fields"].push_back(
        Json{{"type", "sequence"}, {"prefix", "No."}, {"width", 4}, {"continue", true}, {"page", 0}, {"x", 72}, {"y", 300}});
    const DataFile rows = data(FOUR_ROWS);
    MergeSettings named = settings();
    named.pattern = QStringLiteral("{氏名}_{連番}");
    const auto run = [&] {
        const MergePlan plan = plan_merge(rows, templates, named, chosen_rows(rows, RowSelection()));
        return run_merge(rows, plan, named, {}, {}, {}, {});
    };
    // A folder where an output goes: that row cannot be written.
    QDir().mkpath(home.file("CAROL_3_記入済.pdf"));
    batch::BatchResult result = run();
    EXPECT_EQ(result.done, 3) << result.summary().toStdString();
    ASSERT_EQ(result.problems.size(), 1) << result.summary().toStdString();
    EXPECT_TRUE(result.problems[0].startsWith("4行目: ")) << result.problems[0].toStdString();
    EXPECT_TRUE(page_text(home.file("BOB_2_記入済.pdf"), 0).contains("No.0002"));
    EXPECT_TRUE(page_text(home.file("DAVE_4_記入済.pdf"), 0).contains("No.0004"));
    EXPECT_EQ(peek_sequence(QStringLiteral("申請書")), 4);

    // The next run goes on from 5; its last row fails, and its number is given back.
    QDir().mkpath(home.file("DAVE_8_記入済.pdf"));
    result = run();
    EXPECT_EQ(result.done, 3) << result.summary().toStdString();
    EXPECT_TRUE(page_text(home.file("ALICE_5_記入済.pdf"), 0).contains("No.0005"));
    EXPECT_TRUE(page_text(home.file("CAROL_7_記入済.pdf"), 0).contains("No.0007"));
    EXPECT_EQ(peek_sequence(QStringLiteral("申請書")), 7);
}

// Two shards write what one run of all rows writes, byte for byte, and
// each one's combined file holds its own block of rows in order.
TEST_F(MergeRunTest, shards_write_what_one_run_writes) {
    templates[0]["fields"].push_back(
        Json{{"type", "sequence"}, {"prefix", "No."}, {"width", 4}, {"page", 0}, {"x", 72}, {"y", 300}});
    const DataFile rows = data(FOUR_ROWS);
    batch::RunOptions options;
    options.date = QDate(2026, 12, 16);
    const auto run = [&](const QString& folder, Shard shard, const QString& combined = {}) {
        QDir().mkpath(folder);
        MergeSettings part = settings(combined);
        part.pattern = QStringLiteral("{連番:3}_{氏名}");
        part.out_dir = folder;
        part.shard = shard;
        const MergePlan plan = plan_merge(rows, templates, part, chosen_rows(rows, RowSelection()));
        const batch::BatchResult result = run_merge(rows, plan, part, {}, {}, {}, options);
        EXPECT_FALSE(result.failed()) << result.summary().toStdString();
        return result.done;
    };
    EXPECT_EQ(run(home.file("whole"), {}), 4);
    EXPECT_EQ(run(home.file("parts"), {1, 2}), 2);
    EXPECT_EQ(run(home.file("parts"), {2, 2}), 2);
    const QStringList names = QDir(home.file("whole")).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{"001_ALICE_記入済.pdf", "002_BOB_記入済.pdf", "003_CAROL_記入済.pdf", "004_DAVE_記入済.pdf"}));
    EXPECT_EQ(QDir(home.file("parts")).entryList({"*.pdf"}, QDir::Files, QDir::Name), names);
    for (const QString& name : names)
        EXPECT_EQ(testing::read_bytes(home.file("parts/" + name)), testing::read_bytes(home.file("whole/" + name))) << name.toStdString();

    EXPECT_EQ(run(home.file("combined"), {2, 2}, home.file("combined/part2.pdf")), 2);
    const pdf::Document second = pdf::Document::open(home.file("combined/part2.pdf"));
    ASSERT_EQ(second.page_count(), 4);
    EXPECT_TRUE(second.page(0).text().contains("CAROL") && second.page(0).text().contains("No.0003"));
    EXPECT_TRUE(second.page(2).text().contains("DAVE") && second.page(2).text().contains("No.0004"));
    // More shards than rows: a shard without rows writes nothing and fails nothing.
    EXPECT_EQ(run(home.file("many"), {1, 9}), 0);
}

// A shard cannot take "前回の続きから" places of its own: the numbers would
// depend on which shard ran first.
TEST_F(MergeRunTest, a_shard_of_a_continued_numbering_needs_its_start) {
    templates[0]["fields"].push_back(Json{{"type", "sequence"}, {"continue", true}, {"page", 0}, {"x", 72}, {"y", 300}});
    const DataFile rows = data(FOUR_ROWS);
    MergeSettings part = settings();
    part.shard = {1, 2};
    EXPECT_THROW(plan_merge(rows, templates, part, chosen_rows(rows, RowSelection())), DataError);
    part.start = 1;
    EXPECT_EQ(plan_merge(rows, templates, part, chosen_rows(rows, RowSelection())).rows.size(), 2u);
}

TEST_F(MergeRunTest, what_stops_a_merge_before_it_starts) {
    const DataFile rows = data(FOUR_ROWS);
    MergeSettings missing_column = settings();
    missing_column.pattern = QStringLiteral("{住所}");
    // The list {0} is the first row by index. The refusal comes from planning, so run_merge() is
    // never reached.
    EXPECT_THROW(plan_merge(rows, templates, missing_column, {0}), DataError);
    MergeSettings no_folder = settings();
    no_folder.out_dir = home.file("nowhere");
    EXPECT_THROW(plan_merge(rows, templates, no_folder, {0}), DataError);
    // EXPECT_THROW would not show the text, so the error is caught by hand. The message counts 4
    // rows because the empty one is left out.
    try {
        plan_merge(rows, templates, settings(), chosen_rows(rows, RowSelection::parse(QStringLiteral("40-45"))));
        ADD_FAILURE() << "rows past the end planned";
    } catch (const DataError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8("記入する行がありません（データは 4 行です）"));
    }
    // None of the three attempts may leave an output file behind.
    EXPECT_TRUE(QDir(home.path()).entryList({"*_記入済.pdf"}).isEmpty());
}

// A form's annotations and widgets appear on every row's pages, each page
// with copies of its own.
TEST_F(MergeRunTest, the_combined_file_of_a_fillable_form_is_flattened_each_row_with_its_own_values) {
    testing::write_bytes(form(), testing::widget_form_pdf(2, 2));
    // The template from SetUp() still applies to this form, so the data needs 氏名 and 会社 beside the
    // columns named after the form's own fields.
    const QString combined = home.file("all.pdf");
    // p0f0 is a comb field, p0f1 a plain one.
    const batch::BatchResult result =
        merge(data("氏名,会社,p0f0,p0f1\nA,B,1357,first\nA,B,2468,second\nA,B,9753,third\n"), settings(combined));
    EXPECT_EQ(result.done, 3) << result.summary().toStdString();
    EXPECT_FALSE(result.failed()) << result.summary().toStdString();
    int code = 0;
    const QString check = run_tool("qpdf", {"--check", combined}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    const QString expanded_file = expanded(combined);
    // With the widgets and the AcroForm gone, the values can only be seen if they were drawn into
    // the pages. That is what the text checks below look for.
    EXPECT_FALSE(expanded_file.contains("/Widget"));
    EXPECT_FALSE(expanded_file.contains("/AcroForm"));
    const pdf::Document doc = pdf::Document::open(combined);
    ASSERT_EQ(doc.page_count(), 6);
    const char* const rows[][2] = {{"1357", "first"}, {"2468", "second"}, {"9753", "third"}};
    for (int row = 0; row < 3; ++row) {
        const int page = 2 * row;
        // pdftotext counts pages from 1, hence `page + 1`. Two readers are asked, so a value that
        // only one of them can extract fails the test.
        QString poppler = run_tool("pdftotext", {"-raw", "-f", QString::number(page + 1), "-l", QString::number(page + 1),
                                                 combined, "-"}, &code);
        QString mupdf = page_text(combined, page);
        for (QString* text : {&poppler, &mupdf}) text->remove(QRegularExpression("\\s"));  // comb cells read apart
        for (const char* value : rows[row]) {
            EXPECT_TRUE(mupdf.contains(value)) << row << value << mupdf.toStdString();
            EXPECT_TRUE(poppler.contains(value)) << row << value << poppler.toStdString();
        }
    }
}

TEST(RunMomentTest, a_run_keeps_one_moment_for_its_dates) {
    // One second before a new year, so the two seconds added below change the day, the month and
    // the year.
    const QDateTime before_midnight(QDate(2026, 12, 31), QTime(23, 59, 59));
    clock::set_for_tests(before_midnight);
    {
        // Holds the time at which it was made: while it lives, clock::now() keeps returning that,
        // even though the clock underneath has moved on. The block ends its life, and the next
        // check sees the later time.
        const clock::RunMoment run;
        clock::set_for_tests(before_midnight.addSecs(2));
        EXPECT_EQ(clock::now(), before_midnight);
    }
    EXPECT_EQ(clock::now(), before_midnight.addSecs(2));
    // Takes the set time away again, so that it does not carry over into tests that run later in
    // the same process.
    clock::set_for_tests(std::nullopt);
}

}  // namespace
}  // namespace kakiro::merge
