// The member grid of a circle: the tiles for owner and member, opening members, delete mode and
// the removal request, and the invitations from the add tile.

#include "tests/messages/PersonScreenFixture.h"

#include "circles/QX_EMGoupMemberCollectionController.h"
#include "messages/QX_EMSearchByNumberController.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_EMGroupSACView.h"
#include "circles/QX_EMGroupMemberViewCell.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "messages/QX_UserBookView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <future>

namespace {

using persontest::okReply;
using persontest::PostedNames;
using persontest::refusedReply;
using persontest::spin;

QX_EMGroupMemberEntity memberGridPerson(const QString &userId, const QString &name, const QString &isFriends = "1",
                                        const QString &groupType = "2") {
    QX_EMGroupMemberEntity member;
    member.userId = userId;
    member.realName = name;
    member.isFriends = isFriends;
    member.groupType = groupType;
    member.doubtCnt = QStringLiteral("2");
    return member;
}

// The owner 12 (the signed-in user) first, then count - 1 others with ids 101, 102, …
QList<QX_EMGroupMemberEntity> memberGridPeople(int count) {
    QList<QX_EMGroupMemberEntity> members;
    if (count > 0) {
        members << memberGridPerson("12", t("林晓"));
    }
    for (int i = 1; i < count; ++i) {
        members << memberGridPerson(QString::number(100 + i), t("成员%1").arg(i));
    }
    return members;
}

class CircleMemberGridTest : public persontest::PersonScreenTest {
protected:
    void TearDown() override {
        QX_EMGoupMemberCollectionController::setSearchByNumberFactory({});
        PersonScreenTest::TearDown();
    }

    QX_EMGoupMemberCollectionController *openGrid(const QList<QX_EMGroupMemberEntity> &members, bool owner,
                                                  const QString &managerId = "12") {
        showStack();
        auto *screen = new QX_EMGoupMemberCollectionController;
        screen->setName(t("摄影协会"));
        screen->setDataSource(members);
        screen->setGroupId("25");
        screen->setEditings(owner);
        screen->setGroupManagerId(managerId);
        push(screen);
        return screen;
    }
    static CollectionView *grid(QX_EMGoupMemberCollectionController *screen) {
        return screen->collectionView()->memberView();
    }
    static QX_EMGroupMemberViewCell *tile(QX_EMGoupMemberCollectionController *screen, int index) {
        return qobject_cast<QX_EMGroupMemberViewCell *>(grid(screen)->cellForItem(IndexPath{0, index}));
    }
    // What each tile shows: a member's name (with "+owner" and "+badge"), or "add" / "delete" /
    // "undelete" for the tool tiles.
    static QStringList tiles(QX_EMGoupMemberCollectionController *screen) {
        QStringList out;
        const int count = grid(screen)->numberOfItems(0);
        for (int i = 0; i < count; ++i) {
            QX_EMGroupMemberViewCell *cell = tile(screen, i);
            if (!cell) {
                out << "?";
                continue;
            }
            const QString tool = cell->imageViews()->objectName();
            if (tool == QLatin1String("memberAddTile")) {
                out << "add";
                continue;
            }
            if (tool == QLatin1String("memberDeleteTile")) {
                out << (screen->collectionView()->deleteFlage() ? "undelete" : "delete");
                continue;
            }
            QString text = cell->name()->text();
            if (cell->managerMark()) {
                text += "+owner";
            }
            if (cell->deletView() && cell->deletView()->isVisible()) {
                text += "+badge";
            }
            out << text;
        }
        return out;
    }
    bool tapTile(QX_EMGoupMemberCollectionController *screen, int index) {
        QX_EMGroupMemberViewCell *cell = tile(screen, index);
        if (!cell) {
            ADD_FAILURE() << "no tile " << index;
            return false;
        }
        const bool tapped = ui::tap(cell);
        spin();
        return tapped;
    }
};

TEST_F(CircleMemberGridTest, TheOwnerSeesMembersThenTheAddAndDeleteTiles) {
    QX_EMGoupMemberCollectionController *screen = openGrid(memberGridPeople(7), true);
    EXPECT_EQ(ui::find<QLabel>("titleLab")->text(), t("摄影协会"));
    QPushButton *done = screen->findChild<QPushButton *>("buttonDone");
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isVisible());
    EXPECT_EQ(tiles(screen), QStringList({t("林晓") + "+owner", t("成员1"), t("成员2"), t("成员3"), t("成员4"),
                                          t("成员5"), t("成员6"), "add", "delete"}));
    // Five 70-point columns fit into 375 less the insets; the tiles start 10 from the corner.
    EXPECT_EQ(grid(screen)->layoutAttributesForItem(IndexPath{0, 0}).frame.topLeft(), QPoint(10, 10));
    EXPECT_EQ(grid(screen)->layoutAttributesForItem(IndexPath{0, 5}).frame.y(), 100);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty()) << "the grid shows the members it was given";
    ui::screenshot("circle_member_grid_owner");
}

