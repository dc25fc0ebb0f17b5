/*
 * Exercises write_file_atomically, which returns an empty string on success and the reason in
 * Japanese on failure. Each test works in its own temporary folder, writes through that function,
 * and then reads back the bytes, the mode or the link. Several also list the folder with hidden
 * files included, so that a temporary left behind would show up.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/atomic_file.h"
#include "test_files.h"

namespace kakiro {
namespace {

// Drops the file type and keeps the permission and special bits. A failed stat leaves the zeroed
// struct, so the result is 0.
mode_t mode_of(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(AtomicFileTest, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
    // The umask belongs to the whole process, so the old one is put back after the writes. With
    // 027 a new file gets 0666 less 027, which is 0640.
    const mode_t mask = ::umask(027);
    EXPECT_EQ(write_file_atomically(file("new"), "one"), "");
    EXPECT_EQ(mode_of(file("new")), 0640u);
    ::chmod(QFile::encodeName(file("new")).constData(), 0604);
    // 0604 differs from the 0640 a new file would get here, so the later check can tell a kept
    // mode from a fresh one.
    EXPECT_EQ(write_file_atomically(file("new"), "two"), "");
    ::umask(mask);
    EXPECT_EQ(mode_of(file("new")), 0604u);
    EXPECT_EQ(testing::read_bytes(file("new")), "two");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new"});  // no temporary left
}

TEST_F(AtomicFileTest, ALinkIsWrittenThroughOrReplacedAsAsked) {
    testing::write_bytes(file("target"), "original");
    // Both links share one target: the first write must change it, and the second must leave it at
    // "through".
    ASSERT_TRUE(QFile::link(file("target"), file("store")));
    ASSERT_TRUE(QFile::link(file("target"), file("output")));
    EXPECT_EQ(write_file_atomically(file("store"), "through", AtLink::WriteTarget), "");
    EXPECT_TRUE(QFileInfo(file("store")).isSymLink());
    EXPECT_EQ(testing::read_bytes(file("target")), "through");
    EXPECT_EQ(write_file_atomically(file("output"), "replaced", AtLink::ReplaceLink), "");
    EXPECT_FALSE(QFileInfo(file("output")).isSymLink());
    EXPECT_EQ(testing::read_bytes(file("output")), "replaced");
    EXPECT_EQ(testing::read_bytes(file("target")), "through");
}

TEST_F(AtomicFileTest, AFailureSaysWhyInJapanese) {
    EXPECT_EQ(write_file_atomically(file("no folder/x"), "x"),
              QStringLiteral("ファイルまたはフォルダが見つかりません（No such file or directory）"));
    EXPECT_TRUE(write_file_atomically(file(QString(256, u't')), "x").startsWith(QStringLiteral("ファイル名が長すぎます（")));
}

// The temporary never lengthens the name: every name the file system
// takes can be written.
TEST_F(AtomicFileTest, NamesUpToTheLimitAreWritten) {
    for (const int length : {249, 255}) {
        // The first write creates the file and the second replaces it, so both paths meet the long
        // name.
        const QString name(length, u'n');
        EXPECT_EQ(write_file_atomically(file(name), "new"), "") << length;
        EXPECT_EQ(write_file_atomically(file(name), "again"), "") << length;
        EXPECT_EQ(testing::read_bytes(file(name)), "again") << length;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(AtomicFileTest, AFileSizeLimitEndsTheWriteWithItsReasonAndNoTemporary) {
    testing::write_bytes(file("out"), "earlier");
    // Declared outside the block so the checks run after the limit object is gone.
    QString failure;
    {
        const testing::FileSizeLimit limit(1024);
        failure = write_file_atomically(file("out"), QByteArray(4096, 'x'));
    }
    EXPECT_TRUE(failure.startsWith(QStringLiteral("ファイルが大きすぎます（"))) << failure.toStdString();
    EXPECT_EQ(testing::read_bytes(file("out")), "earlier");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out"});
}

// A process killed at any moment of a write leaves the earlier file or the
// new one whole, and nothing else.
TEST_F(AtomicFileTest, AProcessKilledWhileWritingLeavesNoTemporary) {
    // The two contents differ in size and in every byte, so a mixed or cut file equals neither.
    const QByteArray earlier(1 << 20, 'e');
    const QByteArray large(32 << 20, 'n');
    testing::write_bytes(file("out"), earlier);
    // The delays spread the kill over different moments of a write. Once a round has replaced the
    // file, later rounds start from the large content.
    for (const int delay_ms : {0, 1, 3, 7, 12, 20, 35, 60}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the test's own checks.
            for (;;) write_file_atomically(file("out"), large);
        }
        ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out"}) << delay_ms;
        const QByteArray now = testing::read_bytes(file("out"));
        EXPECT_TRUE(now == earlier || now == large) << delay_ms << " ms: " << now.size() << " bytes";
    }
}

}  // namespace
}  // namespace kakiro
