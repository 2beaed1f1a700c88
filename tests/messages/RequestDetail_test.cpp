/*
 * Opens a friend or circle request from its inbox row and checks what the detail screen draws, how
 * it lays out long text, and what its two answers send and store. The tests share one path: a
 * record is put into the inbox list, a tap on row 0 brings up the detail, and its widgets are
 * compared with the record. The answer tests then tap a button, wait for the request to reach the
 * test server, and look at the stores, the notice and the top screen. The server's reply has to be
 * set before the button is tapped.
 */
#include "InboxFixture.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "messages/QX_NotifyVerifyController.h"
#include "messages/QX_NotifyVerifyView.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitButton.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

namespace {

using inboxtest::circleRequest;
using inboxtest::friendRequest;
using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

// Keeps the inbox beneath the detail within reach, because some checks concern its row or the
// return to it. Each openDetail call replaces the pointer, so it refers to the inbox opened last.
class RequestDetailTest : public inboxtest::InboxScreenTest {
protected:
    // The inbox with the request, and its detail opened from the row.
    QX_NotifyVerifyController *openDetail(const QJsonObject &record) {
        // The list holds this one record, so row 0 is the request. Null comes back when the row
        // can't be tapped or the top screen is of another class, so callers assert on the result
        // before using it.
        answerList({record});
        QX_NotifyMsgController *inbox = openInbox();
        inbox_ = inbox;
        if (!tapRow(inbox, 0)) {
            return nullptr;
        }
        spin();
        return qobject_cast<QX_NotifyVerifyController *>(top());
    }
    QX_NotifyMsgController *inbox_ = nullptr;
};

// What the detail shows for each kind of request.
TEST_F(RequestDetailTest, WhatEachKindShows) {
    struct Case {
        const char *what;
        QJsonObject record;
        QString name;
        QString number;
        QString sentence;
        QString sexIcon;  // empty: none (a circle request)
        bool circleRows;
        const char *shot;
    };
    // A circle id does not make a circle request: with "x" as its type this record must still show
    // the friend's name and no circle rows, although it carries circle id 7.
    QJsonObject notANumber = friendRequest("4", -1);
    notANumber.insert("messageType", "x");
    notANumber.insert("circleId", "7");
    // Ids near the top of the 64-bit range: the account and the circle number stop at its end
    // instead of wrapping round to negative numbers.
    QJsonObject hugeFriend = friendRequest("5", -1);
    // The account shown is the user id plus 100000, so 30 gives 100030. This id is only 75807
    // below the 64-bit maximum, 9223372036854775807, so the sum would overflow and the maximum is
    // expected instead.
    hugeFriend.insert("userId", "9223372036854700000");
    QJsonObject hugeCircle = circleRequest("6", "1", -1);
    hugeCircle.insert("userId", "9223372036854775807");
    // The circle number is the id plus 1000000000, so 7 gives 1000000007. Only 854775807 is left
    // above this id, so the number is capped too. The user id set before it is already the maximum
    // and has no room for its own offset.
    hugeCircle.insert("circleId", "9223372036000000000");
    const Case cases[] = {
        {"friend request", friendRequest("1", -1), t("李雷"), t("Brevanto号：100030"), t("申请加你为好友，验证消息:"),
         "man", false, "request-detail-friend"},
        {"friend request without sex", friendRequest("1", -1, ""), t("李雷"), t("Brevanto号：100030"),
         t("申请加你为好友，验证消息:"), "unknownSex", false, nullptr},
        {"join request", circleRequest("2", "1", -1), t("羽毛球社"), t("圈子号：1000000007"),
         t("韩梅梅(100031)申请加入羽毛球社圈子，验证消息:"), "", true, "request-detail-join"},
        {"invitation", circleRequest("3", "2", -1), t("羽毛球社"), t("圈子号：1000000007"),
         t("韩梅梅(100031)邀请您加入羽毛球社圈子，验证消息:"), "", true, "request-detail-invitation"},
        {"a type that is no number reads as a friend request", notANumber, t("李雷"), t("Brevanto号：100030"),
         t("申请加你为好友，验证消息:"), "man", false, nullptr},
        {"a user id near the end of the range", hugeFriend, t("李雷"), t("Brevanto号：9223372036854775807"),
         t("申请加你为好友，验证消息:"), "man", false, nullptr},
        {"ids of a circle request near the end of the range", hugeCircle, t("羽毛球社"),
         t("圈子号：9223372036854775807"), t("韩梅梅(9223372036854775807)申请加入羽毛球社圈子，验证消息:"), "", true,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QX_NotifyVerifyController *screen = openDetail(c.record);
        ASSERT_NE(screen, nullptr);
        QX_NotifyVerifyView *view = screen->verifyView();
        EXPECT_TRUE(ui::visibleTexts().contains(t("验证申请")));
        EXPECT_EQ(view->nameLabel()->text(), c.name);
        EXPECT_EQ(view->numberLabel()->text(), c.number);
        EXPECT_EQ(view->sentence(), c.sentence);
        EXPECT_EQ(view->contextView()->toPlainText(), c.record.value("messageContext").toString());
        // A circle request has no icon view; reading that null as an empty name lets one
        // comparison serve both kinds.
        EXPECT_EQ(view->sexImageView() ? view->sexImageView()->objectName() : QString(), c.sexIcon);
        // The search gives null for a text that is not on screen, so for friend requests these two
        // lines check that the circle rows are absent.
        EXPECT_EQ(ui::find<QWidget>(t("圈子简介")) != nullptr, c.circleRows);
        EXPECT_EQ(ui::find<QWidget>(t("圈子成员")) != nullptr, c.circleRows);
        if (c.circleRows) {
            EXPECT_TRUE(ui::find<QLineEdit>(t("每周六下午")));
            EXPECT_TRUE(ui::find<QLineEdit>(t("23人")));
        }
        EXPECT_TRUE(ui::find<QPushButton>(t("同意")));
        EXPECT_TRUE(ui::find<QPushButton>(t("拒绝")));
        if (c.shot) {
            ui::screenshot(c.shot);
        }
    }
}

// A sender's name is text, never markup.
TEST_F(RequestDetailTest, NamesFromTheServerAreNotMarkup) {
    QJsonObject record = circleRequest("2", "1", -1);
    record.insert("name", "<b>x</b><img src=http://evil/>");
    QX_NotifyVerifyController *screen = openDetail(record);
    ASSERT_NE(screen, nullptr);
    // The inbox row shows the sender's name as well, so its label needs the plain format just as
    // the detail does.
    EXPECT_EQ(cell(inbox_, 0)->lineLabel()->textFormat(), Qt::PlainText);
    AttributedLabel *sentence = screen->verifyView()->sentenceLabel();
    EXPECT_EQ(sentence->textFormat(), Qt::PlainText);
    EXPECT_EQ(sentence->text(), t("<b>x</b><img src=http://evil/>(100031)申请加入羽毛球社圈子，验证消息:"));
    // Comparing the lines as drawn, not just the text the label holds, shows that the tags appear
    // as ordinary characters.
    EXPECT_EQ(ui::drawnLines(sentence).join(QString()), sentence->text());
}

// Long names and sentences in English, Chinese or both: a sender's name ends in "…" before its
// sex icon, which stays on the screen; the circle's sentence wraps between words, whole; where it
// pushes the answers below the screen, the request scrolls to them and they still answer.
TEST_F(RequestDetailTest, LongNamesEndInAnEllipsisAndTheAnswersStayReachable) {
    const QString longName = t("Maximilian Alexander von Habsburg-Lothringen the Third 欧阳王小明欧阳王小明");
    QJsonObject friendRecord = friendRequest("1", -1);
    friendRecord.insert("name", longName);
    QX_NotifyVerifyController *screen = openDetail(friendRecord);
    ASSERT_NE(screen, nullptr);
    QX_NotifyVerifyView *view = screen->verifyView();
    const QString drawnName = ui::drawnText(view->nameLabel());
    EXPECT_TRUE(drawnName.endsWith(QChar(0x2026))) << drawnName.toStdString();
    // Without its last character, the ellipsis, the drawn name must be an unaltered beginning of
    // the full one.
    EXPECT_TRUE(longName.startsWith(drawnName.chopped(1)));
    const QRect sex = view->sexImageView()->geometry();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge. A
    // label from 0 with width 100 has right() 99 and edge 100, and the icon may then start at 110
    // at the earliest. The next check keeps the same 10 pixels free at the view's right side.
    EXPECT_GE(sex.left(), view->nameLabel()->geometry().right() + 1 + 10);
    EXPECT_LE(sex.right() + 1, view->width() - 10);
    EXPECT_EQ(ui::textFitProblems(), QStringList());

    server_.on(persontest::kChat, "systemtesting.json", okReply());
    QString circleName;
    // The piece is 63 characters long, so the loop ends after 12 rounds with 756. Its trailing
    // space stays in the name and therefore also in the expected sentence.
    while (circleName.size() < 720) {
        circleName += t("The International Society of Very Long Circle Names 国际超长圈子名称协会 ");
    }
    QJsonObject circleRecord = circleRequest("2", "1", -1);
    circleRecord.insert("name", t("Li Lei the badminton player 李雷"));
    circleRecord.insert("circleName", circleName);
    screen = openDetail(circleRecord);
    ASSERT_NE(screen, nullptr);
    view = screen->verifyView();
    const QString sentence = t("Li Lei the badminton player 李雷(100031)申请加入") + circleName + t("圈子，验证消息:");
    EXPECT_EQ(view->sentence(), sentence);
    const QStringList lines = ui::drawnLines(view->sentenceLabel());
    EXPECT_GT(lines.size(), 5);
    // The lines joined without a separator must give the sentence again, so wrapping may neither
    // drop nor repeat a character, spaces at line ends included.
    EXPECT_EQ(lines.join(QString()), sentence);
    EXPECT_TRUE(ui::drawnText(view->nameLabel()).endsWith(QChar(0x2026)));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    QPushButton *agree = ui::find<QPushButton>(t("同意"));
    ASSERT_NE(agree, nullptr);
    // Maps the button's bottom edge into the view. It has to lie below the view's height first, or
    // the scrolling that follows would prove nothing.
    const QPoint onScreen = agree->mapTo(view, QPoint(0, agree->height()));
    EXPECT_GT(onScreen.y(), view->height()) << "the long sentence pushes the answers below the screen";
    ui::scrollInStrokes(view->scrollView(), view->scrollView()->maximumContentOffset());
    EXPECT_LE(agree->mapTo(view, QPoint(0, agree->height())).y(), view->height());
    EXPECT_LE(ui::find<QPushButton>(t("拒绝"))->mapTo(view, QPoint(0, agree->height())).y(), view->height());
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("request-detail-long-circle"));
    // A tap after scrolling shows that the button still reacts where it has moved to, not merely
    // that it is visible.
    ASSERT_TRUE(ui::tap(agree));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
}

// A request's message longer than its box follows a finger's drag, up and back, and the drag
// selects none of it.
TEST_F(RequestDetailTest, ALongMessageFollowsAFingersDrag) {
    QJsonObject record = friendRequest("1", -1);
    record.insert("messageContext", t("我是李雷，上学期一起上过数据结构课，想加你为好友一起讨论作业。").repeated(12));
    QX_NotifyVerifyController *screen = openDetail(record);
    ASSERT_NE(screen, nullptr);
    QTextEdit *message = screen->verifyView()->contextView();
    QScrollBar *bar = message->verticalScrollBar();
    // The range must exceed the 40 pixels dragged below; with a shorter text the bar would stop
    // early and the exact values could not be reached.
    ASSERT_GT(bar->maximum(), 40);
    QWidget *text = message->viewport();
    // Starting 20 below the centre puts the end of the upward drag 20 above it, so the stroke lies
    // evenly around the middle of the box.
    const QPoint from = text->rect().center() + QPoint(0, 20);
    ASSERT_TRUE(ui::drag(text, from, from - QPoint(0, 40), 6));
    spin();
    EXPECT_EQ(bar->value(), 40) << "the message followed the finger";
    // The second drag starts where the first one ended and moves 30 pixels down, which takes the
    // bar from 40 back to 10.
    ASSERT_TRUE(ui::drag(text, from - QPoint(0, 40), from - QPoint(0, 10), 6));
    spin();
    EXPECT_EQ(bar->value(), 10);
    // A drag in a QTextEdit normally selects text, so an empty selection shows that the stroke was
    // used for scrolling alone.
    EXPECT_TRUE(message->textCursor().selectedText().isEmpty());
}

// The two answers: the operation sent, the inbox reloading, what is stored, and the way back.
TEST_F(RequestDetailTest, AgreeAndRefuse) {
    struct Case {
        const char *what;
        QJsonObject record;
        const char *button;
        const char *operation;
        bool storesFriend;
        bool storesCircle;
    };
    // Agreeing sends operation "0" and refusing "1", whatever the kind. Only an agreement stores
    // something: a friend request adds the friend, a join request the circle.
    const Case cases[] = {
        {"agree to a friend request", friendRequest("1", -1, t("女")), "同意", "0", true, false},
        {"refuse a friend request", friendRequest("2", -1), "拒绝", "1", false, false},
        {"agree to a join request", circleRequest("3", "1", -1), "同意", "0", false, true},
        {"refuse an invitation", circleRequest("4", "2", -1), "拒绝", "1", false, false},
    };
    server_.on(persontest::kChat, "systemtesting.json", okReply());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rows stored by an earlier case would make a refusal look as if it had stored them, and
        // old requests would satisfy the waits below too soon. With the log cleared before the
        // inbox opens, its first load is list request 1 and the reload after the answer is 2.
        emptyStores();
        server_.clearRequests();
        QX_NotifyVerifyController *screen = openDetail(c.record);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t(c.button))));
        ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
        // The inbox below hears "updatenotifymsg" and loads its list again.
        ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 2));
        ASSERT_TRUE(settle(inbox_));
        // The form is compared as a list of pairs, so the order of the fields counts as well as
        // their values.
        EXPECT_EQ(requests("systemtesting.json").first().form,
                  (QList<QPair<QString, QString>>{{"userId", "12"},
                                                  {"messageId", c.record.value("messageId").toString()},
                                                  {"operationType", c.operation}}));
        EXPECT_EQ(top(), inbox_) << "back to the inbox";
        EXPECT_EQ(takeNotice(), "");
        // A lookup that finds nothing gives an entity with an empty user id, so a filled id means
        // the friend was stored. The circle is checked the same way through its group id.
        const QX_UserBookEntity friendRow = book()->getOneUserBookModelWithUserId("30");
        EXPECT_EQ(!friendRow.userId.isEmpty(), c.storesFriend);
        if (c.storesFriend) {
            EXPECT_EQ(friendRow.sex, "women");
            EXPECT_EQ(friendRow.isFriends, "1");
        }
        EXPECT_EQ(!QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("7").groupId.isEmpty(),
                  c.storesCircle);
    }
}

// Covers two failures in a row on one screen: a refusal from the server, whose own message becomes
// the notice, and an unreadable reply with status 500, which gives the general notice. After
// either one the detail stays on top with its buttons working, and the refused agreement stores no
// friend.
TEST_F(RequestDetailTest, AFailedAnswerKeepsTheScreenForAnotherTry) {
    server_.on(persontest::kChat, "systemtesting.json", refusedReply(t("请求已过期")));
    QX_NotifyVerifyController *screen = openDetail(friendRequest("1", -1));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("同意"))));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("请求已过期"));
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("30").userId.isEmpty());

    server_.on(persontest::kChat, "systemtesting.json", QByteArray("not json"), 500, "text/plain");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("拒绝"))));
    // The log was not cleared after the first try, so the second answer brings the total to 2.
    ASSERT_TRUE(waitForRequests("systemtesting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(top(), screen);
}

}  // namespace
