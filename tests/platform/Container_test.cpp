#include "platform/foundation/Container.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

TEST(Container, CreatesItsFoldersUnderTheHome) {
    QTemporaryDir dir;
    Container::setHome(dir.path());
    EXPECT_TRUE(Container::documents().startsWith(dir.path()));
    EXPECT_TRUE(QFileInfo(Container::caches()).isDir());
    EXPECT_FALSE(Container::bundleFile("public_key.der").isEmpty());
}
