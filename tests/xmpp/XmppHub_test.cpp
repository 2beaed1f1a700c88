// The messaging hub on one phone over a real Prosody: a second client's message travels the
// incoming road (extension row, listener, badge), and the development server's commands (a system
// notice, its revocation, a roll call) reach the phone through the messaging component.
#include "tests/xmpp/XmppFixture.h"
#include "tests/xmpp/XmppWiretap.h"
#include "tests/support/Pictures.h"

#include "calls/QX_CallManger.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMTCMapVideoTypeView.h"
#include "chat/QX_EMChatMTabCellPictureTypeView.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMImageViewController.h"
#include "chat/QX_EMZoomView.h"
#include "chat/QX_EMChatMessageView.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_ChatManager.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_ContactRoad.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMCmdMessageHandler.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_GroupManger.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_MessageCell.h"
#include "messages/QX_MessageVCManager.h"
#include "messages/QX_MessageView.h"
#include "messages/QX_MessageViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/foundation/ServerClock.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/EMTransport.h"
#include "platform/map/LocationService.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestServer.h"
#include "tests/support/TextFit.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "tools/devserver/messaging/DevMessagingCommands.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <iterator>

namespace {

const QString kXmppHubMe = QStringLiteral("100012");
const QString kXmppHubPeer = QStringLiteral("100025");

class XmppHub : public XmppFixture {
protected:
    void SetUp() override {
        XmppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Application::reset();
        resetHub();
        window_ = std::make_unique<Window>();
        window_->setRootViewController(new ViewController);
        Application::shared().setKeyWindow(window_.get());
        window_->show();
        Application::shared().setDelegate(&session_);
        session_.idUser = "12";
        session_.myName = QStringLiteral("林晓");
        session_.logInDate = QStringLiteral("01-01 00:00");
        session_.window = window_.get();
        QX_ModuleTable::Table table;
        table.insert("lomira-schedule-mobile2", server_.moduleUrl("lomira-schedule-mobile2"));
        table.insert("lomira-chat-mobile2", server_.moduleUrl("lomira-chat-mobile2"));
        ASSERT_TRUE(QX_ModuleTable::write(table));
        server_.on("lomira-schedule-mobile2", "insertAttenceBymember.json",
                   QJsonObject{{"status", 1}, {"msg", ""}});
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        LocationService::setSource([] { return LocationCoordinate{31.23, 121.47}; });

        // This phone: the app's shared client over its own XMPP transport, with the hub; its
        // streams go through a wiretap the test may listen in on.
        XmppSettings phone = settings_;
        wiretap_ = std::make_shared<XmppWiretap>(XmppStreams::server());
        phone.streams = wiretap_;
        tunePhone(phone);
        XmppSessions::install(phone);
        EMTransport::setDefaultTransport(new EMXmppTransport(phone));
        open(kXmppHubMe);
        beforeSignIn();
        ASSERT_FALSE(HasFatalFailure());
        const EMErrorOpt signIn =
            signInAndWait(*EMClient::sharedClient(), kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe));
        ASSERT_FALSE(signIn) << (signIn ? qPrintable(signIn->errorDescription) : "");
        QX_EMChatManager::defaultQX_EMChatManager()->setChatManagerAndCircleManageAndCallManageAndContactManager();
        QX_ChatMessageManager *listener = QX_ChatMessageManager::defaultChatMessageManager();
        listener->setRefreshSingleBlock([this](const EMMessagePtr &m) { heard_ << m->bodyAs<EMTextMessageBody>()->text; });
    }
    // Runs before the phone signs in to the messaging server (its account made).
    virtual void beforeSignIn() {}
    // May change the phone's messaging settings before its transport is made.
    virtual void tunePhone(XmppSettings &phone) { Q_UNUSED(phone) }
    void TearDown() override {
        resetHub();
        EMTransport::setDefaultTransport(nullptr);
        LocationService::setSource({});
        window_.reset();
        Application::reset();
        XmppFixture::TearDown();
    }
    static void resetHub() {
        QX_ChatMessageManager::reset();
        QX_ChatManager::reset();
        QX_GroupManger::reset();
        QX_ContactManager::reset();
        QX_CallManger::reset();
        QX_EMChatManager::reset();
        QX_StoreDB::resetAllShared();
    }
    // The chat with 周远 on top of a navigation stack, signed in with the address data ready.
    QX_EMChatMessageController *openChatWithPeer() {
        session_.loginType = 0;
        auto *nav = new NavigationController(new ViewController);
        window_->setRootViewController(nav);
        auto *chat = new QX_EMChatMessageController(0, QStringLiteral("周远"));
        chat->friendId = "25";
        nav->pushViewController(chat, false);
        ui::processEvents(6);
        return chat;
    }
    // 周远 (user 25) in the user book, as a friend.
    static void befriendPeer() {
        QX_UserBookEntity friendRow;
        friendRow.userId = "25";
        friendRow.name = QStringLiteral("周远");
        friendRow.isFriends = "1";
        friendRow.blacklist = "0";
        friendRow.disturb = "0";
        QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(friendRow);
    }
    static QList<EMMessagePtr> stored(const QString &conversationId, EMConversationType type = EMConversationTypeChat) {
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(conversationId, type, false);
        return conversation ? conversation->loadMessagesStartFromId({}, 20, EMMessageSearchDirectionUp)
                            : QList<EMMessagePtr>();
    }
    static QStringList texts(const QString &conversationId, EMConversationType type = EMConversationTypeChat) {
        QStringList out;
        for (const EMMessagePtr &m : stored(conversationId, type)) {
            if (const EMTextMessageBody *body = m->bodyAs<EMTextMessageBody>()) {
                out << body->text;
            }
        }
        return out;
    }

    // The phone's signed-in session.
    static XmppSession *phoneSession() {
        const auto *transport = dynamic_cast<const EMXmppTransport *>(EMTransport::defaultTransport());
        return transport ? XmppSessions::of(*transport, EMClient::sharedClient()) : nullptr;
    }

    TestServer server_;
    std::unique_ptr<Window> window_;
    AppDelegate session_;
    QStringList heard_;
    std::shared_ptr<XmppWiretap> wiretap_;
};

TEST_F(XmppHub, ASecondClientsMessageIsRecordedHeardAndCounted) {
    EMClient *peer = signedIn(kXmppHubPeer);
    const EMMessageExt ext{{"fromId", "25"},        {"fromName", QStringLiteral("周远")},
                           {"fromImage", ""},        {"fromToId", "12"},
                           {"groupName", ""},        {"groupImage", ""},
                           {"groupRealName", ""},    {"attribute", QStringLiteral("25;;;12;周远;;")}};
    ASSERT_FALSE(sendAndWait(peer, text(kXmppHubPeer, kXmppHubMe, QStringLiteral("你好"), ext)));
    ASSERT_TRUE(waitFor([&] { return !heard_.isEmpty(); }));
    EXPECT_EQ(heard_, QStringList{QStringLiteral("你好")});

    // The sender is remembered by the id the service vouches for; what the message claims of them
    // is not kept.
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("25");
    EXPECT_EQ(row.userId, "25");
    EXPECT_TRUE(row.name.isNull());
    EXPECT_TRUE(QX_EMMessageExtDB::defaultEMMessageExtDB()->getOneMessageExtEntitylWithKeyString("2512").keyString.isNull());
    // Counted once the turn that took the message in has been handled.
    EXPECT_TRUE(waitFor([&] { return session_.unreadMssageNum == "1"; })) << session_.unreadMssageNum.toStdString();
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
}

// Another client sends forty texts back to back while the chat with it is open, then takes the
// tenth back: the chat shows them in order, as they come off the server in bursts, without the
// tenth and with the notice in its place at the end, every one read, the first row alone with a
// time label (they came within two minutes), the newest at the bottom.
TEST_F(XmppHub, ABurstFromAnotherClientShowsInTheOpenChatInOrderReadWithItsRevocation) {
    EMClient *peer = signedIn(kXmppHubPeer);
    ASSERT_NE(peer, nullptr);
    befriendPeer();
    AppDelegate::setUnreadSource({});
    QX_EMChatMessageController *chat = openChatWithPeer();
    ASSERT_NE(chat->chatListView(), nullptr);

    const EMMessageExt ext{{"fromId", "25"},        {"fromName", QStringLiteral("周远")},
                           {"fromImage", ""},        {"fromToId", "12"},
                           {"groupName", ""},        {"groupImage", ""},
                           {"groupRealName", ""},    {"attribute", QStringLiteral("25;;;12;周远;;")}};
    QStringList sent;
    QString tenth;
    for (int i = 1; i <= 40; ++i) {
        const EMMessagePtr message = text(kXmppHubPeer, kXmppHubMe, QStringLiteral("第%1条").arg(i), ext);
        peer->chatManager()->sendMessage(message, {}, {});
        if (i == 10) {
            tenth = message->messageId;
        } else {
            sent << QStringLiteral("第%1条").arg(i);
        }
    }
    const auto shown = [&] {
        QStringList out;
        for (const EMMessagePtr &message : chat->chatListView()->datasource()) {
            const EMTextMessageBody *body = message->bodyAs<EMTextMessageBody>();
            out << (body ? body->text : QString());
        }
        return out;
    };
    ASSERT_TRUE(waitFor([&] { return shown().size() == 40; })) << shown().size();
    EMMessageExt revoke = ext;
    revoke.insert(QStringLiteral("msgId"), tenth);
    ASSERT_FALSE(sendAndWait(peer, EMMessage::create(kXmppHubMe, kXmppHubPeer, kXmppHubMe,
                                                     EMCmdMessageBody{QStringLiteral("REVOKE_FLAG")}, revoke)));
    const QString notice = QStringLiteral("REVOKE_FLAG;周远回撤一条消息");
    ASSERT_TRUE(waitFor([&] { return shown().contains(notice); }));
    EXPECT_EQ(shown(), sent + QStringList{notice});

    TableView *table = chat->chatListView()->chatTableView();
    EXPECT_EQ(table->numberOfRows(0), 40);
    EXPECT_NE(table->cellForRow({0, 39}), nullptr);
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
    EXPECT_FALSE(chat->chatListView()->timeStringForRow(0).isEmpty());
    QStringList laterTimes;
    for (int row = 1; row < 40; ++row) {
        laterTimes << chat->chatListView()->timeStringForRow(row);
    }
    EXPECT_EQ(laterTimes.join(QString()), QString());
    EXPECT_EQ(chat->conversation()->unreadMessagesCount(), 0);
    EXPECT_TRUE(waitFor([&] { return session_.unreadMssageNum == "0"; })) << session_.unreadMssageNum.toStdString();
}

