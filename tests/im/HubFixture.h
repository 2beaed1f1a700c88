/*
 * Puts the process-wide objects into a known state around a test and builds a running app on them.
 * Setup goes from reset to window and session, module table, accounts, sign-in and last the hub;
 * teardown repeats the reset while the window still exists. The helpers wait for asynchronous
 * work, seed the local people and circle tables, and read back what a conversation stored.
 */
#pragma once

// A phone with the messaging hub as the app starts it: the session of user 12 (account 100012),
// the in-process messaging service playing every other party, the chat and schedule modules on
// the test's loopback server, and the hub with its four sub-handlers installed.

#include "calls/QX_CallManger.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_ChatManager.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_GroupManger.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/map/LocationService.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestServer.h"
#include "tests/support/Ui.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

class HubFixture : public testing::Test {
protected:
    // An account is the app user id plus 100000: user 12 is 100012, user 25 is 100025.
    static constexpr const char *kMe = "100012";
    static constexpr const char *kPeer = "100025";
    static constexpr const char *kOther = "100026";
    static constexpr const char *kSystem = "100000";
    static constexpr const char *kChatModule = "lomira-chat-mobile2";
    static constexpr const char *kScheduleModule = "lomira-schedule-mobile2";

    void SetUp() override {
        // Must come first: it also resets Application, so a key window or delegate set earlier
        // would be lost.
        freshHub();
        window_ = std::make_unique<Window>();
        window_->setRootViewController(new ViewController);
        Application::shared().setKeyWindow(window_.get());
        window_->show();
        Application::shared().setDelegate(&session_);
        session_.idUser = QStringLiteral("12");
        session_.myName = QStringLiteral("林晓");
        session_.myPortrait = QStringLiteral("http://img/12.png");
        session_.logInDate = QStringLiteral("01-01 00:00");
        session_.window = window_.get();
        // Reports nothing unread and counts how often the app asks. The lambda holds this fixture,
        // so freshHub() replaces it before the fixture goes.
        AppDelegate::setUnreadSource([this] {
            ++recounts_;
            return qint64(0);
        });

        QX_ModuleTable::Table table;
        for (const char *module : {kChatModule, kScheduleModule}) {
            table.insert(QString::fromLatin1(module), server_.moduleUrl(QString::fromLatin1(module)));
        }
        // A failed ASSERT just returns from SetUp, with service_ and hub_ still null. A derived
        // SetUp has to check HasFatalFailure() before going on.
        ASSERT_TRUE(QX_ModuleTable::write(table));

        service_ = EMService::defaultService();
        for (const char *account : {kMe, kPeer, kOther, kSystem, "100100", "100027"}) {
            // The result is an error, so false means the account was made. Sign-in below takes its
            // password from the same rule, which keeps the two in step.
            ASSERT_FALSE(service_->createAccount(QString::fromLatin1(account),
                                                 EMAccountRule::passwordForAccount(QString::fromLatin1(account))));
        }
        if (signInFirst()) {
            ASSERT_FALSE(signInAndWait(*client(), kMe, EMAccountRule::passwordForAccount(kMe)));
        }
        hub_ = QX_EMChatManager::defaultQX_EMChatManager();
        hub_->setChatManagerAndCircleManageAndCallManageAndContactManager();
    }

    void TearDown() override {
        // Resets while window_ and the members are alive; the events run last handle what the
        // reset and the closing window left queued.
        freshHub();
        window_.reset();
        ui::processEvents();
    }

    // Whether the client is signed in before the test starts.
    virtual bool signInFirst() const { return true; }

    // Used at both ends of a test: against leftovers before it, and afterwards so that no callback
    // into the fixture stays installed. The managers and the hub go before the service they work
    // with.
    void freshHub() {
        QX_ChatMessageManager::reset();
        QX_ChatManager::reset();
        QX_GroupManger::reset();
        QX_ContactManager::reset();
        QX_CallManger::reset();
        QX_EMChatManager::reset();
        EMService::resetDefaultService();
        UserNotificationCenter::reset();
        LocationService::setSource({});
        AppDelegate::setUnreadSource({});
        Application::reset();
        QX_StoreDB::resetAllShared();
    }

