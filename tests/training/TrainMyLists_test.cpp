// "我预约的课程" and "我收藏的课程": pages of ten up to the page count and no further, a page
// counter that moves on only once a page came and goes back to 1 with a delivered first page,
// "totalCount" 0 emptying either list, failures keeping the rows, the loading view, the
// collections following "reloadMyFindTrainData", and a row opening its course marked booked or
// collected.

#include "TrainSearchFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainMyApplyController.h"
#include "training/QX_FindTrainMyCell.h"
#include "training/QX_FindTrainMyCollectController.h"
#include "uikit/UITableView_EmptyData.h"

#include "TextFit.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

const QString kApply = QStringLiteral("queryenroll.json");
const QString kCollect = QStringLiteral("querycollect.json");

// One of the two screens, driven alike.
struct Screen {
    const char *title;
    const char *endpoint;
    const char *method;
    bool booked;
};
const QList<Screen> kScreens{{"我预约的课程", "queryenroll.json", "GET", true},
                             {"我收藏的课程", "querycollect.json", "POST", false}};

class TrainMyListsTest : public TrainSearchFixture {
protected:
    // Pushes the screen; unless told not to, waits for its first page.
    void open(const Screen &screen, bool waitFirstPage = true) {
        endpoint_ = QString::fromUtf8(screen.endpoint);
        if (screen.booked) {
            apply_ = new QX_FindTrainMyApplyController;
            collect_ = nullptr;
            push(apply_);
        } else {
            collect_ = new QX_FindTrainMyCollectController;
            apply_ = nullptr;
            push(collect_);
        }
        if (waitFirstPage) {
            ASSERT_TRUE(waitAsked(1));
        }
    }
    void close() {
        waitHandled();
        Clock::advance(2100);
        nav_->popToViewController(home_, false);
        ui::spin();
        server_.clearRequests();
    }
    bool waitAsked(int count) {
        const bool arrived = ui::waitFor([&] { return trainSent(endpoint_).size() >= count; }, 5000, "page sent");
        waitHandled();
        return arrived;
    }
    [[nodiscard]] QX_FindTrainMyListView *list() const {
        return apply_ ? static_cast<QX_FindTrainMyListView *>(apply_->myApplyView())
                      : static_cast<QX_FindTrainMyListView *>(collect_->myCollectView());
    }
    [[nodiscard]] QX_BaseViewController *screen() const {
        return apply_ ? static_cast<QX_BaseViewController *>(apply_) : collect_;
    }
    [[nodiscard]] int rows() const { return int(list()->listArr().size()); }
    // Pulls and returns the pages asked for by that pull ("" when none).
    QString pull(bool down) { return TrainSearchFixture::pull(list()->listTab(), endpoint_, down); }
    [[nodiscard]] bool emptyShown() const {
        QLabel *background = UITableView_EmptyData::backgroundView(list()->listTab());
        return background && background->isVisible() && background->text() == "暂无数据";
    }
    // The list says its load failed and offers to try again.
    [[nodiscard]] QAbstractButton *failureShown() const {
        QAbstractButton *failure = UITableView_EmptyData::failureView(list()->listTab());
        return failure && failure->isVisible() && failure->text() == "加载失败，点击或下拉重试" ? failure : nullptr;
    }

    QString endpoint_;
    QX_FindTrainMyApplyController *apply_ = nullptr;
    QX_FindTrainMyCollectController *collect_ = nullptr;
};

