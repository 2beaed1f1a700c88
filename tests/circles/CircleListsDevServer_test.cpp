// The circle list, the member grid and the member list against the development server's chat
// module and its sample, signed in as the first sample account (10001, "林晓").

#include "tests/messages/PersonScreenFixture.h"

#include "circles/QX_EMGoupMemberCollectionController.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_EMGroupMemberViewCell.h"
#include "circles/QX_EMGroupSACView.h"
#include "circles/QX_EMTableViewCell.h"
#include "circles/QX_GroupListController.h"
#include "circles/QX_GroupMemberListController.h"
#include "im/QX_EMGroupServers.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"

#include <QLabel>
#include <QPushButton>

namespace {

using persontest::spin;

class CircleListsDevServerTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        session_->idUser = "10001";
        UserDefaults::standard().setString("cert", "dev-cert-10001-7f3a9c2e5b8d4e61");
        chat_.install(server_.server());
    }
    void TearDown() override {
        server_.server().clearRoutes();
        PersonScreenTest::TearDown();
    }
    // The circle list as the sign-in downloads it.
    void downloadCircles() {
        bool done = false;
        QX_EMGroupServers circles;
        circles.requestGroupListWithUrl(server_.moduleUrl(persontest::kChat) + "grouplist.json?userId=10001",
                                        [&](const QList<QX_EMGroupEntity> &) { done = true; }, [&] { done = true; });
        ASSERT_TRUE(ui::waitFor([&] { return done; }));
    }
    static QStringList circleNames(QX_GroupListController *list) {
        QStringList out;
        TableView *table = list->listView()->listTableView();
        for (int i = 0; i < table->numberOfRows(0); ++i) {
            auto *cell = qobject_cast<QX_EMTableViewCell *>(table->cellForRow(IndexPath{0, i}));
            out << (cell ? cell->userNameLabel()->text() : QStringLiteral("?"));
        }
        return out;
    }
    ChatData chat_{devServerDataDir()};
};

TEST_F(CircleListsDevServerTest, FromTheAddressBookToTheOwnersCircleAndItsMembers) {
    downloadCircles();
    showStack();
    auto *book = push(new QX_UserBookController(QX_UserBookController::AddressBook));
    ASSERT_TRUE(ui::tap(book->userBookView()->groupButton()));
    spin();
    auto *list = qobject_cast<QX_GroupListController *>(top());
    ASSERT_NE(list, nullptr);
    const QStringList names = circleNames(list);
    EXPECT_TRUE(names.contains(t("摄影协会"))) << names.join(",").toStdString();
    EXPECT_TRUE(names.contains(t("校园跑团")));
    ui::screenshot("devserver-circle-list");

    const int row = int(names.indexOf(t("摄影协会")));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(ui::tap(list->listView()->listTableView()->cellForRow(IndexPath{0, row})));
    spin();
    auto *circle = qobject_cast<QX_EMGropController *>(top());
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(settle(circle));
    EXPECT_EQ(circle->viewType(), 0);
    ASSERT_TRUE(ui::tap(circle->groupView()->sacView()->rowWithTag(QX_EMGroupSACView::MemberTag)));
    spin();
    auto *grid = qobject_cast<QX_EMGoupMemberCollectionController *>(top());
    ASSERT_NE(grid, nullptr);
    CollectionView *tiles = grid->collectionView()->memberView();
    ASSERT_EQ(tiles->numberOfItems(0), 9) << "seven members, add and delete";
    spin();
    ui::screenshot("devserver-circle-member-grid");

    // Delete mode, then the last member goes: the server no longer lists them.
    ASSERT_TRUE(ui::tap(tiles->cellForItem(IndexPath{0, 8})));
    spin();
    ui::screenshot("devserver-circle-member-grid-delete");
    ASSERT_TRUE(ui::tap(tiles->cellForItem(IndexPath{0, 6})));
    ASSERT_TRUE(waitForRequests("exitcirle.json", 1));
    settle(grid);
    spin();
    EXPECT_EQ(tiles->numberOfItems(0), 8);
    nav_->popViewController(false);
    ASSERT_TRUE(ui::waitFor([&] { return circle->memberArray().size() == 6; }, 5000, "the circle reloaded"));

    ASSERT_TRUE(ui::tap(circle->groupView()->sacView()->rowWithTag(QX_EMGroupSACView::ManagerTag)));
    spin();
    auto *transfer = qobject_cast<QX_GroupMemberListController *>(top());
    ASSERT_NE(transfer, nullptr);
    ASSERT_TRUE(settle(transfer));
    EXPECT_EQ(transfer->listView()->listView()->numberOfRows(0), 6);
    ui::screenshot("devserver-circle-member-list");
}

}  // namespace
