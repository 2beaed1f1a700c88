/*
 * Exercises the list of people the user may know in its two modes, suggestions loaded from the
 * server and results of a person search. Suggestions fetch their first page when the screen opens,
 * while a search is handed its first page and page count and asks the server only for what
 * follows. The tests script the replies, pull the list up or down or tap a row or its button, and
 * then compare the rows, the footer text and the pages requested. Later tests cover opening a
 * person, adding a friend, friend changes announced from elsewhere and opening the screen by its
 * route name.
 */
#include "PersonScreenFixture.h"

#include "ScrollGestures.h"

#include "core/QX_AppRouteTable.h"
#include "im/QX_FriendFlagNotice.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MayBeKnowController.h"
#include "messages/QX_MayBeKnowView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "uikit/QX_IndexPathButton.h"

#include <QLabel>
#include <atomic>

namespace {

using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

// The sex follows the id, so tests can predict the icon: 40 is even and gives 女, 41 is odd and
// gives 男. The flags are strings, and isFriends may also be empty, a third case that the row tap
// test uses.
QJsonObject recommendPerson(int id, const char *isFriends = "0", const char *isVerify = "0") {
    return QJsonObject{{"userId", QString::number(id)},
                       {"name", QStringLiteral("同学%1").arg(id)},
                       {"sex", id % 2 ? QString::fromUtf8("男") : QString::fromUtf8("女")},
                       {"isFriends", isFriends},
                       {"isVerify", isVerify}};
}

// Ids run on from the first without gaps, so pages with different starting points never share a
// person as long as their ranges do not overlap.
QJsonArray recommendPeople(int from, int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(recommendPerson(from + i));
    }
    return list;
}

// Adds the page count beside the data. A bare okReply has none, and then the list has to judge by
// the number of rows whether more may follow.
QJsonObject recommendPage(const QJsonArray &data, int pageCount) {
    QJsonObject body = okReply(data);
    body.insert("page", QJsonObject{{"pageCount", pageCount}});
    return body;
}

// Opens the screen in either mode and wraps the gestures and row lookups that the paging tests
// repeat.
class RecommendTest : public persontest::PersonScreenTest {
protected:
    // Title and mode are set before the push because showing the screen starts the load. It
    // returns once that load has settled, so a notice or rows can be checked at once. EXPECT is
    // used since ASSERT cannot stand in a function that returns a value.
    QX_MayBeKnowController *openSuggestions() {
        showStack();
        auto *screen = new QX_MayBeKnowController;
        screen->setTitleName(t("可能认识的人"));
        screen->setSearchFlage(false);
        push(screen);
        EXPECT_TRUE(settle(screen));
        return screen;
    }
    // The first page comes from the caller, as no request is made on opening; running the pending
    // events is therefore enough and there is no reply to wait for.
    QX_MayBeKnowController *openSearch(const QList<QX_UserBookEntity> &firstPage, int pageCount) {
        showStack();
        auto *screen = new QX_MayBeKnowController;
        screen->setTitleName(t("找人"));
        screen->setSearchFlage(true);
        screen->setKeyword(t("同学"));
        screen->setDataArray(firstPage);
        screen->setPageCount(pageCount);
        push(screen);
        spin();
        return screen;
    }
    // Builds the entities through the same fromReply conversion that takes a person object of a
    // server reply, so rows handed over and rows loaded have the same form.
    static QList<QX_UserBookEntity> entities(const QJsonArray &list) {
        QList<QX_UserBookEntity> out;
        for (const QJsonValue &v : list) {
            out.append(QX_UserBookEntity::fromReply(v.toObject()));
        }
        return out;
    }
    TableView *table(QX_MayBeKnowController *screen) { return screen->listView()->maybeKnowTableView(); }
    // Scrolls the row into view first and then asks for its cell. The returned pointer is meant
    // for immediate use; the tests fetch the row again after a change.
    QX_MayBeKnowTableViewCell *row(QX_MayBeKnowController *screen, int index) {
        table(screen)->scrollToRow(IndexPath{0, index}, TableView::ScrollPosition::Middle, false);
        spin();
        return qobject_cast<QX_MayBeKnowTableViewCell *>(table(screen)->cellForRow(IndexPath{0, index}));
    }
    // Makes the gesture but does not wait for a reply. A caller that expects one waits for the
    // request and then for the screen to settle, and a caller that expects none checks that the
    // request count stays the same.
    void pullUp(QX_MayBeKnowController *screen) {
        TableView *list = table(screen);
        // A pull starts once the last one is over: nothing loading.
        EXPECT_TRUE(ui::waitFor([&] {
            return !screen->viewDataLoading()->isAnimating() &&
                   list->loadMoreFooter()->state() != LoadMoreFooter::State::Loading;
        }));
        ui::pullUp(list);
        spin();
    }
    QString footerText(QX_MayBeKnowController *screen) { return table(screen)->loadMoreFooter()->text(); }
    void pullDown(QX_MayBeKnowController *screen) { ui::pullDown(table(screen)); }
    // Lists "page/size" for the POST requests, in the order they came. The GET that loads the
    // first suggestions is left out, so the result shows just what pulling the list asked for.
    QStringList pagesAsked(const QString &endpoint) const {
        QStringList pages;
        for (const TestServer::Request &r : requests(endpoint)) {
            if (r.method == QLatin1String("POST")) {
                pages << r.value("pageNow") + "/" + r.value("pageSize");
            }
        }
        return pages;
    }
};