TEST_F(CircleMemberGridTest, AnOwnerOfAnEmptyCircleSeesOnlyTheTools) {
    QX_EMGoupMemberCollectionController *screen = openGrid({}, true);
    EXPECT_EQ(tiles(screen), QStringList({"add", "delete"}));
}

TEST_F(CircleMemberGridTest, AMemberOpensOthersAndNotHimself) {
    QList<QX_EMGroupMemberEntity> members{memberGridPerson("40", t("周远")), memberGridPerson("12", t("林晓")),
                                          memberGridPerson("41", t("陈思雨"), "1", "3"),
                                          memberGridPerson("42", t("王磊"), "0", "3"),
                                          memberGridPerson("43", t("李娜"), "1", "2"),
                                          memberGridPerson("44", t("赵强"), "0", "2")};
    QX_EMGoupMemberCollectionController *screen = openGrid(members, false, "40");
    EXPECT_EQ(tiles(screen), QStringList({t("周远") + "+owner", t("林晓"), t("陈思雨"), t("王磊"), t("李娜"), t("赵强")}));

    ASSERT_TRUE(tapTile(screen, 1));
    EXPECT_EQ(takeNotice(), t("自己不能看自己！"));
    EXPECT_EQ(top(), screen);

    struct Case {
        int index;
        const char *userId;
        int viewType;
    };
    const Case cases[] = {{2, "41", 2}, {3, "42", 3}, {4, "43", 0}, {5, "44", 1}, {0, "40", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userId);
        ASSERT_TRUE(tapTile(screen, c.index));
        auto *person = qobject_cast<QX_EMFriendController *>(top());
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->friendId(), c.userId);
        EXPECT_EQ(person->viewTypes(), c.viewType);
        EXPECT_EQ(person->groupId(), "25");
        EXPECT_EQ(person->questionNumber(), "2");
        nav_->popViewController(false);
        spin();
    }
}

TEST_F(CircleMemberGridTest, DeleteModeRemovesTheTappedMemberAtOnce) {
    server_.on(persontest::kChat, "exitcirle.json", okReply());
    PostedNames posted;
    QX_EMGoupMemberCollectionController *screen = openGrid(memberGridPeople(5), true);
    ASSERT_TRUE(tapTile(screen, 6));
    EXPECT_EQ(tiles(screen), QStringList({t("林晓") + "+owner", t("成员1") + "+badge", t("成员2") + "+badge",
                                          t("成员3") + "+badge", t("成员4") + "+badge", "add", "undelete"}));
    ui::screenshot("circle_member_grid_delete_mode");

    // The owner's own tile does nothing.
    ASSERT_TRUE(tapTile(screen, 0));
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(requests("exitcirle.json").isEmpty());

    ASSERT_TRUE(tapTile(screen, 2));
    ASSERT_TRUE(waitForRequests("exitcirle.json", 1));
    settle(screen);
    const TestServer::Request removal = requests("exitcirle.json").first();
    EXPECT_EQ(removal.method, "POST");
    const QUrlQuery query(removal.query);
    EXPECT_EQ(query.queryItemValue("groupId"), "25");
    EXPECT_EQ(query.queryItemValue("userId"), "12");
    EXPECT_EQ(query.queryItemValue("friendId"), "102");
    EXPECT_EQ(query.queryItemValue("type"), "1");
    spin();
    EXPECT_EQ(tiles(screen), QStringList({t("林晓") + "+owner", t("成员1") + "+badge", t("成员3") + "+badge",
                                          t("成员4") + "+badge", "add", "undelete"}));
    EXPECT_EQ(screen->dataSource().size(), 4);
    for (const QX_EMGroupMemberEntity &member : screen->dataSource()) {
        EXPECT_NE(member.userId, "102");
    }
    EXPECT_TRUE(posted.names().contains("refreshGroupSet"));

    // Leaving delete mode: taps open people again.
    ASSERT_TRUE(tapTile(screen, 5));
    EXPECT_EQ(tiles(screen).last(), "delete");
    ASSERT_TRUE(tapTile(screen, 1));
    EXPECT_NE(qobject_cast<QX_EMFriendController *>(top()), nullptr);
    nav_->popViewController(false);
    spin();

    // A later invitation offers the shorter member list.
    ASSERT_TRUE(tapTile(screen, 4));
    const ui::AlertInfo sheet = ui::readAlert();
    EXPECT_TRUE(sheet.title.isEmpty());
    EXPECT_EQ(sheet.actions, QStringList({t("邀请通讯录好友加入圈子"), t("邀请其他人加入圈子"), t("取消")}));
    ASSERT_TRUE(ui::tapAlertAction(t("邀请通讯录好友加入圈子")));
    spin();
    auto *book = qobject_cast<QX_UserBookController *>(top());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->vcTypes(), QX_UserBookController::InviteIntoCircle);
    EXPECT_EQ(book->groupId(), "25");
    EXPECT_TRUE(book->isGroupAsk());
    EXPECT_TRUE(book->userBookView()->isOldMember("101"));
    EXPECT_TRUE(book->userBookView()->isOldMember("103"));
    EXPECT_FALSE(book->userBookView()->isOldMember("102"));
}

