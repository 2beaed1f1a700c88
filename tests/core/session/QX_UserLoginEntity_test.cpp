/*
 * Checks the signed-in user's record: its archive, its password and its filling by key. `archive`
 * writes the record to one fixed path and `unarchive` reads it back, or gives nothing when no user
 * is signed in; reading also replaces a clear password in the file with a hash. `hashPassword`
 * produces the text from which `checkPassword` later takes the round count and salt.
 * `storedEntries` reads the raw file without the entity, so that tests can compare what is on disk
 * with what the entity makes of it.
 */
#include "core/QX_PasswordHashCost.h"
#include "core/QX_UserLoginEntity.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// Sets five fields and leaves the others null; the count of "(null)" texts in the archive test
// depends on that number.
QX_UserLoginEntity loginRecord() {
    QX_UserLoginEntity record;
    record.userId = "10086";
    record.name = QStringLiteral("李雷");
    record.portraitURL = "http://img.example.org/p/1.png";
    record.acountNum = "13800138000";
    // Hashed anew with a fresh salt on each call, so two records made here hold different
    // `passWord` texts.
    record.passWord = QX_UserLoginEntity::hashPassword("s3cret!");
    return record;
}

// A missing or unreadable archive gives an empty map, so later lookups return null strings and the
// expectations on them fail.
QMap<QString, QString> storedEntries(const QString &path) {
    QMap<QString, QString> out;
    const auto entries = KeyedArchive::unarchiveRecord(path);
    if (entries) {
        for (const auto &[key, value] : *entries) {
            out.insert(key, value);
        }
    }
    return out;
}
}  // namespace

TEST(UserRecord, ArchiveWrites22TextsWithNullForAbsentValues) {
    const QX_UserLoginEntity record = loginRecord();
    ASSERT_TRUE(record.archive());
    const QMap<QString, QString> stored = storedEntries(QX_UserLoginEntity::archivePath());
    EXPECT_EQ(stored.size(), 22);
    EXPECT_EQ(stored.value("userId"), "10086");
    EXPECT_EQ(stored.value("name"), QStringLiteral("李雷"));
    EXPECT_EQ(stored.value("highestEducation"), "(null)");
    EXPECT_EQ(stored.value("cert"), "(null)");
    // These three fields are not written at all, unlike absent ones among the 22, which are
    // written as "(null)".
    EXPECT_FALSE(stored.contains("realName"));
    EXPECT_FALSE(stored.contains("liveStreet"));
    EXPECT_FALSE(stored.contains("birthStreet"));

    const auto back = QX_UserLoginEntity::unarchive();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userId, "10086");
    EXPECT_EQ(back->portraitURL, record.portraitURL);
    EXPECT_EQ(back->passWord, record.passWord);
    // "(null)" comes back as that text; the unwritten fields stay absent.
    int nullTexts = 0;
    for (const QString &key : stored.keys()) {
        nullTexts += back->valueForKey(key) == "(null)" ? 1 : 0;
    }
    // 22 stored texts less the five set by `loginRecord` leave 17.
    EXPECT_EQ(nullTexts, 17);
    EXPECT_TRUE(back->realName.isNull());
    EXPECT_TRUE(back->liveStreet.isNull());
    EXPECT_TRUE(back->birthStreet.isNull());
    EXPECT_EQ(back->highestEducation, "(null)");
}

