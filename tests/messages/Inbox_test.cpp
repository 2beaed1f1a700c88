#include "FullDisk.h"
#include "InboxFixture.h"
#include "LoadFailure.h"

#include "ReplyGate.h"

#include "circles/QX_EMGropController.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_FriendFlagNotice.h"
#include "im/QX_PersonNames.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_NotifyVerifyController.h"
#include "messages/QX_NotifyVerifyView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>

namespace {

using inboxtest::circleRequest;
using inboxtest::friendRequest;
using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

class InboxTest : public inboxtest::InboxScreenTest {
protected:
    // Each friend change the people lists hear of, as "<friend>:<flag>", while `listener` lives.
    static void recordFriendFlags(QObject *listener, QStringList *flags) {
        NotificationCenter::defaultCenter().addObserver(listener, QX_FriendFlagNotice::kName, [flags](const Notification &n) {
            if (const auto change = QX_FriendFlagNotice::read(n)) {
                *flags << change->friendUserId + ":" + change->friendFlage;
            }
        });
    }
};

// What each kind of request says in its row, and its state button by state.
TEST_F(InboxTest, RowTextsAndStateButtons) {
    QJsonObject emptyIcon = friendRequest("5", "0");
    emptyIcon.insert("circleImage", "");
    emptyIcon.insert("circleName", t("读书会"));
    answerList({friendRequest("1", -1), circleRequest("2", "1", "0"), circleRequest("3", "2", "-1"),
                circleRequest("4", "2", 3), emptyIcon});
    QX_NotifyMsgController *screen = openInbox();

    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 1));
    EXPECT_EQ(QUrlQuery(requests("systemmessagetesting.json").first().query).queryItems(),
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"type", "0"}}));
    EXPECT_TRUE(ui::visibleTexts().contains("Brevanto"));
    EXPECT_EQ(rowTexts(screen), (QStringList{
                                    t("李雷申请加您为好友 | 同意"),
                                    t("韩梅梅申请加入'羽毛球社'圈子 | 已同意"),
                                    t("韩梅梅邀请您加入'羽毛球社'圈子 | 同意"),
                                    t("韩梅梅邀请您加入'羽毛球社'圈子 | 已拒绝"),
                                    // A present but empty circle icon draws a circle request.
                                    t("李雷申请加入'读书会'圈子 | 已同意"),
                                }));
    const QList<bool> enabled{true, false, true, false, false};
    for (int row = 0; row < enabled.size(); ++row) {
        EXPECT_EQ(cell(screen, row)->agreeButton()->isEnabled(), enabled.at(row)) << row;
    }
    // An invitation shows the inviter, a join request the circle.
    EXPECT_EQ(cell(screen, 2)->pictureView()->imageURL().toString(), "http://img/31.png");
    EXPECT_EQ(cell(screen, 1)->pictureView()->imageURL().toString(), "http://img/circle7.png");
    ui::screenshot("inbox-requests");
}

TEST_F(InboxTest, AnEmptyListAndARefusedLoad) {
    answerList({});
    QX_NotifyMsgController *screen = openInbox();
    EXPECT_EQ(table(screen)->numberOfRows(0), 0);
    EXPECT_EQ(takeNotice(), "");

    // A refused reload keeps the rows on the screen and shows the server's text.
    answerList({friendRequest("1", -1)});
    NotificationCenter::defaultCenter().post("updatenotifymsg");
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(rowTexts(screen), QStringList{t("李雷申请加您为好友 | 同意")});
    server_.on(persontest::kChat, "systemmessagetesting.json", refusedReply(t("登录已失效")));
    NotificationCenter::defaultCenter().post("updatenotifymsg");
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 3));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("登录已失效"));
    EXPECT_EQ(rowTexts(screen), QStringList{t("李雷申请加您为好友 | 同意")});

    // A reply that is no envelope: the common failure text.
    server_.on(persontest::kChat, "systemmessagetesting.json", QByteArray("<html>oops</html>"), 200, "text/html");
    NotificationCenter::defaultCenter().post("updatenotifymsg");
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 4));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(table(screen)->numberOfRows(0), 1);

    // A refusal without a text still says something.
    server_.on(persontest::kChat, "systemmessagetesting.json", QJsonObject{{"status", 0}});
    NotificationCenter::defaultCenter().post("updatenotifymsg");
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 5));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(table(screen)->numberOfRows(0), 1);
}

