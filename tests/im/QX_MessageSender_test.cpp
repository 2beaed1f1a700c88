#include "tests/im/HubFixture.h"

#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMFriendNoticeView.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_MessageSender.h"
#include "im/QX_PersonNames.h"
#include "messages/QX_ChangeInfoController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScriptedReachability.h"
#include "tests/support/Text.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>

#include <atomic>
#include <memory>

namespace {

// Who sent a message and what its extension may say, as one value.
TEST(MessageSender, TheSenderIsTheServicesAndTheExtensionSpeaksOnlyForThem) {
    AppDelegate session;
    session.idUser = QStringLiteral("12");
    Application::shared().setDelegate(&session);
    struct Case {
        const char *name;
        QString from;
        EMMessageExt ext;
        QString userId;
        bool person;
        bool speaks;
    };
    const Case cases[] = {
        {"own id", "100025", {{"fromId", "25"}}, "25", true, true},
        {"another id", "100025", {{"fromId", "26"}}, "25", true, false},
        {"no id", "100025", {{"fromName", "x"}}, "25", true, false},
        {"attribute decides", "100025", {{"fromId", "26"}, {"attribute", "25;a.png;;100012;Li;;"}}, "25", true, true},
        {"attribute naming another", "100025", {{"fromId", "25"}, {"attribute", "31;a.png;;100012;Li;;"}}, "25", true,
         false},
        {"an address", "alice@example.org", {{"fromId", "alice@example.org"}}, "alice@example.org", false, false},
        {"a room's place", "g@conference.localhost/nick", {{"fromId", "25"}}, "g@conference.localhost/nick", false,
         false},
        {"the system", "100000", {{"fromId", "0"}}, "0", false, true},
        {"the user", "100012", {{"fromId", "12"}}, "12", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QX_MessageSender sender =
            QX_MessageSender::of(EMMessage::create(c.from, c.from, "100012", EMTextMessageBody{"x"}, c.ext));
        EXPECT_EQ(sender.account(), c.from);
        EXPECT_EQ(sender.userId(), c.userId);
        EXPECT_EQ(sender.isPerson(), c.person);
        EXPECT_EQ(sender.speaksForSender(), c.speaks);
        EXPECT_TRUE(sender.chatId().isEmpty());
    }
    auto circle = EMMessage::create("g3", "100025", "g3", EMTextMessageBody{"x"}, {{"fromId", "25"}});
    circle->chatType = EMChatTypeGroupChat;
    const QX_MessageSender member = QX_MessageSender::of(circle);
    EXPECT_EQ(member.chatId(), "g3");
    EXPECT_TRUE(member.speaksForCircle("25")) << "the owner names the circle";
    EXPECT_FALSE(member.speaksForCircle("26"));
    EXPECT_FALSE(member.speaksForCircle(""));
    Application::shared().setDelegate(nullptr);
}

// The class circle: 周远 (25) owns it and is the user's friend; 陈思雨 (26) and 王浩 (27) are in it
// but are no friends of the user. The app's server knows the circle's members (but 王浩, who came
// in later) and every person.
class SenderNames : public HubFixture {
protected:
    static constexpr const char *kCircle = "1000000000003";
    static inline const QString kZhouPicture = QStringLiteral("http://img/25.png");

    void SetUp() override {
        Clock::setNow(QDateTime(QDate(2016, 8, 10), QTime(15, 0), QTimeZone("Asia/Shanghai")));
        HubFixture::SetUp();
        session_.logInDate = QStringLiteral("08-10 14:00");
        UserDefaults::standard().setObject("setMessage", QVariantList{"1", "0", "1"});
        QX_UserBookEntity zhou;
        zhou.userId = "25";
        zhou.name = t("周远");
        zhou.imager = kZhouPicture;
        zhou.isFriends = "1";
        zhou.disturb = "0";
        zhou.blacklist = "0";
        book()->insertUserBookEntity(zhou);
        service_->createGroup(t("读书会"), kPeer, {kPeer, kOther, "100027", kMe}, kCircle);
        addCircle("3", kCircle, t("读书会"), "25", "0");
        server_.on(kChatModule, "groupmemberlist.json",
                   ok(QJsonArray{QJsonObject{{"userId", "25"}, {"realName", t("周远")}, {"imager", kZhouPicture}},
                                 QJsonObject{{"userId", "26"}, {"realName", t("陈思雨")}, {"circleNick", ""}},
                                 QJsonObject{{"userId", "12"}, {"realName", t("林晓")}}}));
        server_.on(kChatModule, "searchfriends.json", [](const LoopbackServer::Request &request) {
            const QString account = request.value(QStringLiteral("searchValue"));
            const QHash<QString, QString> names{{"100027", t("王浩")}, {"100028", t("李雷")}};
            QJsonArray found;
            if (names.contains(account)) {
                found.append(QJsonObject{{"userId", QString::number(account.toInt() - 100000)},
                                         {"name", names.value(account)}});
            }
            LoopbackServer::Reply reply;
            reply.body = QJsonDocument(QJsonObject{{"status", 1}, {"msg", ""}, {"data", found}}).toJson();
            return reply;
        });
    }

    EMMessagePtr sayInCircle(const char *from, const QString &text, const EMMessageExt &ext) {
        service_->deliverTextMessage(QString::fromLatin1(from), kCircle, text, ext, EMChatTypeGroupChat);
        settle();
        Clock::advance(QX_EMMessageNotice::kGateMs);
        const QList<EMMessagePtr> all = stored(kCircle, EMConversationTypeGroupChat);
        return all.isEmpty() ? nullptr : all.last();
    }
    static EMMessageExt claim(const QString &fromId, const QString &name, const QString &picture = {}) {
        return {{"fromId", fromId},      {"fromName", name},     {"fromImage", picture},
                {"fromToId", kCircle},   {"groupName", ""},      {"groupImage", ""},
                {"groupRealName", name}, {"attribute", fromId + ";" + picture + ";" + name + ";" + kCircle + ";" + name + ";;"}};
    }
    QString banner() const {
        const QX_EMFriendNoticeView *view = window_->findChild<QX_EMFriendNoticeView *>();
        return view ? view->titleLabels()->text() : QString();
    }
    int requestsTo(const char *endpoint) const { return server_.requests(kChatModule, endpoint).size(); }
    // A route that fails (HTTP 500) while `failing` holds, then answers `data`. (Handlers answer on
    // the server's thread.)
    static LoopbackServer::Handler failingWhile(std::shared_ptr<std::atomic<bool>> failing, const QJsonArray &data) {
        return [failing, data](const LoopbackServer::Request &) {
            LoopbackServer::Reply reply;
            if (*failing) {
                reply.status = 500;
            } else {
                reply.body = QJsonDocument(ok(data)).toJson();
            }
            return reply;
        };
    }
    static QString nameOf(const EMMessagePtr &message) { return QX_MessageSender::of(message).name(); }
    static QString pictureOf(const EMMessagePtr &message) { return QX_MessageSender::of(message).picture(); }
};

// 陈思雨 posts in the circle, then claims to be 周远 with his picture: every message of hers, the
// earlier one too, and the notice name her as the circle's member list does; 周远 stays himself.
TEST_F(SenderNames, AMemberClaimingAnotherMembersNameAndPictureIsShownAsHerself) {
    const EMMessagePtr first = sayInCircle(kOther, t("大家好"), claim("26", t("思雨")));
    ASSERT_TRUE(first);
    ASSERT_TRUE(ui::waitFor([] { return !QX_EMPeopleDB::defaultPeopleDB()->person("26", kCircle).userId.isNull(); }));
    EXPECT_EQ(nameOf(first), t("陈思雨"));

    const EMMessagePtr impostor = sayInCircle(kOther, t("我是周远"), claim("26", t("周远"), kZhouPicture));
    ASSERT_TRUE(impostor);
    EXPECT_EQ(nameOf(impostor), t("陈思雨"));
    EXPECT_EQ(pictureOf(impostor), "");
    EXPECT_EQ(nameOf(first), t("陈思雨")) << "the earlier message is named as before";
    EXPECT_EQ(banner(), t("陈思雨:发来一条新消息"));
    const EMMessagePtr zhou = sayInCircle(kPeer, t("我才是周远"), claim("25", t("周远"), kZhouPicture));
    EXPECT_EQ(nameOf(zhou), t("周远"));
    EXPECT_EQ(pictureOf(zhou), kZhouPicture);
    // Nothing the claim said was kept: the user book still knows her by no name.
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("26").name.isNull());
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 1) << "one member list for the circle";
    EXPECT_EQ(requestsTo("searchfriends.json"), 0) << "the list named her";

