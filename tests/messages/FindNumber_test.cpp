/*
 * Drives the find-by-number screen through its own widgets: a text is put in the search bar, the
 * button tapped, and the rows, ticks, notices and the invitation screen that follows are checked.
 * The route set up for the fixture chooses its answer from the search text, and open() gives the
 * screen two current members of circle 7, one of whom is among the people found. Searches on one
 * screen build on each other, since rows and picks outlast a search, so request counts are running
 * totals and the order of steps matters.
 */
#include "PersonScreenFixture.h"

#include "messages/QX_EMSearchByNumberController.h"
#include "messages/QX_EMSearchByNumberView.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "uikit/QX_KitButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

// The names are written as UTF-8 literals, hence fromUtf8; isFriends "0" makes them strangers to
// the user.
QJsonObject findNumberPerson(const char *id, const char *name) {
    return QJsonObject{{"userId", id}, {"name", QString::fromUtf8(name)}, {"isFriends", "0"}};
}

class FindNumberTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        // The search value picks the answer: "1" two people (one a member), "2" another one,
        // "0" nobody.
        server_.on(persontest::kChat, "searchfriends.json", [](const LoopbackServer::Request &request) {
            const QString value = request.value("searchValue");
            if (value == QLatin1String("x")) {
                return persontest::jsonReply(refusedReply());
            }
            // Stays empty for a value that starts with neither digit, such as "" or "0000". Just
            // the first character counts: "100040" gives 40 and 41, and "2&pageSize=1" gives 42.
            QJsonArray rows;
            if (value.startsWith(QLatin1Char('1'))) {
                rows = QJsonArray{findNumberPerson("40", "王芳"), findNumberPerson("41", "赵六")};
            } else if (value.startsWith(QLatin1Char('2'))) {
                rows = QJsonArray{findNumberPerson("42", "孙七")};
            }
            return persontest::jsonReply(okReply(rows));
        });
    }
    // As the circle member grid opens it.
    QX_EMSearchByNumberController *open() {
        showStack();
        // Person 41 is also the second row of a search starting with "1". That overlap gives the
        // tests a member in row 1 and someone who can be invited, 40, in row 0.
        QX_EMGroupMemberEntity member;
        member.userId = "41";
        QX_EMGroupMemberEntity me;
        me.userId = "12";
        auto *screen =
            qobject_cast<QX_EMSearchByNumberController *>(QX_EMSearchByNumberController::makeForCircle("7", {me, member}));
        EXPECT_NE(screen, nullptr);
        return push(screen);
    }
    QLineEdit *bar(QX_EMSearchByNumberController *screen) {
        return screen->searchByNumberView()->searchHeader()->searchBar();
    }
    // Null while no such button is found, which the tests use as the sign that it is not shown.
    QPushButton *done() { return ui::find<QPushButton>(t("确定")); }
    // expectedRequests counts the searches since the fixture started, not those of this call: a
    // third search passes 3. Waiting for the request before settling keeps the rows of the
    // previous search from being taken for the new ones.
    void search(QX_EMSearchByNumberController *screen, const QString &text, int expectedRequests) {
        bar(screen)->setText(text);
        ASSERT_TRUE(ui::tap(screen->searchByNumberView()->searchHeader()->searchBtn()));
        ASSERT_TRUE(waitForRequests("searchfriends.json", expectedRequests));
        ASSERT_TRUE(settle(screen));
    }
    QX_EMSearByNumberCell *cell(QX_EMSearchByNumberController *screen, int row) {
        return qobject_cast<QX_EMSearByNumberCell *>(
            screen->searchByNumberView()->outListView()->cellForRow(IndexPath{0, row}));
    }
    // A tap on the middle of the row toggles it, so calling this twice on one row unticks it.
    // False when the row has no cell.
    bool tick(QX_EMSearchByNumberController *screen, int row) {
        QX_EMSearByNumberCell *c = cell(screen, row);
        return c && ui::tap(c, QPoint(c->width() / 2, c->height() / 2));
    }
    // Taken from the view's data and not from drawn cells, so rows outside the visible part would
    // be included.
    QStringList shownNames(QX_EMSearchByNumberController *screen) {
        QStringList names;
        for (const QX_UserBookEntity &row : screen->searchByNumberView()->datasource()) {
            names << row.userNameString();
        }
        return names;
    }
};

TEST_F(FindNumberTest, SearchShowsThePeopleFoundAndMarksMembers) {
    QX_EMSearchByNumberController *screen = open();
    EXPECT_TRUE(ui::visibleTexts().contains(t("找人")));
    EXPECT_EQ(bar(screen)->placeholderText(), t("Brevanto号/手机号"));
    EXPECT_EQ(done(), nullptr);
    search(screen, "100040", 1);
    const TestServer::Request sent = requests("searchfriends.json").first();
    EXPECT_EQ(sent.method, "GET");
    // The whole decoded query is compared as a list, so an extra, missing or reordered parameter
    // fails as well as a wrong value.
    EXPECT_EQ(QUrlQuery(sent.query).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"userId", "12"},
                                              {"searchValue", "100040"},
                                              {"findUserType", "0"},
                                              {"pageNo", "1"},
                                              {"pageSize", "100"}}));
    EXPECT_EQ(shownNames(screen), (QStringList{t("王芳"), t("赵六")}));
    ASSERT_NE(done(), nullptr);
    ASSERT_NE(cell(screen, 1), nullptr);
    // currentSelect tells a current member from the rest: 40 in row 0 is not in circle 7, 41 in
    // row 1 is.
    EXPECT_FALSE(cell(screen, 0)->currentSelect());
    EXPECT_TRUE(cell(screen, 1)->currentSelect());
    ASSERT_NE(cell(screen, 1)->editMark(), nullptr);
    EXPECT_TRUE(cell(screen, 1)->editMark()->isVisible());
    ui::screenshot("find-number-results");
}

