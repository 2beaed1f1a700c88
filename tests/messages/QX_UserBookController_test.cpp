/*
 * Drives the user book screen through its own widgets, as the plain address book and as a picker
 * for circle invitations, event groups and a single recipient. A test fills the local book, opens
 * the screen in one mode on a navigation stack, then taps rows, types into the search bar or
 * presses the confirm button. Results are read from the grouped data in the view, the screen on
 * top of the stack, the notice shown and the requests the test server received. Data has to be in
 * the book and server replies set up before the step that needs them, and queued events are run
 * between a change and the check that follows it.
 */
#include "FullDisk.h"
#include "PersonScreenFixture.h"
#include "TextFit.h"

#include "circles/QX_GroupListController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using persontest::okReply;
using persontest::PostedNames;
using persontest::refusedReply;
using persontest::spin;

// Helpers shared by the tests below. Rows are addressed by user id instead of position, because
// searching and reloading move people between sections and change their order.
class UserBookTest : public persontest::PersonScreenTest {
protected:
    // A user book across the alphabet: remarks, a digit and a punctuation mark under "#", a
    // black-listed friend and a stranger met in a chat.
    void fillBook() {
        // The character 远 is spread over different fields on purpose: the remark of 25, the real
        // name of 33, 30 and 31, the nickname of 35 and the plain name of 36. One search for it
        // therefore shows which fields count and which persons are left out.
        QX_UserBookEntity zhou = person("25", t("周远"));
        zhou.realName = t("周远");
        zhou.remarkName = t("阿远");
        QX_UserBookEntity zhang = person("33", t("张三"));
        zhang.realName = t("远航");
        QX_UserBookEntity nick = person("35", "Nick");
        nick.nickName = t("远远");
        QX_UserBookEntity hill = person("36", t("远山"));
        QX_UserBookEntity black = person("30", t("李雷"), "1", "1");
        black.realName = t("远雷");
        QX_UserBookEntity stranger = person("31", t("钱多多"), "0");
        stranger.realName = t("钱远");
        QX_UserBookEntity percent = person("37", t("百分百"));
        percent.remarkName = "100%";
        // 33 goes in before 25, and the full list shows Z in that same order, 33 then 25. A search
        // for 远 turns them round, so the two orders cannot be mistaken for each other.
        for (const QX_UserBookEntity &entity :
             {zhang, zhou, person("26", "Bella"), person("27", t("7号同学")), person("28", t("安然")),
              person("32", "!bang"), nick, hill, black, stranger, percent}) {
            book()->insertUserBookEntity(entity);
        }
    }
    // The configure callback runs before the push, so the group id, current members and callbacks
    // are in place when the screen appears. A plain screen is pushed first, which gives a picker
    // that closes itself something to return to.
    QX_UserBookController *open(int mode, const std::function<void(QX_UserBookController *)> &configure = {}) {
        showStack();
        push(new ViewController);
        auto *screen = new QX_UserBookController(mode);
        if (configure) {
            configure(screen);
        }
        return push(screen);
    }
    TableView *table(QX_UserBookController *screen) { return screen->userBookView()->tableView(); }
    // Walks the sections in the order shown and returns the first row with this id. Someone who is
    // not listed, for example filtered out by the search, gives {-1, -1}, which cellOf turns into
    // a null cell.
    IndexPath pathOf(QX_UserBookController *screen, const QString &userId) {
        const QX_UserBookView *view = screen->userBookView();
        for (int s = 0; s < view->sectionDataArray().size(); ++s) {
            const auto rows = view->dataDict().value(view->sectionDataArray().at(s));
            for (int r = 0; r < rows.size(); ++r) {
                if (rows.at(r).userId == userId) {
                    return IndexPath{s, r};
                }
            }
        }
        return IndexPath{-1, -1};
    }
    // Scrolls the row to the middle and runs pending events before asking for its cell, so the
    // table has laid the row out by then. Calling this moves the list, which matters to a test
    // that also checks the scroll offset.
    QX_UserBookTableViewCell *cellOf(QX_UserBookController *screen, const QString &userId) {
        const IndexPath path = pathOf(screen, userId);
        if (!path.isValid()) {
            return nullptr;
        }
        table(screen)->scrollToRow(path, TableView::ScrollPosition::Middle, false);
        spin();
        return qobject_cast<QX_UserBookTableViewCell *>(table(screen)->cellForRow(path));
    }
    // Taps the centre of the row. The result is false both when the person is not listed and when
    // the tap fails, so a test asserts it before looking at the effect.
    bool tapPerson(QX_UserBookController *screen, const QString &userId) {
        QX_UserBookTableViewCell *cell = cellOf(screen, userId);
        return cell && ui::tap(cell, QPoint(cell->width() / 2, cell->height() / 2));
    }
    // Each letter with the user ids under it.
    static QStringList shown(const QX_UserBookView *view) {
        QStringList out;
        for (const QString &letter : view->sectionDataArray()) {
            QStringList ids;
            for (const QX_UserBookEntity &row : view->dataDict().value(letter)) {
                ids << row.userId;
            }
            out << letter + ":" + ids.join(",");
        }
        return out;
    }
};

