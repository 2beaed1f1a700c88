#include "platform/foundation/Container.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/EMService.h"
#include "tests/support/FullDisk.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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


quint32 bigEndian32(const QByteArray &bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i) value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The transactions committed into the store's write-ahead log since it was last reset: the frame
// that ends a transaction records the database's size, every other frame zero. Frames left from
// before a reset carry other salts and are not counted.
int commitsInLog(const QString &databasePath) {
    QFile log(databasePath + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = log.readAll();
    if (bytes.size() < 32) return 0;
    const qsizetype frameSize = 24 + qsizetype(bigEndian32(bytes, 8));
    int commits = 0;
    for (qsizetype at = 32; at + frameSize <= bytes.size(); at += frameSize) {
        if (bytes.mid(at + 8, 8) != bytes.mid(16, 8)) break;
        if (bigEndian32(bytes, at + 4) != 0) ++commits;
    }
    return commits;
}

// The pages written into the store's write-ahead log since it was last reset (frames of other
// salts are from before a reset).
int pagesInLog(const QString &databasePath) {
    QFile log(databasePath + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = log.readAll();
    if (bytes.size() < 32) return 0;
    const qsizetype frameSize = 24 + qsizetype(bigEndian32(bytes, 8));
    int pages = 0;
    for (qsizetype at = 32; at + frameSize <= bytes.size(); at += frameSize) {
        if (bytes.mid(at + 8, 8) != bytes.mid(16, 8)) break;
        ++pages;
    }
    return pages;
}

}  // namespace

// A message saved again writes what changed of it and nothing else: a send's new state is the
// message's own page of the log (the state is in no index), a save that changes nothing writes
// nothing, and each field changed alone is what a fresh look at the file reads back.
TEST(EMMessageStoreTest, aMessageSavedAgainWritesOnlyWhatChanged) {
    const QString path = messageStorePath();
    auto store = std::make_shared<EMMessageStore>();
    ASSERT_TRUE(store->open(path));
    EMConversation conversation(QStringLiteral("110002"), EMConversationTypeChat, store);
    const EMMessagePtr sent = storedMessage(QStringLiteral("s1"), EMMessageDirectionSend, EMMessageStatusDelivering);
    ASSERT_TRUE(conversation.insertMessage(sent));

    int before = pagesInLog(path);
    ASSERT_GE(before, 0);
    sent->status = EMMessageStatusSucceed;
    ASSERT_TRUE(store->saveMessage(sent));
    EXPECT_EQ(pagesInLog(path), before + 1);
    before = pagesInLog(path);
    ASSERT_TRUE(store->saveMessage(sent));
    EXPECT_EQ(pagesInLog(path), before);

    const struct {
        const char *field;
        std::function<void(EMMessage &)> change;
        std::function<bool(const EMMessage &)> readBack;
    } changes[] = {
        {"status", [](EMMessage &m) { m.status = EMMessageStatusFailed; },
         [](const EMMessage &m) { return m.status == EMMessageStatusFailed; }},
        {"delivered", [](EMMessage &m) { m.isDeliverAcked = true; }, [](const EMMessage &m) { return m.isDeliverAcked; }},
        {"read", [](EMMessage &m) { m.isRead = false; }, [](const EMMessage &m) { return !m.isRead; }},
        {"read mark sent", [](EMMessage &m) { m.isReadAcked = true; }, [](const EMMessage &m) { return m.isReadAcked; }},
        {"time", [](EMMessage &m) { m.timestamp = 1700000000123; },
         [](const EMMessage &m) { return m.timestamp == 1700000000123; }},
        {"body", [](EMMessage &m) { m.body = EMTextMessageBody{QStringLiteral("改过的文字")}; },
         [](const EMMessage &m) {
             const auto *text = m.bodyAs<EMTextMessageBody>();
             return text && text->text == QStringLiteral("改过的文字");
         }},
        {"extension", [](EMMessage &m) { m.ext.insert(QStringLiteral("em_key"), QStringLiteral("值")); },
         [](const EMMessage &m) { return m.ext.value(QStringLiteral("em_key")).toString() == QStringLiteral("值"); }},
        {"archive id", [](EMMessage &m) { m.serverId = QStringLiteral("srv-9"); },
         [](const EMMessage &m) { return m.serverId == QStringLiteral("srv-9"); }},
        {"wire id", [](EMMessage &m) { m.wireId = QStringLiteral("wire-9"); },
         [](const EMMessage &m) { return m.wireId == QStringLiteral("wire-9"); }},
        {"conversation", [](EMMessage &m) { m.conversationId = QStringLiteral("110003"); },
         [](const EMMessage &m) { return m.conversationId == QStringLiteral("110003"); }},
    };
    int n = 0;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.field);
        const QString id = QStringLiteral("c%1").arg(++n);
        const EMMessagePtr m = storedMessage(id, EMMessageDirectionSend, EMMessageStatusSucceed);
        m->isRead = true;
        ASSERT_TRUE(conversation.insertMessage(m));
        c.change(*m);
        ASSERT_TRUE(store->saveMessage(m));
        // A store of its own holds no message in memory: it reads the file.
        EMMessageStore fresh;
        ASSERT_TRUE(fresh.open(path));
        const EMMessagePtr read = fresh.message(id);
        ASSERT_TRUE(read);
        EXPECT_TRUE(c.readBack(*read));
        EXPECT_EQ(read->from, QStringLiteral("110001"));
        fresh.close();
    }
}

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

