// Searching people and adding one to a teaching group.

#include "RunGroupsTestSupport.h"
#include "schedule/detail/QX_RunAddStuController.h"

#include <QLineEdit>

using namespace groupstest;

namespace {

// Searches people by keyword and adds a tapped one to a teaching group, checked through the
// requests sent and the state of the screen. A test opens the screen, which sends nothing by
// itself, scripts the search reply before searching, and may then tap a result row to add that
// person. A successful add tells the other screens by a notification and closes this one; a
// refused add leaves it open.
class RunGroupPeopleSearchTest : public RunGroupsTest {
protected:
    QX_RunAddStuController *openSearch() {
        auto *screen = new QX_RunAddStuController;
        screen->setEventId("501");
        screen->setGroupId("31");
        return showOnStack(screen);
    }

    // The bar is cleared first, or a second search would be typed onto the keyword of the one
    // before. A failed ASSERT here leaves only this helper, not the calling test.
    void search(QX_RunAddStuController *screen, const QString &keyword) {
        QLineEdit *bar = screen->addStuView()->searchBar();
        bar->clear();
        ui::type(bar, keyword);
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>("搜索")));
    }

    // The people lie under "list" in the reply's data, while the paging stands beside that data at
    // the top level. The total is passed apart from the list because the server counts all
    // matches, not just those on the page.
    static QJsonObject found(const QJsonArray &people, int total) {
        QJsonObject body = okReply(QJsonObject{{"list", people}});
        body.insert("page", QJsonObject{{"pageNo", 1}, {"pageSize", 100}, {"totalCount", total}});
        return body;
    }
};

TEST_F(RunGroupPeopleSearchTest, ABlankKeywordIsRefusedWithoutARequest) {
    QX_RunAddStuController *screen = openSearch();
    EXPECT_TRUE(ui::visibleTexts().contains("成员管理"));
    EXPECT_EQ(screen->addStuView()->searchBar()->placeholderText(), "输入Brevanto号/学号/姓名");
    search(screen, "   ");
    spin();
    EXPECT_TRUE(ui::visibleNotices().contains("搜索关键字不能为空"));
    // No endpoint is named, so this also shows that opening the screen asks the server for
    // nothing.
    EXPECT_TRUE(server_.requests().isEmpty());
}

struct RunGroupSearchEscapeCase {
    QString keyword;
    QString encoded;  // how "keyWord" stands in the query
};

// Covers non-ASCII text, outer spaces and characters with a meaning in a query. Unescaped,
// "a&userId=1&groupId=9" would end the keyword at "a" and add a second userId and groupId.
TEST_F(RunGroupPeopleSearchTest, TheKeywordTravelsAsOneEscapedValue) {
    const QList<RunGroupSearchEscapeCase> cases{
        {"张三", "keyWord=%E5%BC%A0%E4%B8%89"},
        {" 李 ", "keyWord=%20%E6%9D%8E%20"},
        {"a&userId=1&groupId=9", "keyWord=a%26userId%3D1%26groupId%3D9"},
        {"50%#", "keyWord=50%25%23"},
    };
    server_.on(kRun, "findByMemberPageList.json", found({member("7", "张三", "2016007")}, 1));
    QX_RunAddStuController *screen = openSearch();
    int sentCount = 0;
    for (const RunGroupSearchEscapeCase &c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        search(screen, c.keyword);
        // Requests add up over the loop, so the count grows by one for each case and last() is the
        // current one.
        ASSERT_TRUE(waitForRequests("findByMemberPageList.json", ++sentCount));
        settle(screen);
        const TestServer::Request sent = requests("findByMemberPageList.json").last();
        // The raw query shows the exact escaping, for example "%" as "%25"; the decoded value
        // below shows that the keyword comes back unchanged, spaces included.
        EXPECT_TRUE(sent.query.contains(c.encoded)) << sent.query.toStdString();
        EXPECT_EQ(sent.queryValue("keyWord"), c.keyword);
        EXPECT_EQ(sent.queryValue("userId"), kMe);
        // Sent empty although the screen holds group "31": the search covers the event, and the
        // group id is used only when adding.
        EXPECT_EQ(sent.queryValue("groupId"), "");
        EXPECT_EQ(sent.queryValue("eventId"), "501");
        EXPECT_EQ(sent.queryValue("school"), "");
        EXPECT_EQ(sent.queryValue("pageSize"), "100");
    }
    EXPECT_EQ(screen->addStuView()->stuTableView()->numberOfRows(0), 1);
}

