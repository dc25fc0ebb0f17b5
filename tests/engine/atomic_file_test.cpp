#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "engine/atomic_file.h"
#include "test_files.h"

namespace kakiro {
namespace {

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
    const mode_t mask = ::umask(027);
    EXPECT_EQ(write_file_atomically(file("new"), "one"), "");
    EXPECT_EQ(mode_of(file("new")), 0640u);
    ::chmod(QFile::encodeName(file("new")).constData(), 0604);
    EXPECT_EQ(write_file_atomically(file("new"), "two"), "");
    ::umask(mask);
    EXPECT_EQ(mode_of(file("new")), 0604u);
    EXPECT_EQ(testing::read_bytes(file("new")), "two");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new"});  // no temporary left
}

TEST_F(AtomicFileTest, ALinkIsWrittenThroughOrReplacedAsAsked) {
    testing::write_bytes(file("target"), "original");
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
    EXPECT_TRUE(write_file_atomically(file(QString(250, u't')), "x").startsWith(QStringLiteral("ファイル名が長すぎます（")));
}

}  // namespace
}  // namespace kakiro