// 25 courses: 10, 20, 25 rows, then a pull-up asks for nothing; after a pull-down the next
// pull-up asks for page 2. Each request's URL or form, and the loading view (the appointments
// on the first request only, the collections on every one).
TEST_F(TrainMyListsTest, PagesOfTenUpToThePageCount) {
    for (const Screen &s : kScreens) {
        SCOPED_TRACE(s.title);
        servePaged(QString::fromUtf8(s.endpoint), 25);
        gate_->hold(QString::fromUtf8(s.endpoint));
        open(s, false);
        ASSERT_TRUE(ui::waitFor([&] { return loadingShown(screen()); }, 5000, "loading view"));
        gate_->release(endpoint_);
        ASSERT_TRUE(waitAsked(1));
        EXPECT_FALSE(loadingShown(screen()));
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(s.title)));
        EXPECT_EQ(list()->geometry(), QRect(0, 64, 375, 603));
        const TestServer::Request first = trainSent(endpoint_).first();
        EXPECT_EQ(first.method, QString::fromUtf8(s.method));
        if (s.booked) {
            EXPECT_EQ(first.query, "userId=12&pageNow=1&pageSize=10");
        } else {
            EXPECT_EQ(first.form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"pageNow", "1"}, {"pageSize", "10"}}));
        }
        EXPECT_EQ(rows(), 10);
        ui::screenshot(s.booked ? "training-my-apply" : "training-my-collect");

        gate_->hold(endpoint_);
        const qsizetype before = trainSent(endpoint_).size();
        ui::pullUp(list()->listTab());
        ASSERT_TRUE(ui::waitFor([&] { return trainSent(endpoint_).size() > before || loadingShown(screen()); }));
        EXPECT_EQ(loadingShown(screen()), !s.booked) << "the loading view on a further page";
        gate_->release(endpoint_);
        ASSERT_TRUE(waitAsked(int(before) + 1));
        EXPECT_EQ(pagesAsked(endpoint_).mid(before).join(","), "2");
        EXPECT_EQ(rows(), 20);
        EXPECT_EQ(pull(false), "3");
        EXPECT_EQ(rows(), 25);
        EXPECT_EQ(list()->listArr().last().courseName, "课程-25");
        EXPECT_EQ(pull(false), "");
        EXPECT_EQ(pull(true), "1");
        EXPECT_EQ(rows(), 10);
        EXPECT_EQ(pull(false), "2");
        EXPECT_EQ(rows(), 20);
        close();
    }
}

// A single page of 4 asks for nothing more; a failed further page keeps the rows with "网络错误！"
// and is asked for again, and so is a refused one; a failed pull-down keeps the rows, and the next
// pull-up asks for the page after them; "totalCount" 0 of an accepted page empties the list with
// "暂无数据！".
TEST_F(TrainMyListsTest, FailuresKeepTheRowsAndAnEmptyAnswerEmpties) {
    for (const Screen &s : kScreens) {
        SCOPED_TRACE(s.title);
        servePaged(QString::fromUtf8(s.endpoint), 4);
        open(s);
        EXPECT_EQ(rows(), 4);
        EXPECT_EQ(pull(false), "");

        servePaged(endpoint_, 14);
        EXPECT_EQ(pull(true), "1");
        EXPECT_EQ(list()->pageCount(), 2);
        checkPaging(list()->listTab(), endpoint_,
                    {{"fails", Answer::Fails, false, "2", 10, "网络错误！"},
                     {"arrives", Answer::Page, false, "2", 14, ""},
                     {"pull-down fails", Answer::Fails, true, "1", 14, "网络错误！"},
                     {"the rows stay the list's: nothing more to ask", Answer::Page, false, "", 14, ""},
                     {"pull-down", Answer::Page, true, "1", 10, ""},
                     {"a failed pull-down over page 1", Answer::Fails, true, "1", 10, "网络错误！"},
                     {"the page after the rows shown", Answer::Page, false, "2", 14, ""},
                     {"nothing more", Answer::Page, false, "", 14, ""},
                     {"pull-down", Answer::Page, true, "1", 10, ""},
                     {"refused", Answer::Refused, false, "2", 10, "网络错误！"},
                     {"refused pull-down", Answer::Refused, true, "1", 10, "网络错误！"}},
                    [&] { return rows(); });
        EXPECT_EQ(pull(true), "1");
        EXPECT_EQ(rows(), 10);
        // A page count of 0 beside rows: the counter is not below it, so nothing more is asked.
        serveTrain(endpoint_, page(courses(1, 4), 0, 4));
        EXPECT_EQ(pull(true), "1");
        EXPECT_EQ(rows(), 4);
        EXPECT_EQ(pull(false), "");
        servePaged(endpoint_, 0);
        EXPECT_EQ(pull(true), "1");
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(noticesShown(), "暂无数据！");
        EXPECT_TRUE(emptyShown());
        EXPECT_EQ(pull(false), "");
        close();
    }
}