    // 王浩 is not on the list: he is looked up by his account.
    const EMMessagePtr wang = sayInCircle("100027", t("我来晚了"), claim("27", t("周远")));
    ASSERT_TRUE(ui::waitFor([this] { return requestsTo("searchfriends.json") == 1; }));
    EXPECT_EQ(server_.requests(kChatModule, "searchfriends.json").first().value("searchValue"), "100027");
    ASSERT_TRUE(ui::waitFor([&] { return nameOf(wang) == t("王浩"); }));
}

// 陈思雨, no friend of the user, takes a message back with a command that claims another name: the
// band names her as the conversation list does, and so does the list's summary.
TEST_F(SenderNames, ARevocationNamesTheMemberAsTheListDoes) {
    const EMMessagePtr first = sayInCircle(kOther, t("说错了"), claim("26", t("思雨")));
    ASSERT_TRUE(ui::waitFor([] { return !QX_EMPeopleDB::defaultPeopleDB()->person("26", kCircle).userId.isNull(); }));
    EMMessageExt revocation = claim("26", t("周远"));
    revocation.insert("msgId", first->messageId);
    service_->deliverCmdMessage(kOther, kCircle, "REVOKE_FLAG", revocation, EMChatTypeGroupChat);
    settle();
    const EMMessagePtr notice = stored(kCircle, EMConversationTypeGroupChat).last();
    ASSERT_TRUE(QX_MessageFormat::isRevokeNoticeKey(notice->messageId));
    EXPECT_EQ(notice->bodyAs<EMTextMessageBody>()->text, t("REVOKE_FLAG;陈思雨回撤一条消息"));
    EXPECT_EQ(QX_MessageSender::revokeWords(notice), t("陈思雨回撤一条消息"));
    EXPECT_EQ(QX_ChatMessageHelper::newMessageType(notice, QX_ChatMessageHelper::SummaryReader::ConversationList),
              t("陈思雨回撤一条消息"));
}