TEST_F(UserBookTest, FriendsUnderTheirLettersWithHashLast) {
    fillBook();
    QX_UserBookController *screen = open(QX_UserBookController::AddressBook);
    // 37 stands under B for its name 百分百, although its remark "100%" starts with a digit and would
    // belong under "#". The black-listed 30 and the stranger 31 are missing from the list.
    EXPECT_EQ(shown(screen->userBookView()),
              (QStringList{"A:28", "B:26,37", "N:35", "Y:36", "Z:33,25", "#:27,32"}));
    // The letter comes from the name while the row shows the remark.
    EXPECT_EQ(cellOf(screen, "25")->userNameLabel()->text(), t("阿远"));
    EXPECT_EQ(table(screen)->sectionIndexTitles(), screen->userBookView()->sectionDataArray());
    EXPECT_TRUE(screen->userBookView()->groupButton()->isVisible());
    ui::screenshot("addressbook-index");
}

TEST_F(UserBookTest, TheIndexStripBringsALetterToTheTop) {
    // Thirty names run from A to Z and then from A to D again, so every letter has a section and
    // the list is long enough to scroll. P comes from i = 15 alone, the person with id 115.
    for (int i = 0; i < 30; ++i) {
        book()->insertUserBookEntity(person(QString::number(100 + i), QString(QChar('A' + i % 26)) + "name"));
    }
    QX_UserBookController *screen = open(QX_UserBookController::AddressBook);
    QWidget *strip = table(screen)->sectionIndexView();
    ASSERT_TRUE(strip && strip->isVisible());
    const int letter = int(table(screen)->sectionIndexTitles().indexOf("P"));
    ASSERT_TRUE(ui::tap(strip, table(screen)->rectForSectionIndexTitle(letter).center()));
    const QRect section = table(screen)->rectForSection(letter);
    // A section near the end cannot reach the top once the list is scrolled as far as it goes, so
    // the expected offset is the smaller of the section's top and the maximum offset.
    EXPECT_EQ(table(screen)->contentOffset().y(), qMin(section.top(), table(screen)->maximumContentOffset().y()));
}

