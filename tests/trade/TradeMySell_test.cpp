// "我的出售": pages of ten, the empty first load, each row's buttons by its status, the take-off
// and put-on following the answer's "msg" (what was asked when it does not say), delete through
// the sheet over the dimmed window, refresh writing the new date, edit and detail, the failure
// notices (a refused page is a failure, never "暂无数据"), paging that stops at the last page and
// asks each page once.

#include "TradeFixture.h"

#include "ScrollGestures.h"
#include "TextFit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/mine/QX_TradeMySellViewController.h"
#include "trade/release/QX_TradeMyReleaseSellViewController.h"
#include "uikit/UITableView_EmptyData.h"

#include <QLabel>
#include <QMutex>
#include <QPushButton>

namespace {

using namespace tradetest;

const QString kMySellList = QStringLiteral("queryonsale.json");

class TradeMySellTest : public TradeTest {
protected:
    // The own sell posts the server holds: `count` posts, ids from 100, the first `takenOff` of
    // them taken off sale; pages of ten.
    void answerPosts(int count, int takenOff = 0) {
        server_.on(kTradeModule, kMySellList, [this, count, takenOff](const TestServer::Request &request) {
            const int page = request.queryValue("pageNow").toInt();
            gate_.waitWhileHeld(QStringLiteral("page-%1").arg(page));
            QJsonArray list;
            for (int i = (page - 1) * 10; i < qMin(count, page * 10); ++i) {
                list.append(QJsonObject{{"onSaleId", QString::number(100 + i)},
                                        {"commodityName", QStringLiteral("台灯%1").arg(i)},
                                        {"price", "1200"},
                                        {"picPath", ""},
                                        {"browseCnt", 7},
                                        {"publishTime", "2026-03-01 10:00:00"},
                                        {"commodityStatus", i < takenOff ? "0" : "1"}});
            }
            LoopbackServer::Reply reply;
            reply.body = QJsonDocument(QJsonObject{{"status", 1},
                                                   {"page", QJsonObject{{"pageCount", (count + 9) / 10},
                                                                        {"totalCount", count}}},
                                                   {"data", QJsonObject{{"list", list}}}})
                             .toJson();
            return reply;
        });
    }

    // The posts of these ids, in this order, on one page (held while "page-1" is).
    void answerPostsInOrder(const QList<int> &ids) {
        server_.on(kTradeModule, kMySellList, [this, ids](const TestServer::Request &) {
            gate_.waitWhileHeld(QStringLiteral("page-1"));
            QJsonArray list;
            for (const int id : ids) {
                list.append(QJsonObject{{"onSaleId", QString::number(id)},
                                        {"commodityName", QStringLiteral("台灯%1").arg(id - 100)},
                                        {"price", "1200"},
                                        {"picPath", ""},
                                        {"browseCnt", 7},
                                        {"publishTime", "2026-03-01 10:00:00"},
                                        {"commodityStatus", "1"}});
            }
            LoopbackServer::Reply reply;
            reply.body = QJsonDocument(QJsonObject{{"status", 1},
                                                   {"page", QJsonObject{{"pageCount", 1}, {"totalCount", int(ids.size())}}},
                                                   {"data", QJsonObject{{"list", list}}}})
                             .toJson();
            return reply;
        });
    }
    // The titles of the rows, top down.
    QStringList titles() const {
        QStringList out;
        for (const QX_TradeMySellEntity &entity : view()->mySellArray()) {
            out << entity.commodityName;
        }
        return out;
    }

