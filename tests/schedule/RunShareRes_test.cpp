/*
 * Drives the screens that search the server's public resources and attach them to a teaching
 * event, against a scripted local server. The fixture opens the keyword screen from the event's
 * detail, search() brings up a results screen and waits for its first page, and the row helpers
 * read or tick what that screen shows. The helpers look up the top of the navigation stack when
 * called, so tags() needs the keyword screen on top and rows() needs the results. Requests pile up
 * in the server's log during a test, so counts are compared with an earlier figure or the last
 * request is read. Registering an endpoint again swaps its reply in the middle of a test.
 */
#include "DetailTestSupport.h"
#include "TextFit.h"

#include "app/QX_AppRoutes.h"
#include "platform/foundation/NotificationCenter.h"
#include "schedule/resources/QX_RunResInputSearchController.h"
#include "schedule/resources/QX_RunResourcesDetailController.h"
#include "schedule/resources/QX_RunSelectShareResController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace detailtest;

namespace {

// One constant both registers the reply and looks up the requests, so the two cannot drift apart.
const QString kShareResListEndpoint = QStringLiteral("findByShareResourcesPageList.json");
const QString kShareResAttachEndpoint = QStringLiteral("insertEventShareResources.json");

// The public resources on the server: `perPage` a page, `pages` pages for every keyword; ids are
// 9000 + the position in the whole list.
QJsonObject shareResPage(const QString &keyword, int page, int pages, int perPage) {
    // Stays empty for a page past the last, which still gets a well-formed reply with status 1;
    // asking too far therefore shows as an extra request, not as an error.
    QJsonArray list;
    if (page <= pages) {
        for (int i = 0; i < perPage; ++i) {
            // Counts from 1 across pages: with 12 a page, the first row of page 2 is (2 - 1) * 12
            // + 0 + 1 = 13, so its id is 9013.
            const int n = (page - 1) * perPage + i + 1;
            // Rows 3, 6, 9 and so on are videos and the rest PDFs: n = 3 gives v3.mp4, n = 4 gives
            // doc4.pdf. The test that opens a resource needs the third row to be a video.
            const QString name = n % 3 == 0 ? QStringLiteral("v%1.mp4").arg(n) : QStringLiteral("doc%1.pdf").arg(n);
            list.append(QJsonObject{{"resourceId", QString::number(9000 + n)},
                                    {"courseName", QStringLiteral("%1 %2").arg(keyword).arg(n)},
                                    {"fileName", name},
                                    {"filePath", QStringLiteral("http://127.0.0.1:9/share/") + name},
                                    {"uploadTime", "2016-10-01 08:00:00"},
                                    {"fileSource", t("计算机学院")},
                                    {"introduce", t("公开课")}});
        }
    }
    // The same page count goes out with every page, so a test sets the end of the list once,
    // through `pages`.
    return QJsonObject{{"status", 1},
                       {"page", QJsonObject{{"pageNo", page}, {"pageCount", pages}}},
                       {"data", QJsonObject{{"list", list}}}};
}

// The server, window and navigation stack come from the base class. A test that opens the screens
// more than once drops the old window first, as the failed-page test does.
class RunShareResTest : public DetailScreenTest {
protected:
    void SetUp() override {
        DetailScreenTest::SetUp();
        QX_AppRoutes::registerAll();
    }
    // Builds the reply from the request's own query, so the rows match the keyword and page that
    // were asked for. A pageNow that is not a number turns into 0 and is lifted to page 1. Calling
    // this again replaces a failing reply, which is how the failure tests let the server recover.
    void servePublic(int pages, int perPage = 4) {
        server_.on(kModule, kShareResListEndpoint, [pages, perPage](const TestServer::Request &request) {
            return jsonReply(shareResPage(request.queryValue("courseName"),
                                          qMax(1, request.queryValue("pageNow").toInt()), pages, perPage));
        });
    }
    // The owner's detail of a teaching event, then "+" on the courseware tab and "共享课程资源".
    QX_RunResInputSearchController *openKeywordScreen() {
        // The replies are registered before the detail is shown, so its first load finds them. The
        // checks here are EXPECT and not ASSERT because a fatal assertion returns void and cannot
        // stand in a method with a result; after a failed step the method goes on, and a caller
        // that uses the pointer checks it for null.
        servePeriod(period("2", "10001"));
        serveCourseware(0);
        serveHomework(0);
        showDetail(occurrence("2"));
        EXPECT_TRUE(waitForLoad());
        QWidget *header = list()->headerView(0);
        auto *add = header ? header->findChild<QX_ImageButton *>("addMoreBtn") : nullptr;
        // A missing header or button ends as a failed expectation here, not as a null access.
        EXPECT_TRUE(add && ui::tap(add));
        EXPECT_TRUE(ui::tapAlertAction(t("共享课程资源")));
        spin();
        return keywordScreen();
    }
    // This and selection() give null when another kind of screen is on top, which makes them
    // double as a check of where the navigation has got to.
    QX_RunResInputSearchController *keywordScreen() const {
        return qobject_cast<QX_RunResInputSearchController *>(nav_->topViewController());
    }
    QX_RunSelectShareResController *selection() const {
        return qobject_cast<QX_RunSelectShareResController *>(nav_->topViewController());
    }
    // Empty both for a cleared history and when the keyword screen is not on top, so go back()
    // from the results before reading it.
    QStringList tags() const {
        QStringList out;
        if (QX_RunResInputSearchController *screen = keywordScreen()) {
            for (QX_KitButton *button : screen->inputSearchView()->historyView()->keywordButtons()) {
                out << button->title();
            }
        }
        return out;
    }
    // Types the keyword and taps "搜索"; waits for the selection's first page.
    QX_RunSelectShareResController *search(const QString &keyword) {
        QX_RunResInputSearchController *screen = keywordScreen();
        QLineEdit *field = screen->inputSearchView()->searchBarView()->searchBar();
        // Without this, text left from an earlier search would run into the new keyword.
        field->clear();
        ui::type(field, keyword);
        // Taken before the tap, so that requests of earlier searches cannot satisfy the wait: with
        // 3 in the log, it waits for the fourth.
        const int before = int(requestsTo(kShareResListEndpoint).size());
        EXPECT_TRUE(ui::tap(ui::find<QX_KitButton>(t("搜索"))));
        return waitForSelection(before + 1);
    }
    // `requests` is a total for the log, not a number of new ones. The request's arrival alone is
    // not enough, since its reply must still be handled, so the wait also needs the results on top
    // and loading over. The order of the conditions keeps stillLoading() from being called with
    // null. A failed page satisfies it too, as rows are not looked at.
    QX_RunSelectShareResController *waitForSelection(int requests) {
        EXPECT_TRUE(ui::waitFor([&] {
            return int(requestsTo(kShareResListEndpoint).size()) >= requests && selection() &&
                   !schedtest::stillLoading(selection());
        }));
        spin();
        return selection();
    }
    void back() {
        nav_->popViewController(false);
        spin(6);
    }
    // Reads the view's data rather than its cells, so rows scrolled out of sight count too. The
    // results screen must be on top.
    QStringList rows() const {
        QStringList out;
        for (const QX_RunSelectShareResEntity &row : selection()->shareResView()->daraArr()) {
            out << row.resourceId;
        }
        return out;
    }
    // Scrolls the row to the middle and lets the event loop run before fetching its cell, so that
    // the cell is on screen and can be tapped. Rows count from 0: row 2 holds id 9003.
    QX_RunSelectShareResCell *rowCell(int row) {
        TableView *table = selection()->shareResView()->resTab();
        table->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        spin();
        return qobject_cast<QX_RunSelectShareResCell *>(table->cellForRow(IndexPath{0, row}));
    }
    // A tap toggles, so a second call for the same row takes the tick away again. Gives false when
    // the row has no cell.
    bool tick(int row) {
        QX_RunSelectShareResCell *cell = rowCell(row);
        return cell && ui::tap(cell->selectedBtn());
    }
    // Neither pull waits for its reply here; the caller waits for the change it expects, such as a
    // new row count.
    void pullUp() { ui::pullUp(selection()->shareResView()->resTab()); }
    void pullDown() { ui::pullDown(selection()->shareResView()->resTab()); }
};

// The history carries over from step to step, so the tags expected after a step build on those
// before it, and a step cannot be moved or dropped alone.
TEST_F(RunShareResTest, KeywordsAreKeptAsOrderedTagsAndTagsSearchAgain) {
    servePublic(1);
    QX_RunResInputSearchController *screen = openKeywordScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->eventId(), "501");
    EXPECT_TRUE(ui::visibleTexts().contains(t("公共资源")));
    EXPECT_TRUE(tags().isEmpty());

