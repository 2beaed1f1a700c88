/*
 * Tests the screen for finding people and circles, from the local checks on a search text to the
 * screens its results open. Most of its tests replace the fixture's canned route with their own,
 * open the screen, search or tap, and then compare the requests sent, the notice shown and the
 * screen on top. Opening the screen already asks for suggested circles, so a circle search is the
 * second searchgroup request. The phone-contacts tests first import a small address book and set
 * the access status, since the screen reads both when the menu entry is tapped.
 */
#include "LoadFailure.h"
#include "PersonScreenFixture.h"

#include "Sandbox.h"
#include "TextFit.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_EMSearchGroupListController.h"
#include "core/QX_AppRouteTable.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "messages/QX_MayBeKnowController.h"
#include "messages/QX_MayBeKnowView.h"
#include "uikit/QX_IndexPathButton.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_PhoneAddressBookController.h"
#include "messages/QX_SearchController.h"
#include "messages/QX_SearchTableViewCell.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/ui/TableView.h"
#include "uikit/QX_FieldButton.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

// oldUserId is the circle's owner. Comparing it with the signed-in user 12 is what separates the
// user's own circle from someone else's in the tests below.
QJsonObject findPeopleCircle(const char *id, const char *name, const char *owner) {
    return QJsonObject{{"circleId", id}, {"circleName", QString::fromUtf8(name)}, {"oldUserId", owner},
                       {"circleIcon", ""}};
}

QJsonObject findPeoplePerson(const char *id, const char *name, const char *isFriends) {
    return QJsonObject{{"userId", id}, {"name", QString::fromUtf8(name)}, {"isFriends", isFriends}};
}

// Adds the page block to an accepted reply, because the result list takes its number of pages from
// there.
QJsonObject findPeoplePage(const QJsonArray &data, int pageCount) {
    QJsonObject body = okReply(data);
    body.insert("page", QJsonObject{{"pageCount", pageCount}});
    return body;
}

class FindPeopleTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        // Needed for the check on searching oneself, which covers the phone number as well as the
        // user's number.
        session_->phoneNumber = QStringLiteral("13800000012");
        // Answers the suggestions with two circles and a search with none. Tests that need hits
        // register their own route for the same name.
        server_.on(persontest::kChat, "searchgroup.json", [](const LoopbackServer::Request &request) {
            // The suggestions have groupType 1; a search sends the text as groupValue.
            if (request.value("groupValue").isEmpty() && request.value("groupType") == QLatin1String("1")) {
                return persontest::jsonReply(okReply(QJsonArray{findPeopleCircle("5", "读书会", "40"),
                                                                findPeopleCircle("6", "跑团", "41")}));
            }
            return persontest::jsonReply(okReply(QJsonArray{}));
        });
    }

    // Settling lets the first request for suggestions finish, so the tests start from a known
    // request count and loaded rows.
    QX_SearchController *open() {
        showStack();
        auto *screen = push(new QX_SearchController);
        EXPECT_TRUE(settle(screen));
        return screen;
    }
    QLineEdit *bar(QX_SearchController *screen) { return screen->searchView()->searchBar(); }
    // Waits for no request, because some texts are refused on the device and send nothing. Callers
    // that expect one wait for it themselves.
    void search(QX_SearchController *screen, const QString &text) {
        bar(screen)->setText(text);
        ASSERT_TRUE(ui::tap(screen->searchView()->searchButton()));
        spin();
    }
    QX_SearchTableViewCell *circleRow(QX_SearchController *screen, int row) {
        return qobject_cast<QX_SearchTableViewCell *>(
            screen->searchView()->interestGroupTableView()->cellForRow(IndexPath{0, row}));
    }
    // Writes the cards to a file in the sandbox and imports it as the address book. Truncate
    // replaces what an earlier call left at the same path.
    QString writeBook(const QByteArray &vcards) {
        const QString path = QDir(Sandbox::homePath()).filePath(QStringLiteral("find-contacts.vcf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(vcards);
        file.close();
        QString error;
        EXPECT_TRUE(AddressBook::importVCard(path, &error)) << error.toStdString();
        return path;
    }
};

TEST_F(FindPeopleTest, SuggestedCirclesOpenTheCircleOrTheJoinRequest) {
    QX_SearchController *screen = open();
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(screen->searchView()->menuView()->isVisible());
    EXPECT_FALSE(screen->searchView()->interestGroupTableView()->isVisible());
    EXPECT_EQ(bar(screen)->placeholderText(), t("姓名/学校/单位"));
    // A second request for suggestions still under way would escape the count on the next line, so
    // everything sent must have arrived first.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ASSERT_EQ(requests("searchgroup.json").size(), 1);
    EXPECT_EQ(requests("searchgroup.json").first().value("pageSize"), "10");

    // The suggestions were loaded when the screen opened but their table was hidden behind the
    // menu. Circle mode shows it and changes the hint of the search bar.
    ASSERT_TRUE(ui::tap(screen->searchView()->groupBtn()));
    EXPECT_TRUE(screen->searchView()->interestLabel()->isVisible());
    EXPECT_EQ(bar(screen)->placeholderText(), t("圈子号/圈子名称"));
    ASSERT_NE(circleRow(screen, 1), nullptr);
    EXPECT_EQ(circleRow(screen, 0)->groupNameLabel()->text(), t("读书会"));
    // The shown number is the id plus 1000000000, so circle 5 appears as 1000000005.
    EXPECT_EQ(circleRow(screen, 0)->groupIdLabel()->text(), "1000000005");
    ui::screenshot("find-circles");

    // The point lies near the left end of the row, away from the join button, which leads to
    // another screen.
    ASSERT_TRUE(ui::tap(circleRow(screen, 1), QPoint(60, 30)));
    spin();
    auto *circle = qobject_cast<QX_EMGropController *>(top());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->groupId(), "6");
    // 4 is the view of someone outside the circle; a circle owned by the user opens with 0 in
    // CircleSearchByCount.
    EXPECT_EQ(circle->viewType(), 4);
    nav_->popViewController(false);
    spin();

    ASSERT_TRUE(ui::tap(circleRow(screen, 0)->joinButton()));
    spin();
    auto *join = qobject_cast<QX_EMVerificationMessageController *>(top());
    ASSERT_NE(join, nullptr);
    // 1 asks to join a circle, while the invitation from the find-by-number screen uses 2 on the
    // same controller.
    EXPECT_EQ(join->vcTypes(), 1);
    EXPECT_EQ(join->groupId(), "5");
}

// Suggestions that did not come (HTTP 500, a refusal, a reply that is no JSON object) show the
// network notice, and the circle list says it failed instead of suggesting nothing; a tap on it
// asks again and shows the circles.
TEST_F(FindPeopleTest, SuggestionsThatFailShowTheNetworkNoticeAndATapAsksAgain) {
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        // Requests and routes are cleared for each kind of failure, so the total of two at the end
        // holds the failed request and the repeated one of this round alone.
        server_.clearRequests();
        server_.server().clearRoutes();
        server_.on(persontest::kChat, "searchgroup.json", c.body, c.http);
        QX_SearchController *screen = open();
        EXPECT_EQ(takeNotice(), t("网络连接失败"));
        EXPECT_FALSE(screen->viewDataLoading()->isAnimating());
        ASSERT_TRUE(ui::tap(screen->searchView()->groupBtn()));
        // The failed list shows a button in place of rows, so that a failure does not look like a
        // user without suggestions.
        QAbstractButton *failure =
            ui::shownListFailure(screen->searchView()->interestGroupTableView(), t("加载失败，点击重试"));
        ASSERT_NE(failure, nullptr);
        ui::screenshot("find-circles-failed");

        // Registered before the tap, as the tap sends the request again at once.
        server_.on(persontest::kChat, "searchgroup.json",
                   okReply(QJsonArray{findPeopleCircle("5", "读书会", "40")}));
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(settle(screen));
        ASSERT_NE(circleRow(screen, 0), nullptr);
        EXPECT_EQ(circleRow(screen, 0)->groupNameLabel()->text(), t("读书会"));
        EXPECT_TRUE(screen->searchView()->interestLabel()->isVisible());
        EXPECT_EQ(requests("searchgroup.json").size(), 2);
    }
}