// Texts as typed, an empty one included; an empty answer keeps the rows already shown.
TEST_F(FindNumberTest, SearchAnswersTable) {
    QX_EMSearchByNumberController *screen = open();
    // The cases share one screen and depend on their order. The first "0000" finds no rows to
    // keep; the second follows "100040" and must leave its two names standing, and so must the
    // refused "x". The last text checks that "&" travels inside the value.
    const struct {
        const char *text;
        const char *notice;  // "" none
        QStringList names;
        bool doneShown;
    } cases[] = {
        {"", "搜索的结果不存在！", {}, false},
        {"0000", "搜索的结果不存在！", {}, false},
        {"100040", "", {t("王芳"), t("赵六")}, true},
        {"0000", "搜索的结果不存在！", {t("王芳"), t("赵六")}, true},
        {"x", "数据请求失败！", {t("王芳"), t("赵六")}, true},
        {"2&pageSize=1", "", {t("孙七")}, true},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Counted up before the call because waitForRequests takes the total so far.
        search(screen, t(c.text), ++sent);
        EXPECT_EQ(requests("searchfriends.json").last().value("searchValue"), t(c.text));
        EXPECT_EQ(takeNotice(), t(c.notice));
        EXPECT_EQ(shownNames(screen), c.names);
        EXPECT_EQ(done() != nullptr, c.doneShown);
    }
}

TEST_F(FindNumberTest, ConfirmTable) {
    server_.on(persontest::kChat, "invitenewfriends.json", okReply());
    QX_EMSearchByNumberController *screen = open();
    search(screen, "1", 1);

    // Nothing ticked: the notice, and the keyboard comes back a second later.
    ASSERT_TRUE(ui::tap(done()));
    // The tap takes the focus from the search bar, and the check after spin() shows it was given
    // back.
    EXPECT_FALSE(bar(screen)->hasFocus());
    EXPECT_EQ(takeNotice(), t("请选择要增加到圈子的好友"));
    spin();
    EXPECT_TRUE(bar(screen)->hasFocus());

    // A current member ticked: nothing is sent.
    ASSERT_TRUE(tick(screen, 1));
    // Both rows are ticked now, so the one member is enough to hold back the invitation of 40 as
    // well.
    ASSERT_TRUE(tick(screen, 0));
    ASSERT_TRUE(ui::tap(done()));
    EXPECT_EQ(takeNotice(), t("他/她已经加入本圈子"));
    EXPECT_EQ(top(), screen);

    // Untick the member: everyone else ticked is invited.
    ASSERT_TRUE(tick(screen, 1));
    EXPECT_EQ(screen->selectedArray().size(), 1);
    ASSERT_TRUE(ui::tap(done()));
    spin();
    auto *invite = qobject_cast<QX_EMVerificationMessageController *>(top());
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->vcTypes(), 2);
    EXPECT_EQ(invite->friendId(), "40");
    EXPECT_EQ(invite->groupId(), "7");
    // The screen below the invitation is still the search screen: the invitation was pushed on top
    // and did not replace it.
    EXPECT_EQ(nav_->viewControllers().at(nav_->viewControllers().size() - 2), screen);
}

// Picks live across searches, shown again where their rows come back; all are invited in the
// order ticked.
TEST_F(FindNumberTest, PicksOfEarlierSearchesAreInvitedInTickOrder) {
    QX_EMSearchByNumberController *screen = open();
    search(screen, "2", 1);
    ASSERT_TRUE(tick(screen, 0));  // 42
    search(screen, "1", 2);
    ASSERT_TRUE(tick(screen, 0));  // 40
    search(screen, "2", 3);
    // The row of 42 was built anew by the third search, so its tick must come from the picks the
    // screen remembers.
    EXPECT_TRUE(cell(screen, 0)->isSelected());
    // One row is selected although two people are picked, as 40 is not among the rows of this
    // search.
    EXPECT_EQ(screen->searchByNumberView()->outListView()->indexPathsForSelectedRows().size(), 1);

    // Clearing the text clears the rows, never the picks.
    bar(screen)->setFocus();
    bar(screen)->selectAll();
    // Typed over the selected text, so the bar ends up holding just spaces, which clears the rows
    // like an empty text.
    ASSERT_TRUE(ui::type(bar(screen), "   "));
    spin();
    EXPECT_TRUE(screen->searchByNumberView()->datasource().isEmpty());
    EXPECT_EQ(screen->selectedArray().size(), 2);

    ASSERT_TRUE(ui::tap(done()));
    spin();
    auto *invite = qobject_cast<QX_EMVerificationMessageController *>(top());
    ASSERT_NE(invite, nullptr);
    // 42 was ticked in the first search and 40 in the second. Finding 42 again in the third
    // neither moves nor repeats it.
    EXPECT_EQ(invite->friendId(), "42,40");
}

}  // namespace
