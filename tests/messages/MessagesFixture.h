/*
 * Gives each message test a session installed as the application's delegate, cleared stores and a
 * test server whose URLs it can ask for. The shared stores are cleared both before and after a
 * test, so rows do not pass from one test to the next. The static helpers build JSON objects and
 * user-book entities as test data.
 */
#pragma once

#include "core/AppDelegate.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_PersonNames.h"
#include "platform/ui/Application.h"
#include "tests/support/TestServer.h"
#include "tests/support/Ui.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// The signed-in user 12 with empty stores, and the chat module on the test server.
class MessagesFixture : public testing::Test {
protected:
    static inline const QString kChatModule = QStringLiteral("lomira-chat-mobile2");

    void SetUp() override {
        resetMessageStores();
        Application::shared().setDelegate(&session_);
        session_.idUser = QStringLiteral("12");
        session_.myName = QStringLiteral("林晓");
        session_.myPortrait = QStringLiteral("http://img/12.png");
        AppDelegate::setUnreadSource([] { return qint64(0); });
    }
    void TearDown() override {
        resetMessageStores();
        AppDelegate::setUnreadSource({});
        // The shared application must let go of session_ here, because that member is destroyed
        // with the fixture once TearDown has returned.
        Application::shared().setDelegate(nullptr);
    }
    static void resetMessageStores() {
        QX_StoreDB::resetAllShared();
        QX_PersonNames::reset();
    }
    // Text that does not parse, or whose top level is an array, gives an empty object and no
    // error.
    static QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
    [[nodiscard]] QString chatBase() const { return server_.moduleUrl(kChatModule); }

    static QX_UserBookEntity person(const QString &userId, const QString &name, const QString &isFriends = "1",
                                    const QString &blacklist = "0") {
        QX_UserBookEntity entity;
        entity.userId = userId;
        entity.name = name;
        entity.isFriends = isFriends;
        entity.blacklist = blacklist;
        return entity;
    }

    AppDelegate session_;
    TestServer server_;
};