    struct Step {
        QString keyword;
        QStringList tagsAfter;
    };
    // Keywords are compared exactly as typed: case and a trailing space make a new tag, so "Java",
    // "java" and "Java " stand side by side.
    const QList<Step> steps = {
        {t("线性代数"), {t("线性代数")}},
        {"Java", {t("线性代数"), "Java"}},
        {"java", {t("线性代数"), "Java", "java"}},
        {"Java ", {t("线性代数"), "Java", "java", "Java "}},
        {t("线性代数"), {"Java", "java", "Java ", t("线性代数")}},  // searched again: moves last
        {"   ", {"Java", "java", "Java ", t("线性代数")}},          // blank: not kept, still searched
        {"", {"Java", "java", "Java ", t("线性代数")}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keyword.toStdString());
        QX_RunSelectShareResController *results = search(step.keyword);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->keyword(), step.keyword);
        EXPECT_EQ(results->eventId(), "501");
        const TestServer::Request sent = requestsTo(kShareResListEndpoint).last();
        EXPECT_EQ(sent.queryValue("courseName"), step.keyword);
        EXPECT_EQ(sent.queryValue("pageNow"), "1");
        // The scripted server ignores the page size and sends 4 rows here, so this checks only
        // what the client asks for.
        EXPECT_EQ(sent.queryValue("pageSize"), "20");
        back();
        EXPECT_EQ(tags(), step.tagsAfter);
    }
    ui::screenshot("public-resource-search-history");

    // A tag searches its keyword and leaves the order alone.
    const int before = int(requestsTo(kShareResListEndpoint).size());
    // The first tag is "Java" by now, because the repeated keyword moved from the front to the
    // end. The keyword screen stayed on the stack below the results, so `screen` is still the one
    // opened at the start.
    QX_KitButton *javaTag = screen->inputSearchView()->historyView()->keywordButtons().at(0);
    ASSERT_TRUE(ui::tap(javaTag));
    ASSERT_NE(waitForSelection(before + 1), nullptr);
    EXPECT_EQ(requestsTo(kShareResListEndpoint).last().queryValue("courseName"), "Java");
    back();
    EXPECT_EQ(tags(), (QStringList{"Java", "java", "Java ", t("线性代数")}));

    // A keyword cannot add parameters to the list query.
    QX_RunSelectShareResController *crafted = search(QStringLiteral("a&eventId=1&pageSize=999"));
    ASSERT_NE(crafted, nullptr);
    const TestServer::Request sent = requestsTo(kShareResListEndpoint).last();
    // An unescaped "&" would split the text into separate parameters. Getting it back whole as
    // courseName shows that it was encoded, and the two checks below show that the real values
    // still stand.
    EXPECT_EQ(sent.queryValue("courseName"), "a&eventId=1&pageSize=999");
    EXPECT_EQ(sent.queryValue("eventId"), "501");
    EXPECT_EQ(sent.queryValue("pageSize"), "20");
    back();

    // Clearing empties the row at once and for good; the next search starts a new history.
    ASSERT_TRUE(ui::tap(ui::find<QLabel>(t("清空搜索记录"))));
    EXPECT_TRUE(tags().isEmpty());
    ASSERT_NE(search(t("概率论")), nullptr);
    back();
    // One tag only: had the old history merely been hidden, this search would have brought it back
    // with the new keyword.
    EXPECT_EQ(tags(), QStringList{t("概率论")});
}