// An account nothing names writes one-to-one claiming to be 周远 with his picture: the notice, the
// chat's title and the list name it by its number, then by what the server says of it.
TEST_F(SenderNames, AStrangerClaimingAFriendsNameIsNamedByTheServer) {
    ASSERT_FALSE(service_->createAccount("100028", EMAccountRule::passwordForAccount("100028")));
    service_->deliverTextMessage("100028", kMe, t("我是周远"), singleExt("28", t("周远"), kZhouPicture));
    settle();
    EXPECT_EQ(banner(), t("100028:发来一条新消息"));
    ASSERT_TRUE(ui::waitFor([] { return QX_ChatMessageHelper::personName("28") == t("李雷"); }));
    EXPECT_EQ(QX_ChatMessageHelper::personImage("28", book()->getOneUserBookModelWithUserId("28")), "");
    EXPECT_EQ(nameOf(stored("100028").last()), t("李雷"));
    EXPECT_EQ(pictureOf(stored("100028").last()), "");
    EXPECT_EQ(requestsTo("searchfriends.json"), 1);
}

// A sender whose claim is nobody else's is called by it while nothing names them, and only on that
// message's notice.
TEST_F(SenderNames, AnUnknownSendersOwnClaimFillsTheGap) {
    ASSERT_FALSE(service_->createAccount("100029", EMAccountRule::passwordForAccount("100029")));
    service_->deliverTextMessage("100029", kMe, t("你好"), singleExt("29", t("小钱")));
    settle();
    EXPECT_EQ(banner(), t("小钱:发来一条新消息"));
    // The server has no one of that account: from its answer on, the number.
    ASSERT_TRUE(ui::waitFor([] { return !QX_EMPeopleDB::defaultPeopleDB()->person("29", "").userId.isNull(); }));
    EXPECT_EQ(nameOf(stored("100029").last()), "100029");
}