// The number users see for a circle: its id + 1000000000, stopping at the end of the 64-bit range
// instead of wrapping round to a negative number.
TEST(FindPeopleCircleNumber, IsTheIdPlusOneBillionWithinTheRange) {
    // An empty id counts as 0 and gives 1000000000. The third id fits into 64 bits, but adding
    // 1000000000 gives 9223372037000000000, beyond the largest value 9223372036854775807, so it
    // stops there. The fourth does not fit even before the addition and ends at the same number.
    const struct {
        const char *groupId;
        const char *number;
    } cases[] = {{"5", "1000000005"},
                 {"", "1000000000"},
                 {"9223372036000000000", "9223372036854775807"},
                 {"99999999999999999999", "9223372036854775807"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groupId);
        EXPECT_EQ(QX_SearchTableViewCell::circleNumber(QString::fromLatin1(c.groupId)), QLatin1String(c.number));
    }
}

// Texts the person search refuses on the device: nothing goes out.
TEST_F(FindPeopleTest, PersonSearchTextsRefusedLocally) {
    QX_SearchController *screen = open();
    // The user's id is 12 and the number shown for it is 100012, the id plus 100000. Empty text
    // and blank text are separate cases with different notices.
    const struct {
        const char *text;
        const char *notice;
    } cases[] = {
        {"", "请输入搜索的内容"},
        {"100012", "自己不能搜索自己"},
        {"13800000012", "自己不能搜索自己"},
        {"   ", "关键词不能为空！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        search(screen, QString::fromUtf8(c.text));
        EXPECT_EQ(takeNotice(), t(c.notice));
    }
    // A request sent by mistake could still be on its way; waiting first makes the empty list
    // below mean that none was sent.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(requests("userexactquery.json").isEmpty());
}

// The user's own number for an id near the top of the 64-bit range is that range's end, as the
// account rule gives it everywhere, so searching it is still searching oneself.
TEST_F(FindPeopleTest, TheOwnNumberNearTheEndOfTheRangeIsStillOneself) {
    QX_SearchController *screen = open();
    // 9223372036854700000 plus 100000 would be 9223372036854800000, which is 24193 beyond the
    // 64-bit limit, so the user's number becomes 9223372036854775807. The id is changed after the
    // screen was opened, so the search has to take it from the session at that moment.
    session_->idUser = QStringLiteral("9223372036854700000");
    search(screen, QStringLiteral("9223372036854775807"));
    EXPECT_EQ(takeNotice(), t("自己不能搜索自己"));
}

// One hit opens the person screen, none or several the people list titled "找人" with that page.
TEST_F(FindPeopleTest, PersonSearchResultsByCount) {
    struct Case {
        QJsonArray data;
        const char *opens;  // "friend" or "list"
        int viewType;       // person screen
        int rows;           // people list
    };
    // For one hit isFriends decides the view: "0" opens the person as a stranger with 1, "1" as a
    // friend with 0. An empty data array is still a valid result and opens the list without rows.
    const Case cases[] = {
        {QJsonArray{findPeoplePerson("40", "王芳", "0")}, "friend", 1, 0},
        {QJsonArray{findPeoplePerson("41", "王五", "1")}, "friend", 0, 0},
        {QJsonArray{}, "list", 0, 0},
        {QJsonArray{findPeoplePerson("40", "王芳", "0"), findPeoplePerson("42", "王小", "1")}, "list", 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.size());
        // The routes go too, since the next case answers the same request with other people; the
        // cleared requests let each round count from one.
        server_.server().clearRoutes();
        server_.clearRequests();
        server_.on(persontest::kChat, "userexactquery.json", findPeoplePage(c.data, 3));
        QX_SearchController *screen = open();
        search(screen, t("王"));
        ASSERT_TRUE(waitForRequests("userexactquery.json", 1));
        ASSERT_TRUE(ui::waitFor([&] { return top() != screen; }, 5000, "the next screen"));
        const TestServer::Request sent = requests("userexactquery.json").first();
        EXPECT_EQ(sent.value("realName"), t("王"));
        EXPECT_EQ(sent.value("pageNow"), "1");
        // Compared with the controller's constant because the list loads later pages itself, and
        // both must cut the results into pages of the same size.
        EXPECT_EQ(sent.value("pageSize"), QString::number(QX_MayBeKnowController::kPersonSearchPageSize));
        if (QLatin1String(c.opens) == QLatin1String("friend")) {
            auto *person = qobject_cast<QX_EMFriendController *>(top());
            ASSERT_NE(person, nullptr);
            EXPECT_EQ(person->viewTypes(), c.viewType);
            EXPECT_EQ(person->friendId(), c.data.first().toObject().value("userId").toString());
        } else {
            auto *list = qobject_cast<QX_MayBeKnowController *>(top());
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->searchFlage());
            EXPECT_EQ(list->keyword(), t("王"));
            // Taken from the reply's page block, where the route put 3, and not worked out from
            // the number of rows.
            EXPECT_EQ(list->pageCount(), 3);
            EXPECT_EQ(list->listView()->dataArray().size(), c.rows);
            EXPECT_TRUE(ui::visibleTexts().contains(t("找人")));
        }
        Clock::advance(3000);
        spin();
    }
}