// Bad answers, to the first page and to a pull-down over rows shown: each ends the loading view
// with the screen's text and keeps the rows; only an accepted page is shown.
TEST_F(TrainMyListsTest, BadAnswersEndInTheScreensTextAndKeepTheRows) {
    struct Case {
        const char *what;
        QByteArray body;
        int http;
        const char *notice;
        int rows;  // after the first page; a pull-down over 4 rows keeps 4 unless the answer is shown
    };
    const QList<Case> cases{
        {"HTTP 500", R"({"status":1,"page":{"pageCount":1,"totalCount":1},"data":[{"courseId":"1"}]})", 500,
         "网络错误！", 0},
        {"fields missing", R"({"status":1})", 200, "网络错误！", 0},
        {"no page", R"({"status":1,"data":[{"courseId":"1"}]})", 200, "网络错误！", 0},
        {"page of another type", R"({"status":1,"page":"1","data":[{"courseId":"1"}]})", 200, "网络错误！", 0},
        {"rows left out of a full page", R"({"status":1,"page":{"pageCount":1,"totalCount":3}})", 200, "网络错误！",
         0},
        {"data of another type", R"({"status":1,"page":{"pageCount":1,"totalCount":1},"data":"x"})", 200,
         "网络错误！", 0},
        {"data an object", R"({"status":1,"page":{"pageCount":1,"totalCount":1},"data":{"courseId":"1"}})", 200,
         "网络错误！", 0},
        {"status as text", R"({"status":"ok","page":{"pageCount":1,"totalCount":1},"data":[{"courseId":"1"}]})",
         200, "网络错误！", 0},
        {"error status", R"({"status":0,"msg":"系统繁忙","page":{"pageCount":1,"totalCount":1},"data":[{}]})", 200,
         "网络错误！", 0},
        {"no status", R"({"page":{"pageCount":1,"totalCount":1},"data":[{"courseId":"1"}]})", 200, "网络错误！", 0},
        {"not an object", R"([1,2])", 200, "网络错误！", 0},
        {"counts as text, numbers for texts",
         R"({"status":"1","page":{"pageCount":"1","totalCount":"1"},"data":[{"courseId":9,"courseName":5,"isOverdue":1}]})",
         200, "", 1},
        {"an empty page without rows", R"({"status":1,"page":{"pageCount":0,"totalCount":0}})", 200, "暂无数据！", 0},
        {"an empty page", R"({"status":1,"page":{"pageCount":0,"totalCount":0},"data":[]})", 200, "暂无数据！", 0},
    };
    for (const Screen &s : kScreens) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.title) + " " + c.what);
            serveTrainRaw(QString::fromUtf8(s.endpoint), c.body, c.http);
            open(s);
            EXPECT_FALSE(loadingShown(screen()));
            EXPECT_EQ(noticesShown(), QString::fromUtf8(c.notice));
            EXPECT_EQ(rows(), c.rows);
            // A failed first page is never "no data".
            const bool failed = QByteArray(c.notice) == "网络错误！";
            EXPECT_EQ(emptyShown(), c.rows == 0 && !failed);
            EXPECT_EQ(failureShown() != nullptr, failed);

            servePaged(endpoint_, 4);
            EXPECT_EQ(pull(true), "1");
            ASSERT_EQ(rows(), 4);
            EXPECT_EQ(failureShown(), nullptr);
            const QString firstShown = list()->listArr().first().courseName;
            serveTrainRaw(endpoint_, c.body, c.http);
            EXPECT_EQ(pull(true), "1");
            EXPECT_EQ(noticesShown(), QString::fromUtf8(c.notice));
            const bool shown = c.rows > 0 || QByteArray(c.notice) == "暂无数据！";
            EXPECT_EQ(rows(), shown ? c.rows : 4);
            if (!shown) {
                EXPECT_EQ(list()->listArr().first().courseName, firstShown);
            }
            EXPECT_FALSE(loadingShown(screen()));
            close();
        }
    }
}

