// A burst of 50 messages arriving while a screen is open: a one-to-one chat, a circle chat, and the
// conversation list of the quick-message tab, each holding few rows (30) or many (5,000). The
// burst comes in as the messaging transport hands one over: the 50 messages in one turn of the
// main thread, what the turn writes in one transaction a file (the account's store and the app's
// stores). Measured on the main thread from the first message handed over to the screen's rows
// painted, the hub's whole road (the sender's rows, the show filter, the listener, the badge)
// included; the desktop notices are off, as their own rules are measured elsewhere. Goal: the
// burst into many rows within 1.5 times the burst into few, and at most 2 ms a message. The
// conversation list is also measured with 5,000 messages waiting unread where the bursts come in,
// against none; with 50 senders at once, listed or new to the list (and the new ones' look-ups
// answered), at 100 and 1,000 conversations; and with one message at a time, counting the reads
// of the sender's user-book row.
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageView.h"
#include "core/AppDelegate.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMFriendNoticeView.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"
#include "messages/QX_MessageCell.h"
#include "messages/QX_MessageView.h"
#include "messages/QX_MessageViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontFallback.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "uikit/TextMeasure.h"

#include "BenchRun.h"
#include "MessagingPhoneReset.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int kBurst = 50;
constexpr int kBurstIterations = 40;
const QString kBurstMe = QStringLiteral("100012");
const QString kBurstFriendId = QStringLiteral("25");
const QString kBurstFriend = QStringLiteral("100025");
const QString kBurstCircle = QStringLiteral("1000000000001");
constexpr qint64 kBurstEpoch = 1472695200000LL;

double burstThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void burstFlush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Paints what changed as the window does when its event loop comes round to it: the views that
// asked to be drawn again, not the whole window (run on a display, QT_QPA_PLATFORM=xcb, the
// frames also go to the window).
void paintWhatChanged() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        burstFlush();
    }
}

// A signed-in phone on the app's font with friends (25 and 1000 onwards) in the user book and one
// circle, whose members 1000 to 1009 talk in it.
struct BurstPhone {
    BurstPhone() {
        QApplication::setFont(QFont(TextMeasure::systemFontFamily(), 14));
        FontFallback::preferColourEmoji({TextMeasure::systemFontFamily()});
        (void)QFontMetricsF(QApplication::font()).height();
        Container::setHome(home.path());
        UserDefaults::reset();
        UserDefaults::standard().setObject("setMessage", QVariantList{"0", "0", "1"});
        session.idUser = QStringLiteral("12");
        session.myName = QStringLiteral("林晓");
        session.loginType = 0;
        Application::shared().setDelegate(&session);
        QX_StoreDB::resetAllShared();

        EMService::resetDefaultService();
        EMService::defaultService()->createAccount(kBurstMe, EMAccountRule::passwordForAccount(kBurstMe));
        EMClient::sharedClient()->loginWithUsername(kBurstMe, EMAccountRule::passwordForAccount(kBurstMe), {});
        hub = QX_EMChatManager::defaultQX_EMChatManager();
        hub->setChatManagerAndCircleManageAndCallManageAndContactManager();

        QX_EMGroupEntity circle;
        circle.groupId = QStringLiteral("7");
        circle.easemobGroupId = kBurstCircle;
        circle.groupName = QStringLiteral("篮球圈");
        circle.oldUserId = QStringLiteral("1000");
        circle.disturb = QStringLiteral("0");
        QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(circle);
    }
    ~BurstPhone() {
        window.reset();
        burstFlush();
        forgetMessagingPhone();
    }