// Long names in the results, Chinese, English and Arabic, of a friend ("已添加") and of others
// ("+"): each ends in "…" before the sex icon, which keeps clear of the row's button.
TEST_F(FindPeopleTest, LongNamesEndBeforeTheSexIconAndTheButton) {
    // The first three names are too long for the row, and the first is a friend, whose button
    // carries a longer text. The fourth is short and serves as the counter-check: it must be drawn
    // without an ellipsis.
    const QJsonArray people{
        findPeoplePerson("40", "欧阳王小明欧阳王小明欧阳王小明欧阳王小明", "1"),
        findPeoplePerson("41", "Alexandra Konstantinopoulou-Vanderbilt", "0"),
        findPeoplePerson("42", "عبد الرحمن بن عبد العزيز آل سعود", "0"),
        findPeoplePerson("43", "王芳", "0"),
    };
    server_.on(persontest::kChat, "userexactquery.json", findPeoplePage(people, 1));
    QX_SearchController *screen = open();
    search(screen, t("王"));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_MayBeKnowController *>(top()) != nullptr; }, 5000, "results"));
    auto *list = qobject_cast<QX_MayBeKnowController *>(top());
    TableView *table = list->listView()->maybeKnowTableView();
    for (int row = 0; row < people.size(); ++row) {
        SCOPED_TRACE(row);
        auto *cell = qobject_cast<QX_MayBeKnowTableViewCell *>(table->cellForRow(IndexPath{0, row}));
        ASSERT_NE(cell, nullptr);
        // The rectangles are in window coordinates so that widgets with different parents can be
        // compared.
        const QRect sex = ui::rectInWindow(cell->sexImageView());
        const QRect button = ui::rectInWindow(cell->addFriendButton());
        EXPECT_LT(sex.right(), button.left()) << "the sex icon stands before the button";
        EXPECT_LT(ui::rectInWindow(cell->personNameLabel()).right(), sex.left());
        const QString drawn = ui::drawnText(cell->personNameLabel());
        // The name is read as drawn, since the label's own text may stay complete while the
        // painted one is cut. Rows 0 to 2 must end in "…", row 3 must not.
        EXPECT_EQ(drawn.endsWith(QChar(0x2026)), row < 3) << drawn.toStdString();
    }
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("find_people_long_names");
}