    QX_TradeMySellViewController *open() {
        screen_ = new QX_TradeMySellViewController;
        nav_->pushViewController(screen_, false);
        ui::spin();
        return screen_;
    }
    QX_TradeMySellView *view() const { return screen_->mySellView(); }
    QX_TradeMySellCell *cell(int row) const {
        return qobject_cast<QX_TradeMySellCell *>(view()->mySellTab()->cellForRow({0, row}));
    }
    QStringList buttons(int row) const {
        QStringList out;
        if (QX_TradeMySellCell *c = cell(row)) {
            for (QPushButton *button : c->barButtons()) {
                out << button->text();
            }
        }
        return out;
    }
    QPushButton *button(int row, const QString &title) const {
        QX_TradeMySellCell *c = cell(row);
        for (QPushButton *b : c ? c->barButtons() : QList<QPushButton *>{}) {
            if (b->text() == title) {
                return b;
            }
        }
        return nullptr;
    }
    bool waitForRows(int count) {
        return ui::waitFor([&] { return view()->mySellArray().size() == count; });
    }
    void noticeGone() {
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
    }
    QStringList pagesAsked() const {
        QStringList out;
        for (const TestServer::Request &r : asked(kMySellList)) {
            out << r.queryValue("pageNow");
        }
        return out;
    }

    QX_TradeMySellViewController *screen_ = nullptr;
};

TEST_F(TradeMySellTest, AnEmptyFirstLoadSaysSoAsNoticeAndBackground) {
    server_.on(kTradeModule, kMySellList, R"({"status":1,"page":{"pageCount":0,"totalCount":0},"data":{"list":[]}})");
    open();
    EXPECT_EQ(ui::visibleTexts().contains("我的出售"), true);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("暂无数据"); }));
    const TestServer::Request first = asked(kMySellList).first();
    EXPECT_EQ(first.query, "userId=12&pageNow=1&pageSize=10");
    EXPECT_FALSE(loadingShown(screen_));
    QLabel *background = UITableView_EmptyData::backgroundView(view()->mySellTab());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->text(), "暂无数据");
}

// A first load that fails or is refused says so in place of the rows, never "暂无数据"; a tap on
// that text or a pull-down asks again, and what comes then is shown: rows, or "暂无数据".
TEST_F(TradeMySellTest, AFailedFirstLoadSaysSoAndIsAskedAgainByATapOrAPull) {
    for (const QByteArray &body : {QByteArray(R"({"status":-1})"), QByteArray("<html>")}) {
        SCOPED_TRACE(body.toStdString());
        server_.on(kTradeModule, kMySellList, body, body.startsWith('{') ? 200 : 500);
        open();
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
        EXPECT_EQ(UITableView_EmptyData::backgroundView(view()->mySellTab()), nullptr);
        QAbstractButton *failure = failureShown(view()->mySellTab());
        ASSERT_NE(failure, nullptr);
        EXPECT_FALSE(loadingShown(screen_));
        EXPECT_EQ(ui::textFitProblems(screen_), QStringList());
        ui::screenshot("trade-my-sell-failed-first-load");

        answerPosts(3);
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(waitForRows(3));
        EXPECT_EQ(failureShown(view()->mySellTab()), nullptr);
        noticeGone();

        // Failed again over rows: they stay, and nothing says the list failed.
        server_.on(kTradeModule, kMySellList, body, body.startsWith('{') ? 200 : 500);
        ui::pullDown(view()->mySellTab());
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
        EXPECT_EQ(view()->mySellArray().size(), 3);
        EXPECT_EQ(failureShown(view()->mySellTab()), nullptr);
        nav_->popViewController(false);
        ui::spin();
        noticeGone();

        // A pull-down after a failed first load, answered empty: "暂无数据".
        open();
        ASSERT_TRUE(ui::waitFor([&] { return failureShown(view()->mySellTab()) != nullptr; }));
        server_.on(kTradeModule, kMySellList,
                   R"({"status":1,"page":{"pageCount":0,"totalCount":0},"data":{"list":[]}})");
        ui::pullDown(view()->mySellTab());
        ASSERT_TRUE(ui::waitFor([&] { return UITableView_EmptyData::backgroundView(view()->mySellTab()); }));
        EXPECT_EQ(UITableView_EmptyData::backgroundView(view()->mySellTab())->text(), "暂无数据");
        EXPECT_EQ(failureShown(view()->mySellTab()), nullptr);
        nav_->popViewController(false);
        ui::spin();
        noticeGone();
    }
}

