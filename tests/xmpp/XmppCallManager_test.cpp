// The call manager on one phone and a plain messaging client on the other, over a real Prosody:
// a call placed by the manager, answered and hung up, ends with the same reason on both sides,
// and the manager's side keeps its one call record.
#include "tests/xmpp/XmppFixture.h"

#include "calls/QX_CallManger.h"
#include "core/AppDelegate.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/im/EMTransport.h"
#include "tests/support/MemoryAudioOutput.h"
#include "tests/support/ScriptedAudioDevices.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/xmppsupport/ClientSignIn.h"

namespace {

// App user ids and account names must stay in step: the test signs in as user "12" and calls
// friend "25", and the call has to ring the account 100025.
const QString kXmppCaller = QStringLiteral("100012");
const QString kXmppCallee = QStringLiteral("100025");

// The caller is the process-wide shared client, driven through the manager; the callee is a second
// client the test signs in beside it. Application, the stores, the managers and the default
// transport are shared by the whole process, so they are reset or replaced before and after the
// test.
class XmppCallManager : public XmppFixture {
protected:
    void SetUp() override {
        XmppFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure()) {
            return;
        }
        Application::reset();
        resetStores();
        // The ring plays into memory: this machine has no speaker.
        ScriptedAudioDevices::install().output = [tape = tape_]() -> std::unique_ptr<AudioOutput> {
            return std::make_unique<MemoryAudioOutput>(tape);
        };
        window_ = std::make_unique<Window>();
        window_->setRootViewController(new ViewController);
        Application::shared().setKeyWindow(window_.get());
        window_->show();
        Application::shared().setDelegate(&session_);
        session_.idUser = "12";
        session_.myName = "林晓";
        AppDelegate::setUnreadSource([] { return qint64(0); });

        // This phone: the app's shared client over its own XMPP transport, the hub and the manager.
        EMTransport::setDefaultTransport(new EMXmppTransport(settings_));
        open(kXmppCaller);
        const EMErrorOpt signIn =
            signInAndWait(*EMClient::sharedClient(), kXmppCaller, EMAccountRule::passwordForAccount(kXmppCaller));
        ASSERT_FALSE(signIn) << (signIn ? qPrintable(signIn->errorDescription) : "");
        callerLog_.listen(EMClient::sharedClient());
        QX_EMChatManager::reset();
        QX_CallManger::reset();
        // Registered after both resets, so that the manager listening is the one the test goes on
        // to use.
        QX_CallManger::defaultCallManger()->addCallManagerDelegate();

        QX_UserBookEntity friendRow;
        friendRow.userId = "25";
        friendRow.name = "周远";
        friendRow.isFriends = "1";
        friendRow.blacklist = "0";
        QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(friendRow);
    }
    // GoogleTest runs this even when SetUp gave up early, so window_ may still be null here.
    // Application was handed the address of session_, hence its reset while the fixture's members
    // still exist.
    void TearDown() override {
        QX_CallManger::reset();
        QX_EMChatManager::reset();
        EMTransport::setDefaultTransport(nullptr);
        SystemSound::shared().stop();
        ScriptedAudioDevices::uninstall();
        AppDelegate::setUnreadSource({});
        window_.reset();
        Application::reset();
        resetStores();
        XmppFixture::TearDown();
    }
    static void resetStores() {
        QX_StoreDB::resetAllShared();
    }
    static QStringList records() {
        // The conversation may be null before anything is recorded; the list is then empty and a
        // caller can keep polling. Reading up to ten messages lets a second record show.
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(kXmppCallee, EMConversationTypeChat, false);
        QStringList texts;
        for (const EMMessagePtr &message :
             conversation ? conversation->loadMessagesStartFromId(QString(), 10, EMMessageSearchDirectionUp)
                          : QList<EMMessagePtr>()) {
            texts << message->bodyAs<EMTextMessageBody>()->text;
        }
        return texts;
    }

    // The audio output factory holds its own reference to this tape.
    std::shared_ptr<AudioTape> tape_ = std::make_shared<AudioTape>();
    std::unique_ptr<Window> window_;
    AppDelegate session_;
    XmppEventLog callerLog_;
};

TEST_F(XmppCallManager, AnAnsweredCallHungUpEndsAlikeOnBothPhones) {
    XmppEventLog calleeLog;
    EMClient *callee = signedIn(kXmppCallee, &calleeLog);
    QX_CallManger *manager = QX_CallManger::defaultCallManger();

    manager->getAcallVoiceActionWithFriendId({{"friendId", "25"}, {"friendName", "周远"}, {"friendIconUS", ""}});
    ASSERT_TRUE(manager->callSession());
    ASSERT_TRUE(waitFor([&] { return calleeLog.has("call incoming " + kXmppCaller + " 0"); }));
    // lastCall is read only after the incoming event has been logged.
    const QString id = calleeLog.lastCall->sessionId;
    EXPECT_EQ(id, manager->callSession()->sessionId);

    EXPECT_FALSE(callee->callManager()->answerCall(id));
    // The visible timer shows that the answer has reached the manager, so the hang-up below ends a
    // call in progress, not one still ringing.
    ASSERT_TRUE(waitFor([&] { return manager->callView()->timeBtn()->isVisible(); }));
    EXPECT_EQ(manager->callView()->remindBtn()->text(), "正在和周远语音通话中...");

    manager->CallWaitingCloseVoiceSessionClick(QString());
    const QString ended = QStringLiteral("call ended %1").arg(int(EMCallEndReasonHangup));
    ASSERT_TRUE(waitFor([&] { return calleeLog.has(ended) && callerLog_.has(ended); }));
    // The wait is satisfied by one or more events; the exact counts rule out a repeated ending on
    // either side.
    EXPECT_EQ(calleeLog.count(ended), 1);
    EXPECT_EQ(callerLog_.count(ended), 1);
    ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }));
    // Lets work already queued run, so a second record written just behind the first would be
    // counted.
    QCoreApplication::processEvents();
    const QStringList written = records();
    ASSERT_EQ(written.size(), 1) << "one record, whatever ends the call first";
    // Only the prefix is compared, because the duration after it varies from run to run.
    EXPECT_TRUE(written.first().startsWith("musice@musice;语音时长：")) << written.first().toStdString();
    EXPECT_FALSE(manager->callView()->isVisible());
}

}  // namespace