TEST_F(FindPeopleTest, PersonSearchWithoutDataOrRefused) {
    // The first reply is accepted but has no data key at all. That differs from an empty data
    // array, which opens an empty list in PersonSearchResultsByCount; here the screen stays and
    // shows a notice.
    const struct {
        QJsonObject reply;
        const char *notice;
    } cases[] = {
        {QJsonObject{{"status", 1}, {"msg", "ok"}}, "此人不存在或他已经是您好友！"},
        {refusedReply(), "数据请求失败！"},
    };
    QX_SearchController *screen = open();
    for (const auto &c : cases) {
        server_.clearRequests();
        server_.on(persontest::kChat, "userexactquery.json", c.reply);
        search(screen, t("无名"));
        ASSERT_TRUE(waitForRequests("userexactquery.json", 1));
        ASSERT_TRUE(settle(screen));
        EXPECT_EQ(takeNotice(), t(c.notice));
        EXPECT_EQ(top(), screen);
    }
}

// Circle mode sends every text as it is, as one query value.
TEST_F(FindPeopleTest, CircleSearchByCount) {
    struct Case {
        const char *text;
        QJsonArray data;
        int viewType;  // -1: no screen opens
    };
    // Texts the person search would refuse go out in circle mode: "100012" and the blank text both
    // reach the server. The owner then decides the view, 0 for the user's own circle (owner 12)
    // and 4 for another's (owner 40). The last text would replace the userId if "&" were not
    // escaped.
    const Case cases[] = {
        {"100012", QJsonArray{findPeopleCircle("9", "我的圈", "12")}, 0},
        {"   ", QJsonArray{findPeopleCircle("9", "别人的圈", "40")}, 4},
        {"a&userId=99", QJsonArray{}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        server_.server().clearRoutes();
        server_.clearRequests();
        // The handler keeps its own copy of the case's data, as the server calls it later. An
        // empty groupValue marks the request for suggestions made on opening, which gets one
        // circle of its own.
        server_.on(persontest::kChat, "searchgroup.json", [data = c.data](const LoopbackServer::Request &request) {
            if (request.value("groupValue").isEmpty()) {
                return persontest::jsonReply(okReply(QJsonArray{findPeopleCircle("5", "读书会", "40")}));
            }
            return persontest::jsonReply(okReply(data));
        });
        QX_SearchController *screen = open();
        ASSERT_TRUE(ui::tap(screen->searchView()->groupBtn()));
        search(screen, t(c.text));
        ASSERT_TRUE(waitForRequests("searchgroup.json", 2));
        ASSERT_TRUE(settle(screen));
        // Index 0 is the request for suggestions from opening the screen, index 1 the search.
        const TestServer::Request sent = requests("searchgroup.json").at(1);
        EXPECT_EQ(sent.value("groupValue"), t(c.text));
        // Still 12 for the text "a&userId=99", so the text did not add a parameter of its own.
        EXPECT_EQ(sent.value("userId"), "12");
        EXPECT_EQ(sent.value("pageSize"), "100");
        if (c.viewType >= 0) {
            auto *circle = qobject_cast<QX_EMGropController *>(top());
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(circle->viewType(), c.viewType);
            EXPECT_EQ(circle->groupId(), "9");
            EXPECT_FALSE(circle->ifChatVCPush());
        } else {
            EXPECT_EQ(takeNotice(), t("没有相应的查询结果"));
            // The suggestions are cleared as well, so their row is not mistaken for a result.
            EXPECT_EQ(screen->searchView()->interestGroupTableView()->numberOfRows(0), 0);
            ui::screenshot("find-circles-none");
            // Deleting the text by editing brings the suggestions back.
            bar(screen)->setFocus();
            bar(screen)->selectAll();
            // A key press counts as editing by the user: QLineEdit emits textEdited for it but not
            // for setText, which the search helper uses.
            QTest::keyClick(bar(screen), Qt::Key_Backspace);
            spin();
            EXPECT_EQ(screen->searchView()->interestGroupTableView()->numberOfRows(0), 1);
        }
        Clock::advance(3000);
        spin();
    }
}

TEST_F(FindPeopleTest, SeveralCirclesGoToTheResultsAndAFailureShowsItsText) {
    // Gives the same two circles to the suggestions and to the search, and refuses the text "x"
    // for the last step of the test.
    server_.on(persontest::kChat, "searchgroup.json", [](const LoopbackServer::Request &request) {
        if (request.value("groupValue") == QLatin1String("x")) {
            return persontest::jsonReply(refusedReply());
        }
        return persontest::jsonReply(
            okReply(QJsonArray{findPeopleCircle("5", "读书会", "40"), findPeopleCircle("6", "跑团", "12")}));
    });
    QX_SearchController *screen = open();
    ASSERT_TRUE(ui::tap(screen->searchView()->groupBtn()));
    search(screen, t("会"));
    // Two requests in total, the suggestions and this search.
    ASSERT_TRUE(waitForRequests("searchgroup.json", 2));
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(screen->searchGroupResults().size(), 2);
    EXPECT_EQ(screen->searchGroupResults().at(1).groupId, "6");

    // "搜索详情" lists them; a join tap on the second row asks to join that circle, and a row
    // opens the circle as an outsider sees it.
    auto *results = qobject_cast<QX_EMSearchGroupListController *>(top());
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains(t("搜索详情")));
    TableView *table = results->listView()->tableView();
    ASSERT_EQ(table->numberOfRows(0), 2);
    // The second row is used for the join so that a tap which took the first circle regardless of
    // the row would be noticed.
    auto *second = qobject_cast<QX_SearchTableViewCell *>(table->cellForRow(IndexPath{0, 1}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->groupNameLabel()->text(), t("跑团"));
    ui::screenshot("find-circles-results");
    ASSERT_TRUE(ui::tap(second->joinButton()));
    spin();
    auto *join = qobject_cast<QX_EMVerificationMessageController *>(top());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->groupId(), "6");
    // Goes back to the results, whose table is used again below. It stays valid because the
    // results screen remained on the stack under the join request.
    screen->navigationController()->popViewController(false);
    spin();
    ASSERT_TRUE(ui::tap(table->cellForRow(IndexPath{0, 0})));
    spin();
    auto *circle = qobject_cast<QX_EMGropController *>(top());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->viewType(), 4);
    EXPECT_EQ(circle->groupId(), "5");
    // Two screens lie above the search screen now, the results and the circle, so one pop would
    // not be enough.
    screen->navigationController()->popToViewController(screen, false);
    spin();

    search(screen, "x");
    ASSERT_TRUE(waitForRequests("searchgroup.json", 3));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
}

