/*
 * Drives the chat hub with simulated circle and contact events and checks what follows: which
 * notifications are posted, in which order, what is read from the server and what the local stores
 * hold afterwards. An event enters through service_ or a hub callback, the hub posts
 * notifications, may request grouplist.json or searchfriends.json from the test server, writes the
 * reply to the circle or user-book store and, for circles, ends in the refresh block. The fixture
 * writes notifications and refreshes into one log, so comparing that log compares the order too.
 * Negative cases are closed by a later event that must succeed, because a missing notification
 * cannot be waited for.
 */
#include "tests/im/HubFixture.h"

#include "tests/support/Text.h"
#include <QJsonDocument>

#include <atomic>

namespace {

// Circle and contact events: the server's lists are read again and the screens told.
class CircleContactEvents : public HubFixture {
protected:
    // Registers the circle route, the observers and the refresh block before a test raises its
    // first event, so that log_ holds the whole sequence. The base SetUp has to run first because
    // server_, service_ and the stores are used here.
    void SetUp() override {
        HubFixture::SetUp();
        server_.on(kChatModule, "grouplist.json", [this](const TestServer::Request &) {
            const QJsonObject reply =
                circleListFails_ ? QJsonObject{{"status", 0}, {"msg", "busy"}}
                                 : ok(QJsonArray{QJsonObject{{"circleId", "3"},
                                                             {"circleName", t("读书会")},
                                                             {"easemobGroupId", "1000000000003"}}});
            return TestServer::Reply{200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact)};
        });
        for (const char *name : {"updateRunningRootData", "refreshGroupSet", "addFrendNoctcRefreshActions", "leftCircle"}) {
            NotificationCenter::defaultCenter().addObserver(&observer_, name, [this](const Notification &n) {
                // Looks the circle up at the moment of posting. An entry without the suffix
                // therefore shows that the notification went out while the store did not hold the
                // circle, which a check after the event could not tell.
                const bool stored = !circles()->getOnegroupListModelWithEasemobGroupId("1000000000003").groupId.isEmpty();
                log_ << "post " + n.name + (stored ? " (circle stored)" : "");
                // posted_ takes just the notifications that carry data. updateRunningRootData and
                // refreshGroupSet come without any, so they appear in log_ but do not disturb the
                // size checks on posted_.
                if (!n.userInfo.isEmpty() || n.object) {
                    posted_.append(n);
                }
            });
        }
        QX_GroupManger *groups = QX_GroupManger::defaultGroupManger();
        groups->setRefreshBlock([this] { log_ << "refresh"; });
        group_ = service_->createGroup(t("读书会"), kPeer, {kPeer}, "1000000000003");
    }
    // Needs both conditions: the refresh entry shows that the reload reached the screens, and the
    // idle service that no event work is left. A refresh already in log_ satisfies the first one
    // at once.
    bool waitForRefresh() {
        return ui::waitFor([&] { return log_.contains("refresh") && service_->isIdle(); }, 5000, "refresh");
    }

    QObject observer_;
    QStringList log_;
    QList<Notification> posted_;
    // Read inside the route's handler while the test body switches it, hence atomic. It can be
    // flipped in the middle of a test to turn a refusal into a good list.
    std::atomic<bool> circleListFails_{false};
    QString group_;
};

