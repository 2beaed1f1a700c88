// The privacy settings and the black list against the development server's chat module, signed
// in as the first sample account: what the sample holds, a change the server keeps, and the
// sample's black-listed friend.

#include "PersonScreenFixture.h"

#include "messages/QX_BlackListController.h"
#include "messages/QX_ChatMenuServers.h"
#include "messages/QX_SetController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "uikit/QX_IndexPathSwitch.h"

#include <QLabel>

namespace {

using persontest::spin;

class PrivacyDevServerTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        session_->idUser = "10001";
        UserDefaults::standard().setString("cert", "dev-cert-10001-7f3a9c2e5b8d4e61");
        UserDefaults::standard().removeObjectForKey("setMessage");
        chat_.install(server_.server());
    }
    void TearDown() override {
        server_.server().clearRoutes();
        UserDefaults::standard().removeObjectForKey("setMessage");
        PersonScreenTest::TearDown();
    }
    ChatData chat_{devServerDataDir()};
};

TEST_F(PrivacyDevServerTest, TheSamplesSwitchesAChangeTheServerKeepsAndTheBlackList) {
    showStack();
    auto *settings = push(new QX_SetController);
    ASSERT_TRUE(settle(settings));
    const auto shown = [&] {
        QString out;
        for (int row = 0; row < 3; ++row) {
            out += settings->setView()->switchOfRow(row)->isOn() ? "1" : "0";
        }
        return out;
    };
    EXPECT_EQ(shown(), "101");

    ASSERT_TRUE(ui::tap(settings->setView()->switchOfRow(1)));
    ASSERT_TRUE(waitForRequests("queryuserstatus.json", 2));
    spin();
    EXPECT_EQ(takeNotice(), t("修改成功"));
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "1", "1"}));

    // A new screen reads the kept value back from the server.
    nav_->popViewController(false);
    spin();
    UserDefaults::standard().removeObjectForKey("setMessage");
    settings = push(new QX_SetController);
    ASSERT_TRUE(settle(settings));
    EXPECT_EQ(shown(), "111");
    ui::screenshot("devserver-privacy");

    ASSERT_TRUE(ui::tap(settings->setView()->myTableView()->cellForRow(IndexPath{0, 3})));
    spin();
    auto *black = qobject_cast<QX_BlackListController *>(top());
    ASSERT_NE(black, nullptr);
    ASSERT_TRUE(settle(black));
    TableView *table = black->blackView()->blackListTableView();
    ASSERT_GE(table->numberOfRows(0), 1);
    QStringList titles;
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        titles << qobject_cast<QX_BlackListTableViewCell *>(table->cellForRow(IndexPath{0, row}))->title()->text();
    }
    EXPECT_TRUE(titles.contains(t("李雷"))) << titles.join(",").toStdString();
    ui::screenshot("devserver-blacklist");
}

}  // namespace
