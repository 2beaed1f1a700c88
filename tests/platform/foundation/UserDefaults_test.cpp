/*
 * Checks that settings written through UserDefaults reach settings.plist in the container's
 * preferences folder and can be read back. UserDefaults::reset() is the hinge of the tests: after
 * it the next defaults() reads the file again, so what is checked then comes from the disk and not
 * from memory. The same step makes a file put there by writeRaw, or a change of the container's
 * home, take effect.
 */
#include "platform/foundation/Container.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Built at each call, since the folder depends on the container's current home.
QString settingsPath() {
    return Container::preferences() + "/settings.plist";
}

// Fetched anew at each use, so that no test holds a reference across UserDefaults::reset().
UserDefaults &defaults() {
    return UserDefaults::standard();
}

// Replaces the whole file; an empty array leaves one of zero length. A failed ASSERT_TRUE leaves
// only this helper, so the calling test would run on.
void writeRaw(const QByteArray &bytes) {
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(UserDefaults, EveryValueTypeSurvivesAReread) {
    const QVariantMap nested{{"name", "李雷"}, {"ids", QVariantList{qint64(1), qint64(2)}}};
    // The bytes of "cert" are given with their length, 6, because the first is zero and would end
    // a plain C string. The literal is split since "de" would otherwise be read as part of the hex
    // escape before it. The value 1 << 40 shows that integers beyond 32 bits survive.
    const QList<QPair<QString, QVariant>> values = {
        {"userName", QString("李雷")},
        {"emptyText", QString("")},
        {"welcome", true},
        {"count", qint64(-42)},
        {"bigNumber", qint64(1) << 40},
        {"ratio", 0.25},
        {"cert", QByteArray("\x00\x01" "der\xff", 6)},
        {"history", QVariantList{"a", qint64(3), false}},
        {"profile", nested},
    };
    for (const auto &[key, value] : values) {
        defaults().setObject(key, value);
    }
    // The setters have written the file by now; no separate call to save is needed.
    ASSERT_TRUE(QFile::exists(settingsPath()));

    UserDefaults::reset();
    for (const auto &[key, value] : values) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(defaults().contains(key));
        EXPECT_EQ(defaults().objectForKey(key), value);
    }
    EXPECT_EQ(defaults().stringForKey("userName"), "李雷");
    EXPECT_TRUE(defaults().boolForKey("welcome"));
    EXPECT_EQ(defaults().integerForKey("count"), -42);
    EXPECT_EQ(defaults().dataForKey("cert"), QByteArray("\x00\x01" "der\xff", 6));
    EXPECT_EQ(defaults().arrayForKey("history").size(), 3);
    EXPECT_EQ(defaults().dictionaryForKey("profile"), nested);
}

// The flag does not follow from the integer: "YES" reads as 0 and still as true. Text keeps its
// spaces as a string, though " 17 " gives 17 as a number. A list read as a single value gives the
// same empty results as an absent key.
TEST(UserDefaults, TypedReadsConvertLikeThePlatform) {
    defaults().setString("numberText", " 17 ");
    defaults().setString("yes", "YES");
    defaults().setString("word", "hello");
    defaults().setInteger("seven", 7);
    defaults().setBool("on", true);
    defaults().setObject("list", QStringList{"a"});

    struct Case {
        const char *key;
        QString text;
        qint64 integer;
        bool flag;
    };
    const Case cases[] = {
        {"numberText", " 17 ", 17, true},
        {"yes", "YES", 0, true},
        {"word", "hello", 0, false},
        {"seven", "7", 7, true},
        {"on", "1", 1, true},
        {"list", "", 0, false},
        {"absent", "", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults().stringForKey(c.key), c.text);
        EXPECT_EQ(defaults().integerForKey(c.key), c.integer);
        EXPECT_EQ(defaults().boolForKey(c.key), c.flag);
    }
    // A value of another kind is not converted here: text does not become bytes, nor a list a
    // dictionary.
    EXPECT_TRUE(defaults().dataForKey("word").isEmpty());
    EXPECT_TRUE(defaults().dictionaryForKey("list").isEmpty());
    EXPECT_EQ(defaults().arrayForKey("list"), QVariantList{"a"});
}

