/*
 * Drives the text history and the stamp store through real files in a temporary home: a test puts
 * bytes in a store or calls the functions that add and delete, then reads the result back through
 * the loaders or byte for byte. The stores find their files through HOME, and the names of files
 * set aside come from the clock. Those two, and the file size limit that one test lowers, belong
 * to the whole process, so whatever a test changes has to be put back before the next one runs.
 * Lenient base64 decoding and the lookup of the home folder are tested on their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <pwd.h>
#include <unistd.h>
#include <sys/resource.h>

#include "engine/base64.h"
#include "engine/clock.h"
#include "engine/home_folder.h"
#include "engine/stores/fixed_text_history.h"
#include "engine/stores/stamp_library.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::read_bytes;
using testing::write_bytes;

// Gives each test an empty home of its own, so no store carries over from one test to the next.
class StoreTest : public ::testing::Test {
protected:
    // A fixed time would otherwise stay set for the tests that follow, also when an assertion ends
    // a test early.
    void TearDown() override { clock::set_for_tests(std::nullopt); }

    // Writes a PNG of the given size in pixels into the home and returns its path; an earlier file
    // of that name is replaced.
    QString image_file(const QString& name, int w, int h) {
        const QString path = home.file(name);
        write_bytes(path, testing::png_bytes(w, h));
        return path;
    }
    // The store files start with a dot, and QDir leaves such files out unless Hidden is asked for.
    QStringList home_entries() const { return QDir(home.path()).entryList(QDir::Files | QDir::Hidden); }

    testing::TempHome home;
};

// Both stores get the same content. Whatever is not a readable JSON array counts as empty,
// including an array behind a byte-order mark. In a readable one every element counts as a stamp
// entry, and the history turns numbers into text.
TEST_F(StoreTest, WhatEachStoreContentReadsAs) {
    const struct {
        const char* what;
        const char* content;  // null: no file
        int stamps;
        QStringList history;
    } cases[] = {
        {"missing", nullptr, 0, {}},
        {"object", R"({"a": 1})", 0, {}},
        {"byte-order mark", "\xEF\xBB\xBF[\"x\"]", 0, {}},
        {"broken JSON", "[\"x\", ", 0, {}},
        {"number", "5", 0, {}},
        {"array", R"(["abc", 5, 1.5, "見積"])", 4, {"abc", "5", "1.5", "見積"}},
    };
    for (const auto& c : cases) {
        // Clears what the case before left, so that the missing case has no file.
        QFile::remove(stamps_path());
        QFile::remove(history_path());
        if (c.content) {
            write_bytes(stamps_path(), c.content);
            write_bytes(history_path(), c.content);
        }
        EXPECT_EQ(static_cast<int>(load_stamps().size()), c.stamps) << c.what;
        EXPECT_EQ(load_history(), c.history) << c.what;
        // Not even the readable array maps to a seal, as none of its elements is an object with an
        // id and data.
        EXPECT_TRUE(stamps_map().isEmpty()) << c.what;
        EXPECT_EQ(QFileInfo::exists(stamps_path()), c.content != nullptr) << c.what << ": reading created a file";
    }
}

// Pins the layout on disk: a space after each comma and colon, keys in the order given, Japanese
// text unescaped, and the newest history entry first.
TEST_F(StoreTest, StoreLayoutByteForByte) {
    save_stamps(Json::array({Json{{"id", "0a1b2c3d"}, {"name", "代表者印"}, {"data", "iVBORw=="}, {"w", 10},
                                  {"h", 12}}}));
    EXPECT_EQ(read_bytes(stamps_path()).toStdString(),
              R"([{"id": "0a1b2c3d", "name": "代表者印", "data": "iVBORw==", "w": 10, "h": 12}])");
    add_history(QStringLiteral("株式会社 \"見本\""));
    add_history(QStringLiteral("abc"));
    EXPECT_EQ(read_bytes(history_path()).toStdString(), R"(["abc", "株式会社 \"見本\""])");
}

// Blank or absent texts are ignored. Trimming covers the full-width space U+3000 as well as ASCII
// blanks.
TEST_F(StoreTest, HistoryTrimsMovesToFrontAndCaps) {
    add_history(QStringLiteral("\u3000 abc \t"));
    EXPECT_EQ(load_history(), QStringList{"abc"});

    for (const char* blank : {"", "   ", "\u3000\u3000", "\t\n"}) add_history(QString::fromUtf8(blank));
    add_history(std::nullopt);
    EXPECT_EQ(load_history(), QStringList{"abc"});

    // The list goes from abc to def, abc, then ABC, def, abc. Adding abc again moves it to the
    // front instead of repeating it.
    add_history(QStringLiteral("def"));
    add_history(QStringLiteral("ABC"));  // letter case counts
    add_history(QStringLiteral("abc"));
    EXPECT_EQ(load_history(), (QStringList{"abc", "ABC", "def"}));

    // Sixty new texts on top of the three leave the latest fifty, t59 down to t10.
    for (int i = 0; i < 60; ++i) add_history(QStringLiteral("t%1").arg(i));
    QStringList history = load_history();
    ASSERT_EQ(history.size(), 50);
    EXPECT_EQ(history.front(), "t59");
    EXPECT_EQ(history.back(), "t10");
    add_history(QStringLiteral("t30"));  // already there: moves, does not grow
    history = load_history();
    EXPECT_EQ(history.size(), 50);
    EXPECT_EQ(history.front(), "t30");
    EXPECT_EQ(history.count("t30"), 1);
}

// An id belongs to the registration and not to the image, so two stamps may hold the same data.
TEST_F(StoreTest, RegisteringOneFileTwiceGivesTwoIds) {
    const QString path = image_file("印鑑.png", 30, 20);
    const std::optional<QString> first = add_stamp(QStringLiteral("代表者印"), path);
    const std::optional<QString> second = add_stamp(std::nullopt, path);
    // Both ids are dereferenced from here on, so the test has to stop if either is absent.
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QString& id : {*first, *second}) EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}$").match(id).hasMatch());

    const Json stamps = load_stamps();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0]["name"], "代表者印");
    EXPECT_EQ(stamps[1]["name"], "印鑑.png");  // no name: the file name with its extension
    EXPECT_EQ(stamps[0]["w"], 30);
    EXPECT_EQ(stamps[0]["h"], 20);
    EXPECT_EQ(stamps[0]["data"], stamps[1]["data"]);
    const QMap<QString, QByteArray> seals = stamps_map();
    // The seal is the file's own bytes, not an image encoded again.
    EXPECT_EQ(seals.value(*first), read_bytes(path));
    EXPECT_EQ(seals.value(*second), read_bytes(path));
}

// Tries a text file with an image's extension, a path with no file and a folder. Each must return
// no id and leave the store's bytes alone.
TEST_F(StoreTest, FilesThatAreNoImagesAddNothing) {
    const QString existing = image_file("ok.png", 4, 4);
    // One valid stamp comes first, so the comparison at the end is against a store with something
    // in it.
    ASSERT_TRUE(add_stamp(QStringLiteral("ok"), existing));
    const QByteArray before = read_bytes(stamps_path());

    const QString text = home.file("text.png");
    write_bytes(text, "not an image at all");
    for (const QString& path : {text, home.file("missing.png"), home.path()})
        EXPECT_FALSE(add_stamp(QStringLiteral("x"), path)) << path.toStdString();
    EXPECT_EQ(read_bytes(stamps_path()), before);
}

// Deleting removes each entry with the given id, here the first and the last, and keeps the rest
// in order, including a bare number and an entry whose id is not text. The input is already in the
// store's own layout, so rewriting it for an unknown id gives the same bytes.
TEST_F(StoreTest, DeleteKeepsOrderAndRewritesForUnknownId) {
    write_bytes(stamps_path(), R"([{"id": "aaaaaaaa"}, 7, {"id": "bbbbbbbb", "name": "b"}, {"id": 5}, {"id": "aaaaaaaa"}])");
    delete_stamp(QStringLiteral("zzzzzzzz"));
    EXPECT_EQ(read_bytes(stamps_path()).toStdString(),
              R"([{"id": "aaaaaaaa"}, 7, {"id": "bbbbbbbb", "name": "b"}, {"id": 5}, {"id": "aaaaaaaa"}])");
    delete_stamp(QStringLiteral("aaaaaaaa"));
    EXPECT_EQ(read_bytes(stamps_path()).toStdString(), R"([7, {"id": "bbbbbbbb", "name": "b"}, {"id": 5}])");
}

// Listing and mapping differ: load_stamps returns all seven elements, while stamps_map keeps only
// objects with an id and data that decodes. YWJjZ fails because one character is left after a full
// group of four. The \n in the second entry is a JSON escape, and the decoder skips the line break
// it stands for.
TEST_F(StoreTest, UndecodableSealIsListedButNotMapped) {
    write_bytes(stamps_path(), R"([{"id": "bad00000", "name": "壊れ", "data": "YWJjZ"},
        {"id": "good0000", "data": "YW\nJj"}, {"id": "nodata00"}, {"data": "YWJj"}, "text",
        {"id": "dup00000", "data": "YQ=="}, {"id": "dup00000", "data": "Yg=="}])");
    EXPECT_EQ(load_stamps().size(), 7u);
    const QMap<QString, QByteArray> seals = stamps_map();
    // QMap keeps its keys sorted, so this order is not that of the file.
    EXPECT_EQ(seals.keys(), (QStringList{"dup00000", "good0000"}));
    EXPECT_EQ(seals.value("good0000"), "abc");
    EXPECT_EQ(seals.value("dup00000"), "b");  // the later entry wins
}

// An empty result and nullopt are different outcomes: empty text decodes to no bytes, while a
// group left incomplete makes the whole text fail. One = too many after a full group does no harm,
// but one too few fails.
TEST(Base64Lenient, DecodingTable) {
    const struct {
        const char* text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"", QByteArray()},
        {"YWJj", QByteArray("abc")},
        {"YQ==", QByteArray("a")},
        {"YWI=", QByteArray("ab")},
        {"Y W\nJ j", QByteArray("abc")},   // characters outside the alphabet are skipped
        {"YQ==trailing", QByteArray("a")},  // complete padding ends the data
        {"YWJj=", QByteArray("abc")},
        {"YQ", std::nullopt},               // missing padding
        {"YWJ", std::nullopt},
        {"Y", std::nullopt},
        {"YQ=", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_base64_lenient(c.text), c.bytes) << c.text;
}

TEST_F(StoreTest, UnreadableStoreIsKeptAsideBeforeARegistration) {
    // With the clock held still, the name of the file set aside is known, and the second round
    // meets a name already taken and gets -1 appended.
    clock::set_for_tests(QDateTime(QDate(2026, 12, 15), QTime(10, 15, 0)));
    const QByteArray garbage = "[{\"id\": \"lost\", broken";
    for (const char* aside : {".kakiro_stamps.json.unreadable-20261215-101500",
                              ".kakiro_stamps.json.unreadable-20261215-101500-1"}) {
        // Each round breaks the store anew, so the registration starts from an empty list and
        // leaves exactly one stamp.
        write_bytes(stamps_path(), garbage);
        ASSERT_TRUE(add_stamp(QStringLiteral("印"), image_file("a.png", 8, 8)));
        EXPECT_EQ(read_bytes(home.file(aside)), garbage);
        EXPECT_EQ(load_stamps().size(), 1u);
    }
    // A readable store is rewritten in place, nothing more is set aside.
    ASSERT_TRUE(add_stamp(QStringLiteral("印"), image_file("a.png", 8, 8)));
    EXPECT_EQ(load_stamps().size(), 2u);
    EXPECT_EQ(home_entries().filter("unreadable").size(), 2);

    // The history does the same, and as its file name differs, the same second needs no number.
    write_bytes(history_path(), "\xEF\xBB\xBF[\"old\"]");
    add_history(QStringLiteral("new"));
    EXPECT_EQ(load_history(), QStringList{"new"});
    EXPECT_EQ(read_bytes(home.file(".kakiro_history.json.unreadable-20261215-101500")), "\xEF\xBB\xBF[\"old\"]");
}

TEST_F(StoreTest, StoreNestedTooDeepReadsEmptyAndIsKeptAside) {
    clock::set_for_tests(QDateTime(QDate(2026, 12, 15), QTime(10, 15, 0)));
    // The brackets balance, so only the depth of 100000 levels makes this store unreadable. A
    // parser that recursed once a level could run out of stack here.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    write_bytes(stamps_path(), deep);
    EXPECT_TRUE(load_stamps().empty());
    EXPECT_TRUE(stamps_map().isEmpty());
    ASSERT_TRUE(add_stamp(QStringLiteral("印"), image_file("a.png", 8, 8)));
    EXPECT_EQ(read_bytes(home.file(".kakiro_stamps.json.unreadable-20261215-101500")), deep);
    EXPECT_EQ(load_stamps().size(), 1u);
}

// Makes writes beyond `bytes` fail in this process, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. While it is ignored, a write past the limit returns
        // an error that the code under test can handle.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit goes down. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler returns; the other way round, a write in
        // between could end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST_F(StoreTest, FailedWriteLeavesTheEarlierStoreIntact) {
    add_history(QStringLiteral("first"));
    ASSERT_TRUE(add_stamp(QStringLiteral("印"), image_file("big.png", 64, 64)));
    const QByteArray history_before = read_bytes(history_path());
    const QByteArray stamps_before = read_bytes(stamps_path());
    // Written before the limit holds, which would cut this file short too.
    const QString image = image_file("big2.png", 64, 64);
    {
        // The limit lasts for this block only. Both additions need more than 64 bytes: the text
        // alone has 200 characters.
        FileSizeLimit limit(64);
        add_history(QString(200, QLatin1Char('x')));
        EXPECT_TRUE(add_stamp(QStringLiteral("印2"), image));  // the id comes back; the store keeps its old state
    }
    EXPECT_EQ(read_bytes(history_path()), history_before);
    EXPECT_EQ(read_bytes(stamps_path()), stamps_before);
    // The pattern needs a dot after .json, so it passes over the two stores and finds only names
    // with something appended.
    EXPECT_EQ(home_entries().filter(QRegularExpression("\\.kakiro_(history|stamps)\\.json\\.")).size(), 0)
        << "a temporary file was left behind";
}

// The calls that write must return quietly when the folder is not there, and must not create it.
// The path is worked out from HOME at each call, so changing the variable is enough.
TEST_F(StoreTest, HomeThatCannotBeWrittenFailsNothing) {
    const QByteArray home_path = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.file("no such folder")));
    add_history(QStringLiteral("x"));
    save_stamps(Json::array({1}));
    delete_stamp(QStringLiteral("x"));
    EXPECT_TRUE(load_history().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file("no such folder")));
    // Put back for the code that runs after this test, since the environment belongs to the
    // process.
    qputenv("HOME", home_path);
}

// Without HOME the stores live in the home folder of the user database,
// never in the root folder. Only the path is asked for: no file is touched.
TEST(HomeFolder, WithoutHomeComesFromTheUserDatabase) {
    const testing::TempHome home;
    const QByteArray saved_home = qgetenv("HOME");
    const QByteArray saved_profile = qgetenv("USERPROFILE");
    qunsetenv("HOME");
    qunsetenv("USERPROFILE");
    // Nothing but this call runs without the variables. They are restored before the first
    // assertion, which could otherwise leave the function with HOME unset.
    const QString found = home_folder();
    qputenv("HOME", saved_home);
    qputenv("USERPROFILE", saved_profile);
    const passwd* user = getpwuid(getuid());
    // getpwuid returns null for a user without an entry, so this has to hold before pw_dir is
    // read.
    ASSERT_TRUE(user && user->pw_dir);
    EXPECT_EQ(found, QString::fromLocal8Bit(user->pw_dir));
    EXPECT_EQ(stamps_path(), home.file(".kakiro_stamps.json"));  // HOME, where set, still decides
}

}  // namespace
}  // namespace kakiro