// The table covers three outcomes: post and reload, post without a reload, and nothing at all. The
// three ways of leaving give the same log although their reasons differ; the reason shows up in
// the leftCircle data, not in the order.
TEST_F(CircleContactEvents, CircleEventsPostAndReloadInTheirOrder) {
    struct Case {
        const char *name;
        EMGroupEventKind kind;
        int reason;
        bool reloads;
        QStringList log;
    };
    const Case cases[] = {
        {"joined", EMGroupEventKind::Joined, 0, true, {"post updateRunningRootData", "refresh"}},
        {"left by the user", EMGroupEventKind::Left, 1, true,
         {"post updateRunningRootData", "post leftCircle", "refresh"}},
        {"removed", EMGroupEventKind::Left, 0, true, {"post updateRunningRootData", "post leftCircle", "refresh"}},
        {"dissolved", EMGroupEventKind::Left, 2, true, {"post updateRunningRootData", "post leftCircle", "refresh"}},
        {"invitation accepted", EMGroupEventKind::InvitationAccepted, 0, false, {"post refreshGroupSet"}},
        {"list updated", EMGroupEventKind::ListUpdated, 0, true, {"post refreshGroupSet", "refresh"}},
        {"join application", EMGroupEventKind::JoinApplication, 0, false, {}},
        {"invitation", EMGroupEventKind::Invitation, 0, false, {}},
        {"invitation declined", EMGroupEventKind::InvitationDeclined, 0, false, {}},
        {"join declined", EMGroupEventKind::JoinDeclined, 0, false, {}},
        {"join accepted", EMGroupEventKind::JoinAccepted, 0, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is emptied for each case, otherwise the circle stored by the previous reload
        // would add "(circle stored)" to the next case's entries and hide whether the post came
        // before the store.
        circles()->deleteGroupModelAllObject();
        // Without this the previous case's refresh would satisfy waitForRefresh before the new
        // reload has run.
        log_.clear();
        server_.clearRequests();
        service_->raiseGroupEvent(kMe, c.kind, group_, kPeer, QString(), c.reason);
        settle();
        if (c.reloads) {
            ASSERT_TRUE(waitForRefresh());
            EXPECT_EQ(circles()->getOnegroupListModelWithEasemobGroupId("1000000000003").groupName, t("读书会"));
            // value(0) gives a default request when none arrived, so a missing reload fails this
            // comparison instead of reading past the end of the list.
            EXPECT_EQ(server_.requests(kChatModule, "grouplist.json").value(0).query, "userId=12");
        }
        // The notifications go before the reload has stored anything.
        EXPECT_EQ(log_, c.log);
    }
    EXPECT_EQ(hub_->EMGroupListUrl(), server_.moduleUrl(kChatModule) + "grouplist.json?userId=12");
}

// However the membership ended, the circle's conversation leaves with its messages (the unread
// badge with it), and the open chats hear which circle it was and why.
TEST_F(CircleContactEvents, AnEndedMembershipTakesTheCirclesConversationAway) {
    for (const int reason : {int(EMGroupLeaveReasonBeRemoved), int(EMGroupLeaveReasonUserLeave),
                             int(EMGroupLeaveReasonDestroyed)}) {
        SCOPED_TRACE(reason);
        // Each pass imports its own message, since the pass before it removed the conversation.
        // The check on storedTexts proves there is something to remove before the event is raised.
        EMMessagePtr said = EMMessage::create(group_, kPeer, group_, EMTextMessageBody::initWithText(t("开会了")), {});
        said->chatType = EMChatTypeGroupChat;
        said->direction = EMMessageDirectionReceive;
        ASSERT_TRUE(client()->chatManager()->importMessages({said}));
        ASSERT_EQ(storedTexts(group_, EMConversationTypeGroupChat), QStringList{t("开会了")});
        posted_.clear();
        log_.clear();
        service_->raiseGroupEvent(kMe, EMGroupEventKind::Left, group_, kPeer, QString(), reason);
        settle();
        ASSERT_TRUE(waitForRefresh());
        // The false asks the look-up not to create the conversation, so a null result means it is
        // really gone.
        EXPECT_EQ(client()->chatManager()->getConversation(group_, EMConversationTypeGroupChat, false), nullptr);
        // One entry, although two notifications are posted: updateRunningRootData carries no data
        // and is not collected.
        ASSERT_EQ(posted_.size(), 1);
        EXPECT_EQ(posted_.first().name, "leftCircle");
        EXPECT_EQ(posted_.first().userInfo, (QVariantMap{{"groupId", group_}, {"reason", reason}}));
    }
}

// The old row is there before the reload fails, and the log itself proves it survives: the second
// post is made after the refusal and before the next list is stored, and it still says "(circle
// stored)".
TEST_F(CircleContactEvents, AFailedReloadNeitherRefreshesNorLosesTheCircles) {
    addCircle("3", "1000000000003", t("旧名"), "25");
    circleListFails_ = true;
    service_->raiseGroupEvent(kMe, EMGroupEventKind::ListUpdated, group_);
    settle();
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kChatModule, "grouplist.json").size() == 1; }));
    // The refusal answered and handled before the list answers again: the route reads the flag
    // when it answers, not when the request arrives.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    // The next successful reload is the marker: no refresh came before it.
    circleListFails_ = false;
    // Joined posts a different name than ListUpdated, so the two events can be told apart in the
    // log. A refresh wrongly sent by the failed reload would stand between the two posts.
    service_->raiseGroupEvent(kMe, EMGroupEventKind::Joined, group_);
    settle();
    ASSERT_TRUE(waitForRefresh());
    EXPECT_EQ(log_, (QStringList{"post refreshGroupSet (circle stored)", "post updateRunningRootData (circle stored)",
                                 "refresh"}));
}