// The user's own pictures, short videos, voice and files on a phone that did not send them (signed
// in again after its store was lost, as on a new phone: they come back from the server's archive
// without their files). Each is drawn as a received one is: a picture from its thumbnail or its
// address, a video from its thumbnail, a file with its state; the thumbnails and the voice are
// fetched as a received message's are, and a tapped picture opens whole in the viewer.
TEST_F(XmppHub, OwnAttachmentsAreDrawnOnAPhoneThatRestoredThemFromTheServer) {
    open(kXmppHubPeer);
    befriendPeer();
    EMClient *me = EMClient::sharedClient();
    const QString dir = folder_.path();
    const QColor red(200, 30, 30);
    const QColor blue(30, 30, 200);
    const QByteArray voice = QByteArray("#!AMR\n") + QByteArray(3000, '\x3c');
    EMVoiceMessageBody voiceBody =
        EMVoiceMessageBody::initWithLocalPath(xmppWriteFileOf(dir, "v.amr", voice), QStringLiteral("v.amr"));
    voiceBody.duration = 7;
    EMVideoMessageBody video = EMVideoMessageBody::initWithLocalPath(
        xmppWriteFileOf(dir, "clip.mp4", QByteArray(5000, 'm')), QStringLiteral("clip.mp4"));
    video.duration = 12;
    video.thumbnailLocalPath = xmppWriteFileOf(dir, "clip.png", ui::pngOf(QSize(16, 12), blue));
    const QList<EMMessageBody> bodies{
        EMImageMessageBody::initWithData(ui::pngOf(QSize(64, 48), red), ui::pngOf(QSize(16, 12), red)),
        video,
        voiceBody,
        EMFileMessageBody::initWithLocalPath(xmppWriteFileOf(dir, "讲义.pdf", QByteArray(2048, 'd')),
                                             QStringLiteral("讲义.pdf")),
        EMLocationMessageBody{31.2304, 121.4737, QStringLiteral("上海市人民广场")}};
    const EMMessageExt ext{{"fromId", "12"},     {"fromName", QStringLiteral("林晓")},
                           {"fromImage", ""},    {"fromToId", "25"},
                           {"groupName", ""},    {"groupImage", ""},
                           {"groupRealName", ""}, {"attribute", QStringLiteral("12;;;25;林晓;;")}};
    for (const EMMessageBody &body : bodies) {
        ASSERT_FALSE(sendAndWait(me, EMMessage::create(kXmppHubPeer, kXmppHubMe, kXmppHubPeer, body, ext)));
    }
    // A phone that holds nothing of the account signs in.
    ASSERT_FALSE(me->logout(false));
    ASSERT_TRUE(QDir(Container::appData() + QStringLiteral("/im/") + kXmppHubMe).removeRecursively());
    ASSERT_FALSE(signInAndWait(*me, kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe)));
    ASSERT_TRUE(waitFor([&] {
        const QList<EMMessagePtr> restored = stored(kXmppHubPeer);
        if (restored.size() != 5) {
            return false;
        }
        const auto *image = restored.at(0)->bodyAs<EMImageMessageBody>();
        const auto *clip = restored.at(1)->bodyAs<EMVideoMessageBody>();
        return image && clip && QFileInfo(image->thumbnailLocalPath).isFile() &&
               QFileInfo(clip->thumbnailLocalPath).isFile() && QFileInfo(restored.at(2)->fileBody()->localPath).isFile();
    })) << "the thumbnails and the voice are fetched";
    EXPECT_EQ(xmppReadAll(stored(kXmppHubPeer).at(2)->fileBody()->localPath), voice);

    QX_EMChatMessageController *chat = openChatWithPeer();
    ASSERT_NE(chat->chatListView(), nullptr);
    ASSERT_EQ(chat->chatListView()->datasource().size(), 5);
    TableView *table = chat->chatListView()->chatTableView();
    const auto row = [table](int index) {
        table->scrollToRow({0, index}, TableView::ScrollPosition::Middle, false);
        ui::processEvents();
        return qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, index}));
    };
    // The colour drawn at a point of a view: what the user sees there.
    const auto drawnAt = [](QWidget *view, QPoint point) { return view->grab().toImage().pixelColor(point); };
    const auto near = [](const QColor &drawn, const QColor &expected) {
        return qAbs(drawn.red() - expected.red()) < 40 && qAbs(drawn.green() - expected.green()) < 40 &&
               qAbs(drawn.blue() - expected.blue()) < 40;
    };

    QX_EMChatMessageTableViewCell *pictureRow = row(0);
    ASSERT_TRUE(pictureRow && pictureRow->cellView()->contentImageView());
    ImageView *picture = pictureRow->cellView()->contentImageView()->contentView();
    EXPECT_TRUE(ui::waitFor([&] { return near(drawnAt(picture, picture->rect().center()), red); }))
        << "the own picture is drawn, not an empty bubble";

    QX_EMChatMessageTableViewCell *videoRow = row(1);
    ASSERT_TRUE(videoRow && videoRow->cellView()->contentMVView());
    ImageView *thumbnail = videoRow->cellView()->contentMVView()->contentView();
    EXPECT_TRUE(ui::waitFor([&] { return near(drawnAt(thumbnail, QPoint(6, 6)), blue); }));

    QX_EMChatMessageTableViewCell *voiceRow = row(2);
    ASSERT_TRUE(voiceRow && voiceRow->voiceTimeLable());
    EXPECT_EQ(ui::drawnText(voiceRow->voiceTimeLable()), QStringLiteral("7\""));

    QX_EMChatMessageTableViewCell *fileRow = row(3);
    ASSERT_TRUE(fileRow && fileRow->cellView()->cardFileView());
    QX_EMChatMTCCardFileTypeView *file = fileRow->cellView()->cardFileView();
    EXPECT_EQ(ui::drawnText(file->nameLabel()), QStringLiteral("讲义.pdf"));
    ASSERT_NE(file->fileStatuse(), nullptr) << "not on this phone: it says it is to be fetched";
    EXPECT_EQ(file->fileStatuse()->objectName(), QStringLiteral("fileDownload"));

    QX_EMChatMessageTableViewCell *placeRow = row(4);
    ASSERT_TRUE(placeRow && placeRow->cellView()->contentMVView());
    EXPECT_EQ(ui::drawnText(placeRow->cellView()->contentMVView()->positionLabel()), QStringLiteral("  上海市人民广场"));
    EXPECT_EQ(ui::textFitProblems(table), QStringList());

    // The tapped picture opens in the viewer, the whole picture, not the placeholder.
    pictureRow = row(0);
    ASSERT_TRUE(ui::tap(pictureRow->cellView()->contentImageView()->contentView()));
    const auto viewer = [chat] { return qobject_cast<QX_EMImageViewController *>(chat->presentedViewController()); };
    ASSERT_TRUE(waitFor([&] { return viewer() != nullptr; }));
    ui::processEvents(6);
    QX_EMZoomView *page = viewer()->pageAt(viewer()->currentIndex());
    ASSERT_NE(page, nullptr);
    // The viewer decodes its picture off the main thread.
    ASSERT_TRUE(waitFor([page] { return !page->iconImageView()->isLoading(); }));
    EXPECT_EQ(page->iconImageView()->image().size(), QSize(64, 48));
    EXPECT_TRUE(near(page->iconImageView()->image().toImage().pixelColor(32, 24), red));
    ui::screenshot(QStringLiteral("XmppHub_own_picture_restored"), viewer());
}

TEST_F(XmppHub, TheContactRoadOpensAChatAndOnlyACardGoesOut) {
    XmppEventLog peerLog;
    EMClient *peer = signedIn(kXmppHubPeer, &peerLog);
    ASSERT_NE(peer, nullptr);
    server_.on("lomira-chat-mobile2", "searchfriends.json",
               QJsonObject{{"status", 1}, {"data", QJsonObject{{"userId", "25"}, {"name", QStringLiteral("周远")},
                                                                 {"isFriends", "1"}}}});
    auto *origin = new ViewController;
    auto *nav = new NavigationController(origin);
    window_->setRootViewController(nav);
    const QString chatBase = server_.moduleUrl("lomira-chat-mobile2");

    // A recruiter: the chat opens and nothing is sent; the next text is the first the person gets.
    int opened = 0;
    ASSERT_TRUE(QX_ContactRoad::openChat(origin, chatBase, "12", "25", std::nullopt, [&] { ++opened; }, {}));
    ASSERT_TRUE(waitFor([&] { return opened == 1; }));
    ASSERT_FALSE(sendAndWait(EMClient::sharedClient(), text(kXmppHubMe, kXmppHubPeer, QStringLiteral("您好"))));
    ASSERT_TRUE(waitFor([&] { return !peerLog.messages.isEmpty(); }));
    EXPECT_EQ(peerLog.messages.first()->bodyAs<EMTextMessageBody>()->text, QStringLiteral("您好"));

    // With a card, the card reaches the person over the server.
    nav->popToRootViewController(false);
    ASSERT_TRUE(QX_ContactRoad::openChat(origin, chatBase, "12", "25",
                                         QX_ContactRoad::Card{QStringLiteral("智能灌溉"), QStringLiteral("预算:5000元"), {},
                                                              QStringLiteral("app://c#QX_CooperateDetailController?projectId=3&companyId=5")},
                                         [&] { ++opened; }, {}));
    ASSERT_TRUE(waitFor([&] { return opened == 2 && peerLog.messages.size() == 2; }));
    const QVariantList links = peerLog.messages.last()->ext.value("fmt@fmt").toList();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().toMap().value("url").toString(), "app://c#QX_CooperateDetailController?projectId=3&companyId=5");
}