// A first load that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not an
// empty inbox: the list says it failed, and a tap asks again and shows the requests.
TEST_F(InboxTest, AFailedFirstLoadSaysSoAndATapAsksAgain) {
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        server_.on(persontest::kChat, "systemmessagetesting.json", c.body, c.http);
        QX_NotifyMsgController *screen = openInbox();
        EXPECT_EQ(takeNotice(), c.refusal ? t("不允许") : t("数据请求失败！"));
        QAbstractButton *failure = ui::shownListFailure(table(screen), t("加载失败，点击重试"));
        ASSERT_NE(failure, nullptr);
        ui::screenshot("inbox-failed");

        answerList({friendRequest("1", -1)});
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 2));
        ASSERT_TRUE(settle(screen));
        EXPECT_EQ(rowTexts(screen), QStringList{t("李雷申请加您为好友 | 同意")});
        EXPECT_EQ(UITableView_EmptyData::failureView(table(screen)), nullptr);
    }
}

// Where a tap on a row leads, by kind and state and by what the local stores hold.
TEST_F(InboxTest, TapRoutingTable) {
    enum Target { Detail, Circle, Person };
    struct Case {
        const char *what;
        QJsonObject record;
        bool circleStored;
        QString bookIsFriends;  // empty: no user-book row
        Target target;
        int viewType;
    };
    QJsonObject emptyIcon = friendRequest("9", "0");
    emptyIcon.insert("circleImage", "");
    const Case cases[] = {
        {"pending friend request", friendRequest("1", -1), false, "", Detail, -1},
        {"pending join request opens the detail, not the circle", circleRequest("2", "1", -1), true, "", Detail, -1},
        {"agreed join request, circle stored", circleRequest("3", "1", "0"), true, "", Circle, 1},
        {"agreed invitation, circle stored", circleRequest("4", "2", "0"), true, "", Circle, 0},
        {"agreed join request, circle not stored", circleRequest("5", "1", "0"), false, "", Circle, 4},
        {"refused invitation", circleRequest("6", "2", "1"), true, "", Circle, 4},
        {"agreed friend request, a friend in the book", friendRequest("7", "0"), false, "1", Person, 0},
        {"agreed friend request, not in the book", friendRequest("8", "0"), false, "", Person, 1},
        {"refused friend request, whatever the book says", friendRequest("10", "2"), false, "1", Person, 1},
        {"empty circle icon without circle id follows the friend path", emptyIcon, false, "1", Person, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        emptyStores();
        if (c.circleStored) {
            QX_EMGroupEntity circle;
            circle.groupId = "7";
            circle.easemobGroupId = "1000000000007";
            circle.groupName = t("羽毛球社");
            QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(circle);
        }
        if (!c.bookIsFriends.isEmpty()) {
            book()->insertUserBookEntity(person("30", t("李雷"), c.bookIsFriends));
        }
        answerList({c.record});
        QX_NotifyMsgController *screen = openInbox();
        ASSERT_TRUE(tapRow(screen, 0));
        spin();
        ViewController *opened = top();
        switch (c.target) {
        case Detail: {
            auto *detail = qobject_cast<QX_NotifyVerifyController *>(opened);
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->msgEntity(), QX_NotifyMsgEntity::fromReply(c.record));
            break;
        }
        case Circle: {
            auto *circle = qobject_cast<QX_EMGropController *>(opened);
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(circle->groupId(), "7");
            EXPECT_FALSE(circle->ifChatVCPush());
            // The circle screen corrects its type from its own reply; none comes here.
            EXPECT_EQ(circle->viewType(), c.viewType);
            break;
        }
        case Person: {
            auto *person = qobject_cast<QX_EMFriendController *>(opened);
            ASSERT_NE(person, nullptr);
            EXPECT_EQ(person->friendId(), "30");
            EXPECT_EQ(person->viewTypes(), c.viewType);
            break;
        }
        }
        Clock::advance(3000);
        spin();
    }
}

