#include "PersonScreenFixture.h"

#include "messages/QX_EMReportController.h"
#include "messages/QX_EMReportView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

class ReportTest : public persontest::PersonScreenTest {
protected:
    QX_EMReportController *open(int type, const QString &id) {
        showStack();
        return push(new QX_EMReportController(type, id));
    }
    void tick(QX_EMReportController *screen, const QString &reason) {
        TableView *table = screen->reportView()->reportTableView();
        const int row = int(screen->reportView()->reportContentArr().indexOf(reason));
        ASSERT_GE(row, 0);
        ASSERT_TRUE(ui::tap(table->cellForRow(IndexPath{0, row})));
    }
};

// Codes in ticking order, exactly five fields, for a person and for a circle.
TEST_F(ReportTest, TheReportsFormTable) {
    server_.on(persontest::kChat, "reportfriends.json", okReply());
    struct Case {
        int type;
        QString id;
        QStringList ticks;
        QString text;
        QList<QPair<QString, QString>> form;
    };
    const QList<Case> cases{
        {0, "25", {t("其它"), t("色情低俗")}, "", {{"userId", "12"}, {"groupId", ""}, {"friendId", "25"}, {"reportReason", "8,1"}, {"context", ""}}},
        {1, "7", {t("违法"), t("广告骚扰")}, t("刷屏"), {{"userId", "12"}, {"groupId", "7"}, {"friendId", ""}, {"reportReason", "6,2"}, {"context", t("刷屏")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        server_.clearRequests();
        QX_EMReportController *screen = open(c.type, c.id);
        for (const QString &reason : c.ticks) {
            tick(screen, reason);
        }
        screen->reportView()->contentTextView()->setPlainText(c.text);
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
        ASSERT_TRUE(waitForRequests("reportfriends.json", 1));
        EXPECT_EQ(requests("reportfriends.json").first().form, c.form);
        ASSERT_TRUE(settle(screen));
        EXPECT_EQ(takeNotice(), t("举报成功！"));
        EXPECT_NE(top(), screen) << "back one second after the notice";
        delete window_;
        window_ = nullptr;
        nav_ = nullptr;
        spin();
    }
}

TEST_F(ReportTest, NothingTickedIsRefusedAndAFailureKeepsTheInput) {
    server_.on(persontest::kChat, "reportfriends.json", refusedReply());
    QX_EMReportController *screen = open(0, "25");
    tick(screen, t("违法"));
    tick(screen, t("违法"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    EXPECT_EQ(takeNotice(), t("请选择举报理由"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());

    tick(screen, t("虚假身份"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    ASSERT_TRUE(waitForRequests("reportfriends.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->reportView()->selectArray(), QStringList{t("虚假身份")});
}

TEST_F(ReportTest, LeavingAsksOnlyWhenSomethingWasEntered) {
    QX_EMReportController *screen = open(0, "25");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
    spin();
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_NE(top(), screen);

    screen = open(0, "25");
    tick(screen, t("其它"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
    EXPECT_EQ(ui::readAlert().message, t("您是否放弃编辑？"));
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    EXPECT_EQ(top(), screen);
}

TEST_F(ReportTest, TheFreeTextStopsGrowingPastFiftyCharacters) {
    QX_EMReportController *screen = open(0, "25");
    QPlainTextEdit *text = screen->reportView()->contentTextView();
    ASSERT_TRUE(ui::type(text, QString(50, QLatin1Char('a'))));
    ASSERT_TRUE(ui::type(text, "bc"));
    EXPECT_EQ(text->toPlainText().size(), 51) << "the test is made on the text before the change";
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(text->toPlainText().size(), 49);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_FALSE(text->toPlainText().contains('\n')) << "return ends editing";
    ui::screenshot("person-report");
}

}  // namespace
