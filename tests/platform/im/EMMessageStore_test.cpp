#include "platform/foundation/Container.h"
#include "platform/im/EMMessageStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <thread>

namespace {

QString messageStorePath() {
    const QString dir = Container::appData() + QStringLiteral("/im/store-test");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/messages.db");
}

QStringList setAside(const QString &path) {
    return QDir(QFileInfo(path).path()).entryList({QFileInfo(path).fileName() + QStringLiteral(".damaged-*")});
}

EMMessagePtr storedMessage(const QString &id, EMMessageDirection direction, EMMessageStatus status) {
    auto m = EMMessage::create(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"),
                               EMTextMessageBody{QStringLiteral("musice@musice;00:12")});
    m->messageId = id;
    m->direction = direction;
    m->status = status;
    return m;
}

}  // namespace

TEST(EMMessageStoreTest, onlyASendCutShortLoadsBackAsFailed) {
    const QString path = messageStorePath();
    struct Case {
        const char *id;
        EMMessageDirection direction;
        EMMessageStatus stored;
        EMMessageStatus loaded;
    };
    const Case cases[] = {
        {"call-record", EMMessageDirectionSend, EMMessageStatusPending, EMMessageStatusPending},
        {"cut-short", EMMessageDirectionSend, EMMessageStatusDelivering, EMMessageStatusFailed},
        {"sent", EMMessageDirectionSend, EMMessageStatusSucceed, EMMessageStatusSucceed},
        {"received", EMMessageDirectionReceive, EMMessageStatusSucceed, EMMessageStatusSucceed},
    };
    {
        EMMessageStore store;
        ASSERT_TRUE(store.open(path));
        for (const Case &c : cases) ASSERT_TRUE(store.saveMessage(storedMessage(c.id, c.direction, c.stored)));
    }
    EMMessageStore reopened;
    ASSERT_TRUE(reopened.open(path));
    for (const Case &c : cases) {
        const EMMessagePtr m = reopened.message(QString::fromLatin1(c.id));
        ASSERT_TRUE(m) << c.id;
        EXPECT_EQ(m->status, c.loaded) << c.id;
    }
}

TEST(EMMessageStoreTest, aDamagedDatabaseIsSetAsideWithItsLog) {
    const QString path = messageStorePath();
    for (const char *suffix : {"", "-wal"}) {
        QFile file(path + QString::fromLatin1(suffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    EMMessageStore store;
    ASSERT_TRUE(store.open(path));
    const QStringList aside = setAside(path);
    ASSERT_EQ(aside.size(), 2);  // the file and its log, side by side
    const QString log = aside.first().endsWith(QStringLiteral("-wal")) ? aside.first() : aside.last();
    ASSERT_TRUE(log.endsWith(QStringLiteral("-wal")));
    EXPECT_EQ(QFileInfo(QFileInfo(path).path() + QLatin1Char('/') + log).size(), 4096);
    EXPECT_TRUE(store.saveMessage(storedMessage(QStringLiteral("after"), EMMessageDirectionReceive, EMMessageStatusSucceed)));
}

TEST(EMMessageStoreTest, aDatabaseLockedForAMomentIsWaitedForAndKept) {
    const QString path = messageStorePath();
    {
        EMMessageStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.saveMessage(storedMessage(QStringLiteral("kept"), EMMessageDirectionReceive, EMMessageStatusSucceed)));
    }
    // Another connection holds the database exclusively and lets go a little later.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    EMMessageStore store;
    const bool opened = store.open(path);
    release.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(setAside(path).isEmpty());
    EXPECT_TRUE(store.message(QStringLiteral("kept")));
}

TEST(EMMessageStoreTest, aHistoryWrittenBeforeWireAndArchiveIdsKeepsItsMessagesAndFindsThemByTheirIds) {
    const QString path = messageStorePath();
    {
        sqlite3 *old = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &old), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(old,
                               "CREATE TABLE conversations(conversationId TEXT PRIMARY KEY, type INTEGER NOT NULL DEFAULT 0);"
                               "CREATE TABLE messages(seq INTEGER PRIMARY KEY, messageId TEXT NOT NULL UNIQUE,"
                               " conversationId TEXT NOT NULL, fromUser TEXT, toUser TEXT, chatType INTEGER,"
                               " direction INTEGER, timestamp INTEGER, localTime INTEGER, isRead INTEGER,"
                               " isReadAcked INTEGER, isDeliverAcked INTEGER, status INTEGER, ext TEXT,"
                               " bodyType INTEGER, body TEXT);"
                               "INSERT INTO conversations VALUES('110002', 0);"
                               "INSERT INTO messages VALUES(1, 'old-1', '110002', '110002', '110001', 0, 1, 5, 5, 1,"
                               " 0, 0, 2, '{}', 1, '{\"text\":\"旧消息\"}');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(old);
    }
    EMMessageStore store;
    ASSERT_TRUE(store.open(path));
    const EMMessagePtr old = store.message(QStringLiteral("old-1"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->bodyAs<EMTextMessageBody>()->text, QStringLiteral("旧消息"));
    EXPECT_EQ(old->sentId(), QStringLiteral("old-1"));
    EXPECT_EQ(store.messageFromSender(QStringLiteral("110002"), QStringLiteral("110002"), QStringLiteral("old-1")), old);
    EXPECT_FALSE(store.messageFromSender(QStringLiteral("110002"), QStringLiteral("110003"), QStringLiteral("old-1")));

    // A newer message keeps the id its sender gave it and the archive's id beside its own key.
    auto fresh = storedMessage(QStringLiteral("key-2"), EMMessageDirectionReceive, EMMessageStatusSucceed);
    fresh->from = QStringLiteral("110002");
    fresh->wireId = QStringLiteral("a+b/c==");
    fresh->serverId = QStringLiteral("srv-2");
    ASSERT_TRUE(store.saveMessage(fresh));
    store.close();
    ASSERT_TRUE(store.open(path));
    const EMMessagePtr back =
        store.messageFromSender(QStringLiteral("110002"), QStringLiteral("110002"), QStringLiteral("a+b/c=="));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->messageId, QStringLiteral("key-2"));
    EXPECT_EQ(back->serverId, QStringLiteral("srv-2"));
    EXPECT_TRUE(store.hasServerId(QStringLiteral("110002"), QStringLiteral("srv-2")));
    EXPECT_FALSE(store.hasServerId(QStringLiteral("110003"), QStringLiteral("srv-2")));
    EXPECT_FALSE(store.messageFromSender(QStringLiteral("110002"), QStringLiteral("110002"), QStringLiteral("key-2")));
}
