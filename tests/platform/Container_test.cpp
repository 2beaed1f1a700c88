#include "platform/foundation/Container.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(Container, CreatesItsFoldersUnderTheHome) {
    QTemporaryDir dir;
    Container::setHome(dir.path());
    EXPECT_TRUE(Container::documents().startsWith(dir.path()));
    EXPECT_TRUE(QFileInfo(Container::caches()).isDir());
    EXPECT_FALSE(Container::bundleFile("public_key.der").isEmpty());
}

// Each folder is made again when it went away after first use (the cache cleared, another program
// tidying up), however often it was asked for before; a file in its place is left alone.
TEST(Container, MakesAFolderAgainAfterItWasRemoved) {
    QTemporaryDir dir;
    Container::setHome(dir.path());
    const struct {
        QString (*folder)();
        const char *relative;
    } cases[] = {
        {&Container::documents, "/Documents"},
        {&Container::caches, "/Library/Caches"},
        {&Container::preferences, "/Library/Preferences"},
        {&Container::appData, "/Library/appdata"},
        {&Container::tmp, "/tmp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relative);
        const QString expected = dir.path() + QString::fromLatin1(c.relative);
        EXPECT_EQ(c.folder(), expected);
        EXPECT_EQ(c.folder(), expected);
        ASSERT_TRUE(QDir(expected).removeRecursively());
        EXPECT_EQ(c.folder(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
    }
    // The whole home removed: every folder comes back with its parents.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    EXPECT_TRUE(QFileInfo(Container::caches()).isDir());
    EXPECT_TRUE(QFileInfo(Container::tmp()).isDir());
    // A file where the folder belongs is not replaced (nor followed).
    ASSERT_TRUE(QDir(Container::tmp()).removeRecursively());
    QFile blocker(dir.path() + "/tmp");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(Container::tmp(), dir.path() + "/tmp");
    EXPECT_TRUE(QFileInfo(dir.path() + "/tmp").isFile());
}