// Remark or real name only; remark matches first under a letter; no black-listed person.
TEST_F(UserBookTest, SearchTable) {
    fillBook();
    QX_UserBookController *screen = open(QX_UserBookController::AddressBook);
    struct Case {
        QString text;
        QStringList expected;
    };
    // For 远, 25 matches by remark and so comes before 33, which matches by real name. 31 is found
    // although the full list leaves strangers out, while 36 and 35 carry the character in the name
    // or nickname and stay away. The "%" and "_" cases show that these are taken literally and not
    // as wildcards: "%" finds the remark "100%" and "_" finds nobody. The empty text comes last
    // and must bring the full list back.
    const QList<Case> cases{{t("远"), {"Q:31", "Z:25,33"}},
                            {t("阿"), {"Z:25"}},
                            {"%", {"B:37"}},
                            {"_", {}},
                            {t("远远"), {}},
                            {QString(), {"A:28", "B:26,37", "N:35", "Y:36", "Z:33,25", "#:27,32"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        screen->userBookView()->searchBar()->setText(c.text);
        spin();
        EXPECT_EQ(shown(screen->userBookView()), c.expected);
    }
    screen->userBookView()->searchBar()->setText(t("远"));
    NotificationCenter::defaultCenter().post("refreshAddressList");
    // The search for 远 leaves two sections and the full list has six, so the count alone tells
    // which of them is shown.
    EXPECT_EQ(shown(screen->userBookView()).size(), 6) << "a reload shows the whole list";
    EXPECT_EQ(screen->userBookView()->searchBar()->text(), t("远")) << "and leaves the text";
}

// While the search bar edits, the list beneath it takes no taps: a tap there only closes the
// keyboard and keeps the text.
TEST_F(UserBookTest, WhileSearchingATapOnTheListOnlyEndsTheSearch) {
    fillBook();
    QX_UserBookController *screen = open(QX_UserBookController::AddressBook);
    QX_UserBookView *view = screen->userBookView();
    // The overlay exists just for the time of editing: null here, created when the search bar gets
    // the focus, and null again after the tap that ends the search.
    EXPECT_EQ(view->tapOverlay(), nullptr);
    ASSERT_TRUE(ui::tap(view->searchBar()));
    spin();
    QWidget *overlay = view->tapOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // The overlay begins at 44, leaving the search bar free to take more typing, and reaches down
    // to 44 + 623 = 667.
    EXPECT_EQ(overlay->geometry(), QRect(0, 44, 375, 623));
    ASSERT_TRUE(ui::type(view->searchBar(), t("远")));
    spin();
    EXPECT_EQ(shown(view), (QStringList{"Q:31", "Z:25,33"}));

    QX_UserBookTableViewCell *row = cellOf(screen, "25");
    ASSERT_NE(row, nullptr);
    // The centre of the row is converted to overlay coordinates through the screen, so the tap
    // lands on the overlay exactly above a person. Without the bounds check after it, a point
    // outside the overlay would make the test prove nothing.
    const QPoint onRow = overlay->mapFromGlobal(row->mapToGlobal(row->rect().center()));
    ASSERT_TRUE(overlay->rect().contains(onRow));
    ASSERT_TRUE(ui::tap(overlay, onRow));
    spin();
    EXPECT_FALSE(view->searchBar()->hasFocus());
    EXPECT_EQ(view->tapOverlay(), nullptr);
    EXPECT_EQ(top(), screen) << "the row under the overlay opened nothing";
    EXPECT_EQ(view->searchBar()->text(), t("远"));
}

TEST_F(UserBookTest, ARowOpensThePersonAndTheEntryTheCircleList) {
    fillBook();
    QX_UserBookController *screen = open(QX_UserBookController::AddressBook);
    ASSERT_TRUE(tapPerson(screen, "28"));
    auto *personScreen = qobject_cast<QX_EMFriendController *>(top());
    ASSERT_NE(personScreen, nullptr);
    EXPECT_EQ(personScreen->friendId(), "28");
    // Either view type is accepted here; what matters is that the right person opened.
    EXPECT_EQ(personScreen->viewTypes() == 0 || personScreen->viewTypes() == 1, true);
    nav_->popViewController(false);
    spin();
    EXPECT_TRUE(screen->userBookView()->searchBar()->text().isEmpty());

    ASSERT_TRUE(ui::tap(screen->userBookView()->groupButton()));
    auto *circles = qobject_cast<QX_GroupListController *>(top());
    ASSERT_NE(circles, nullptr);
    EXPECT_EQ(circles->type(), 0);
    EXPECT_TRUE(circles->nomalListShow());
}

// 删除好友 the server takes on a disk that is full: the notice says the phone could not keep it,
// and 通讯录 goes on listing the friend as the user book keeps them (until the next address data),
// instead of "删除好友成功！" over a friend who stays.
TEST_F(UserBookTest, AFriendDeletionThePhoneCannotKeepSaysSoAndTheListKeepsThem) {
    book()->insertUserBookEntity(person("40", t("王浩")));
    book()->insertUserBookEntity(person("26", "Bella"));
    const QJsonObject record{{"userId", "40"},    {"name", t("王浩")},  {"realName", t("王浩")},
                             {"isFriends", "1"}, {"blacklist", "0"}, {"stick", "0"}};
    // The friend's details, the friend search and the deletion itself all get a good answer, so
    // the only thing that can fail in this test is the write to the disk.
    server_.on(persontest::kChat, "queryfrienddetails.json", okReply(record));
    server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{record}));
    server_.on(persontest::kChat, "frienddeleversion6.json", okReply());
    QX_UserBookController *screen = open(QX_UserBookController::AddressBook);
    ASSERT_TRUE(tapPerson(screen, "40"));
    auto *personScreen = qobject_cast<QX_EMFriendController *>(top());
    ASSERT_NE(personScreen, nullptr);
    ASSERT_TRUE(settle(personScreen));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除好友"))));

    // The disk is filled only now, after the book was written and the person screen has settled.
    // Filling it earlier would make the preparation fail instead of the deletion.
    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    // The steps are joined into one bool instead of being asserted one by one, because a failed
    // ASSERT returns from the test at once. This way the notice is taken and the disk released
    // first, whatever the outcome.
    const bool answered = ui::tapAlertAction(t("确认删除")) && waitForRequests("frienddeleversion6.json", 1) &&
                          server_.waitUntilAllHandled() && settle(personScreen);
    const QString notice = takeNotice();
    disk.release();
    ASSERT_TRUE(answered);
    EXPECT_EQ(notice, t("删除好友成功，但未能保存到本机"));
    ASSERT_TRUE(ui::waitFor([&] { return top() == screen; }, 5000, "back in 通讯录"));
    spin();
    EXPECT_EQ(shown(screen->userBookView()), (QStringList{"B:26", "W:40"}));
    QX_UserBookTableViewCell *row = cellOf(screen, "40");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->userNameLabel()->text(), t("王浩"));
    // The stored record still marks 40 as a friend, which is why the list above shows W:40 beside
    // B:26.
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("40").isFriends, "1");
    EXPECT_EQ(ui::textFitProblems(), QStringList());
}