TEST_F(TradeMySellTest, RowsShowTheirPostAndTheButtonsOfTheirStatus) {
    answerPosts(3, 1);
    open();
    ASSERT_TRUE(waitForRows(3));
    ui::spin();
    EXPECT_EQ(buttons(0), QStringList({"上架", "删除", "修改"}));
    EXPECT_EQ(buttons(1), QStringList({"下架", "删除", "刷新", "修改"}));
    QX_TradeMySellCell *row = cell(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLabel()->text(), "台灯1");
    EXPECT_EQ(row->priceLabel()->text(), "￥1,200元");
    EXPECT_EQ(row->browseCntLabel()->text(), "浏览7次");
    EXPECT_EQ(row->timeLabel()->text(), "2026-03-01");
    const int width = QX_BaseViewController::screenSize().width();
    EXPECT_EQ(row->barButtons().at(0)->geometry(), QRect(width - 50, 4, 40, 21));
    EXPECT_EQ(row->barButtons().at(3)->geometry(), QRect(width - 185, 4, 40, 21));
    EXPECT_FALSE(ui::screenshot("trade-my-sell-both-button-sets").isEmpty());

    // Every button does what its text says: the text and the action come from one test.
    const struct {
        QString status;
        QStringList titles;
    } table[] = {{"0", {"上架", "删除", "修改"}},
                 {"1", {"下架", "删除", "刷新", "修改"}},
                 {"", {"下架", "删除", "刷新", "修改"}},
                 {"2", {"下架", "删除", "刷新", "修改"}}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.status.toStdString());
        QStringList titles;
        for (const QX_TradeMySellCell::Button &b : QX_TradeMySellCell::buttonsForStatus(c.status)) {
            titles << b.title;
            const bool takeOff = b.title == "上架" || b.title == "下架";
            EXPECT_EQ(b.action == QX_TradeMySellCell::Action::TakeOff, takeOff);
            EXPECT_EQ(b.action == QX_TradeMySellCell::Action::Refresh, b.title == "刷新");
            EXPECT_EQ(b.action == QX_TradeMySellCell::Action::Update, b.title == "修改");
        }
        EXPECT_EQ(titles, c.titles);
    }
}

// The notice and the new status follow "msg", not what was asked; the row's buttons flip at
// once, then page 1 comes again and the next pull-up asks for page 2.
TEST_F(TradeMySellTest, TakingOffFollowsTheAnswerAndReloadsPageOne) {
    answerPosts(20);
    open();
    ASSERT_TRUE(waitForRows(10));
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(waitForRows(20));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
    EXPECT_EQ(view()->sellPageNow(), 2);

    int reloads = 0;
    NotificationCenter::defaultCenter().addObserver(screen_, "reloadSellData", [&](const Notification &) { ++reloads; });
    const struct {
        const char *what;
        QByteArray answer;
        QString notice;
        QStringList buttonsAfter;
    } cases[] = {
        {"taken off", R"({"status":1,"msg":"0"})", "下架成功！", {"上架", "删除", "修改"}},
        {"the server kept it on sale", R"({"status":"1","msg":"1"})", "上架成功！", {"下架", "删除", "刷新", "修改"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, "selloff.json", c.answer);
        // Nothing reloads the list until this action's answer: the buttons seen are its own.
        server_.on(kTradeModule, kMySellList, R"({"status":1,"page":{"pageCount":2,"totalCount":20}})");
        const int sent = int(asked("selloff.json").size());
        const int reloadsBefore = reloads;
        ASSERT_TRUE(ui::tap(button(1, "下架")));
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.notice); }));
        ui::spin();
        EXPECT_EQ(buttons(1), c.buttonsAfter);
        EXPECT_EQ(reloads, reloadsBefore + 1);
        const TestServer::Request request = asked("selloff.json").at(sent);
        EXPECT_EQ(request.form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"buyId", "101"},
                                                                {"commodityStatus", "0"}}));
        noticeGone();
        // Put back on sale for the next case.
        answerPosts(20);
        screen_->dataRequest();
        ASSERT_TRUE(ui::waitFor([&] { return buttons(1).size() == 4 && view()->sellPageNow() == 1; }));
        // The reload this action posted may still be answering; a page arriving after the next tap
        // would rebuild the row under it.
        waitHandled();
    }
    EXPECT_EQ(view()->mySellArray().size(), 10) << "page 1 again";
    const int listAsks = int(asked(kMySellList).size());
    ui::pullUp(view()->mySellTab());
    ASSERT_TRUE(ui::waitFor([&] { return asked(kMySellList).size() > listAsks; }));
    EXPECT_EQ(asked(kMySellList).last().queryValue("pageNow"), "2");
}