TEST_F(RecommendTest, SuggestionsLoadTheFirstPageOfTwentyFive) {
    QJsonArray list = recommendPeople(40, 3);
    // The fourth person is already a friend, which gives the list one row whose button is disabled
    // and reads 已添加.
    list.append(recommendPerson(43, "1"));
    server_.on(persontest::kChat, "searchfriends.json", okReply(list));
    QX_MayBeKnowController *screen = openSuggestions();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ASSERT_EQ(requests("searchfriends.json").size(), 1);
    const TestServer::Request sent = requests("searchfriends.json").first();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.value("findUserType"), "1");
    EXPECT_EQ(sent.value("pageNow"), "1");
    EXPECT_EQ(sent.value("pageSize"), "25");
    EXPECT_TRUE(ui::visibleTexts().contains(t("可能认识的人")));
    ASSERT_EQ(screen->listView()->dataArray().size(), 4);
    EXPECT_EQ(row(screen, 0)->personNameLabel()->text(), t("同学40"));
    EXPECT_EQ(row(screen, 0)->personIdLabel()->text(), "100040");
    EXPECT_EQ(row(screen, 0)->sexImageView()->objectName(), "women");
    EXPECT_EQ(row(screen, 1)->sexImageView()->objectName(), "man");
    EXPECT_TRUE(row(screen, 0)->addFriendButton()->isEnabled());
    EXPECT_EQ(row(screen, 3)->addFriendButton()->text(), t("已添加"));
    EXPECT_FALSE(row(screen, 3)->addFriendButton()->isEnabled());
    ui::screenshot("recommend-list");
}