    // The user book's friends 25 and 1000 to 1000 + count - 1.
    static void addFriends(int count) {
        QList<QX_UserBookEntity> people;
        const auto person = [&](const QString &id, const QString &name) {
            QX_UserBookEntity row;
            row.userId = id;
            row.name = name;
            row.image = QStringLiteral("http://img/%1.png").arg(id);
            row.isFriends = QStringLiteral("1");
            row.blacklist = QStringLiteral("0");
            row.stick = QStringLiteral("0");
            row.disturb = QStringLiteral("0");
            people.append(row);
        };
        person(kBurstFriendId, QStringLiteral("王小明"));
        for (int i = 0; i < count; ++i) {
            person(QString::number(1000 + i), QStringLiteral("同学%1").arg(i));
        }
        QX_EMUserBookDB::defaultUserBookDB()->replaceUserBookEntities(people);
    }

    // A message of friend `fromId` (a user id) to the user, or to the circle, as our app sends
    // it; `index` numbers it and, unless `time` is given, sets its time: a minute apart, and every
    // eighth three minutes after the one before (a time header in the chat).
    EMMessagePtr message(const QString &fromId, bool circle, qint64 index, qint64 time = -1) {
        const QString account = QX_MessageFormat::accountForUserId(fromId);
        const QString name = fromId == kBurstFriendId ? QStringLiteral("王小明")
                                                      : QStringLiteral("同学%1").arg(fromId.toInt() - 1000);
        const QString image = QStringLiteral("http://img/%1.png").arg(fromId);
        const EMMessageExt ext =
            circle ? QX_MessageFormat::circleExtension(fromId, name, image, kBurstCircle, QString(), QString(),
                                                       QStringLiteral("篮球圈"))
                   : QX_MessageFormat::singleExtension(fromId, name, image, QStringLiteral("12"));
        auto m = EMMessage::create(circle ? kBurstCircle : account, account, circle ? kBurstCircle : kBurstMe,
                                   EMTextMessageBody{QStringLiteral("第%1条消息，周三下午三点在图书馆见").arg(index)},
                                   ext);
        m->messageId = QStringLiteral("burst%1").arg(index);
        m->chatType = circle ? EMChatTypeGroupChat : EMChatTypeChat;
        m->direction = EMMessageDirectionReceive;
        m->status = EMMessageStatusSucceed;
        m->timestamp = time >= 0 ? time : kBurstEpoch + index * 60000 + (index / 8) * 180000;
        return m;
    }

    // One message from each of `senders` in turn, stamped as the app stamps what it meets: `live`,
    // with the millisecond each arrives in (a burst stores three a millisecond); otherwise caught
    // up, with the server's stamps in whole seconds (the burst within one second).
    QList<EMMessagePtr> burstFrom(const QStringList &senders, bool live) {
        const qint64 start = kBurstEpoch + next * 60000 + (next / 8) * 180000;
        QList<EMMessagePtr> burst;
        for (int i = 0; i < int(senders.size()); ++i) {
            burst.append(message(senders.at(i), false, next++, live ? start + i / 3 : start - start % 1000));
        }
        return burst;
    }

    // The answer of the look-up of `sender`, which a sender new to the list brings: kept (the
    // people store's write) and told to the screens, as the look-up does.
    static void answerLookUp(const QString &sender) {
        QX_UserBookEntity found;
        found.userId = sender;
        found.name = QStringLiteral("新同学%1").arg(sender);
        QX_PersonNames::keepLookUpAnswer(sender, found);
        NotificationCenter::defaultCenter().post(
            QStringLiteral("refreshMessageAction"), nullptr,
            {{QStringLiteral("userIds"), QStringList{sender}}, {QStringLiteral("chatId"), QString()}});
        NotificationCenter::defaultCenter().post(QStringLiteral("refreshNavgationAction"));
        burstFlush();
    }

    // The friends 1000 to 1000 + count - 1 (and 25), each with a conversation of one message, read.
    void addConversations(int count) {
        addFriends(count);
        QList<EMMessagePtr> history;
        for (int i = 0; i < count; ++i) {
            history.append(message(QString::number(1000 + i), false, next++));
        }
        importRead(history);
    }