// Agreeing in the list: the operation, the reload, and the row it stores.
TEST_F(InboxTest, AgreeStoresTheFriendOrTheCircleOnce) {
    server_.on(persontest::kChat, "systemtesting.json", okReply());
    answerList({friendRequest("1", -1, ""), circleRequest("2", "1", -1)});
    QX_NotifyMsgController *screen = openInbox();
    persontest::PostedNames posted;
    QObject listener;
    QStringList flags;
    recordFriendFlags(&listener, &flags);

    ASSERT_TRUE(ui::tap(cell(screen, 0)->agreeButton()));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(operations().at(0), (QList<QPair<QString, QString>>{{"userId", "12"}, {"messageId", "1"}, {"operationType", "0"}}));
    EXPECT_TRUE(posted.names().contains("updatenotifymsg"));
    EXPECT_EQ(flags, (QStringList{"30:1"})) << "people lists hear of the new friend";
    EXPECT_EQ(takeNotice(), "") << "the server's msg is not shown";
    const QX_UserBookEntity friendRow = book()->getOneUserBookModelWithUserId("30");
    EXPECT_EQ(friendRow.realName, t("李雷"));
    EXPECT_EQ(friendRow.image, "http://img/30.png");
    EXPECT_EQ(friendRow.sex, "unknownSex") << "an empty sex";
    EXPECT_EQ(friendRow.isFriends, "1");
    EXPECT_EQ(friendRow.disturb, "0");

    // The circle is in the store already (the user's own circle): it is not stored twice.
    QX_EMGroupEntity own;
    own.groupId = "7";
    own.groupName = t("羽毛球社");
    own.easemobGroupId = "1000000000007";
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(own);
    ASSERT_TRUE(ui::tap(cell(screen, 1)->agreeButton()));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(operations().at(1).at(1).second, "2");
    EXPECT_EQ(QX_EMGroupDB::defaultEMGroupDB()->selectgroupListModelWithLikeString(t("羽毛球社")).size(), 1);

    // A circle not yet stored gets its row from the request.
    emptyStores();
    ASSERT_TRUE(ui::tap(cell(screen, 1)->agreeButton()));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 3));
    ASSERT_TRUE(settle(screen));
    const QList<QX_EMGroupEntity> stored = QX_EMGroupDB::defaultEMGroupDB()->selectgroupListModelWithLikeString(t("羽毛球社"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().groupId, "7");
    EXPECT_EQ(stored.first().easemobGroupId, "1000000000007");
    EXPECT_EQ(stored.first().groupImage, "http://img/circle7.png");
    EXPECT_EQ(stored.first().oldUserId, "12");
    EXPECT_EQ(stored.first().circleIntroduce, t("每周六下午"));
    EXPECT_EQ(stored.first().disturb, "0");
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("31").userId.isEmpty()) << "a circle request stores no person";
}

// 李雷 was a friend once (the book keeps his row, no longer a friend's): agreeing to his new
// request makes him a friend again, with what the book knew of him.
TEST_F(InboxTest, AgreeingToAFormerFriendMakesHimAFriendAgain) {
    server_.on(persontest::kChat, "systemtesting.json", okReply());
    QX_UserBookEntity former;
    former.userId = "30";
    former.realName = t("李雷");
    former.remarkName = t("雷子");
    former.isFriends = "0";
    ASSERT_TRUE(book()->insertUserBookEntity(former));
    answerList({friendRequest("1", -1)});
    QX_NotifyMsgController *screen = openInbox();
    QObject listener;
    QStringList flags;
    recordFriendFlags(&listener, &flags);

    ASSERT_TRUE(ui::tap(cell(screen, 0)->agreeButton()));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), "");
    const QX_UserBookEntity row = book()->getOneUserBookModelWithUserId("30");
    EXPECT_EQ(row.isFriends, "1");
    EXPECT_EQ(row.remarkName, t("雷子"));
    EXPECT_EQ(flags, (QStringList{"30:1"}));
}