// What a contact's first number is listed and matched under, and whether it goes to the server.
TEST_F(FindPeopleTest, ContactNumberCleaning) {
    // Everything but digits is dropped, and a leading 86 or 0086 goes if a mobile number remains.
    // "+86 10 6552 9988" keeps its 86, as the 1065529988 behind it has ten digits, and "8613"
    // stays as it is. Length alone does not decide what is sent: 02988661234 has eleven digits
    // like a mobile number, but starts with 0.
    const struct {
        const char *written;
        const char *listed;
        bool sent;
    } cases[] = {
        {"138-0013-8000", "13800138000", true},
        {"138 0013 8000", "13800138000", true},
        {"+86 138-0013-8000", "13800138000", true},
        {"+8613800138000", "13800138000", true},
        {"86 13800138000", "13800138000", true},
        {"0086 138 0013 8000", "13800138000", true},
        {"029-8866-1234", "02988661234", false},
        {"+86 10 6552 9988", "861065529988", false},
        {"(555) 010-9999", "5550109999", false},
        {"8613", "8613", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        const QString listed = QX_SearchController::cleanedPhoneNumber(t(c.written));
        EXPECT_EQ(listed, t(c.listed));
        EXPECT_EQ(QX_SearchController::isSentPhoneNumber(listed), c.sent);
    }
}

// The contacts run: the book is read after access was granted, only mobile numbers in their
// normal form go out, and the matched users reach the phone-contacts screen by initial.
TEST_F(FindPeopleTest, PhoneContactsAreMatchedAfterAccessIsGranted) {
    // Five cards for five cases: a mobile number with country code, one with spaces, a landline, a
    // card without a number and one without a name.
    writeBook("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL;TYPE=CELL:+86 138-0013-8000\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:李四\r\nTEL;TYPE=CELL:139 1234 5678\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:公司\r\nTEL;TYPE=WORK:029-8866-1234\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:无号码\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=CELL:13700000000\r\nEND:VCARD\r\n");
    PrivacyAccess::setStatus(PrivacyAccess::kContacts, PrivacyAccess::Status::Authorized);
    // The matches come in another order than the contacts were sent, and under names that differ
    // from the book's. The checks below can thus tell sorting and naming done by the app from what
    // the server sent.
    server_.on(persontest::kChat, "getphonenumquery.json",
               okReply(QJsonArray{QJsonObject{{"userId", "50"}, {"userName", "13912345678"}, {"name", "li"}},
                                  QJsonObject{{"userId", "51"}, {"userName", "13800138000"}, {"name", "zhang"}}}));
    QX_SearchController *screen = open();
    ASSERT_TRUE(ui::tap(QStringLiteral("findMenuEntry0")));
    ASSERT_TRUE(waitForRequests("getphonenumquery.json", 1));
    ASSERT_TRUE(settle(screen));
    const TestServer::Request sent = requests("getphonenumquery.json").first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.value("userId"), "12");
    // The landline is left out and the others keep the order of the book, cleaned and joined by
    // commas.
    EXPECT_EQ(sent.value("userNameList"), "13800138000,13912345678,13700000000");
    // The landline is still listed here although it was not sent, and the nameless card has an
    // empty name. The card without a number is the one that is dropped.
    EXPECT_EQ(screen->personMutArray(),
              (QX_ChatMenuServers::ContactPairs{{"13800138000", t("张三")},
                                                {"13912345678", t("李四")},
                                                {"02988661234", t("公司")},
                                                {"13700000000", ""}}));
    // The server named user 50 first and the groups follow the initials: "li" under L, "zhang"
    // under Z.
    EXPECT_EQ(screen->phoneContactsResult().letters, (QStringList{"L", "Z"}));
    EXPECT_EQ(screen->phoneContactsResult().groups.value("Z").first().userId, "51");
    // The matched users are shown on the phone-contacts screen under the names of the book.
    auto *contacts = ui::topViewControllerAs<QX_PhoneAddressBookController>();
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->allKeys(), (QStringList{"L", "Z"}));
    // The server called this user "zhang", so 张三 on the screen can only have come from the address
    // book.
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains(t("张三")); }, 5000, "the contact's name"));
}

