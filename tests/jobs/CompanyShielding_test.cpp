// Shielding companies: the shielded list at every appearance, unshielding after the sheet (the
// row goes only when the server agreed), the company search at every change of the text, and
// shielding with the one-second alert and the return after "添加屏蔽成功".

#include "JobDetailFixture.h"

#include "jobs/QX_FindJobSharedCommpanyController.h"
#include "jobs/QX_FindJobSharedListViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/ReplyGate.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>

namespace {

// Builds the body of an accepted list reply. With no items the "list" key is still there, holding
// an empty array, which is not the same reply as the bare "data":{} used further down.
QJsonObject companies(std::initializer_list<std::pair<const char *, const char *>> items) {
    QJsonArray list;
    for (const auto &[name, id] : items) {
        list.append(QJsonObject{{"companyName", name}, {"companyId", id}});
    }
    return QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonObject{{"list", list}}}};
}

// The tests share one rhythm: set the server's reply first, then do what makes the screen ask,
// then wait for the answer before looking at rows. A reply set after the push or tap could come
// too late for the request it is meant for.
class CompanyShieldingTest : public JobDetailFixture {
protected:
    QX_FindJobSharedListViewController *openList() {
        auto *screen = new QX_FindJobSharedListViewController;
        push(screen);
        settleList(screen);
        return screen;
    }
    // Waits in two steps, first for the requests to arrive at the server and then for their
    // handling, so that the row checks after it don't run against the state before the reply.
    void settleList(QX_FindJobSharedListViewController *) {
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
    }
    static QStringList names(const QVariantList &items) {
        QStringList out;
        for (const QVariant &item : items) {
            // A row without a "companyName" gives an empty string instead of being skipped, so the
            // result has as many entries as the list has rows.
            out << item.toMap().value("companyName").toString();
        }
        return out;
    }
    // Covers the top screen and goes back to it: it appears again.
    void reappear() {
        // Coming back makes the list ask the server again, so the reply for that request has to be
        // in place before this helper is called, and settleList follows it.
        push(new ViewController);
        nav_->popViewController(false);
        ui::spin();
    }
    // Swipes the row open and taps "删除": the sheet asks.
    static void swipeDelete(QX_FindJobSharedListView *view, int row) {
        // Leaves the sheet open for the caller to answer. The ASSERT below returns from this
        // helper alone: after a failed tap the calling test still runs on.
        view->listTableView()->showSwipeActions({0, row});
        ui::spin();
        ASSERT_TRUE(view->listTableView()->tapSwipeAction(QStringLiteral("删除")));
        ui::spin();
    }
};

// A list of shielded companies that did not come (HTTP 500, refused) is not an empty list: it
// says so below its heading, "+屏蔽公司" stays in reach, and a tap asks again.
TEST_F(CompanyShieldingTest, AFailedListSaysSoAndATapAsksAgain) {
    // Two ways to fail: an HTTP error, and a reply that arrives with 200 but carries status 0.
    // Both have to end in the same notice and failure view.
    for (const auto &[body, http] : {std::pair<QByteArray, int>{"{}", 500}, {R"({"status":0})", 200}}) {
        SCOPED_TRACE(body.toStdString());
        server_.on(kHrModule, "queryshield.json", body, http);
        QX_FindJobSharedListViewController *screen = openList();
        EXPECT_EQ(takeNotice(), "数据加载失败，请稍后再试");
        TableView *table = screen->sharedView()->listTableView();
        QAbstractButton *failure = UITableView_EmptyData::failureView(table);
        ASSERT_NE(failure, nullptr) << "a failure, never an empty list";
        EXPECT_TRUE(failure->isVisible());
        EXPECT_GE(failure->y(), table->tableHeaderView()->height()) << "below the heading";
        EXPECT_TRUE(ui::visibleTexts().contains("+屏蔽公司"));
        EXPECT_FALSE(ui::screenshot("job-shield-failed").isEmpty());
        // The good reply replaces the failing one before the tap, because the tap itself sends the
        // new request.
        serve("queryshield.json", companies({{"甲公司", "31"}}));
        ASSERT_TRUE(ui::tap(failure));
        settleList(screen);
        EXPECT_EQ(table->numberOfRows(0), 1);
        EXPECT_EQ(UITableView_EmptyData::failureView(table), nullptr);
        // Back to the root with an empty request log, so the second case opens a fresh screen and
        // inherits neither rows nor requests from the first.
        nav_->popToRootViewController(false);
        ui::spin();
        server_.clearRequests();
    }
}