// An accepted change whose answer does not say the status ("msg" missing, empty or other words)
// took what was asked: a take-off says "下架成功！" and shows the post off sale, a put-on the opposite.
TEST_F(TradeMySellTest, AnAcceptedChangeThatDoesNotSayTheStatusTookWhatWasAsked) {
    const QStringList offSale{"上架", "删除", "修改"};
    const QStringList onSale{"下架", "删除", "刷新", "修改"};
    const struct {
        const char *what;
        QByteArray answer;
    } answers[] = {
        {"no msg", R"({"status":1})"},
        {"msg null", R"({"status":"1","msg":null})"},
        {"msg empty", R"({"status":1,"msg":""})"},
        {"msg in words", R"({"status":1,"msg":"操作成功"})"},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.what);
        // Row 0 off sale, row 1 on sale.
        answerPosts(2, 1);
        open();
        ASSERT_TRUE(waitForRows(2));
        ASSERT_EQ(buttons(0), offSale);
        ASSERT_EQ(buttons(1), onSale);
        server_.on(kTradeModule, "selloff.json", a.answer);
        // The reload after each change answers nothing new: the buttons seen are the change's own.
        server_.on(kTradeModule, kMySellList, R"({"status":1,"page":{"pageCount":1,"totalCount":2}})");

        ASSERT_TRUE(ui::tap(button(1, "下架")));
        ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }));
        EXPECT_EQ(ui::visibleNotices(), QStringList{"下架成功！"});
        EXPECT_EQ(asked("selloff.json").last().formValue("commodityStatus"), "0");
        ui::spin();
        EXPECT_EQ(buttons(1), offSale);
        EXPECT_EQ(view()->mySellArray().at(1).commodityStatus, "0");
        noticeGone();
        waitHandled();

        ASSERT_TRUE(ui::tap(button(0, "上架")));
        ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }));
        EXPECT_EQ(ui::visibleNotices(), QStringList{"上架成功！"});
        EXPECT_EQ(asked("selloff.json").last().formValue("commodityStatus"), "1");
        ui::spin();
        EXPECT_EQ(buttons(0), onSale);
        EXPECT_EQ(view()->mySellArray().at(0).commodityStatus, "1");
        noticeGone();
        waitHandled();
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(TradeMySellTest, DeleteAsksInASheetOverADimmedWindowAndDeletesTheStoredRow) {
    answerPosts(3);
    open();
    ASSERT_TRUE(waitForRows(3));
    server_.on(kTradeModule, "delsell.json", R"({"status":1,"msg":"删除成功"})");

    ASSERT_TRUE(ui::tap(button(2, "删除")));
    ui::spin();
    ui::AlertInfo sheet = ui::readAlert();
    ASSERT_TRUE(sheet.present);
    EXPECT_EQ(sheet.title, "确定删除？");
    EXPECT_EQ(sheet.actions, QStringList({"删除", "取消"}));
    ASSERT_NE(view()->blackView(), nullptr);
    EXPECT_TRUE(view()->blackView()->isVisible());
    EXPECT_EQ(view()->deleteRow(), 2);
    EXPECT_FALSE(ui::screenshot("trade-my-sell-delete-sheet").isEmpty());
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();
    EXPECT_FALSE(view()->blackView()->isVisible());
    EXPECT_EQ(ui::visibleAlert(), nullptr);

    // The overlay alone goes with a tap too.
    ASSERT_TRUE(ui::tap(button(0, "删除")));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();

    // The confirmed sheet deletes the row it was opened for; nothing went out before it.
    answerPosts(2);
    ASSERT_TRUE(ui::tap(button(1, "删除")));
    ui::spin();
    // Whatever the tap asked has arrived before the list says it asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(asked("delsell.json").isEmpty());
    ASSERT_TRUE(ui::tapAlertAction("删除"));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("删除成功"); }));
    ASSERT_EQ(asked("delsell.json").size(), 1);
    EXPECT_EQ(asked("delsell.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"sellId", "101"}}));
    EXPECT_FALSE(view()->blackView()->isVisible());
    ASSERT_TRUE(waitForRows(2));
}

// An accepted delete whose answer has no words says so in the screen's own.
TEST_F(TradeMySellTest, AnAcceptedDeleteWithoutWordsSaysItInTheScreensOwn) {
    answerPosts(2);
    open();
    ASSERT_TRUE(waitForRows(2));
    server_.on(kTradeModule, "delsell.json", R"({"status":1})");
    answerPosts(1);
    ASSERT_TRUE(ui::tap(button(1, "删除")));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("删除"));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"删除成功！"});
    ASSERT_TRUE(waitForRows(1));
}