// Every sign-in opens the store again: a file made with the schema as it is carries its mark and
// is not made again, but its schema is still read, so one damaged since is set aside as before.
TEST(EMMessageStoreTest, aStoreMadeBeforeIsOpenedWithoutMakingItAgainAndStillSetAsideWhenDamaged) {
    const QString path = messageStorePath();
    {
        EMMessageStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.saveMessage(storedMessage(QStringLiteral("kept"), EMMessageDirectionReceive, EMMessageStatusSucceed)));
    }
    const auto userVersion = [&] {
        sqlite3 *db = nullptr;
        qint64 version = -1;
        sqlite3_stmt *s = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            version = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return version;
    };
    const qint64 mark = userVersion();
    EXPECT_GT(mark, 0) << "the made schema is marked";
    {
        EMMessageStore again;
        ASSERT_TRUE(again.open(path));
        ASSERT_TRUE(again.message(QStringLiteral("kept")));
    }
    EXPECT_EQ(userVersion(), mark);
    EXPECT_TRUE(setAside(path).isEmpty());

    // The end of the first page, where the schema's statements are kept, overwritten.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(2048));
    file.write(QByteArray(2048, 'x'));
    file.close();
    EMMessageStore damaged;
    ASSERT_TRUE(damaged.open(path));
    EXPECT_TRUE(setAside(path).filter(QRegularExpression(QStringLiteral("^messages\\.db\\.damaged-[0-9]+$"))).size() == 1)
        << qPrintable(setAside(path).join(QLatin1Char(' ')));
    EXPECT_FALSE(damaged.message(QStringLiteral("kept")));
    EXPECT_TRUE(damaged.saveMessage(storedMessage(QStringLiteral("after"), EMMessageDirectionReceive, EMMessageStatusSucceed)));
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

TEST(EMMessageStoreTest, theBatchedConversationReadGivesWhatTheReadsOfEachConversationGive) {
    const QString path = messageStorePath();
    EMMessageStore store;
    ASSERT_TRUE(store.open(path));
    struct Stored {
        const char *conversation;
        const char *id;
        qint64 timestamp;
        EMMessageDirection direction;
        bool read;
        bool withExtension;
    };
    // Created in this order; the empty ones keep no message.
    const struct {
        const char *id;
        int type;
    } conversations[] = {{"110002", 0}, {"110003", 0}, {"7001", 1}, {"110004", 0}, {"110005", 0}};
    const Stored messages[] = {
        {"110002", "a1", 1000, EMMessageDirectionReceive, false, true},
        {"110002", "a2", 2000, EMMessageDirectionReceive, true, true},
        {"110002", "a3", 3000, EMMessageDirectionReceive, false, true},
        {"7001", "c1", 1500, EMMessageDirectionSend, true, true},
        {"7001", "c2", 2500, EMMessageDirectionReceive, false, false},
        {"110004", "d1", 500, EMMessageDirectionReceive, false, true},
        {"110004", "d2", 500, EMMessageDirectionSend, true, true},
    };
    for (const auto &c : conversations) ASSERT_TRUE(store.createConversation(QString::fromLatin1(c.id), c.type));
    for (const Stored &s : messages) {
        auto m = EMMessage::create(QString::fromLatin1(s.conversation), QStringLiteral("110009"),
                                   QStringLiteral("110001"), EMTextMessageBody{QString::fromLatin1(s.id)});
        m->messageId = QString::fromLatin1(s.id);
        m->timestamp = s.timestamp;
        m->direction = s.direction;
        m->isRead = s.read;
        m->chatType = QLatin1String(s.conversation) == QLatin1String("7001") ? EMChatTypeGroupChat : EMChatTypeChat;
        if (s.withExtension) m->ext = {{QStringLiteral("attribute"), QStringLiteral("{\"userId\":\"9\"}")}};
        ASSERT_TRUE(store.saveMessage(m));
    }
    store.close();
    ASSERT_TRUE(store.open(path));

    struct Expected {
        const char *conversation;
        int type;
        const char *latest;  // "" when none
        int unread;
        bool withExtension;
    };
    const Expected expected[] = {
        {"110002", 0, "a3", 2, true},
        {"7001", 1, "c2", 1, false},
        {"110004", 0, "d2", 1, true},  // same time: the later stored is the latest
        {"110005", 0, "", 0, false},
        {"110003", 0, "", 0, false},
    };
    const QList<EMMessageStore::ConversationSummary> summaries = store.conversationSummaries();
    ASSERT_EQ(summaries.size(), std::size(expected));
    // The received unread of every conversation, in one read: 2 + 1 + 1.
    EXPECT_EQ(store.unreadCountOfAllConversations(), 4);
    const QList<EMMessageStore::ConversationRow> rows = store.conversations();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected &e = expected[i];
        const EMMessageStore::ConversationSummary &summary = summaries.at(qsizetype(i));
        SCOPED_TRACE(e.conversation);
        const QString id = QString::fromLatin1(e.conversation);
        EXPECT_EQ(summary.conversationId, id);
        EXPECT_EQ(rows.at(qsizetype(i)).conversationId, id);
        EXPECT_EQ(summary.type, e.type);
        EXPECT_EQ(summary.unreadCount, e.unread);
        EXPECT_EQ(store.unreadCount(id), e.unread);
        const EMMessagePtr alone = store.latestMessage(id);
        if (QByteArray(e.latest).isEmpty()) {
            EXPECT_FALSE(summary.latestMessage);
            EXPECT_FALSE(alone);
            continue;
        }
        ASSERT_TRUE(summary.latestMessage);
        ASSERT_TRUE(alone);
        EXPECT_EQ(summary.latestMessage->messageId, QString::fromLatin1(e.latest));
        // Both reads hand out the one live object of the message.
        EXPECT_EQ(summary.latestMessage, alone);
        EXPECT_EQ(summary.latestMessage->conversationId, id);
        EXPECT_EQ(std::get<EMTextMessageBody>(summary.latestMessage->body).text, QString::fromLatin1(e.latest));
        EXPECT_EQ(summary.latestMessage->ext.contains(QStringLiteral("attribute")), e.withExtension);
    }
}

