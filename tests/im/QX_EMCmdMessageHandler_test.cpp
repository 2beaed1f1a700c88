#include "tests/im/HubFixture.h"

#include "core/QX_BaseViewController.h"
#include "im/QX_EMCmdMessageHandler.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NoticeView.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Text.h"

#include <algorithm>

#include <QJsonDocument>

namespace {

// Command messages: revocations and roll calls, with the hub reading them first.
class CommandMessages : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        LocationService::setSource([] { return LocationCoordinate{31.23, 121.47}; });
        server_.on(kScheduleModule, "insertAttenceBymember.json", ok());
        server_.on(kScheduleModule, "insertEventSignInfo.json", QJsonObject{{"status", 1}, {"msg", "ok"}});
        UserDefaults::standard().setObject("setMessage", QVariantList{"0", "0", "1"});
        addPerson("25", "Li");
        addPerson("26", "Wen");
        QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
        listener->setRefreshSingleBlock([this](const EMMessagePtr &m) { heard_ << "single " + textOf(m); });
        listener->setRefreshGroupBlock([this](const EMMessagePtr &m) { heard_ << "circle " + textOf(m); });
        listener->setRefreshCmdCBlock([this](const QList<EMMessagePtr> &list) {
            QStringList actions;
            for (const EMMessagePtr &m : list) {
                actions << m->bodyAs<EMCmdMessageBody>()->action;
            }
            heard_ << "commands " + actions.join(',');
        });
    }
    static QString textOf(const EMMessagePtr &m) {
        const EMTextMessageBody *body = m->bodyAs<EMTextMessageBody>();
        return body ? body->text : QString();
    }
    static EMMessageExt revokeExt(const QString &fromId, const QString &name, const QString &messageId) {
        EMMessageExt ext = singleExt(fromId, name);
        ext.insert("msgId", messageId);
        return ext;
    }
    static QString rollCall(const QString &uuid) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"msg", t("摇一摇点名")}, {"uuid", uuid}}).toJson(
            QJsonDocument::Compact));
    }
    static EMMessagePtr command(const QString &from, const QString &action, const EMMessageExt &ext = {}) {
        auto m = EMMessage::create(from, from, kMe, EMCmdMessageBody{action}, ext);
        m->direction = EMMessageDirectionReceive;
        return m;
    }
    // The uuids of the roll-call answers posted so far, in order.
    QStringList answers() const {
        QStringList uuids;
        for (const TestServer::Request &request : server_.requests(kScheduleModule, "insertAttenceBymember.json")) {
            for (const auto &field : request.form) {
                if (field.first == "uuid") {
                    uuids << field.second;
                }
            }
        }
        return uuids;
    }
    bool waitForAnswers(int count) {
        return ui::waitFor([&] { return answers().size() >= count; }, 5000, "roll-call answers");
    }

    QStringList heard_;
};

TEST_F(CommandMessages, TheSendersRevocationReplacesItsMessageWithANotice) {
    const QString id = service_->deliverTextMessage(kPeer, kMe, t("说错了"), singleExt("25", "Li"));
    service_->deliverTextMessage(kPeer, kMe, t("第二条"), singleExt("25", "Li"));
    settle();
    heard_.clear();
    service_->deliverCmdMessage(kPeer, kMe, "REVOKE_FLAG", revokeExt("25", "Li", id));
    settle();
    EXPECT_EQ(storedTexts(kPeer), (QStringList{t("第二条"), t("REVOKE_FLAG;Li回撤一条消息")}));
    EXPECT_EQ(heard_, (QStringList{t("single REVOKE_FLAG;Li回撤一条消息"), "commands REVOKE_FLAG"}));
    const EMMessagePtr notice = stored(kPeer).last();
    EXPECT_EQ(notice->from, kPeer);
    EXPECT_EQ(notice->chatType, EMChatTypeChat);
    EXPECT_NE(notice->messageId, id);
    // Kept under the key only a notice put here has: the chat draws it as a band.
    EXPECT_TRUE(QX_MessageFormat::isRevokeNoticeKey(notice->messageId)) << qPrintable(notice->messageId);
    // Unread before, the taken-back message counts no more and its notice counts in its place.
    const EMConversationPtr conversation = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->unreadMessagesCount(), 2);
    EXPECT_EQ(client()->chatManager()->unreadMessagesCountOfAllConversations(), 2);
    ASSERT_TRUE(conversation->markMessageAsReadWithId(notice->messageId));
    EXPECT_EQ(conversation->unreadMessagesCount(), 1);
}

