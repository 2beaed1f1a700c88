// The course search: the request of every page (opening, filters, search, pulls), the area
// options of the place, paging that advances only on an arrived page and never past the last,
// the empty and failed answers, and a row opening the course.

#include "TrainSearchFixture.h"
#include "TextFit.h"
#include "platform/ui/RefreshHeader.h"
#include "trade/search/QX_TradeSearchButtonCell.h"
#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainCell.h"
#include "training/QX_FindTrainSearchViewController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>

namespace {

const QString kSearch = QStringLiteral("searchtrain.json");

class TrainSearchTest : public TrainSearchFixture {
protected:
    QX_FindTrainSearchViewController *open(const QString &keyWords, const QString &city) {
        search_ = new QX_FindTrainSearchViewController;
        search_->setKeyWords(keyWords);
        search_->setCityStringName(city);
        push(search_);
        EXPECT_TRUE(waitAsked(1));
        return search_;
    }
    // Waits until `count` searches have been sent and every answer handled.
    bool waitAsked(int count) {
        const bool arrived = ui::waitFor([&] { return trainSent(kSearch).size() >= count; }, 5000, "search sent");
        waitHandled();
        return arrived;
    }
    [[nodiscard]] QX_FindTrainSearchView *view() const { return search_->findTrainView(); }
    [[nodiscard]] QX_FindTrainLeadButtons *bar() const { return view()->findTrainLeadView(); }
    [[nodiscard]] QStringList rowNames() const {
        QStringList names;
        for (const QX_FindTrainEntity &entity : view()->dataArr()) {
            names << entity.courseName;
        }
        return names;
    }
    void choose(int filter, const QString &option) {
        ASSERT_TRUE(ui::tap(bar()->buttons().at(filter)));
        const int row = int(bar()->leadArr().indexOf(option));
        ASSERT_GE(row, 0) << option.toStdString();
        bar()->leadTab()->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
        ui::spin();
        ASSERT_TRUE(ui::tap(bar()->leadTab()->cellForRow({0, row})));
    }
    void searchFor(const QString &typed) {
        QLineEdit *field = view()->searchBarView()->searchBar();
        field->clear();
        if (!typed.isEmpty()) {
            ASSERT_TRUE(ui::type(field, typed));
        }
        ASSERT_TRUE(ui::tap(reinterpret_cast<QWidget *>(view()->searchBarView()->searchBtn())));
    }
    [[nodiscard]] TestServer::Request last() const { return trainSent(kSearch).last(); }