// Three pages of 12 rows, so appending gives 12, 24 and then 36 rows, and a fourth request would
// be one too many.
TEST_F(RunShareResTest, PagesFollowThePageCountAndTicksAreSentInTickOrder) {
    servePublic(3, 12);
    openKeywordScreen();
    QX_RunSelectShareResController *results = search(t("数据结构"));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(rows().size(), 12);
    EXPECT_EQ(rows().first(), "9001");
    ui::screenshot("public-resource-selection");

    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return rows().size() == 24; }));
    EXPECT_EQ(requestsTo(kShareResListEndpoint).last().queryValue("pageNow"), "2");
    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return rows().size() == 36; }));
    EXPECT_EQ(requestsTo(kShareResListEndpoint).last().queryValue("pageNow"), "3");
    const int listed = int(requestsTo(kShareResListEndpoint).size());
    EXPECT_EQ(selection()->shareResView()->resTab()->loadMoreFooter()->text(), t("没有更多数据了"));
    pullUp();
    spin(6);
    // Whatever the pull asked has arrived before the count says it asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(int(requestsTo(kShareResListEndpoint).size()), listed) << "no page after the last";

    // Ticking the third row, then the first; the second ticked and unticked.
    ASSERT_TRUE(ui::waitFor([&] { return !schedtest::stillLoading(results); }));
    // Row 2 is id 9003 and row 0 is 9001, so the tick order runs against the list order and the
    // two can be told apart in the request. Row 1, toggled twice, must leave no 9002 behind.
    ASSERT_TRUE(tick(2));
    ASSERT_TRUE(tick(0));
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(tick(1));
    EXPECT_TRUE(rowCell(2)->selectedBtn()->isChecked());
    EXPECT_FALSE(rowCell(1)->selectedBtn()->isChecked());

    // A pull-down shows page 1 again with the same ticks, and the next pull-up asks for page 2.
    pullDown();
    // The count falls from 36 to 12, so the wait cannot pass on the old rows.
    ASSERT_TRUE(ui::waitFor([&] { return rows().size() == 12; }));
    EXPECT_EQ(requestsTo(kShareResListEndpoint).last().queryValue("pageNow"), "1");
    EXPECT_EQ(selection()->shareResView()->resTab()->loadMoreFooter()->text(), t("点击或上拉加载更多"));
    EXPECT_TRUE(rowCell(2)->selectedBtn()->isChecked());
    EXPECT_TRUE(rowCell(0)->selectedBtn()->isChecked());
    // The page position has to go back along with the rows; if it stayed at 3 of 3, this pull
    // would ask for nothing.
    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return rows().size() == 24; }));
    EXPECT_EQ(requestsTo(kShareResListEndpoint).last().queryValue("pageNow"), "2");

    // Attaching posts the ids in tick order, once each, and lands on the event detail.
    QStringList posted;
    QObject listener;
    // Observing starts before the tap, so a notification sent on the way back to the detail is
    // caught. Collecting names in a list also shows a second one.
    NotificationCenter::defaultCenter().addObserver(&listener, QStringLiteral("UpdateEventResources"),
                                                    [&](const Notification &n) { posted << n.name; });
    server_.on(kModule, kShareResAttachEndpoint, QJsonObject{{"status", 1}, {"msg", t("添加成功")}});
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("确定"))));
    // Compares with the detail opened at the start: attaching must return to that screen, not push
    // a new one.
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == detail_.data(); }));
    spin(6);
    ASSERT_EQ(requestsTo(kShareResAttachEndpoint).size(), 1);
    const TestServer::Request attach = requestsTo(kShareResAttachEndpoint).first();
    // The whole form is compared as an ordered list, so an extra, missing or moved field fails as
    // well as a wrong value.
    EXPECT_EQ(attach.form, (QList<QPair<QString, QString>>{
                               {"accountId", "10001"}, {"eventId", "501"}, {"ids", "9003,9001"}, {"type", "1"}}));
    EXPECT_EQ(posted, QStringList{"UpdateEventResources"});
    EXPECT_EQ(nav_->viewControllers().size(), 2) << "the keyword screen left with the selection";
}

