// Opening a chat whose conversation holds 100,000 stored messages (all read, or the newest 1,000 of
// the friend's unread; among the newest 30 a text of 100,000 characters, a link text as long and
// one of 914 Chinese characters), from the push of the chat screen to its first painted screen with the
// newest 30 rows, against loading the same 30
// messages from the store alone, in the same run. "added_ms" is what the screen adds to the load
// (goal: under 20 ms); the store load, the screen's build before its list and the list's first
// layout and paint are reported apart so a miss shows where the time goes.
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageView.h"
#include "core/AppDelegate.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontFallback.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "uikit/TextMeasure.h"

#include "LongChatTexts.h"

#include "BenchRun.h"
#include "MessagingPhoneReset.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kChatOpenStored = 100000;
constexpr int kChatOpenRows = 30;
const QString kChatOpenMe = QStringLiteral("100012");
const QString kChatOpenPeer = QStringLiteral("100025");

void chatOpenFlush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A signed-in phone whose conversation with friend 25 holds 100,000 messages from both sides, the
// newest `unread` of the friend's not read yet.
struct ChatOpenPhone {
    explicit ChatOpenPhone(int unread = 0) {
        // The app's own font, as its start sets it, and its first screen has drawn text before any
        // chat opens (the font database is loaded).
        QApplication::setFont(QFont(TextMeasure::systemFontFamily(), 14));
        FontFallback::preferColourEmoji({TextMeasure::systemFontFamily()});
        (void)QFontMetricsF(QApplication::font()).height();
        Container::setHome(home.path());
        UserDefaults::reset();
        session.idUser = QStringLiteral("12");
        session.myName = QStringLiteral("林晓");
        session.loginType = 0;
        Application::shared().setDelegate(&session);
        QX_StoreDB::resetAllShared();
        QX_UserBookEntity friendRow;
        friendRow.userId = QStringLiteral("25");
        friendRow.name = QStringLiteral("王小明");
        friendRow.isFriends = QStringLiteral("1");
        friendRow.disturb = QStringLiteral("0");
        QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(friendRow);

        EMService::resetDefaultService();
        EMService::defaultService()->createAccount(kChatOpenMe, EMAccountRule::passwordForAccount(kChatOpenMe));
        EMClient::sharedClient()->loginWithUsername(kChatOpenMe, EMAccountRule::passwordForAccount(kChatOpenMe), {});
        QList<EMMessagePtr> batch;
        for (int i = 0; i < kChatOpenStored; ++i) {
            const bool mine = i % 3 == 0;
            QString text = QStringLiteral("第%1条消息，周三下午三点在图书馆见").arg(i);
            if (i == kChatOpenStored - 5) {
                text = LongChatTexts::document(false);
            } else if (i == kChatOpenStored - 12) {
                text = LongChatTexts::chinese();
            } else if (i == kChatOpenStored - 20) {
                text = LongChatTexts::document(true);
            }
            auto m = EMMessage::create(kChatOpenPeer, mine ? kChatOpenMe : kChatOpenPeer,
                                       mine ? kChatOpenPeer : kChatOpenMe, EMTextMessageBody{text});
            m->messageId = QStringLiteral("bench%1").arg(i);
            m->direction = mine ? EMMessageDirectionSend : EMMessageDirectionReceive;
            m->status = EMMessageStatusSucceed;
            m->timestamp = 1472695200000 + qint64(i) * 60000;
            m->isRead = true;
            if (!mine && i >= kChatOpenStored - unread * 3 / 2 && unreadMessages.size() < unread) {
                m->isRead = false;
                unreadMessages.append(m);
            }
            batch.append(m);
            if (batch.size() == 10000) {
                EMClient::sharedClient()->chatManager()->importMessages(batch);
                batch.clear();
            }
        }
        hub = QX_EMChatManager::defaultQX_EMChatManager();
        hub->setChatManagerAndCircleManageAndCallManageAndContactManager();
    }
    // Opening the chat reads them: they are made unread again for the next opening.
    void markUnreadAgain() {
        if (!unreadMessages.isEmpty()) {
            // Marking read also marks the messages held in memory.
            for (const EMMessagePtr &m : std::as_const(unreadMessages)) {
                m->isRead = false;
            }
            EMClient::sharedClient()->chatManager()->importMessages(unreadMessages);
        }
    }
    [[nodiscard]] int unreadCount() const {
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(kChatOpenPeer, EMConversationTypeChat, false);
        return conversation ? conversation->unreadMessagesCount() : 0;
    }
    ~ChatOpenPhone() {
        forgetMessagingPhone();
    }

