#include "support/Sandbox.h"

#include "platform/foundation/Container.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QStringList &homesSet() {
    static QStringList homes;
    return homes;
}

}  // namespace

// What pieces keep of the container's files is forgotten whenever a home is set, the same one too
// (its files may have changed meanwhile), after the new home took effect.
TEST(Container, EverySettingOfTheHomeRunsTheForgetHooks) {
    static const bool registered = [] {
        Container::whenHomeSet([] { homesSet().append(Container::home()); });
        return true;
    }();
    ASSERT_TRUE(registered);
    homesSet().clear();
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString sandbox = QDir(Sandbox::homePath()).absolutePath();
    Container::setHome(other.path());
    Container::setHome(other.path());
    Container::setHome(Sandbox::homePath());
    EXPECT_EQ(homesSet(), (QStringList{QDir(other.path()).absolutePath(), QDir(other.path()).absolutePath(), sandbox}));
}