TEST_F(TradeMySellTest, RefreshWritesTheNewDateIntoTheRow) {
    answerPosts(2);
    open();
    ASSERT_TRUE(waitForRows(2));
    const struct {
        const char *what;
        QByteArray answer;
        QString time;
    } cases[] = {
        {"no time: the date shown stays", R"({"status":1})", "2026-03-01"},
        {"a publish time", R"({"status":1,"msg":"2026-03-09 08:00:05"})", "2026-03-09"},
        {"other words keep the date", R"({"status":1,"msg":"刷新成功"})", "2026-03-09"},
        {"a word as long as a date too", R"({"status":1,"msg":"refreshed!"})", "2026-03-09"},
        {"a day without its time", R"({"status":1,"msg":"2026-03-10"})", "2026-03-10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The reload after the refresh answers nothing new, so the row keeps what was written.
        server_.on(kTradeModule, kMySellList, R"({"status":1,"page":{"pageCount":1,"totalCount":2}})");
        server_.on(kTradeModule, "refreshsell.json", c.answer);
        ASSERT_TRUE(ui::tap(button(0, "刷新")));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("刷新成功！"); }));
        ui::spin();
        EXPECT_EQ(cell(0)->timeLabel()->text(), c.time);
        EXPECT_EQ(asked("refreshsell.json").last().form,
                  (QList<QPair<QString, QString>>{{"userId", "12"}, {"sellId", "100"}}));
        noticeGone();
    }
}

