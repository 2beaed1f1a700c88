// An incoming batch of 200 single-chat messages through the hub's whole road (the sender's
// extension row, the show filter, the listener, the badge recount), with the user book, shield
// list, circle and extension stores on disk; against the same stores' own work measured alone in
// the same run: the three writes the road makes per message, and those writes with the road's
// three look-ups.
#include "core/AppDelegate.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"

#include "MessagingPhoneReset.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

namespace {

// Two hundred messages over twenty senders give each sender ten messages per batch, so the
// per-sender rows are written repeatedly within one batch.
constexpr int kHubBatch = 200;
constexpr int kHubSenders = 20;
// The account name is the user id plus 100000, the same mapping the batch uses for its senders;
// the session's id "12" therefore goes with "100012", and the two must change together.
const QString kHubMe = QStringLiteral("100012");

// The ids wrap round: message 0 comes from "1000", message 19 from "1019" and message 20 from
// "1000" again.
QString hubSenderId(int i) {
    return QString::number(1000 + i % kHubSenders);
}

// A signed-in phone: friends, strangers, shield rows and circles in the stores, and a batch.
struct HubBenchPhone {
    HubBenchPhone() {
        // The home is set before any store is asked for, because the stores keep their files on
        // disk and each phone needs a folder of its own.
        Container::setHome(home.path());
        UserDefaults::reset();
        // The notices have their own rules; the road is measured without them.
        UserDefaults::standard().setObject("setMessage", QVariantList{"0", "0", "1"});
        Application::shared().setDelegate(&session);
        session.idUser = QStringLiteral("12");
        QX_StoreDB::resetAllShared();

        EMService::resetDefaultService();
        // The account has to exist before the login below, and both calls take the password from
        // the same rule so that they agree.
        EMService::defaultService()->createAccount(kHubMe, EMAccountRule::passwordForAccount(kHubMe));
        EMClient::sharedClient()->loginWithUsername(kHubMe, EMAccountRule::passwordForAccount(kHubMe), {});

        QList<QX_UserBookEntity> people;
        // Ids 1000 to 1499 fill the book. The first twenty are friends and are exactly the batch's
        // senders, so every message comes from a friend; the other 480 only give the store its
        // size.
        for (int i = 0; i < 500; ++i) {
            QX_UserBookEntity person;
            person.userId = QString::number(1000 + i);
            person.name = QStringLiteral("同学%1").arg(i);
            person.isFriends = i < kHubSenders ? QStringLiteral("1") : QStringLiteral("0");
            person.blacklist = QStringLiteral("0");
            person.disturb = QStringLiteral("0");
            people.append(person);
        }
        QX_EMUserBookDB::defaultUserBookDB()->replaceUserBookEntities(people);
        QList<QX_EMIsShieldEntity> shields;
        // Shielded ids 2000 to 2009 lie outside the senders' 1000 to 1019, so a shield look-up for
        // a sender matches none of these rows.
        for (int i = 0; i < 10; ++i) {
            QX_EMIsShieldEntity row;
            row.easemobUserName = QString::number(2000 + i);
            row.isShield = QStringLiteral("1");
            shields.append(row);
        }
        QX_EMIsShieldDB::defaultEMIsShieldDB()->replaceAllIsShieldEntities(shields);
        QList<QX_EMGroupEntity> circles;
        for (int i = 0; i < 10; ++i) {
            QX_EMGroupEntity circle;
            circle.groupId = QString::number(i + 1);
            circle.easemobGroupId = QString::number(1000000000001LL + i);
            circle.groupName = QStringLiteral("圈子%1").arg(i);
            circles.append(circle);
        }
        QX_EMGroupDB::defaultEMGroupDB()->replaceAllGroupModels(circles);

        for (int i = 0; i < kHubBatch; ++i) {
            const QString id = hubSenderId(i);
            // Message 5 has id "1005", account "101005" and name "同学5". That name is already in
            // the book, while the picture is not, since the rows above leave it unset.
            const QString account = QString::number(id.toInt() + 100000);
            const QString name = QStringLiteral("同学%1").arg(id.toInt() - 1000);
            const EMMessageExt ext{{"fromId", id},       {"fromName", name},    {"fromImage", "http://img/" + id},
                                   {"fromToId", "12"},   {"groupName", ""},     {"groupImage", ""},
                                   {"groupRealName", ""},
                                   {"attribute", id + ";http://img/" + id + ";;12;" + name + ";;"}};
            // The conversation is named by the sender's account, as it is for a single chat seen
            // from the receiving side.
            auto m = EMMessage::create(account, account, kHubMe, EMTextMessageBody{QStringLiteral("消息 %1").arg(i)},
                                       ext);
            m->direction = EMMessageDirectionReceive;
            batch.append(m);
        }
        // The service stores messages before it hands them over.
        EMClient::sharedClient()->chatManager()->importMessages(batch);

        hub = QX_EMChatManager::defaultQX_EMChatManager();
        hub->setChatManagerAndCircleManageAndCallManageAndContactManager();
        QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
        // Both blocks add to the same count, so a message that reaches both is counted twice. They
        // capture this phone, while the listener is shared, so they must not be called once the
        // phone is gone.
        listener->setRefreshSingleBlock([this](const EMMessagePtr &) { ++heard; });
        listener->setRefreshVCBlock([this](const EMMessagePtr &) { ++heard; });
    }
    // The destructor body runs before any member is destroyed, so the session, the batch and the
    // folder still exist during the clean-up.
    ~HubBenchPhone() {
        forgetMessagingPhone();
    }