    QTemporaryDir home;
    AppDelegate session;
    QList<EMMessagePtr> unreadMessages;
    QX_EMChatManager *hub = nullptr;
};

double chatOpenMean(const std::vector<double> &values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double chatOpenMedian(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void openChatTo30PaintedRows(benchmark::State &state, int unread) {
    ChatOpenPhone phone(unread);
    std::vector<double> storeMs;
    std::vector<double> screenMs;
    std::vector<double> buildMs;
    std::vector<double> paintMs;
    qint64 rows = 0;
    qint64 unreadBefore = 0;
    qint64 unreadAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        phone.markUnreadAgain();
        unreadBefore += phone.unreadCount();
        auto window = std::make_unique<Window>(QSize(375, 667));
        auto *nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        Application::shared().setKeyWindow(window.get());
        window->show();
        chatOpenFlush();
        state.ResumeTiming();

        // The store alone: the newest 30 of the conversation.
        QElapsedTimer store;
        store.start();
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(kChatOpenPeer, EMConversationTypeChat, false);
        const QList<EMMessagePtr> newest =
            conversation->loadMessagesStartFromId(QString(), kChatOpenRows, EMMessageSearchDirectionUp);
        storeMs.push_back(double(store.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(newest.size());

        // The screen: pushed, built, its first 30 rows laid out and painted into the window.
        QElapsedTimer screen;
        screen.start();
        auto *chat = new QX_EMChatMessageController(0, QStringLiteral("王小明"));
        chat->friendId = QStringLiteral("25");
        nav->pushViewController(chat, false);
        chatOpenFlush();
        buildMs.push_back(double(screen.nsecsElapsed()) / 1e6);
        QElapsedTimer paint;
        paint.start();
        window->repaint();
        chatOpenFlush();
        paintMs.push_back(double(paint.nsecsElapsed()) / 1e6);
        screenMs.push_back(double(screen.nsecsElapsed()) / 1e6);

        state.PauseTiming();
        rows += chat->chatListView() ? chat->chatListView()->datasource().size() : 0;
        unreadAfter += phone.unreadCount();
        window.reset();
        chatOpenFlush();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["unread_before"] = double(unreadBefore) / double(state.iterations());
    state.counters["unread_after"] = double(unreadAfter) / double(state.iterations());
    state.counters["store_ms"] = chatOpenMean(storeMs);
    state.counters["screen_ms"] = chatOpenMean(screenMs);
    state.counters["screen_build_ms"] = chatOpenMean(buildMs);
    state.counters["screen_paint_ms"] = chatOpenMean(paintMs);
    state.counters["added_ms"] = chatOpenMean(screenMs) - chatOpenMean(storeMs);
    state.counters["median_store_ms"] = chatOpenMedian(storeMs);
    state.counters["median_screen_ms"] = chatOpenMedian(screenMs);
    // The process's first opening: what is done once for the rows (fonts, pictures, outlines) falls
    // here.
    state.counters["first_screen_ms"] = screenMs.empty() ? 0 : screenMs.front();
}

void BM_OpenChatOf100000To30PaintedRows(benchmark::State &state) {
    openChatTo30PaintedRows(state, 0);
}
BENCHMARK(BM_OpenChatOf100000To30PaintedRows)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(20));

// The same with the friend's newest 1,000 messages unread: opening marks them read (goal: the
// whole opening, marking included, under 50 ms to 30 painted rows).
void BM_OpenChatOf100000With1000UnreadTo30PaintedRows(benchmark::State &state) {
    openChatTo30PaintedRows(state, 1000);
}
BENCHMARK(BM_OpenChatOf100000With1000UnreadTo30PaintedRows)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(20));

// The same 30 messages from the store alone.
void BM_Load30Of100000FromTheStore(benchmark::State &state) {
    ChatOpenPhone phone;
    for (auto _ : state) {
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(kChatOpenPeer, EMConversationTypeChat, false);
        const QList<EMMessagePtr> newest =
            conversation->loadMessagesStartFromId(QString(), kChatOpenRows, EMMessageSearchDirectionUp);
        benchmark::DoNotOptimize(newest.size());
    }
}
BENCHMARK(BM_Load30Of100000FromTheStore)->Unit(benchmark::kMillisecond);

}  // namespace