// Refused access (or a book that cannot be read) shows the alert for one second; nothing is read
// or sent.
TEST_F(FindPeopleTest, RefusedContactsAccessShowsTheAlertForOneSecond) {
    // The book holds a number that would be sent if access were granted, so the missing request is
    // due to the refusal and not to an empty book.
    writeBook("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL;TYPE=CELL:13800138000\r\nEND:VCARD\r\n");
    PrivacyAccess::setStatus(PrivacyAccess::kContacts, PrivacyAccess::Status::Denied);
    QX_SearchController *screen = open();
    ASSERT_TRUE(ui::tap(QStringLiteral("findMenuEntry0")));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "the access alert"));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, QX_SearchController::kAccessAlertTitle);
    EXPECT_TRUE(alert.message.isEmpty());
    // Without a button the user has no way to close the alert, so it has to go by itself.
    EXPECT_TRUE(alert.actions.isEmpty());
    EXPECT_FALSE(screen->viewDataLoading()->isAnimating());
    ui::screenshot("find-contacts-denied");
    // Steps to either side of one second on the test clock: at 900 ms the alert is still there, at
    // 1100 ms it is gone.
    Clock::advance(900);
    spin();
    EXPECT_TRUE(ui::readAlert().present);
    Clock::advance(200);
    spin();
    EXPECT_FALSE(ui::readAlert().present);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(requests("getphonenumquery.json").isEmpty());
    // Empty although the book has an entry, so the refusal came before the reading and not just
    // before the sending.
    EXPECT_TRUE(screen->personMutArray().isEmpty());
}