TEST_F(XmppHub, TheDevelopmentCommandsReachThePhone) {
    DevMessagingCommands commands(component(), {{"12", QStringLiteral("林晓")}});
    const QJsonObject sent = commands.run("notice.json", {{"to", kXmppHubMe}, {"text", QStringLiteral("明天停课")}});
    ASSERT_EQ(sent.value("status").toInt(), 1) << sent.value("msg").toString().toStdString();
    ASSERT_TRUE(waitFor([&] { return texts("100000").size() == 1; }));
    EXPECT_TRUE(texts("100000").first().startsWith("xtxx@xtxx;"));
    EXPECT_TRUE(texts("100000").first().contains(QStringLiteral("明天停课")));

    const QJsonObject revoked = commands.run("revoke.json", {{"to", kXmppHubMe}});
    ASSERT_EQ(revoked.value("status").toInt(), 1);
    EXPECT_EQ(revoked.value("data").toObject().value("msgId"), sent.value("data").toObject().value("msgId"));
    ASSERT_TRUE(waitFor([&] { return texts("100000") == QStringList{QStringLiteral("REVOKE_FLAG;Brevanto回撤一条消息")}; }))
        << texts("100000").join(" | ").toStdString();

    const QJsonObject called = commands.run("rollcall.json", {{"to", kXmppHubMe}, {"uuid", "u-9"}});
    ASSERT_EQ(called.value("status").toInt(), 1);
    ASSERT_TRUE(waitFor([&] { return server_.requests("lomira-schedule-mobile2", "insertAttenceBymember.json").size() == 1; }));
    const auto form = server_.requests("lomira-schedule-mobile2", "insertAttenceBymember.json").first().form;
    EXPECT_EQ(form.last(), qMakePair(QString("uuid"), QString("u-9")));

    // A roll call from a person is refused by the command itself.
    EXPECT_EQ(commands.run("rollcall.json", {{"to", kXmppHubMe}, {"from", kXmppHubPeer}}).value("status").toInt(), 0);
    EXPECT_EQ(commands.run("notice.json", {{"to", "me"}}).value("status").toInt(), 0);

    // People write: one text from each of three accounts in turn.
    const QJsonObject wrote =
        commands.run("chat.json", {{"to", kXmppHubMe}, {"from", "100301"}, {"senders", "3"}, {"text", QStringLiteral("在吗")}});
    ASSERT_EQ(wrote.value("status").toInt(), 1) << wrote.value("msg").toString().toStdString();
    EXPECT_EQ(wrote.value("data").toObject().value("sent").toInt(), 3);
    for (const char *account : {"100301", "100302", "100303"}) {
        ASSERT_TRUE(waitFor([&] { return texts(QString::fromLatin1(account)) == QStringList{QStringLiteral("在吗")}; }))
            << account;
    }
    EXPECT_EQ(commands.run("chat.json", {{"to", kXmppHubMe}, {"from", "100000"}}).value("status").toInt(), 0)
        << "the system does not write as a person";
    EXPECT_EQ(commands.run("chat.json", {{"to", kXmppHubMe}, {"from", "100301"}, {"senders", "0"}}).value("status").toInt(),
              0);
    // An account is written in its one form: another spelling of a number is no account of the
    // run, never the account it reads as (here the phone's own).
    const QString spelledOtherwise = QStringLiteral("0") + kXmppHubMe;
    for (const QMap<QString, QString> &fields :
         {QMap<QString, QString>{{"to", kXmppHubMe}, {"from", spelledOtherwise}},
          QMap<QString, QString>{{"to", spelledOtherwise}, {"from", "100301"}}}) {
        const QJsonObject refused = commands.run("chat.json", fields);
        EXPECT_EQ(refused.value("status").toInt(), 0) << refused.value("data").toObject().value("sent").toInt();
        EXPECT_TRUE(refused.value("msg").toString().contains(QStringLiteral("no leading zeros")));
    }
    EXPECT_EQ(commands.run("revoke.json", {{"to", kXmppHubMe}, {"msgId", "m-1"}, {"from", "0100000"}}).value("status").toInt(),
              0);
    EXPECT_EQ(commands.run("notice.json", {{"to", "12345"}}).value("status").toInt(), 0);
}

TEST_F(XmppHub, ACircleMemberTakingTheSystemsOrAnotherMembersNameSpeaksOnlyAsHimself) {
    const QString circle = QStringLiteral("1000000000201");
    const QString impostor = QStringLiteral("100030");
    const QString absent = QStringLiteral("100031");
    XmppEventLog peerLog;
    EMClient *peer = signedIn(kXmppHubPeer, &peerLog);
    open(impostor);
    open(absent);
    ASSERT_TRUE(component().createCircle(circle, QStringLiteral("班级"), {kXmppHubMe, kXmppHubPeer, impostor, absent}));
    ASSERT_TRUE(waitFor([&] { return peerLog.has("joined " + circle) && EMClient::sharedClient()->groupManager()->getJoinedGroups().size() == 1; }));
    auto original = EMMessage::create(circle, kXmppHubPeer, circle, EMTextMessageBody{QStringLiteral("原话")});
    original->chatType = EMChatTypeGroupChat;
    ASSERT_FALSE(sendAndWait(peer, original));
    ASSERT_TRUE(waitFor([&] { return texts(circle, EMConversationTypeGroupChat) == QStringList{QStringLiteral("原话")}; }));

    // A script on the impostor's account, in the room under the system's number, then under an
    // absent member's.
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, impostor, EMAccountRule::passwordForAccount(impostor)));
    const QString room = circle + QStringLiteral("@conference.localhost");
    const auto joinAs = [&](const QString &nick) {
        script.send(QStringLiteral("<presence to='%1/%2'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x></presence>")
                        .arg(room, nick));
        return waitFor([&] { return !script.received("presence", "from", room + QLatin1Char('/') + nick).isEmpty(); });
    };
    const auto say = [&](const QString &inner) {
        script.send(QStringLiteral("<message type='groupchat' to='%1'>%2</message>").arg(room, inner));
    };
    // The system's nickname is reserved for the messaging component: the room refuses it to a member.
    ASSERT_TRUE(joinAs(QStringLiteral("100000")));
    const QList<XmlElement> refused = script.received("presence", "from", room + QStringLiteral("/100000"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().attr(QStringLiteral("type")), QStringLiteral("error"));
    ASSERT_TRUE(refused.first().child(QStringLiteral("error")));
    EXPECT_TRUE(refused.first().child(QStringLiteral("error"))->child(QStringLiteral("conflict")));
    say(QStringLiteral("<body>我是系统</body>"));
    say(QStringLiteral("<body>[点名]</body><em xmlns='urn:brevanto:message:0' kind='7'>"
                       "<cmd action='{&quot;msg&quot;:&quot;摇一摇点名&quot;,&quot;uuid&quot;:&quot;u-evil&quot;}'/></em>"));
    say(QStringLiteral("<em xmlns='urn:brevanto:message:0' kind='7'><ext>{\"msgId\":\"%1\"}</ext>"
                       "<cmd action='REVOKE_FLAG'/></em>").arg(original->messageId));
    ASSERT_TRUE(joinAs(absent));
    say(QStringLiteral("<body>我是别人</body>"));
    say(QStringLiteral("<em xmlns='urn:brevanto:message:0' kind='7'><ext>{\"msgId\":\"%1\"}</ext>"
                       "<cmd action='REVOKE_FLAG'/></em>").arg(original->messageId));
    say(QStringLiteral("<body>结束</body>"));
    ASSERT_TRUE(waitFor([&] { return texts(circle, EMConversationTypeGroupChat).contains(QStringLiteral("结束")); }));

    EXPECT_EQ(texts(circle, EMConversationTypeGroupChat),
              (QStringList{QStringLiteral("原话"), QStringLiteral("我是别人"), QStringLiteral("结束")}));
    for (const EMMessagePtr &m : stored(circle, EMConversationTypeGroupChat)) {
        EXPECT_EQ(m->from, m->bodyAs<EMTextMessageBody>()->text == QStringLiteral("原话") ? kXmppHubPeer : impostor);
    }
    EXPECT_TRUE(texts("100000").isEmpty());
    EXPECT_TRUE(server_.requests("lomira-schedule-mobile2", "insertAttenceBymember.json").isEmpty());
}

// 周远 is 林晓's friend and both are in a circle from before her phone's first sign-in.
class XmppHubForgedAnswers : public XmppHub {
protected:
    static inline const QString kCircle = QStringLiteral("1000000000211");
    static inline const QString kForger = QStringLiteral("100030");

    void beforeSignIn() override {
        open(kXmppHubPeer);
        ASSERT_TRUE(component().makeFriends(kXmppHubMe, kXmppHubPeer, QStringLiteral("林晓"), QStringLiteral("周远")));
        ASSERT_TRUE(component().createCircle(kCircle, QStringLiteral("读书会"), {kXmppHubMe, kXmppHubPeer}));
    }
    static bool isRequest(const XmlElement &stanza) {
        const QString type = stanza.attr(QStringLiteral("type"));
        return stanza.name() == QLatin1String("iq") && (type == QLatin1String("get") || type == QLatin1String("set"));
    }
    // The answer a script would make up for `request`: a roster of the script's account alone, a
    // time long past, an archive read to its end at a page of its own.
    [[nodiscard]] QString forgedAnswerTo(const XmlElement &request) const {
        QString payload;
        if (request.child(QStringLiteral("query"), QStringLiteral("jabber:iq:roster"))) {
            payload = QStringLiteral("<query xmlns='jabber:iq:roster'><item jid='%1@%2' subscription='both'/></query>")
                          .arg(kForger, settings_.domain);
        } else if (request.child(QStringLiteral("time"), QStringLiteral("urn:xmpp:time"))) {
            payload = QStringLiteral("<time xmlns='urn:xmpp:time'><utc>2001-01-01T00:00:00Z</utc><tzo>+00:00</tzo></time>");
        } else if (request.child(QStringLiteral("query"), QStringLiteral("urn:xmpp:mam:2"))) {
            payload = QStringLiteral("<fin xmlns='urn:xmpp:mam:2' complete='true'><set xmlns='http://jabber.org/protocol/rsm'>"
                                     "<first>forged-first</first><last>forged-last</last></set></fin>");
        }
        return QStringLiteral("<iq type='result' id='%1' to='%2@%3/brevanto'>%4</iq>")
            .arg(request.attr(QStringLiteral("id")), kXmppHubMe, settings_.domain, payload);
    }
    static void sendTo(EMClient *from, const QString &to, EMChatType type, const QString &body) {
        auto m = EMMessage::create(to, from->currentUsername(), to, EMTextMessageBody{body});
        m->chatType = type;
        ASSERT_FALSE(sendAndWait(from, m));
    }
};