    QX_FindTrainSearchViewController *search_ = nullptr;
};

// Opening with no keyword for 西安市 sends its code and empty codes; every later request carries
// its filter codes: an untouched area the place's code, a district its code, "不限" nothing;
// the pages go to 3 of 3 and no further; a filter and a search start again at page 1.
TEST_F(TrainSearchTest, EveryRequestCarriesItsCodes) {
    servePaged(kSearch, 25);
    open("", "西安市");
    EXPECT_TRUE(ui::visibleTexts().contains("找培训"));
    EXPECT_EQ(lastQuery(kSearch),
              "userId=12&keyWord=&city=6101&coursePrice=&classType=&classTime=&pageNow=1&pageSize=10");
    EXPECT_EQ(view()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(view()->searchBarView()->geometry(), QRect(20, 10, 335, 40));
    EXPECT_EQ(view()->searchBarView()->searchBar()->placeholderText(), "课程名、机构名");
    EXPECT_EQ(bar()->geometry(), QRect(0, 60, 375, 40));
    EXPECT_EQ(view()->findTrainTab()->geometry(), QRect(0, 100, 375, 503));
    EXPECT_EQ(rowNames().size(), 10);

    struct Step {
        const char *what;
        std::function<void()> act;
        const char *page;         // "" when nothing is sent
        const char *city;
        const char *price;
        const char *classType;
        const char *keyWord;
        int rows;
        const char *firstRow;
    };
    const QList<Step> steps{
        {"pull-up", [&] { ui::pullUp(view()->findTrainTab()); }, "2", "6101", "", "", "", 20, "课程-1"},
        {"pull-up", [&] { ui::pullUp(view()->findTrainTab()); }, "3", "6101", "", "", "", 25, "课程-1"},
        {"pull-up past the last page", [&] { ui::pullUp(view()->findTrainTab()); }, "", "", "", "", "", 25, "课程-1"},
        {"价格从高到低", [&] { choose(1, "价格从高到低"); }, "1", "6101", "2", "", "", 10, "课程2-1"},
        {"pull-up", [&] { ui::pullUp(view()->findTrainTab()); }, "2", "6101", "2", "", "", 20, "课程2-1"},
        {"雁塔区", [&] { choose(0, "雁塔区"); }, "1", "610113", "2", "", "", 10, "课程2-1"},
        {"晚班", [&] { choose(2, "晚班"); }, "1", "610113", "2", "3", "", 10, "课程2-1"},
        {"area 不限", [&] { choose(0, "不限"); }, "1", "", "2", "3", "", 10, "课程2-1"},
        {"price 不限", [&] { choose(1, "不限"); }, "1", "", "0", "3", "", 10, "课程0-1"},
        {"search", [&] { searchFor(" 会计&x=1"); }, "1", "", "0", "3", " 会计&x=1", 10, "课程0-1"},
        {"pull-down", [&] { ui::pullDown(view()->findTrainTab()); }, "1", "", "0", "3", " 会计&x=1", 10, "课程0-1"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const qsizetype before = trainSent(kSearch).size();
        step.act();
        if (*step.page) {
            ASSERT_TRUE(waitAsked(int(before) + 1));
            const TestServer::Request sent = trainSent(kSearch).at(before);
            EXPECT_EQ(sent.value("pageNow"), QString::fromUtf8(step.page));
            EXPECT_EQ(sent.value("city"), QString::fromUtf8(step.city));
            EXPECT_EQ(sent.value("coursePrice"), QString::fromUtf8(step.price));
            EXPECT_EQ(sent.value("classType"), QString::fromUtf8(step.classType));
            EXPECT_EQ(sent.value("classTime"), "");
            EXPECT_EQ(sent.value("keyWord"), QString::fromUtf8(step.keyWord));
            EXPECT_FALSE(sent.hasQueryItem("x")) << "the keyword stays one value";
            EXPECT_EQ(sent.value("pageSize"), "10");
        } else {
            ASSERT_TRUE(server_.waitUntilAllArrived());
            waitHandled();
            EXPECT_EQ(trainSent(kSearch).size(), before);
        }
        EXPECT_EQ(rowNames().size(), step.rows);
        EXPECT_EQ(rowNames().value(0), QString::fromUtf8(step.firstRow));
        EXPECT_FALSE(bar()->isOpen());
        EXPECT_FALSE(loadingShown(search_));
        // "价格从高到低" and the other choices show whole or ending in "…" on their buttons.
        EXPECT_EQ(ui::textFitProblems(), QStringList());
    }
    EXPECT_EQ(bar()->currentTitles(), (QStringList{"不限", "不限", "晚班", "开课时间"}));
}

// Without a place the located city is searched and gives the area options; the search bar
// starts empty although a keyword was passed, and searching with it empty sends no keyword,
// with the loading view.
TEST_F(TrainSearchTest, WithoutAPlaceTheLocatedCityIsSearched) {
    session_.locModel.cityStr = QStringLiteral("西安市");
    servePaged(kSearch, 3);
    gate_->hold(kSearch);
    search_ = new QX_FindTrainSearchViewController;
    search_->setKeyWords("Java");
    push(search_);
    ASSERT_TRUE(ui::waitFor([&] { return trainSent(kSearch).size() == 1 || loadingShown(search_); }));
    EXPECT_TRUE(loadingShown(search_)) << "the first request shows the loading view";
    gate_->release(kSearch);
    ASSERT_TRUE(waitAsked(1));
    EXPECT_FALSE(loadingShown(search_));
    EXPECT_EQ(last().value("keyWord"), "Java");
    EXPECT_EQ(last().value("city"), "6101");
    EXPECT_EQ(search_->cityStringName(), "西安市");
    EXPECT_EQ(view()->searchBarView()->searchBar()->text(), "");
    EXPECT_EQ(bar()->classes(0).mid(0, 4), (QStringList{"不限", "新城区", "碑林区", "莲湖区"}));
    EXPECT_EQ(bar()->classes(0).size(), 14);

    gate_->hold(kSearch);
    searchFor("");
    ASSERT_TRUE(ui::waitFor([&] { return loadingShown(search_); }, 5000, "loading view"));
    gate_->release(kSearch);
    ASSERT_TRUE(waitAsked(2));
    EXPECT_EQ(last().value("keyWord"), "");
    EXPECT_EQ(last().value("city"), "6101");
    EXPECT_FALSE(loadingShown(search_));
}

// A row opens its course, not yet booked or collected; coming back does not repeat the areas.
TEST_F(TrainSearchTest, ARowOpensItsCourseAndTheAreasStayOnce) {
    serveTrain(kSearch, page({course(7, "会计实务", "1"), course(8, "Java 入门")}, 1, 2));
    serveTrain("querycoursedetails.json", QJsonObject{{"status", 0}, {"msg", ""}});
    serve("companydetails.json", QJsonObject{{"status", 0}, {"msg", ""}});
    open("", "西安市");
    ui::screenshot("training-search-ended-row");
    auto *ended = qobject_cast<QX_FindTrainCell *>(view()->findTrainTab()->cellForRow({0, 0}));
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->coursePriceLable()->text(), "课程已结束");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ui::tap(view()->findTrainTab()->cellForRow({0, 1})));
        ASSERT_TRUE(ui::waitFor([&] { return topClass() == "QX_FIndTrainDetailViewCotroller"; }, 5000, "detail"));
        auto *detail = qobject_cast<QX_FIndTrainDetailViewCotroller *>(nav_->topViewController());
        EXPECT_EQ(detail->trainId(), "8");
        EXPECT_EQ(detail->tid(), "8");
        EXPECT_EQ(detail->couseName(), "Java 入门");
        EXPECT_EQ(detail->companyId(), "31");
        EXPECT_EQ(detail->isOverdue(), "0");
        EXPECT_FALSE(detail->isApplay());
        EXPECT_FALSE(detail->isCollect());
        waitHandled();
        Clock::advance(2100);
        nav_->popViewController(false);
        ui::spin();
        EXPECT_EQ(bar()->classes(0).size(), 14);
        EXPECT_EQ(bar()->classes(0).count("雁塔区"), 1);
    }
    EXPECT_EQ(trainSent(kSearch).size(), 1) << "coming back asks for nothing";
}

