#include "messages/QX_ChatMenuServers.h"
#include "messages/QX_EMSettingServers.h"
#include "platform/net/HttpClient.h"

#include "tests/messages/MessagesFixture.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"

namespace {

// The development server's chat module, as the app sees it through the services.
class ChatDevServer : public MessagesFixture {
protected:
    void SetUp() override {
        MessagesFixture::SetUp();
        session_.idUser = "10001";
        chat_.install(server_.server());
    }
    void TearDown() override {
        server_.server().clearRoutes();
        MessagesFixture::TearDown();
    }
    template <class Ready>
    void wait(Ready ready) {
        ASSERT_TRUE(ui::waitFor(ready));
    }
    QX_UserBookEntity details(const QString &friendId) {
        std::optional<QX_UserBookEntity> got;
        settings_.requestEMFriendControllerWithUrl(QX_EMSettingServers::queryfrienddetailsUrl(chatBase(), "10001", friendId),
                                                   [&](const QList<QX_UserBookEntity> &rows) { got = rows.value(0); },
                                                   [&](const QString &) { got = QX_UserBookEntity{}; });
        EXPECT_TRUE(ui::waitFor([&] { return got.has_value(); }));
        return got.value_or(QX_UserBookEntity{});
    }

    ChatData chat_{devServerDataDir()};
    QX_EMSettingServers settings_;
    QX_ChatMenuServers menu_;
};

TEST_F(ChatDevServer, FriendSettingsAndDeletionShowInLaterReads) {
    EXPECT_EQ(details("10002").isFriends, "1");
    EXPECT_EQ(details("10002").stick, "0");

    bool pinned = false;
    settings_.topAndDisturbAndBlackFriendShipWithUrl(QX_EMSettingServers::postUrl(chatBase(), "friendsset.json?"),
                                                     QX_EMSettingServers::friendssetForm("10001", "10002", "1", "0", "0"),
                                                     0, "1", [&](int, const QString &) { pinned = true; }, {});
    wait([&] { return pinned; });
    EXPECT_EQ(details("10002").stick, "1");

    bool deleted = false;
    settings_.deleteFriendShipWithUrl(QX_EMSettingServers::frienddeleversion6Url(chatBase(), "10001", "10002"), "10002",
                                      [&] { deleted = true; }, {});
    wait([&] { return deleted; });
    EXPECT_EQ(details("10002").isFriends, "0");

    // A second deletion is refused: there is no friendship left.
    QString failure;
    settings_.deleteFriendShipWithUrl(QX_EMSettingServers::frienddeleversion6Url(chatBase(), "10001", "10002"), "10002",
                                      {}, [&](const QString &text) { failure = text.isNull() ? "<null>" : text; });
    wait([&] { return !failure.isEmpty(); });
}

TEST_F(ChatDevServer, CircleOwnershipIsCheckedAndMembersChange) {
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
    EXPECT_EQ(members("1"), (QStringList{"10001", "10002", "10003", "10004"}));

    // Only the owner removes members: 10001 does not own circle 2.
    QString refused;
    settings_.deleteGroupListMemberWithUrl(QX_EMSettingServers::exitcirleRemoveMemberUrl(chatBase(), "2", "10001", "10006"),
                                           {}, {}, [&](const QString &) { refused = "refused"; });
    wait([&] { return !refused.isEmpty(); });
    EXPECT_TRUE(members("2").contains("10006"));

    bool removed = false;
    settings_.deleteGroupListMemberWithUrl(QX_EMSettingServers::exitcirleRemoveMemberUrl(chatBase(), "1", "10001", "10004"),
                                           {}, [&] { removed = true; }, {});
    wait([&] { return removed; });
    EXPECT_EQ(members("1"), (QStringList{"10001", "10002", "10003"}));

    QString left;
    settings_.deleteGroupWithUrl(QX_EMSettingServers::exitcirleLeaveUrl(chatBase(), "2", "10001"), 1,
                                 [&](const QString &text) { left = text; }, {});
    wait([&] { return !left.isEmpty(); });
    EXPECT_EQ(left, "退出圈子成功!");
    EXPECT_FALSE(members("2").contains("10001"));
}

TEST_F(ChatDevServer, OnlyTheOwnerChangesACirclesPictureWhichIsThenServed) {
    const QByteArray jpeg("\xff\xd8\xff\xe0 circle picture");
    QString outcome;
    settings_.setGroupIconImageWithURLString(QX_EMSettingServers::postUrl(chatBase(), "updategroupimage.json"),
                                             QX_EMSettingServers::updategroupimageForm("10001", "2"), jpeg, "file",
                                             "20160504101010.jpg", "jpg", [&] { outcome = "ok"; },
                                             [&](const QString &) { outcome = "refused"; });
    wait([&] { return !outcome.isEmpty(); });
    EXPECT_EQ(outcome, "refused") << "circle 2 belongs to 10002";

    outcome.clear();
    settings_.setGroupIconImageWithURLString(QX_EMSettingServers::postUrl(chatBase(), "updategroupimage.json"),
                                             QX_EMSettingServers::updategroupimageForm("10001", "1"), jpeg, "file",
                                             "20160504101010.jpg", "jpg", [&] { outcome = "ok"; },
                                             [&](const QString &) { outcome = "refused"; });
    wait([&] { return !outcome.isEmpty(); });
    ASSERT_EQ(outcome, "ok");

    std::optional<QX_EMGroupEntity> circle;
    settings_.requestEMGroupControllerWithUrl(QX_EMSettingServers::groupinfoUrl(chatBase(), "10001", "1"),
                                              [&](const QList<QX_EMGroupEntity> &rows) { circle = rows.value(0); }, {});
    wait([&] { return circle.has_value(); });
    ASSERT_FALSE(circle->image.isEmpty());
    QByteArray served;
    bool fetched = false;
    HttpClient client;
    client.getRaw(circle->image, {}, [&](const QByteArray &body) {
        served = body;
        fetched = true;
    }, [&] { fetched = true; });
    wait([&] { return fetched; });
    EXPECT_EQ(served, jpeg);
}

TEST_F(ChatDevServer, PrivacySwitchesAreKeptForTheRun) {
    QString status;
    menu_.getSelfStatusWithIpChatAddress(chatBase(), "10001", [&](const QString &text) { status = text; }, {});
    wait([&] { return !status.isEmpty(); });
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "0", "1"}));

    QString changed;
    menu_.setMsgActionWithURLStr(chatBase() + "setting.json", QX_ChatMenuServers::settingForm("10001", true, true, false),
                                 [&](const QString &text) { changed = text; }, {});
    wait([&] { return !changed.isEmpty(); });
    EXPECT_EQ(changed, "修改成功");

    QX_ChatMenuServers other;
    QString again;
    other.getSelfStatusWithIpChatAddress(chatBase(), "10001", [&](const QString &text) { again = text; }, {});
    wait([&] { return !again.isEmpty(); });
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "1", "0"}));
}

TEST_F(ChatDevServer, PhoneContactsAndPeopleYouMayKnow) {
    std::optional<QX_PhoneContactsResult> contacts;
    menu_.getDataWithPhoneNumberURLString(
        chatBase() + "getphonenumquery.json?", {{"13800000001", "周远"}, {"13800000004", "赵敏"}, {"13900000000", "无"}},
        QX_ChatMenuServers::getphonenumqueryForm("10001", {"13800000001", "13800000004", "13900000000"}),
        [&](const QX_PhoneContactsResult &result) { contacts = result; }, {});
    wait([&] { return contacts.has_value(); });
    EXPECT_EQ(contacts->letters, (QStringList{"Z"}));
    EXPECT_EQ(contacts->groups.value("Z").size(), 2);

    QStringList suggested;
    bool done = false;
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
    EXPECT_TRUE(suggested.contains("10004"));
}

}  // namespace