// The sign-in's chain stopped at the circle list; a circle event has the list read again, and
// once it comes the chain goes on with the shield list and ends loaded. A reload while the chain
// did not stop there reads no shield list.
TEST_F(CircleContactEvents, ACircleListReadAfterTheChainStoppedThereLetsTheChainGoOn) {
    server_.on(kChatModule, "userbookinfo.json", ok());
    server_.on(kChatModule, "queryshield.json", ok());
    circleListFails_ = true;
    hub_->loginEMAction();
    // The stop has to be recorded in loginType before the list is allowed to succeed, otherwise
    // the sign-in itself could pass the circle step and the event would prove nothing.
    ASSERT_TRUE(ui::waitFor([&] { return session_.loginType == QX_EMChatManager::kCircleListFailed; }, 5000,
                            "the chain stopped at the circle list"));
    waitHandled();
    EXPECT_TRUE(server_.requests(kChatModule, "queryshield.json").isEmpty());

    bool loaded = false;
    // Connected after the chain has stopped, so a load reported here can come just from the
    // continuation.
    QObject::connect(hub_, &QX_EMChatManager::addressDataLoaded, &observer_, [&loaded] { loaded = true; });
    circleListFails_ = false;
    service_->raiseGroupEvent(kMe, EMGroupEventKind::ListUpdated, group_);
    settle();
    ASSERT_TRUE(ui::waitFor([&] { return loaded; }, 5000, "the chain loaded"));
    EXPECT_EQ(session_.loginType, 0u);
    EXPECT_EQ(circles()->getOnegroupListModelWithEasemobGroupId("1000000000003").groupName, t("读书会"));
    const auto shield = server_.requests(kChatModule, "queryshield.json");
    ASSERT_EQ(shield.size(), 1);
    EXPECT_EQ(shield.first().formValue("userId"), "12");

    // The chain is complete by now, so this reload must leave the count of shield requests at one.
    service_->raiseGroupEvent(kMe, EMGroupEventKind::ListUpdated, group_);
    settle();
    ASSERT_TRUE(waitForRefresh());
    waitHandled();
    EXPECT_EQ(server_.requests(kChatModule, "queryshield.json").size(), 1);
}

// The reply deliberately says "1" for disturb and isShield, while the stored row must hold "0" for
// both. The search is made with the account 100025, but the row and the announcement use the user
// id 25.
TEST_F(CircleContactEvents, AnAddedFriendIsLookedUpStoredAndAnnounced) {
    server_.on(kChatModule, "searchfriends.json",
               ok(QJsonArray{QJsonObject{{"userId", "25"}, {"name", t("周远")}, {"isFriends", "1"},
                                         {"disturb", "1"}, {"isShield", "1"}}}));
    service_->raiseContactEvent(kMe, EMContactEventKind::Added, kPeer);
    settle();
    ASSERT_TRUE(ui::waitFor([&] { return !posted_.isEmpty(); }));
    const TestServer::Request request = server_.requests(kChatModule, "searchfriends.json").first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "userId=12&searchValue=100025&findUserType=&pageNo=1&pageSize=1");
    const QX_UserBookEntity stored = book()->getOneUserBookModelWithUserId("25");
    EXPECT_EQ(stored.name, t("周远"));
    EXPECT_EQ(stored.disturb, "0");
    EXPECT_EQ(stored.isShield, "0");
    ASSERT_EQ(posted_.size(), 1);
    EXPECT_EQ(posted_.first().name, "addFrendNoctcRefreshActions");
    EXPECT_EQ(posted_.first().userInfo, (QVariantMap{{"friendUserId", "25"}, {"friendFlage", "1"}}));
    EXPECT_EQ(posted_.first().object, nullptr);
}