// Another account's script answers each request of the phone's sign-in and catch-up (the roster,
// the server's time, the archive of the account and of the circle) at the phone's address, before
// the server does: the answers are not the server's, and change nothing. The friend stays in the
// roster and the user book, the circle stays, the archives are read on from where the server's
// own answers say, and the server's time is learnt from the server. No request id of one sign-in
// comes again in the next.
TEST_F(XmppHubForgedAnswers, AnswersFromAnotherAccountChangeNothing) {
    befriendPeer();
    XmppEventLog log;
    log.listen(EMClient::sharedClient());
    EMClient *peer = signedIn(kXmppHubPeer);
    ASSERT_TRUE(waitFor([&] {
        return peer->groupManager()->getJoinedGroups().size() == 1 &&
               EMClient::sharedClient()->groupManager()->getJoinedGroups().size() == 1;
    }));
    sendTo(peer, kXmppHubMe, EMChatTypeChat, QStringLiteral("一"));
    sendTo(peer, kCircle, EMChatTypeGroupChat, QStringLiteral("圈里一"));
    ASSERT_TRUE(waitFor([&] {
        return texts(kXmppHubPeer).contains(QStringLiteral("一")) &&
               texts(kCircle, EMConversationTypeGroupChat).contains(QStringLiteral("圈里一"));
    }));
    settle(EMClient::sharedClient());
    ASSERT_FALSE(EMClient::sharedClient()->logout(false));
    sendTo(peer, kXmppHubMe, EMChatTypeChat, QStringLiteral("二"));
    sendTo(peer, kCircle, EMChatTypeGroupChat, QStringLiteral("圈里二"));

    open(kForger);
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, kForger, EMAccountRule::passwordForAccount(kForger)));
    // Each request waits on its way to the server until the script's answer to it has come.
    const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
    QHash<QString, XmlElement> asked;
    QHash<QString, XmlElement> answered;
    QSet<QString> forged;
    wiretap_->holdSent = [&](const XmlElement &stanza) {
        if (!isRequest(stanza)) return false;
        asked.insert(stanza.attr(QStringLiteral("id")), stanza);
        script.send(forgedAnswerTo(stanza));
        return true;
    };
    wiretap_->passReceived = [&](XmlElement &stanza) {
        const QString id = stanza.attr(QStringLiteral("id"));
        if (stanza.name() != QLatin1String("iq") || !asked.contains(id)) return true;
        if (XmppSession::bareOf(stanza.attr(QStringLiteral("from"))) == kForger + QLatin1Char('@') + settings_.domain) {
            forged.insert(id);
            wiretap_->letGo();
        } else {
            answered.insert(id, stanza);
        }
        return true;
    };
    ServerClock::reset();
    const qsizetype firstSession = wiretap_->sent.size();
    ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe)));
    EXPECT_TRUE(waitFor([&] {
        return texts(kXmppHubPeer).contains(QStringLiteral("二")) &&
               texts(kCircle, EMConversationTypeGroupChat).contains(QStringLiteral("圈里二"));
    }));
    settle(EMClient::sharedClient());
    ASSERT_TRUE(waitFor([&] { return answered.size() == asked.size(); }));
    EXPECT_EQ(QSet<QString>(asked.keyBegin(), asked.keyEnd()), forged) << "every request had a forged answer first";

    EXPECT_EQ(EMClient::sharedClient()->contactManager()->getContacts(), QStringList{kXmppHubPeer});
    for (const QString &line : log.lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("added")) || line.startsWith(QStringLiteral("deleted")) ||
                     line.startsWith(QStringLiteral("left")))
            << qPrintable(line);
    }
    EXPECT_EQ(QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("25").isFriends, QStringLiteral("1"));
    EXPECT_EQ(EMClient::sharedClient()->groupManager()->getJoinedGroups().size(), 1);
    // Each archive reads on from the last page of the server's answers.
    QHash<QString, QString> lastPages;
    for (auto it = answered.cbegin(); it != answered.cend(); ++it) {
        const XmlElement &request = asked.value(it.key());
        if (!request.child(QStringLiteral("query"), QStringLiteral("urn:xmpp:mam:2"))) continue;
        const XmlElement *fin = it->child(QStringLiteral("fin"), QStringLiteral("urn:xmpp:mam:2"));
        const XmlElement *set = fin ? fin->child(QStringLiteral("set"), QStringLiteral("http://jabber.org/protocol/rsm")) : nullptr;
        if (set && !set->childText(QStringLiteral("last")).isEmpty())
            lastPages.insert(request.attr(QStringLiteral("to")), set->childText(QStringLiteral("last")));
    }
    XmppSession *session = phoneSession();
    ASSERT_TRUE(session);
    ASSERT_EQ(lastPages.size(), 2);
    EXPECT_EQ(session->archivePosition(XmppSession::kOwnArchive), lastPages.value(QString()));
    EXPECT_EQ(session->archivePosition(kCircle), lastPages.value(kCircle + QStringLiteral("@conference.localhost")));
    EXPECT_TRUE(ServerClock::isKnown());
    EXPECT_LT(qAbs(ServerClock::offsetMs()), 60 * 1000);

    QStringList ids;
    for (const XmlElement &stanza : std::as_const(wiretap_->sent)) {
        if (isRequest(stanza)) ids.append(stanza.attr(QStringLiteral("id")));
    }
    EXPECT_GT(wiretap_->sent.size(), firstSession);
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size()) << qPrintable(ids.join(QLatin1Char(' ')));
}

// Before 林晓's phone first signs in, 周远's own client (not ours: it sends what it likes in any
// order) takes back a message before sending it, then writes 49 more, one-to-one (to her desk
// client, which takes them, so they wait in the archive only) or in their circle. The revocation
// lies just before the newest page of the archive (the server gives 50 at most), which holds the
// message: the phone's first look reads that page, and the message is taken back all the same,
// with its band in its place. So it is when the look at the page before fails once: refused for
// now (type 'wait'), refused with internal-server-error, not answered, or its answer lost with the
// stream. None of that is the archive's word that it no longer holds the page: the same page is
// asked again (at once on the stream that comes back), the revocation acted on once, and the
// archive's newest page is not read anew. So it is too when the disk is full as the page before
// comes, and the revocation's change cannot be kept: the message stays until the disk has room,
// and then the same page is asked again, while the app runs or, when she signed out meanwhile,
// at her next sign-in (the store keeps that the page is owed).
enum class LookBackFault { None, Wait, InternalError, NoAnswer, StreamLost, FullDisk, FullDiskSignedOut };

struct LookBackCase {
    const char *name;
    bool circle;
    LookBackFault fault;
};

void PrintTo(const LookBackCase &c, std::ostream *out) {
    *out << c.name;
}

class XmppHubRevokedBeforeItsPage : public XmppHub, public ::testing::WithParamInterface<LookBackCase> {
protected:
    static inline const QString kCircle = QStringLiteral("1000000000212");

    [[nodiscard]] bool inCircle() const { return GetParam().circle; }
    [[nodiscard]] LookBackFault fault() const { return GetParam().fault; }
    [[nodiscard]] bool diskFills() const {
        return fault() == LookBackFault::FullDisk || fault() == LookBackFault::FullDiskSignedOut;
    }
    [[nodiscard]] QString conversation() const { return inCircle() ? kCircle : kXmppHubPeer; }
    [[nodiscard]] EMConversationType conversationType() const {
        return inCircle() ? EMConversationTypeGroupChat : EMConversationTypeChat;
    }

    void tunePhone(XmppSettings &phone) override {
        // A look not answered is asked again after the messaging time-out: a short one, or (when
        // the stream is lost) one longer than the test, so only the stream's return asks again.
        phone.signInTimeoutMs = ui::scaledMs(fault() == LookBackFault::StreamLost ? 600000 : 2000);
        if (fault() == LookBackFault::StreamLost) {
            relays_.push_back(std::make_unique<TcpRelay>(settings_.port));
            relay_ = relays_.back().get();
            phone.port = relay_->port();
        }
    }

