/*
 * Sends the app's own chat services to the development server's chat module and checks that what
 * one request changes is what a later request reads. The fixture signs in as 10001, stores a
 * matching certificate and installs the chat data on the test server; a test then sends a request,
 * waits until a callback has set a local variable, and compares. The second fixture varies the
 * certificate to tell the session's user from the userId written in a request. Order matters
 * there: a service takes its certificate when its handle is made, so the stored value must be set
 * before that.
 */
#include "im/QX_EMSettingServers.h"
#include "messages/QX_ChatChangeInfoServers.h"
#include "messages/QX_ChatMenuServers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"

#include "tests/messages/MessagesFixture.h"
#include "tests/support/Text.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"

#include <atomic>
#include <mutex>

namespace {

// Belongs to the owner of circles 1 and 4, who is a plain member of circle 5; the table of
// owner-only changes uses it in both roles.
const QString kChatDevCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");

// The development server's chat module, as the app sees it through the services.
class ChatDevServer : public MessagesFixture {
protected:
    // Session user and certificate must name the same person: the server refuses a request whose
    // userId is not the certificate's user, as TheActorIsTheUserOfTheCertificate shows. settings_
    // and menu_ already exist when this runs, so the certificate has to be stored before their
    // first request.
    void SetUp() override {
        MessagesFixture::SetUp();
        session_.idUser = "10001";
        // Signed in as 10001: the certificate of the sample login names the acting user.
        UserDefaults::standard().setString("cert", kChatDevCert10001);
        chat_.install(server_.server());
    }
    // The routes were installed from chat_, which is destroyed with the fixture, so they are
    // removed while it still exists and before the base class takes down the rest.
    void TearDown() override {
        server_.server().clearRoutes();
        MessagesFixture::TearDown();
    }
    // ASSERT_TRUE needs a function that returns void, and it leaves just this function. After a
    // timeout the test is marked as failed, but the body that called wait carries on with its next
    // line.
    template <class Ready>
    void wait(Ready ready) {
        ASSERT_TRUE(ui::waitFor(ready));
    }
    // Turns the asynchronous query into a plain return value by waiting until one of the two
    // callbacks has filled got. The optional tells "no answer yet" from an answer without content.
    QX_UserBookEntity details(const QString &friendId) {
        std::optional<QX_UserBookEntity> got;
        // rows.value(0) gives a default entity for an empty list, where at(0) would assert. An
        // empty answer and a refusal therefore both come back as an entity with empty fields, and
        // an expectation on a real value such as "1" fails for either.
        settings_.requestEMFriendControllerWithUrl(QX_EMSettingServers::queryfrienddetailsUrl(chatBase(), "10001", friendId),
                                                   [&](const QList<QX_UserBookEntity> &rows) { got = rows.value(0); },
                                                   [&](const QString &) { got = QX_UserBookEntity{}; });
        EXPECT_TRUE(ui::waitFor([&] { return got.has_value(); }));
        return got.value_or(QX_UserBookEntity{});
    }