TEST(UserRecord, EmptyArchiveMissingOrDamagedFileReadAsSignedOut) {
    EXPECT_FALSE(QX_UserLoginEntity::unarchive());  // no file
    ASSERT_TRUE(loginRecord().archive());
    ASSERT_TRUE(QX_UserLoginEntity::unarchive());
    // Signing out is stored as an archive that holds no user, and has to read the same as having
    // no file.
    ASSERT_TRUE(QX_UserLoginEntity::archiveSignedOut());
    EXPECT_FALSE(QX_UserLoginEntity::unarchive());

    QFile file(QX_UserLoginEntity::archivePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text starts like a binary property list, so recognising the header must not be enough to
    // accept the file.
    file.write("bplist00 damaged");
    file.close();
    EXPECT_FALSE(QX_UserLoginEntity::unarchive());
}

// New hashes take the app's 120000 rounds; a hash keeps its own count, so one made at another
// cost (the fuzz targets' two rounds, say, or a lower cost of an earlier version) still checks.
// The hashes below were made with Python's hashlib.pbkdf2_hmac over the salt "brevanto-salt-16".
TEST(UserRecord, NewHashesTakeTheAppsCostAndAHashMadeAtAnotherCostStillChecks) {
    EXPECT_EQ(QX_PasswordHashCost::iterations(), 120000);
    EXPECT_TRUE(QX_UserLoginEntity::hashPassword("s3cret!").startsWith("pbkdf2-sha256$120000$"));
    // The field after the scheme name is the round count, 1 and 2 here, so a check that always
    // used 120000 rounds would reject both.
    for (const char *stored : {"pbkdf2-sha256$1$YnJldmFudG8tc2FsdC0xNg==$iOU99JzlZ73PKIj7YI1chrkAJdqvVTBtl8DgmXlrcHw=",
                               "pbkdf2-sha256$2$YnJldmFudG8tc2FsdC0xNg==$NcqTZuHfIinT27Y9ew1wOaQ0IyIzpBrlPITkV0A59NY="}) {
        SCOPED_TRACE(stored);
        QX_UserLoginEntity record;
        record.passWord = QString::fromLatin1(stored);
        EXPECT_TRUE(QX_UserLoginEntity::isHashedPassword(record.passWord));
        EXPECT_TRUE(record.checkPassword("s3cret!"));
        EXPECT_FALSE(record.checkPassword("s3cret"));
    }
}

TEST(UserRecord, PasswordIsStoredAsASaltedSlowHashAndChecked) {
    const QString stored = QX_UserLoginEntity::hashPassword("s3cret!");
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(stored.contains("s3cret!"));
    EXPECT_NE(QX_UserLoginEntity::hashPassword("s3cret!"), stored);  // fresh salt each time
    // Base64 contains no `$`, so the split gives exactly scheme, rounds, salt and hash.
    const QStringList parts = stored.split('$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_GE(parts.at(1).toInt(), 100000);

    QX_UserLoginEntity record;
    record.passWord = stored;
    EXPECT_TRUE(record.checkPassword("s3cret!"));
    // The stored hash is itself among the wrong passwords: knowing that text must not be enough to
    // pass the check.
    for (const QString &wrong : {QStringLiteral("s3cret"), QStringLiteral("S3cret!"), QString(),
                                 stored}) {
        EXPECT_FALSE(record.checkPassword(wrong));
    }
    // An absent password comes back from the archive as this text, so typing the same text must
    // not match it. The null case below follows the same rule.
    record.passWord = "(null)";
    EXPECT_FALSE(record.checkPassword("(null)"));
    record.passWord = QString();
    EXPECT_FALSE(record.checkPassword(QString()));
}

TEST(UserRecord, ClearPasswordOfAnOlderFileStillChecksAndIsRewrittenHashed) {
    QX_UserLoginEntity old = loginRecord();
    old.passWord = "plain-old-pw";
    ASSERT_TRUE(old.archive());
    // Shows that `archive` writes the password as it stands; the hashing seen below happens on
    // reading.
    ASSERT_EQ(storedEntries(QX_UserLoginEntity::archivePath()).value("passWord"), "plain-old-pw");

    // This read has a side effect: it hashes the clear password and writes the record back to the
    // file.
    const auto read = QX_UserLoginEntity::unarchive();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->checkPassword("plain-old-pw"));
    EXPECT_FALSE(read->checkPassword("other"));
    const QString onDisk = storedEntries(QX_UserLoginEntity::archivePath()).value("passWord");
    EXPECT_TRUE(QX_UserLoginEntity::isHashedPassword(onDisk));
    // The same text in both places: with a fresh salt per hash, separate hashing for the file and
    // for memory would differ.
    EXPECT_EQ(onDisk, read->passWord);
    EXPECT_EQ(storedEntries(QX_UserLoginEntity::archivePath()).value("userId"), "10086");

    // A record signed in without a password keeps "(null)" and is not rewritten.
    QX_UserLoginEntity none = loginRecord();
    // Hashing this one would turn the marker for an absent password into a password that could be
    // typed.
    none.passWord = QString();
    ASSERT_TRUE(none.archive());
    EXPECT_EQ(QX_UserLoginEntity::unarchive()->passWord, "(null)");
}

TEST(UserRecord, FilledFromJsonByKeyIgnoringUnknownKeys) {
    // The number 10086 must become text, the JSON null a null string, and "" an empty string that
    // is not null; `nation` is missing from the object and stays null.
    const QJsonObject obj = QJsonDocument::fromJson(
        R"({"userId":10086,"name":"韩梅梅","sex":"女","unknown":"x","realName":"梅","mail":null,
            "portraitURL":""})").object();
    const QX_UserLoginEntity record = QX_UserLoginEntity::fromJson(obj);
    EXPECT_EQ(record.userId, "10086");
    EXPECT_EQ(record.name, QStringLiteral("韩梅梅"));
    EXPECT_EQ(record.realName, QStringLiteral("梅"));
    EXPECT_TRUE(record.mail.isNull());
    EXPECT_FALSE(record.portraitURL.isNull());
    EXPECT_TRUE(record.portraitURL.isEmpty());
    EXPECT_TRUE(record.nation.isNull());

    QX_UserLoginEntity byKey;
    byKey.setValueForKey("acountNum", "138");
    // An unknown key is dropped when set and gives a null string when read, without an error in
    // either case.
    byKey.setValueForKey("noSuchKey", "x");
    EXPECT_EQ(byKey.acountNum, "138");
    EXPECT_TRUE(byKey.valueForKey("noSuchKey").isNull());
}