    void beforeSignIn() override {
        open(kXmppHubPeer);
        befriendPeer();
        const QString type = inCircle() ? QStringLiteral("groupchat") : QStringLiteral("chat");
        const QString to = inCircle() ? kCircle + QStringLiteral("@conference.localhost") : kXmppHubMe + QStringLiteral("@localhost");
        XmppBareClient peer;
        ASSERT_TRUE(peer.connect(settings_, kXmppHubPeer, EMAccountRule::passwordForAccount(kXmppHubPeer)));
        XmppBareClient desk;
        if (inCircle()) {
            ASSERT_TRUE(component().createCircle(kCircle, QStringLiteral("班级"), {kXmppHubMe, kXmppHubPeer}));
            const QString occupant = to + QLatin1Char('/') + kXmppHubPeer;
            peer.send(QStringLiteral("<presence to='%1'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x></presence>")
                          .arg(occupant));
            ASSERT_TRUE(waitFor([&] { return !peer.received("presence", "from", occupant).isEmpty(); }));
        } else {
            ASSERT_TRUE(desk.connect(settings_, kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe), QStringLiteral("desk")));
            // The server has the desk's presence once it answers what the desk sent after it.
            desk.send(QStringLiteral("<iq type='get' id='desk-ready'><ping xmlns='urn:xmpp:ping'/></iq>"));
            ASSERT_TRUE(waitFor([&] { return !desk.received("iq", "id", "desk-ready").isEmpty(); }));
        }
        const QString revocation = QStringLiteral(
            "<message type='%1' to='%2' id='r-1'><origin-id xmlns='urn:xmpp:sid:0' id='r-1'/>"
            "<em xmlns='urn:brevanto:message:0' kind='7'><ext>{&quot;msgId&quot;:&quot;odd-1&quot;,&quot;fromId&quot;:&quot;25&quot;}</ext>"
            "<cmd action='REVOKE_FLAG'/></em><store xmlns='urn:xmpp:hints'/></message>");
        const QString line = QStringLiteral("<message type='%1' to='%2' id='%3'><body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>");
        peer.send(revocation.arg(type, to));
        peer.send(line.arg(type, to, QStringLiteral("odd-1"), QStringLiteral("收回的话")));
        for (int i = 1; i <= 49; ++i) peer.send(line.arg(type, to, QStringLiteral("odd-l%1").arg(i), QStringLiteral("第%1句").arg(i)));
        peer.send(QStringLiteral("<iq type='get' id='after-lines'><ping xmlns='urn:xmpp:ping'/></iq>"));
        ASSERT_TRUE(waitFor([&] { return !peer.received("iq", "id", "after-lines").isEmpty(); }));
        if (!inCircle()) {
            ASSERT_TRUE(waitFor([&] { return !desk.received("message", "id", "odd-l49").isEmpty(); }));
        }
        hookTheLookBack();
    }

    // Counts the phone's queries of the archive, and fails the first look at the page before the
    // newest one as the case says (or holds it back, for the test to fill the disk first).
    void hookTheLookBack() {
        const QString room = inCircle() ? kCircle + QStringLiteral("@conference.localhost") : QString();
        const QString mam = QStringLiteral("urn:xmpp:mam:2");
        wiretap_->holdSent = [this, room, mam](const XmlElement &stanza) {
            const XmlElement *query = stanza.name() == QLatin1String("iq") ? stanza.child(QStringLiteral("query"), mam) : nullptr;
            if (!query || stanza.attr(QStringLiteral("to")) != room) return false;
            const XmlElement *set = query->child(QStringLiteral("set"), QStringLiteral("http://jabber.org/protocol/rsm"));
            const QString before = set ? set->childText(QStringLiteral("before")) : QString();
            const bool after = set && set->child(QStringLiteral("after"));
            if (!after && before.isEmpty()) ++newestPages_;
            if (before.isEmpty()) return false;
            lookBacks_ << before + QLatin1Char(' ') + query->attr(QStringLiteral("queryid"));
            if (!failingIq_.isEmpty()) return false;
            failingIq_ = stanza.attr(QStringLiteral("id"));
            failingQuery_ = query->attr(QStringLiteral("queryid"));
            return diskFills();
        };
        if (diskFills()) {
            // `failed_`: the page before came, and the phone has taken it in.
            wiretap_->passReceived = [this](XmlElement &stanza) {
                if (stanza.name() == QLatin1String("iq") && stanza.attr(QStringLiteral("id")) == failingIq_) failed_ = true;
                return true;
            };
            return;
        }
        if (fault() == LookBackFault::None) return;
        const char *type = fault() == LookBackFault::Wait ? "wait" : "cancel";
        const char *condition = fault() == LookBackFault::Wait            ? "resource-constraint"
                                : fault() == LookBackFault::InternalError ? "internal-server-error"
                                                                          : nullptr;
        wiretap_->passReceived = [this, type, condition](XmlElement &stanza) {
            return XmppWiretap::failQueryOnce(stanza, failingIq_, failingQuery_, type, condition, failed_);
        };
    }
    [[nodiscard]] QList<EMMessagePtr> kept() const {
        const EMConversationPtr c = EMClient::sharedClient()->chatManager()->getConversation(conversation(), conversationType(), false);
        return c ? c->loadMessagesStartFromId({}, 200, EMMessageSearchDirectionUp) : QList<EMMessagePtr>();
    }
    // The chat as the phone keeps it, oldest first: each text, or "band" for a revocation's notice.
    [[nodiscard]] QStringList rows() const {
        QStringList rows;
        for (const EMMessagePtr &m : kept()) {
            rows << (QX_MessageFormat::isRevokeNoticeKey(m->messageId) ? QStringLiteral("band")
                                                                        : m->bodyAs<EMTextMessageBody>()->text);
        }
        return rows;
    }
    // The newest page as the phone keeps it: `first` (the message taken back, or its band), then
    // the 49 lines.
    [[nodiscard]] static QStringList newestPage(const QString &first) {
        QStringList page{first};
        for (int i = 1; i <= 49; ++i) page << QStringLiteral("第%1句").arg(i);
        return page;
    }
    // The disk fills before the page before the newest one comes (held back until then): the
    // revocation on it cannot be kept, and the message stays. When the case says so she signs out
    // meanwhile, and in again once the disk has room.
    void fillTheDiskAsThePageBeforeComes() {
        ASSERT_TRUE(waitFor([&] { return !failingIq_.isEmpty() && kept().size() == 50; }, 30000)) << kept().size();
        EXPECT_EQ(rows(), newestPage(QStringLiteral("收回的话")));
        {
            FullDisk disk;
            ASSERT_TRUE(disk.isFull());
            wiretap_->letGo();
            ASSERT_TRUE(waitFor([&] { return failed_; }));
            EXPECT_EQ(rows(), newestPage(QStringLiteral("收回的话")));
            EXPECT_FALSE(EMClient::sharedClient()->chatManager()->isKeepingMessages());
            if (fault() == LookBackFault::FullDiskSignedOut) ASSERT_FALSE(EMClient::sharedClient()->logout(false));
        }
        if (fault() == LookBackFault::FullDiskSignedOut) {
            ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe)));
        }
    }

    TcpRelay *relay_ = nullptr;
    int newestPages_ = 0;
    QStringList lookBacks_;  // each look at the page before the newest: "<before> <query id>"
    QString failingIq_;
    QString failingQuery_;
    bool failed_ = false;
};

TEST_P(XmppHubRevokedBeforeItsPage, AMessageRevokedBeforeItCameStaysTakenBackOnANewPhone) {
    const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
    if (diskFills()) {
        fillTheDiskAsThePageBeforeComes();
        ASSERT_FALSE(HasFatalFailure());
    } else if (fault() != LookBackFault::None) {
        ASSERT_TRUE(waitFor([&] { return failed_; }));
    }
    if (fault() == LookBackFault::StreamLost) relay_->cut();
    // The band can come before the rest of the newest page is stored (its read is taken in in
    // parts): the page is all there once it holds the band and 49 lines.
    ASSERT_TRUE(waitFor([&] { return rows().count(QStringLiteral("band")) == 1 && kept().size() >= 50; }, 30000))
        << kept().size();
    // The band where the message was, then every line but the one taken back, in the archive's order.
    EXPECT_EQ(rows(), newestPage(QStringLiteral("band")));
    // One look at the newest page; the page before it asked for again as it was: its position, and
    // its query where the same ask goes on (a page whose commands the disk refused is a new ask).
    EXPECT_EQ(newestPages_, 1);
    ASSERT_FALSE(lookBacks_.isEmpty());
    for (const QString &look : std::as_const(lookBacks_)) {
        if (diskFills()) EXPECT_EQ(look.section(' ', 0, 0), lookBacks_.constFirst().section(' ', 0, 0));
        else EXPECT_EQ(look, lookBacks_.constFirst());
    }
    if (fault() == LookBackFault::None) EXPECT_EQ(lookBacks_.size(), 1);
    else if (fault() == LookBackFault::StreamLost) EXPECT_GE(lookBacks_.size(), 2);
    else EXPECT_EQ(lookBacks_.size(), 2) << lookBacks_.join(',').toStdString();
    // Nothing is held any more: the client says that messages are kept again.
    if (diskFills()) EXPECT_TRUE(waitFor([] { return EMClient::sharedClient()->chatManager()->isKeepingMessages(); }));
}

INSTANTIATE_TEST_SUITE_P(Conversations, XmppHubRevokedBeforeItsPage,
                         ::testing::Values(LookBackCase{"OneToOne", false, LookBackFault::None},
                                           LookBackCase{"Circle", true, LookBackFault::None},
                                           LookBackCase{"OneToOneWait", false, LookBackFault::Wait},
                                           LookBackCase{"CircleWait", true, LookBackFault::Wait},
                                           LookBackCase{"OneToOneInternalError", false, LookBackFault::InternalError},
                                           LookBackCase{"CircleInternalError", true, LookBackFault::InternalError},
                                           LookBackCase{"OneToOneNoAnswer", false, LookBackFault::NoAnswer},
                                           LookBackCase{"CircleNoAnswer", true, LookBackFault::NoAnswer},
                                           LookBackCase{"OneToOneStreamLost", false, LookBackFault::StreamLost},
                                           LookBackCase{"CircleStreamLost", true, LookBackFault::StreamLost},
                                           LookBackCase{"OneToOneFullDisk", false, LookBackFault::FullDisk},
                                           LookBackCase{"CircleFullDisk", true, LookBackFault::FullDisk},
                                           LookBackCase{"OneToOneFullDiskSignedOut", false, LookBackFault::FullDiskSignedOut},
                                           LookBackCase{"CircleFullDiskSignedOut", true, LookBackFault::FullDiskSignedOut}),
                         [](const ::testing::TestParamInfo<LookBackCase> &info) { return std::string(info.param.name); });

// A phone whose clock is set an hour ahead of the servers' or an hour behind. The messaging
// server and the app's server keep the true time.
class XmppHubWrongClock : public XmppHub, public ::testing::WithParamInterface<qint64> {
protected:
    void beforeSignIn() override {
        Clock::setSystemOffset(GetParam());
        // The roll call the phone was off for a moment: it catches it up at its sign-in.
        commands_ = std::make_unique<DevMessagingCommands>(component(), QHash<QString, QString>{{"12", QStringLiteral("林晓")}});
        ASSERT_EQ(commands_->run("rollcall.json", {{"to", kXmppHubMe}, {"uuid", "caught-up"}}).value("status").toInt(), 1);
    }
    void TearDown() override {
        commands_.reset();
        XmppHub::TearDown();
    }
    QStringList answered() const {
        QStringList uuids;
        for (const TestServer::Request &request : server_.requests("lomira-schedule-mobile2", "insertAttenceBymember.json")) {
            for (const auto &field : request.form) {
                if (field.first == "uuid") {
                    uuids << field.second;
                }
            }
        }
        return uuids;
    }
    // Signed in again, with everything that waited at the server taken in and acted on.
    void signInAgain() {
        const EMErrorOpt signIn =
            signInAndWait(*EMClient::sharedClient(), kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe));
        ASSERT_FALSE(signIn) << (signIn ? qPrintable(signIn->errorDescription) : "");
        settle(EMClient::sharedClient());
        ASSERT_TRUE(waitFor([] { return !QX_EMChatManager::defaultQX_EMChatManager()->commandHandler()->locService(); }));
    }

    std::unique_ptr<DevMessagingCommands> commands_;
};

// A roll call's age is measured on the servers' clock: one the phone caught up a moment after it
// began is answered, one caught up after its 30 seconds is not, and one taken in live is, however
// wrong the phone's clock.
TEST_P(XmppHubWrongClock, ARollCallIsAnsweredWhileLiveOnTheServersClock) {
    ASSERT_TRUE(waitFor([&] { return answered() == QStringList{"caught-up"}; })) << answered().join(' ').toStdString();

    // Off while the next roll call began, and on again after its 30 seconds.
    ASSERT_FALSE(EMClient::sharedClient()->logout(false));
    ASSERT_EQ(commands_->run("rollcall.json", {{"to", kXmppHubMe}, {"uuid", "over"}}).value("status").toInt(), 1);
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(ui::waitFor([&] { return since.hasExpired(31 * 1000); }, 60 * 1000, "the roll call's end"));
    signInAgain();
    ASSERT_FALSE(HasFatalFailure());

    // The marker: a roll call while the phone is on, answered after anything the phone sent
    // for the one that was over.
    ASSERT_EQ(commands_->run("rollcall.json", {{"to", kXmppHubMe}, {"uuid", "live"}}).value("status").toInt(), 1);
    ASSERT_TRUE(waitFor([&] { return answered().contains("live"); }));
    EXPECT_EQ(answered(), (QStringList{"caught-up", "live"}));
}