    // Declared first and so destroyed last: the folder is removed only after the session and the
    // batch are gone.
    QTemporaryDir home;
    AppDelegate session;
    QList<EMMessagePtr> batch;
    QX_EMChatManager *hub = nullptr;
    qint64 heard = 0;
};

// A rate turned upside down gives seconds per message: 5 iterations in 0.2 s are 1000 messages,
// 5000 a second, shown as 200 µs. All three benchmarks report through it, which makes their
// figures comparable.
void hubPerMessage(benchmark::State &state) {
    state.counters["per_message"] = benchmark::Counter(double(state.iterations()) * kHubBatch,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IncomingBatchOf200ThroughTheWholeRoad(benchmark::State &state) {
    // The set-up stays outside the timed loop. The library may call this function several times
    // while it settles the iteration count, and each call builds a fresh phone.
    HubBenchPhone phone;
    for (auto _ : state) {
        // The same message objects are delivered on each iteration, so from the second one on the
        // road meets messages it has already handled.
        phone.hub->didReceiveMessages(phone.batch);
    }
    hubPerMessage(state);
    // Averaged over the iterations, this shows that the messages really reached the listener: 200
    // if each one calls a single block.
    state.counters["heard"] = double(phone.heard) / double(state.iterations());
}
BENCHMARK(BM_IncomingBatchOf200ThroughTheWholeRoad)->Unit(benchmark::kMillisecond);

// The writes the road makes for each message: the sender's name and picture in the user book and
// the extension row.
void BM_StoreWritesOf200Alone(benchmark::State &state) {
    HubBenchPhone phone;
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    QX_EMMessageExtDB *extensions = QX_EMMessageExtDB::defaultEMMessageExtDB();
    for (auto _ : state) {
        // The const view keeps the loop from detaching the list, which would add a copy to the
        // timing.
        for (const EMMessagePtr &m : std::as_const(phone.batch)) {
            const QString id = m->ext.value("fromId").toString();
            book->updataUserName(m->ext.value("fromName").toString(), id);
            book->updataUserIconImage(m->ext.value("fromImage").toString(), id);
            QX_EMMessageExtEntity row = QX_EMMessageExtEntity::fromExt(m->ext);
            row.fromToId = QStringLiteral("12");
            // The key joins sender and receiver, "1005" and "12" giving "100512", so fromToId must
            // be set first. A batch has only twenty different keys, each inserted ten times.
            row.keyString = id + row.fromToId;
            extensions->insertNewMessageExtEntityWithEntity(row);
        }
    }
    hubPerMessage(state);
}
BENCHMARK(BM_StoreWritesOf200Alone)->Unit(benchmark::kMillisecond);

// The same writes with the road's look-ups: the sender's user-book row (twice) and shield row.
void BM_StoreWritesAndLookupsOf200Alone(benchmark::State &state) {
    HubBenchPhone phone;
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    QX_EMIsShieldDB *shields = QX_EMIsShieldDB::defaultEMIsShieldDB();
    QX_EMMessageExtDB *extensions = QX_EMMessageExtDB::defaultEMMessageExtDB();
    for (auto _ : state) {
        for (const EMMessagePtr &m : std::as_const(phone.batch)) {
            const QString id = m->ext.value("fromId").toString();
            book->updataUserName(m->ext.value("fromName").toString(), id);
            book->updataUserIconImage(m->ext.value("fromImage").toString(), id);
            // Read after the two updates, so the look-up follows writes to the same row;
            // DoNotOptimize keeps the unused result from being dropped.
            benchmark::DoNotOptimize(book->getOneUserBookModelWithUserId(id));
            QX_EMMessageExtEntity row = QX_EMMessageExtEntity::fromExt(m->ext);
            row.fromToId = QStringLiteral("12");
            row.keyString = id + row.fromToId;
            extensions->insertNewMessageExtEntityWithEntity(row);
            benchmark::DoNotOptimize(shields->getOneIsShieldModelWithEasemobUserName(id));
            benchmark::DoNotOptimize(book->getOneUserBookModelWithUserId(id));
        }
    }
    hubPerMessage(state);
}
BENCHMARK(BM_StoreWritesAndLookupsOf200Alone)->Unit(benchmark::kMillisecond);

}  // namespace