TEST_F(InboxTest, AFailedAgreeShowsTheTextAndStoresNothing) {
    server_.on(persontest::kChat, "systemtesting.json", refusedReply(t("该申请已处理")));
    answerList({friendRequest("1", -1)});
    QX_NotifyMsgController *screen = openInbox();
    ASSERT_TRUE(ui::tap(cell(screen, 0)->agreeButton()));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("该申请已处理"));
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("30").userId.isEmpty());
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("systemmessagetesting.json").size(), 1) << "no reload";
    EXPECT_EQ(rowTexts(screen), QStringList{t("李雷申请加您为好友 | 同意")});
}

// A friend and a circle agreed to while the disk is full: the server took them, the phone could
// not keep them, and the notice says so; nothing tells the people lists of a friend the user book
// lacks.
TEST_F(InboxTest, AnAgreeThePhoneCannotKeepSaysSo) {
    server_.on(persontest::kChat, "systemtesting.json", okReply());
    answerList({friendRequest("1", -1, ""), circleRequest("2", "1", -1)});
    QX_NotifyMsgController *screen = openInbox();
    QObject listener;
    QStringList flags;
    NotificationCenter::defaultCenter().addObserver(&listener, QX_FriendFlagNotice::kName,
                                                    [&](const Notification &) { flags << "told"; });
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        const bool answered = ui::tap(cell(screen, row)->agreeButton()) && waitForRequests("systemtesting.json", row + 1) &&
                              server_.waitUntilAllHandled() && settle(screen);
        const QString notice = takeNotice();
        disk.release();
        ASSERT_TRUE(answered);
        EXPECT_EQ(notice, t("已同意，但未能保存到本机"));
    }
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("30").userId.isEmpty());
    EXPECT_TRUE(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("7").groupId.isEmpty());
    EXPECT_EQ(flags, QStringList());
}

// The swipe's "删除": the row goes without a reload; a refused delete keeps it.
TEST_F(InboxTest, DeleteRemovesTheRow) {
    answerList({friendRequest("1", "0"), circleRequest("2", "1", "1"), friendRequest("3", -1)});
    QX_NotifyMsgController *screen = openInbox();
    auto swipeDelete = [&](int row) {
        QX_TestMessageCell *c = cell(screen, row);
        if (!c || !ui::drag(c, QPoint(250, 52), QPoint(60, 52))) {
            return false;
        }
        spin();
        return ui::tap(ui::find<QWidget>(t("删除")));
    };

    server_.on(persontest::kChat, "systemtesting.json", refusedReply(t("删除失败")));
    ASSERT_TRUE(swipeDelete(1));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("删除失败"));
    EXPECT_EQ(table(screen)->numberOfRows(0), 3);

    server_.on(persontest::kChat, "systemtesting.json", okReply());
    ASSERT_TRUE(swipeDelete(1));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(operations().at(1), (QList<QPair<QString, QString>>{{"userId", "12"}, {"messageId", "2"}, {"operationType", "2"}}));
    EXPECT_EQ(rowTexts(screen), (QStringList{t("李雷申请加您为好友 | 已同意"), t("李雷申请加您为好友 | 同意")}));
    EXPECT_EQ(screen->messageArray().size(), 2);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("systemmessagetesting.json").size(), 1) << "no reload after a delete";
    EXPECT_EQ(takeNotice(), "");
}