// At a later sign-in the server's answer to the time request is lost on the way, or refused each
// time: the phone keeps the difference it learnt before (the roll call it catches up is judged
// by it, and answered), and asks again: after a lost answer until one comes, after refusals three
// times in all.
TEST_P(XmppHubWrongClock, ATimeAnswerThatFailsIsAskedAgainAndTheKnownTimeStays) {
    ASSERT_TRUE(waitFor([&] { return answered() == QStringList{"caught-up"}; })) << answered().join(' ').toStdString();
    struct Case {
        const char *uuid;
        bool refuse;  // each answer is turned into a refusal, else the first one is lost
        int asks;
    };
    const Case cases[] = {{"after-a-lost-answer", false, 2}, {"after-refusals", true, 3}};
    const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uuid);
        ASSERT_FALSE(EMClient::sharedClient()->logout(false));
        ASSERT_EQ(commands_->run("rollcall.json", {{"to", kXmppHubMe}, {"uuid", c.uuid}}).value("status").toInt(), 1);
        QStringList asks;
        int spoiled = 0;
        int passed = 0;
        wiretap_->holdSent = [&](const XmlElement &stanza) {
            if (stanza.name() == QLatin1String("iq") && stanza.child(QStringLiteral("time"), QStringLiteral("urn:xmpp:time")))
                asks.append(stanza.attr(QStringLiteral("id")));
            return false;
        };
        wiretap_->passReceived = [&](XmlElement &stanza) {
            if (stanza.name() != QLatin1String("iq") || !asks.contains(stanza.attr(QStringLiteral("id")))) return true;
            if (!c.refuse && spoiled > 0) {
                ++passed;
                return true;
            }
            ++spoiled;
            if (!c.refuse) return false;
            stanza.setAttr(QStringLiteral("type"), QStringLiteral("error"));
            stanza.addChild(QStringLiteral("error"))
                .setAttr(QStringLiteral("type"), QStringLiteral("cancel"))
                .addChild(QStringLiteral("service-unavailable"), QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas"));
            return true;
        };
        signInAgain();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(waitFor([&] { return answered().contains(c.uuid); })) << answered().join(' ').toStdString();
        ASSERT_TRUE(waitFor([&] { return c.refuse ? spoiled == c.asks : passed == 1; }, 30 * 1000));
        settle(EMClient::sharedClient());
        EXPECT_EQ(asks.size(), c.asks);
        EXPECT_LT(qAbs(ServerClock::offsetMs() + GetParam()), 60 * 1000);
        wiretap_->unhook();
    }
}

// The phone's owner sets its clock right while the app runs (an hour's step): the phone asks the
// server's time again within a few seconds, the servers' time it gives out does not move, and a
// message that comes afterwards takes the servers' time.
TEST_P(XmppHubWrongClock, SettingThePhonesClockWhileItRunsChangesNothingAndAsksTheTimeAgain) {
    open(kXmppHubPeer);
    XmppBareClient peer;
    ASSERT_TRUE(peer.connect(settings_, kXmppHubPeer, EMAccountRule::passwordForAccount(kXmppHubPeer)));
    int asks = 0;
    const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
    wiretap_->holdSent = [&](const XmlElement &stanza) {
        if (stanza.name() == QLatin1String("iq") && stanza.child(QStringLiteral("time"), QStringLiteral("urn:xmpp:time"))) {
            ++asks;
        }
        return false;
    };
    ASSERT_LT(qAbs(ServerClock::nowMs() - QDateTime::currentMSecsSinceEpoch()), 1500);
    Clock::setSystemOffset(0);
    EXPECT_LT(qAbs(ServerClock::nowMs() - QDateTime::currentMSecsSinceEpoch()), 1500);
    ASSERT_TRUE(waitFor([&] { return asks == 1; }, 15000));
    settle(EMClient::sharedClient());
    EXPECT_LT(qAbs(ServerClock::nowMs() - QDateTime::currentMSecsSinceEpoch()), 1500);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    peer.send(QStringLiteral("<message type='chat' to='%1@%2' id='after-1'><body>拨好了</body></message>")
                  .arg(kXmppHubMe, settings_.domain));
    ASSERT_TRUE(waitFor([&] { return texts(kXmppHubPeer).contains(QStringLiteral("拨好了")); }));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const EMMessagePtr message = stored(kXmppHubPeer).constLast();
    EXPECT_GE(message->timestamp, before - 1000);
    EXPECT_LE(message->timestamp, after + 1000);
    EXPECT_EQ(asks, 1);
}

// Another client puts time stamps of its own into what it sends live: one in 2099, and ones claiming
// to be the server's (offline storage's, from the domain; a resumed stream's, from the phone's own
// account), also as the last element of a message the server does not archive (a no-store hint, a
// headline), which then carries no archive id after it. None of them is the server's: each
// message's time is the servers' time as it came, whatever the phone's clock says, and a
// conversation that came after them is listed above.
TEST_P(XmppHubWrongClock, ALiveMessagesOwnStampIsNotTheServers) {
    const QString domain = settings_.domain;
    const QString fromDomain = QStringLiteral("<delay xmlns='urn:xmpp:delay' from='%1' stamp='%2'/>").arg(domain);
    const QString fromMe = QStringLiteral("<delay xmlns='urn:xmpp:delay' from='%1@%2' stamp='%3'/>").arg(kXmppHubMe, domain);
    struct Claim {
        const char *type;
        QString rest;  // what follows the body
    };
    const Claim claims[] = {
        {"chat", QStringLiteral("<delay xmlns='urn:xmpp:delay' stamp='2099-01-01T00:00:00Z'/>")},
        {"chat", fromDomain.arg(QStringLiteral("2099-01-01T00:00:00Z"))},
        {"chat", fromMe.arg(QStringLiteral("2001-01-01T00:00:00.000Z"))},
        {"chat", QStringLiteral("<no-permanent-store xmlns='urn:xmpp:hints'/>") + fromDomain.arg(QStringLiteral("1970-01-01T00:00:00Z"))},
        {"chat", QStringLiteral("<no-store xmlns='urn:xmpp:hints'/>") + fromMe.arg(QStringLiteral("1970-01-01T00:00:00Z"))},
        {"headline", fromDomain.arg(QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate))},
    };
    open(kXmppHubPeer);
    XmppBareClient peer;
    ASSERT_TRUE(peer.connect(settings_, kXmppHubPeer, EMAccountRule::passwordForAccount(kXmppHubPeer)));
    for (int i = 0; i < int(std::size(claims)); ++i) {
        SCOPED_TRACE(claims[i].rest.toStdString());
        const QString body = QStringLiteral("第%1条").arg(i + 1);
        // The servers' clock is the machine's: the phone's alone is set off.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        peer.send(QStringLiteral("<message type='%1' to='%2@%3' id='own-%4'><body>%5</body>%6</message>")
                      .arg(QString::fromLatin1(claims[i].type), kXmppHubMe, domain)
                      .arg(i + 1)
                      .arg(body, claims[i].rest));
        ASSERT_TRUE(waitFor([&] { return texts(kXmppHubPeer).contains(body); }));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // Each came after the ones before: it is listed last.
        EXPECT_EQ(texts(kXmppHubPeer).constLast(), body);
        const EMMessagePtr message = stored(kXmppHubPeer).constLast();
        // The servers' time is learnt from a time in whole seconds: within a second of it.
        EXPECT_GE(message->timestamp, before - 1000);
        EXPECT_LE(message->timestamp, after + 1000);
    }

    open(QStringLiteral("100026"));
    XmppBareClient later;
    ASSERT_TRUE(later.connect(settings_, QStringLiteral("100026"), EMAccountRule::passwordForAccount(QStringLiteral("100026"))));
    later.send(QStringLiteral("<message type='chat' to='%1@%2' id='later-1'><body>后来</body></message>").arg(kXmppHubMe, domain));
    ASSERT_TRUE(waitFor([&] { return texts(QStringLiteral("100026")) == QStringList{QStringLiteral("后来")}; }));
    QX_MessageVCManager list;
    QStringList order;
    for (const EMConversationPtr &conversation : list.resortMessageSequence()) {
        order << conversation->conversationId();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("100026"), kXmppHubPeer}));
}