TEST_F(CommandMessages, ARevocationByAnyoneButTheMessagesSenderChangesNothing) {
    service_->createGroup(t("读书会"), kPeer, {kPeer, kOther, kMe}, "1000000000003");
    const QString peerText = service_->deliverTextMessage(kPeer, kMe, "peer", singleExt("25", "Li"));
    const QString circleText = service_->deliverTextMessage(kPeer, "1000000000003", "circle", singleExt("25", "Li"),
                                                            EMChatTypeGroupChat);
    settle();
    auto mine = EMMessage::create(kPeer, kMe, kPeer, EMTextMessageBody{"mine"});
    bool sent = false;
    client()->chatManager()->sendMessage(mine, {}, [&](const EMMessagePtr &, const EMErrorOpt &) { sent = true; });
    ASSERT_TRUE(ui::waitFor([&] { return sent; }));
    heard_.clear();

    struct Case {
        const char *name;
        const char *from;
        QString to;
        EMChatType type;
        QString messageId;
    };
    const Case cases[] = {
        {"another friend", kOther, kMe, EMChatTypeChat, peerText},
        {"the peer taking back my message", kPeer, kMe, EMChatTypeChat, mine->messageId},
        {"a member taking back another's circle message", kOther, "1000000000003", EMChatTypeGroupChat, circleText},
        {"a message that is not stored", kPeer, kMe, EMChatTypeChat, "no-such-id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service_->deliverCmdMessage(QString::fromLatin1(c.from), c.to, "REVOKE_FLAG",
                                    revokeExt(QX_MessageFormat::userIdForAccount(c.from), "X", c.messageId), c.type);
        settle();
    }
    EXPECT_EQ(storedTexts(kPeer), (QStringList{"peer", "mine"}));
    EXPECT_EQ(storedTexts("1000000000003", EMConversationTypeGroupChat), QStringList{"circle"});
    EXPECT_EQ(heard_.filter("single").size() + heard_.filter("circle").size(), 0);
    // Each is still handed on to the screens.
    EXPECT_EQ(heard_.size(), 4);

    // The circle message's own sender may take it back; the notice shows in the circle.
    service_->deliverCmdMessage(kPeer, "1000000000003", "REVOKE_FLAG", revokeExt("25", "Li", circleText),
                                EMChatTypeGroupChat);
    settle();
    EXPECT_EQ(storedTexts("1000000000003", EMConversationTypeGroupChat), QStringList{t("REVOKE_FLAG;Li回撤一条消息")});
    EXPECT_TRUE(heard_.contains(t("circle REVOKE_FLAG;Li回撤一条消息")));
}

// A revocation that comes before its message (the catch-up hands over what waited offline before
// the archive brings older messages) takes the message back when it comes: the screens hear only
// the notice. Another sender's message under the same id stays.
TEST_F(CommandMessages, ARevocationThatCameBeforeItsMessageTakesItBackWhenItComes) {
    service_->deliverCmdMessage(kPeer, kMe, "REVOKE_FLAG", revokeExt("25", "Li", "early-1"));
    settle();
    heard_.clear();
    const auto textWithId = [](const char *from, const QString &text) {
        auto m = EMMessage::create(kMe, QString::fromLatin1(from), kMe, EMTextMessageBody{text});
        m->messageId = "early-1";
        return m;
    };
    ASSERT_FALSE(service_->deliverMessage(textWithId(kOther, t("别人的"))));
    ASSERT_FALSE(service_->deliverMessage(textWithId(kPeer, t("说错了"))));
    service_->deliverTextMessage(kPeer, kMe, t("后来的"), singleExt("25", "Li"));
    settle();
    EXPECT_EQ(storedTexts(kOther), QStringList{t("别人的")});
    EXPECT_EQ(storedTexts(kPeer), (QStringList{t("REVOKE_FLAG;Li回撤一条消息"), t("后来的")}));
    EXPECT_EQ(heard_, (QStringList{t("single 别人的"), t("single REVOKE_FLAG;Li回撤一条消息"), t("single 后来的")}));
}