TEST_F(RecommendTest, StartLoadFailureOrNobody) {
    const struct {
        QJsonObject reply;
        const char *notice;
    } cases[] = {{okReply(QJsonArray{}), "没有可能认识的人"}, {refusedReply(), "数据加载失败"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        // Old routes are removed so that the reply of the previous round cannot answer this one.
        server_.server().clearRoutes();
        server_.on(persontest::kChat, "searchfriends.json", c.reply);
        QX_MayBeKnowController *screen = openSuggestions();
        EXPECT_EQ(takeNotice(), t(c.notice));
        EXPECT_TRUE(screen->listView()->dataArray().isEmpty());
    }
    // A later pull-down fills the list from page 1.
    server_.server().clearRoutes();
    // Forgets the requests of both start loads, so waiting for one request below really waits for
    // the pull-down.
    server_.clearRequests();
    server_.on(persontest::kChat, "searchfriends.json", recommendPage(recommendPeople(40, 2), 1));
    // The screen left on top is the one whose start load was refused, so this also shows that a
    // failed list can recover.
    QX_MayBeKnowController *screen = nav_ ? qobject_cast<QX_MayBeKnowController *>(top()) : nullptr;
    ASSERT_NE(screen, nullptr);
    pullDown(screen);
    ASSERT_TRUE(waitForRequests("searchfriends.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(pagesAsked("searchfriends.json"), QStringList{"1/25"});
    EXPECT_EQ(screen->listView()->dataArray().size(), 2);
}

// One page size for a whole search; the page moves on only when a page came; the count comes
// from the paged replies.
TEST_F(RecommendTest, SearchPagingFollowsTheReplies) {
    // Atomic because the test changes it while the reply handler, which may run outside the test's
    // thread, reads it.
    std::atomic<bool> failPages{false};
    server_.on(persontest::kChat, "userexactquery.json", [&failPages](const LoopbackServer::Request &request) {
        if (failPages.load()) {
            return persontest::jsonReply(refusedReply());
        }
        const int page = request.value("pageNow").toInt();
        return persontest::jsonReply(recommendPage(recommendPeople(page * 100, 2), 3));
    });
    // The search starts with a page count of 2, while each reply says 3. Only if the count of the
    // reply replaces the first one can page 3 be reached.
    QX_MayBeKnowController *screen = openSearch(entities(recommendPeople(100, 2)), 2);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(requests("userexactquery.json").isEmpty());
    EXPECT_EQ(screen->listView()->dataArray().size(), 2);

    pullUp(screen);  // page 2 arrives; the reply says there are 3
    ASSERT_TRUE(waitForRequests("userexactquery.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->pageNow(), 2);
    EXPECT_EQ(screen->pageCount(), 3);
    EXPECT_EQ(screen->listView()->dataArray().size(), 4);

    failPages = true;
    pullUp(screen);  // page 3 fails: the page stays at 2
    ASSERT_TRUE(waitForRequests("userexactquery.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(screen->pageNow(), 2);
    EXPECT_EQ(screen->listView()->dataArray().size(), 4);

    failPages = false;
    // The number of requests so far is read instead of assumed, so the wait is for one more than
    // there were, however many came before.
    const qsizetype before = requests("userexactquery.json").size();
    pullUp(screen);  // page 3 again
    ASSERT_TRUE(waitForRequests("userexactquery.json", int(before) + 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->pageNow(), 3);
    EXPECT_EQ(screen->listView()->dataArray().size(), 6);

    // The last page is here: the footer says so and a pull asks nothing.
    EXPECT_EQ(footerText(screen), t("没有更多数据了"));
    const qsizetype asked = requests("userexactquery.json").size();
    pullUp(screen);
    // Gives a request sent by mistake time to arrive; comparing the counts straight away could
    // pass before it was seen.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("userexactquery.json").size(), asked);

    pullDown(screen);
    ASSERT_TRUE(waitForRequests("userexactquery.json", int(asked) + 1));
    ASSERT_TRUE(settle(screen));
    // A pull-down starts over: page 1 replaces the six rows with its two instead of adding to
    // them.
    EXPECT_EQ(screen->pageNow(), 1);
    EXPECT_EQ(screen->listView()->dataArray().size(), 2);

    const QString size = QString::number(QX_MayBeKnowController::kPersonSearchPageSize);
    const QStringList pages = pagesAsked("userexactquery.json");
    EXPECT_EQ(pages.first(), "2/" + size);
    EXPECT_EQ(pages.last(), "1/" + size);
    // Leaves out the first and last request, checked above. For pages 2, 3, 3, 1 that leaves the
    // two requests for page 3, the failed one and its repeat.
    for (const QString &page : pages.mid(1, pages.size() - 2)) {
        EXPECT_EQ(page, "3/" + size) << "a failed page is asked for again, never skipped";
    }
    for (const TestServer::Request &r : requests("userexactquery.json")) {
        EXPECT_EQ(r.value("realName"), t("同学"));
        EXPECT_EQ(r.value("userId"), "12");
    }
}

// After a full first page of suggestions the next page is asked for; a short one is the last.
TEST_F(RecommendTest, SuggestionPagingAfterTheStartLoad) {
    server_.on(persontest::kChat, "searchfriends.json", [](const LoopbackServer::Request &request) {
        // The two loads differ in method: GET answers the start load with a full page of 25, POST
        // answers the pull with 3 people and a page count of 2.
        if (request.method == QLatin1String("GET")) {
            return persontest::jsonReply(okReply(recommendPeople(100, 25)));
        }
        return persontest::jsonReply(recommendPage(recommendPeople(200, 3), 2));
    });
    QX_MayBeKnowController *screen = openSuggestions();
    EXPECT_EQ(footerText(screen), t("点击或上拉加载更多"));
    pullUp(screen);
    ASSERT_TRUE(waitForRequests("searchfriends.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(pagesAsked("searchfriends.json"), QStringList{"2/25"});
    // 25 + 3 = 28 rows. Page 2 of 2 has come, so the footer changes to its end text and the next
    // pull sends nothing.
    EXPECT_EQ(screen->listView()->dataArray().size(), 28);
    EXPECT_EQ(footerText(screen), t("没有更多数据了"));
    EXPECT_TRUE(ui::visibleTexts().contains(t("没有更多数据了")));
    pullUp(screen);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("searchfriends.json").size(), 2);
    ui::screenshot("recommend-list-end");
}

// A short first page of suggestions, or a search of one page, is the whole list from the start.
TEST_F(RecommendTest, AOnePageListEndsAtOnce) {
    // One person fewer than the page size of 25 is enough to mark the end, as this reply carries
    // no page count.
    server_.on(persontest::kChat, "searchfriends.json", okReply(recommendPeople(100, 24)));
    QX_MayBeKnowController *screen = openSuggestions();
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(footerText(screen), t("没有更多数据了"));
    pullUp(screen);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("searchfriends.json").size(), 1);

    // Here it is the given page count of 1 that ends the list, not the two rows, since a search
    // may go on after a page that short.
    QX_MayBeKnowController *search = openSearch(entities(recommendPeople(100, 2)), 1);
    EXPECT_EQ(footerText(search), t("没有更多数据了"));
    pullUp(search);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(requests("userexactquery.json").isEmpty());
}

TEST_F(RecommendTest, RowTapsOpenThePersonByFriendship) {
    // The ids follow the row index, 40 for row 0 and so on, which the check of friendId further
    // down relies on.
    QJsonArray list{recommendPerson(40, "1"), recommendPerson(41, "0"), recommendPerson(42, "")};
    const struct {
        int row;
        int viewType;  // -1: nothing opens
    } cases[] = {{0, 0}, {1, 1}, {2, -1}};
    // Each round opens a fresh screen, so a person opened in the round before cannot be taken for
    // the result of this one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        QX_MayBeKnowController *screen = openSearch(entities(list), 1);
        QX_MayBeKnowTableViewCell *cell = row(screen, c.row);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(ui::tap(cell, QPoint(120, 40)));
        spin();
        if (c.viewType < 0) {
            EXPECT_EQ(top(), screen);
        } else {
            auto *person = qobject_cast<QX_EMFriendController *>(top());
            ASSERT_NE(person, nullptr);
            EXPECT_EQ(person->viewTypes(), c.viewType);
            EXPECT_EQ(person->friendId(), QString::number(40 + c.row));
        }
    }
}

TEST_F(RecommendTest, AddButtonAsksForAMessageOrAddsAtOnce) {
    server_.on(persontest::kChat, "sendcheckmsg.json", okReply());
    // 40 wants a verification message and 41 does not, so the same button leads to the message
    // screen for one and sends the request at once for the other.
    QJsonArray list{recommendPerson(40, "0", "1"), recommendPerson(41, "0", "0")};
    QX_MayBeKnowController *screen = openSearch(entities(list), 1);

    ASSERT_TRUE(ui::tap(row(screen, 0)->addFriendButton()));
    spin();
    auto *message = qobject_cast<QX_ChangeInfoController *>(top());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->addTypes(), 0);
    EXPECT_EQ(message->friendId(), "40");
    EXPECT_EQ(message->titleName(), t("验证消息"));
    nav_->popViewController(false);
    spin();

    ASSERT_TRUE(ui::tap(row(screen, 1)->addFriendButton()));
    ASSERT_TRUE(waitForRequests("sendcheckmsg.json", 1));
    ASSERT_TRUE(settle(screen));
    // The first request names 41, which also shows that opening the message screen for 40 had sent
    // nothing yet.
    const TestServer::Request sent = requests("sendcheckmsg.json").first();
    EXPECT_EQ(sent.value("userId"), "12");
    EXPECT_EQ(sent.value("friendIdList"), "41");
    // The field must be present even though it is empty, so its presence is checked apart from its
    // value.
    EXPECT_TRUE(sent.hasFormField("content") || sent.hasQueryItem("content"));
    EXPECT_EQ(sent.value("content"), "");
    // The button is looked up anew after the reply, so the checks read what the table shows now.
    // The same change must be found in the stored book and in the list's data.
    QX_IndexPathButton *added = row(screen, 1)->addFriendButton();
    EXPECT_EQ(added->objectName(), "alreadyAdd");
    EXPECT_FALSE(added->isEnabled());
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("41").isFriends, "1");
    EXPECT_EQ(screen->listView()->dataArray().at(1).isFriends, "1");
    ui::screenshot("recommend-added");
}

TEST_F(RecommendTest, FriendChangesElsewhereUpdateTheRows) {
    QJsonArray list{recommendPerson(40, "1"), recommendPerson(41, "0")};
    QX_MayBeKnowController *screen = openSearch(entities(list), 1);
    EXPECT_FALSE(row(screen, 0)->addFriendButton()->isEnabled());
    // The notice carries a user id and the new flag, and the row with that id follows it in both
    // directions: 40 can be added again, and 41 turns to 已添加.
    QX_FriendFlagNotice::post("40", "0");
    spin();
    EXPECT_EQ(screen->listView()->dataArray().at(0).isFriends, "0");
    EXPECT_TRUE(row(screen, 0)->addFriendButton()->isEnabled());
    EXPECT_NE(row(screen, 0)->addFriendButton()->text(), t("已添加"));

    QX_FriendFlagNotice::post("41", "1");
    spin();
    EXPECT_EQ(row(screen, 1)->addFriendButton()->text(), t("已添加"));

    // A notice without an id must change nobody. Row 0 is at "0" by now, so it would turn to "1"
    // if an empty id matched any row.
    QX_FriendFlagNotice::post("", "1");
    spin();
    EXPECT_EQ(screen->listView()->dataArray().at(0).isFriends, "0");
}

}  // namespace

namespace {

// The quick-message tab opens the list by name with its title and mode.
TEST_F(RecommendTest, OpenedByNameInSuggestionMode) {
    QX_MayBeKnowController::registerRoute();
    server_.on(persontest::kChat, "searchfriends.json", okReply(recommendPeople(40, 2)));
    showStack();
    // Parameters arrive as strings, so "0" has to be turned into false for the screen to open with
    // suggestions and load them.
    QX_BaseViewController *screen = QX_AppRouteTable::screenForRoute(
        "QX_MayBeKnowController", {{"titleName", t("可能认识的人")}, {"SearchFlage", "0"}});
    auto *list = qobject_cast<QX_MayBeKnowController *>(screen);
    ASSERT_NE(list, nullptr);
    push(list);
    ASSERT_TRUE(settle(list));
    EXPECT_FALSE(list->searchFlage());
    EXPECT_TRUE(ui::visibleTexts().contains(t("可能认识的人")));
    EXPECT_EQ(list->listView()->dataArray().size(), 2);
    // A parameter the route does not accept gives no screen at all, instead of one that ignores
    // the value.
    EXPECT_EQ(QX_AppRouteTable::screenForRoute("QX_MayBeKnowController", {{"pageCount", "3"}}), nullptr);
    // The route table is reached through static calls and outlives this test, so the entry is
    // taken out again.
    QX_AppRouteTable::unregisterRoute("QX_MayBeKnowController");
}

}  // namespace