// While the phone is off, another client writes twice: a message the archive keeps, and one with a
// no-store hint, which offline storage keeps all the same. Both come at the next sign-in, before
// the server has caught up, with offline storage's stamp: each is as old as when it was sent on the
// servers' clock, not as new as the sign-in.
TEST_P(XmppHubWrongClock, WhatWaitedOfflineKeepsTheServersStamp) {
    ASSERT_TRUE(waitFor([&] { return answered() == QStringList{"caught-up"}; })) << answered().join(' ').toStdString();
    const QString domain = settings_.domain;
    open(kXmppHubPeer);
    XmppBareClient peer;
    ASSERT_TRUE(peer.connect(settings_, kXmppHubPeer, EMAccountRule::passwordForAccount(kXmppHubPeer)));
    ASSERT_FALSE(EMClient::sharedClient()->logout(false));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    peer.send(QStringLiteral("<message type='chat' to='%1@%2' id='kept'><body>存档的</body></message>").arg(kXmppHubMe, domain));
    peer.send(QStringLiteral("<message type='chat' to='%1@%2' id='unkept'><body>不存档的</body>"
                             "<no-permanent-store xmlns='urn:xmpp:hints'/></message>")
                  .arg(kXmppHubMe, domain));
    peer.send(QStringLiteral("<iq type='get' id='sent' to='%1'><ping xmlns='urn:xmpp:ping'/></iq>").arg(domain));
    ASSERT_TRUE(waitFor([&] { return !peer.received(QStringLiteral("iq"), QStringLiteral("id"), QStringLiteral("sent")).isEmpty(); }));
    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    // Whole seconds later: a stamp of the sign-in would show.
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(ui::waitFor([&] { return since.hasExpired(3000); }, 10000, "three seconds on"));
    signInAgain();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return texts(kXmppHubPeer).size() == 2; })) << texts(kXmppHubPeer).join(' ').toStdString();
    for (const EMMessagePtr &message : stored(kXmppHubPeer)) {
        SCOPED_TRACE(message->bodyAs<EMTextMessageBody>()->text.toStdString());
        // Offline storage stamps in whole seconds: the end of the second it was sent in.
        EXPECT_GE(message->timestamp, before - 1000);
        EXPECT_LE(message->timestamp, sent + 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(HourOff, XmppHubWrongClock, ::testing::Values(qint64(3600 * 1000), qint64(-3600 * 1000)),
                         [](const ::testing::TestParamInfo<qint64> &info) {
                             return std::string(info.param > 0 ? "Ahead" : "Behind");
                         });

// The disk fills up while 周远 writes, one to one or in their circle, from our client (whose
// receipts count for every earlier message). A message that could not be kept is not acknowledged,
// its archive's position stays before it, and the quick-message tab says that messages could not be
// saved, above its list; once the disk has room the message comes again from the archive by itself,
// without a restart, and is acknowledged, and the band goes.
struct FullDiskRoad {
    const char *name;
    bool circle;
};

void PrintTo(const FullDiskRoad &road, std::ostream *out) {
    *out << road.name;
}

class XmppHubFullDisk : public XmppHub, public ::testing::WithParamInterface<FullDiskRoad> {
protected:
    void SetUp() override {
        // Receipts go at the next turn after what they acknowledge: a marker the phone sends after
        // that turn tells that none went.
        settings_.receiptWaitMs = 0;
        XmppHub::SetUp();
    }
    [[nodiscard]] bool circle() const { return GetParam().circle; }
    // The band says that messages could not be saved above the list, which still shows the one
    // conversation whole below it, with what the phone holds of it.
    static void expectBandAboveTheChat(QX_MessageView *list) {
        QLabel *notice = list->notKeptNotice();
        EXPECT_EQ(ui::drawnText(notice), QStringLiteral("存储空间不足，新消息未能保存"));
        TableView *table = list->msgTableView();
        EXPECT_GE(table->mapTo(list, QPoint(0, 0)).y(), notice->geometry().bottom() + 1);
        ASSERT_EQ(table->visibleCells().size(), 1);
        auto *row = qobject_cast<QX_MessageCell *>(table->visibleCells().constFirst());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(ui::drawnText(row->messageLab()), QStringLiteral("BEFORE-1"));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
    }
    // 周远's client signed in, in their circle's room on that road, and 周远 the user's friend.
    void connectPeer() {
        open(kXmppHubPeer);
        ASSERT_TRUE(peer_.connect(settings_, kXmppHubPeer, EMAccountRule::passwordForAccount(kXmppHubPeer)));
        if (circle()) {
            ASSERT_TRUE(component().createCircle(kCircle, QStringLiteral("班级"), {kXmppHubMe, kXmppHubPeer}));
            ASSERT_TRUE(waitFor([] { return EMClient::sharedClient()->groupManager()->getJoinedGroups().size() == 1; }));
            const QString room = kCircle + QLatin1Char('@') + settings_.conferenceDomain;
            peer_.send(QStringLiteral("<presence to='%1/%2'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x></presence>")
                           .arg(room, kXmppHubPeer));
            ASSERT_TRUE(waitFor([&] { return !peer_.received("presence", "from", room + QLatin1Char('/') + kXmppHubPeer).isEmpty(); }));
        }
        befriendPeer();
    }
    [[nodiscard]] QString conversation() const { return circle() ? kCircle : kXmppHubPeer; }
    [[nodiscard]] EMConversationType conversationType() const {
        return circle() ? EMConversationTypeGroupChat : EMConversationTypeChat;
    }
    // The first twelve characters of each text 周远 wrote, oldest first (the archive keeps the
    // phone's markers too, and the phone restores them as its own).
    [[nodiscard]] QStringList kept() const {
        QStringList heads;
        for (const QString &text : received()) {
            heads << text.left(12);
        }
        return heads;
    }
    // The texts 周远 wrote, and the revocations' notices, oldest first.
    [[nodiscard]] QStringList received() const {
        QStringList texts;
        for (const EMMessagePtr &m : stored(conversation(), conversationType())) {
            if (m->direction == EMMessageDirectionReceive) {
                texts << m->bodyAs<EMTextMessageBody>()->text;
            }
        }
        return texts;
    }
    [[nodiscard]] QString position() const {
        return EMClient::sharedClient()->store()->archivePosition(circle() ? kCircle : QStringLiteral("own"));
    }
    // The archive id of the stored message (received, or the phone's own restored) whose text starts so.
    [[nodiscard]] QString serverIdOf(const QString &head) const {
        for (const EMMessagePtr &m : stored(conversation(), conversationType())) {
            if (m->bodyAs<EMTextMessageBody>()->text.startsWith(head)) {
                return m->serverId;
            }
        }
        return {};
    }
    // 周远 connected as connectPeer() has him, and the quick-message tab on screen.
    void meetPeer() {
        connectPeer();
        ASSERT_FALSE(HasFatalFailure());
        session_.loginType = 0;
        tab_ = new QX_MessageViewController;
        window_->setRootViewController(new NavigationController(tab_));
        ui::processEvents(6);
    }
    // 周远 writes, two seconds of the servers' clock after his last message: the server stamps what
    // waits in whole seconds, and the phone knows the servers' time only to within half a second.
    void say(const QString &id, const QString &text) {
        write(id, QStringLiteral("<body>%1</body><em xmlns='urn:brevanto:message:0'/>").arg(text));
    }
    // 周远 takes his message back, as our client does.
    void revoke(const QString &id, const QString &revokedId) {
        write(id, QStringLiteral("<em xmlns='urn:brevanto:message:0' kind='7'><ext>{\"msgId\":\"%1\",\"fromId\":\"25\"}</ext>"
                                 "<cmd action='REVOKE_FLAG'/></em><store xmlns='urn:xmpp:hints'/>")
                      .arg(revokedId));
    }
    void write(const QString &id, const QString &content) {
        ASSERT_TRUE(ui::waitFor([&] { return QDateTime::currentSecsSinceEpoch() >= lastSaid_ + 2; }, 5000,
                                "two seconds on"));
        lastSaid_ = QDateTime::currentSecsSinceEpoch();
        const QString domain = settings_.domain;
        const QString to = circle() ? kCircle + QLatin1Char('@') + settings_.conferenceDomain
                                    : kXmppHubMe + QLatin1Char('@') + domain;
        peer_.send(QStringLiteral("<message type='%1' to='%2' id='%3'>%4<origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>")
                       .arg(circle() ? QStringLiteral("groupchat") : QStringLiteral("chat"), to, id, content));
    }
    [[nodiscard]] bool noticeShown() const { return tab_ && tab_->messageView()->notKeptNotice()->isVisible(); }
    // The ids 周远's client got receipts for.
    [[nodiscard]] QStringList receipts() const {
        QStringList ids;
        for (const XmlElement &e : peer_.got) {
            if (const XmlElement *r = e.child(QStringLiteral("received"), QStringLiteral("urn:xmpp:receipts"))) {
                ids << r->attr(QStringLiteral("id"));
            }
        }
        return ids;
    }
    // The phone sends 周远 a message of its own after everything it had to send in this turn and the
    // next: once he has it, anything sent before it has reached him too.
    bool marked() {
        XmppSession *session = XmppSessions::of(*dynamic_cast<EMXmppTransport *>(EMClient::sharedClient()->transport()),
                                                EMClient::sharedClient());
        if (!session) {
            return false;
        }
        const QString body = QStringLiteral("marker-%1").arg(++markers_);
        QTimer::singleShot(0, session, [session, this, body] {
            XmlElement marker(QStringLiteral("message"));
            marker.setAttr(QStringLiteral("to"), kXmppHubPeer + QLatin1Char('@') + settings_.domain);
            marker.setAttr(QStringLiteral("type"), QStringLiteral("chat"));
            marker.addChild(QStringLiteral("body")).setText(body);
            session->send(marker);
        });
        return waitFor([&] {
            for (const XmlElement &e : peer_.got) {
                if (e.childText(QStringLiteral("body")) == body) {
                    return true;
                }
            }
            return false;
        });
    }
    [[nodiscard]] qint64 walSize() const {
        return QFileInfo(Container::appData() + QStringLiteral("/im/") + kXmppHubMe + QStringLiteral("/messages.db-wal")).size();
    }

    static inline const QString kCircle = QStringLiteral("1000000000301");
    XmppBareClient peer_;
    QPointer<QX_MessageViewController> tab_;
    int markers_ = 0;
    qint64 lastSaid_ = 0;
};

TEST_P(XmppHubFullDisk, AMessageThatCouldNotBeKeptIsAcknowledgedOnlyOnceItCameAgain) {
    meetPeer();
    ASSERT_FALSE(HasFatalFailure());
    say(QStringLiteral("BEFORE-1"), QStringLiteral("BEFORE-1"));
    ASSERT_TRUE(waitFor([&] { return kept() == QStringList{QStringLiteral("BEFORE-1")}; }));
    if (!circle()) {
        ASSERT_TRUE(waitFor([&] { return receipts() == QStringList{QStringLiteral("BEFORE-1")}; }));
    }
    const QString before = position();
    QX_MessageView *list = tab_->messageView();
    ASSERT_NE(list, nullptr);
    const auto noticeShown = [&] { return this->noticeShown(); };
    EXPECT_FALSE(noticeShown());

    {
        SCOPED_TRACE("no room at all");
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        say(QStringLiteral("LOST-1"), QStringLiteral("LOST-1"));
        ASSERT_TRUE(waitFor(noticeShown));
        if (!circle()) {
            // Nor is a message marked read whose mark the disk cannot keep.
            EMClient::sharedClient()->chatManager()->sendMessageReadAck(stored(kXmppHubPeer).constFirst());
        }
        ASSERT_TRUE(marked());
        EXPECT_EQ(kept(), QStringList{QStringLiteral("BEFORE-1")});
        EXPECT_EQ(position(), before);
        EXPECT_EQ(receipts(), circle() ? QStringList() : QStringList{QStringLiteral("BEFORE-1")});
        EXPECT_TRUE(std::none_of(peer_.got.cbegin(), peer_.got.cend(), [](const XmlElement &e) {
            return e.child(QStringLiteral("displayed"), QStringLiteral("urn:xmpp:chat-markers:0")) != nullptr;
        }));
        expectBandAboveTheChat(list);
        ASSERT_FALSE(HasFatalFailure());
    }

    {
        SCOPED_TRACE("room again");
        say(QStringLiteral("LOST-2"), QStringLiteral("LOST-2"));
        ASSERT_TRUE(waitFor([&] { return kept() == (QStringList{"BEFORE-1", "LOST-1", "LOST-2"}); }))
            << kept().join(' ').toStdString();
        ASSERT_TRUE(waitFor([&] { return !noticeShown() && position() == serverIdOf("LOST-2"); }, 30000))
            << position().toStdString() << " " << serverIdOf("LOST-2").toStdString();
        if (!circle()) {
            // Our client counts the receipt for LOST-2 for LOST-1 too.
            EXPECT_TRUE(waitFor([&] { return receipts().contains("LOST-2"); })) << receipts().join(' ').toStdString();
            // The read mark the disk refused goes now.
            EMClient::sharedClient()->chatManager()->sendMessageReadAck(stored(kXmppHubPeer).constFirst());
            EXPECT_TRUE(waitFor([&] {
                return std::any_of(peer_.got.cbegin(), peer_.got.cend(), [](const XmlElement &e) {
                    const XmlElement *mark = e.child(QStringLiteral("displayed"), QStringLiteral("urn:xmpp:chat-markers:0"));
                    return mark && mark->attr(QStringLiteral("id")) == QLatin1String("BEFORE-1");
                });
            }));
        }
    }

    const QString afterLost = position();
    const QStringList receiptsBefore = receipts();
    // Whether messages are kept, as the client says it from now on.
    struct KeepingHeard : EMChatManagerDelegate {
        void didUpdateKeepingMessages(bool keeping) override { heard << keeping; }
        QList<bool> heard;
    } keeping;
    EMClient::sharedClient()->chatManager()->addDelegate(&keeping);
    const auto stopHearing = qScopeGuard([&] { EMClient::sharedClient()->chatManager()->removeDelegate(&keeping); });
    {
        SCOPED_TRACE("room for a small message only");
        FullDisk disk(walSize() + 96 * 1024);
        ASSERT_TRUE(disk.isFull());
        say(QStringLiteral("BIG-1"), QStringLiteral("BIG-1 ") + QString(150000, QLatin1Char('a')));
        ASSERT_TRUE(waitFor(noticeShown));
        // The phone reads the archive again whenever the store takes a write, a small one fits: a
        // read of BIG-1 may come in with SMALL-1, and a burst is kept whole or not at all. SMALL-1
        // is kept, or comes again with BIG-1 once the disk has room.
        bool smallCame = false;
        const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
        wiretap_->passReceived = [&](XmlElement &stanza) {
            if (stanza.name() == QLatin1String("message") && stanza.childText(QStringLiteral("body")) == QLatin1String("SMALL-1"))
                smallCame = true;
            return true;
        };
        say(QStringLiteral("SMALL-1"), QStringLiteral("SMALL-1"));
        ASSERT_TRUE(waitFor([&] { return smallCame; }));
        ASSERT_TRUE(marked());
        const QStringList keptNow = kept();
        EXPECT_TRUE(keptNow == (QStringList{"BEFORE-1", "LOST-1", "LOST-2", "SMALL-1"}) ||
                    keptNow == (QStringList{"BEFORE-1", "LOST-1", "LOST-2"}))
            << keptNow.join(' ').toStdString();
        EXPECT_EQ(position(), afterLost);
        // Our client counts a receipt for the small one for the big one too: none goes.
        EXPECT_EQ(receipts(), receiptsBefore);
        EXPECT_TRUE(noticeShown());
        // Each read again that lost BIG-1 again kept the hold (and waited longer before the next):
        // the client never said meanwhile that messages were kept.
        EXPECT_EQ(keeping.heard, QList<bool>{false});
    }

    SCOPED_TRACE("all the room back");
    // Nothing tells the phone that the disk has room again: it tries the store on its own back-off,
    // up to a minute apart, and again a second after the store kept a message. 周远 writes once
    // more, which the phone keeps: the read that brings BIG-1 again follows within a second.
    say(QStringLiteral("AFTER-1"), QStringLiteral("AFTER-1"));
    ASSERT_TRUE(waitFor([&] {
        return kept() == (QStringList{"BEFORE-1", "LOST-1", "LOST-2", "BIG-1 aaaaaa", "SMALL-1", "AFTER-1"});
    })) << kept().join(' ').toStdString();
    // The position is the archive's newest.
    EXPECT_TRUE(waitFor([&] { return !noticeShown() && position() == serverIdOf("AFTER-1"); }))
        << position().toStdString() << " " << serverIdOf("AFTER-1").toStdString();
    if (!circle()) {
        // Our client counts the receipt for AFTER-1 for BIG-1 and SMALL-1 too.
        EXPECT_TRUE(waitFor([&] { return receipts().contains("AFTER-1"); })) << receipts().join(' ').toStdString();
    }
}

// The phone starts on a full disk (signed out and in again there): its store cannot open as
// usual (its log's index has no room), and still the quick-message tab lists the chat it holds,
// below the band that says new messages are not being saved, and messaging signs in. What 周远
// writes meanwhile is not kept and not acknowledged; once the disk has room the store opens by
// itself, takes it from the archive, acknowledges it, and the band goes.
TEST_P(XmppHubFullDisk, AStartOnAFullDiskListsTheChatsAndKeepsWhatCameOnceThereIsRoom) {
    connectPeer();
    ASSERT_FALSE(HasFatalFailure());
    session_.loginType = 0;
    say(QStringLiteral("BEFORE-1"), QStringLiteral("BEFORE-1"));
    ASSERT_TRUE(waitFor([&] { return kept() == QStringList{QStringLiteral("BEFORE-1")}; }));
    const QString before = position();
    ASSERT_FALSE(EMClient::sharedClient()->logout(false));

    QX_MessageView *list = nullptr;
    const auto noticeShown = [&] { return list && list->notKeptNotice()->isVisible(); };
    {
        SCOPED_TRACE("a start on a full disk");
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        const EMErrorOpt signIn =
            signInAndWait(*EMClient::sharedClient(), kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe));
        ASSERT_FALSE(signIn) << (signIn ? qPrintable(signIn->errorDescription) : "");
        ASSERT_TRUE(EMClient::sharedClient()->store()->isWaitingForRoom());
        auto *tab = new QX_MessageViewController;
        window_->setRootViewController(new NavigationController(tab));
        ui::processEvents(6);
        list = tab->messageView();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitFor(noticeShown));
        say(QStringLiteral("LOST-1"), QStringLiteral("LOST-1"));
        ASSERT_TRUE(marked());
        EXPECT_EQ(kept(), QStringList{QStringLiteral("BEFORE-1")});
        EXPECT_EQ(position(), before);
        EXPECT_FALSE(receipts().contains(QStringLiteral("LOST-1")));
        expectBandAboveTheChat(list);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(noticeShown());
    }

    SCOPED_TRACE("room again");
    ASSERT_TRUE(waitFor([&] { return kept() == (QStringList{"BEFORE-1", "LOST-1"}); }, 30000)) << kept().join(' ').toStdString();
    // The position is the archive's newest: LOST-1, or in the account's own archive the phone's
    // marker when the server took that first (the two came from two streams at once).
    const auto newest = [&] {
        const QList<EMMessagePtr> messages = stored(conversation(), conversationType());
        return messages.isEmpty() ? QString() : messages.constLast()->serverId;
    };
    EXPECT_TRUE(waitFor([&] { return !noticeShown() && position() == newest(); }, 30000))
        << position().toStdString() << " " << newest().toStdString();
    EXPECT_FALSE(EMClient::sharedClient()->store()->isWaitingForRoom());
    if (!circle()) {
        EXPECT_TRUE(waitFor([&] { return receipts().contains("LOST-1"); })) << receipts().join(' ').toStdString();
    }
}

