// The quick-message tab builds its rows from the messaging client's conversations and the local
// stores. Measured here for 1,000 conversations (900 friends, 20 of them pinned, and 100 circles,
// each with a latest message): the whole road (order, summaries, names, avatars, time texts), the
// same road with each row reading the stores for itself, one incoming message moving its row, and
// the store and client reads alone. A reload reads each store once for all its rows, and the
// client's conversations with their latest messages and unread counts in one query.
#include "core/AppDelegate.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_ConversationRowSources.h"
#include "messages/QX_MessageServers.h"
#include "messages/QX_MessageVCManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kFriends = 900;
constexpr int kCircles = 100;
constexpr int kPinned = 20;
const QString kBenchMe = QStringLiteral("100012");

// One signed-in user with a full user book, circle store and 1,000 conversations.
class MessagesBenchWorld {
public:
    MessagesBenchWorld() {
        Container::setHome(home_.path());
        session_.idUser = QStringLiteral("12");
        session_.myName = QStringLiteral("林晓");
        Application::shared().setDelegate(&session_);
        AppDelegate::setUnreadSource([] { return qint64(0); });
        QX_StoreDB::resetAllShared();
        fillStores();
        (void)service_.createAccount(kBenchMe, QStringLiteral("pw"));
        client_.loginWithUsername(kBenchMe, QStringLiteral("pw"), {});
        fillConversations();
    }
    ~MessagesBenchWorld() {
        QX_StoreDB::resetAllShared();
        AppDelegate::setUnreadSource({});
        Application::shared().setDelegate(nullptr);
    }

    EMClient &client() { return client_; }

private:
    // The stores are filled in one transaction each (their own writers go row by row).
    void fillStores() {
        QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
        (void)book->getOneUserBookModelWithUserId(QStringLiteral("0"));  // sets the file up
        SqliteDatabase db;
        if (db.open(book->databasePath())) {
            db.exec(QStringLiteral("BEGIN"));
            const QString table = QStringLiteral("'%") + book->keyString() + QStringLiteral("%'");
            for (int i = 0; i < kFriends; ++i) {
                db.execute(QStringLiteral("insert into ") + table +
                               QStringLiteral(" (userId,name,remarkName,imager,isFriends,blacklist,stick) "
                                              "values (?,?,?,?,?,?,?)"),
                           {QString::number(1000 + i), QStringLiteral("同学%1").arg(i),
                            i % 3 == 0 ? QStringLiteral("备注%1").arg(i) : QString(),
                            QStringLiteral("http://img/%1.png").arg(1000 + i), QStringLiteral("1"),
                            QStringLiteral("0"), i < kPinned ? QStringLiteral("1") : QStringLiteral("0")});
            }
            db.exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QX_EMGroupDB *groups = QX_EMGroupDB::defaultEMGroupDB();
        (void)groups->getOnegroupListModelWithGroupId(QStringLiteral("0"));
        for (int i = 0; i < kCircles; ++i) {
            QX_EMGroupEntity circle;
            circle.groupId = QString::number(i + 1);
            circle.easemobGroupId = QString::number(1000000000001LL + i);
            circle.groupName = QStringLiteral("圈子%1").arg(i);
            circle.groupImage = QStringLiteral("http://img/circle%1.png").arg(i);
            groups->insertGroupModel(circle);
        }
    }

    void fillConversations() {
        QList<EMMessagePtr> messages;
        for (int i = 0; i < kFriends; ++i) {
            const QString peerId = QString::number(1000 + i);
            const QString account = QX_MessageFormat::accountForUserId(peerId);
            QString text = i % 4 == 0   ? QX_MessageFormat::friendCardText(QStringLiteral("7"), QString(), QStringLiteral("名片"))
                           : i % 4 == 1 ? QStringLiteral("musice@musice;语音时长：01:05")
                                        : QStringLiteral("明天上午的课改到三教 %1").arg(i);
            EMMessagePtr message = EMMessage::create(
                account, account, kBenchMe, EMTextMessageBody::initWithText(text),
                QX_MessageFormat::singleExtension(peerId, QStringLiteral("同学%1").arg(i),
                                                  QStringLiteral("http://img/%1.png").arg(1000 + i), QStringLiteral("12")));
            message->timestamp = 1'500'000'000'000LL + qint64(i % 97) * 60'000;
            message->direction = EMMessageDirectionReceive;
            messages.append(message);
        }
        for (int i = 0; i < kCircles; ++i) {
            const QString groupId = QString::number(1000000000001LL + i);
            EMMessagePtr message = EMMessage::create(
                groupId, QStringLiteral("101000"), groupId, EMImageMessageBody{},
                QX_MessageFormat::circleExtension(QStringLiteral("1000"), QStringLiteral("同学0"), QString(), groupId,
                                                  QString(), QString(), QStringLiteral("圈子%1").arg(i)));
            message->chatType = EMChatTypeGroupChat;
            message->timestamp = 1'500'000'000'000LL + qint64(i) * 30'000;
            message->direction = EMMessageDirectionReceive;
            messages.append(message);
        }
        (void)client_.chatManager()->importMessages(messages);
    }

    QTemporaryDir home_;
    AppDelegate session_;
    EMService service_;
    EMClient client_{&service_};
};

// The tab's rows: order (the stores read once), then one row per conversation from what the
// order read. Goal: 50 ms.
void BM_ConversationRowsOf1000(benchmark::State &state) {
    MessagesBenchWorld world;
    QX_MessageVCManager manager(&world.client());
    QX_MessageServers servers;
    servers.setClient(&world.client());
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<EMConversationPtr> ordered = manager.resortMessageSequence();
        for (const EMConversationPtr &conversation : ordered) {
            const QX_MessageServers::Row row = servers.messageRowForConversation(conversation, manager.rowSources());
            benchmark::DoNotOptimize(row.model.friendName);
        }
        rows = ordered.size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ConversationRowsOf1000)->Unit(benchmark::kMillisecond);

// The order alone: the client's conversations with their latest messages, the stores read once.
void BM_ConversationOrderOf1000(benchmark::State &state) {
    MessagesBenchWorld world;
    QX_MessageVCManager manager(&world.client());
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.resortMessageSequence().size());
    }
}
BENCHMARK(BM_ConversationOrderOf1000)->Unit(benchmark::kMillisecond);