// Follows one screen from two rows to none: a tap and a cancelled sheet change nothing, three
// answers to an unshielding take away one row between them, and two further appearances show which
// list replies replace the rows.
TEST_F(CompanyShieldingTest, TheListAtEveryAppearanceAndUnshieldingOnlyWhenTheServerAgrees) {
    serve("queryshield.json", companies({{"甲公司", "31"}, {"乙公司", "32"}}));
    QX_FindJobSharedListViewController *screen = openList();
    QX_FindJobSharedListView *view = screen->sharedView();
    EXPECT_EQ(names(view->datasourceArr()), (QStringList{"甲公司", "乙公司"}));
    EXPECT_EQ(queryOf(sent("queryshield.json").first()).toString(), "userId=12");
    EXPECT_TRUE(ui::visibleTexts().contains("+屏蔽公司"));
    EXPECT_TRUE(ui::visibleTexts().contains("  已屏蔽的公司"));
    ui::screenshot(QStringLiteral("job-shielded-list"));

    // A tapped row opens nothing and is not left grey.
    TableViewCell *first = view->listTableView()->cellForRow({0, 0});
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ui::tap(first, QPoint(first->width() - 20, first->height() / 2)));
    ui::spin();
    // Samples the very point that was tapped, 20 pixels in from the right edge at half height; a
    // selection colour left behind would show there instead of white.
    EXPECT_EQ(first->grab().toImage().pixelColor(first->width() - 20, first->height() / 2), QColor(Qt::white));
    EXPECT_EQ(nav_->topViewController(), screen);

    // Cancel sends nothing and keeps the row.
    server_.clearRequests();
    swipeDelete(view, 0);
    EXPECT_EQ(ui::readAlert().title, "确定取消屏蔽该公司");
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
    // Gives a request sent by mistake the time to reach the server; without the wait the empty log
    // would prove little.
    EXPECT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_EQ(view->datasourceArr().size(), 2);

    // The order matters. The first two cases keep both rows, so row 0 is still company 31 each
    // time; "agreed" removes it and has to come last. The failed request carries status 1 in its
    // body on purpose: with HTTP 500 the row stays all the same, and the alert shows the network
    // text, not a message from the reply.
    const struct {
        const char *name;
        QByteArray body;
        int http;
        QString alert;
        int rowsAfter;
    } cases[] = {
        {"refused", R"({"status":0,"msg":"取消屏蔽失败"})", 200, "取消屏蔽失败", 2},
        {"failed request", R"({"status":1})", 500, "网络开小差", 2},
        {"agreed", R"({"status":1,"msg":"取消屏蔽成功"})", 200, "取消屏蔽成功", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server_.on(kHrModule, "delshield.json", c.body, c.http);
        // Empties the log so that the count of one below covers this case's request and not those
        // of earlier cases.
        server_.clearRequests();
        swipeDelete(view, 0);
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }));
        EXPECT_EQ(ui::readAlert().title, c.alert);
        ASSERT_EQ(sent("delshield.json").size(), 1);
        EXPECT_EQ(queryOf(sent("delshield.json").first()).toString(), "userId=12&companyId=31");
        EXPECT_EQ(view->datasourceArr().size(), c.rowsAfter);
        Clock::advance(1000);
        ui::spin();
        EXPECT_EQ(ui::visibleAlert(), nullptr) << "the alert goes after one second";
    }
    EXPECT_EQ(names(view->datasourceArr()), QStringList{"乙公司"});

    // A list reply that is not accepted keeps the list; an accepted one without a list empties it.
    server_.on(kHrModule, "queryshield.json", QByteArray(R"({"status":0,"msg":"x"})"));
    reappear();
    // The reply must have been handled before the next check: the old row is there beforehand too,
    // so an early look would pass whatever the reply did.
    settleList(screen);
    EXPECT_EQ(names(view->datasourceArr()), QStringList{"乙公司"});
    server_.on(kHrModule, "queryshield.json", QByteArray(R"({"status":1,"data":{}})"));
    reappear();
    settleList(screen);
    EXPECT_TRUE(view->datasourceArr().isEmpty());
}

// Two rows unshielded one after the other, their answers still on the way: each answer takes
// away the row of the company it was about, wherever that row stands by then.
TEST_F(CompanyShieldingTest, EachAgreedUnshieldingTakesAwayItsOwnCompany) {
    serve("queryshield.json", companies({{"甲公司", "31"}, {"乙公司", "32"}, {"丙公司", "33"}}));
    QX_FindJobSharedListViewController *screen = openList();
    QX_FindJobSharedListView *view = screen->sharedView();
    // Shared with the handler below, which captures its own pointer, so the gate lives as long as
    // the handler does. Both ids are held before any unshielding is sent.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("31");
    gate->hold("32");
    server_.on(kHrModule, "delshield.json", [gate](const LoopbackServer::Request &request) {
        // Blocks this one answer until its company id is released, which lets the test choose the
        // order in which the answers come.
        gate->waitWhileHeld(request.queryValue("companyId"));
        LoopbackServer::Reply reply;
        reply.contentType = "application/json";
        reply.body = R"({"status":1,"msg":"取消屏蔽成功"})";
        return reply;
    });
    swipeDelete(view, 0);
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
    // Row 1 is still 乙公司 (32) here, since the answer for 31 is held and no row has gone yet.
    swipeDelete(view, 1);
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
    // Three requests are the list's own and the two unshieldings. Both must be on their way before
    // the first release, or the second would be sent against a list that has already shrunk.
    ASSERT_TRUE(server_.waitForRequests(3));

    gate->release("31");
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }));
    EXPECT_EQ(names(view->datasourceArr()), (QStringList{"乙公司", "丙公司"}));
    Clock::advance(1000);
    ui::spin();
    // 乙公司 was in row 1 when it was swiped and stands in row 0 now. Removing by the remembered
    // index would take 丙公司; removing by company leaves it.
    gate->release("32");
    ASSERT_TRUE(server_.waitUntilAllHandled());
    EXPECT_EQ(names(view->datasourceArr()), QStringList{"丙公司"});
    // The table has to agree with the data behind it, and the row must exist before its cell is
    // read on the next line.
    ASSERT_EQ(view->listTableView()->numberOfRows(0), 1);
    EXPECT_EQ(view->listTableView()->cellForRow({0, 0})->textLabel()->text(), "丙公司");
}