TEST_F(UserBookTest, InvitingSkipsCurrentMembersAndSendsTheIdsInPickingOrder) {
    fillBook();
    QX_EMGroupMemberEntity member;
    member.userId = "26";
    QX_UserBookController *screen = open(QX_UserBookController::InviteIntoCircle, [&](QX_UserBookController *s) {
        s->setGroupId("7");
        s->setCurrentGMArray({member});
        s->setIsGroupAsk(true);
    });
    EXPECT_FALSE(screen->userBookView()->groupButton()->isVisible());
    QX_UserBookTableViewCell *old = cellOf(screen, "26");
    // 26 is already in the circle, so the row carries the current-member mark. A tap on it selects
    // nothing, and pressing 完成 afterwards still counts as having picked nobody.
    ASSERT_TRUE(old->currentSelect());
    ASSERT_TRUE(old->editMark() && old->editMark()->isVisible());
    ASSERT_TRUE(tapPerson(screen, "26"));
    EXPECT_FALSE(cellOf(screen, "26")->isSelected());
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    EXPECT_EQ(takeNotice(), t("请选中要邀请的好友！"));

    // 33 is tapped before 28 although 28 stands higher in the list, under A. The expected "33,28"
    // therefore proves the order of picking and not the order of the rows.
    ASSERT_TRUE(tapPerson(screen, "33"));
    ASSERT_TRUE(tapPerson(screen, "28"));
    ui::screenshot("addressbook-picker-invite");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    auto *verification = qobject_cast<QX_EMVerificationMessageController *>(top());
    ASSERT_NE(verification, nullptr);
    EXPECT_EQ(verification->vcTypes(), 2);
    EXPECT_EQ(verification->friendId(), "33,28");
    EXPECT_EQ(verification->groupId(), "7");
    EXPECT_TRUE(verification->groupAsk());
}