    // Stored history, read or not.
    void importRead(QList<EMMessagePtr> messages, bool read = true) {
        for (const EMMessagePtr &m : messages) {
            m->isRead = read;
        }
        EMClient::sharedClient()->chatManager()->importMessages(messages);
    }

    // Hands the messages over as the transport hands over a burst: one turn, one transaction in
    // the account's store and in each file the app writes meanwhile.
    static void arrive(const QList<EMMessagePtr> &burst) {
        const SqliteDatabase::SharedBatch appStores;
        EMClient *client = EMClient::sharedClient();
        const std::shared_ptr<EMMessageStore> store = client->store();
        store->beginBatch();
        for (const EMMessagePtr &m : burst) {
            client->chatManager()->receiveMessage(m);
        }
        store->endBatch();
    }

    // The quick-message tab on screen, drawn once and settled.
    QX_MessageViewController *openMessageTab();
    NavigationController *openWindow(ViewController *root) {
        window = std::make_unique<Window>(QSize(375, 667));
        auto *nav = new NavigationController(root);
        window->setRootViewController(nav);
        Application::shared().setKeyWindow(window.get());
        window->show();
        burstFlush();
        return nav;
    }

    QTemporaryDir home;
    AppDelegate session;
    QX_EMChatManager *hub = nullptr;
    std::unique_ptr<Window> window;
    qint64 next = 0;
};

struct BurstFigures {
    double wallMs = 0;
    double cpuMs = 0;
    double handOverMs = 0;
    double handOverCpuMs = 0;
    qint64 bursts = 0;

    // Per message: the whole (wall and this thread's processor time), and the part of it spent
    // in the turn the burst was handed over in (the store, the hub's road, the listener).
    void report(benchmark::State &state) const {
        const double n = double(qMax<qint64>(1, bursts)) * kBurst;
        state.counters["per_message_ms"] = wallMs / n;
        state.counters["cpu_per_message_ms"] = cpuMs / n;
        state.counters["handover_ms"] = handOverMs / n;
        state.counters["handover_cpu_ms"] = handOverCpuMs / n;
    }
};