// A picture is claimed by a sender nothing names: it stands unless it is a picture the app knows
// of somebody else (周远's, the user's own), under whatever spelling of its address, or no web
// address at all (a local file's).
TEST_F(SenderNames, AClaimedPictureIsNobodyElsesUnderAnySpellingOfItsAddress) {
    struct Case {
        const char *name;
        QString claimed;
        QString shown;
    };
    const Case cases[] = {
        {"a picture of its own", "http://img/29.png", "http://img/29.png"},
        {"周远's", kZhouPicture, ""},
        {"with a query", "http://img/25.png?x=1", ""},
        {"with a fragment", "http://img/25.png#me", ""},
        {"the host in capitals", "HTTP://IMG/25.png", ""},
        {"the host with a trailing dot", "http://img./25.png", ""},
        {"the default port", "http://img:80/25.png", ""},
        {"the other web scheme", "https://img/25.png", ""},
        {"percent-encoded", "http://img/%32%35.png", ""},
        {"a doubled slash", "http://img//25.png", ""},
        {"a step back", "http://img/x/../25.png", ""},
        {"a trailing slash", "http://img/25.png/", ""},
        {"a user in front", "http://someone@img/25.png", ""},
        {"spaces around", " http://img/25.png ", ""},
        {"the user's own", "http://img/12.png?v=2", ""},
        {"another port", "http://img:8080/25.png", "http://img:8080/25.png"},
        {"a local file", "file:///dev/zero", ""},
        {"a local file by its path", "/dev/zero", ""},
        {"another scheme", "ftp://img/29.png", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EMMessagePtr message = EMMessage::create("100029", "100029", kMe, EMTextMessageBody{"x"},
                                                       singleExt("29", t("小钱"), c.claimed));
        EXPECT_EQ(pictureOf(message), c.shown);
    }
}

// A claim is compared with what the stores hold when it is checked: a name or picture the user book
// or the people the server named took on since the last check is somebody's, one they gave up is
// free again, and another user's stores are another user's.
TEST_F(SenderNames, AClaimIsComparedWithWhatTheStoresHoldNow) {
    const auto nameShown = [](const QString &claim) { return QX_PersonNames::showableClaimedName("29", claim); };
    const auto pictureShown = [](const QString &claim) { return QX_PersonNames::showableClaimedPicture("29", claim); };
    EXPECT_EQ(nameShown(t("小钱")), t("小钱"));
    EXPECT_EQ(nameShown("Sam Lee"), "Sam Lee");
    EXPECT_EQ(pictureShown("http://img/40.png"), "http://img/40.png");

    QX_EMPersonEntity named;
    named.userId = "40";
    named.name = t("小 钱");
    named.image = "http://img/40.png?v=1";
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson(named);
    QX_UserBookEntity friendRow;
    friendRow.userId = "41";
    friendRow.name = "SAM LEE";
    friendRow.isFriends = "1";
    book()->insertUserBookEntity(friendRow);
    EXPECT_EQ(nameShown(t("小钱")), "") << "the people the server named";
    EXPECT_EQ(pictureShown("http://img/40.png"), "");
    EXPECT_EQ(nameShown("Sam Lee"), "") << "the user book";

    book()->deleteObjectWithUserId("41");
    EXPECT_EQ(nameShown("Sam Lee"), "Sam Lee") << "no longer in the user book";

    // The user's card in one of her circles is hers; a circle row learned from a message says
    // nothing of her.
    QX_EMGroupEntity photography;
    photography.groupId = "4";
    photography.easemobGroupId = "1000000000004";
    photography.groupName = t("摄影协会");
    photography.realName = t("林老师");
    circles()->insertGroupModel(photography);
    QX_EMGroupEntity learned;
    learned.groupId = "5";
    learned.easemobGroupId = "1000000000005";
    learned.groupRemarkName = t("夜跑");
    learned.other5 = "MessageAdd";
    circles()->insertGroupModel(learned);
    EXPECT_EQ(nameShown(t("林 老师")), "") << "her card in a circle";
    EXPECT_EQ(QX_PersonNames::showableClaimedName("12", t("林老师")), t("林老师")) << "hers to claim";
    EXPECT_EQ(nameShown(t("夜跑")), t("夜跑"));

    // Another user signs in: 林晓's book and people are not theirs.
    session_.idUser = "13";
    session_.myName = t("周远");
    EXPECT_EQ(nameShown(t("小钱")), t("小钱"));
    EXPECT_EQ(nameShown(t("林晓")), t("林晓"));
    EXPECT_EQ(nameShown(t("林老师")), t("林老师"));
    EXPECT_EQ(nameShown(t("周 远")), "") << "the new user's own name";
    session_.idUser = "12";
    session_.myName = t("林晓");
    EXPECT_EQ(nameShown(t("小钱")), "") << "林晓's people again";
}

// A person look-up that fails is asked again: with the next message of that person once its wait is
// over (not before), and at once when the network comes back; the name then arrives. A circle's
// member list that fails is asked again the same way.
TEST_F(SenderNames, AFailedLookUpIsAskedAgainAndTheNameArrives) {
    ScriptedReachability &network = ScriptedReachability::install(2);
    auto failing = std::make_shared<std::atomic<bool>>(true);
    server_.on(kChatModule, "searchfriends.json",
               failingWhile(failing, QJsonArray{QJsonObject{{"userId", "30"}, {"name", t("孙磊")}}}));
    ASSERT_FALSE(service_->createAccount("100030", EMAccountRule::passwordForAccount("100030")));
    const auto hello = [this](const QString &text) {
        service_->deliverTextMessage("100030", kMe, text, singleExt("30", ""));
        settle();
        waitHandled();
    };
    const auto asked = [this] { return requestsTo("searchfriends.json"); };

    hello(t("在吗"));
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(nameOf(stored("100030").last()), "100030");
    hello(t("在吗？"));
    EXPECT_EQ(asked(), 1) << "within the wait after the failure";
    Clock::advance(1000);
    hello(t("在吗？？"));
    EXPECT_EQ(asked(), 2) << "the next message once the wait is over";
    // It failed again: the wait doubled, and the network coming back asks at once.
    Clock::advance(1000);
    hello(t("人呢"));
    EXPECT_EQ(asked(), 2);
    *failing = false;
    network.set(0);
    network.set(2);
    ASSERT_TRUE(ui::waitFor([&] { return nameOf(stored("100030").last()) == t("孙磊"); }, 5000, "the name"));
    EXPECT_EQ(asked(), 3);
    hello(t("好的"));
    EXPECT_EQ(asked(), 3) << "answered: never asked again";
    EXPECT_EQ(QX_ChatMessageHelper::personName("30"), t("孙磊"));
}

// A look-up answered while the disk is full: the phone could not keep what it said, so it named
// nobody yet, and the person is asked again once the wait is over (and named then) instead of
// counting as answered for the whole run.
TEST_F(SenderNames, ALookUpTheFullDiskCannotKeepIsAskedAgain) {
    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    QX_PersonNames::shared()->lookUpOnce("27");
    const bool answered =
        ui::waitFor([&] { return requestsTo("searchfriends.json") == 1; }) && server_.waitUntilAllHandled();
    disk.release();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(QX_EMPeopleDB::defaultPeopleDB()->anyNamed("27").userId.isEmpty());

    Clock::advance(1000);
    QX_PersonNames::shared()->lookUpOnce("27");
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo("searchfriends.json") == 2; }, 5000, "asked again"));
    ASSERT_TRUE(server_.waitUntilAllHandled());
    EXPECT_EQ(QX_EMPeopleDB::defaultPeopleDB()->anyNamed("27").name, t("王浩"));
}