TEST(EMMessageStoreTest, aSavedMessageIsSeenByTheNextBatchedRead) {
    EMMessageStore store;
    ASSERT_TRUE(store.open(messageStorePath()));
    ASSERT_TRUE(store.createConversation(QStringLiteral("110002"), 0));
    ASSERT_EQ(store.conversationSummaries().size(), 1);
    EXPECT_FALSE(store.conversationSummaries().at(0).latestMessage);
    auto m = storedMessage(QStringLiteral("new-1"), EMMessageDirectionReceive, EMMessageStatusSucceed);
    ASSERT_TRUE(store.saveMessage(m));
    const QList<EMMessageStore::ConversationSummary> after = store.conversationSummaries();
    ASSERT_EQ(after.size(), 1);
    ASSERT_TRUE(after.at(0).latestMessage);
    EXPECT_EQ(after.at(0).latestMessage->messageId, QStringLiteral("new-1"));
    EXPECT_EQ(after.at(0).unreadCount, 1);
    ASSERT_TRUE(store.markRead(QStringLiteral("110002"), QString()));
    EXPECT_EQ(store.conversationSummaries().at(0).unreadCount, 0);
}

TEST(EMMessageStoreTest, aDeletedMessageIsRememberedByItsArchiveAndWireIds) {
    EMMessageStore store;
    ASSERT_TRUE(store.open(messageStorePath()));
    auto received = storedMessage(QStringLiteral("key-1"), EMMessageDirectionReceive, EMMessageStatusSucceed);
    received->from = QStringLiteral("110002");
    received->wireId = QStringLiteral("w-1");
    received->serverId = QStringLiteral("srv-1");
    auto sent = storedMessage(QStringLiteral("key-2"), EMMessageDirectionSend, EMMessageStatusSucceed);
    sent->from = QStringLiteral("110001");
    ASSERT_TRUE(store.saveMessages({received, sent}));
    const QString conversation = received->conversationId;
    EXPECT_FALSE(store.wasDeleted(conversation, QStringLiteral("srv-1"), QStringLiteral("110002"), QStringLiteral("w-1")));

    ASSERT_TRUE(store.deleteMessage(conversation, QStringLiteral("key-1")));
    ASSERT_TRUE(store.deleteMessage(conversation, QStringLiteral("key-2")));
    EXPECT_FALSE(store.deleteMessage(conversation, QStringLiteral("key-2"))) << "nothing left to delete";
    store.close();
    ASSERT_TRUE(store.open(messageStorePath()));
    struct Case {
        QString conversation, serverId, from, wireId;
        bool deleted;
    };
    const QList<Case> cases{
        {conversation, "srv-1", "", "", true},
        {conversation, "", "110002", "w-1", true},
        {conversation, "", "110001", "key-2", true},  // sent from here: by its key
        {conversation, "srv-2", "110003", "w-1", false},
        {"another", "srv-1", "110002", "w-1", false},
        {conversation, "", "", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(store.wasDeleted(c.conversation, c.serverId, c.from, c.wireId), c.deleted)
            << qPrintable(c.serverId + "/" + c.from + "/" + c.wireId);
    }
    EXPECT_FALSE(store.hasServerId(conversation, QStringLiteral("srv-1")));
}

// A message replaced by another (a revocation's notice in its place) goes with its replacement in
// one commit, alone or inside a batch. On a full disk a replacement and a deletion say they failed,
// and the store holds what it held: the message, no replacement, no record of a deletion.
TEST(EMMessageStoreTest, aReplacementIsOneCommitAndTheFullDiskRefusesItWhole) {
    const QString path = messageStorePath();
    EMMessageStore store;
    ASSERT_TRUE(store.open(path));
    const QString conversation = QStringLiteral("110002");
    auto message = [](const QString &id, const QString &text) {
        auto m = storedMessage(id, EMMessageDirectionReceive, EMMessageStatusSucceed);
        m->from = QStringLiteral("110002");
        m->wireId = id + QStringLiteral("-wire");
        m->body = EMTextMessageBody{text};
        return m;
    };
    ASSERT_TRUE(store.createConversation(conversation, 0));
    ASSERT_TRUE(store.saveMessages({message("m-1", "one"), message("m-2", "two"), message("m-3", "three")}));
    const auto texts = [&] {
        QStringList out;
        for (const EMMessagePtr &m : store.loadMessages(conversation, QString(), 10, true)) {
            out << m->bodyAs<EMTextMessageBody>()->text;
        }
        return out;
    };
    {
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        EXPECT_FALSE(store.replaceMessage(conversation, "m-1", message("n-1", "notice")));
        EXPECT_FALSE(store.deleteMessage(conversation, "m-2"));
        // Inside a batch the batch's commit decides.
        store.beginBatch();
        (void)store.replaceMessage(conversation, "m-3", message("n-3", "notice"));
        EXPECT_FALSE(store.endBatch());
    }
    EXPECT_EQ(texts(), (QStringList{"one", "two", "three"}));
    EXPECT_FALSE(store.message("n-1"));
    EXPECT_FALSE(store.wasDeleted(conversation, QString(), "110002", "m-1-wire"));
    EXPECT_FALSE(store.wasDeleted(conversation, QString(), "110002", "m-2-wire"));

    const int commits = commitsInLog(path);
    ASSERT_TRUE(store.replaceMessage(conversation, "m-1", message("n-1", "notice")));
    EXPECT_EQ(commitsInLog(path), commits + 1);
    // A replacement that cannot be made (no such message) leaves the batch around it as it was.
    store.beginBatch();
    EXPECT_FALSE(store.replaceMessage(conversation, "no-such", message("n-x", "notice")));
    ASSERT_TRUE(store.deleteMessage(conversation, "m-2"));
    ASSERT_TRUE(store.endBatch());
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(texts(), (QStringList{"three", "notice"}));
    EXPECT_FALSE(store.message("n-x"));
    EXPECT_TRUE(store.wasDeleted(conversation, QString(), "110002", "m-1-wire"));
    EXPECT_TRUE(store.wasDeleted(conversation, QString(), "110002", "m-2-wire"));
}

// Messages of the same time stand in the order the server's archive gave them (their place in it),
// whichever order the store took them in: in the conversation read both ways, from any of its
// messages, and as its latest. One no archive read brought (place 0) stands before those of its
// time that one did, in the order taken in; a read that brings again one kept before places it
// where the archive puts it. An archive's position keeps its place: a read sets it, the live stream
// moves it one on.
TEST(EMMessageStoreTest, messagesOfOneTimeStandInTheArchivesOrderWhicheverReadKeptThem) {
    const QString path = messageStorePath();
    EMMessageStore store;
    ASSERT_TRUE(store.open(path));
    const QString conversation = QStringLiteral("110002");
    constexpr qint64 second = 1765958400999;
    const auto message = [&](const QString &id, qint64 timestamp, qint64 place) {
        auto m = storedMessage(id, EMMessageDirectionReceive, EMMessageStatusSucceed);
        m->from = conversation;
        m->body = EMTextMessageBody{id};
        m->timestamp = timestamp;
        m->archiveOrder = place;
        m->serverId = QStringLiteral("s-") + id;
        return m;
    };
    ASSERT_TRUE(store.createConversation(conversation, 0));
    // A first read keeps Q1, Q2 and Q5 (Q3 and Q4 could not be kept); then one comes live in the
    // second before, and one from offline storage in the same second; a later read keeps Q3 and Q4.
    for (const EMMessagePtr &m : {message("Q1", second, 101), message("Q2", second, 102), message("Q5", second, 105),
                                  message("live", second - 400, 0), message("offline", second, 0),
                                  message("Q3", second, 103), message("Q4", second, 104)}) {
        ASSERT_TRUE(store.saveMessage(m));
    }
    const auto texts = [](const QList<EMMessagePtr> &messages) {
        QStringList out;
        for (const EMMessagePtr &m : messages) out << m->bodyAs<EMTextMessageBody>()->text;
        return out;
    };
    EXPECT_EQ(texts(store.loadMessages(conversation, QString(), 10, true)),
              (QStringList{"live", "offline", "Q1", "Q2", "Q3", "Q4", "Q5"}));
    EXPECT_EQ(texts(store.loadMessages(conversation, QString(), 3, false)), (QStringList{"live", "offline", "Q1"}));
    EXPECT_EQ(texts(store.loadMessages(conversation, QStringLiteral("Q2"), 2, false)), (QStringList{"Q3", "Q4"}));
    EXPECT_EQ(texts(store.loadMessages(conversation, QStringLiteral("Q5"), 2, true)), (QStringList{"Q3", "Q4"}));
    EXPECT_EQ(store.latestMessage(conversation)->messageId, QStringLiteral("Q5"));
    EXPECT_EQ(store.conversationSummaries().at(0).latestMessage->messageId, QStringLiteral("Q5"));

    // A read brings the offline one again as the archive's 106th.
    const EMMessagePtr offline = store.message(QStringLiteral("offline"));
    ASSERT_TRUE(store.placeInArchive(conversation, QStringLiteral("s-offline"), second, 106));
    EXPECT_EQ(offline->archiveOrder, 106) << "the message in memory follows";
    EXPECT_TRUE(store.placeInArchive(conversation, QStringLiteral("s-unknown"), second, 107));
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(texts(store.loadMessages(conversation, QString(), 10, true)),
              (QStringList{"live", "Q1", "Q2", "Q3", "Q4", "Q5", "offline"}));
    EXPECT_EQ(store.latestMessage(conversation)->messageId, QStringLiteral("offline"));

    EXPECT_EQ(store.archivePositionOrder(QStringLiteral("own")), 0);
    ASSERT_TRUE(store.setArchivePosition(QStringLiteral("own"), QStringLiteral("s-Q5"), 105));
    ASSERT_TRUE(store.setArchivePosition(QStringLiteral("own"), QStringLiteral("s-live")));
    EXPECT_EQ(store.archivePosition(QStringLiteral("own")), QStringLiteral("s-live"));
    EXPECT_EQ(store.archivePositionOrder(QStringLiteral("own")), 106);
}

// A first look's position is kept with the page before it that the look owes, and only with it:
// the page stays owed, also in the store opened again, while the position moves on (a read, the live
// stream), until that page (not another) is done; a later first look owes its own page, or none; a
// position removed owes nothing.
TEST(EMMessageStoreTest, aFirstLooksPositionOwesThePageBeforeItUntilThatPageIsDone) {
    const QString path = messageStorePath();
    EMMessageStore store;
    ASSERT_TRUE(store.open(path));
    const QString own = QStringLiteral("own");
    const auto owed = [&] {
        const EMMessageStore::LookBack lookBack = store.owedLookBack(own);
        return lookBack.before + QLatin1Char('@') + QString::number(lookBack.stamp);
    };
    EXPECT_EQ(owed(), QStringLiteral("@0"));
    ASSERT_TRUE(store.setFirstLookPosition(own, QStringLiteral("s-50"), 50, {QStringLiteral("s-1"), 1765958400999}));
    EXPECT_EQ(store.archivePosition(own), QStringLiteral("s-50"));
    ASSERT_TRUE(store.setArchivePosition(own, QStringLiteral("s-60"), 60));
    ASSERT_TRUE(store.setArchivePosition(own, QStringLiteral("s-61")));
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(owed(), QStringLiteral("s-1@1765958400999"));
    EXPECT_EQ(store.archivePositionOrder(own), 61);
    ASSERT_TRUE(store.lookBackDone(own, QStringLiteral("s-0")));
    EXPECT_EQ(owed(), QStringLiteral("s-1@1765958400999"));
    ASSERT_TRUE(store.lookBackDone(own, QStringLiteral("s-1")));
    EXPECT_EQ(owed(), QStringLiteral("@0"));
    EXPECT_EQ(store.archivePosition(own), QStringLiteral("s-61"));

    ASSERT_TRUE(store.setFirstLookPosition(own, QStringLiteral("s-90"), 61, {QStringLiteral("s-41"), 7}));
    EXPECT_EQ(owed(), QStringLiteral("s-41@7"));
    ASSERT_TRUE(store.setFirstLookPosition(own, QStringLiteral("s-95"), 61, {}));
    EXPECT_EQ(owed(), QStringLiteral("@0"));
    ASSERT_TRUE(store.setFirstLookPosition(own, QStringLiteral("s-99"), 61, {QStringLiteral("s-50"), 8}));
    ASSERT_TRUE(store.setArchivePosition(own, QString()));
    EXPECT_EQ(owed(), QStringLiteral("@0"));
}

// A history written before the store kept where the archive put its messages keeps its rows in
// their order (equal times as they were taken in) and its positions; what a read keeps after it
// stands after them.
TEST(EMMessageStoreTest, aHistoryWrittenBeforeTheArchivesOrderWasKeptKeepsItsOrder) {
    const QString path = messageStorePath();
    {
        sqlite3 *old = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &old), SQLITE_OK);
        QByteArray sql =
            "PRAGMA journal_mode=WAL; PRAGMA user_version=1234;"
            "CREATE TABLE conversations(conversationId TEXT PRIMARY KEY, type INTEGER NOT NULL DEFAULT 0,"
            " unreadCount INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE messages(seq INTEGER PRIMARY KEY, messageId TEXT NOT NULL UNIQUE,"
            " conversationId TEXT NOT NULL, fromUser TEXT, toUser TEXT, chatType INTEGER,"
            " direction INTEGER, timestamp INTEGER, localTime INTEGER, isRead INTEGER,"
            " isReadAcked INTEGER, isDeliverAcked INTEGER, status INTEGER, ext TEXT,"
            " bodyType INTEGER, body TEXT, wireId TEXT, serverId TEXT);"
            "CREATE INDEX messages_by_time ON messages(conversationId, timestamp);"
            "CREATE TABLE archive_positions(archive TEXT PRIMARY KEY, position TEXT NOT NULL);"
            "INSERT INTO archive_positions VALUES('own', 'srv-old');"
            "INSERT INTO conversations(conversationId, type) VALUES('110002', 0);";
        // Three of one second, taken in as 3, 1, 2, and one of an earlier second taken in last.
        int seq = 0;
        for (const auto &[id, time] : {std::pair{"old-3", 7000}, std::pair{"old-1", 7000}, std::pair{"old-2", 7000},
                                       std::pair{"old-0", 6000}}) {
            sql += QStringLiteral("INSERT INTO messages VALUES(%1, '%2', '110002', '110002', '110001', 0, 1, %3, 0, 1,"
                                  " 0, 0, 2, '{}', 1, '{\"text\":\"%2\"}', '', 'srv-%2');")
                       .arg(++seq)
                       .arg(QLatin1String(id))
                       .arg(time)
                       .toUtf8();
        }
        ASSERT_EQ(sqlite3_exec(old, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(old);
        sqlite3_close(old);
    }
    EMMessageStore store;
    ASSERT_TRUE(store.open(path));
    auto fresh = storedMessage(QStringLiteral("new-1"), EMMessageDirectionReceive, EMMessageStatusSucceed);
    fresh->from = QStringLiteral("110002");
    fresh->body = EMTextMessageBody{QStringLiteral("new-1")};
    fresh->timestamp = 7000;
    fresh->archiveOrder = 1;
    ASSERT_TRUE(store.saveMessage(fresh));
    QStringList texts;
    for (const EMMessagePtr &m : store.loadMessages(QStringLiteral("110002"), QString(), 10, true)) {
        texts << m->bodyAs<EMTextMessageBody>()->text;
    }
    EXPECT_EQ(texts, (QStringList{"old-0", "old-3", "old-1", "old-2", "new-1"}));
    EXPECT_EQ(store.archivePosition(QStringLiteral("own")), QStringLiteral("srv-old"));
    EXPECT_EQ(store.archivePositionOrder(QStringLiteral("own")), 0);
}

// A message taken into a conversation (its row made when new) and a conversation deleted with its
// messages each cost one commit, and what they wrote is all there.
TEST(EMMessageStoreTest, aMessageTakenInAndAConversationDeletedAreOneCommitEach) {
    const QString path = messageStorePath();
    auto store = std::make_shared<EMMessageStore>();
    ASSERT_TRUE(store->open(path));
    auto conversation = std::make_shared<EMConversation>(QStringLiteral("110002"), EMConversationTypeChat, store);

    const int before = commitsInLog(path);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(conversation->insertMessage(
        storedMessage(QStringLiteral("one-1"), EMMessageDirectionReceive, EMMessageStatusSucceed)));
    EXPECT_EQ(commitsInLog(path), before + 1);
    ASSERT_EQ(store->conversations().size(), 1);
    EXPECT_EQ(store->conversations().at(0).conversationId, QStringLiteral("110002"));
    ASSERT_TRUE(store->message(QStringLiteral("one-1")));
    EXPECT_EQ(store->messagesCount(QStringLiteral("110002")), 1);

    ASSERT_TRUE(store->deleteConversation(QStringLiteral("110002"), true));
    EXPECT_EQ(commitsInLog(path), before + 2);
    EXPECT_TRUE(store->conversations().isEmpty());
    EXPECT_EQ(store->messagesCount(QStringLiteral("110002")), 0);
    EXPECT_FALSE(store->message(QStringLiteral("one-1")));

    // Inside a batch both join the batch's one commit.
    store->beginBatch();
    ASSERT_TRUE(conversation->insertMessage(
        storedMessage(QStringLiteral("one-2"), EMMessageDirectionReceive, EMMessageStatusSucceed)));
    ASSERT_TRUE(store->deleteConversation(QStringLiteral("110002"), false));
    store->endBatch();
    EXPECT_EQ(commitsInLog(path), before + 3);
    EXPECT_TRUE(store->conversations().isEmpty());
    EXPECT_EQ(store->messagesCount(QStringLiteral("110002")), 1);
}

// Read marks of several messages (a burst an open chat took in) are one commit; each message
// held in memory reads as read too, and marks for ids of no message of the conversation mark
// nothing.
TEST(EMMessageStoreTest, readMarksOfSeveralMessagesAreOneCommit) {
    const QString path = messageStorePath();
    auto store = std::make_shared<EMMessageStore>();
    ASSERT_TRUE(store->open(path));
    EMConversation conversation(QStringLiteral("110002"), EMConversationTypeChat, store);
    QList<EMMessagePtr> held;
    for (const char *id : {"r1", "r2", "r3", "r4"}) {
        held.append(storedMessage(QString::fromLatin1(id), EMMessageDirectionReceive, EMMessageStatusSucceed));
        held.last()->isRead = false;
        ASSERT_TRUE(conversation.insertMessage(held.last()));
    }
    auto elsewhere = storedMessage(QStringLiteral("o1"), EMMessageDirectionReceive, EMMessageStatusSucceed);
    elsewhere->isRead = false;
    ASSERT_TRUE(EMConversation(QStringLiteral("110003"), EMConversationTypeChat, store).insertMessage(elsewhere));
    ASSERT_EQ(store->unreadCount(QStringLiteral("110002")), 4);

    const int before = commitsInLog(path);
    ASSERT_GE(before, 0);
    EXPECT_TRUE(conversation.markMessagesAsReadWithIds({"r1", "r3", "r4", "o1", "nobody"}));
    EXPECT_EQ(commitsInLog(path), before + 1);
    EXPECT_EQ(store->unreadCount(QStringLiteral("110002")), 1);
    EXPECT_EQ(store->unreadCount(QStringLiteral("110003")), 1);
    EXPECT_EQ(store->unreadCountOfAllConversations(), 2);
    QList<bool> read;
    for (const EMMessagePtr &m : held) read.append(m->isRead);
    EXPECT_EQ(read, (QList<bool>{true, false, true, true}));
    EXPECT_FALSE(elsewhere->isRead);

    EMError error;
    EXPECT_FALSE(conversation.markMessagesAsReadWithIds({"o1", "nobody"}, &error));
    EXPECT_EQ(error.code, EMErrorMessageInvalid);
}

// The client's update of a message to a conversation it has not seen yet makes the conversation
// and stores the message in one commit.
TEST(EMMessageStoreTest, aMessageUpdatedIntoANewConversationIsOneCommit) {
    EMService service;
    const QString account = QStringLiteral("110031");
    ASSERT_FALSE(service.createAccount(account, QStringLiteral("pw")));
    EMClient client(&service);
    ASSERT_FALSE(signInAndWait(client, account, QStringLiteral("pw")));
    const QString path = EMClient::storeFileOf(account);

    const int before = commitsInLog(path);
    ASSERT_GE(before, 0);
    auto m = storedMessage(QStringLiteral("new-1"), EMMessageDirectionSend, EMMessageStatusSucceed);
    m->conversationId = QStringLiteral("110032");
    ASSERT_TRUE(client.chatManager()->updateMessage(m));
    EXPECT_EQ(commitsInLog(path), before + 1);
    const EMConversationPtr conversation =
        client.chatManager()->getConversation(QStringLiteral("110032"), EMConversationTypeChat, false);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->messagesCount(), 1);
    ASSERT_TRUE(client.chatManager()->getMessageWithMessageId(QStringLiteral("new-1")));

    // A message to a conversation already there is one commit too.
    auto next = storedMessage(QStringLiteral("new-2"), EMMessageDirectionSend, EMMessageStatusSucceed);
    next->conversationId = QStringLiteral("110032");
    ASSERT_TRUE(client.chatManager()->updateMessage(next));
    EXPECT_EQ(commitsInLog(path), before + 2);
    EXPECT_EQ(conversation->messagesCount(), 2);
}