    // GoogleTest builds the fixture anew for each test, so each one gets its own chat data. That
    // is why 10002 can be deleted as a friend in one test and still count as a friend in another.
    ChatData chat_{devServerDataDir()};
    QX_EMSettingServers settings_;
    QX_ChatMenuServers menu_;
};

// The values are read before anything is changed, so the later reads prove a change rather than a
// value the sample already had: isFriends of 10002 goes from "1" to "0", stick of 10003 from "0"
// to "1".
TEST_F(ChatDevServer, FriendSettingsAndDeletionShowInLaterReads) {
    EXPECT_EQ(details("10002").isFriends, "1");
    EXPECT_EQ(details("10003").stick, "0");

    bool pinned = false;
    // Of the three flags at the end of the form just the first is "1", and it is the one that
    // comes back as stick.
    settings_.topAndDisturbAndBlackFriendShipWithUrl(QX_EMSettingServers::postUrl(chatBase(), "friendsset.json?"),
                                                     QX_EMSettingServers::friendssetForm("10001", "10003", "1", "0", "0"),
                                                     0, "1", [&](int, const QString &) { pinned = true; }, {});
    wait([&] { return pinned; });
    EXPECT_EQ(details("10003").stick, "1");

    bool deleted = false;
    settings_.deleteFriendShipWithUrl(QX_EMSettingServers::frienddeleversion6Url(chatBase(), "10001", "10002"), "10002",
                                      [&](bool) { deleted = true; }, {});
    wait([&] { return deleted; });
    EXPECT_EQ(details("10002").isFriends, "0");

    // A second deletion is refused: there is no friendship left.
    QString failure;
    // The wait below polls for a non-empty text, so a null text is replaced by "<null>" to count
    // as an answer. The success callback is left empty: a deletion that went through would end in
    // a timeout and fail the test.
    settings_.deleteFriendShipWithUrl(QX_EMSettingServers::frienddeleversion6Url(chatBase(), "10001", "10002"), "10002",
                                      {}, [&](const QString &text) { failure = text.isNull() ? "<null>" : text; });
    wait([&] { return !failure.isEmpty(); });
}

TEST_F(ChatDevServer, CircleOwnershipIsCheckedAndMembersChange) {
    // Reads the member ids in the order the server lists them. done is set by both callbacks, so a
    // refused read ends the wait too and gives an empty list.
    const auto members = [&](const QString &circleId) {
        QStringList ids;
        bool done = false;
        settings_.requestEMGroupMemberListDataSourceWithUrl(
            QX_EMSettingServers::groupmemberlistUrl(chatBase(), "10001", circleId),
            [&](const QList<QX_EMGroupMemberEntity> &list) {
                for (const auto &member : list) {
                    ids << member.userId;
                }
                done = true;
            },
            [&](const QString &) { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return ids;
    };
    // QStringList compares position by position, so this fixes the order of the members as well as
    // who they are.
    EXPECT_EQ(members("1"), (QStringList{"10001", "10002", "10003", "10004"}));

    // Only the owner removes members: 10001 does not own circle 2.
    QString refused;
    // The arguments after the base address are the circle, the acting user and the member to
    // remove. 10001 belongs to circle 2 without owning it, which makes this the refused case.
    settings_.deleteGroupListMemberWithUrl(QX_EMSettingServers::exitcirleRemoveMemberUrl(chatBase(), "2", "10001", "10006"),
                                           {}, {}, [&](const QString &) { refused = "refused"; });
    wait([&] { return !refused.isEmpty(); });
    // The refusal alone does not show that nothing was changed; reading the list again does. An
    // empty list from a failed read would not pass here.
    EXPECT_TRUE(members("2").contains("10006"));

    bool removed = false;
    // The same call on circle 1, which 10001 owns. The refused callback is left out, so a refusal
    // would show as a timeout.
    settings_.deleteGroupListMemberWithUrl(QX_EMSettingServers::exitcirleRemoveMemberUrl(chatBase(), "1", "10001", "10004"),
                                           {}, [&] { removed = true; }, {});
    wait([&] { return removed; });
    EXPECT_EQ(members("1"), (QStringList{"10001", "10002", "10003"}));

    QString left;
    // Leaving and dissolving share deleteGroupWithUrl: the address and the number differ, with 1
    // passed here for leaving and 0 in the owner table for dissolving. 10001 can leave circle 2
    // precisely because it is not the owner's own exit that is tested.
    settings_.deleteGroupWithUrl(QX_EMSettingServers::exitcirleLeaveUrl(chatBase(), "2", "10001"), 1,
                                 [&](const QString &text) { left = text; }, {});
    wait([&] { return !left.isEmpty(); });
    EXPECT_EQ(left, "退出圈子成功!");
    EXPECT_FALSE(members("2").contains("10001"));
}

TEST_F(ChatDevServer, OnlyTheOwnerChangesACirclesPictureWhichIsThenServed) {
    // The space after \xe0 is needed: a hex escape takes in as many hex digits as follow, and the
    // "c" of "circle" would be read as one. The text holds no zero byte, so the constructor, which
    // stops at the first one, keeps it whole.
    const QByteArray jpeg("\xff\xd8\xff\xe0 circle picture");
    QString outcome;
    settings_.setGroupIconImageWithURLString(QX_EMSettingServers::postUrl(chatBase(), "updategroupimage.json"),
                                             QX_EMSettingServers::updategroupimageForm("10001", "2"), jpeg, "file",
                                             "20160504101010.jpg", "jpg", [&] { outcome = "ok"; },
                                             [&](const QString &) { outcome = "refused"; });
    wait([&] { return !outcome.isEmpty(); });
    EXPECT_EQ(outcome, "refused") << "circle 2 belongs to 10002";

    // Without this the "refused" of the first upload would satisfy the next wait at once, and the
    // second answer would not be waited for.
    outcome.clear();
    settings_.setGroupIconImageWithURLString(QX_EMSettingServers::postUrl(chatBase(), "updategroupimage.json"),
                                             QX_EMSettingServers::updategroupimageForm("10001", "1"), jpeg, "file",
                                             "20160504101010.jpg", "jpg", [&] { outcome = "ok"; },
                                             [&](const QString &) { outcome = "refused"; });
    wait([&] { return !outcome.isEmpty(); });
    // Fatal, since the rest of the test reads back the picture this upload stored.
    ASSERT_EQ(outcome, "ok");

    std::optional<QX_EMGroupEntity> circle;
    // The upload reports no address, so the circle is read again to learn where its picture is
    // served from.
    settings_.requestEMGroupControllerWithUrl(QX_EMSettingServers::groupinfoUrl(chatBase(), "10001", "1"),
                                              [&](const QList<QX_EMGroupEntity> &rows) { circle = rows.value(0); }, {});
    wait([&] { return circle.has_value(); });
    ASSERT_FALSE(circle->image.isEmpty());
    QByteArray served;
    bool fetched = false;
    HttpClient client;
    // Both callbacks set fetched, so a failed download ends the wait without a timeout; served is
    // then still empty and the comparison with the uploaded bytes fails.
    client.getRaw(circle->image, {}, [&](const QByteArray &body) {
        served = body;
        fetched = true;
    }, [&] { fetched = true; });
    wait([&] { return fetched; });
    EXPECT_EQ(served, jpeg);
}

// Expected addresses are absolute and built from server_.baseUrl(), with people and circles under
// different paths. Reading them through the services shows what a screen would get to load.
TEST_F(ChatDevServer, SamplePeopleAndCirclesWithoutAPictureGetTheirDrawnOne) {
    // 10007 and circle 1 have no picture in the sample; portraits named by the sample stay.
    EXPECT_EQ(details("10007").imager, server_.baseUrl() + "/lomira-personal-mobile2/portrait-10007.png");
    EXPECT_EQ(details("10002").imager, server_.baseUrl() + "/lomira-personal-mobile2/portrait-10002.png");
    std::optional<QX_EMGroupEntity> circle;
    settings_.requestEMGroupControllerWithUrl(QX_EMSettingServers::groupinfoUrl(chatBase(), "10001", "1"),
                                              [&](const QList<QX_EMGroupEntity> &rows) { circle = rows.value(0); }, {});
    wait([&] { return circle.has_value(); });
    EXPECT_EQ(circle->image, server_.baseUrl() + "/lomira-chat-mobile2/circle-1.png");

    // The shield list hands out the same addresses (10001 shields 10006).
    QByteArray shields;
    bool fetched = false;
    HttpClient client;
    // The plain client is used because the check is on the text of the reply itself, before any
    // service has turned it into entities.
    client.getRaw(chatBase() + "queryshield.json", {{"userId", "10001"}}, [&](const QByteArray &body) {
        shields = body;
        fetched = true;
    }, [&] { fetched = true; });
    wait([&] { return fetched; });
    EXPECT_TRUE(shields.contains((server_.baseUrl() + "/lomira-personal-mobile2/portrait-10006.png").toUtf8()))
        << shields.constData();
    // The placeholder has to be replaced by the server's address in this reply too; left in, the
    // picture address could not be loaded.
    EXPECT_FALSE(shields.contains("{{BASE}}"));
}

TEST_F(ChatDevServer, PrivacySwitchesAreKeptForTheRun) {
    QString status;
    // The reply's text only tells that the answer is there. The switches themselves are read from
    // storedSetMessage, so the wait has to come first.
    menu_.getSelfStatusWithIpChatAddress(chatBase(), "10001", [&](const QString &text) { status = text; }, {});
    wait([&] { return !status.isEmpty(); });
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "0", "1"}));

