/*
 * Drives the chooser for an organisation on a real navigation stack against a local server. The
 * names go from the canned reply through the chooser's request into table rows, and a tapped row
 * comes back through the delegate, recorded by the spy, while the chooser closes. The tests also
 * cover the reload after a status change and what the list shows when a request fails. Each test
 * registers its route before showChooser(), because showing the chooser sends the first request.
 */
#include "LoadFailure.h"
#include "RunCreatTestSupport.h"

#include "me/status/QX_EducationController.h"
#include "me/status/QX_StatesController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "schedule/calendar/QX_RunSelectUnitController.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>

#include <QJsonArray>
#include <QLabel>
#include <atomic>

namespace rct = runcreattest;

namespace {

struct SelectUnitSpy : QX_RunSelectUnitControllerDelegate {
    // Appends instead of overwriting, so a choice reported twice shows as two entries.
    void selectUnit(const QString &unit) override { chosen.append(unit); }
    QStringList chosen;
};

// Ids are numbered from 1, so two rows with the same name still have different ids. An empty list
// of names gives an accepted reply with an empty array.
QJsonObject selectUnitReply(const QStringList &names) {
    QJsonArray rows;
    int id = 1;
    for (const QString &name : names) {
        rows.append(QJsonObject{{"statusId", QString::number(id++)}, {"school", name}, {"statusTime", "2016-09"}});
    }
    return QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", rows}};
}

class RunSelectUnitTest : public rct::EditorTest {
protected:
    // The chooser pushed above a screen, as the editor pushes it.
    QX_RunSelectUnitController *showChooser() {
        window_ = new Window;
        root_ = new ViewController;
        nav_ = new NavigationController(root_);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        chooser_ = new QX_RunSelectUnitController;
        // The chooser gets a plain pointer to the spy, which is a member of the fixture and so
        // lives through the whole test.
        chooser_->setDelegate(&spy_);
        nav_->pushViewController(chooser_, true);
        waitForList(1);
        return chooser_;
    }
    // The argument is the total number of requests since the log was last cleared, not the number
    // of new ones. A request seen by the server is not yet a list on screen, so a second wait
    // lasts until the loading view has left its parent. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    void waitForList(int requests) {
        ASSERT_TRUE(ui::waitFor(
            [&] { return server_.requests(rct::kModule, "queryteachschool.json").size() >= requests; }, 5000,
            "unit request"));
        ASSERT_TRUE(ui::waitFor([&] { return !chooser_->viewDataLoading()->parentWidget(); }, 5000, "unit reply"));
        rct::settle();
    }
    QStringList rowTexts() const {
        QStringList texts;
        // Reads only the rows on screen, which is enough for the short lists used here.
        for (TableViewCell *cell : chooser_->unitView()->unitTab()->visibleCells()) {
            texts << cell->textLabel()->text();
        }
        return texts;
    }

    SelectUnitSpy spy_;
    QX_RunSelectUnitController *chooser_ = nullptr;
};

}  // namespace

TEST_F(RunSelectUnitTest, ListsTheOrganisationsAndHandsTheTappedOneBack) {
    server_.on(rct::kModule, "queryteachschool.json",
               selectUnitReply({t("计算机学院"), t("创新实验室"), t("计算机学院")}));
    showChooser();
    EXPECT_EQ(chooser_->findChild<QLabel *>("titleLab")->text(), t("组织单位"));
    const TestServer::Request request = server_.requests(rct::kModule, "queryteachschool.json").first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "userId=10001");
    // The list starts below the 64 point title bar and takes the remaining 603 of the 667 points.
    EXPECT_EQ(chooser_->unitView()->geometry(), QRect(0, 64, 375, 667 - 64));
    EXPECT_EQ(rowTexts(), (QStringList{t("计算机学院"), t("创新实验室"), t("计算机学院")}));
    TableView *table = chooser_->unitView()->unitTab();
    EXPECT_EQ(table->rectForRow({0, 1}).height(), 40);
    EXPECT_EQ(table->rectForFooter(0).height(), 50);
    ui::screenshot("run_creat_unit_chooser");
    // Either of two rows with the same name gives that name.
    ASSERT_TRUE(ui::tap(table->cellForRow({0, 2})));
    rct::settle();
    // Exactly one entry, and the chooser has taken itself off the stack without help from the
    // delegate.
    EXPECT_EQ(spy_.chosen, QStringList{t("计算机学院")});
    EXPECT_EQ(nav_->topViewController(), root_);
}