// Page 2 that does not come ("网络错误", or a refused status): the rows stay, the footer says it
// failed, and the next pull asks for page 2 again, never page 3; its rows then follow page 1's. A
// first page that does not come says so over the empty list, and a tap on that asks again.
TEST_F(RunShareResTest, AFailedPageIsAskedAgainAndItsRowsShow) {
    // With the clock pinned, time moves on only where the test advances it.
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    struct Case {
        const char *what;
        QByteArray reply;
        int http;
    };
    // One failure is an HTTP error, the other a readable reply under HTTP 200 whose status is -1;
    // both must end in the same notice and footer.
    for (const Case &c : {Case{"HTTP 500", "x", 500}, Case{"refused", R"({"status":-1})", 200}}) {
        SCOPED_TRACE(c.what);
        servePublic(3, 12);
        openKeywordScreen();
        QX_RunSelectShareResController *results = search(t("数据结构"));
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(rows().size(), 12);
        // Swapped in once page 1 has been shown, so the failure hits page 2 alone.
        server_.on(kModule, kShareResListEndpoint, c.reply, c.http);
        pullUp();
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices() == QStringList{t("网络错误")}; }));
        ASSERT_TRUE(ui::waitFor([&] { return !schedtest::stillLoading(results); }));
        EXPECT_EQ(rows().size(), 12);
        LoadMoreFooter *footer = results->shareResView()->resTab()->loadMoreFooter();
        EXPECT_EQ(footer->text(), t("加载失败，点击或上拉重试"));
        ui::screenshot(QStringLiteral("public-resource-failed-page-%1").arg(c.http));
        Clock::advance(3000);

        servePublic(3, 12);
        pullUp();
        ASSERT_TRUE(ui::waitFor([&] { return rows().size() == 24; }));
        EXPECT_EQ(rows().at(12), "9013") << "page 2's first row follows page 1";
        QStringList pages;
        for (const TestServer::Request &request : requestsTo(kShareResListEndpoint)) {
            pages << request.queryValue("pageNow");
        }
        // Page 1, the failed page 2 and its repeat. Moving the page number on before the reply had
        // succeeded would give 1, 2, 3 and lose twelve rows.
        EXPECT_EQ(pages, (QStringList{"1", "2", "2"}));
        EXPECT_EQ(footer->text(), t("点击或上拉加载更多"));
        // Takes the screens down so that the next case opens its own. The fixture still holds the
        // pointer, hence the null; `results` and `footer` must not be used after this.
        delete window_;
        window_ = nullptr;
        spin();
        Clock::advance(3000);
        // Without this the second case's page list would begin with the 1, 2, 2 of the first.
        server_.clearRequests();
    }

    // The first page.
    servePublic(3, 12);
    openKeywordScreen();
    // Set after the keyword screen has opened but before the search, so page 1 itself fails.
    server_.on(kModule, kShareResListEndpoint, "x", 500);
    QX_RunSelectShareResController *results = search(t("数据结构"));
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices() == QStringList{t("网络错误")}; }));
    QAbstractButton *failure = UITableView_EmptyData::failureView(results->shareResView()->resTab());
    ASSERT_NE(failure, nullptr) << "a failure, never an empty list";
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), t("加载失败，点击或下拉重试"));
    EXPECT_TRUE(ui::textFitProblems(failure).isEmpty()) << ui::textFitProblems(failure).join("\n").toStdString();
    ui::screenshot("public-resource-failed-first-page");
    // The server must recover before the tap, since the tap sends the new request.
    servePublic(3, 12);
    ASSERT_TRUE(ui::tap(failure));
    ASSERT_TRUE(ui::waitFor([&] { return rows().size() == 12; }));
    EXPECT_EQ(UITableView_EmptyData::failureView(results->shareResView()->resTab()), nullptr);
}