// The two store reads of a reload alone: every person and every circle.
void BM_StoreReadsOfOneReload(benchmark::State &state) {
    MessagesBenchWorld world;
    for (auto _ : state) {
        const QX_ConversationRowSources sources = QX_ConversationRowSources::read();
        benchmark::DoNotOptimize(sources.people.size() + sources.circles.size());
    }
}
BENCHMARK(BM_StoreReadsOfOneReload)->Unit(benchmark::kMillisecond);

// The same rows as each row read its own (one look-up per row in each store): the road before
// the reads were shared.
void BM_ConversationRowsOf1000EachReadingItsOwn(benchmark::State &state) {
    MessagesBenchWorld world;
    QX_MessageVCManager manager(&world.client());
    QX_MessageServers servers;
    servers.setClient(&world.client());
    for (auto _ : state) {
        const QList<EMConversationPtr> ordered = manager.resortMessageSequence();
        for (const EMConversationPtr &conversation : ordered) {
            const QX_MessageServers::Row row = servers.messageRowForConversation(conversation);
            benchmark::DoNotOptimize(row.model.friendName);
        }
    }
}
BENCHMARK(BM_ConversationRowsOf1000EachReadingItsOwn)->Unit(benchmark::kMillisecond);

// One message comes in for a friend in the middle of the list: its conversation moves to the top
// and its row is made again; the other 999 rows stay. Goal: 5 ms.
void BM_OneRowForOneIncomingMessage(benchmark::State &state) {
    MessagesBenchWorld world;
    QX_MessageVCManager manager(&world.client());
    QX_MessageServers servers;
    servers.setClient(&world.client());
    (void)manager.resortMessageSequence();
    const QString account = QX_MessageFormat::accountForUserId(QStringLiteral("1500"));
    qint64 stamp = 1'600'000'000'000LL;
    for (auto _ : state) {
        state.PauseTiming();
        EMMessagePtr message = EMMessage::create(account, account, kBenchMe,
                                                 EMTextMessageBody::initWithText(QStringLiteral("下课了吗")));
        message->timestamp = ++stamp;
        message->direction = EMMessageDirectionReceive;
        (void)world.client().chatManager()->importMessages({message});
        state.ResumeTiming();
        const int row = manager.moveConversationOfMessage(message).to;
        const QX_MessageServers::Row made =
            servers.messageRowForConversation(manager.messArray().value(row), manager.rowSources());
        benchmark::DoNotOptimize(made.model.message);
    }
}
BENCHMARK(BM_OneRowForOneIncomingMessage)->Unit(benchmark::kMillisecond);

// The store reads the rows make, alone: a pin look-up and a row look-up per conversation, and the
// circle name of each circle. The user book gives a row it read since it last changed without
// reading it again: after the first pass its look-ups are kept rows.
void BM_StoreReadsOf1000RowsAlone(benchmark::State &state) {
    MessagesBenchWorld world;
    const QList<EMConversationPtr> conversations = world.client().chatManager()->getAllConversations();
    QStringList people;
    QStringList circles;
    for (const EMConversationPtr &conversation : conversations) {
        if (conversation->type() == EMConversationTypeGroupChat) {
            circles << conversation->conversationId();
        } else {
            people << QX_MessageFormat::userIdForAccount(conversation->conversationId());
        }
    }
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    QX_EMGroupDB *groups = QX_EMGroupDB::defaultEMGroupDB();
    for (auto _ : state) {
        for (const QString &id : std::as_const(people)) {
            benchmark::DoNotOptimize(book->getOneUserBookModelWithUserId(id).stick);
            benchmark::DoNotOptimize(book->getOneUserBookModelWithUserId(id).name);
        }
        for (const QString &id : std::as_const(circles)) {
            benchmark::DoNotOptimize(groups->getOnegroupListModelWithEasemobGroupId(id).stick);
            benchmark::DoNotOptimize(groups->getOnegroupListModelWithEasemobGroupId(id).groupImage);
            benchmark::DoNotOptimize(groups->getOnegroupListModelWithEasemobGroupId(id).groupName);
        }
    }
    state.counters["reads"] = double(people.size() * 2 + circles.size() * 3);
}
BENCHMARK(BM_StoreReadsOf1000RowsAlone)->Unit(benchmark::kMillisecond);

// The messaging client's reads the rows make, alone: the conversation list, and per conversation
// its latest message (read by the order and by the row) and its unread count.
void BM_ClientReadsOf1000RowsAlone(benchmark::State &state) {
    MessagesBenchWorld world;
    for (auto _ : state) {
        const QList<EMConversationPtr> conversations = world.client().chatManager()->getAllConversations();
        for (const EMConversationPtr &conversation : conversations) {
            benchmark::DoNotOptimize(conversation->latestMessage());
            benchmark::DoNotOptimize(conversation->latestMessage());
            benchmark::DoNotOptimize(conversation->unreadMessagesCount());
        }
    }
}
BENCHMARK(BM_ClientReadsOf1000RowsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