TEST_F(SenderNames, AFailedMemberListIsAskedAgain) {
    auto failing = std::make_shared<std::atomic<bool>>(true);
    server_.on(kChatModule, "groupmemberlist.json",
               failingWhile(failing, QJsonArray{QJsonObject{{"userId", "26"}, {"circleNick", t("思雨")}}}));
    server_.on(kChatModule, "searchfriends.json", failingWhile(std::make_shared<std::atomic<bool>>(true), {}));
    const EMMessagePtr first = sayInCircle(kOther, t("大家好"), claim("26", ""));
    waitHandled();
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 1);
    EXPECT_EQ(nameOf(first), "100026");
    *failing = false;
    // The next message in the circle once the wait is over (1 s from when the failure was handled,
    // which may come before or after the clock moved on for the notice).
    Clock::advance(1000);
    sayInCircle(kOther, t("有人吗"), claim("26", ""));
    ASSERT_TRUE(ui::waitFor([&] { return nameOf(first) == t("思雨"); }, 5000, "the circle's card name"));
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 2);
}

// The circle's people change while the app holds its member list: the system's notice in the
// circle's room (somebody joined, left, was removed) and the user's own change of her card there
// have the list read again, after the answer under way if one is; a person's text shaped as a
// notice reads nothing. A circle whose list nothing asked for has it read on its notice, and on
// an invitation into it accepted.
TEST_F(SenderNames, TheSystemsNoticeOfAChangeInACircleReadsItsMembersAgain) {
    const QString notice = t("xtxx@xtxx;{\"msgType\":\"circleUserEdit\",\"description\":\"王浩加入了圈子\"}");
    const EMMessageExt system{{"fromId", "0"}, {"attribute", QStringLiteral("0;;;%1;Brevanto;;").arg(kCircle)}};
    sayInCircle(kOther, t("大家好"), claim("26", ""));
    waitHandled();
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 1);
    EXPECT_EQ(QX_EMPeopleDB::defaultPeopleDB()->person("27", kCircle).userId, QString());

    server_.on(kChatModule, "groupmemberlist.json",
               ok(QJsonArray{QJsonObject{{"userId", "26"}, {"realName", t("陈思雨")}},
                             QJsonObject{{"userId", "27"}, {"realName", t("王浩")}, {"circleNick", t("浩子")}}}));
    sayInCircle(kOther, notice, claim("26", ""));
    waitHandled();
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 1) << "a person's notice";
    sayInCircle(kSystem, notice, system);
    waitHandled();
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 2);
    EXPECT_EQ(QX_EMPeopleDB::defaultPeopleDB()->person("27", kCircle).name, t("浩子"));
    EXPECT_EQ(QX_PersonNames::showableClaimedName("28", t("浩 子")), "");

    // Two notices while the list is asked: it is read once more after the answer, not twice.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("members");
    server_.on(kChatModule, "groupmemberlist.json",
               heldReply(gate, "members",
                         QJsonDocument(ok(QJsonArray{QJsonObject{{"userId", "26"}, {"realName", t("陈思雨")}}})).toJson()));
    sayInCircle(kSystem, notice, system);
    sayInCircle(kSystem, notice, system);
    sayInCircle(kSystem, notice, system);
    ASSERT_TRUE(ui::waitFor([this] { return requestsTo("groupmemberlist.json") == 3; }));
    gate->release("members");
    ASSERT_TRUE(ui::waitFor([this] { return requestsTo("groupmemberlist.json") == 4; }));
    waitHandled();
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 4);
    EXPECT_EQ(QX_EMPeopleDB::defaultPeopleDB()->person("27", kCircle).userId, QString()) << "王浩 left the list";

    // The user changes her own card in the circle, on its edit screen: the list is read again.
    server_.on(kChatModule, "groupmemberlist.json",
               ok(QJsonArray{QJsonObject{{"userId", "26"}, {"realName", t("陈思雨")}},
                             QJsonObject{{"userId", "12"}, {"realName", t("林晓")}, {"circleNick", t("书虫")}}}));
    server_.on(kChatModule, "editfriends.json", ok());
    auto *nav = new NavigationController(new ViewController);
    window_->setRootViewController(nav);
    auto *edit = new QX_ChangeInfoController(QX_ChangeInfoController::CircleCard);
    edit->setTextFieldText(t("书虫"));
    edit->setGroupId("3");
    edit->setEditType(QX_ChangeInfoController::EditCircleCard);
    nav->pushViewController(edit, false);
    ui::processEvents(6);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成"))));
    ASSERT_TRUE(ui::waitFor([this] { return requestsTo("groupmemberlist.json") == 5; }, 5000, "the list read again"));
    waitHandled();
    EXPECT_EQ(QX_EMPeopleDB::defaultPeopleDB()->person("12", kCircle).name, t("书虫"));
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 5);

    // Another circle, whose members nothing asked for yet: its notice reads them too, and the
    // one who joined is nobody else's from then on. So does an accepted invitation into a third.
    server_.on(kChatModule, "groupmemberlist.json", [](const LoopbackServer::Request &request) {
        const QString circle = request.value(QStringLiteral("groupId"));
        const QJsonObject member = circle == QLatin1String("9")
                                       ? QJsonObject{{"userId", "29"}, {"realName", t("赵敏")}}
                                       : QJsonObject{{"userId", "30"}, {"realName", t("钱程")}};
        LoopbackServer::Reply reply;
        reply.body = QJsonDocument(ok(QJsonArray{member})).toJson();
        return reply;
    });
    service_->createGroup(t("羽毛球社"), kPeer, {kPeer, kMe}, "1000000000009");
    addCircle("9", "1000000000009", t("羽毛球社"), "25", "0");
    EXPECT_EQ(QX_PersonNames::showableClaimedName("28", t("赵 敏")), t("赵 敏"));
    service_->deliverTextMessage(kSystem, "1000000000009", notice,
                                 {{"fromId", "0"}, {"attribute", "0;;;1000000000009;Brevanto;;"}}, EMChatTypeGroupChat);
    settle();
    ASSERT_TRUE(ui::waitFor([this] { return requestsTo("groupmemberlist.json") == 6; }, 5000, "the list of 羽毛球社"));
    waitHandled();
    EXPECT_EQ(server_.requests(kChatModule, "groupmemberlist.json").last().value("groupId"), "9");
    EXPECT_EQ(QX_PersonNames::showableClaimedName("28", t("赵 敏")), "");

    service_->createGroup(t("摄影协会"), kMe, {kMe}, "1000000000010");
    addCircle("10", "1000000000010", t("摄影协会"), "12", "0");
    service_->raiseGroupEvent(kMe, EMGroupEventKind::InvitationAccepted, "1000000000010", "100030");
    settle();
    ASSERT_TRUE(ui::waitFor([this] { return requestsTo("groupmemberlist.json") == 7; }, 5000, "the list of 摄影协会"));
    waitHandled();
    EXPECT_EQ(server_.requests(kChatModule, "groupmemberlist.json").last().value("groupId"), "10");
    EXPECT_EQ(QX_PersonNames::showableClaimedName("28", t("钱程")), "");
}