    QString changed;
    // The three flags true, true, false are expected back as "1", "1", "0". The sample starts with
    // "1", "0", "1", so the second and third switch both change, in opposite directions.
    menu_.setMsgActionWithURLStr(chatBase() + "setting.json", QX_ChatMenuServers::settingForm("10001", true, true, false),
                                 [&](const QString &text) { changed = text; }, {});
    wait([&] { return !changed.isEmpty(); });
    EXPECT_EQ(changed, "修改成功");

    // storedSetMessage is static and so shared by both services. Asking the server again through a
    // fresh service checks that the setting was kept there.
    QX_ChatMenuServers other;
    QString again;
    other.getSelfStatusWithIpChatAddress(chatBase(), "10001", [&](const QString &text) { again = text; }, {});
    wait([&] { return !again.isEmpty(); });
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "1", "0"}));
}

TEST_F(ChatDevServer, PhoneContactsAndPeopleYouMayKnow) {
    std::optional<QX_PhoneContactsResult> contacts;
    // Three numbers go out and two of them belong to sample people. 周远 and 赵敏 both begin with Z in
    // pinyin (Zhou, Zhao), so they share one letter with two rows, and the third contact adds no
    // letter of its own.
    menu_.getDataWithPhoneNumberURLString(
        chatBase() + "getphonenumquery.json?", {{"13800000001", "周远"}, {"13800000004", "赵敏"}, {"13900000000", "无"}},
        QX_ChatMenuServers::getphonenumqueryForm("10001", {"13800000001", "13800000004", "13900000000"}),
        [&](const QX_PhoneContactsResult &result) { contacts = result; }, {});
    wait([&] { return contacts.has_value(); });
    EXPECT_EQ(contacts->letters, (QStringList{"Z"}));
    EXPECT_EQ(contacts->groups.value("Z").size(), 2);

    QStringList suggested;
    bool done = false;
    // done is kept apart from the list because an empty list is an answer too, and waiting for a
    // non-empty one would hide it.
    menu_.getDataWithFriendURLString(QX_ChatMenuServers::searchfriendsSuggestedUrl(chatBase(), "10001"), false,
                                     [&](const QList<QX_UserBookEntity> &people) {
                                         for (const auto &person : people) {
                                             suggested << person.userId;
                                         }
                                         done = true;
                                     },
                                     {});
    wait([&] { return done; });
    EXPECT_FALSE(suggested.contains("10002")) << "already a friend";
    EXPECT_FALSE(suggested.contains("10001")) << "not oneself";
    // The two checks above would also pass on an empty list; this one shows that people really
    // were suggested.
    EXPECT_TRUE(suggested.contains("10004"));
}

