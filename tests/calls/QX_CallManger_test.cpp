/*
 * Plays whole voice and video calls through the call manager, from the dial or the ring to the
 * end, and checks what the call view shows, whether it rings and which text is stored in the
 * conversation. The fixture signs one account in on the shared client and lets the service object
 * act as the line and the other party, which rings, answers and ends calls by session id. Time is
 * moved by hand through Clock, so durations and time limits are exact to the millisecond. Calls
 * end through events, so the tests wait for the end and let the service settle before they read
 * the final records. A derived fixture adds a test HTTP server for callers and peers whose names
 * have to be looked up.
 */
#include "calls/QX_CallManger.h"

#include "calls/QX_VoiceHelper.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/net/QX_NetworkHandle.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMCallVideoView.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMService.h"
#include "platform/media/AudioRoute.h"
#include "platform/media/Camera.h"
#include "tests/support/MemoryAudioOutput.h"
#include "tests/support/ScriptedAudioDevices.h"
#include "tests/support/ScriptedAudioRoute.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/media/PhotoAlbum.h"
#include "OverlayKinds.h"
#include "tests/support/TestServer.h"
#include "tests/support/Ui.h"
#include "tests/support/ScriptedServiceNetwork.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Calls run between accounts, while the user book, the shield list and the dial dictionary hold
// the shorter user id. Here the account is the id with 1000 in front: user 12 is account 100012,
// and user 25 is 100025. Mixing the two up gives an empty record list or a peer that is not found.
const QString kCallMe = QStringLiteral("100012");
const QString kCallPeer = QStringLiteral("100025");

// Shared ground for the call tests: a window on screen, a signed-in client, a fresh call manager
// and one friend to call. Much of what it touches is shared by the whole process (the service, the
// stores, the clock, the camera permission), so a test that changes such state relies on SetUp and
// TearDown to put it back.
class CallManager : public testing::Test {
protected:
    // The order matters: stores and shared objects are emptied first, accounts are created before
    // the sign-in that uses them, and the managers are reset after the sign-in so that they start
    // with a signed-in client. A failed ASSERT here makes the test framework skip the test body,
    // while TearDown still runs.
    void SetUp() override {
        Application::reset();
        resetStores();
        PrivacyAccess::setStatus(QString::fromLatin1(PrivacyAccess::kCamera), Camera::Authorization::NotDetermined);
        ScriptedAudioRoute::restore();
        // The factory captures its own share of the tape, so an output created by the factory has
        // a tape to write to whatever the fixture is doing at the time.
        ScriptedAudioDevices::install().output = [tape = tape_]() -> std::unique_ptr<AudioOutput> {
            return std::make_unique<MemoryAudioOutput>(tape);
        };
        // From this fixed start time moves by Clock::advance, which is why a test can name the
        // exact duration text it expects.
        Clock::setNowMs(1'500'000'000'000);

        window_ = std::make_unique<Window>();
        window_->setRootViewController(new ViewController);
        Application::shared().setKeyWindow(window_.get());
        window_->show();
        Application::shared().setDelegate(&session_);
        // These three values come back in the extension of a call record as the sender's id, name
        // and picture, so changing them here changes what the record test must expect.
        session_.idUser = "12";
        session_.myName = "林晓";
        session_.myPortrait = "http://img/12.png";
        AppDelegate::setUnreadSource([] { return qint64(0); });

        EMService::resetDefaultService();
        service_ = EMService::defaultService();
        for (const QString &account : {kCallMe, kCallPeer, QStringLiteral("100026"), QStringLiteral("100027")}) {
            ASSERT_FALSE(service_->createAccount(account, "pw"));
        }
        ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), kCallMe, "pw"));
        QX_EMChatManager::reset();
        QX_CallManger::reset();
        // The pointer is taken after the reset, and the delegate registration and the refresh
        // block below are set up on that same manager. A pointer kept from before a reset must not
        // be used.
        manager_ = QX_CallManger::defaultCallManger();
        manager_->addCallManagerDelegate();
        // The block captures the fixture. TearDown resets the manager first, while refreshed_
        // still exists.
        manager_->setRefreshChatBlock([this](const EMMessagePtr &message) { refreshed_.append(message); });

        // User 25 is a friend, not blacklisted, and has no remark, so the view texts name the peer
        // 周远. The row is also what lets a dial find the peer at once, without asking a server.
        QX_UserBookEntity friendRow;
        friendRow.userId = "25";
        friendRow.name = "周远";
        friendRow.isFriends = "1";
        friendRow.blacklist = "0";
        friendRow.imager = "http://img/25.png";
        QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(friendRow);
    }
    // Undoes SetUp with the managers first, then the service they work with, then the window and
    // the stores. The last turn of the event loop handles what those steps left queued, so that it
    // does not run inside the next test.
    void TearDown() override {
        QX_CallManger::reset();
        QX_EMChatManager::reset();
        EMService::resetDefaultService();
        SystemSound::shared().stop();
        ScriptedAudioDevices::uninstall();
        ScriptedAudioRoute::restore();
        PrivacyAccess::setStatus(QString::fromLatin1(PrivacyAccess::kCamera), Camera::Authorization::NotDetermined);
        AppDelegate::setUnreadSource({});
        window_.reset();
        Application::reset();
        resetStores();
        ui::processEvents();
    }
    static void resetStores() {
        // Covers the shared databases in one go, so the user book, shield, people and message
        // tables start empty in each test.
        QX_StoreDB::resetAllShared();
    }

    // The dictionary form in which a call is requested. friendId is the user id, not the account:
    // the manager turns 25 into account 100025 by itself.
    static QVariantMap dial(const QString &friendId = "25", const QString &name = "周远") {
        return {{"friendId", friendId}, {"friendName", name}, {"friendIconUS", ""}};
    }
    // The texts stored in the conversation with that account, oldest first.
    static QStringList records(const QString &account) {
        // A conversation that does not exist comes back null and reads as an empty list, so a test
        // can check that no record was written without a special case for a missing conversation.
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(account, EMConversationTypeChat, false);
        QStringList texts;
        if (!conversation) {
            return texts;
        }
        for (const EMMessagePtr &message : conversation->loadMessagesStartFromId(QString(), 100,
                                                                                 EMMessageSearchDirectionUp)) {
            // The body is used as text straight away, so this helper suits conversations that hold
            // text messages, as call records are. At most 100 messages are read.
            texts << message->bodyAs<EMTextMessageBody>()->text;
        }
        return texts;
    }
    // Gives the service's latest call, so take it right after dialing and keep it, before a
    // further call replaces it.
    QString placedCall() const { return service_->lastCallSessionId(); }
    // Waits for two things: the session is no longer active, and the service has nothing left in
    // progress. It gives up after five seconds and returns false, so callers wrap it in
    // ASSERT_TRUE rather than read records of a call that is still ending.
    bool waitEnded(const QString &sessionId) {
        return ui::waitFor([&] { return !service_->isCallActive(sessionId) && service_->isIdle(); }, 5000,
                           "the call to end");
    }
    // Runs the event loop a few times while the service is busy, waits until it is idle, and then
    // runs the loop again, because the last events may have queued work for the window. Reading
    // records or view state before this may catch a call half-way.
    void settle() {
        for (int i = 0; i < 5 && !service_->isIdle(); ++i) {
            ui::processEvents();
        }
        ui::waitFor([&] { return service_->isIdle(); });
        ui::processEvents(5);
    }
    QX_CallWaitingView *view() { return manager_->callView(); }
    // Accepts null. Qt counts a widget as visible only when its ancestors are visible too, so a
    // button on a hidden call view is not shown, even if nobody hid the button itself.
    static bool shown(const QWidget *widget) { return widget && widget->isVisible(); }

    std::shared_ptr<AudioTape> tape_ = std::make_shared<AudioTape>();
    std::unique_ptr<Window> window_;
    AppDelegate session_;
    EMService *service_ = nullptr;
    QX_CallManger *manager_ = nullptr;
    // Collects each message handed to the refresh block. Its size tells how often the manager
    // announced a record, which catches a record written twice.
    QList<EMMessagePtr> refreshed_;
};