// A failed first page says so in place of the rows, and a tap on that text asks again; a first
// page that then comes empty says "暂无数据".
TEST_F(TrainMyListsTest, AFailedFirstPageSaysSoAndATapAsksAgain) {
    for (const Screen &s : kScreens) {
        SCOPED_TRACE(s.title);
        serveTrainRaw(QString::fromUtf8(s.endpoint), R"({"status":-1})", 200);
        open(s);
        EXPECT_EQ(noticesShown(), "网络错误！");
        QAbstractButton *failure = failureShown();
        ASSERT_NE(failure, nullptr);
        EXPECT_FALSE(emptyShown());
        EXPECT_EQ(ui::textFitProblems(screen()), QStringList());
        ui::screenshot(s.booked ? "train-my-apply-failed-first-page" : "train-my-collect-failed-first-page");

        servePaged(endpoint_, 4);
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(waitAsked(2));
        EXPECT_EQ(rows(), 4);
        EXPECT_EQ(failureShown(), nullptr);

        serveTrainRaw(endpoint_, "<html>", 500);
        EXPECT_EQ(pull(true), "1");
        EXPECT_EQ(rows(), 4) << "rows shown stay";
        EXPECT_EQ(failureShown(), nullptr);
        Clock::advance(2100);
        servePaged(endpoint_, 0);
        EXPECT_EQ(pull(true), "1");
        EXPECT_EQ(rows(), 0);
        EXPECT_TRUE(emptyShown());
        EXPECT_EQ(failureShown(), nullptr);
        close();
    }
}

// The collections reload page 1 on "reloadMyFindTrainData" from any sender; the appointments do
// not listen.
TEST_F(TrainMyListsTest, CollectionsFollowTheDetailScreens) {
    for (const Screen &s : kScreens) {
        SCOPED_TRACE(s.title);
        servePaged(QString::fromUtf8(s.endpoint), 25);
        open(s);
        EXPECT_EQ(pull(false), "2");
        QObject sender;
        for (QObject *object : {static_cast<QObject *>(nullptr), &sender}) {
            const qsizetype before = trainSent(endpoint_).size();
            NotificationCenter::defaultCenter().post(QStringLiteral("reloadMyFindTrainData"), object);
            ASSERT_TRUE(server_.waitUntilAllArrived());
            waitHandled();
            EXPECT_EQ(pagesAsked(endpoint_).mid(before).join(","), s.booked ? "" : "1");
            EXPECT_EQ(rows(), s.booked ? 20 : 10);
        }
        close();
    }
}

// A row opens its course: from the appointments booked, from the collections collected; the
// rows show their prices, an ended course "课程已结束".
TEST_F(TrainMyListsTest, ARowOpensItsCourseMarked) {
    serveTrain("querycoursedetails.json", QJsonObject{{"status", 0}, {"msg", ""}});
    serve("companydetails.json", QJsonObject{{"status", 0}, {"msg", ""}});
    for (const Screen &s : kScreens) {
        SCOPED_TRACE(s.title);
        QJsonObject booked = course(5, "会计实务", "1");
        booked.insert("tid", "77");
        serveTrain(QString::fromUtf8(s.endpoint), page({booked, course(6, "Java 入门")}, 1, 2));
        open(s);
        auto *ended = qobject_cast<QX_FindTrainMyCell *>(list()->listTab()->cellForRow({0, 0}));
        ASSERT_NE(ended, nullptr);
        EXPECT_EQ(ended->coursePriceLable()->text(), "课程已结束");
        auto *running = qobject_cast<QX_FindTrainMyCell *>(list()->listTab()->cellForRow({0, 1}));
        EXPECT_EQ(running->coursePriceLable()->text(), QString::fromUtf8("\u00a51280元"));
        ASSERT_TRUE(ui::tap(ended));
        ASSERT_TRUE(ui::waitFor([&] { return topClass() == "QX_FIndTrainDetailViewCotroller"; }, 5000, "detail"));
        auto *detail = qobject_cast<QX_FIndTrainDetailViewCotroller *>(nav_->topViewController());
        EXPECT_EQ(detail->trainId(), "5");
        EXPECT_EQ(detail->tid(), "77");
        EXPECT_EQ(detail->couseName(), "会计实务");
        EXPECT_EQ(detail->companyId(), "31");
        EXPECT_EQ(detail->isOverdue(), "1");
        EXPECT_EQ(detail->isEnroll(), s.booked ? "1" : "");
        EXPECT_EQ(detail->isApplay(), s.booked);
        EXPECT_EQ(detail->isCollect(), !s.booked);
        close();
    }
}

}  // namespace