// The list is loaded again while an action waits (another screen's change reloads it, and the
// posts come in another order, or without the one acted on): the refresh's new date lands on the
// row of the post it refreshed, the confirmed delete deletes the post whose 删除 was tapped, and
// a post that left the list meanwhile is neither written into nor deleted.
TEST_F(TradeMySellTest, AnActionWaitingWhileTheListReloadsActsOnThePostItWasFor) {
    answerPosts(3);
    open();
    ASSERT_TRUE(waitForRows(3));
    ASSERT_EQ(titles(), (QStringList{"台灯0", "台灯1", "台灯2"}));
    const auto reloadWith = [&](const QList<int> &ids, const QStringList &shown) {
        answerPostsInOrder(ids);
        NotificationCenter::defaultCenter().post(QStringLiteral("reloadSellData"));
        ASSERT_TRUE(ui::waitFor([&] { return titles() == shown; }, 5000, shown.join(",")));
        ui::spin();
    };

    // 刷新 of 台灯0, its answer held while the posts come again in the other order.
    server_.on(kTradeModule, "refreshsell.json", [this](const TestServer::Request &) {
        gate_.waitWhileHeld(QStringLiteral("refresh"));
        return LoopbackServer::Reply{200, "application/json", R"({"status":1,"msg":"2026-03-09 08:00:05"})"};
    });
    gate_.hold(QStringLiteral("refresh"));
    ASSERT_TRUE(ui::tap(button(0, "刷新")));
    reloadWith({102, 101, 100}, {"台灯2", "台灯1", "台灯0"});
    // The reload the refresh sets off waits until the rows have been looked at.
    gate_.hold(QStringLiteral("page-1"));
    gate_.release(QStringLiteral("refresh"));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("刷新成功！"); }));
    ui::spin();
    EXPECT_EQ(cell(0)->timeLabel()->text(), "2026-03-01");
    EXPECT_EQ(cell(1)->timeLabel()->text(), "2026-03-01");
    EXPECT_EQ(cell(2)->timeLabel()->text(), "2026-03-09");
    gate_.release(QStringLiteral("page-1"));
    waitHandled();
    noticeGone();

    // 删除 of 台灯1 (the middle row), the list loaded again in another order while the sheet is up.
    server_.on(kTradeModule, "delsell.json", R"({"status":1,"msg":"删除成功"})");
    ASSERT_TRUE(ui::tap(button(1, "删除")));
    ui::spin();
    reloadWith({101, 100, 102}, {"台灯1", "台灯0", "台灯2"});
    answerPostsInOrder({100, 102});
    ASSERT_TRUE(ui::tapAlertAction("删除"));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("删除成功"); }));
    ASSERT_EQ(asked("delsell.json").size(), 1);
    EXPECT_EQ(asked("delsell.json").first().form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"sellId", "101"}}));
    ASSERT_TRUE(ui::waitFor([&] { return titles() == QStringList{"台灯0", "台灯2"}; }));
    waitHandled();
    noticeGone();

    // A post that left the list while its sheet was up is not deleted, nor another in its place.
    ASSERT_TRUE(ui::tap(button(1, "删除")));
    ui::spin();
    reloadWith({100}, {"台灯0"});
    ASSERT_TRUE(ui::tapAlertAction("删除"));
    ui::spin();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(asked("delsell.json").size(), 1);
    EXPECT_EQ(titles(), QStringList{"台灯0"});
}

// Refused and failed actions say so and change nothing.
TEST_F(TradeMySellTest, RefusedOrFailedActionsSaySoAndKeepTheRows) {
    answerPosts(2);
    open();
    ASSERT_TRUE(waitForRows(2));
    const struct {
        const char *what;
        const char *endpoint;
        QString button;
        QByteArray answer;
        int http;
        QString notice;
    } cases[] = {
        {"take off refused", "selloff.json", "下架", R"({"status":0,"msg":"0"})", 200, "操作失败！"},
        {"take off failed", "selloff.json", "下架", "{}", 500, "操作失败！"},
        {"take off status as words", "selloff.json", "下架", R"({"status":"ok","msg":"0"})", 200, "操作失败！"},
        {"take off refused with -1", "selloff.json", "下架", R"({"status":-1,"msg":"0"})", 200, "操作失败！"},
        {"take off refused with -1, no msg", "selloff.json", "下架", R"({"status":-1})", 200, "操作失败！"},
        {"refresh refused", "refreshsell.json", "刷新", R"({"status":0,"msg":"2026-03-09"})", 200, "刷新失败！"},
        {"refresh refused with -1", "refreshsell.json", "刷新", R"({"status":-1})", 200, "刷新失败！"},
        {"refresh failed", "refreshsell.json", "刷新", "<html>", 200, "刷新失败！"},
        {"delete refused", "delsell.json", "删除", R"({"status":0,"msg":"不是您的商品"})", 200, "删除失败！"},
        {"delete refused with -1", "delsell.json", "删除", R"({"status":-1})", 200, "删除失败！"},
        {"delete failed", "delsell.json", "删除", "{}", 500, "删除失败！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, c.endpoint, c.answer, c.http);
        ASSERT_TRUE(ui::tap(button(0, c.button)));
        if (c.button == "删除") {
            ui::spin();
            ASSERT_TRUE(ui::tapAlertAction("删除"));
        }
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.notice); }));
        EXPECT_FALSE(loadingShown(screen_));
        EXPECT_EQ(view()->mySellArray().size(), 2);
        EXPECT_EQ(buttons(0), QStringList({"下架", "删除", "刷新", "修改"}));
        EXPECT_EQ(cell(0)->timeLabel()->text(), "2026-03-01");
        noticeGone();
    }
    // A failed list request.
    server_.on(kTradeModule, kMySellList, "{}", 500);
    const int listAsks = int(asked(kMySellList).size());
    // A list too short to be dragged: the refresh control's own action.
    view()->mySellTab()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(ui::waitFor([&] { return asked(kMySellList).size() > listAsks; }));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
    EXPECT_EQ(view()->mySellArray().size(), 2);
}