TEST_F(CallManager, DialingRingsAndCallsTheFriendsAccount) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    QX_VoiceHelper &voice = QX_VoiceHelper::defaulteVoiceHelpe();
    EXPECT_EQ(voice.lastRingLoops(), -1);
    EXPECT_TRUE(voice.lastRingPath().endsWith("call.mp3"));
    EXPECT_TRUE(voice.isRinging());
    EXPECT_EQ(AudioRoute::shared().category(), AudioRoute::Category::PlayAndRecord);
    EXPECT_TRUE(AudioRoute::shared().isOverriddenToSpeaker());
    // The session is there as soon as the dial returns, with no turn of the event loop in between.
    // The following tests depend on this when they take the session id on the next line.
    ASSERT_TRUE(manager_->callSession());
    EXPECT_EQ(manager_->callSession()->remoteUsername, kCallPeer);
    EXPECT_EQ(manager_->callSession()->type, EMCallTypeVoice);
    EXPECT_TRUE(manager_->isNoAnswerTimerRunning());
    // The view type follows the kind of call: 0 for a voice call placed here, 1 for a video call
    // placed here and 2 for an incoming voice call. Texts and buttons differ with it; a dialed
    // voice call offers just the cancel button.
    EXPECT_EQ(view()->type(), 0);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(view()->parentWidget(), window_.get());
    EXPECT_EQ(view()->remindBtn()->text(), "正在等待周远接受语音聊天...");
    EXPECT_TRUE(shown(view()->cancelBtn()));
    EXPECT_FALSE(shown(view()->closeBtn()));
    EXPECT_FALSE(shown(view()->acceptBtn()));
    EXPECT_FALSE(shown(view()->timeBtn()));
    EXPECT_EQ(manager_->acallModel().userId, "25") << "the peer from the user book";
    ui::screenshot("call_dialling_voice");
}

TEST_F(CallManager, NoAnswerFor50SecondsEndsTheCallWithOneRecord) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString call = placedCall();
    settle();
    // Tests both sides of the limit: one millisecond short of it the call is still up, and the
    // next millisecond ends it.
    Clock::advance(QX_CallManger::kNoAnswerMs - 1);
    EXPECT_TRUE(service_->isCallActive(call));
    Clock::advance(1);
    ASSERT_TRUE(waitEnded(call));
    settle();
    // The part before the semicolon marks the record as one of a voice call, and the part after it
    // is the text to read. The spelling of the mark is part of the stored text and is compared
    // character by character, as is the other mark used for video calls.
    EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;没有响应"});
    EXPECT_EQ(refreshed_.size(), 1);
    EXPECT_FALSE(view()->isVisible());
    EXPECT_FALSE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
    EXPECT_FALSE(manager_->callSession());
    // A second full waiting period passes after the end. A timer left running would fire here and
    // add another record.
    Clock::advance(QX_CallManger::kNoAnswerMs);
    settle();
    EXPECT_EQ(records(kCallPeer).size(), 1);
}

TEST_F(CallManager, AnAnsweredCallHungUpAt0105WritesItsDurationOnce) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString call = placedCall();
    settle();
    // The service plays the peer who picks up. The answer arrives as an event, so the view is not
    // in its talking state until the wait below succeeds.
    ASSERT_FALSE(service_->answerCall(call));
    ASSERT_TRUE(ui::waitFor([&] { return shown(view()->timeBtn()); }));
    // Once answered, the call must not be ended by the no-answer limit, and the ring must be
    // silent. The idle timer is disabled for as long as people talk, and line by line below the
    // end of the call gives it back.
    EXPECT_FALSE(manager_->isNoAnswerTimerRunning());
    EXPECT_FALSE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
    EXPECT_TRUE(Application::shared().isIdleTimerDisabled());
    EXPECT_EQ(view()->remindBtn()->text(), "正在和周远语音通话中...");
    EXPECT_EQ(view()->timeBtn()->text(), "00:01") << "the first second shows at once";
    EXPECT_TRUE(shown(view()->closeBtn()));
    EXPECT_TRUE(shown(view()->voiceBtn()));
    EXPECT_FALSE(shown(view()->cancelBtn()));
    // The duration already stood at 1 second when the call was connected, so 64 more seconds make
    // 65, shown as 01:05.
    Clock::advance(64'000);
    EXPECT_EQ(view()->timeBtn()->text(), "01:05");
    ui::screenshot("call_in_voice_call");

    ASSERT_TRUE(ui::tap(view()->closeBtn()));
    // Hanging up stores the record inside the tap, before the end event comes back. That event
    // would have a text of its own for the hang-up, so the manager must know that this call
    // already has its record.
    EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;语音时长：01:05"}) << "written by the tap";
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records(kCallPeer).size(), 1) << "the end event that follows writes nothing more";
    EXPECT_FALSE(Application::shared().isIdleTimerDisabled());
    EXPECT_FALSE(view()->isVisible());
}

TEST_F(CallManager, CancellingWritesTheRecordFromTheEndEvent) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString call = placedCall();
    settle();
    // What the cancel button tells the manager, before the end event can arrive.
    manager_->CallWaitingCancelCallClick(QString());
    // Unlike the hang-up of a running call, cancelling passes an empty text. The view goes at
    // once, but the record has to wait for the end event, whose reason supplies the words. Storing
    // something in both places would give two records.
    EXPECT_TRUE(records(kCallPeer).isEmpty()) << "the tap itself has no text";
    EXPECT_FALSE(view()->isVisible());
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;已经挂断"});
}

TEST_F(CallManager, TheCallRecordIsALocalMessageWithTheFullExtension) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString call = placedCall();
    settle();
    // The peer turns the unanswered call down as busy. The record takes its text from that reason,
    // and it is stored on this side as a message from the signed-in account to the peer.
    ASSERT_FALSE(service_->endCall(call, EMCallEndReasonBusy));
    ASSERT_TRUE(waitEnded(call));
    settle();
    ASSERT_EQ(refreshed_.size(), 1);
    const EMMessagePtr record = refreshed_.first();
    EXPECT_EQ(record->bodyAs<EMTextMessageBody>()->text, "musice@musice;占线忙碌");
    EXPECT_EQ(record->conversationId, kCallPeer);
    EXPECT_EQ(record->from, kCallMe);
    EXPECT_EQ(record->to, kCallPeer);
    EXPECT_EQ(record->chatType, EMChatTypeChat);
    // The ids here are user ids (12 and 25), while from, to and conversationId of the message hold
    // accounts. The group entries are present but empty, because this is a chat between two
    // people.
    const EMMessageExt expected{{"fromId", "12"},        {"fromName", "林晓"},  {"fromImage", "http://img/12.png"},
                                {"fromToId", "25"},      {"groupName", ""},     {"groupImage", ""},
                                {"groupRealName", ""},   {"attribute", "12;http://img/12.png;;25;林晓;;"}};
    EXPECT_EQ(record->ext, expected);
    // Splitting keeps empty parts: own id, own picture, empty, peer id, own name, empty, empty
    // make seven. Dropping the trailing semicolons would shift or shorten the list for a reader
    // that goes by position.
    EXPECT_EQ(record->ext.value("attribute").toString().split(';').size(), 7);
    EXPECT_TRUE(service_->routedMessages().isEmpty()) << "never sent";
}