// Counts the searches to separate two kinds of silence: the peer and "100027" are searched for
// without a usable result, while the malformed account and the other contact events never reach
// the server.
TEST_F(CircleContactEvents, ASearchThatFindsNobodyStoresAndAnnouncesNothing) {
    std::atomic<int> asked{0};
    server_.on(kChatModule, "searchfriends.json", [&](const TestServer::Request &request) {
        ++asked;
        const bool known = request.query.contains("searchValue=100026");
        const QJsonObject reply =
            request.query.contains("searchValue=100027")
                ? QJsonObject{{"status", 0}, {"msg", "busy"}}
                : ok(known ? QJsonArray{QJsonObject{{"userId", "26"}, {"name", "Wen"}}} : QJsonArray());
        return TestServer::Reply{200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact)};
    });
    // Nobody, a refusal, an account that is no number, the other contact events: nothing.
    service_->raiseContactEvent(kMe, EMContactEventKind::Added, kPeer);
    service_->raiseContactEvent(kMe, EMContactEventKind::Added, "100027");
    // Handed to the hub directly. Put into the query as it stands, this text would add a second
    // userId parameter.
    hub_->didReceiveAddedFromUsername("1&userId=99");
    service_->raiseContactEvent(kMe, EMContactEventKind::Agreed, kPeer);
    service_->raiseContactEvent(kMe, EMContactEventKind::Declined, kPeer);
    // Silent here because the user book holds no row for this peer; a friend's row would be
    // removed and announced.
    service_->raiseContactEvent(kMe, EMContactEventKind::Deleted, kPeer);
    service_->raiseContactEvent(kMe, EMContactEventKind::Invitation, kPeer, "hi");
    settle();
    ASSERT_TRUE(ui::waitFor([&] { return asked == 2; }));
    // The marker: a friend who is found.
    service_->raiseContactEvent(kMe, EMContactEventKind::Added, kOther);
    settle();
    ASSERT_TRUE(ui::waitFor([&] { return !posted_.isEmpty(); }));
    // Two fruitless searches plus the marker make three, so none of the events in between asked
    // the server later on.
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(posted_.size(), 1);
    EXPECT_EQ(posted_.first().userInfo.value("friendUserId"), "26");
    // Guards against a row with an empty id, which storing an empty or refused reply would leave
    // behind.
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("").userId.isNull());
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("25").userId.isNull());
}

}  // namespace

// The messaging service says a friendship ended (the other side deleted it): the friend's row
// leaves the user book, the address book reads again and the friend flag "0" is told. A row that
// is no friend's, the system, and an address outside the system's accounts change nothing.
TEST_F(CircleContactEvents, AFriendshipEndedElsewhereLeavesTheUserBook) {
    QX_UserBookEntity friendRow;
    friendRow.userId = "25";
    friendRow.name = t("周远");
    friendRow.isFriends = "1";
    book()->insertUserBookEntity(friendRow);
    QX_UserBookEntity stranger;
    stranger.userId = "26";
    stranger.isFriends = "0";
    book()->insertUserBookEntity(stranger);
    QStringList reloads;
    NotificationCenter::defaultCenter().addObserver(&observer_, "refreshAddressList",
                                                    [&](const Notification &) { reloads << "address book"; });

    // The three that must change nothing go first and the real friend last. One address book
    // reload and one announcement at the end therefore belong to user 25 alone.
    service_->raiseContactEvent(kMe, EMContactEventKind::Deleted, "100026");
    hub_->didReceiveDeletedFromUsername("100000");
    hub_->didReceiveDeletedFromUsername("alice@example.org");
    service_->raiseContactEvent(kMe, EMContactEventKind::Deleted, kPeer);
    settle();

    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("25").userId.isEmpty());
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("26").userId, "26");
    EXPECT_EQ(reloads, QStringList{"address book"});
    ASSERT_EQ(posted_.size(), 1);
    EXPECT_EQ(posted_.first().name, "addFrendNoctcRefreshActions");
    EXPECT_EQ(posted_.first().userInfo, (QVariantMap{{"friendUserId", "25"}, {"friendFlage", "0"}}));
}