// Runs `arrival` (the burst handed over) and the event loop until `painted` holds, then paints
// the window; the time goes into `figures`.
template <typename Arrival, typename Painted>
void measureBurst(benchmark::State &state, BurstFigures &figures, Arrival arrival,
                  Painted painted) {
    QElapsedTimer wall;
    const double cpu = burstThreadCpuMs();
    wall.start();
    arrival();
    figures.handOverMs += double(wall.nsecsElapsed()) / 1e6;
    figures.handOverCpuMs += burstThreadCpuMs() - cpu;
    for (int turn = 0; turn < 10000 && !painted(); ++turn) {
        burstFlush();
    }
    paintWhatChanged();
    const double ms = double(wall.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    figures.wallMs += ms;
    figures.cpuMs += burstThreadCpuMs() - cpu;
    ++figures.bursts;
    if (!painted()) {
        state.SkipWithError("the burst's rows were not shown");
    }
}

// The open chat with the friend (circle false) or the circle, holding `rows` rows; each burst
// is 50 messages of the other side, and the chat goes back to `rows` rows between bursts.
void burstIntoOpenChat(benchmark::State &state, bool circle) {
    const int rows = int(state.range(0));
    BurstPhone phone;
    phone.addFriends(10);
    QList<EMMessagePtr> history;
    for (int i = 0; i < rows; ++i) {
        history.append(phone.message(circle ? QString::number(1000 + i % 10) : kBurstFriendId, circle, phone.next++));
    }
    phone.importRead(history);

    NavigationController *nav = phone.openWindow(new ViewController);
    auto *chat = new QX_EMChatMessageController(circle ? 1 : 0, circle ? QStringLiteral("篮球圈")
                                                                   : QStringLiteral("王小明"));
    if (circle) {
        chat->IMGroupId = kBurstCircle;
        chat->groupId = QStringLiteral("7");
    } else {
        chat->friendId = kBurstFriendId;
    }
    nav->pushViewController(chat, false);
    burstFlush();
    const QString conversation = circle ? kBurstCircle : kBurstFriend;
    const auto fill = [&] {
        chat->chatListView()->reloadTableViewWithMessageArray(
            QX_ChatMessageManager::defaultChatMessageManager()->getHistoryChatMessageWithConversationId(conversation,
                                                                                                        rows));
        chat->reloadTableViewAndScrollToBottom();
        phone.window->repaint();
        burstFlush();
    };
    fill();

    BurstFigures figures;
    qint64 shown = 0;
    for (auto _ : state) {
        QList<EMMessagePtr> burst;
        for (int i = 0; i < kBurst; ++i) {
            burst.append(phone.message(circle ? QString::number(1000 + i % 10) : kBurstFriendId, circle, phone.next++));
        }
        const QString lastId = burst.last()->messageId;
        TableView *table = chat->chatListView()->chatTableView();
        const auto painted = [&] {
            const QList<EMMessagePtr> &list = chat->chatListView()->datasource();
            if (list.isEmpty() || list.last()->messageId != lastId || table->numberOfRows(0) != list.size()) {
                return false;
            }
            return table->cellForRow({0, int(list.size()) - 1}) != nullptr;
        };
        measureBurst(state, figures, [&] { BurstPhone::arrive(burst); }, painted);
        state.PauseTiming();
        shown += chat->chatListView()->datasource().size();
        fill();
        state.ResumeTiming();
    }
    figures.report(state);
    state.counters["rows_after_burst"] = double(shown) / double(qMax<qint64>(1, figures.bursts));
    const EMConversationPtr open = EMClient::sharedClient()->chatManager()->getConversation(
        conversation, circle ? EMConversationTypeGroupChat : EMConversationTypeChat, false);
    state.counters["unread_left"] = open ? double(open->unreadMessagesCount()) : -1;
}

void BM_BurstOf50IntoOpenChat(benchmark::State &state) {
    burstIntoOpenChat(state, false);
}
BENCHMARK(BM_BurstOf50IntoOpenChat)
    ->Arg(30)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(kBurstIterations));

void BM_BurstOf50IntoOpenCircleChat(benchmark::State &state) {
    burstIntoOpenChat(state, true);
}
BENCHMARK(BM_BurstOf50IntoOpenCircleChat)
    ->Arg(30)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(kBurstIterations));

QX_MessageViewController *BurstPhone::openMessageTab() {
    auto *tab = new QX_MessageViewController;
    openWindow(tab);
    window->repaint();
    burstFlush();
    return tab;
}

// The quick-message tab on screen over the phone's conversations; each burst is 50 messages from
// the five friends 1000 + `firstSender` onwards, in turn, stamped live (three a millisecond), and
// `between` runs after each burst, not measured. The figures go into `state`.
void burstIntoConversationList(benchmark::State &state, BurstPhone &phone, int firstSender,
                               const std::function<void(const QList<EMMessagePtr> &)> &between) {
    QX_MessageViewController *tab = phone.openMessageTab();
    TableView *table = tab->messageView()->msgTableView();

    BurstFigures figures;
    for (auto _ : state) {
        QStringList senders;
        for (int i = 0; i < kBurst; ++i) {
            senders.append(QString::number(1000 + firstSender + i % 5));
        }
        const QList<EMMessagePtr> burst = phone.burstFrom(senders, true);
        const QString lastConversation = burst.last()->from;
        const auto painted = [&] {
            const QList<EMConversationPtr> &list = tab->messageView()->messageArr();
            if (list.isEmpty() || list.first()->conversationId() != lastConversation ||
                table->numberOfRows(0) != list.size()) {
                return false;
            }
            return table->cellForRow({0, 0}) != nullptr;
        };
        measureBurst(state, figures, [&] { BurstPhone::arrive(burst); }, painted);
        if (between) {
            state.PauseTiming();
            between(burst);
            burstFlush();
            state.ResumeTiming();
        }
    }
    figures.report(state);
    state.counters["rows"] = double(table->numberOfRows(0));
    state.counters["badge"] = phone.session.unreadMssageNum.toDouble();
}