// Goes from an empty shielded list to the search, shields the first company found and returns to a
// list that now shows it. The "&" in the typed text and in a company's name checks that it
// survives the query and the reply.
TEST_F(CompanyShieldingTest, SearchingAtEveryChangeAndShieldingThenReturning) {
    serve("queryshield.json", companies({}));
    QX_FindJobSharedListViewController *list = openList();
    ASSERT_TRUE(ui::tap(list->sharedView()->addLabel()));
    ui::spin();
    // The cast gives null when the tap opened some other screen or none, which the next line
    // catches.
    auto *search = qobject_cast<QX_FindJobSharedCommpanyController *>(nav_->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains("增加屏蔽"));

    serve("searchcompany.json", companies({{"云启&科技", "31"}, {"云启网络", "33"}}));
    QLineEdit *field = search->searchCompanyView()->searchView()->searchBar();
    EXPECT_EQ(field->placeholderText(), "输入想要屏蔽的公司名称");
    ASSERT_TRUE(ui::type(field, QStringLiteral("a&b")));
    // Three characters typed make three searches, one for each state of the text: "a", "a&" and
    // "a&b".
    ASSERT_TRUE(ui::waitFor([&] { return sent("searchcompany.json").size() == 3; }));
    EXPECT_TRUE(server_.waitUntilAllArrived());
    waitHandled();
    QStringList asked;
    for (const auto &request : sent("searchcompany.json")) {
        asked << queryOf(request).queryItemValue("companyName", QUrl::FullyDecoded);
        EXPECT_EQ(queryOf(request).queryItemValue("pageIndex"), "1");
        EXPECT_EQ(queryOf(request).queryItemValue("pageSize"), "20");
        EXPECT_EQ(queryOf(request).queryItemValue("userId"), "12");
        // An unescaped "&" would split companyName=a&b into the value "a" and a separate item "b";
        // this looks for that stray item.
        EXPECT_FALSE(queryOf(request).hasQueryItem("b")) << "the text stays inside its value";
    }
    // Sorted because the order of arrival is not fixed; a shorter text sorts before a longer one
    // that begins with it.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"a", "a&", "a&b"})) << "replies may come in any order; each is a search";
    ui::spin();
    ASSERT_EQ(search->searchCompanyView()->tableView()->numberOfRows(0), 2);
    ui::screenshot(QStringLiteral("job-company-search"));

    // A refusal keeps the screen; "添加屏蔽成功" leaves it one second later.
    const struct {
        // The refusal comes first because it leaves the search open for the second case; the
        // accepted one closes it.
        const char *name;
        QByteArray body;
        bool leaves;
    } cases[] = {
        {"refused", R"({"status":0,"msg":"已屏蔽过该公司"})", false},
        {"accepted", R"({"status":1,"msg":"添加屏蔽成功"})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server_.on(kHrModule, "addshield.json", c.body);
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(search->searchCompanyView()->tableView()->cellForRow({0, 0})));
        ui::spin();
        EXPECT_EQ(ui::readAlert().title, "确定屏蔽该公司？");
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
        ASSERT_TRUE(ui::waitFor([&] { return sent("addshield.json").size() == 1; }));
        EXPECT_EQ(queryOf(sent("addshield.json").first()).toString(), "userId=12&companyId=31");
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }));
        // Checked before the clock moves: even after an accepted shielding the search stays while
        // its alert is up.
        EXPECT_EQ(nav_->topViewController(), search);
        // Set before the clock advances, since that second can bring the list back and with it a
        // new request for the rows.
        serve("queryshield.json", companies({{"云启&科技", "31"}}));
        Clock::advance(1000);
        ui::spin();
        EXPECT_EQ(nav_->topViewController() == search, !c.leaves);
    }
    // The pop's animation ends and the list appears again.
    Clock::advance(1000);
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), list);
    // The log was cleared at the start of the accepted case, so a request found here comes from
    // the return and not from the first opening.
    ASSERT_TRUE(ui::waitFor([&] { return sent("queryshield.json").size() >= 1; }));
    // The list was served empty when it opened, so a row can come from the new reply alone.
    ASSERT_TRUE(ui::waitFor([&] { return !list->sharedView()->datasourceArr().isEmpty(); }));
    EXPECT_EQ(names(list->sharedView()->datasourceArr()), QStringList{"云启&科技"}) << "listed again on return";
}

}  // namespace
