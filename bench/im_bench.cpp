// Opening a conversation that holds 100,000 messages and loading the newest 30, as the chat
// screen does when it opens; the conversation list's latest message and unread count; and one
// message written into that store, as each message sent or taken in is before anything else
// happens to it.
#include "platform/foundation/Container.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/EMService.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

const QString kOwner = QStringLiteral("100001");
const QString kPeer = QStringLiteral("100002");
constexpr int kStored = 100000;

struct Fixture {
    Fixture() {
        Container::setHome(home.path());
        service.createAccount(kOwner, QStringLiteral("pw"));
        EMClient client(&service);
        client.loginWithUsername(kOwner, QStringLiteral("pw"), {});
        QList<EMMessagePtr> batch;
        batch.reserve(kStored);
        for (int i = 0; i < kStored; ++i) {
            auto m = EMMessage::create(kPeer, i % 2 ? kPeer : kOwner, i % 2 ? kOwner : kPeer,
                                       EMTextMessageBody{QStringLiteral("message %1").arg(i)},
                                       {{QStringLiteral("fromId"), QStringLiteral("2")}});
            m->timestamp = 1'600'000'000'000LL + i * 1000LL;
            m->direction = i % 2 ? EMMessageDirectionReceive : EMMessageDirectionSend;
            m->isRead = i < kStored - 10;
            batch.append(m);
        }
        client.chatManager()->importMessages(batch);
        // A few other conversations, as a real account has.
        for (int c = 0; c < 50; ++c) {
            const QString other = QString::number(200000 + c);
            auto m = EMMessage::create(other, other, kOwner, EMTextMessageBody{QStringLiteral("hi")});
            m->direction = EMMessageDirectionReceive;
            client.chatManager()->importMessages({m});
        }
        client.logout(false);
    }
    QTemporaryDir home;
    EMService service;
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

void BM_OpenConversationAndLoadNewest30(benchmark::State &state) {
    Fixture &f = fixture();
    for (auto _ : state) {
        EMClient client(&f.service);
        client.loginWithUsername(kOwner, QStringLiteral("pw"), {});
        EMConversationPtr conversation = client.chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
        const auto page = conversation->loadMessagesStartFromId(QString(), 30, EMMessageSearchDirectionUp);
        benchmark::DoNotOptimize(page.size());
        if (page.size() != 30) state.SkipWithError("wrong page size");
        client.logout(false);
    }
}
BENCHMARK(BM_OpenConversationAndLoadNewest30)->Unit(benchmark::kMillisecond);

void BM_LoadNewest30InOpenConversation(benchmark::State &state) {
    Fixture &f = fixture();
    EMClient client(&f.service);
    client.loginWithUsername(kOwner, QStringLiteral("pw"), {});
    EMConversationPtr conversation = client.chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
    for (auto _ : state) {
        const auto page = conversation->loadMessagesStartFromId(QString(), 30, EMMessageSearchDirectionUp);
        benchmark::DoNotOptimize(page.size());
    }
}
BENCHMARK(BM_LoadNewest30InOpenConversation)->Unit(benchmark::kMicrosecond);

void BM_ConversationListSummary(benchmark::State &state) {
    Fixture &f = fixture();
    EMClient client(&f.service);
    client.loginWithUsername(kOwner, QStringLiteral("pw"), {});
    for (auto _ : state) {
        qint64 unread = 0;
        for (const EMConversationPtr &c : client.chatManager()->getAllConversations()) {
            unread += c->unreadMessagesCount();
            benchmark::DoNotOptimize(c->latestMessage());
        }
        // The last 10 stored messages are unread and half of them were received; each other
        // conversation has one unread message.
        if (unread != 5 + 50) state.SkipWithError("wrong unread sum");
    }
}
BENCHMARK(BM_ConversationListSummary)->Unit(benchmark::kMillisecond);

// One received text written into the store on its own, as the live stream takes a message in
// (its row, its indexes, its conversation's count, one commit). A round trip between two phones
// has four such writes on its way: each side keeps what it sends before the wire and what it
// takes in before anyone hears of it.
void BM_StoreOneMessage(benchmark::State &state) {
    Fixture &f = fixture();
    EMClient client(&f.service);
    client.loginWithUsername(kOwner, QStringLiteral("pw"), {});
    const std::shared_ptr<EMMessageStore> store = client.store();
    // A conversation of its own, read (the summary above counts the others' unread).
    const QString peer = QStringLiteral("100003");
    qint64 n = 0;
    for (auto _ : state) {
        auto m = EMMessage::create(peer, peer, kOwner, EMTextMessageBody{QStringLiteral("回 %1").arg(++n)});
        m->direction = EMMessageDirectionReceive;
        m->isRead = true;
        if (!store->saveMessage(m)) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_StoreOneMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
