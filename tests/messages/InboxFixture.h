#pragma once

// The request inbox and the request detail in tests: the person-screen fixture (signed-in user
// 12, the chat module on the test server) with request records made to measure.

#include "PersonScreenFixture.h"
#include "messages/QX_NotifyMsgController.h"
#include "messages/QX_NotifyMsgEntity.h"
#include "messages/QX_TestMessageCell.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_IndexPathButton.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

namespace inboxtest {

// A friend request from user 30 ("李雷").
inline QJsonObject friendRequest(const QString &messageId, const QJsonValue &state, const QString &sex = t("男")) {
    return QJsonObject{{"messageId", messageId},       {"messageType", "0"},
                       {"messageState", state},        {"messageContext", t("我是李雷，一起上过课")},
                       {"name", t("李雷")},           {"userId", "30"},
                       {"userImage", "http://img/30.png"}, {"userSex", sex},
                       {"userName", "13900000030"},    {"institution", t("星河大学")},
                       {"sendTime", "2026-05-04 09:00"}};
}

// A request about circle 7 ("羽毛球社", owner 12): type "1" user 31 asks to join, "2" user 31
// invites the user.
inline QJsonObject circleRequest(const QString &messageId, const QString &type, const QJsonValue &state) {
    return QJsonObject{{"messageId", messageId},
                       {"messageType", type},
                       {"messageState", state},
                       {"messageContext", t("想一起打球")},
                       {"name", t("韩梅梅")},
                       {"userId", "31"},
                       {"userImage", "http://img/31.png"},
                       {"userSex", t("女")},
                       {"circleId", "7"},
                       {"circleName", t("羽毛球社")},
                       {"circleImage", "http://img/circle7.png"},
                       {"easemobGroupId", "1000000000007"},
                       {"circleOwnId", "12"},
                       {"circleIntroduce", t("每周六下午")},
                       {"membership", t("23人")}};
}

class InboxScreenTest : public persontest::PersonScreenTest {
protected:
    // Empties the user book and the circle store (their files outlive the stores' objects).
    static void emptyStores() {
        QX_EMUserBookDB::defaultUserBookDB()->deleteUserBookAllObject();
        QX_EMGroupDB::defaultEMGroupDB()->deleteGroupModelAllObject();
    }
    void answerList(const QJsonArray &rows) {
        server_.on(persontest::kChat, "systemmessagetesting.json", persontest::okReply(rows));
    }
    QX_NotifyMsgController *openInbox() {
        showStack();
        auto *screen = push(new QX_NotifyMsgController);
        EXPECT_TRUE(settle(screen));
        return screen;
    }
    static TableView *table(QX_NotifyMsgController *screen) { return screen->notifyMsgView()->tableView(); }
    static QX_TestMessageCell *cell(QX_NotifyMsgController *screen, int row) {
        return qobject_cast<QX_TestMessageCell *>(table(screen)->cellForRow({0, row}));
    }
    // What a row shows: its sentence and its state button's title.
    static QStringList rowTexts(QX_NotifyMsgController *screen) {
        QStringList out;
        for (int row = 0; row < table(screen)->numberOfRows(0); ++row) {
            QX_TestMessageCell *c = cell(screen, row);
            out << (c ? c->lineLabel()->text() + " | " + c->agreeButton()->text() : QString("<none>"));
        }
        return out;
    }
    bool tapRow(QX_NotifyMsgController *screen, int row) {
        QX_TestMessageCell *c = cell(screen, row);
        return c && ui::tap(c, QPoint(100, 30));
    }
    // The form fields of the operation requests, in order.
    [[nodiscard]] QList<QList<QPair<QString, QString>>> operations() const {
        QList<QList<QPair<QString, QString>>> out;
        for (const TestServer::Request &request : requests("systemtesting.json")) {
            out << request.form;
        }
        return out;
    }
};

}  // namespace inboxtest