// The filter open over the results: the options dimmed rows over the list, the untouched filter
// ticking "不限".
TEST_F(TrainSearchTest, AFilterOpensOverTheResults) {
    servePaged(kSearch, 6);
    open("", "西安市");
    ASSERT_TRUE(ui::tap(bar()->buttons().at(2)));
    ui::spin();
    EXPECT_TRUE(bar()->isOpen());
    EXPECT_EQ(bar()->geometry(), QRect(0, 60, 375, 543));
    auto *first = qobject_cast<QX_TradeSearchButtonCell *>(bar()->leadTab()->cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel()->text(), "不限");
    EXPECT_TRUE(bar()->isTicked(0));
    ui::screenshot("training-search-filter-open");

    // Open over the results, the list holds a desktop's keys: none reaches the screen under it,
    // and Escape folds it, choosing nothing.
    const qsizetype asked = trainSent(kSearch).size();
    ui::pressKeys(QStringLiteral("zz"));
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Down}) {
        ui::pressKey(key);
    }
    ui::spin();
    EXPECT_TRUE(bar()->isOpen());
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == bar()->leadTab() || bar()->leadTab()->isAncestorOf(focus)) << "Tab left the list";
    ui::pressKey(Qt::Key_Escape);
    ui::spin();
    EXPECT_FALSE(bar()->isOpen());
    EXPECT_EQ(bar()->geometry(), QRect(0, 60, 375, 40));
    EXPECT_FALSE(bar()->buttons().at(2)->isSelect());
    EXPECT_EQ(trainSent(kSearch).size(), asked);
    EXPECT_EQ(nav_->topViewController(), search_);

    ASSERT_TRUE(ui::tap(bar()->buttons().at(2)));
    ui::spin();
    ASSERT_TRUE(bar()->isOpen());
    ASSERT_TRUE(ui::tap(bar()->leadTab()->cellForRow({0, 1})));
    ASSERT_TRUE(waitAsked(2));
    EXPECT_EQ(last().value("classType"), "1");
}