TEST_F(RunSelectUnitTest, FooterLeadsToTheStatusTimelineAndAChangedStatusReloads) {
    // Atomic because the route handler may run on another thread than the test. The first request
    // gets an empty list, later ones a single organisation.
    std::atomic<int> served{0};
    server_.on(rct::kModule, "queryteachschool.json", [&served](const LoopbackServer::Request &) {
        const int n = ++served;
        return rct::reply(n == 1 ? selectUnitReply({}) : selectUnitReply({t("青年志愿者协会")}));
    });
    // The timeline and its editors talk to the personal module.
    const QString personal = QStringLiteral("lomira-personal-mobile2");
    // The table is written with both modules, as the chooser still needs its own address while the
    // timeline uses the personal one.
    QX_ModuleTable::Table table;
    table.insert(rct::kModule, server_.moduleUrl(rct::kModule));
    table.insert(personal, server_.moduleUrl(personal));
    ASSERT_TRUE(QX_ModuleTable::write(table));
    server_.on(personal, "querystatuslist.json", QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", QJsonArray{}}});
    server_.on(personal, "addstudystatusandupdatecircleversion5.json", QJsonObject{{"status", 1}, {"msg", "ok"}});
    showChooser();
    EXPECT_TRUE(rowTexts().isEmpty());
    EXPECT_TRUE(ui::visibleTexts().contains(t("添加组织(单位)")));
    EXPECT_TRUE(ui::visibleTexts().contains(t("去自信添加")));
    // The row that adds an organisation is the section's footer, so it is there even with no rows
    // at all.
    QWidget *footer = chooser_->unitView()->unitTab()->footerView(0);
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(ui::tap(footer->findChild<QWidget *>("runCreatRowCover")));
    rct::settle();
    auto *states = qobject_cast<QX_StatesController *>(nav_->topViewController());
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->findChild<QLabel *>("titleLab")->text(), t("我的状态"));
    // A study status saved there: the list reloads by itself.
    ASSERT_TRUE(ui::waitFor([&] { return !server_.requests(personal, "querystatuslist.json").isEmpty() &&
                                         !states->viewDataLoading()->isAnimating(); },
                            5000, "timeline loaded"));
    rct::settle();
    ASSERT_TRUE(ui::tap(states->statesView()->stateAddBtn()));
    rct::settle();
    ASSERT_TRUE(ui::tapAlertAction(t("学历教育")));
    rct::settle();
    auto *study = qobject_cast<QX_EducationController *>(nav_->topViewController());
    ASSERT_NE(study, nullptr);
    // The school name matches the one in the second reply, but the chooser's row comes from that
    // reply and not from this form.
    const QList<std::pair<int, QString>> rows{{QX_EducationStatesView::Time, "2016-09-01"},
                                              {QX_EducationStatesView::School, t("青年志愿者协会")},
                                              {QX_EducationStatesView::ClassName, "1"},
                                              {QX_EducationStatesView::StudentNo, "2"},
                                              {QX_EducationStatesView::PostLevel, t("大学本科")}};
    for (const auto &[tag, text] : rows) {
        study->eduView()->setText(tag, text);
    }
    ASSERT_TRUE(ui::tap(t("保存")));
    rct::settle();
    ASSERT_TRUE(ui::tapAlertAction(t("确定")));
    // The second request arrives while the chooser lies covered in the stack, so the reload does
    // not wait for it to reappear.
    waitForList(2);
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == states; }, 5000, "editor closed"));
    EXPECT_EQ(server_.requests(personal, "addstudystatusandupdatecircleversion5.json").size(), 1);
    // The timeline reloads its list too, under its loading cover.
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(personal, "querystatuslist.json").size() >= 2 &&
                                         !states->viewDataLoading()->isAnimating(); },
                            5000, "timeline reloaded"));
    ASSERT_TRUE(ui::tap(states->findChild<QWidget *>("backBgBtn")));
    rct::settle();
    EXPECT_EQ(nav_->topViewController(), chooser_);
    EXPECT_EQ(rowTexts(), QStringList{t("青年志愿者协会")});
    // The detour through the timeline must not count as a choice.
    EXPECT_TRUE(spy_.chosen.isEmpty());
}

TEST_F(RunSelectUnitTest, FailedReloadKeepsTheRows) {
    std::atomic<int> served{0};
    server_.on(rct::kModule, "queryteachschool.json", [&served](const LoopbackServer::Request &) {
        const int n = ++served;
        return rct::reply(n == 1 ? selectUnitReply({t("计算机学院")}) : QJsonObject{{"status", 0}, {"msg", "x"}});
    });
    showChooser();
    // Posted directly, this notification makes the chooser reload without the way through the
    // editors. The second reply is a refusal, so the notice appears and the old rows stay.
    NotificationCenter::defaultCenter().post("UpdataConfidentState");
    waitForList(2);
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("获取组织(单位)失败！")});
    EXPECT_EQ(rowTexts(), QStringList{t("计算机学院")});
}

// A first list that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not
// "no organisation yet": under the row that adds one, which stays in reach, the list says it
// failed, and a tap asks again.
TEST_F(RunSelectUnitTest, AFailedFirstListSaysSoBelowTheAddRowAndATapAsksAgain) {
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        // Resets the log for each kind of failure, so that the waits for 1 and 2 requests count
        // from zero again.
        server_.clearRequests();
        server_.on(rct::kModule, "queryteachschool.json", c.body, c.http);
        showChooser();
        EXPECT_EQ(ui::visibleNotices(), QStringList{t("获取组织(单位)失败！")});
        TableView *table = chooser_->unitView()->unitTab();
        QAbstractButton *failure = ui::shownListFailure(table, t("加载失败，点击重试"));
        ASSERT_NE(failure, nullptr);
        // The retry button starts at or below the footer's lower edge, so it does not cover the
        // row that adds an organisation.
        EXPECT_GE(failure->y(), table->rectForFooter(0).bottom());
        EXPECT_TRUE(ui::visibleTexts().contains(t("添加组织(单位)")));
        ui::screenshot("run_creat_unit_chooser_failed");

        // The good reply has to be in place before the tap, which sends the request at once.
        server_.on(rct::kModule, "queryteachschool.json", selectUnitReply({t("计算机学院")}));
        ASSERT_TRUE(ui::tap(failure));
        waitForList(2);
        EXPECT_EQ(rowTexts(), QStringList{t("计算机学院")});
        EXPECT_EQ(UITableView_EmptyData::failureView(table), nullptr);
        // The next pass builds a new window with its own stack, so this one is removed and its
        // pointer cleared together.
        delete window_;
        window_ = nullptr;
        rct::settle();
    }
}
