// The messaging hub's incoming road, with messages and command messages from other people: the
// sender's extension row, the show filter, the circle renames by the owner, the new-message
// notices, revocations (which delete a message and leave a notice) and the shake roll call (a
// location fix posted to the member centre). A message comes in as an XMPP stanza, read the way
// the XMPP transport reads it, and reaches the signed-in client through the in-process
// messaging service, which delivers it as the server would.
//
// Before the stanza, user 25 (account 100025) sent user 12 one text with the id "m0", which a
// revocation may name; circle 7001 (owner 25, members 12 and 26) exists on the service and in the
// circle store. The clock stands at a fixed instant; after the stanza it moves on until the
// banner's life is over, so what the hub leaves for later runs within the input.
//
// The messaging service and its client stay from input to input: an input ends with the client
// signed out, the service's messages forgotten and the hub, its banner and everything the input
// scheduled gone, and the next one signs the client in again, so that it finds what the first one
// did and nothing an input made outlives it.
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzNetwork.h"
#include "FuzzReplies.h"

#include "calls/QX_CallManger.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_ChatManager.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMFriendNoticeView.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_GroupManger.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/im/xmpp/XmppMessageHandler.h"
#include "platform/map/LocationService.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "tests/xmppsupport/XmlStanzaReader.h"

#include <QCoreApplication>