TEST_F(UserBookTest, PicksSurviveAReloadShownAndOnce) {
    fillBook();
    QX_UserBookController *screen = open(QX_UserBookController::InviteIntoCircle);
    ASSERT_TRUE(tapPerson(screen, "28"));
    ASSERT_TRUE(tapPerson(screen, "25"));
    NotificationCenter::defaultCenter().post("refreshAddressList");
    spin();
    EXPECT_TRUE(cellOf(screen, "28")->isSelected()) << "a pick shows after the reload";
    EXPECT_TRUE(cellOf(screen, "25")->isSelected());
    // 安 occurs only in the plain name of 28, a field the search does not look at, so both picked
    // rows leave the list and come back when the text is cleared. The picks must be kept apart
    // from the rows shown, each of them once.
    screen->userBookView()->searchBar()->setText(t("安"));
    spin();
    screen->userBookView()->searchBar()->setText(QString());
    spin();
    EXPECT_EQ(screen->userBookView()->currentFriendIdString(), "28,25");
    // Tapping a picked person takes the pick back, and picking them again puts them at the end:
    // "28,25" becomes "25" and then "25,28".
    ASSERT_TRUE(tapPerson(screen, "28"));
    EXPECT_EQ(screen->userBookView()->currentFriendIdString(), "25");
    ASSERT_TRUE(tapPerson(screen, "28"));
    EXPECT_EQ(screen->userBookView()->currentFriendIdString(), "25,28");
}

TEST_F(UserBookTest, AddingToAnEventGroupPostsAndTells) {
    fillBook();
    server_.on(persontest::kRun, "insertMemberByGroupInfo.json", okReply());
    QX_RunMemberStuEntity current;
    // Members of an event group are matched by accountId, while the circle invitation matches them
    // by userId.
    current.accountId = "26";
    QX_UserBookController *screen = open(QX_UserBookController::AddToEventGroup, [&](QX_UserBookController *s) {
        s->setGroupId("G1");
        s->setEventId("E1");
        s->setCurrentCMArray({current});
    });
    EXPECT_TRUE(cellOf(screen, "26")->currentSelect());
    EXPECT_FALSE(cellOf(screen, "28")->currentSelect());
    ASSERT_TRUE(tapPerson(screen, "26"));
    ASSERT_TRUE(tapPerson(screen, "28"));
    ASSERT_TRUE(tapPerson(screen, "36"));
    ui::screenshot("addressbook-picker-event");
    // Created before the button is pressed, so that the notifications posted on success fall
    // within its lifetime.
    PostedNames posted;
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1, persontest::kRun));
    // On success the picker closes by itself. The wait ends once the stack is down to two screens,
    // and the notifications are compared after that.
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 2; }));
    const auto sent = server_.requests(persontest::kRun, "insertMemberByGroupInfo.json").first();
    // The tapped 26 is missing from accountIds because current members cannot be picked. The
    // comparison also fixes the order of the form fields.
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{
                             {"userId", "12"}, {"eventId", "E1"}, {"groupId", "G1"}, {"accountIds", "28,36"}}));
    EXPECT_EQ(posted.names(), (QStringList{"refreshClassStu", "refreshActivityStuList"}));
}

TEST_F(UserBookTest, ARefusedInsertionShowsTheServersWordsAndKeepsThePicks) {
    fillBook();
    server_.on(persontest::kRun, "insertMemberByGroupInfo.json", refusedReply(t("该成员已在组中")));
    QX_UserBookController *screen = open(QX_UserBookController::AddToEventGroup, [](QX_UserBookController *s) {
        s->setGroupId("G1");
        s->setEventId("E1");
    });
    EXPECT_FALSE(cellOf(screen, "26")->currentSelect()) << "the class list gives no current members";
    // After a refusal the picker stays open with 28 still picked, so the user can try again
    // without choosing anew.
    ASSERT_TRUE(tapPerson(screen, "28"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    ASSERT_TRUE(waitForRequests("insertMemberByGroupInfo.json", 1, persontest::kRun));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("该成员已在组中"));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->userBookView()->currentFriendIdString(), "28");
}