// The page shown is 1 and the count is 0. A client that stopped only when the two were equal would
// go on asking, so the end has to hold for a page beyond the count as well.
TEST_F(RunShareResTest, APageCountOfNoneAsksForNoFurtherPage) {
    // A server that counts no pages yet sends a first page of rows.
    server_.on(kModule, kShareResListEndpoint, [](const TestServer::Request &request) {
        QJsonObject reply = shareResPage(request.queryValue("courseName"), 1, 1, 12);
        // Replaces only the page object; the 12 rows stay, and the answer is the same whatever
        // page is asked for.
        reply["page"] = QJsonObject{{"pageNo", 1}, {"pageCount", 0}};
        return jsonReply(reply);
    });
    openKeywordScreen();
    ASSERT_NE(search(t("数据结构")), nullptr);
    ASSERT_EQ(rows().size(), 12);
    EXPECT_EQ(selection()->shareResView()->resTab()->loadMoreFooter()->text(), t("没有更多数据了"));
    pullUp();
    pullUp();
    // The pull-down's request for page 1 is the marker: anything the pull-ups sent came before it.
    pullDown();
    // Waits for at least two, not exactly two, so that a stray request reaches the comparison
    // below, where a page 2 sent by a pull-up would stand between the two 1s.
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kShareResListEndpoint).size() >= 2; }, 5000, "page 1 again"));
    spin();
    QStringList pages;
    for (const TestServer::Request &request : requestsTo(kShareResListEndpoint)) {
        pages << request.queryValue("pageNow");
    }
    EXPECT_EQ(pages, (QStringList{"1", "1"}));
}