// 韩梅梅 asks to join the user's 羽毛球社, whose members nothing read yet: once the user agrees (in
// the list or on the request's own screen), the name the request gives her is hers in the circle
// at once, before the circle's member list (asked now) answers, so nobody else can claim it under
// any spelling. Accepting her invitation into it asks for its members too. The list's card for
// her then names her.
TEST_F(InboxTest, AgreeingToAJoinMakesTheNewMembersNameNobodyElsesAtOnce) {
    struct Case {
        const char *what;
        const char *type;
        bool onItsScreen;
        QString whileListAsked;  // what a claim of "韩 梅梅" by somebody else shows meanwhile
    };
    const Case cases[] = {
        {"a join request, agreed in the list", "1", false, ""},
        {"a join request, agreed on its screen", "1", true, ""},
        {"an invitation, accepted in the list", "2", false, t("韩 梅梅")},
    };
    const QString circle = QStringLiteral("1000000000007");
    server_.on(persontest::kChat, "systemtesting.json", okReply());
    int asked = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QX_PersonNames::reset();
        QX_EMPeopleDB::defaultPeopleDB()->replaceMembers(circle, {});
        emptyStores();
        QX_EMGroupEntity own;
        own.groupId = "7";
        own.groupName = t("羽毛球社");
        own.easemobGroupId = circle;
        own.oldUserId = "12";
        QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(own);
        auto gate = std::make_shared<ReplyGate>();
        gate->hold("members");
        server_.on(persontest::kChat, "groupmemberlist.json",
                   heldReply(gate, "members",
                             QJsonDocument(okReply(QJsonArray{QJsonObject{{"userId", "31"}, {"realName", t("韩梅梅")},
                                                                          {"circleNick", t("梅梅")}}}))
                                 .toJson()));
        answerList({circleRequest("2", c.type, -1)});
        showStack();
        QX_NotifyMsgController *inbox = openInbox();
        if (c.onItsScreen) {
            ASSERT_TRUE(tapRow(inbox, 0));
            spin();
            ASSERT_NE(qobject_cast<QX_NotifyVerifyController *>(top()), nullptr);
            ASSERT_TRUE(ui::tap(ui::find<QX_KitButton>(t("同意"))));
        } else {
            ASSERT_TRUE(ui::tap(cell(inbox, 0)->agreeButton()));
        }
        ASSERT_TRUE(waitForRequests("groupmemberlist.json", ++asked));
        EXPECT_EQ(requests("groupmemberlist.json").last().value("groupId"), "7");
        ASSERT_TRUE(ui::waitFor([&] { return top() == inbox && inbox->isVisible(); }, 5000, "back in the inbox"));
        EXPECT_EQ(QX_PersonNames::showableClaimedName("40", t("韩 梅梅")), c.whileListAsked);

        gate->release("members");
        ASSERT_TRUE(server_.waitUntilAllHandled());
        EXPECT_EQ(QX_EMPeopleDB::defaultPeopleDB()->person("31", circle).name, t("梅梅"));
        EXPECT_EQ(QX_PersonNames::showableClaimedName("40", t("梅 梅")), "");
    }
}

// A row deleted in place moves the rows under it up: their "同意" acts on the request each row
// shows, not on the one that stood there before.
TEST_F(InboxTest, AfterADeleteAgreeActsOnTheRequestItsRowShows) {
    answerList({friendRequest("1", -1), circleRequest("2", "1", "1"), friendRequest("3", -1),
                circleRequest("4", "2", -1)});
    QX_NotifyMsgController *screen = openInbox();
    server_.on(persontest::kChat, "systemtesting.json", okReply());
    QX_TestMessageCell *second = cell(screen, 1);
    ASSERT_TRUE(second && ui::drag(second, QPoint(250, 52), QPoint(60, 52)));
    spin();
    ASSERT_TRUE(ui::tap(ui::find<QWidget>(t("删除"))));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 1));
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(rowTexts(screen), (QStringList{t("李雷申请加您为好友 | 同意"), t("李雷申请加您为好友 | 同意"),
                                             t("韩梅梅邀请您加入'羽毛球社'圈子 | 同意")}));

    ASSERT_TRUE(ui::tap(cell(screen, 1)->agreeButton()));
    ASSERT_TRUE(waitForRequests("systemtesting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(operations().at(1), (QList<QPair<QString, QString>>{{"userId", "12"}, {"messageId", "3"}, {"operationType", "0"}}));
    EXPECT_TRUE(QX_EMGroupDB::defaultEMGroupDB()->selectgroupListModelWithLikeString(t("羽毛球社")).isEmpty())
        << "the invitation below was not taken";
}

// The request entry of the quick-message tab opens the inbox, which loads the requests.
TEST_F(InboxTest, TheTabsRequestEntryOpensTheInbox) {
    answerList({friendRequest("1", -1)});
    showStack(new QX_MessageViewController);
    ASSERT_TRUE(ui::tap(ui::find<QX_FieldButton>(t("验证消息"))));
    spin();
    auto *inbox = qobject_cast<QX_NotifyMsgController *>(top());
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 1));
    ASSERT_TRUE(settle(inbox));
    EXPECT_EQ(rowTexts(inbox), QStringList{t("李雷申请加您为好友 | 同意")});
}

}  // namespace