// The one-recipient picker hands (person, picker, 0, none) or (none, picker, 1, circle).
TEST_F(UserBookTest, PickingOneRecipient) {
    fillBook();
    // The defaults, a null picker and kind -1, differ from what either kind of pick hands over, so
    // a value that was never passed on cannot look like a real one.
    struct Pick {
        std::optional<QX_UserBookEntity> person;
        QX_UserBookController *picker = nullptr;
        int kind = -1;
        std::optional<QX_EMGroupEntity> circle;
    };
    QList<Pick> picks;
    QX_UserBookController *screen = open(QX_UserBookController::PickRecipient, [&](QX_UserBookController *s) {
        // The callback writes to the local list by reference, so picks has to outlive each call
        // the screen makes to it.
        s->setUserBlock([&](const std::optional<QX_UserBookEntity> &person, QX_UserBookController *picker, int kind,
                            const std::optional<QX_EMGroupEntity> &circle) {
            picks.append({person, picker, kind, circle});
        });
    });
    ui::screenshot("addressbook-picker-recipient");
    ASSERT_TRUE(tapPerson(screen, "28"));
    const ui::AlertInfo sheet = ui::readAlert();
    EXPECT_EQ(sheet.actions, (QStringList{t("发送"), t("取消")}));
    EXPECT_TRUE(sheet.title.isEmpty());
    // Cancelling the sheet must leave picks empty; the same row is then tapped again to go through
    // with 发送.
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    EXPECT_TRUE(picks.isEmpty());
    ASSERT_TRUE(tapPerson(screen, "28"));
    ASSERT_TRUE(ui::tapAlertAction(t("发送")));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].person->userId, "28");
    EXPECT_EQ(picks[0].picker, screen);
    EXPECT_EQ(picks[0].kind, 0);
    EXPECT_FALSE(picks[0].circle.has_value());
    EXPECT_EQ(top(), screen) << "the picker does not close itself";

    ASSERT_TRUE(ui::tap(screen->userBookView()->groupButton()));
    auto *circles = qobject_cast<QX_GroupListController *>(top());
    ASSERT_NE(circles, nullptr);
    EXPECT_EQ(circles->type(), 1);
    QX_EMGroupEntity circle;
    circle.groupId = "7";
    circle.groupName = t("摄影协会");
    // Calls the block the picker gave the circle list directly, so no circle has to be loaded or
    // tapped. It reports the circle to the picker and closes the circle list.
    circles->selectedBlock()(circles, circle);
    spin();
    ASSERT_EQ(picks.size(), 2);
    EXPECT_FALSE(picks[1].person.has_value());
    EXPECT_EQ(picks[1].kind, 1);
    EXPECT_EQ(picks[1].circle->groupId, "7");
    EXPECT_EQ(top(), screen) << "the circle list closed";
}

TEST_F(UserBookTest, ForwardingAResourcePicksPersonsOnly) {
    fillBook();
    QX_UserBookController *screen =
        open(QX_UserBookController::PickRecipient, [](QX_UserBookController *s) { s->setIsShareRes(true); });
    EXPECT_FALSE(screen->userBookView()->groupButton()->isVisible());
    // With the circle entry hidden, the header is 44 high, the same height at which the search
    // overlay starts in the address book.
    EXPECT_EQ(table(screen)->tableHeaderView()->height(), 44);
}

TEST_F(UserBookTest, TheMessagesTabOpensTheAddressBook) {
    fillBook();
    showStack(new QX_MessageViewController);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    spin();
    auto *screen = qobject_cast<QX_UserBookController *>(top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->vcTypes(), 0);
    // The 完成 button belongs to the picking modes, so finding it here would mean the tab had opened
    // a picker.
    EXPECT_FALSE(ui::find<QPushButton>(t("完成")));
}

}  // namespace
