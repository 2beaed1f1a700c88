// The black list: the people the chat module reports as black-listed, the title of each row,
// refusals, the reload on "refreshBlackListVC", and the person screen a row opens.

#include "LoadFailure.h"
#include "PersonScreenFixture.h"

#include "messages/QX_BlackListController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_SetController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

using persontest::jsonReply;
using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

class BlacklistTest : public persontest::PersonScreenTest {
protected:
    QX_BlackListController *open() {
        showStack();
        screen_ = push(new QX_BlackListController);
        settle(screen_);
        return screen_;
    }
    TableView *table() const { return screen_->blackView()->blackListTableView(); }
    QStringList titles() const {
        QStringList out;
        for (int row = 0; row < table()->numberOfRows(0); ++row) {
            auto *cell = qobject_cast<QX_BlackListTableViewCell *>(table()->cellForRow(IndexPath{0, row}));
            out << (cell ? cell->title()->text() : QStringLiteral("<none>"));
        }
        return out;
    }
    static QJsonObject row(const char *userId, const char *remark, const char *realName, const char *image = "") {
        QJsonObject person{{"userId", userId}, {"image", image}};
        if (remark) {
            person.insert("remarkName", QString::fromUtf8(remark));
        }
        if (realName) {
            person.insert("realName", QString::fromUtf8(realName));
        }
        return person;
    }

    QX_BlackListController *screen_ = nullptr;
};

TEST_F(BlacklistTest, RowsInReplyOrderWithTheirTitles) {
    server_.on(persontest::kChat, "userbookinfo.json",
               okReply(QJsonArray{row("25", "阿远", "周远", "http://img/25.png"), row("26", "", "王芳"),
                                  row("27", nullptr, nullptr), row("28", "", "")}));
    open();
    // Remark, else real name, else the account number.
    EXPECT_EQ(titles(), (QStringList{t("阿远"), t("王芳"), "100027", "100028"}));
    auto *first = qobject_cast<QX_BlackListTableViewCell *>(table()->cellForRow(IndexPath{0, 0}));
    EXPECT_EQ(first->picture()->imageURL(), QUrl("http://img/25.png"));
    EXPECT_EQ(first->height(), 60);
    EXPECT_EQ(table()->style(), TableView::Style::Grouped);
    EXPECT_TRUE(ui::visibleTexts().contains(t("黑名单")));

    const auto sent = requests("userbookinfo.json");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "POST");
    EXPECT_EQ(sent.first().form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"userType", "1"}}));
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    ui::screenshot("blacklist");
}

// A refusal or a failed request keeps the rows and says so; an empty answer empties the list
// quietly.
TEST_F(BlacklistTest, RefusalsKeepTheRowsAndAnEmptyListIsQuiet) {
    server_.on(persontest::kChat, "userbookinfo.json", okReply(QJsonArray{row("25", "阿远", "")}));
    open();
    ASSERT_EQ(titles(), QStringList{t("阿远")});

    const struct {
        const char *what;
        QJsonObject reply;
        QStringList rows;
        QString notice;
    } cases[] = {
        {"refused without data", refusedReply(), {t("阿远")}, t("数据请求失败！")},
        {"refused with data", QJsonObject{{"status", 0}, {"data", QJsonArray{row("26", "", "王芳")}}}, {t("阿远")},
         t("数据请求失败！")},
        {"empty", okReply(QJsonArray{}), {}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(persontest::kChat, "userbookinfo.json", c.reply);
        NotificationCenter::defaultCenter().post("refreshBlackListVC");
        settle(screen_);
        EXPECT_EQ(titles(), c.rows);
        EXPECT_EQ(takeNotice(), c.notice);
    }
}

// A first load that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not an
// empty black list: the list says it failed, and a tap asks again and shows the rows.
TEST_F(BlacklistTest, AFailedFirstLoadSaysSoAndATapAsksAgain) {
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        server_.on(persontest::kChat, "userbookinfo.json", c.body, c.http);
        open();
        EXPECT_EQ(takeNotice(), t("数据请求失败！"));
        QAbstractButton *failure = ui::shownListFailure(table(), t("加载失败，点击重试"));
        ASSERT_NE(failure, nullptr);
        ui::screenshot("blacklist-failed");

        server_.on(persontest::kChat, "userbookinfo.json", okReply(QJsonArray{row("25", "阿远", "")}));
        ASSERT_TRUE(ui::tap(failure));
        settle(screen_);
        EXPECT_EQ(titles(), QStringList{t("阿远")});
        EXPECT_EQ(UITableView_EmptyData::failureView(table()), nullptr);
        EXPECT_EQ(requests("userbookinfo.json").size(), 2);
        nav_->popViewController(false);
        spin();
    }
}

TEST_F(BlacklistTest, ARowOpensThePersonAndTheListFollowsTheirRemoval) {
    server_.on(persontest::kChat, "userbookinfo.json", okReply(QJsonArray{row("25", "阿远", ""), row("26", "", "王芳")}));
    open();
    auto *cell = qobject_cast<QX_BlackListTableViewCell *>(table()->cellForRow(IndexPath{0, 1}));
    ASSERT_TRUE(ui::tap(cell));
    spin();
    auto *person = qobject_cast<QX_EMFriendController *>(top());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->friendId(), "26");
    EXPECT_EQ(person->viewTypes(), 4);

    // Taken off the list on the person screen: the black list reloads from the server.
    server_.on(persontest::kChat, "userbookinfo.json", okReply(QJsonArray{row("25", "阿远", "")}));
    NotificationCenter::defaultCenter().post("refreshBlackListVC");
    nav_->popViewController(false);
    settle(screen_);
    EXPECT_EQ(titles(), QStringList{t("阿远")});
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("userbookinfo.json").size(), 2);
}

}  // namespace
