/*
 * Drives the address-book, person, edit and circle screens by taps and pushes, with replies coming
 * from the development server's sample data. The fixture changes the base session to a sample
 * account and installs the chat routes on the base's server. Each test then opens a screen, waits
 * with settle() for its loading to end, and checks its labels or stored values. The expected
 * names, ids and counts therefore depend on that sample.
 */
#include "PersonScreenFixture.h"

#include "circles/QX_EMGoupMemberCollectionController.h"
#include "circles/QX_EMGropController.h"
#include "im/QX_AddressListServers.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_ChangeInfoView.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using persontest::spin;

// The screens against the development server's chat module and its sample, signed in as the
// first sample account (10001, "林晓") with the certificate of its login.
class PersonDevServerTest : public persontest::PersonScreenTest {
protected:
    // The base SetUp has to run first: it creates session_ with user 12, and the id is replaced
    // afterwards.
    void SetUp() override {
        PersonScreenTest::SetUp();
        session_->idUser = "10001";
        UserDefaults::standard().setString("cert", "dev-cert-10001-7f3a9c2e5b8d4e61");
        chat_.install(server_.server());
    }
    // chat_ belongs to this class and is destroyed before the base's server_, so the routes go
    // while both still exist.
    void TearDown() override {
        server_.server().clearRoutes();
        PersonScreenTest::TearDown();
    }
    // The user book as the sign-in downloads it.
    void downloadUserBook() {
        // Either callback sets done, so the wait shows that the request ended, not which way it
        // ended. A failed assertion leaves only this helper; the calling test continues.
        bool done = false;
        QX_AddressListServers book;
        book.requestAddressListWithUrl(server_.moduleUrl(persontest::kChat) + "userbookinfo.json?userId=10001&userType=2",
                                       [&](const QX_FriendList &) { done = true; }, [&] { done = true; });
        ASSERT_TRUE(ui::waitFor([&] { return done; }));
    }
    // Walks the sections and rows in order, bringing each row into view and running the event loop
    // before asking for its cell. The first match is returned with its row still scrolled into
    // view, ready for a tap. A null result means that no row's cell showed the name.
    QX_UserBookTableViewCell *rowShowing(QX_UserBookController *screen, const QString &name) {
        TableView *table = screen->userBookView()->tableView();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            for (int r = 0; r < table->numberOfRows(s); ++r) {
                table->scrollToRow(IndexPath{s, r}, TableView::ScrollPosition::Middle, false);
                spin(1);
                auto *cell = qobject_cast<QX_UserBookTableViewCell *>(table->cellForRow(IndexPath{s, r}));
                if (cell && cell->userNameLabel()->text() == name) {
                    return cell;
                }
            }
        }
        return nullptr;
    }
    // GoogleTest builds a new fixture object for each test, so each one constructs its own
    // ChatData.
    ChatData chat_{devServerDataDir()};
};

TEST_F(PersonDevServerTest, FromTheMessagesTabToAFriendAndAChangeTheServerKeeps) {
    downloadUserBook();
    showStack(new QX_MessageViewController);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    auto *book = qobject_cast<QX_UserBookController *>(top());
    ASSERT_NE(book, nullptr);
    const QStringList letters = book->userBookView()->sectionDataArray();
    EXPECT_EQ(letters.last(), "#");
    EXPECT_GE(letters.size(), 15) << letters.join(",").toStdString();
    EXPECT_EQ(rowShowing(book, t("李雷")), nullptr) << "black-listed";
    ui::screenshot("devserver-addressbook");

    // The list row and the person screen show different names for the same person: 安同学 here, 安然 in
    // nameLab after the tap.
    QX_UserBookTableViewCell *an = rowShowing(book, t("安同学"));
    ASSERT_NE(an, nullptr);
    ASSERT_TRUE(ui::tap(an));
    auto *person = qobject_cast<QX_EMFriendController *>(top());
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(settle(person));
    EXPECT_EQ(person->viewTypes(), 0);
    EXPECT_EQ(person->friendView()->nameLab()->text(), t("安然"));
    ui::screenshot("devserver-person-friend");

    // A new remark: saved on the server, kept in the user book, shown on the reloaded screen.
    ASSERT_TRUE(ui::tap(person->friendView()->view1()->changeName()));
    auto *edit = qobject_cast<QX_ChangeInfoController *>(top());
    ASSERT_NE(edit, nullptr);
    edit->changeInfoView()->changeInfoTextField()->setText(t("然然"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    // The count covers the whole test, so opening the screen gives the first request and the
    // reload after saving the second. Waiting for it must come before settle(), which returns at
    // once when no loading veil is running and could otherwise pass before the reload began.
    ASSERT_TRUE(ui::waitFor([&] { return requests("queryfrienddetails.json").size() >= 2; }));
    ASSERT_TRUE(settle(person));
    EXPECT_EQ(person->userEntity().remarkName, t("然然"));
    // The screen's entity and the stored row for 10007 are checked separately, since one could be
    // updated without the other.
    EXPECT_EQ(QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("10007").remarkName, t("然然"));
}

TEST_F(PersonDevServerTest, AStrangerAsksForVerification) {
    showStack();
    auto *stranger = new QX_EMFriendController(1);
    // The id is set before push(), which puts the screen on the stack and runs the event loop.
    stranger->setFriendId("10025");
    push(stranger);
    ASSERT_TRUE(settle(stranger));
    EXPECT_EQ(stranger->viewTypes(), 1);
    EXPECT_EQ(stranger->friendView()->nameLab()->text(), t("钱多多"));
    ui::screenshot("devserver-person-stranger");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("加为好友"))));
    // The edit screen is polled for here, whereas the remark test expects it on top straight after
    // the tap.
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_ChangeInfoController *>(top()) != nullptr; }));
    auto *edit = qobject_cast<QX_ChangeInfoController *>(top());
    edit->changeInfoView()->changeInfoTextField()->setText(t("我是林晓，一起拍照吧"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    ASSERT_TRUE(settle(edit));
    // takeNotice() joins all visible notices with "|", so this equality also requires that no
    // other notice is showing.
    EXPECT_EQ(takeNotice(), t("请求发送成功"));
}

TEST_F(PersonDevServerTest, TheOwnersCircleAndALargeCircleOfAMember) {
    showStack();
    auto *owned = new QX_EMGropController(0);
    owned->setGroupId("4");
    push(owned);
    ASSERT_TRUE(settle(owned));
    EXPECT_EQ(owned->viewType(), 0);
    EXPECT_EQ(owned->groupView()->numberLabel()->text(), "(1000000004)");
    ui::screenshot("devserver-circle-owner");

    // Pushed over the owner's circle, which stays beneath it on the stack; settle() is therefore
    // given the screen to watch.
    auto *large = new QX_EMGropController(1);
    large->setGroupId("5");
    push(large);
    ASSERT_TRUE(settle(large));
    EXPECT_EQ(large->viewType(), 1);
    EXPECT_EQ(large->memberArray().size(), 46);
    // Checked as a fatal assertion, so the screenshot is taken only when the button exists.
    ASSERT_NE(large->groupView()->sacView()->allMemberButton(), nullptr);
    ui::screenshot("devserver-circle-member");
}

}  // namespace