// A replacing answer with a total but no rows leaves the screen and its list in step; the last
// page sends no pull-up; an appending page without rows records its page count only.
TEST_F(TradeMySellTest, PagingStopsAtTheLastPageAndEmptyPagesChangeNoRow) {
    answerPosts(10);
    open();
    ASSERT_TRUE(waitForRows(10));
    ASSERT_EQ(view()->sellPageCount(), 1);
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ui::spin();
    EXPECT_EQ(pagesAsked(), QStringList({"1"})) << "the last page asks for nothing more";

    server_.on(kTradeModule, kMySellList, R"({"status":1,"page":{"pageCount":3,"totalCount":25},"data":{"list":[]}})");
    ui::pullDown(view()->mySellTab());
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellPageCount() == 3; }));
    EXPECT_EQ(view()->mySellArray().size(), 10);
    EXPECT_EQ(screen_->mySellArray().size(), 10);
    // The rows still work: an action takes the row shown.
    server_.on(kTradeModule, "selloff.json", R"({"status":1,"msg":"0"})");
    ASSERT_TRUE(ui::tap(button(1, "下架")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("下架成功！"); }));
    EXPECT_EQ(asked("selloff.json").last().formValue("buyId"), "101");
}

TEST_F(TradeMySellTest, ARowOpensItsDetailAndEditOpensTheReleaseScreen) {
    answerPosts(2);
    open();
    ASSERT_TRUE(waitForRows(2));
    ASSERT_TRUE(ui::tap(button(1, "修改")));
    ui::spin();
    auto *release = qobject_cast<QX_TradeMyReleaseSellViewController *>(nav_->topViewController());
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->sellId(), "101") << "the release screen opens on the post to change";
    ASSERT_TRUE(ui::waitFor([&] { return asked("queryselldetails.json").size() == 1; }));
    EXPECT_EQ(asked("queryselldetails.json").at(0).queryValue("sellId"), "101");
    nav_->popToViewController(screen_, false);
    ui::spin();
    ASSERT_TRUE(ui::tap(cell(1)->titleLabel()));
    ui::spin();
    auto *detail = qobject_cast<QX_TradeSellDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->sellId(), "101");
    EXPECT_TRUE(detail->isMyTrade());
}

}  // namespace

namespace {

using namespace tradetest;

// A failed pull-up leaves the page counter where it was: the next pull-up asks for the same page
// (moving the counter before the answer would skip page 2 for good).
TEST_F(TradeMySellTest, AFailedPullUpIsAskedAgain) {
    answerPosts(25);
    open();
    ASSERT_TRUE(waitForRows(10));
    server_.on(kTradeModule, kMySellList, "{}", 500);
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
    EXPECT_EQ(view()->sellPageNow(), 1);
    EXPECT_EQ(view()->mySellArray().size(), 10);
    noticeGone();
    answerPosts(25);
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(waitForRows(20));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "2"}));
    EXPECT_EQ(view()->sellPageNow(), 2);
    EXPECT_EQ(screen_->mySellArray().size(), 20) << "screen and view read one row list";
}