// Answers other than a page: each ends the loading view with the screen's text and keeps the
// rows, but for "totalCount" 0, which empties the list ("暂无数据！" and "暂无数据" behind it).
TEST_F(TrainSearchTest, EmptyFailedAndBadAnswers) {
    struct Case {
        const char *what;
        QByteArray body;
        int http;
        const char *notice;
        int rows;
    };
    const QList<Case> cases{
        {"HTTP 500", R"({"status":1})", 500, "网络错误！", 2},
        {"status 0", R"({"status":0,"msg":"系统繁忙","page":{"pageCount":1,"totalCount":2},"data":[]})", 200,
         "网络错误！", 2},
        {"status as text", R"({"status":"1","page":{"pageCount":"1","totalCount":"1"},"data":[{"tid":9,"courseName":5}]})",
         200, "", 1},
        {"data of another type", R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":{"tid":"9"}})", 200, "", 2},
        {"not JSON", "<html>", 200, "网络错误！", 2},
        {"totalCount 0", R"({"status":1,"page":{"pageCount":0,"totalCount":0},"data":[]})", 200, "暂无数据！", 0},
        {"no page", R"({"status":1,"data":[]})", 200, "暂无数据！", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        serveTrain(kSearch, page({course(1, "会计实务"), course(2, "Java 入门")}, 1, 2));
        open("", "西安市");
        ASSERT_EQ(rowNames().size(), 2);
        serveTrainRaw(kSearch, c.body, c.http);
        searchFor("");
        ASSERT_TRUE(waitAsked(2));
        EXPECT_FALSE(loadingShown(search_));
        const QString notice = noticesShown();
        EXPECT_EQ(notice, QString::fromUtf8(c.notice));
        EXPECT_EQ(rowNames().size(), c.rows);
        QLabel *background = UITableView_EmptyData::backgroundView(view()->findTrainTab());
        EXPECT_EQ(background != nullptr && background->isVisible(), c.rows == 0);
        if (c.rows == 0) {
            EXPECT_EQ(background->text(), "暂无数据");
        }
        nav_->popToViewController(home_, false);
        ui::spin();
        server_.clearRequests();
    }
}

// A first search that fails or is refused says so in place of the rows, never "暂无数据"; a tap
// on that text asks again.
TEST_F(TrainSearchTest, AFailedFirstSearchSaysSoAndATapAsksAgain) {
    serveTrainRaw(kSearch, R"({"status":-1})", 200);
    open("", "西安市");
    EXPECT_EQ(noticesShown(), "网络错误！");
    EXPECT_EQ(UITableView_EmptyData::backgroundView(view()->findTrainTab()), nullptr);
    QAbstractButton *failure = UITableView_EmptyData::failureView(view()->findTrainTab());
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), "加载失败，点击或下拉重试");
    servePaged(kSearch, 3);
    ASSERT_TRUE(ui::tap(failure));
    ASSERT_TRUE(waitAsked(2));
    EXPECT_EQ(rowNames().size(), 3);
    EXPECT_EQ(UITableView_EmptyData::failureView(view()->findTrainTab()), nullptr);
}