// Commands from a device's first look at an archive tell what happened before the device knew
// of the conversation: a revocation among them still takes back the message that look brought
// again, while a roll call (however recent) is not answered and nothing goes on to the screens.
TEST_F(CommandMessages, HistoryOnlyTakesBackItsMessages) {
    const QString id = service_->deliverTextMessage(kPeer, kMe, t("说错了"), singleExt("25", "Li"));
    settle();
    heard_.clear();
    const auto history = [](const EMMessagePtr &m) {
        m->isHistory = true;
        m->timestamp = Clock::nowMs();
        return m;
    };
    hub_->didReceiveCmdMessages({history(command(kPeer, "REVOKE_FLAG", revokeExt("25", "Li", id))),
                                 history(command(kSystem, rollCall("old"))),
                                 history(command(kSystem, "{\"msg\":\"验证消息\",\"messageType\":\"0\"}"))});
    EXPECT_EQ(storedTexts(kPeer), QStringList{t("REVOKE_FLAG;Li回撤一条消息")});
    EXPECT_EQ(heard_, QStringList{t("single REVOKE_FLAG;Li回撤一条消息")});
    // The marker: a live roll call once no fix is sought any more, answered once every answer
    // before it went out.
    ASSERT_TRUE(ui::waitFor([&] { return !hub_->commandHandler()->locService(); }, 5000, "no fix sought"));
    hub_->didReceiveCmdMessages({command(kSystem, rollCall("mark"))});
    ASSERT_TRUE(ui::waitFor([&] { return answers().contains("mark"); }, 5000, "marker"));
    EXPECT_EQ(answers(), QStringList{"mark"});
}

// A revocation whose change the full disk refuses changes nothing: the message stays, no notice
// shows, the screens hear nothing, and the client hears that it was not kept (the transport brings
// it again). Read again with room on the disk, it takes the message back. One whose message is not
// here awaits it; any other command is done.
TEST_F(CommandMessages, ARevocationTheDiskRefusedChangesNothingAndSaysItWasNotKept) {
    const QString id = service_->deliverTextMessage(kPeer, kMe, t("说错了"), singleExt("25", "Li"));
    settle();
    heard_.clear();
    const EMMessagePtr revocation = command(kPeer, "REVOKE_FLAG", revokeExt("25", "Li", id));
    {
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        EXPECT_EQ(hub_->didReceiveCmdMessages({revocation}), EMCommandOutcome::NotKept);
    }
    EXPECT_EQ(storedTexts(kPeer), QStringList{t("说错了")});
    EXPECT_EQ(heard_, QStringList());

    EXPECT_EQ(hub_->didReceiveCmdMessages({revocation}), EMCommandOutcome::Done);
    EXPECT_EQ(storedTexts(kPeer), QStringList{t("REVOKE_FLAG;Li回撤一条消息")});
    EXPECT_EQ(heard_, (QStringList{t("single REVOKE_FLAG;Li回撤一条消息"), "commands REVOKE_FLAG"}));

    const EMMessagePtr early = command(kPeer, "REVOKE_FLAG", revokeExt("25", "Li", "early-1"));
    EXPECT_EQ(hub_->didReceiveCmdMessages({early}), EMCommandOutcome::Awaiting);
    EXPECT_EQ(hub_->didReceiveCmdMessages({command(kPeer, "ping")}), EMCommandOutcome::Done);
    EXPECT_EQ(hub_->didReceiveCmdMessages({command(kPeer, "ping"), early}), EMCommandOutcome::Awaiting);
}