    static EMClient *client() { return EMClient::sharedClient(); }

    // Lets the service deliver everything it queued, and the app react.
    void settle() {
        // One round may not do, since the app can answer a delivery by sending something itself.
        // Five rounds bound such a chain.
        for (int i = 0; i < 5; ++i) {
            ui::waitFor([&] { return service_->isIdle(); });
            ui::processEvents(3);
        }
    }

    // The stored messages of a conversation, oldest first.
    static QList<EMMessagePtr> stored(const QString &conversationId, EMConversationType type = EMConversationTypeChat) {
        // A conversation that is not found gives an empty list. At most 100 messages are loaded.
        const EMConversationPtr conversation = client()->chatManager()->getConversation(conversationId, type, false);
        return conversation ? conversation->loadMessagesStartFromId(QString(), 100, EMMessageSearchDirectionUp)
                            : QList<EMMessagePtr>();
    }
    static QStringList storedTexts(const QString &conversationId, EMConversationType type = EMConversationTypeChat) {
        QStringList texts;
        for (const EMMessagePtr &message : stored(conversationId, type)) {
            const EMTextMessageBody *body = message->bodyAs<EMTextMessageBody>();
            // A body that is not text still takes its place in the list, as its type number in
            // angle brackets, so positions and counts stay right.
            texts << (body ? body->text : QStringLiteral("<%1>").arg(int(message->bodyType())));
        }
        return texts;
    }

    // The sender extension our own app writes for a single chat from user `fromId` to user 12.
    static EMMessageExt singleExt(const QString &fromId, const QString &name, const QString &image = {}) {
        // For user 25 named Li without an image, attribute becomes "25;;;12;Li;;".
        return {{"fromId", fromId},        {"fromName", name}, {"fromImage", image}, {"fromToId", "12"},
                {"groupName", ""},         {"groupImage", ""},  {"groupRealName", ""},
                {"attribute", fromId + ";" + image + ";;12;" + name + ";;"}};
    }

    static QX_EMUserBookDB *book() { return QX_EMUserBookDB::defaultUserBookDB(); }
    static QX_EMGroupDB *circles() { return QX_EMGroupDB::defaultEMGroupDB(); }

    static void addPerson(const QString &userId, const QString &name, const QString &isFriends = "1",
                          const QString &disturb = "0") {
        QX_UserBookEntity row;
        row.userId = userId;
        row.name = name;
        row.isFriends = isFriends;
        row.disturb = disturb;
        // Written as "0" because the stranger search passes over a row whose blacklist is empty.
        row.blacklist = QStringLiteral("0");
        book()->insertUserBookEntity(row);
    }
    static void addCircle(const QString &groupId, const QString &imGroupId, const QString &name,
                          const QString &ownerId, const QString &disturb = "0") {
        QX_EMGroupEntity row;
        row.groupId = groupId;
        row.easemobGroupId = imGroupId;
        row.groupName = name;
        row.oldUserId = ownerId;
        row.disturb = disturb;
        circles()->insertGroupModel(row);
    }

    // The default is an empty list, which the loaders take as a full answer; a reply with no list
    // leaves their tables alone.
    static QJsonObject ok(const QJsonValue &data = QJsonArray()) {
        return QJsonObject{{"status", 1}, {"msg", ""}, {"data", data}};
    }

    // Every request sent to the test server has been answered and its reply handled by the app
    // (the marker for checks that a reply changed nothing or that nothing was sent).
    void waitHandled() { ASSERT_TRUE(server_.waitUntilAllHandled()); }
    // The notice showing now (waits for one), and lets it go.
    QString takeNotice() {
        ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice");
        const QString notices = ui::visibleNotices().join("|");
        // Moves the clock past the notice's time instead of sleeping. The text is read before
        // this, while the notice is still up.
        Clock::advance(2100);
        ui::spin();
        return notices;
    }

    // Members are destroyed in reverse order, so the server outlives the window and the session.
    TestServer server_;
    std::unique_ptr<Window> window_;
    AppDelegate session_;
    EMService *service_ = nullptr;
    QX_EMChatManager *hub_ = nullptr;
    int recounts_ = 0;
};