TEST_F(CallManager, EndReasonsAndDurationTexts) {
    // Reasons 0 and 2 share one text. Codes without a text, including the negative one, give an
    // empty string, and that empty string is what keeps a record from being written in the next
    // test.
    const std::pair<int, const char *> reasons[] = {{0, "已经挂断"}, {1, "没有响应"}, {2, "已经挂断"}, {3, "占线忙碌"},
                                                    {4, "网络连接异常"}, {5, ""}, {6, ""}, {-1, ""}};
    for (const auto &[reason, text] : reasons) {
        EXPECT_EQ(QX_CallManger::endReasonText(reason), text) << reason;
    }
    // Below an hour there are two fields, from an hour on three. 3599 seconds is still 59:59 and
    // 3600 becomes 01:00:00; 3725 is 3600 + 2 * 60 + 5, hence 01:02:05.
    const std::pair<int, const char *> durations[] = {
        {0, "00:00"}, {1, "00:01"}, {59, "00:59"}, {65, "01:05"}, {3599, "59:59"}, {3600, "01:00:00"}, {3725, "01:02:05"}};
    for (const auto &[seconds, text] : durations) {
        EXPECT_EQ(QX_CallWaitingView::durationText(seconds), text) << seconds;
    }
}

TEST_F(CallManager, AnEndReasonWithoutTextWritesNoRecord) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString call = placedCall();
    settle();
    // The reason has no text, so there is nothing to store. Closing the view must not depend on
    // there being a record.
    ASSERT_FALSE(service_->endCall(call, EMCallEndReasonUnsupported));
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_TRUE(records(kCallPeer).isEmpty());
    EXPECT_FALSE(view()->isVisible());
}

// A second caller is turned away as busy; the call in progress goes on untouched.
TEST_F(CallManager, ABusyRejectLeavesTheRunningCallAlone) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString call = placedCall();
    settle();
    ASSERT_FALSE(service_->answerCall(call));
    ASSERT_TRUE(ui::waitFor([&] { return shown(view()->timeBtn()); }));
    // Kept to compare identity later: the manager must still hold this very session, not an equal
    // one or that of the second caller.
    const EMCallSessionPtr running = manager_->callSession();

    const QString second = service_->ringIncomingCall("100026", kCallMe, EMCallTypeVoice);
    // The wait succeeds although the first call is still active, so an idle service means that
    // nothing is being delivered or ended, not that no call is up.
    ASSERT_TRUE(waitEnded(second));
    settle();
    EXPECT_TRUE(service_->isCallActive(call));
    EXPECT_EQ(manager_->callSession(), running);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(view()->remindBtn()->text(), "正在和周远语音通话中...");
    EXPECT_TRUE(records(kCallPeer).isEmpty());
    EXPECT_TRUE(records("100026").isEmpty());
    // From 00:01 nine more seconds give 00:10. A second caller who restarted or stopped the count
    // would show up here, and again in the record below.
    Clock::advance(9'000);
    EXPECT_EQ(view()->timeBtn()->text(), "00:10") << "the duration keeps counting";

    ASSERT_TRUE(ui::tap(view()->closeBtn()));
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;语音时长：00:10"});
}

// The other phone: a client of its own, signed in as the peer, that keeps the end reasons it is told.
struct OtherPhone final : EMCallManagerDelegate {
    // Fatal assertions cannot be used in a constructor, so a failed sign-in is noted with EXPECT
    // and the test goes on. The object registers its own address as a delegate, so it has to stay
    // where it was created; the tests keep it as a local variable.
    explicit OtherPhone(EMService *service) : client(service) {
        EXPECT_FALSE(signInAndWait(client, kCallPeer, "pw"));
        client.callManager()->addDelegate(this);
    }
    void didReceiveCallIncoming(const EMCallSessionPtr &session) override { incoming = session; }
    void didReceiveCallTerminated(const EMCallSessionPtr &, int reason, const EMErrorOpt &) override {
        // Each end event adds an entry, so comparing with a one-element list checks the reason and
        // also that the phone was told once.
        endReasons.append(reason);
    }
    EMClient client;
    EMCallSessionPtr incoming;
    QList<int> endReasons;
};