// Setting a null QVariant removes the key just as removeObjectForKey does; neither leaves an empty
// entry in the file.
TEST(UserDefaults, RemovingAKeyIsPersisted) {
    defaults().setString("userName", "a");
    defaults().setString("cert", "b");
    defaults().removeObjectForKey("userName");
    defaults().setObject("cert", QVariant());

    UserDefaults::reset();
    EXPECT_FALSE(defaults().contains("userName"));
    EXPECT_FALSE(defaults().contains("cert"));
}

// A damaged file may still hold the certificate and the other keys: it reads as empty, is kept
// aside whole, and the next write starts a new file instead of replacing it.
TEST(UserDefaults, DamagedFileReadsAsEmptyAndIsKeptAsideFromTheNextWrite) {
    // Explicit lengths keep bytes after a zero: the third sample would otherwise end after two.
    const QByteArray damaged[] = {
        QByteArray("bplist00\x01\x02garbage", 17),
        QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>"),
        QByteArray("\xff\xfe\x00 not a plist", 15),
        QByteArray("<plist version=\"1.0\"><array><string>x</string></array></plist>"),  // not a dictionary
    };
    QDir folder(Container::preferences());
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        // Copies from the round before must go first, or the count of one below would not speak
        // for this round.
        for (const QString &old : folder.entryList({"settings.plist.damaged-*"})) {
            ASSERT_TRUE(folder.remove(old));
        }
        writeRaw(bytes);
        UserDefaults::reset();
        // The cut-off sample names the key "a" and the array holds "x", so nothing may be salvaged
        // from a file that is only partly readable.
        EXPECT_FALSE(defaults().contains("a"));
        EXPECT_EQ(defaults().stringForKey("x"), "");

        defaults().setString("welcome", "1");
        UserDefaults::reset();
        EXPECT_EQ(defaults().stringForKey("welcome"), "1");
        // The file has been read twice by now, so a single copy also shows that the new, sound
        // file was not set aside.
        const QStringList aside = folder.entryList({"settings.plist.damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QRegularExpression("^settings\\.plist\\.damaged-[0-9]+$").match(aside.first()).hasMatch())
            << aside.first().toStdString();
        QFile kept(folder.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
    }
    // A missing or empty file is no damage: nothing is set aside.
    for (const QString &old : folder.entryList({"settings.plist.damaged-*"})) {
        ASSERT_TRUE(folder.remove(old));
    }
    // The last round left "welcome" in the file, so finding it after the reset would mean old
    // values had outlived their file.
    QFile::remove(settingsPath());
    UserDefaults::reset();
    EXPECT_FALSE(defaults().contains("welcome"));
    writeRaw(QByteArray());
    UserDefaults::reset();
    EXPECT_FALSE(defaults().contains("welcome"));
    EXPECT_TRUE(folder.entryList({"settings.plist.damaged-*"}).isEmpty());
}

// A settings file from elsewhere may hold any real: as an integer it is held to the 64-bit range.
TEST(UserDefaults, RealsBeyondTheIntegerRangeReadAsItsEnds) {
    // The limits of the integer are near 9.2e18 either way, far inside the first two values. NaN
    // has no nearest end and reads as 0.
    defaults().setObject("big", 5.66684e22);
    defaults().setObject("small", -1e300);
    defaults().setObject("nan", std::nan(""));
    UserDefaults::reset();
    EXPECT_EQ(defaults().integerForKey("big"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(defaults().integerForKey("small"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(defaults().integerForKey("nan"), 0);
}

TEST(UserDefaults, EachContainerHasItsOwnSettings) {
    defaults().setString("userName", "first");
    QTemporaryDir other;
    Container::setHome(other.path());
    UserDefaults::reset();
    EXPECT_FALSE(defaults().contains("userName"));
}