TEST_F(CircleMemberGridTest, AFailedRemovalKeepsTheTile) {
    server_.on(persontest::kChat, "exitcirle.json", refusedReply());
    PostedNames posted;
    QX_EMGoupMemberCollectionController *screen = openGrid(memberGridPeople(3), true);
    ASSERT_TRUE(tapTile(screen, 4));
    ASSERT_TRUE(tapTile(screen, 1));
    ASSERT_TRUE(waitForRequests("exitcirle.json", 1));
    settle(screen);
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(tiles(screen), QStringList({t("林晓") + "+owner", t("成员1") + "+badge", t("成员2") + "+badge", "add",
                                          "undelete"}));
    EXPECT_EQ(screen->dataSource().size(), 3);
    EXPECT_FALSE(posted.names().contains("refreshGroupSet"));
    // The grid takes the next removal after a failure.
    server_.on(persontest::kChat, "exitcirle.json", okReply());
    ASSERT_TRUE(tapTile(screen, 2));
    ASSERT_TRUE(waitForRequests("exitcirle.json", 2));
    settle(screen);
    spin();
    EXPECT_EQ(tiles(screen), QStringList({t("林晓") + "+owner", t("成员1") + "+badge", "add", "undelete"}));
}

// While a removal is on its way, further member taps send nothing; the answer removes the member
// that was tapped, not whoever stands at its place by then.
TEST_F(CircleMemberGridTest, ARemovalOnItsWayTakesNoFurtherTaps) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server_.on(persontest::kChat, "exitcirle.json", [released](const LoopbackServer::Request &) {
        released.wait();
        return persontest::jsonReply(okReply());
    });
    QX_EMGoupMemberCollectionController *screen = openGrid(memberGridPeople(4), true);
    ASSERT_TRUE(tapTile(screen, 5));
    ASSERT_TRUE(tapTile(screen, 1));
    ASSERT_TRUE(waitForRequests("exitcirle.json", 1));
    EXPECT_TRUE(screen->collectionView()->removing());
    // The loading veil over the screen catches fingers; taps that reach the grid all the same
    // (as from a veil that is gone) are refused too.
    ASSERT_NE(screen->viewDataLoading(), nullptr);
    EXPECT_TRUE(screen->viewDataLoading()->isAnimating());
    screen->collectionView()->didSelectItem(grid(screen), IndexPath{0, 2});
    screen->collectionView()->didSelectItem(grid(screen), IndexPath{0, 3});
    spin();
    release.set_value();
    settle(screen);
    spin();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ASSERT_EQ(requests("exitcirle.json").size(), 1);
    EXPECT_EQ(QUrlQuery(requests("exitcirle.json").first().query).queryItemValue("friendId"), "101");
    EXPECT_EQ(tiles(screen), QStringList({t("林晓") + "+owner", t("成员2") + "+badge", t("成员3") + "+badge", "add",
                                          "undelete"}));
    EXPECT_FALSE(screen->collectionView()->removing());
}

TEST_F(CircleMemberGridTest, InvitingOthersOpensTheSearchByNumber) {
    QString askedGroup;
    int askedMembers = -1;
    QX_EMGoupMemberCollectionController::setSearchByNumberFactory(
        [&](const QString &groupId, const QList<QX_EMGroupMemberEntity> &members) -> QX_BaseViewController * {
            askedGroup = groupId;
            askedMembers = int(members.size());
            return new QX_BaseViewController;
        });
    QX_EMGoupMemberCollectionController *screen = openGrid(memberGridPeople(3), true);
    ASSERT_TRUE(tapTile(screen, 3));
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    spin();
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(tapTile(screen, 3));
    ASSERT_TRUE(ui::tapAlertAction(t("邀请其他人加入圈子")));
    spin();
    EXPECT_NE(top(), screen);
    EXPECT_EQ(askedGroup, "25");
    EXPECT_EQ(askedMembers, 3);
}