// Takes one results screen through three failed attempts: nothing ticked, a refusal with the
// server's text, and a body that cannot be read.
TEST_F(RunShareResTest, AttachFailuresKeepTheScreenAndItsTicks) {
    servePublic(1);
    openKeywordScreen();
    QX_RunSelectShareResController *results = search("C");
    ASSERT_NE(results, nullptr);

    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("确定"))));
    spin();
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("至少选择一个资源添加")});
    // The empty selection is caught in the client, before a request goes out.
    EXPECT_TRUE(requestsTo(kShareResAttachEndpoint).isEmpty());
    // Hidden before the next attempt, because the waits below ask only for some notice and would
    // pass at once on the old one.
    results->viewNetError()->hideNotice();

    ASSERT_TRUE(tick(1));
    server_.on(kModule, kShareResAttachEndpoint, QJsonObject{{"status", 0}, {"msg", t("资源已添加")}});
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("确定"))));
    ASSERT_TRUE(ui::waitFor([&] { return !ui::visibleNotices().isEmpty(); }));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("资源已添加")});
    // Pointer equality shows that the very same screen is still up, not a new one without the
    // tick.
    EXPECT_EQ(selection(), results);
    results->viewNetError()->hideNotice();

    // This body holds no message to pass on, so the general network text is expected instead.
    server_.on(kModule, kShareResAttachEndpoint, QByteArray("not json"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("确定"))));
    ASSERT_TRUE(ui::waitFor([&] { return !ui::visibleNotices().isEmpty(); }));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("网络错误")});
    EXPECT_EQ(selection(), results);
    EXPECT_TRUE(rowCell(1)->selectedBtn()->isChecked());
    // Loading must end after a failure too, or the screen would stay busy.
    EXPECT_FALSE(schedtest::stillLoading(results));
}

TEST_F(RunShareResTest, OpeningAResourceFollowsItsKindAndNeverTicks) {
    servePublic(1, 4);
    openKeywordScreen();
    QX_RunSelectShareResController *results = search("V");
    ASSERT_NE(results, nullptr);
    // Row 2 is "v3.mp4": the resource detail screen, titled with the file name, no request.
    QX_RunSelectShareResCell *video = rowCell(2);
    ASSERT_NE(video, nullptr);
    // Taps the middle of the row, not its tick button, so this goes the way of opening rather than
    // selecting.
    ASSERT_TRUE(ui::tap(video, QPoint(video->width() / 2, video->height() / 2)));
    spin(6);
    auto *detail = qobject_cast<QX_RunResourcesDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->resTitle(), "v3.mp4");
    EXPECT_EQ(detail->resourcesId(), "9003");
    EXPECT_EQ(detail->resourceType(), 2);
    EXPECT_EQ(detail->presentedViewController(), nullptr) << "no player from here";
    back();
    // Checks the stored selection and the button's state separately, since either could change
    // without the other.
    EXPECT_TRUE(results->shareResView()->selectArr().isEmpty());
    EXPECT_FALSE(rowCell(2)->selectedBtn()->isChecked());
}

}  // namespace