// ---- sessions and the one-field edits ---------------------------------------------------------------

class ChatDevSession : public ChatDevServer {
protected:
    // A service whose requests carry `cert` (no header for an empty one).
    static std::unique_ptr<QX_EMSettingServers> servicesWith(const QString &cert) {
        // The value stays in the shared defaults after the return. A service that has already made
        // its handle keeps its old certificate, but one that has not would take this one.
        UserDefaults::standard().setString("cert", cert);
        auto services = std::make_unique<QX_EMSettingServers>();
        // The handle takes the certificate when it is made.
        static_cast<void>(services->afHandle());
        return services;
    }
    // "ok" or "refused" for a request that reports nothing else.
    template <class Send>
    QString outcome(Send send) {
        // Runs send with two callbacks that write to this local, and waits before returning
        // because both refer to it. An empty result means that neither was called in time.
        QString result;
        send([&] { result = "ok"; }, [&](const QString &) { result = "refused"; });
        EXPECT_TRUE(ui::waitFor([&] { return !result.isEmpty(); }));
        return result;
    }
    // Reads as 10001 through settings_, whatever certificate servicesWith stored later. A refused
    // or empty answer gives an entity with empty fields, so an empty groupName stands for "no such
    // circle for this user".
    QX_EMGroupEntity circle(const QString &circleId) {
        std::optional<QX_EMGroupEntity> found;
        settings_.requestEMGroupControllerWithUrl(QX_EMSettingServers::groupinfoUrl(chatBase(), "10001", circleId),
                                                  [&](const QList<QX_EMGroupEntity> &rows) { found = rows.value(0); },
                                                  [&](const QString &) { found = QX_EMGroupEntity{}; });
        EXPECT_TRUE(ui::waitFor([&] { return found.has_value(); }));
        return found.value_or(QX_EMGroupEntity{});
    }
    // One request serves several edits, chosen by editType. Read back in the tests, 0 changes the
    // circle's groupName, 1 the user's own realName in the circle and 2 a friend's remarkName; 3
    // is refused to a member who is not the owner. The id that does not apply is passed empty.
    QString edit(const QString &groupId, const QString &friendId, const QString &content, int editType) {
        QString result;
        changeInfo_.exchangeMessageWithURLStringForGroupURL(
            QX_ChatChangeInfoServers::editfriendsUrl(chatBase(), "10001", groupId, friendId, content, editType), content,
            [&](int, bool, bool) { result = "ok"; }, [&] { result = "refused"; }, editType, false, friendId);
        EXPECT_TRUE(ui::waitFor([&] { return !result.isEmpty(); }));
        return result;
    }
    QX_ChatChangeInfoServers changeInfo_;
};