TEST_F(CommandMessages, TwoSendersUsingOneIdEachTakeBackOnlyTheirOwn) {
    service_->createGroup(t("读书会"), kPeer, {kPeer, kOther, kMe}, "1000000000003");
    const QString shared = service_->deliverTextMessage(kPeer, "1000000000003", "peer's", singleExt("25", "Li"),
                                                        EMChatTypeGroupChat);
    auto copycat = EMMessage::create("1000000000003", kOther, "1000000000003", EMTextMessageBody{"other's"});
    copycat->chatType = EMChatTypeGroupChat;
    copycat->messageId = shared;
    ASSERT_FALSE(service_->deliverMessage(copycat));
    settle();
    ASSERT_EQ(storedTexts("1000000000003", EMConversationTypeGroupChat), (QStringList{"peer's", "other's"}));
    const QString otherKey = stored("1000000000003", EMConversationTypeGroupChat).last()->messageId;
    EXPECT_NE(otherKey, shared);  // the id was taken here: the second message has a key of our own

    service_->deliverCmdMessage(kOther, "1000000000003", "REVOKE_FLAG",
                                revokeExt(QX_MessageFormat::userIdForAccount(kOther), "X", shared), EMChatTypeGroupChat);
    settle();
    // Named as the user book names the revoker, not by what the command claims ("X").
    EXPECT_EQ(storedTexts("1000000000003", EMConversationTypeGroupChat),
              (QStringList{"peer's", t("REVOKE_FLAG;Wen回撤一条消息")}));
    // The notice names the message by the key it had here, for an open chat to take its row away.
    EXPECT_EQ(stored("1000000000003", EMConversationTypeGroupChat).last()->ext.value("msgId").toString(), otherKey);
}

TEST_F(CommandMessages, TheSystemMayTakeBackItsNoticeAndANameClaimedForAnotherSenderIsNotShown) {
    addPerson("0", "Brevanto");
    const QString id = service_->deliverTextMessage(kSystem, kMe, "xtxx@xtxx;{}", singleExt("0", "Brevanto"));
    const QString peerText = service_->deliverTextMessage(kPeer, kMe, "peer", singleExt("25", "Li"));
    settle();
    service_->deliverCmdMessage(kSystem, kMe, "REVOKE_FLAG", revokeExt("0", "", id));
    // The peer's own revocation, whose extension claims another sender's name.
    service_->deliverCmdMessage(kPeer, kMe, "REVOKE_FLAG", revokeExt("26", t("老师"), peerText));
    settle();
    EXPECT_EQ(storedTexts(kSystem), QStringList{t("REVOKE_FLAG;Brevanto回撤一条消息")});
    EXPECT_EQ(storedTexts(kPeer), QStringList{t("REVOKE_FLAG;Li回撤一条消息")});
}

TEST_F(CommandMessages, CommandsGoOnToTheScreensOncePerEventButRollCallsNever) {
    struct Case {
        const char *name;
        QList<EMMessagePtr> commands;
        QStringList heard;
    };
    const Case cases[] = {
        {"a revocation and another command", {command(kPeer, "REVOKE_FLAG"), command(kPeer, "ping")},
         {"commands REVOKE_FLAG,ping"}},
        {"a roll call alone", {command(kSystem, rollCall("u-1"))}, {}},
        {"a roll call among others", {command(kPeer, "ping"), command(kSystem, rollCall("u-2"))}, {"commands ping"}},
        {"a peer's roll call", {command(kPeer, rollCall("u-3"))}, {}},
        {"JSON with another msg", {command(kPeer, "{\"msg\":\"hello\",\"uuid\":\"x\"}")},
         {"commands {\"msg\":\"hello\",\"uuid\":\"x\"}"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        hub_->didReceiveCmdMessages(c.commands);
        EXPECT_EQ(heard_, c.heard);
    }
}

TEST_F(CommandMessages, ASystemRollCallIsAnsweredWithOneFixAndTheUserIsTold) {
    service_->deliverCmdMessage(kSystem, kMe, rollCall("7f3a"));
    settle();
    ASSERT_TRUE(waitForAnswers(1));
    const TestServer::Request request = server_.requests(kScheduleModule, "insertAttenceBymember.json").first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.form, (QList<QPair<QString, QString>>{{"accountId", "12"},
                                                           {"eventId", ""},
                                                           {"eventTimeId", ""},
                                                           {"longitude", "121.470000"},
                                                           {"latitude", "31.230000"},
                                                           {"uuid", "7f3a"}}));
    EXPECT_EQ(hub_->uuid(), "7f3a");
    EXPECT_EQ(hub_->lng(), "121.470000");
    EXPECT_EQ(hub_->lat(), "31.230000");
    // Told once the server has taken the position.
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("已发送您的位置用于摇一摇点名")});
    ui::screenshot("hub_roll_call_notice");
    EXPECT_FALSE(hub_->commandHandler()->locService());
}