TEST_F(RunGroupPeopleSearchTest, NoMatchEmptiesTheEarlierResults) {
    server_.on(kRun, "findByMemberPageList.json", found({member("7", "张三"), member("8", "张珊")}, 2));
    QX_RunAddStuController *screen = openSearch();
    search(screen, "张");
    ASSERT_TRUE(waitForRequests("findByMemberPageList.json", 1));
    ASSERT_TRUE(ui::waitFor([screen] { return screen->addStuView()->stuArr().size() == 2; }));
    EXPECT_EQ(screen->addStuView()->pageTotalCount(), 2);
    // The reply is swapped between the searches, so the two rows of the first are on screen when
    // the empty result arrives and have to be cleared.
    server_.on(kRun, "findByMemberPageList.json", found({}, 0));
    search(screen, "王");
    ASSERT_TRUE(waitForRequests("findByMemberPageList.json", 2));
    ASSERT_TRUE(ui::waitFor([screen] { return screen->addStuView()->stuArr().isEmpty(); }));
    EXPECT_TRUE(ui::visibleNotices().contains("未搜到符合条件的人"));
}

TEST_F(RunGroupPeopleSearchTest, OneAddPostsRefreshClassStuWithTheGroupAndCloses) {
    // A success without "msg" is a success all the same.
    server_.on(kRun, "findByMemberPageList.json", found({member("7", "张三"), member("8", "张珊")}, 2));
    server_.on(kRun, "insertMemberByGroupInfo.json", QJsonObject{{"status", 1}});
    QX_RunAddStuController *screen = openSearch();
    search(screen, "张");
    ASSERT_TRUE(ui::waitFor([screen] { return screen->addStuView()->stuArr().size() == 2; }));
    RunGroupsPosted posted;
    // Row 1 is id "8", so an add that always took the first result would send "7" and fail below.
    ASSERT_TRUE(tapRow(screen->addStuView()->stuTableView(), {0, 1}));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1));
    // Closing is seen by the root screen being on top again.
    ASSERT_TRUE(ui::waitFor([this] { return ui::topViewController() == root_; }, 5000, "closed"));
    EXPECT_EQ(requests("insertMemberByGroupInfo.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", kMe}, {"eventId", "501"}, {"groupId", "31"}, {"accountIds", "8"}}));
    ASSERT_EQ(posted.names(), QStringList({"refreshClassStu"}));
    // The notification carries the group id, so a listener can tell which group has changed.
    EXPECT_EQ(posted.infos().first().value("groupId").toString(), "31");
}

TEST_F(RunGroupPeopleSearchTest, ARefusedAddShowsTheServersTextAndStays) {
    server_.on(kRun, "findByMemberPageList.json", found({member("7", "张三")}, 1));
    server_.on(kRun, "insertMemberByGroupInfo.json", refusedReply("该成员已在班组中"));
    QX_RunAddStuController *screen = openSearch();
    search(screen, "张");
    ASSERT_TRUE(ui::waitFor([screen] { return screen->addStuView()->stuArr().size() == 1; }));
    ASSERT_TRUE(tapRow(screen->addStuView()->stuTableView(), {0, 0}));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1));
    // The reply has to be handled before the checks; otherwise the screen would still be on top
    // simply because nothing had happened yet.
    settle(screen);
    EXPECT_TRUE(ui::visibleNotices().contains("该成员已在班组中"));
    EXPECT_EQ(ui::topViewController(), screen);
}

}  // namespace