// A pull-up while the pull-down's page 1 is on its way asks nothing: a page after the old rows
// would land after the new page 1 (rows 21–25 after rows 1–10, page 2 skipped for good). Once page
// 1 came, a pull-up asks for page 2 and the rows follow each other.
TEST_F(TradeMySellTest, APullUpWhilePageOneIsOnItsWayAsksNothingAndTheListGoesOnFromIt) {
    answerPosts(25);
    open();
    ASSERT_TRUE(waitForRows(10));
    ui::pullUp(view()->mySellTab());
    ASSERT_TRUE(waitForRows(20));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    gate_.hold("page-1");
    gate_.hold("page-3");
    ui::pullDown(view()->mySellTab());
    ASSERT_TRUE(ui::waitFor([&] { return pagesAsked().size() == 3; }));
    ui::pullUp(view()->mySellTab());
    gate_.release("page-1");
    ASSERT_TRUE(waitForRows(10));
    gate_.release("page-3");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "1"}));
    EXPECT_EQ(view()->mySellArray().size(), 10);

    ui::pullUp(view()->mySellTab());
    ASSERT_TRUE(waitForRows(20));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "1", "2"}));
    QStringList names;
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        names << view()->mySellArray().at(i).commodityName;
        expected << QStringLiteral("台灯%1").arg(i);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(view()->sellPageNow(), 2);
}

// A refused or misshapen page is a failed one: the rows stay and the failure text shows, never
// "暂无数据" as for a list that is really empty.
TEST_F(TradeMySellTest, ARefusedPageSaysItFailedAndKeepsTheRows) {
    answerPosts(25);
    open();
    ASSERT_TRUE(waitForRows(10));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    for (const QByteArray &body : {QByteArray(R"({"status":0,"msg":"服务器错误"})"), QByteArray(R"({"status":-1})"),
                                  QByteArray(R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":[1]})"),
                                  QByteArray("<html>")}) {
        SCOPED_TRACE(body.toStdString());
        noticeGone();
        server_.on(kTradeModule, kMySellList, body);
        ui::pullDown(view()->mySellTab());
        ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(ui::visibleNotices(), QStringList{"数据请求失败！"});
        EXPECT_EQ(view()->mySellArray().size(), 10);
        EXPECT_EQ(view()->mySellTab()->numberOfRows(0), 10);
    }
}

// A second pull while page 2 is on its way asks nothing more: one request per page, its rows once.
// A pull-down meanwhile drops the old list's page 2. After the last page the footer says so.
TEST_F(TradeMySellTest, APageOnItsWayIsAskedOnceAndTheLastPageSaysSo) {
    answerPosts(25);
    open();
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(view()->mySellTab()->loadMoreFooter()->text(), "点击或上拉加载更多");
    gate_.hold("page-2");
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(ui::waitFor([&] { return pagesAsked().size() == 2; }));
    ui::spin();
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ui::spin();
    gate_.release("page-2");
    ASSERT_TRUE(waitForRows(20));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
    EXPECT_EQ(view()->sellPageNow(), 2);

    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(waitForRows(25));
    EXPECT_EQ(view()->sellPageNow(), 3);
    EXPECT_EQ(view()->mySellTab()->loadMoreFooter()->text(), "没有更多数据了");
    EXPECT_FALSE(ui::screenshot("trade-my-sell-no-more").isEmpty());
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3"}));

    // Page 2 of the old list, answered after a pull-down, is not added to the new rows.
    ui::pullDown(view()->mySellTab());
    ASSERT_TRUE(waitForRows(10));
    gate_.hold("page-2");
    view()->mySellTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(ui::waitFor([&] { return pagesAsked().size() == 5; }));
    ui::pullDown(view()->mySellTab());
    ASSERT_TRUE(ui::waitFor([&] { return pagesAsked().size() == 6; }));
    gate_.release("page-2");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    EXPECT_EQ(pagesAsked().mid(3), QStringList({"1", "2", "1"}));
    EXPECT_EQ(view()->mySellArray().size(), 10);
    EXPECT_EQ(view()->sellPageNow(), 1);
}

}  // namespace