TEST_F(FindPeopleTest, NoMatchedContactShowsTheServiceText) {
    writeBook("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL;TYPE=CELL:13800138000\r\nEND:VCARD\r\n");
    PrivacyAccess::setStatus(PrivacyAccess::kContacts, PrivacyAccess::Status::Authorized);
    // The request succeeds with an empty list, so the notice tells of no match and not of a failed
    // request.
    server_.on(persontest::kChat, "getphonenumquery.json", okReply(QJsonArray{}));
    QX_SearchController *screen = open();
    ASSERT_TRUE(ui::tap(QStringLiteral("findMenuEntry0")));
    ASSERT_TRUE(waitForRequests("getphonenumquery.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("暂无匹配的Brevanto用户"));
}

TEST_F(FindPeopleTest, TheKeyboardShortensTheCircleTable) {
    QX_SearchController *screen = open();
    ASSERT_TRUE(ui::tap(screen->searchView()->groupBtn()));
    // Taken before the keyboard appears, as both later checks are made against it.
    const QRect start = screen->insertListFrame();
    // The keyboard covers the lowest 216 points of a screen 667 high, so its frame starts at 451.
    // It slides in over 0.25 s, and the clock then moves 300 ms to be past the end of that.
    NotificationCenter::defaultCenter().post(
        "UIKeyboardWillShowNotification", nullptr,
        {{"UIKeyboardFrameEndUserInfoKey", QRect(0, 667 - 216, 375, 216)},
         {"UIKeyboardAnimationDurationUserInfoKey", 0.25}});
    Clock::advance(300);
    spin();
    // The top edge stays and the bottom edge moves up by the height of the keyboard, 216.
    EXPECT_EQ(screen->searchView()->interestGroupTableView()->geometry(), start.adjusted(0, 0, 0, -216));
    NotificationCenter::defaultCenter().post("UIKeyboardWillHideNotification");
    Clock::advance(300);
    spin();
    EXPECT_EQ(screen->searchView()->interestGroupTableView()->geometry(), start);
}

}  // namespace

namespace {

TEST_F(FindPeopleTest, OpenedByName) {
    // Registered here because the route table finds the screen by its name alone; without an entry
    // there would be nothing to build it from.
    QX_SearchController::registerRoute();
    showStack();
    auto *screen = qobject_cast<QX_SearchController *>(QX_AppRouteTable::screenForRoute("QX_SearchController", {}));
    ASSERT_NE(screen, nullptr);
    push(screen);
    ASSERT_TRUE(settle(screen));
    EXPECT_TRUE(ui::visibleTexts().contains(t("找人/圈子")));
    // The table is shared by the whole program, so the entry is taken out again and other tests
    // start without it.
    QX_AppRouteTable::unregisterRoute("QX_SearchController");
}

}  // namespace

namespace {

// The quick-message tab's find button and its "可能认识的人" entry open these screens by name.
TEST_F(FindPeopleTest, TheQuickMessageTabOpensFindAndSuggestions) {
    // The tab knows the two screens by name and not by type, so both names have to be registered
    // before its buttons are tapped.
    QX_SearchController::registerRoute();
    QX_MayBeKnowController::registerRoute();
    server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{findPeoplePerson("40", "王芳", "0")}));
    auto *tab = new QX_MessageViewController;
    showStack(tab);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("backBgBtn")));
    spin();
    auto *find = qobject_cast<QX_SearchController *>(top());
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(settle(find));
    // Back to the tab, whose second entry is tapped next.
    nav_->popViewController(false);
    spin();
    ASSERT_TRUE(ui::tap(ui::find<QX_FieldButton>(t("可能认识的人"))));
    spin();
    auto *list = qobject_cast<QX_MayBeKnowController *>(top());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(settle(list));
    // The same controller also shows search results; false tells that it was opened for
    // suggestions, which come from searchfriends.json.
    EXPECT_FALSE(list->searchFlage());
    EXPECT_TRUE(ui::visibleTexts().contains(t("可能认识的人")));
    EXPECT_EQ(list->listView()->dataArray().size(), 1);
    QX_AppRouteTable::unregisterRoute("QX_SearchController");
    QX_AppRouteTable::unregisterRoute("QX_MayBeKnowController");
}

}  // namespace