TEST_F(ChatDevSession, TheActorIsTheUserOfTheCertificate) {
    // Signed in as 10001, asking as 10002: refused, whatever the query says.
    std::optional<QString> answer;
    // Circle 5 belongs to 10002, so if the server believed the userId in the query this would be
    // the owner reading their own circle. The certificate still says 10001.
    settings_.requestEMGroupControllerWithUrl(QX_EMSettingServers::groupinfoUrl(chatBase(), "10002", "5"),
                                              [&](const QList<QX_EMGroupEntity> &) { answer = "ok"; },
                                              [&](const QString &) { answer = "refused"; });
    // Asserted in the test body and not through wait, so that a timeout ends the test before
    // answer is dereferenced.
    ASSERT_TRUE(ui::waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, "refused");

    // Here the userId is the right one and the certificate is unknown to the server, the reverse
    // of the case above; both must be refused.
    auto unknown = servicesWith("dev-cert-forged");
    EXPECT_EQ(outcome([&](auto ok, auto no) {
                  unknown->requestEMGroupMemberListDataSourceWithUrl(
                      QX_EMSettingServers::groupmemberlistUrl(chatBase(), "10001", "4"),
                      [ok](const QList<QX_EMGroupMemberEntity> &) { ok(); }, no);
              }),
              "refused");
}