TEST_F(CommandMessages, ARefusedOrImpossibleRollCallAnswerSaysWhy) {
    Clock::setNow(QDateTime(QDate(2016, 9, 5), QTime(8, 0)));  // the notices run on the project's clock
    // Refused: the server's text, never the word that the position went out.
    server_.on(kScheduleModule, "insertAttenceBymember.json",
               QJsonObject{{"status", 0}, {"msg", t("点名已结束")}});
    hub_->didReceiveCmdMessages({command(kSystem, rollCall("late"))});
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "refusal"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("点名已结束")});
    Clock::advance(2000);
    ui::processEvents();
    ASSERT_TRUE(ui::visibleNotices().isEmpty());

    // No fix: "定位失败", and nothing goes out (the next roll call's answer is the marker).
    server_.on(kScheduleModule, "insertAttenceBymember.json", ok());
    LocationService::setSource([] { return std::optional<LocationCoordinate>(); });
    hub_->didReceiveCmdMessages({command(kSystem, rollCall("lost"))});
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "no fix"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("定位失败")});
    Clock::advance(2000);
    ui::processEvents();
    LocationService::setSource([] { return LocationCoordinate{31.23, 121.47}; });
    hub_->didReceiveCmdMessages({command(kSystem, rollCall("mark"))});
    ASSERT_TRUE(ui::waitFor([&] { return answers().contains("mark"); }, 5000, "marker"));
    EXPECT_EQ(answers(), (QStringList{"late", "mark"}));
}

