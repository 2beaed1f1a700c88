// The messaging privacy settings: the switches shown from the server's last answer, a change
// sending all three values, the answers to a change, and the way to the black list.

#include "PersonScreenFixture.h"

#include "messages/QX_BlackListController.h"
#include "messages/QX_ChatMenuServers.h"
#include "messages/QX_SetController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "uikit/QX_IndexPathSwitch.h"

#include <QLabel>

namespace {

using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

class PrivacyTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        UserDefaults::standard().removeObjectForKey("setMessage");
    }
    void TearDown() override {
        UserDefaults::standard().removeObjectForKey("setMessage");
        PersonScreenTest::TearDown();
    }
    static void store(const QStringList &values) {
        QVariantList list;
        for (const QString &value : values) {
            list << value;
        }
        UserDefaults::standard().setObject("setMessage", list);
    }
    static QJsonObject status(int remind, int verify, int stranger) {
        return okReply(QJsonObject{{"isMessageRemind", remind}, {"isVerify", verify}, {"isReceveStranger", stranger}});
    }
    QX_SetController *open() {
        showStack();
        screen_ = push(new QX_SetController);
        settle(screen_);
        return screen_;
    }
    QX_IndexPathSwitch *switchOf(int row) const { return screen_->setView()->switchOfRow(row); }
    QString shown() const {
        QString out;
        for (int row = 0; row < 3; ++row) {
            QX_IndexPathSwitch *swt = switchOf(row);
            out += swt ? (swt->isOn() ? "1" : "0") : "-";
        }
        return out;
    }
    static QList<QPair<QString, QString>> settingForm(const char *values) {
        return {{"userId", "12"},
                {"newMessage", QString(QChar(values[0]))},
                {"textingMsg", QString(QChar(values[1]))},
                {"unfamiliarMsg", QString(QChar(values[2]))}};
    }

    QX_SetController *screen_ = nullptr;
};

TEST_F(PrivacyTest, SwitchesShowTheServersAnswerAndAChangeSendsAllThree) {
    store({"0", "0", "0"});
    server_.on(persontest::kChat, "queryuserstatus.json", status(1, 0, 1));
    open();
    // The answer is stored in the order notices, verification, strangers.
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "0", "1"}));
    EXPECT_EQ(shown(), "101");
    EXPECT_EQ(requests("queryuserstatus.json").first().formValue("userId"), "12");
    QStringList titles;
    for (int row = 0; row < 4; ++row) {
        titles << screen_->setView()->myTableView()->cellForRow(IndexPath{0, row})->textLabel()->text();
    }
    EXPECT_EQ(titles, (QStringList{t("新消息提醒"), t("加我为好友时需要验证"), t("允许陌生人给我发消息"), t("黑名单管理")}));
    EXPECT_EQ(switchOf(3), nullptr);
    EXPECT_EQ(switchOf(0)->onTintColor(), QColor(52, 141, 254));
    ui::screenshot("privacy-settings");

    // Turning verification on: all three values go out; the server's new answer is stored.
    server_.on(persontest::kChat, "setting.json", okReply());
    server_.on(persontest::kChat, "queryuserstatus.json", status(1, 1, 1));
    ASSERT_TRUE(ui::tap(switchOf(1)));
    ASSERT_TRUE(waitForRequests("queryuserstatus.json", 2));
    spin();
    const auto sent = requests("setting.json");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "POST");
    EXPECT_EQ(sent.first().form, settingForm("111"));
    EXPECT_EQ(takeNotice(), t("修改成功"));
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(shown(), "111");

    // A second change sends the first as the switch shows it.
    ASSERT_TRUE(ui::tap(switchOf(2)));
    ASSERT_TRUE(waitForRequests("setting.json", 2));
    EXPECT_EQ(requests("setting.json").at(1).form, settingForm("110"));
}

// A change the server refuses (or that does not arrive) puts the switch back.
TEST_F(PrivacyTest, ARefusedChangePutsTheSwitchBack) {
    server_.on(persontest::kChat, "queryuserstatus.json", status(1, 0, 1));
    open();
    const struct {
        const char *what;
        LoopbackServer::Reply reply;
        QString notice;
    } cases[] = {
        {"refused", persontest::jsonReply(refusedReply()), t("修改失败")},
        {"unreachable", LoopbackServer::Reply{500, "text/plain", {}, {}, {}}, t("网络异常")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.server().clearRequests();
        const LoopbackServer::Reply reply = c.reply;
        server_.on(persontest::kChat, "setting.json", [reply](const LoopbackServer::Request &) { return reply; });
        ASSERT_TRUE(ui::tap(switchOf(0)));
        ASSERT_TRUE(waitForRequests("setting.json", 1));
        ASSERT_TRUE(ui::waitFor([&] { return !ui::visibleNotices().isEmpty(); }));
        EXPECT_EQ(takeNotice(), c.notice);
        EXPECT_EQ(shown(), "101");
        EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "0", "1"}));
    }
}

// Nothing the server said is known: the switches show on but cannot be moved, so no change can
// switch the other two settings off unseen.
TEST_F(PrivacyTest, WithoutAnyAnswerTheSwitchesCannotBeMoved) {
    server_.on(persontest::kChat, "queryuserstatus.json", refusedReply());
    open();
    EXPECT_EQ(takeNotice(), t("请求失败"));
    EXPECT_EQ(shown(), "111");
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(switchOf(row)->isEnabled());
    }
    ui::tap(switchOf(0));
    spin();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(requests("setting.json").isEmpty());
    EXPECT_EQ(shown(), "111");
    EXPECT_TRUE(QX_ChatMenuServers::storedSetMessage().isEmpty());
}

TEST_F(PrivacyTest, AFailedStatusKeepsTheStoredValuesAndRowThreeOpensTheBlackList) {
    store({"0", "1", "0"});
    server_.on(persontest::kChat, "userbookinfo.json", okReply(QJsonArray{}));
    open();
    EXPECT_EQ(takeNotice(), t("网络异常"));
    EXPECT_EQ(shown(), "010");
    EXPECT_TRUE(switchOf(0)->isEnabled());
    auto *row3 = screen_->setView()->myTableView()->cellForRow(IndexPath{0, 3});
    ASSERT_TRUE(ui::tap(row3));
    spin();
    EXPECT_NE(qobject_cast<QX_BlackListController *>(top()), nullptr);
}

}  // namespace