// The owner-only changes need the owner's session; a userId in the request is not enough.
TEST_F(ChatDevSession, OwnerOnlyChangesTable) {
    const QString cert10002 = QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36");
    struct Case {
        const char *what;
        QString cert;
        QString url;
        int kind;  // 0 dissolve, 1 remove member, 2 transfer
        const char *expected;
    };
    // The cases run in this order on the same chat data. The refused ones come first, so the two
    // that succeed also show that the circles were still intact; dissolving circle 4 comes last
    // because nothing could be asked about it afterwards.
    const QList<Case> cases{
        {"dissolve without a session", "", QX_EMSettingServers::delcircleUrl(chatBase(), "4", "10001", "1000000000004"), 0, "refused"},
        {"removal by a member", kChatDevCert10001, QX_EMSettingServers::exitcirleRemoveMemberUrl(chatBase(), "5", "10001", "10030"), 1, "refused"},
        {"removal without a session", "", QX_EMSettingServers::exitcirleRemoveMemberUrl(chatBase(), "4", "10001", "10025"), 1, "refused"},
        {"transfer by a member", kChatDevCert10001, QX_EMSettingServers::postUrl(chatBase(), "transfergroup.json?"), 2, "refused"},
        {"removal by the owner", cert10002, QX_EMSettingServers::exitcirleRemoveMemberUrl(chatBase(), "5", "10002", "10030"), 1, "ok"},
        {"dissolve by the owner", kChatDevCert10001, QX_EMSettingServers::delcircleUrl(chatBase(), "4", "10001", "1000000000004"), 0, "ok"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each case: the handle keeps the certificate it was made with, so
        // reusing one would send the first case's certificate throughout.
        auto services = servicesWith(c.cert);
        const QString got = outcome([&](auto ok, auto no) {
            if (c.kind == 0) {
                // This success callback delivers a text while ok takes no argument, so a small
                // lambda drops it. The refusal callback fits as it is.
                services->deleteGroupWithUrl(c.url, 0, [ok](const QString &) { ok(); }, no);
            } else if (c.kind == 1) {
                services->deleteGroupListMemberWithUrl(c.url, {}, ok, no);
            } else {
                // The transfer carries its ids in the form and not in the address, which is why
                // the address in the table names no circle.
                services->changeGroupManagerWithUrl(c.url, QX_EMSettingServers::transfergroupForm("10030", "10001", "5"),
                                                    ok, no);
            }
        });
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(ChatDevSession, EditsChangeLaterReadsAndRenamingIsTheOwners) {
    EXPECT_EQ(edit("4", "", t("光影社"), 0), "ok");
    EXPECT_EQ(circle("4").groupName, t("光影社"));
    EXPECT_EQ(edit("5", "", t("夜跑团"), 0), "refused") << "circle 5 belongs to 10002";
    EXPECT_EQ(edit("5", "", t("介绍"), 3), "refused");
    // Still the sample's name, so the refused rename was not applied behind the refusal.
    EXPECT_EQ(circle("5").groupName, t("校园跑团"));

    EXPECT_EQ(edit("5", "", t("林晓跑得快"), 1), "ok") << "any member names themself";
    EXPECT_EQ(circle("5").realName, t("林晓跑得快"));

    // The "&" is part of the text. Unescaped in the address it would end the value there, and the
    // remark read back would stop after the first name.
    EXPECT_EQ(edit("", "10003", t("思雨 & 同桌"), 2), "ok");
    EXPECT_EQ(details("10003").remarkName, t("思雨 & 同桌"));

    // Without a session the owner's rename is refused too.
    UserDefaults::standard().setString("cert", QString());
    // changeInfo_ has already sent requests and keeps the certificate from its handle. A new
    // service is needed for the emptied setting to have an effect.
    QX_ChatChangeInfoServers unsigned_;
    QString result;
    unsigned_.exchangeMessageWithURLStringForGroupURL(
        QX_ChatChangeInfoServers::editfriendsUrl(chatBase(), "10001", "4", "", t("无名"), 0), t("无名"),
        [&](int, bool, bool) { result = "ok"; }, [&] { result = "refused"; }, 0, false, "");
    ASSERT_TRUE(ui::waitFor([&] { return !result.isEmpty(); }));
    EXPECT_EQ(result, "refused");
}

TEST_F(ChatDevSession, ACreatedCircleIsTheCreatorsAndListed) {
    std::optional<QX_EMGroupEntity> created;
    // creategroup answers with the new circle as its first row, which supplies the id for the
    // second read. That read shows the circle was stored and not just echoed.
    changeInfo_.dataRequestWithUrl(QX_ChatChangeInfoServers::creategroupUrl(chatBase()),
                                   QX_ChatChangeInfoServers::creategroupForm("10001", t("新圈子")),
                                   [&](const QList<QX_EMGroupEntity> &rows) { created = rows.value(0); },
                                   [&](const QString &) { created = QX_EMGroupEntity{}; });
    ASSERT_TRUE(ui::waitFor([&] { return created.has_value(); }));
    ASSERT_FALSE(created->groupId.isEmpty());
    EXPECT_EQ(created->oldUserId, "10001");
    EXPECT_EQ(circle(created->groupId).groupName, t("新圈子"));
}

// A circle whose room the messaging server did not take is refused (the creation screen says the
// request failed), is not listed, and leaves its id (and room) behind: the next circle has the one after.
TEST_F(ChatDevSession, ACircleWhoseRoomTheMessagingServerDidNotTakeIsRefused) {
    // The observer runs on the server's thread.
    std::mutex mutex;
    QStringList made;
    // Atomic because the test thread sets it while the observer reads it on the server's thread.
    std::atomic<bool> roomsTaken{false};
    // The observer's return value decides whether the new circle stands: false makes the server
    // refuse the creation. The room is noted before that, so refused circles are in the list too.
    chat_.setChangeObserver([&](const ChatChange &change) {
        if (change.kind == ChatChange::Kind::CircleMade) {
            const std::lock_guard<std::mutex> lock(mutex);
            made << change.groupId;
        }
        return roomsTaken.load();
    });
    // Puts the result and its detail into one string, "made " with the new id or "refused " with
    // the server's text, so that a single comparison covers both.
    const auto create = [&](const QString &name) {
        std::optional<QString> outcome;
        changeInfo_.dataRequestWithUrl(
            QX_ChatChangeInfoServers::creategroupUrl(chatBase()), QX_ChatChangeInfoServers::creategroupForm("10001", name),
            [&](const QList<QX_EMGroupEntity> &rows) { outcome = "made " + rows.value(0).groupId; },
            [&](const QString &text) { outcome = "refused " + text; });
        EXPECT_TRUE(ui::waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(QString());
    };
    // The server's own words reach the user.
    EXPECT_EQ(create(t("新圈子")), t("refused 创建圈子失败，请稍后再试"));
    EXPECT_EQ(circle("9").groupName, "");
    roomsTaken = true;
    // The refused circle had used up id 9, so the next one is 10 and 9 is not given out again.
    EXPECT_EQ(create(t("新圈子")), "made 10");
    const std::lock_guard<std::mutex> lock(mutex);
    // The observer sees the room number, which is the circle id plus 1000000000000: 9 gives
    // 1000000000009 and 10 gives 1000000000010. The lock is held because the list is filled on the
    // server's thread.
    EXPECT_EQ(made, (QStringList{"1000000000009", "1000000000010"}));
}

}  // namespace