// While the disk is full 周远 writes, then takes back A-2 and the A-0 the phone kept
// before. Nothing of it can be kept, the revocations' changes neither: A-0 stays, with no notice,
// and nothing waits for what is already here. Once the disk has room the archive is read again
// from before A-1, revocations included: are taken back, each notice once, where the
// revocation came.
TEST_P(XmppHubFullDisk, ARevocationTheDiskRefusedIsActedOnWhenItsArchiveIsReadAgain) {
    meetPeer();
    ASSERT_FALSE(HasFatalFailure());
    say(QStringLiteral("A-0"), QStringLiteral("A-0"));
    ASSERT_TRUE(waitFor([&] { return kept() == QStringList{QStringLiteral("A-0")}; }));
    const QString notice = QStringLiteral("REVOKE_FLAG;周远回撤一条消息");
    {
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        say(QStringLiteral("A-1"), QStringLiteral("A-1"));
        ASSERT_TRUE(waitFor([&] { return noticeShown(); }));
        say(QStringLiteral("A-2"), QStringLiteral("A-2"));
        revoke(QStringLiteral("R-2"), QStringLiteral("A-2"));
        revoke(QStringLiteral("R-0"), QStringLiteral("A-0"));
        ASSERT_TRUE(marked());
        EXPECT_EQ(received(), QStringList{QStringLiteral("A-0")});
        EXPECT_TRUE(noticeShown());
    }
    ASSERT_TRUE(waitFor([&] { return received() == (QStringList{"A-1", notice, notice}); }, 30000))
        << received().join(' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return !noticeShown(); }));
    // Each notice stands where its revocation came, and names the message it took back.
    QList<EMMessagePtr> rows = stored(conversation(), conversationType());
    rows.removeIf([](const EMMessagePtr &m) { return m->direction == EMMessageDirectionSend; });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_GT(rows.at(1)->timestamp, rows.at(0)->timestamp);
    EXPECT_GT(rows.at(2)->timestamp, rows.at(1)->timestamp);
    // A restart reads on from the end: the revocations are not acted on again.
    ASSERT_FALSE(EMClient::sharedClient()->logout(false));
    ASSERT_FALSE(signInAndWait(*EMClient::sharedClient(), kXmppHubMe, EMAccountRule::passwordForAccount(kXmppHubMe)));
    say(QStringLiteral("A-3"), QStringLiteral("A-3"));
    ASSERT_TRUE(waitFor([&] { return received().size() == 4; }));
    EXPECT_EQ(received(), (QStringList{"A-1", notice, notice, "A-3"}));
}

INSTANTIATE_TEST_SUITE_P(Roads, XmppHubFullDisk,
                         ::testing::Values(FullDiskRoad{"OneToOne", false}, FullDiskRoad{"Circle", true}),
                         [](const ::testing::TestParamInfo<FullDiskRoad> &info) { return std::string(info.param.name); });

}  // namespace