// The quick-message tab on screen with `rows` conversations (friends 1000 onwards, a message each);
// each burst is 50 messages from five friends of the list's middle, in turn.
void BM_BurstOf50IntoConversationList(benchmark::State &state) {
    const int rows = int(state.range(0));
    BurstPhone phone;
    phone.addConversations(rows);
    burstIntoConversationList(state, phone, rows / 2, {});
}
BENCHMARK(BM_BurstOf50IntoConversationList)
    ->Arg(30)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(kBurstIterations));

// The quick-message tab on screen with 30 conversations, while `unread` received messages wait
// unread in the five conversations the bursts come from (a fifth in each), against none: what a
// burst costs does not follow what its conversations hold unread. Between bursts the burst's own
// messages are read (not measured), so every burst meets the same counts. Goal: 5,000 unread
// within 1.2 times none.
void BM_BurstOf50IntoConversationListWithUnread(benchmark::State &state) {
    const int unread = int(state.range(0));
    constexpr int kRows = 30;
    BurstPhone phone;
    phone.addConversations(kRows);
    QList<EMMessagePtr> waiting;
    for (int i = 0; i < unread; ++i) {
        waiting.append(phone.message(QString::number(1000 + kRows / 2 + i % 5), false, phone.next++));
    }
    phone.importRead(waiting, false);
    EMChatManager *chats = EMClient::sharedClient()->chatManager();
    burstIntoConversationList(state, phone, kRows / 2, [chats](const QList<EMMessagePtr> &burst) {
        for (const EMMessagePtr &m : burst) {
            if (const EMConversationPtr conversation =
                    chats->getConversation(m->conversationId, EMConversationTypeChat, false)) {
                conversation->markMessageAsReadWithId(m->messageId);
            }
        }
    });
    state.counters["unread"] = double(chats->unreadMessagesCountOfAllConversations());
}
BENCHMARK(BM_BurstOf50IntoConversationListWithUnread)
    ->Arg(0)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(kBurstIterations));

// How many times the user book read a person's row from its file so far (-1 where the book does not
// count them).
template <typename Book>
double userBookReads(Book *book) {
    if constexpr (requires { book->rowReadCount(); }) {
        return double(book->rowReadCount());
    } else {
        return -1;
    }
}