// A further page that fails or is refused is asked for again by the next pull-up; a pull-down
// after three pages shows page 1 and the next pull-up asks for page 2.
TEST_F(TrainSearchTest, PagingAdvancesOnlyOnAnArrivedPage) {
    servePaged(kSearch, 35);
    open("", "西安市");
    checkPaging(view()->findTrainTab(), kSearch,
                {{"page 2 fails", Answer::Fails, false, "2", 10, "网络错误！"},
                 {"page 2 refused", Answer::Refused, false, "2", 10, "网络错误！"},
                 {"page 2", Answer::Page, false, "2", 20, ""},
                 {"page 3", Answer::Page, false, "3", 30, ""},
                 {"pull-down", Answer::Page, true, "1", 10, ""},
                 {"page 2 again", Answer::Page, false, "2", 20, ""}},
                [&] { return int(rowNames().size()); });
}


// A pull-up's page that answers after a filter choice started a new query is not appended to the
// new rows, and the next pull-up asks for page 2 of the new query.
TEST_F(TrainSearchTest, APageOfAnEarlierQueryIsDropped) {
    auto gate = gate_;
    server_.on(kTrainModule, kSearch, [gate](const TestServer::Request &request) {
        const QString price = request.value("coursePrice");
        gate->waitWhileHeld("page" + request.value("pageNow") + price);
        QJsonArray rows;
        for (int n = 1; n <= 10; ++n) {
            rows.append(course(n, QStringLiteral("课程%1-%2-%3").arg(price, request.value("pageNow")).arg(n)));
        }
        TestServer::Reply reply;
        reply.body = QJsonDocument(page(rows, 3, 30)).toJson(QJsonDocument::Compact);
        return reply;
    });
    open("", "西安市");
    gate_->hold("page2");
    ui::pullUp(view()->findTrainTab());
    ASSERT_TRUE(ui::waitFor([&] { return trainSent(kSearch).size() >= 2; }, 5000, "page 2 asked"));
    choose(1, "价格从低到高");
    ASSERT_TRUE(ui::waitFor([&] { return rowNames().value(0) == "课程1-1-1"; }, 5000, "the new query's rows"));
    gate_->release("page2");
    waitHandled();
    EXPECT_EQ(rowNames().size(), 10);
    EXPECT_EQ(rowNames().last(), "课程1-1-10");
    const qsizetype before = trainSent(kSearch).size();
    ui::pullUp(view()->findTrainTab());
    ASSERT_TRUE(waitAsked(int(before) + 1));
    EXPECT_EQ(trainSent(kSearch).at(before).value("pageNow"), "2");
    EXPECT_EQ(trainSent(kSearch).at(before).value("coursePrice"), "1");
    EXPECT_EQ(rowNames().size(), 20);
}

// A pasted keyword is cut to the fifty characters a server takes, in the field and on the wire;
// the courses of that search show.
TEST_F(TrainSearchTest, APastedKeywordIsCutToWhatTheServerTakes) {
    servePaged(kSearch, 5);
    open("", "西安市");
    QLineEdit *field = view()->searchBarView()->searchBar();
    ASSERT_TRUE(ui::paste(field, QString(10000, QChar(u'课'))));
    EXPECT_EQ(field->text(), QString(50, QChar(u'课')));
    ASSERT_TRUE(ui::tap(reinterpret_cast<QWidget *>(view()->searchBarView()->searchBtn())));
    ASSERT_TRUE(waitAsked(2));
    EXPECT_EQ(last().value("keyWord"), QString(50, QChar(u'课')));
    EXPECT_EQ(rowNames().size(), 5);
}

}  // namespace
