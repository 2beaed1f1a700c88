/*
 * Opens the people and circle finding screens against the development server's sample data instead
 * of canned replies, signed in as 10001. Searches go through the real widgets, and the checks rest
 * on what the sample holds: who is a friend, which circles the user is in, and which name two
 * people share. Lower bounds are used where the sample may hold more.
 */
#include "PersonScreenFixture.h"

#include "circles/QX_EMGropController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMSearchByNumberController.h"
#include "messages/QX_MayBeKnowController.h"
#include "messages/QX_SearchController.h"
#include "messages/QX_SearchTableViewCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "uikit/QX_KitButton.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using persontest::spin;

// Finding people and circles against the development server's sample, as the first sample
// account (10001, "林晓").
class FindPeopleDevServerTest : public persontest::PersonScreenTest {
protected:
    // The certificate is stored before a screen is made, and it names the same user as the
    // session, because the server takes the acting user from it.
    void SetUp() override {
        PersonScreenTest::SetUp();
        session_->idUser = "10001";
        UserDefaults::standard().setString("cert", "dev-cert-10001-7f3a9c2e5b8d4e61");
        chat_.install(server_.server());
    }
    // The routes lead into chat_, a member of this fixture, so they go before it does.
    void TearDown() override {
        server_.server().clearRoutes();
        PersonScreenTest::TearDown();
    }
    ChatData chat_{devServerDataDir()};
};

TEST_F(FindPeopleDevServerTest, CirclesToJoinAndPeopleToFind) {
    showStack();
    auto *screen = push(new QX_SearchController);
    ASSERT_TRUE(settle(screen));
    ASSERT_TRUE(ui::tap(screen->searchView()->groupBtn()));
    TableView *table = screen->searchView()->interestGroupTableView();
    ASSERT_GE(table->numberOfRows(0), 2);
    QStringList names;
    // Names come from the view's data by row number, which covers rows the table has not drawn.
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        names << screen->searchView()->dataArray().at(row).groupName;
    }
    EXPECT_TRUE(names.contains(t("吉他社")));
    EXPECT_FALSE(names.contains(t("摄影协会"))) << "a circle of the user is not suggested";
    ui::screenshot("find-circles-devserver");

    // A circle number finds that one circle.
    screen->searchView()->searchBar()->setText("1000000007");
    ASSERT_TRUE(ui::tap(screen->searchView()->searchButton()));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_EMGropController *>(top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<QX_EMGropController *>(top())->groupId(), "7");
    nav_->popViewController(false);
    spin();

    // A name shared by two people lists them.
    ASSERT_TRUE(ui::tap(screen->searchView()->userBtn()));
    // One match would open the person's own screen; two are needed to reach the list checked here.
    screen->searchView()->searchBar()->setText(t("帆"));
    ASSERT_TRUE(ui::tap(screen->searchView()->searchButton()));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_MayBeKnowController *>(top()) != nullptr; }));
    auto *list = qobject_cast<QX_MayBeKnowController *>(top());
    EXPECT_EQ(list->listView()->dataArray().size(), 2);
    spin();
    ui::screenshot("find-people-devserver");
}

TEST_F(FindPeopleDevServerTest, PeopleYouMayKnowAndFindByNumber) {
    showStack();
    auto *suggestions = new QX_MayBeKnowController;
    suggestions->setTitleName(t("可能认识的人"));
    push(suggestions);
    ASSERT_TRUE(settle(suggestions));
    // Also makes sure the loop below has people to look at, as it would pass on an empty list.
    EXPECT_GE(suggestions->listView()->dataArray().size(), 5);
    for (const QX_UserBookEntity &person : suggestions->listView()->dataArray()) {
        EXPECT_NE(person.userId, "10001");
        EXPECT_NE(person.userId, "10002") << "a friend is not suggested";
    }
    ui::screenshot("recommend-devserver");

    auto *finder = new QX_EMSearchByNumberController;
    finder->setGroupId("4");
    push(finder);
    // A full phone number, which should give one person; the id of the first row shows it was
    // matched to the right account.
    finder->searchByNumberView()->searchHeader()->searchBar()->setText("13800000013");
    ASSERT_TRUE(ui::tap(finder->searchByNumberView()->searchHeader()->searchBtn()));
    // Waits for rows and not for a request, since the replies come from the chat data and an empty
    // table would mean the answer is still on its way.
    ASSERT_TRUE(ui::waitFor([&] { return !finder->searchByNumberView()->datasource().isEmpty(); }));
    EXPECT_EQ(finder->searchByNumberView()->datasource().first().userId, "10013");
    spin();
    ui::screenshot("find-number-devserver");
}

}  // namespace