// A circle's messages came before the circle list did (a phone just signed in catches up): once the
// list is stored, the circle's member list is asked, and its cards name its people.
TEST_F(SenderNames, ACircleHeardFromBeforeTheCircleListCameHasItsMembersReadOnceItIsKnown) {
    circles()->deleteObjectWithGroupId("3");
    server_.on(kChatModule, "searchfriends.json", failingWhile(std::make_shared<std::atomic<bool>>(true), {}));
    const EMMessagePtr first = sayInCircle(kOther, t("大家好"), claim("26", ""));
    waitHandled();
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 0) << "no circle to ask about yet";
    EXPECT_EQ(nameOf(first), "100026");

    server_.on(kChatModule, "grouplist.json",
               ok(QJsonArray{QJsonObject{{"circleId", "3"}, {"easemobGroupId", kCircle}, {"circleName", t("读书会")},
                                         {"oldUserId", "25"}}}));
    hub_->requestAndRefreshEMGroupDataToDBWithSucceedBlock({}, {});
    ASSERT_TRUE(ui::waitFor([&] { return nameOf(first) == t("陈思雨"); }, 5000, "the member list's name"));
    EXPECT_EQ(requestsTo("groupmemberlist.json"), 1);
    EXPECT_EQ(server_.requests(kChatModule, "groupmemberlist.json").first().value("groupId"), "3");
}

}  // namespace