namespace {

const QString kHubMe = QStringLiteral("100012");
const QString kHubPeer = QStringLiteral("100025");
const QString kHubCircle = QStringLiteral("7001");
const QString kHubDomain = QStringLiteral("im.brevanto.local");
const QString kHubRooms = QStringLiteral("circles.im.brevanto.local");
// The instant every input starts at (12:00 in the tests' time zone), and how far the clock moves
// on after the stanza: past the banner's closing and the status bar's return.
constexpr qint64 kHubNowMs = 1781496000000;  // 2026-06-15 12:00 +08:00
constexpr qint64 kHubAfterMs = QX_EMFriendNoticeView::kStatusBarBackAtMs + 500;

Window &hubWindow() {
    static Window *window = [] {
        auto *w = new Window;
        w->setRootViewController(new ViewController);
        w->show();
        return w;
    }();
    return *window;
}

// The event loop until the service has nothing queued and no reply is open, with the objects
// deleted later deleted now.
void hubSettle(EMService *service) {
    int quiet = 0;
    for (int i = 0; i < 400 && quiet < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        quiet = service->isIdle() && FuzzNetwork::openReplies() == 0 ? quiet + 1 : 0;
    }
}

// The end of an input: what it made goes before it returns. A banner or a roll call's notice
// belongs to the window, which outlives the hub here (the app has one hub for the window's whole
// life, and each banner replaces the one before); the session's notice state is the hub's.
void hubEnd() {
    qDeleteAll(hubWindow().findChildren<QX_EMFriendNoticeView *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(hubWindow().findChildren<NoticeView *>(Qt::FindDirectChildrenOnly));
    QX_ChatMessageManager::reset();
    QX_ChatManager::reset();
    QX_GroupManger::reset();
    QX_ContactManager::reset();
    QX_CallManger::reset();
    QX_EMChatManager::reset();
    EMService *service = EMService::defaultService();
    EMClient *client = EMClient::sharedClient();
    // Signed out before the next input empties the container: the store is closed then.
    if (client->isLoggedIn()) {
        (void)client->logout(false);
    }
    service->forgetMessages();
    hubSettle(service);
    Clock::useSystemClock();
    FuzzNetwork::reset();
    LocationService::setSource({});
    AppDelegate::setUnreadSource({});
    AppDelegate &session = FuzzApp::session();
    session.lastPlaySoundDate = QDateTime();
    session.notification() = LocalNotification();
    session.pushOptions.reset();
    session.loginType = 0;
    Application::reset();
    NotificationCenter::reset();
    UserNotificationCenter::reset();
}

struct HubInput {
    HubInput() = default;
    HubInput(const HubInput &) = delete;
    HubInput &operator=(const HubInput &) = delete;
    ~HubInput() { hubEnd(); }
};

// The account (or, with `room`, the circle) of a JID of the service's domains; empty otherwise.
QString hubNodeOf(const QString &jid, const QString &domain) {
    const QString bare = jid.section(QLatin1Char('/'), 0, 0);
    const qsizetype at = bare.indexOf(QLatin1Char('@'));
    return at > 0 && bare.mid(at + 1) == domain ? bare.left(at) : QString();
}

// Signs user 12 in, to an empty store. The accounts and the circle are made once on the service;
// the input's messages cannot change them.
bool hubSignIn(EMService *service) {
    static EMService *prepared = nullptr;
    if (prepared != service) {
        prepared = service;
        for (const QString &account : {kHubMe, kHubPeer, QStringLiteral("100026"), QStringLiteral("100000"),
                                      QStringLiteral("100100")}) {
            (void)service->createAccount(account, EMAccountRule::passwordForAccount(account));
        }
        service->createGroup(QStringLiteral("数学小组"), kHubPeer, {kHubMe, QStringLiteral("100026")}, kHubCircle);
    }
    return !signInAndWait(*EMClient::sharedClient(), kHubMe, EMAccountRule::passwordForAccount(kHubMe));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const XmlElement stanza = XmlStanzaReader::read(fuzzBytes(data, size));
    if (stanza.isNull()) {
        return 0;
    }
    FuzzApp::beginInput();
    const HubInput input;
    Clock::setNowMs(kHubNowMs);
    AppDelegate &session = FuzzApp::session();
    Application::shared().setDelegate(&session);
    Application::shared().setKeyWindow(&hubWindow());
    session.window = &hubWindow();
    session.logInDate = QStringLiteral("01-01 00:00");
    AppDelegate::setUnreadSource([] { return qint64(0); });
    QX_ModuleTable::write({{QStringLiteral("lomira-chat-mobile2"), FuzzReplies::url(QString())},
                           {QStringLiteral("lomira-schedule-mobile2"), FuzzReplies::url(QString())}});
    PrivacyAccess::setStatus(QString::fromLatin1(PrivacyAccess::kLocation), PrivacyAccess::Status::Authorized);
    LocationService::setSource([] { return LocationCoordinate{31.23, 121.47}; });
    FuzzNetwork::setAnswers({FuzzAnswer::json(R"({"status":1,"msg":"ok","data":[]})"),
                             FuzzAnswer::json(R"({"status":1,"msg":"ok","data":[]})")});

    EMService *service = EMService::defaultService();
    if (!hubSignIn(service)) {
        return 0;
    }
    // Kept open by the harness from input to input, emptied through its connection.
    FuzzApp::setKeptOpenFile(EMClient::storeFileOf(kHubMe));
    QX_EMChatManager *hub = QX_EMChatManager::defaultQX_EMChatManager();
    hub->setChatManagerAndCircleManageAndCallManageAndContactManager();
    QX_EMGroupEntity circle;
    circle.groupId = QStringLiteral("31");
    circle.easemobGroupId = kHubCircle;
    circle.groupName = QStringLiteral("数学小组");
    circle.oldUserId = QStringLiteral("25");
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(circle);
    QX_UserBookEntity peer;
    peer.userId = QStringLiteral("25");
    peer.name = QStringLiteral("王芳");
    peer.isFriends = QStringLiteral("1");
    peer.blacklist = QStringLiteral("0");
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(peer);

    auto earlier = EMMessage::create(kHubMe, kHubPeer, kHubMe, EMTextMessageBody{QStringLiteral("说错了")});
    earlier->messageId = QStringLiteral("m0");
    (void)service->deliverMessage(earlier);
    hubSettle(service);

    // The stanza's sender and conversation as the transport works them out from its addresses.
    const QString fromJid = stanza.attr(QStringLiteral("from"));
    const QString room = hubNodeOf(fromJid, kHubRooms);
    const bool groupChat = stanza.attr(QStringLiteral("type")) == QLatin1String("groupchat") && !room.isEmpty();
    const QString from = groupChat ? fromJid.section(QLatin1Char('/'), 1) : hubNodeOf(fromJid, kHubDomain);
    if (from.isEmpty()) {
        return 0;
    }
    const QString to = groupChat ? room : kHubMe;
    const EMMessagePtr message =
        XmppMessageCodec::decode(stanza, from, to, groupChat ? EMChatTypeGroupChat : EMChatTypeChat);
    if (!message) {
        return 0;
    }
    if (const qint64 stamp = groupChat ? 0
                                       : XmppMessageHandler::waitedStamp(stanza, kHubDomain,
                                                                         kHubMe + QLatin1Char('@') + kHubDomain, true)) {
        message->timestamp = stamp;
    }
    message->conversationId = to;
    (void)service->deliverMessage(message);
    hubSettle(service);
    Clock::advance(kHubAfterMs);
    hubSettle(service);
    return 0;
}