TEST_F(CommandMessages, OnlyTheSystemCallsTheRollAndOnlyWithTheUsersLocation) {
    // Each case is followed by a system roll call "mark": the answers then show what got out.
    struct Case {
        const char *name;
        std::function<void()> before;
        QList<EMMessagePtr> commands;
        QStringList answers;
    };
    const Case cases[] = {
        {"from a peer", {}, {command(kPeer, rollCall("peer"))}, {"mark"}},
        {"from the other system account", {}, {command("100100", rollCall("sys2"))}, {"sys2", "mark"}},
        {"two before the fix", {}, {command(kSystem, rollCall("first")), command(kSystem, rollCall("second"))},
         {"second", "mark"}},
        {"no fix", [] { LocationService::setSource([] { return std::optional<LocationCoordinate>(); }); },
         {command(kSystem, rollCall("lost"))}, {"mark"}},
        {"location denied", [] {
             PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Denied);
         }, {command(kSystem, rollCall("denied"))}, {"mark"}},
        {"no uuid", {}, {command(kSystem, QString::fromUtf8("{\"msg\":\"摇一摇点名\"}"))}, {"mark"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        if (c.before) {
            c.before();
        }
        hub_->didReceiveCmdMessages(c.commands);
        ui::processEvents(5);
        LocationService::setSource([] { return LocationCoordinate{31.23, 121.47}; });
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        ui::waitFor([&] { return !hub_->commandHandler()->locService(); });
        // Answers travel on separate connections, so their order at the server is not the order
        // they were sent in: wait for the expected ones, then let "mark" show whether more got out.
        ui::waitFor([&] {
            const QStringList got = answers();
            return std::all_of(c.answers.begin(), c.answers.end(),
                               [&](const QString &a) { return a == "mark" || got.contains(a); });
        });
        hub_->didReceiveCmdMessages({command(kSystem, rollCall("mark"))});
        ASSERT_TRUE(ui::waitFor([&] { return answers().contains("mark"); }));
        QStringList got = answers();
        QStringList expected = c.answers;
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

// A roll call that waited at the messaging server (the phone was off) carries the server's stamp:
// one older than the roll call's 30 seconds is over and gets no answer; other commands are still
// handed on however old.
TEST_F(CommandMessages, ARollCallThatWaitedPastItsThirtySecondsIsNotAnswered) {
    Clock::setNow(QDateTime(QDate(2016, 9, 5), QTime(8, 0)));
    const auto waited = [](const EMMessagePtr &m, qint64 ms) {
        m->timestamp = Clock::nowMs() - ms;
        return m;
    };
    struct Case {
        const char *name;
        QList<EMMessagePtr> commands;
        QStringList answers;
        QStringList heard;
    };
    const Case cases[] = {
        {"taken in live", {command(kSystem, rollCall("live"))}, {"live", "mark"}, {}},
        {"waited 29 seconds", {waited(command(kSystem, rollCall("w29")), 29 * 1000)}, {"w29", "mark"}, {}},
        {"waited 30 seconds", {waited(command(kSystem, rollCall("w30")), 30 * 1000)}, {"w30", "mark"}, {}},
        {"waited 31 seconds", {waited(command(kSystem, rollCall("w31")), 31 * 1000)}, {"mark"}, {}},
        {"caught up after an hour, with another command",
         {waited(command(kSystem, rollCall("hour")), 3600 * 1000), waited(command(kPeer, "ping"), 3600 * 1000)},
         {"mark"},
         {"commands ping"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        heard_.clear();
        hub_->didReceiveCmdMessages(c.commands);
        EXPECT_EQ(heard_, c.heard);
        // The marker: a live roll call after it, answered once every answer before it went out.
        ASSERT_TRUE(ui::waitFor([&] { return !hub_->commandHandler()->locService(); }, 5000, "the fix"));
        ui::waitFor([&] {
            const QStringList got = answers();
            return std::all_of(c.answers.begin(), c.answers.end(),
                               [&](const QString &a) { return a == "mark" || got.contains(a); });
        });
        hub_->didReceiveCmdMessages({command(kSystem, rollCall("mark"))});
        ASSERT_TRUE(ui::waitFor([&] { return answers().contains("mark"); }, 5000, "marker"));
        QStringList got = answers();
        got.sort();
        QStringList expected = c.answers;
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

TEST_F(CommandMessages, AClassCardSignsInWithOneFixOnTheChatScreen) {
    auto *screen = new QX_BaseViewController;
    window_->setRootViewController(screen);
    ui::processEvents();

    hub_->uploadPostionWithVC(screen, "7", "12");
    ASSERT_TRUE(ui::waitFor([&] { return !ui::visibleNotices().isEmpty(); }));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("签到成功")});
    const TestServer::Request request = server_.requests(kScheduleModule, "insertEventSignInfo.json").first();
    EXPECT_EQ(request.form, (QList<QPair<QString, QString>>{{"accountId", "12"},
                                                           {"eventId", "7"},
                                                           {"longitude", "121.470000"},
                                                           {"latitude", "31.230000"},
                                                           {"eventTimeId", "12"}}));
    EXPECT_FALSE(screen->viewDataLoading()->isVisible());

    // The server's refusal is shown as it is.
    screen->viewNetError()->hideNotice();
    server_.on(kScheduleModule, "insertEventSignInfo.json", QJsonObject{{"status", 0}, {"msg", t("不在签到时间")}});
    hub_->uploadPostionWithVC(screen, "7", "12");
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices() == QStringList{t("不在签到时间")}; }));
}

TEST_F(CommandMessages, OnlyTheSystemsRichMediaPromptSignsIn) {
    auto *screen = new QX_BaseViewController;
    window_->setRootViewController(screen);
    ui::processEvents();
    const EMMessageExt prompt{
        {"richMedia", "{\"msgType\":\"nameClass\",\"title\":\"签到\",\"eventId\":\"7\",\"eventTimeId\":12}"}};
    auto fromPeer = EMMessage::create(kPeer, kPeer, kMe, EMTextMessageBody{"x"}, prompt);
    auto fromSystem = EMMessage::create(kSystem, kSystem, kMe, EMTextMessageBody{"x"}, prompt);
    auto otherKind = EMMessage::create(kSystem, kSystem, kMe, EMTextMessageBody{"x"},
                                       {{"richMedia", "{\"msgType\":\"other\",\"eventId\":\"7\"}"}});
    EXPECT_FALSE(hub_->uploadPostionWithVCForRichMediaMessage(screen, fromPeer));
    EXPECT_FALSE(hub_->uploadPostionWithVCForRichMediaMessage(screen, otherKind));
    EXPECT_TRUE(hub_->uploadPostionWithVCForRichMediaMessage(screen, fromSystem));
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kScheduleModule, "insertEventSignInfo.json").size() == 1; }));
    const auto form = server_.requests(kScheduleModule, "insertEventSignInfo.json").first().form;
    EXPECT_EQ(form.value(1), qMakePair(QString("eventId"), QString("7")));
    EXPECT_EQ(form.value(4), qMakePair(QString("eventTimeId"), QString("12")));
}

}  // namespace