// The quick-message tab on screen with `rows` conversations (friends 1000 onwards, a message each)
// and 50 more friends without one. Each burst is one message from each of 50 senders: the 50 whose
// conversations stand oldest (the bottom rows, moved to the top; `kind` 0), or the 50 friends not
// listed (50 new rows; kind 1), and the same whose person look-ups are then answered one after
// the other, each as the look-up tells the screens (kind 2). The burst is stamped as it comes
// live (`stamps` 0: three a millisecond) or caught up after the phone was off (1: the server's
// whole seconds, all 50 alike), so that many conversations share their newest time. Between
// bursts (not measured) the new conversations go again and the list is read again. Goal: the new
// senders into 1,000 rows within 2 times the listed ones, and flat from 100 to 1,000 rows.
void BM_BurstOf50SendersIntoConversationList(benchmark::State &state) {
    const int rows = int(state.range(0));
    const int kind = int(state.range(1));
    const bool live = state.range(2) == 0;
    BurstPhone phone;
    BurstPhone::addFriends(rows + kBurst);
    QList<EMMessagePtr> history;
    for (int i = 0; i < rows; ++i) {
        history.append(phone.message(QString::number(1000 + i), false, phone.next++));
    }
    phone.importRead(history);
    QX_MessageViewController *tab = phone.openMessageTab();
    TableView *table = tab->messageView()->msgTableView();
    EMChatManager *chats = EMClient::sharedClient()->chatManager();
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();

    BurstFigures figures;
    double reads = 0;
    for (auto _ : state) {
        QStringList senders;
        const QList<EMConversationPtr> &listed = tab->messageView()->messageArr();
        for (int i = 0; i < kBurst; ++i) {
            senders.append(kind == 0 ? QX_MessageFormat::userIdForAccount(
                                           listed.at(listed.size() - kBurst + i)->conversationId())
                                     : QString::number(1000 + rows + i));
        }
        const QList<EMMessagePtr> burst = phone.burstFrom(senders, live);
        QSet<QString> burstConversations;
        for (const EMMessagePtr &m : burst) {
            burstConversations.insert(m->from);
        }
        const int expectedRows = kind == 0 ? rows : rows + kBurst;
        // The burst's conversations head the list (in whichever order equal times put them).
        const auto painted = [&] {
            const QList<EMConversationPtr> &list = tab->messageView()->messageArr();
            if (list.size() != expectedRows || table->numberOfRows(0) != expectedRows ||
                table->cellForRow({0, 0}) == nullptr) {
                return false;
            }
            for (int row = 0; row < kBurst; ++row) {
                if (!burstConversations.contains(list.at(row)->conversationId())) {
                    return false;
                }
            }
            return true;
        };
        const double readsBefore = userBookReads(book);
        measureBurst(state, figures, [&] {
            BurstPhone::arrive(burst);
            if (kind != 2) {
                return;
            }
            // The look-ups' answers come one by one after the burst.
            for (int turn = 0; turn < 10000 && !painted(); ++turn) {
                burstFlush();
            }
            for (const QString &sender : std::as_const(senders)) {
                BurstPhone::answerLookUp(sender);
            }
        }, painted);
        reads += userBookReads(book) - readsBefore;
        if (kind != 0) {
            state.PauseTiming();
            for (const QString &sender : std::as_const(senders)) {
                chats->deleteConversation(QX_MessageFormat::accountForUserId(sender), true);
            }
            tab->reloadList();
            paintWhatChanged();
            state.ResumeTiming();
        }
    }
    figures.report(state);
    state.counters["user_book_reads_per_message"] =
        userBookReads(book) < 0 ? -1 : reads / (double(qMax<qint64>(1, figures.bursts)) * kBurst);
}
BENCHMARK(BM_BurstOf50SendersIntoConversationList)
    ->ArgNames({"rows", "kind", "stamps"})
    ->ArgsProduct({{100, 1000}, {0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(kBurstIterations));

// The quick-message tab on screen with `rows` conversations (friends 1000 onwards, a message each);
// messages come one at a time, stamped live (the phone's clock), each handed over in a turn of its
// own and painted before the next: from the conversation that stands oldest (the bottom row, moved
// to the top; `kind` 0), or from a friend not listed (a new row at the top, kind 1) whose person
// look-up is answered as the look-up tells the screens, the people store's write included, before
// the next (the row keeps the user book's name, which comes first). With `banner` 1 the new-message banner is on (as the app starts), the messages are
// three seconds apart as far as its gate knows, and the figures include the banner's animation to
// its end (each message then takes 1.5 s of the wall clock; the processor time is the figure).
// What the list costs a message that comes alone, the hub's road included (desktop notices off),
// and how often the sender's user-book row is read from the file on the way (each sender's first
// message since the book was read: once at most). Twenty messages first, not measured. Goal: 1 ms
// a message; a new sender within 2 times a listed one.
void BM_OneMessageAtATimeIntoConversationList(benchmark::State &state) {
    const int rows = int(state.range(0));
    const bool newSender = state.range(1) == 1;
    const bool banner = state.range(2) == 1;
    BurstPhone phone;
    BurstPhone::addFriends(rows + 1000);
    QList<EMMessagePtr> history;
    for (int i = 0; i < rows; ++i) {
        history.append(phone.message(QString::number(1000 + i), false, phone.next++));
    }
    phone.importRead(history);
    if (banner) {
        UserDefaults::standard().setObject("setMessage", QVariantList{"1", "0", "1"});
        phone.session.logInDate = QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("MM-dd HH:mm"));
    }
    QX_MessageViewController *tab = phone.openMessageTab();
    TableView *table = tab->messageView()->msgTableView();
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    int nextNew = rows;
    bool shown = true;
    // One message, painted (and its sender's look-up answered, its banner ended); its time goes
    // into the figures when given.
    const auto oneMessage = [&](double *wallMs, double *cpuMs) {
        const QList<EMConversationPtr> &listed = tab->messageView()->messageArr();
        const QString sender = newSender ? QString::number(1000 + nextNew++)
                                         : QX_MessageFormat::userIdForAccount(listed.last()->conversationId());
        const EMMessagePtr message =
            phone.message(sender, false, phone.next++, QDateTime::currentMSecsSinceEpoch());
        const QString conversation = message->from;
        const auto painted = [&] {
            const QList<EMConversationPtr> &list = tab->messageView()->messageArr();
            return !list.isEmpty() && list.first()->conversationId() == conversation &&
                   table->cellForRow({0, 0}) != nullptr;
        };
        phone.session.lastPlaySoundDate = QDateTime();
        QElapsedTimer wall;
        const double cpu = burstThreadCpuMs();
        wall.start();
        BurstPhone::arrive({message});
        for (int turn = 0; turn < 10000 && !painted(); ++turn) {
            burstFlush();
        }
        if (newSender) {
            BurstPhone::answerLookUp(sender);
        }
        paintWhatChanged();
        if (banner) {
            // The banner's frames, to the status bar's return and a frame after.
            QEventLoop frames;
            QTimer::singleShot(qMax<qint64>(0, QX_EMFriendNoticeView::kStatusBarBackAtMs + 50 - wall.elapsed()),
                               &frames, &QEventLoop::quit);
            frames.exec();
            paintWhatChanged();
        }
        if (wallMs) {
            *wallMs = double(wall.nsecsElapsed()) / 1e6;
            *cpuMs = burstThreadCpuMs() - cpu;
        }
        const auto *top = qobject_cast<QX_MessageCell *>(table->cellForRow({0, 0}));
        shown = shown && painted() && top &&
                top->friendNameLab()->text() == QStringLiteral("同学%1").arg(sender.toInt() - 1000);
    };
    for (int i = 0; i < (banner ? 2 : 20); ++i) {
        oneMessage(nullptr, nullptr);
    }

    double wallMs = 0;
    double cpuMs = 0;
    double reads = 0;
    qint64 messages = 0;
    for (auto _ : state) {
        const double readsBefore = userBookReads(book);
        double ms = 0;
        double cpu = 0;
        oneMessage(&ms, &cpu);
        state.SetIterationTime((banner ? cpu : ms) / 1e3);
        wallMs += ms;
        cpuMs += cpu;
        reads += userBookReads(book) - readsBefore;
        ++messages;
    }
    if (!shown) {
        state.SkipWithError("a message's row was not shown as it should be");
    }
    const double n = double(qMax<qint64>(1, messages));
    state.counters["per_message_ms"] = wallMs / n;
    state.counters["cpu_per_message_ms"] = cpuMs / n;
    state.counters["user_book_reads_per_message"] = userBookReads(book) < 0 ? -1 : reads / n;
}
BENCHMARK(BM_OneMessageAtATimeIntoConversationList)
    ->ArgNames({"rows", "new", "banner"})
    ->Args({30, 0, 0})
    ->Args({300, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({30, 1, 0})
    ->Args({300, 1, 0})
    ->Args({1000, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(200));
BENCHMARK(BM_OneMessageAtATimeIntoConversationList)
    ->ArgNames({"rows", "new", "banner"})
    ->Args({30, 0, 1})
    ->Args({1000, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(8));

}  // namespace