// As the app installs it: inviting others opens find by number for this circle and its members.
TEST_F(CircleMemberGridTest, InvitingOthersOpensTheRealSearchByNumber) {
    QX_EMGoupMemberCollectionController::setSearchByNumberFactory(&QX_EMSearchByNumberController::makeForCircle);
    QX_EMGoupMemberCollectionController *screen = openGrid(memberGridPeople(3), true);
    ASSERT_TRUE(tapTile(screen, 3));
    ASSERT_TRUE(ui::tapAlertAction(t("邀请其他人加入圈子")));
    spin();
    auto *search = qobject_cast<QX_EMSearchByNumberController *>(top());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->groupId(), "25");
    EXPECT_EQ(search->currentGMArray().size(), 3);
}

// Every friend ticked in the address book is invited, in one request.
TEST_F(CircleMemberGridTest, EveryTickedFriendIsInvited) {
    server_.on(persontest::kChat, "invitenewfriends.json", okReply());
    book()->insertUserBookEntity(person("201", t("安然")));
    book()->insertUserBookEntity(person("202", t("白雪")));
    book()->insertUserBookEntity(person("101", t("成员1")));
    QX_EMGoupMemberCollectionController *screen = openGrid(memberGridPeople(2), true);
    ASSERT_TRUE(tapTile(screen, 2));
    ASSERT_TRUE(ui::tapAlertAction(t("邀请通讯录好友加入圈子")));
    spin();
    auto *picker = qobject_cast<QX_UserBookController *>(top());
    ASSERT_NE(picker, nullptr);
    TableView *rows = picker->userBookView()->tableView();
    const auto tapFriend = [&](const QString &name) {
        for (int s = 0; s < rows->numberOfSections(); ++s) {
            for (int r = 0; r < rows->numberOfRows(s); ++r) {
                auto *cell = qobject_cast<QX_UserBookTableViewCell *>(rows->cellForRow(IndexPath{s, r}));
                if (cell && cell->userNameLabel()->text() == name) {
                    return ui::tap(cell, QPoint(cell->width() / 2, cell->height() / 2));
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(tapFriend(t("安然")));
    ASSERT_TRUE(tapFriend(t("白雪")));
    ASSERT_TRUE(tapFriend(t("成员1"))) << "a current member is shown but cannot be ticked";
    ASSERT_TRUE(ui::tap(picker->findChild<QPushButton *>("buttonDone")));
    spin();
    ASSERT_NE(top(), picker);
    QLineEdit *text = top()->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(ui::tap(text));
    ASSERT_TRUE(ui::type(text, t("一起来拍照")));
    ASSERT_TRUE(ui::tap(top()->findChild<QPushButton *>("buttonDone")));
    ASSERT_TRUE(waitForRequests("invitenewfriends.json", 1));
    const QUrlQuery query(requests("invitenewfriends.json").first().query);
    EXPECT_EQ(query.queryItemValue("friendIdList", QUrl::FullyDecoded), "201,202");
    EXPECT_EQ(query.queryItemValue("groupId"), "25");
}

// The circle screen opens the grid from its member row; a removal there makes it load the circle
// and its members again.
TEST_F(CircleMemberGridTest, ARemovalReloadsTheCircleScreen) {
    const QJsonObject record{{"circleId", "25"},    {"circleName", t("摄影协会")}, {"easemobGroupId", "1000000000025"},
                             {"oldUserId", "12"},   {"groupType", "2"},           {"isEventCircle", "0"},
                             {"idType", "1"},       {"cnt", "3"}};
    QJsonArray members;
    for (const QX_EMGroupMemberEntity &m : memberGridPeople(3)) {
        members.append(QJsonObject{{"userId", m.userId}, {"realName", m.realName}, {"isFriends", "1"}});
    }
    server_.on(persontest::kChat, "groupinfo.json", okReply(record));
    server_.on(persontest::kChat, "groupmemberlist.json", okReply(members));
    server_.on(persontest::kChat, "exitcirle.json", okReply());
    showStack();
    auto *circle = new QX_EMGropController(0);
    circle->setGroupId("25");
    push(circle);
    settle(circle);
    const int memberLoads = int(requests("groupmemberlist.json").size());
    ASSERT_TRUE(ui::tap(circle->groupView()->sacView()->rowWithTag(103)));
    spin();
    auto *screen = qobject_cast<QX_EMGoupMemberCollectionController *>(top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(tiles(screen), QStringList({t("林晓") + "+owner", t("成员1"), t("成员2"), "add", "delete"}));
    ASSERT_TRUE(tapTile(screen, 4));
    ASSERT_TRUE(tapTile(screen, 2));
    ASSERT_TRUE(waitForRequests("exitcirle.json", 1));
    EXPECT_TRUE(waitForRequests("groupmemberlist.json", memberLoads + 1));
}

}  // namespace