// Only the background refuses a call (as failed, on both phones); a window on screen without the
// focus rings as an active one does.
TEST_F(CallManager, CallsInTheBackgroundAreRefusedAsFailedAndOnScreenTheyRing) {
    OtherPhone peer(service_);
    struct Case {
        const char *state;
        std::function<void()> enter;
        bool rings;
    };
    // The background case must stay first. It expects an empty conversation, and the case after it
    // leaves a record in that same conversation.
    const QList<Case> cases = {
        {"background", [] { Application::shared().enterBackground(); }, false},
        {"inactive", [] { Application::shared().resignActive(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        peer.endReasons.clear();
        c.enter();
        EMError error;
        // The call is placed from the peer's own client rather than through the service's ringing
        // helper, so that the peer's delegate hears how it ended. The caller gets a session even
        // when the other side goes on to refuse.
        const EMCallSessionPtr placed = peer.client.callManager()->makeVoiceCall(kCallMe, &error);
        ASSERT_TRUE(placed);
        if (c.rings) {
            ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
            EXPECT_EQ(view()->type(), 2);
            EXPECT_TRUE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
            ASSERT_TRUE(ui::tap(view()->acceptBtn()));
            ASSERT_TRUE(ui::waitFor([&] { return shown(view()->timeBtn()); }));
            // The count starts at 00:01, so two seconds later the record reads 00:03.
            Clock::advance(2'000);
            ASSERT_TRUE(ui::tap(view()->closeBtn()));
        }
        ASSERT_TRUE(waitEnded(placed->sessionId));
        settle();
        if (c.rings) {
            // Seen from the caller, a call that rang and was talked on ends as an ordinary
            // hang-up, although it was this side that closed it.
            EXPECT_EQ(peer.endReasons, QList<int>{int(EMCallEndReasonHangup)});
            EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;语音时长：00:03"});
        } else {
            EXPECT_EQ(peer.endReasons, QList<int>{int(EMCallEndReasonFailed)}) << "the caller hears the failure";
            EXPECT_FALSE(view()->isVisible());
            EXPECT_FALSE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
            EXPECT_TRUE(records(kCallPeer).isEmpty()) << "a call never shown writes no record here";
        }
        // Brings the application back to the foreground, so that the next case starts from the
        // normal state and not from the one before it.
        Application::shared().enterForeground();
    }
}

// The answer reaching a caller in the background ends the call as failed; the record says so.
TEST_F(CallManager, AnAnswerReachingACallerInTheBackgroundEndsTheCallAsFailed) {
    OtherPhone peer(service_);
    manager_->getAcallVoiceActionWithFriendId(dial());
    // The peer can answer only once its phone has the session, because the answer needs the
    // session id from there.
    ASSERT_TRUE(ui::waitFor([&] { return peer.incoming != nullptr; }));
    Application::shared().resignActive();
    settle();
    EXPECT_TRUE(view()->isVisible()) << "out of focus, the dialling goes on";
    Application::shared().enterBackground();
    // Answering succeeds for the peer. It is the caller's side that then ends the call when the
    // answer reaches it in the background, so the failure shows up in the end reason and not in
    // the returned error.
    ASSERT_FALSE(peer.client.callManager()->answerCall(peer.incoming->sessionId));
    ASSERT_TRUE(waitEnded(peer.incoming->sessionId));
    settle();
    EXPECT_EQ(peer.endReasons, QList<int>{int(EMCallEndReasonFailed)});
    EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;网络连接异常"});
    Application::shared().enterForeground();
}

// The caller is named as the chat with them is titled: the remark first, then the name, then the
// number.
TEST_F(CallManager, AnIncomingCallNamesTheCallerAsTheirChatIsTitled) {
    struct Case {
        const char *remark;
        const char *name;
        const char *shown;
    };
    // With neither remark nor name the title falls back to the account number 100025, not to the
    // user id 25.
    const Case cases[] = {{"周周", "周远", "周周"}, {"", "周远", "周远"}, {"", "", "100025"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // The row for user 25 from SetUp, or from the previous case, has to go first, so that the
        // names in the new row are the ones being read.
        QX_EMUserBookDB::defaultUserBookDB()->deleteObjectWithUserId("25");
        QX_UserBookEntity row;
        row.userId = "25";
        row.remarkName = QString::fromUtf8(c.remark);
        row.name = QString::fromUtf8(c.name);
        row.isFriends = "1";
        row.blacklist = "0";
        QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(row);
        const QString call = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice);
        ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
        EXPECT_EQ(view()->remindBtn()->text(), QString::fromUtf8(c.shown) + "邀请您进行语音聊天...");
        ASSERT_TRUE(ui::tap(view()->refuseBtn()));
        ASSERT_TRUE(waitEnded(call));
        settle();
    }
}

// The conversation list takes a call record at once, as it takes a message shown.
TEST_F(CallManager, TheCallRecordReachesTheConversationListAtOnce) {
    QStringList listed;
    QX_ChatMessageManager::defaultChatMessageManager()->setRefreshVCBlock([&](const EMMessagePtr &message) {
        listed << message->conversationId + " " + message->bodyAs<EMTextMessageBody>()->text;
    });
    const QString call = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    ASSERT_TRUE(ui::tap(view()->refuseBtn()));
    ASSERT_TRUE(waitEnded(call));
    settle();
    // The block refers to the local list, so it is taken off before the test returns; the shared
    // manager would otherwise hold a reference to a list that no longer exists.
    QX_ChatMessageManager::defaultChatMessageManager()->setRefreshVCBlock({});
    EXPECT_EQ(listed, QStringList{"100025 musice@musice;已经挂断"});
    EXPECT_EQ(refreshed_.size(), 1);
}

// Refused by the gate: nothing shown, and no record anywhere, not even in the last caller's chat.
TEST_F(CallManager, TheGateRefusesShieldedCallersWithoutAnyRecord) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString first = placedCall();
    settle();
    ASSERT_TRUE(ui::tap(view()->cancelBtn()));
    ASSERT_TRUE(waitEnded(first));
    settle();
    ASSERT_EQ(records(kCallPeer).size(), 1);

    QX_EMIsShieldEntity shield;
    // Despite the field's name, the value is the user id 26, matching the caller with account
    // 100026.
    shield.easemobUserName = "26";
    shield.isShield = "1";
    QX_EMIsShieldDB::defaultEMIsShieldDB()->insertNewIsShieldEntity(shield);
    int resigns = 0;
    QObject owner;
    // The observer is added after the first call, so it counts just the notifications of the
    // shielded one. The expected count of one shows that the screen is asked to give up the
    // keyboard even for a call that is then refused.
    NotificationCenter::defaultCenter().addObserver(&owner, "resignFirstResponderAction",
                                                    [&](const Notification &) { ++resigns; });
    const QString refused = service_->ringIncomingCall("100026", kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(waitEnded(refused));
    settle();
    EXPECT_EQ(resigns, 1);
    EXPECT_FALSE(view()->isVisible());
    EXPECT_FALSE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
    // The one record is from the call cancelled above. The refused call must add nothing to it,
    // even though the manager last dealt with that peer.
    EXPECT_EQ(records(kCallPeer).size(), 1);
    EXPECT_TRUE(records("100026").isEmpty());
    EXPECT_FALSE(manager_->isNoAnswerTimerRunning());
}

TEST_F(CallManager, StrangersRingOnlyWhenTheSettingAcceptsThem) {
    // The last entry of the list decides about people who are not in the user book. At 0, the
    // unknown account 100027 is refused without the view appearing.
    UserDefaults::standard().setObject("setMessage", QVariantList{"1", "0", "0"});
    const QString refused = service_->ringIncomingCall("100027", kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(waitEnded(refused));
    settle();
    EXPECT_FALSE(view()->isVisible());

    // Now the last entry is 1 and strangers are accepted, yet user 26 stays refused because of the
    // blacklist mark. The setting does not override the blacklist.
    QX_UserBookEntity blocked;
    blocked.userId = "26";
    blocked.blacklist = "1";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(blocked);
    UserDefaults::standard().setObject("setMessage", QVariantList{"1", "0", "1"});
    const QString black = service_->ringIncomingCall("100026", kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(waitEnded(black));
    settle();
    EXPECT_FALSE(view()->isVisible());
}

TEST_F(CallManager, AnsweringAnIncomingVoiceCall) {
    const QString call = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    EXPECT_EQ(view()->type(), 2);
    EXPECT_EQ(view()->remindBtn()->text(), "周远邀请您进行语音聊天...");
    EXPECT_TRUE(shown(view()->acceptBtn()));
    EXPECT_TRUE(shown(view()->refuseBtn()));
    EXPECT_FALSE(shown(view()->cancelBtn()));
    EXPECT_TRUE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
    // The no-answer limit applies to incoming calls as well, so a ring that nobody reacts to ends
    // by itself.
    EXPECT_TRUE(manager_->isNoAnswerTimerRunning());
    ui::screenshot("call_incoming_voice");

    ASSERT_TRUE(ui::tap(view()->acceptBtn()));
    // The tap stops the timer before the service has confirmed the answer. If it ran on until
    // then, a late tap could be overtaken by the limit.
    EXPECT_FALSE(manager_->isNoAnswerTimerRunning());
    // Two waits in sequence: first the service accepts the call, then the event reaches the view
    // and brings up the duration.
    ASSERT_TRUE(ui::waitFor([&] { return service_->callStatus(call) == EMCallSessionStatusAccepted; }));
    ASSERT_TRUE(ui::waitFor([&] { return shown(view()->timeBtn()); }));
    EXPECT_EQ(view()->remindBtn()->text(), "正在和周远语音通话中...");

    // The loudspeaker starts on; the first tap turns it off.
    EXPECT_TRUE(view()->isPlayAndRecord());
    ASSERT_TRUE(ui::tap(view()->voiceBtn()));
    EXPECT_FALSE(AudioRoute::shared().isOverriddenToSpeaker());
    EXPECT_EQ(view()->voiceBtn()->property("pictureName").toString(), "chatCloseVioce");
    ASSERT_TRUE(ui::tap(view()->voiceBtn()));
    EXPECT_TRUE(AudioRoute::shared().isOverriddenToSpeaker());

    // The remote side hangs up.
    Clock::advance(4'000);
    // The peer hangs up after the call was connected, so the record carries the duration and not
    // the text of the reason. 1 + 4 seconds give 00:05; the same reason before an answer would
    // give 已经挂断.
    ASSERT_FALSE(service_->endCall(call, EMCallEndReasonHangup));
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;语音时长：00:05"});
}

// The answer waits for nothing on another thread: an app ending right after the tap waits for its
// pool's threads without running its event loop, and nothing there waits for that loop. The answer
// then goes from the window's thread.
TEST_F(CallManager, AnAnswerLeavesNoThreadWaitingForTheWindow) {
    const QString call = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    // The app ends before its loop turns again after the tap (a finger's tap is taken in by a turn
    // of the loop, so the button is clicked here directly).
    view()->acceptBtn()->click();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000)) << "a worker waits for the window's thread";
    ASSERT_TRUE(ui::waitFor([&] { return service_->callStatus(call) == EMCallSessionStatusAccepted; }));
    EXPECT_TRUE(ui::waitFor([&] { return shown(view()->timeBtn()); }));
}

// What a finger meets at the middle of `widget` in the window is the widget (or a child of it),
// not something drawn over it.
bool reachableByFinger(QWidget *window, QWidget *widget) {
    if (!widget || !widget->isVisible()) {
        return false;
    }
    // childAt returns the innermost visible child at that point. For a plain button this is the
    // button or a label inside it; if something lies over it, it is a widget outside the button's
    // subtree. The widget must be inside the window, because mapTo needs an ancestor to map to.
    QWidget *hit = window->childAt(widget->mapTo(window, widget->rect().center()));
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

// A call comes over whatever screen was presented over the whole window (the login screen after a
// forced sign-out, a picker) and over an alert that was up before: its buttons take the finger.
// The alert is there beneath it, and answers once the call is gone.
TEST_F(CallManager, AnIncomingCallShowsOverAPresentedScreenAndOverAnAlert) {
    window_->rootViewController()->presentViewController(new ViewController, false);
    ui::processEvents();
    const QString call = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    EXPECT_TRUE(reachableByFinger(window_.get(), view()->acceptBtn()));
    EXPECT_TRUE(reachableByFinger(window_.get(), view()->refuseBtn()));
    ASSERT_TRUE(ui::tap(view()->refuseBtn()));
    ASSERT_TRUE(waitEnded(call));
    settle();

    QStringList ran;
    auto *alert = AlertController::alertControllerWithTitle("提醒", "一条提醒");
    alert->addAction("确定", AlertController::ActionStyle::Default, [&] { ran << "确定"; });
    alert->presentOnKeyWindow();
    ui::processEvents();
    const QString second = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    EXPECT_TRUE(reachableByFinger(window_.get(), view()->acceptBtn())) << "the call lies over the alert";
    EXPECT_TRUE(reachableByFinger(window_.get(), view()->refuseBtn()));
    // The button is found by its text, so it exists and the alert is still up; it just cannot be
    // hit. Checking its visibility alone would not tell the difference.
    EXPECT_FALSE(reachableByFinger(window_.get(), ui::find<QWidget>("确定")));
    ui::screenshot("call_over_a_presented_screen_and_an_alert");
    // Return would run the alert's default action if the alert still received keys. The same key
    // is pressed again after the call and then does run it, which shows that this check is not
    // passing for lack of an action.
    ui::pressKey(Qt::Key_Return);
    EXPECT_TRUE(ran.isEmpty()) << "the alert under the call takes no key";
    ASSERT_TRUE(ui::tap(view()->refuseBtn()));
    ASSERT_TRUE(waitEnded(second));
    settle();
    ASSERT_EQ(ui::visibleAlert(), alert);
    EXPECT_TRUE(reachableByFinger(window_.get(), ui::find<QWidget>("确定")));
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(ran, QStringList{"确定"});
}

// What the app presents while the call is up (a reply's alert, the session's) goes under the call,
// and what the call presents over it; answering the call's question leaves the app's alert, which
// is on top once the call is gone.
TEST_F(CallManager, TheAppsAlertsComeUnderTheCallAndTheCallsOwnOverIt) {
    manager_->getAcallVideoActionWithUserDict(dial());
    const QString call = placedCall();
    settle();
    QStringList ran;
    auto *appAlert = AlertController::alertControllerWithTitle("提示", "上传失败");
    appAlert->addAction("确定", AlertController::ActionStyle::Default, [&] { ran << "app"; });
    appAlert->presentOnKeyWindow();
    ui::processEvents();
    EXPECT_TRUE(reachableByFinger(window_.get(), view()->cancelBtn()));
    EXPECT_TRUE(reachableByFinger(window_.get(), view()->closeBtn()));

    ASSERT_TRUE(ui::tap(view()->closeBtn()));
    ASSERT_NE(manager_->sheet(), nullptr);
    EXPECT_EQ(ui::readAlert().title, "结束与周远视频聊天？");
    QPushButton *stay = nullptr;
    // Two alerts are open at this point, the app's and the call's. The search is limited to the
    // manager's own sheet, so that the right one is answered.
    for (QPushButton *button : manager_->sheet()->findChildren<QPushButton *>("alertAction")) {
        stay = button->text() == "取消" ? button : stay;
    }
    ASSERT_NE(stay, nullptr);
    EXPECT_TRUE(reachableByFinger(window_.get(), stay)) << "the call's question lies over the call";
    ASSERT_TRUE(ui::tap(stay));
    ui::spin();
    EXPECT_EQ(manager_->sheet(), nullptr);
    EXPECT_TRUE(view()->isVisible());
    // Answering the call's question must close that question alone. The app's alert stays open,
    // though still out of reach below the call.
    ASSERT_TRUE(appAlert->isVisible()) << "the app's alert is not the call's to take";
    EXPECT_FALSE(reachableByFinger(window_.get(), appAlert->findChild<QPushButton *>("alertAction")));

    ASSERT_TRUE(ui::tap(view()->cancelBtn()));
    ASSERT_TRUE(waitEnded(call));
    settle();
    // The same object must be on top again and still answer, so hiding it or making a copy after
    // the call would not do.
    ASSERT_EQ(ui::visibleAlert(), appAlert);
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(ran, QStringList{"app"});
}

// Whatever the app lays over the screen (sheets, alerts, pickers, menus, viewers, the loading veil,
// the keyboard of a field being typed in, a screen over the whole window, the album) when a call
// rings or the user places one: the call lies over all of it, on a small phone too, its buttons
// take the finger and the keys; what was open is there beneath it, and after it, where it was.
TEST_F(CallManager, TheCallLiesOverWhateverIsOpenAndLeavesItThere) {
    struct Extra {
        // One thing that can be open when a call comes. open returns the widget to watch, or null
        // when there is none; close takes it away, and an empty close means that the Escape key
        // does so.
        const char *name;
        std::function<QWidget *(Window &window, ViewController *screen)> open;
        std::function<void(QWidget *)> close;
        bool hiddenDuringTheCall = false;
        // The field under it is on screen (a screen over the whole window hides it).
        bool fieldShows = true;
    };
    QList<Extra> kinds;
    for (const OverlayKind &kind : overlayKinds()) {
        // The list of overlays includes the call itself, which cannot be its own background here.
        if (!kind.isCall) {
            kinds.append({kind.name, kind.open, kind.close});
        }
    }
    kinds.append({"a screen over the whole window",
                  [](Window &, ViewController *screen) {
                      auto *login = new ViewController;
                      screen->presentViewController(login, false);
                      return static_cast<QWidget *>(login);
                  },
                  [](QWidget *login) { static_cast<ViewController *>(login)->dismissViewController(false); }, false,
                  false});
    kinds.append({"the album",
                  [](Window &, ViewController *screen) {
                      // The album is a file dialog, a window of its own rather than a child of the
                      // app's window. The call therefore hides it for the time being instead of
                      // covering it, which the last value of this entry records. If no dialog
                      // appears, value(0) gives null.
                      PhotoAlbum::pickImages(screen, 1, {}, {});
                      ui::processEvents();
                      return static_cast<QWidget *>(ui::findAll<QFileDialog>().value(0));
                  },
                  [](QWidget *album) {
                      static_cast<QFileDialog *>(album)->reject();
                      // The desktop's window manager gives the keys back to the app's window.
                      ui::keyWindow()->activateWindow();
                  },
                  true});
    kinds.append({"nothing but the keyboard", [](Window &, ViewController *) { return static_cast<QWidget *>(nullptr); },
                  {}});

    int n = 0;
    for (const QSize phone : {QSize(320, 480), QSize(375, 667)}) {
        for (const Extra &kind : kinds) {
            for (const bool incoming : {true, false}) {
                SCOPED_TRACE(std::string(kind.name) + (incoming ? ", a call rings" : ", the user calls") + " on " +
                             std::to_string(phone.width()) + "x" + std::to_string(phone.height()));
                const bool byKeys = ++n % 2 == 0;
                ui::setPhoneSize(phone);
                auto *screen = new ViewController;
                auto *field = new QLineEdit(screen);
                field->setGeometry(20, 60, 200, 30);
                window_->setRootViewController(screen);
                ui::spin();
                ASSERT_TRUE(ui::type(field, "abc"));
                // A QPointer becomes null when its widget is deleted. Some kinds may delete
                // themselves on closing, and the checks below accept both a deleted and a hidden
                // widget.
                QPointer<QWidget> overlay = kind.open(*window_, screen);
                // Moves the clock 1.2 seconds in three steps with a turn of the event loop after
                // each, so that a timer started by an earlier step also gets its turn.
                for (int i = 0; i < 3; ++i) {
                    Clock::advance(400);
                    ui::spin();
                }
                const bool hasOverlay = overlay != nullptr;
                ASSERT_TRUE(!hasOverlay || overlay->isVisible());

                // Compared with the new id further down. Without this, a dial that placed no call
                // would go unnoticed, since the service would still name the call of the previous
                // round.
                const QString before = placedCall();
                const QString rung =
                    incoming ? service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice) : QString();
                if (!incoming) {
                    manager_->getAcallVoiceActionWithFriendId(dial());
                }
                ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
                const QString call = incoming ? rung : placedCall();
                ASSERT_FALSE(call.isEmpty());
                ASSERT_NE(call, before);
                settle();
                // The view must fill the window from its top left corner in both sizes. A size
                // remembered from the previous round would fail here.
                EXPECT_EQ(view()->geometry(), QRect(QPoint(0, 0), phone));
                EXPECT_FALSE(Keyboard::shared().isVisible()) << "the keyboard's room goes under the call";
                if (hasOverlay) {
                    // The comparison works as an exclusive or: what was open must be visible,
                    // except for a kind marked as hidden during the call, which must not be.
                    EXPECT_TRUE(overlay && overlay->isVisible() != kind.hiddenDuringTheCall) << "what was open stays";
                }
                const QList<QPushButton *> buttons = incoming ? QList<QPushButton *>{view()->acceptBtn(), view()->refuseBtn()}
                                                              : QList<QPushButton *>{view()->cancelBtn()};
                for (QPushButton *button : buttons) {
                    EXPECT_TRUE(reachableByFinger(window_.get(), button)) << qPrintable(button->text());
                }
                // The field had the focus before the call. Its text must stay as typed, so keys
                // pressed during the call do not leak into the screen below.
                ui::pressKeys("zz");
                EXPECT_EQ(field->text(), "abc");
                // Each kind takes two rounds per phone size, so twice the number of kinds limits
                // the pictures to the first size.
                if (n <= 2 * int(kinds.size()) && !byKeys) {
                    ui::screenshot(QStringLiteral("call_over_%1").arg(QString::fromUtf8(kind.name).replace(u' ', u'-')));
                }

                if (incoming) {
                    if (byKeys) {
                        ui::pressKey(Qt::Key_Tab);
                        EXPECT_EQ(QApplication::focusWidget(), view()->acceptBtn());
                        ui::pressKey(Qt::Key_Tab);
                        EXPECT_EQ(QApplication::focusWidget(), view()->refuseBtn());
                        ui::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
                        ui::pressKey(Qt::Key_Space);
                    } else {
                        ASSERT_TRUE(ui::tap(view()->acceptBtn()));
                    }
                    ASSERT_TRUE(ui::waitFor([&] { return service_->callStatus(call) == EMCallSessionStatusAccepted; }));
                    ASSERT_TRUE(ui::waitFor([&] { return shown(view()->closeBtn()); }));
                    EXPECT_TRUE(reachableByFinger(window_.get(), view()->closeBtn()));
                    if (byKeys) {
                        ui::pressKey(Qt::Key_Tab);
                        EXPECT_EQ(QApplication::focusWidget(), view()->closeBtn());
                        ui::pressKey(Qt::Key_Return);
                    } else {
                        ASSERT_TRUE(ui::tap(view()->closeBtn()));
                    }
                } else if (byKeys) {
                    ui::pressKey(Qt::Key_Tab);
                    EXPECT_EQ(QApplication::focusWidget(), view()->cancelBtn());
                    ui::pressKey(Qt::Key_Space);
                } else {
                    ASSERT_TRUE(ui::tap(view()->cancelBtn()));
                }
                ASSERT_TRUE(waitEnded(call));
                settle();
                EXPECT_FALSE(view()->isVisible());

                // What was open is there again, and goes as it always does; the field then has the
                // focus and the keyboard back, and the next key goes into it.
                if (hasOverlay) {
                    ASSERT_TRUE(overlay && overlay->isVisible()) << "what was open is there after the call";
                    if (kind.close) {
                        kind.close(overlay);
                    } else {
                        ui::pressKey(Qt::Key_Escape);
                    }
                    for (int i = 0; i < 3; ++i) {
                        Clock::advance(400);
                        ui::spin();
                    }
                    EXPECT_TRUE(!overlay || !overlay->isVisible());
                }
                if (kind.fieldShows) {
                    EXPECT_TRUE(field->hasFocus());
                    EXPECT_TRUE(Keyboard::shared().isVisible());
                    // One more key turns abc into abcd, which shows that the text survived and
                    // that typing resumes at the end of it.
                    ui::pressKeys("d");
                    EXPECT_EQ(field->text(), "abcd");
                }
                // An overlay that was hidden but not deleted is removed here; if it is gone
                // already the pointer is null and deleting it does nothing. The new root
                // controller then takes the place of the screen with the field, so rounds do not
                // pile up.
                delete overlay.data();
                window_->setRootViewController(new ViewController);
                ui::spin();
            }
        }
    }
}

TEST_F(CallManager, RefusingAnIncomingCall) {
    const QString call = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    ASSERT_TRUE(ui::tap(view()->refuseBtn()));
    // The view goes with the tap, while the record comes with the end event, as when a dialed call
    // is cancelled.
    EXPECT_FALSE(view()->isVisible());
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records(kCallPeer), QStringList{"musice@musice;已经挂断"});
}

TEST_F(CallManager, ANetworkNoticeShowsForThreeSeconds) {
    manager_->getAcallVoiceActionWithFriendId(dial());
    const QString call = placedCall();
    settle();
    ScriptedServiceNetwork::of(*service_).changeCallNetwork(call, EMCallNetworkStatusNoData);
    ASSERT_TRUE(ui::waitFor([&] { return shown(view()->messageLabel()); }));
    EXPECT_EQ(view()->messageLabel()->text(), "当前无网络");
    // Checks both sides of the limit: after 2999 ms the notice is still there, and the next
    // millisecond takes it away.
    Clock::advance(2'999);
    EXPECT_TRUE(shown(view()->messageLabel()));
    Clock::advance(1);
    EXPECT_FALSE(shown(view()->messageLabel()));
    // A second notice after the first has gone must appear again with its own text, so the label
    // is reused rather than spent.
    ScriptedServiceNetwork::of(*service_).changeCallNetwork(call, EMCallNetworkStatusUnstable);
    ASSERT_TRUE(ui::waitFor([&] { return shown(view()->messageLabel()); }));
    EXPECT_EQ(view()->messageLabel()->text(), "当前网络不稳定");
}

// ---- video ---------------------------------------------------------------------------------------

TEST_F(CallManager, AVideoCallPutsTheRemotePictureBelowThePreviewAndSwapsThem) {
    manager_->getAcallVideoActionWithUserDict(dial());
    const QString call = placedCall();
    ASSERT_TRUE(manager_->callSession());
    EXPECT_EQ(manager_->callSession()->type, EMCallTypeVideo);
    EXPECT_EQ(view()->type(), 1);
    EXPECT_EQ(view()->remindBtn()->text(), "正在等待周远接受视频聊天");
    // While a video call is dialed, both cancel and close are offered, unlike a dialed voice call,
    // which has cancel alone.
    EXPECT_TRUE(shown(view()->cancelBtn()));
    EXPECT_TRUE(shown(view()->closeBtn()));
    EXPECT_TRUE(view()->bgImageView()->pixmap().isNull());
    EMCallRemoteView *remote = manager_->remoteVideoView();
    EMCallLocalView *local = manager_->localVideoView();
    ASSERT_TRUE(remote && local);
    // The session draws into the very widgets that the manager placed in the view. If the two
    // differed, the pictures would go to widgets nobody sees.
    EXPECT_EQ(manager_->callSession()->remoteVideoView, remote);
    EXPECT_EQ(manager_->callSession()->localVideoView, local);
    EXPECT_EQ(remote->geometry(), QRect(0, 0, 375, 667));
    // The preview keeps the proportions of the screen at a width of 100. Integer division gives
    // 66700 / 375 = 177, so its top is at 667 - 177 - 70 = 420, and a margin of 20 remains to its
    // right.
    const int previewHeight = 100 * 667 / 375;
    EXPECT_EQ(local->geometry(), QRect(255, 667 - previewHeight - 70, 100, previewHeight));
    // A higher index lies nearer to the viewer. During dialing the own picture is below the
    // full-screen remote one; the answer turns this around, and a swap turns both order and sizes
    // around again.
    EXPECT_LT(view()->indexOfSubview(local), view()->indexOfSubview(remote));
    ui::screenshot("call_dialling_video");

    settle();
    ASSERT_FALSE(service_->answerCall(call));
    ASSERT_TRUE(ui::waitFor([&] { return shown(view()->timeBtn()); }));
    EXPECT_EQ(view()->remindBtn()->text(), "正在和周远视屏通话中...");
    EXPECT_TRUE(view()->exChangeBtn()->isEnabled());
    EXPECT_GT(view()->indexOfSubview(local), view()->indexOfSubview(remote)) << "the preview rides on top";

    ASSERT_TRUE(ui::tap(view()->exChangeBtn()));
    EXPECT_EQ(local->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(remote->geometry().width(), 100);
    EXPECT_EQ(view()->closeBtn()->parentWidget(), local) << "the buttons ride on the full-screen picture";
    EXPECT_LT(view()->indexOfSubview(local), view()->indexOfSubview(remote));

    // From 00:01 six more seconds give the 00:07 in the record.
    Clock::advance(6'000);
    // Closing a video call asks first. No record is stored while the question is open; the
    // confirmation stores it at once, and the end event that follows must not add a second.
    ASSERT_TRUE(ui::tap(view()->closeBtn()));
    const ui::AlertInfo sheet = ui::readAlert();
    EXPECT_EQ(sheet.title, "结束与周远视频聊天？");
    EXPECT_EQ(sheet.actions, (QStringList{"确定", "取消"}));
    EXPECT_TRUE(records(kCallPeer).isEmpty());
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(records(kCallPeer), QStringList{"vidoce@vidoce;视频时长：00:07"});
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records(kCallPeer).size(), 1);

    // The next call's view starts clean: no pictures, no duration from before.
    manager_->getAcallVoiceActionWithFriendId(dial());
    // The view is used for one call after another, so pictures and texts of the video call have to
    // be removed. findChildren searches the whole subtree and would also find a picture nested
    // deeper.
    EXPECT_TRUE(view()->findChildren<EMCallRemoteView *>().isEmpty());
    EXPECT_TRUE(view()->findChildren<EMCallLocalView *>().isEmpty());
    EXPECT_TRUE(view()->timeBtn()->text().isEmpty());
    EXPECT_FALSE(shown(view()->timeBtn()));
}

TEST_F(CallManager, TheRemoteEndClosesAnOpenHangUpQuestion) {
    manager_->getAcallVideoActionWithUserDict(dial());
    const QString call = placedCall();
    settle();
    ASSERT_TRUE(ui::tap(view()->closeBtn()));
    ASSERT_NE(manager_->sheet(), nullptr);
    // The peer ends the call while the user is still being asked. The question no longer has a
    // call to end, so it must close by itself, and the record takes the text of the reason because
    // nobody had answered.
    ASSERT_FALSE(service_->endCall(call, EMCallEndReasonHangup));
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(ui::visibleAlert(), nullptr);
    EXPECT_EQ(records(kCallPeer), QStringList{"vidoce@vidoce;已经挂断"});
}

TEST_F(CallManager, WithTheCameraRefusedNoVideoCallRings) {
    PrivacyAccess::setStatus(QString::fromLatin1(PrivacyAccess::kCamera), Camera::Authorization::Denied);
    const QString before = service_->lastCallSessionId();
    manager_->getAcallVideoActionWithUserDict(dial());
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, "没有摄像头");
    EXPECT_EQ(alert.message, "不支持相机功能");
    EXPECT_EQ(alert.actions, QStringList{"确定"});
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    // Both the ring and the view are checked along with the unchanged call id, because a dial that
    // stopped half-way could leave either of them on.
    EXPECT_EQ(service_->lastCallSessionId(), before) << "no call placed";
    EXPECT_FALSE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
    EXPECT_FALSE(view()->isVisible());

    // An incoming video call shows only the alert and ends unanswered 50 seconds later.
    const QString call = service_->ringIncomingCall(kCallPeer, kCallMe, EMCallTypeVideo);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }));
    EXPECT_EQ(ui::readAlert().title, "没有摄像头");
    EXPECT_FALSE(view()->isVisible());
    EXPECT_FALSE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
    // Although no view was shown, the no-answer timer is running for this call. Without it the
    // caller would keep ringing, as the user has no button here to refuse with.
    Clock::advance(QX_CallManger::kNoAnswerMs);
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records(kCallPeer), QStringList{"vidoce@vidoce;没有响应"});

    PrivacyAccess::setStatus(QString::fromLatin1(PrivacyAccess::kCamera), Camera::Authorization::Restricted);
    manager_->getAcallVoiceActionWithFriendId(dial());
    // The latest id differs from that of the incoming video call, so a new call was placed
    // although the camera is restricted.
    EXPECT_NE(service_->lastCallSessionId(), call) << "a voice call needs no camera";
}

TEST_F(CallManager, ACallThatCannotStartKeepsItsViewUntilCancelled) {
    // With the account cut off from the service no session can be created. The manager then has a
    // view and a ring but no call behind them.
    ScriptedServiceNetwork::of(*service_).drop(kCallMe);
    manager_->getAcallVoiceActionWithFriendId(dial());
    EXPECT_FALSE(manager_->callSession());
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_TRUE(alert.present);
    EXPECT_EQ(alert.actions, QStringList{"确定"});
    // Among children of one Qt parent, later ones are drawn over earlier ones, so the higher index
    // means that the alert lies on top.
    EXPECT_GT(window_->children().indexOf(ui::visibleAlert()), window_->children().indexOf(view()))
        << "the alert is not hidden under the call";
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_TRUE(view()->isVisible());
    EXPECT_TRUE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
    // Cancelling has to work without a session: it must still stop the ring and close the view,
    // with no end event to help.
    ASSERT_TRUE(ui::tap(view()->cancelBtn()));
    EXPECT_FALSE(view()->isVisible());
    EXPECT_FALSE(QX_VoiceHelper::defaulteVoiceHelpe().isRinging());
}

// ---- who is on the other end ---------------------------------------------------------------------

class CallPeerLookUp : public CallManager {
protected:
    // Runs the common set-up first and then points the module's entry at the test server, so that
    // look-ups made during a test arrive there.
    void SetUp() override {
        CallManager::SetUp();
        QX_ModuleTable::write({{"lomira-chat-mobile2", server_.moduleUrl("lomira-chat-mobile2")}});
    }
    TestServer server_;
};

// A caller is named as their chat is: from what the server said of them, else from a look-up;
// never from what a message of theirs claimed (a row an older version kept from one).
TEST_F(CallPeerLookUp, ACallerIsNamedFromWhatTheServerSaidThenAskedFor) {
    // Two sources are prepared that disagree in weight: a person the server has named (26) and a
    // sender's own claim in a message (27 calling themselves 周远). The first may be used as it is,
    // the second must not be used at all.
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson({"26", "", "吴", "http://img/26.png"});
    QX_EMMessageExtEntity ext;
    ext.keyString = "2712";
    ext.fromId = "27";
    ext.fromName = "周远";
    ext.fromImage = "http://img/25.png";
    QX_EMMessageExtDB::defaultEMMessageExtDB()->insertNewMessageExtEntityWithEntity(ext);
    const QString known = service_->ringIncomingCall("100026", kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    EXPECT_EQ(view()->remindBtn()->text(), "吴邀请您进行语音聊天...");
    EXPECT_EQ(manager_->acallModel().userId, "26");
    // Waits for requests under way before checking that there were none, so that a late one would
    // still be caught.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
    ASSERT_TRUE(ui::tap(view()->refuseBtn()));
    ASSERT_TRUE(waitEnded(known));
    settle();
    EXPECT_EQ(records("100026"), QStringList{"musice@musice;已经挂断"});

    // User 27 is known only through the claim above, so this caller is looked up. The view names 郑
    // from the reply and not the 周远 from the message.
    server_.on("lomira-chat-mobile2", "searchfriends.json", QJsonDocument::fromJson(R"({"status":0,"data":[
        {"userId":"27","name":"郑","imager":"http://img/27.png","isFriends":"0"}]})").object());
    const QString found = service_->ringIncomingCall("100027", kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    EXPECT_EQ(view()->remindBtn()->text(), "郑邀请您进行语音聊天...");
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.endpoint, "searchfriends.json");
    // The search goes by the caller's account 100027, while userId is the own user id 12. One
    // result on one page is enough, because the caller is a single person.
    EXPECT_EQ(request.form, (QList<QPair<QString, QString>>{
                                {"userId", "12"}, {"searchValue", "100027"}, {"findUserType", ""}, {"pageNo", "1"}, {"pageSize", "1"}}));
    const QX_EMPersonEntity stored = QX_EMPeopleDB::defaultPeopleDB()->person("27", "");
    EXPECT_EQ(stored.name, "郑");
    EXPECT_EQ(stored.image, "http://img/27.png");
    // An answered look-up for an incoming call is stored in two places, the people table and the
    // user book. For an outgoing call the user book stays unchanged.
    EXPECT_EQ(QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("27").name, "郑");
    ASSERT_FALSE(service_->endCall(found, EMCallEndReasonHangup));
    ASSERT_TRUE(waitEnded(found));
    settle();
    EXPECT_EQ(records("100027"), QStringList{"musice@musice;已经挂断"});
}

TEST_F(CallPeerLookUp, ALookUpThatFailsEndsTheCallWithoutARecord) {
    // The server fails instead of answering. The call is then ended without having been shown, and
    // since there was no peer to file it under, no record is written, neither for this caller nor
    // for another.
    server_.on("lomira-chat-mobile2", "searchfriends.json", QByteArray("down"), 503);
    const QString call = service_->ringIncomingCall("100027", kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_FALSE(view()->isVisible());
    EXPECT_TRUE(records("100027").isEmpty());
    EXPECT_TRUE(records(kCallPeer).isEmpty());
}

TEST_F(CallPeerLookUp, AnAnswerNamingSomeoneElseIsNotTakenForTheCaller) {
    // The reply is well formed but describes user 25, while 27 is calling. The call still rings,
    // under the account number, which separates this case from a failed look-up.
    server_.on("lomira-chat-mobile2", "searchfriends.json",
               QJsonDocument::fromJson(R"({"status":1,"data":[{"userId":"25","name":"周远"}]})").object());
    const QString call = service_->ringIncomingCall("100027", kCallMe, EMCallTypeVoice);
    ASSERT_TRUE(ui::waitFor([&] { return view()->isVisible(); }));
    EXPECT_EQ(manager_->acallModel().userId, "27");
    EXPECT_EQ(view()->remindBtn()->text(), "100027邀请您进行语音聊天...");
    ASSERT_TRUE(ui::tap(view()->refuseBtn()));
    ASSERT_TRUE(waitEnded(call));
    settle();
    EXPECT_EQ(records("100027"), QStringList{"musice@musice;已经挂断"});
    EXPECT_TRUE(records(kCallPeer).isEmpty());
    // A null userId stands for a person who is not in the table. Neither the person in the reply
    // nor the caller may be stored from a reply that did not match.
    EXPECT_TRUE(QX_EMPeopleDB::defaultPeopleDB()->person("25", "").userId.isNull());
    EXPECT_TRUE(QX_EMPeopleDB::defaultPeopleDB()->person("27", "").userId.isNull());
}

TEST_F(CallPeerLookUp, APeerToCallComesFromTheBookTheShieldListOrTheServer) {
    QX_EMIsShieldEntity shield;
    shield.easemobUserName = "26";
    shield.isShield = "1";
    shield.realName = "吴";
    shield.headPortrait = "http://img/26.png";
    QX_EMIsShieldDB::defaultEMIsShieldDB()->insertNewIsShieldEntity(shield);
    // Being shielded stops calls from this person, not calls to them. The shield row also supplies
    // what the view needs: its real name becomes the remark, and its portrait the picture.
    manager_->getAcallVoiceActionWithFriendId(dial("26", "吴"));
    EXPECT_EQ(manager_->acallModel().userId, "26");
    EXPECT_EQ(manager_->acallModel().remarkName, "吴");
    EXPECT_EQ(manager_->acallModel().image, "http://img/26.png");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
    ASSERT_TRUE(ui::tap(view()->cancelBtn()));
    settle();

    server_.on("lomira-chat-mobile2", "searchfriends.json",
               QJsonDocument::fromJson(R"({"data":[{"userId":"27","name":"郑"}]})").object());
    manager_->getAcallVoiceActionWithFriendId(dial("27", "郑"));
    // The dial returns before the look-up is done, so the model is empty at first. Code that needs
    // the peer right after dialing cannot count on it being there.
    EXPECT_TRUE(manager_->acallModel().userId.isNull()) << "until the server answers";
    ASSERT_TRUE(ui::waitFor([&] { return manager_->acallModel().userId == "27"; }));
    EXPECT_EQ(QX_EMPeopleDB::defaultPeopleDB()->person("27", "").name, "郑");
    EXPECT_TRUE(QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("27").userId.isNull())
        << "a person called is not added to the user book";
    ASSERT_TRUE(ui::tap(view()->cancelBtn()));
    settle();

    // Somebody who is no friend, whose row an older version named from their own messages: called
    // by what the server said of them, as their chat is titled.
    QX_UserBookEntity stale;
    stale.userId = "28";
    stale.name = "周远";
    stale.isFriends = "0";
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(stale);
    // The people table and the user book now disagree about user 28. As the row is not marked as a
    // friend, the name from the people table wins; for a friend such as user 25 the row itself
    // gives the name.
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson({"28", "", "钱多", ""});
    manager_->getAcallVoiceActionWithFriendId(dial("28", "钱多"));
    EXPECT_EQ(manager_->acallModel().userChatNameString(), "钱多");
}

}  // namespace