namespace {

// The body column of a stored message, as the store wrote it.
QByteArray storedBody(const QString &path, const QString &messageId) {
    QByteArray body;
    sqlite3 *db = nullptr;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT body FROM messages WHERE messageId = ?", -1, &s, nullptr) == SQLITE_OK) {
        const QByteArray id = messageId.toUtf8();
        sqlite3_bind_text(s, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) {
            body = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return body;
}

EMFileMessageBody fileFields(const QString &name, qint64 length) {
    EMFileMessageBody b;
    b.displayName = name;
    b.localPath = QStringLiteral("/tmp/") + name;
    b.remotePath = QStringLiteral("http://files.example/") + name;
    b.fileLength = length;
    b.downloadStatus = EMDownloadStatusSucceed;
    return b;
}

}  // namespace

// Each kind of body is stored as the same JSON text (the keys in order, texts escaped, lengths as
// integers), whatever its texts hold.
TEST(EMMessageStoreTest, bodiesAreStoredAsTheirJsonText) {
    const QString path = messageStorePath();
    auto store = std::make_shared<EMMessageStore>();
    ASSERT_TRUE(store->open(path));
    auto conversation = std::make_shared<EMConversation>(QStringLiteral("110002"), EMConversationTypeChat, store);

    EMImageMessageBody image;
    static_cast<EMFileMessageBody &>(image) = fileFields(QStringLiteral("a.png"), 1234);
    image.size = QSize(64, 48);
    image.thumbnailLocalPath = QStringLiteral("/tmp/t.png");
    image.thumbnailRemotePath = QStringLiteral("http://files.example/t.png");
    image.thumbnailDownloadStatus = EMDownloadStatusFailed;
    EMVideoMessageBody video;
    static_cast<EMFileMessageBody &>(video) = fileFields(QStringLiteral("v.mp4"), 9007199254740993LL);
    video.duration = 7;
    EMVoiceMessageBody voice;
    static_cast<EMFileMessageBody &>(voice) = fileFields(QStringLiteral("语音.amr"), -1);
    voice.duration = 3;
    const struct {
        const char *what;
        EMMessageBody body;
        QByteArray json;
    } cases[] = {
        {"text", EMTextMessageBody{QStringLiteral("明天见")}, R"({"text":"明天见"})"},
        {"text to escape", EMTextMessageBody{QStringLiteral("a\"b\\c\nd\te\x1f/\x7f\r\b\f😀")},
         "{\"text\":\"a\\\"b\\\\c\\nd\\te\\u001f/\x7f\\r\\b\\f😀\"}"},
        {"text with half an emoji", EMTextMessageBody{QString(QChar(0xd83d)) + QStringLiteral("x")}, R"({"text":"\ud83dx"})"},
        {"image", image,
         R"({"displayName":"a.png","downloadStatus":1,"fileLength":1234,"height":48,"localPath":"/tmp/a.png",)"
         R"("remotePath":"http://files.example/a.png","thumbnailDownloadStatus":2,"thumbnailLocalPath":"/tmp/t.png",)"
         R"("thumbnailRemotePath":"http://files.example/t.png","width":64})"},
        {"video longer than a double counts exactly", video,
         R"({"displayName":"v.mp4","downloadStatus":1,"duration":7,"fileLength":9007199254740992,)"
         R"("localPath":"/tmp/v.mp4","remotePath":"http://files.example/v.mp4","thumbnailDownloadStatus":3,)"
         R"("thumbnailLocalPath":"","thumbnailRemotePath":""})"},
        {"voice", voice,
         R"({"displayName":"语音.amr","downloadStatus":1,"duration":3,"fileLength":-1,"localPath":"/tmp/语音.amr",)"
         R"("remotePath":"http://files.example/语音.amr"})"},
        {"file", fileFields(QStringLiteral("报告 \"final\".pdf"), 0),
         R"({"displayName":"报告 \"final\".pdf","downloadStatus":1,"fileLength":0,"localPath":"/tmp/报告 \"final\".pdf",)"
         R"("remotePath":"http://files.example/报告 \"final\".pdf"})"},
        {"command", EMCmdMessageBody{QStringLiteral("REVOKE_FLAG")}, R"({"action":"REVOKE_FLAG"})"},
        {"location", EMLocationMessageBody{31.23, 121.47, QStringLiteral("上海")},
         R"({"address":"上海","latitude":31.23,"longitude":121.47})"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto m = EMMessage::create(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"), c.body);
        m->messageId = QStringLiteral("body-%1").arg(++n);
        ASSERT_TRUE(conversation->insertMessage(m));
        EXPECT_EQ(storedBody(path, m->messageId), c.json);
    }
}

namespace {

EMMessagePtr unreadFrom(const QString &conversationId, const QString &id) {
    auto m = storedMessage(id, EMMessageDirectionReceive, EMMessageStatusSucceed);
    m->conversationId = conversationId;
    m->isRead = false;
    return m;
}

// The unread counts of the two conversations and the total, as the store gives them.
struct UnreadCounts {
    int first = 0;
    int second = 0;
    int total = 0;
    bool operator==(const UnreadCounts &) const = default;
};

void PrintTo(const UnreadCounts &counts, std::ostream *out) {
    *out << counts.first << '/' << counts.second << " total " << counts.total;
}

UnreadCounts unreadCountsOf(EMMessageStore &store) {
    return {store.unreadCount(QStringLiteral("110002")), store.unreadCount(QStringLiteral("110003")),
            store.unreadCountOfAllConversations()};
}

}  // namespace

// Each conversation's count of received messages not read yet is kept as its messages are
// written, along every road that changes it: a message taken in (received unread, received read,
// one's own), read one, several or all at once, saved again read, moved to another conversation,
// deleted (as a revocation or the user deletes it), the conversation emptied (its history
// cleared) or deleted with or without its messages and made again; and the counts are there after
// the store is opened again.
TEST(EMMessageStoreTest, eachConversationsUnreadCountFollowsEveryWriteOfItsMessages) {
    const QString path = messageStorePath();
    auto store = std::make_shared<EMMessageStore>();
    ASSERT_TRUE(store->open(path));
    EMConversation first(QStringLiteral("110002"), EMConversationTypeChat, store);
    EMConversation second(QStringLiteral("110003"), EMConversationTypeChat, store);
    const struct {
        const char *what;
        std::function<bool()> write;
        UnreadCounts after;
    } steps[] = {
        {"three received", [&] {
             return first.insertMessage(unreadFrom("110002", "a1")) && first.insertMessage(unreadFrom("110002", "a2")) &&
                    first.insertMessage(unreadFrom("110002", "a3"));
         }, {3, 0, 3}},
        {"one received read and one sent", [&] {
             auto read = unreadFrom("110002", "a4");
             read->isRead = true;
             auto sent = storedMessage("a5", EMMessageDirectionSend, EMMessageStatusSucceed);
             sent->isRead = false;
             return first.insertMessage(read) && first.insertMessage(sent);
         }, {3, 0, 3}},
        {"two into the other", [&] {
             return second.insertMessage(unreadFrom("110003", "b1")) && second.insertMessage(unreadFrom("110003", "b2"));
         }, {3, 2, 5}},
        {"the same message saved again unread", [&] { return first.updateMessage(store->message("a1")); }, {3, 2, 5}},
        {"one read", [&] { return first.markMessageAsReadWithId("a1"); }, {2, 2, 4}},
        {"read again", [&] { return first.markMessagesAsReadWithIds({"a1", "a2"}); }, {1, 2, 3}},
        {"saved again as read", [&] {
             const EMMessagePtr m = store->message("b1");
             m->isRead = true;
             return second.updateMessage(m);
         }, {1, 1, 2}},
        {"saved again as unread", [&] {
             const EMMessagePtr m = store->message("b1");
             m->isRead = false;
             return second.updateMessage(m);
         }, {1, 2, 3}},
        {"moved to the other conversation", [&] { return second.updateMessage(store->message("a3")); }, {0, 3, 3}},
        {"an unread one deleted", [&] { return second.deleteMessageWithId("b2"); }, {0, 2, 2}},
        {"a read one deleted", [&] { return first.deleteMessageWithId("a4"); }, {0, 2, 2}},
        {"all read on opening", [&] { return second.markAllMessagesAsRead(); }, {0, 0, 0}},
        {"received again", [&] {
             return first.insertMessage(unreadFrom("110002", "a6")) && second.insertMessage(unreadFrom("110003", "b3"));
         }, {1, 1, 2}},
        {"the history cleared", [&] { return second.deleteAllMessages(); }, {1, 0, 1}},
        {"deleted keeping its messages", [&] { return store->deleteConversation("110002", false); }, {1, 0, 0}},
        {"made again for them", [&] { return store->createConversation("110002", 0); }, {1, 0, 1}},
        {"deleted with its messages", [&] { return store->deleteConversation("110002", true); }, {0, 0, 0}},
        {"a new one", [&] { return first.insertMessage(unreadFrom("110002", "a7")); }, {1, 0, 1}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.write());
        EXPECT_EQ(unreadCountsOf(*store), step.after);
    }
    store->close();
    ASSERT_TRUE(store->open(path));
    EXPECT_EQ(unreadCountsOf(*store), (UnreadCounts{1, 0, 1}));
    const QList<EMMessageStore::ConversationSummary> summaries = store->conversationSummaries();
    ASSERT_EQ(summaries.size(), 2);
    EXPECT_EQ(summaries.at(0).conversationId, QStringLiteral("110002"));
    EXPECT_EQ(summaries.at(0).unreadCount, 1);
}

// A history written before the store kept each conversation's count is opened with the counts its
// messages make, and keeps them from then on; a history written before wire and archive ids were
// kept too.
TEST(EMMessageStoreTest, aHistoryWrittenBeforeTheCountsWereKeptIsOpenedWithItsCounts) {
    const char *const withIds =
        "CREATE TABLE messages(seq INTEGER PRIMARY KEY, messageId TEXT NOT NULL UNIQUE,"
        " conversationId TEXT NOT NULL, fromUser TEXT, toUser TEXT, chatType INTEGER,"
        " direction INTEGER, timestamp INTEGER, localTime INTEGER, isRead INTEGER,"
        " isReadAcked INTEGER, isDeliverAcked INTEGER, status INTEGER, ext TEXT,"
        " bodyType INTEGER, body TEXT, wireId TEXT, serverId TEXT);";
    const char *const withoutIds =
        "CREATE TABLE messages(seq INTEGER PRIMARY KEY, messageId TEXT NOT NULL UNIQUE,"
        " conversationId TEXT NOT NULL, fromUser TEXT, toUser TEXT, chatType INTEGER,"
        " direction INTEGER, timestamp INTEGER, localTime INTEGER, isRead INTEGER,"
        " isReadAcked INTEGER, isDeliverAcked INTEGER, status INTEGER, ext TEXT,"
        " bodyType INTEGER, body TEXT);";
    for (const char *messages : {withIds, withoutIds}) {
        SCOPED_TRACE(messages == withIds ? "with wire ids" : "without wire ids");
        const QString path = messageStorePath();
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        {
            sqlite3 *old = nullptr;
            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &old), SQLITE_OK);
            QByteArray sql = "PRAGMA journal_mode=WAL; PRAGMA user_version=1234;"
                             "CREATE TABLE conversations(conversationId TEXT PRIMARY KEY, type INTEGER NOT NULL DEFAULT 0);";
            sql += messages;
            sql += "INSERT INTO conversations VALUES('110002', 0);"
                   "INSERT INTO conversations VALUES('110003', 0);"
                   "INSERT INTO conversations VALUES('110004', 0);";
            // 110002: three received unread, one received read, one sent; 110003: one received unread;
            // 110005 has no conversation any more.
            const struct {
                const char *id;
                const char *conversation;
                int direction;
                int read;
            } rows[] = {{"m1", "110002", 1, 0}, {"m2", "110002", 1, 0}, {"m3", "110002", 1, 1}, {"m4", "110002", 0, 0},
                        {"m5", "110002", 1, 0}, {"m6", "110003", 1, 0}, {"m7", "110005", 1, 0}};
            int seq = 0;
            for (const auto &row : rows) {
                sql += QStringLiteral("INSERT INTO messages(seq, messageId, conversationId, fromUser, toUser, chatType,"
                                      " direction, timestamp, localTime, isRead, isReadAcked, isDeliverAcked, status,"
                                      " ext, bodyType, body) VALUES(%1, '%2', '%3', '%3', '110001', 0, %4, %1, %1, %5,"
                                      " 0, 0, 2, '{}', 1, '{\"text\":\"旧消息\"}');")
                           .arg(++seq)
                           .arg(QLatin1String(row.id), QLatin1String(row.conversation))
                           .arg(row.direction)
                           .arg(row.read)
                           .toUtf8();
            }
            ASSERT_EQ(sqlite3_exec(old, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(old);
            sqlite3_close(old);
        }
        auto store = std::make_shared<EMMessageStore>();
        ASSERT_TRUE(store->open(path));
        EXPECT_EQ(store->unreadCount(QStringLiteral("110002")), 3);
        EXPECT_EQ(store->unreadCount(QStringLiteral("110003")), 1);
        EXPECT_EQ(store->unreadCount(QStringLiteral("110004")), 0);
        EXPECT_EQ(store->unreadCount(QStringLiteral("110005")), 1) << "a message kept after its conversation";
        EXPECT_EQ(store->unreadCountOfAllConversations(), 4);
        EXPECT_EQ(store->messagesCount(QStringLiteral("110002")), 5);

        EMConversation kept(QStringLiteral("110002"), EMConversationTypeChat, store);
        ASSERT_TRUE(kept.markMessageAsReadWithId(QStringLiteral("m1")));
        ASSERT_TRUE(kept.insertMessage(unreadFrom("110002", "new")));
        ASSERT_TRUE(kept.deleteMessageWithId(QStringLiteral("m2")));
        EXPECT_EQ(store->unreadCount(QStringLiteral("110002")), 2);
        ASSERT_TRUE(store->createConversation(QStringLiteral("110005"), 0));
        EXPECT_EQ(store->unreadCountOfAllConversations(), 4);
        store->close();
        ASSERT_TRUE(store->open(path));
        EXPECT_EQ(store->unreadCount(QStringLiteral("110002")), 2);
        EXPECT_EQ(store->unreadCountOfAllConversations(), 4);
    }
}
