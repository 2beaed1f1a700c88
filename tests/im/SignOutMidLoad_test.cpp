#include "tests/im/HubFixture.h"

#include "core/QX_StoreDB.h"
#include "core/QX_UserLoginEntity.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "tests/support/ClientRequests.h"
#include "tests/support/ReplyGate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// What the chat module holds for each of the two users: one friend, one circle, one shielded
// person each, and the person look-up naming whoever is asked for.
QJsonArray rowsOf(const QString &endpoint, const QString &userId, const QString &searched) {
    const bool first = userId == QLatin1String("12");
    if (endpoint == QLatin1String("userbookinfo.json")) {
        return {QJsonObject{{"userId", first ? "25" : "26"}, {"name", first ? "林晓的朋友" : "周远的朋友"}}};
    }
    if (endpoint == QLatin1String("grouplist.json")) {
        return {QJsonObject{{"groupId", first ? "1" : "2"},
                            {"easemobGroupId", first ? "9001" : "9002"},
                            {"groupName", first ? "林晓的圈子" : "周远的圈子"}}};
    }
    if (endpoint == QLatin1String("queryshield.json")) {
        return {QJsonObject{{"easemobUserName", first ? "100025" : "100027"},
                            {"isShield", "1"},
                            {"realName", first ? "林晓屏蔽的人" : "周远屏蔽的人"},
                            {"headPortrait", ""}}};
    }
    const QString id = QString::number(searched.toLongLong() - 100000);
    return {QJsonObject{{"userId", id}, {"name", "查到的人" + id}}};
}

// Every row's `column` in a store's file, read as it lies on disk (none when there is no file).
QStringList onDisk(const QString &userId, const QString &file, const QString &key, const char *column) {
    const QString path = QDir(Container::documents()).filePath(userId + "Data/" + userId + file);
    QStringList values;
    if (!QFileInfo::exists(path)) {
        return values;
    }
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::Mode::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return values;
    }
    SqliteStatement select =
        db.prepare(QStringLiteral("SELECT %1 FROM '%%2%3%'").arg(QLatin1String(column), userId, key));
    while (select.step()) {
        values << select.columnText(0);
    }
    return values;
}

}  // namespace

// User 12 signs out while a reply the app asked for on 12's behalf is still on its way, and user
// 13 signs in. When that reply comes, whatever it answers, nothing of it lands in 13's stores and
// 13's address data still shows as loading; once 13's own has come, 13 holds its own friend,
// circle and shielded person alone, and has learnt of nobody.
class HubAccountSwitch : public HubFixture {
protected:
    bool signInFirst() const override { return false; }

    void SetUp() override {
        HubFixture::SetUp();
        ASSERT_FALSE(service_->createAccount("100013", EMAccountRule::passwordForAccount("100013")));
        for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json", "searchfriends.json"}) {
            const QString name = QString::fromLatin1(endpoint);
            server_.on(kChatModule, name, [gate = gate_, name](const TestServer::Request &request) {
                const QString userId = request.value("userId");
                gate->waitWhileHeld(userId + ":" + name);
                const QJsonObject reply{
                    {"status", 1}, {"msg", ""}, {"data", rowsOf(name, userId, request.value("searchValue"))}};
                return TestServer::Reply{200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact)};
            });
        }
    }

    // The sign-in screen's hand-off: the session's user, then messaging and the address data.
    void signIn(const QString &userId) {
        QX_UserLoginEntity record;
        record.userId = userId;
        session_.signInWithRecord(record);
        const QX_EMChatManager::AddressDataUrls urls =
            QX_EMChatManager::addressDataUrls(server_.moduleUrl(kChatModule), userId);
        hub_->loginEMWithGroupListURLString(urls.groupListUrl, urls.userBookUrl, urls.shieldUrl, urls.shieldParameters);
    }
    // What 退出登录 does to the session and messaging.
    void signOut() {
        session_.signOutUser();
        client()->logout(true);
    }
    // What the user's stores hold on disk: the user book's names, the circles' names, the shielded
    // people's names and the people the look-ups named.
    static QStringList stored(const QString &userId) {
        QStringList rows;
        for (const QString &name : onDisk(userId, "userBookCenters.db", "userBook", "name")) {
            rows << "book " + name;
        }
        for (const QString &name : onDisk(userId, "GroupModelCenters.db", "GroupBook", "groupName")) {
            rows << "circle " + name;
        }
        for (const QString &name : onDisk(userId, "IsShieldEntity.db", "IsShieldBook", "realName")) {
            rows << "shield " + name;
        }
        for (const QString &name : onDisk(userId, "People.db", "People", "name")) {
            rows << "person " + name;
        }
        return rows;
    }
    bool asked(const QString &userId, const QString &endpoint) const {
        for (const TestServer::Request &request : server_.requests(kChatModule, endpoint)) {
            if (request.value("userId") == userId) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<ReplyGate> gate_ = std::make_shared<ReplyGate>();
};

TEST_F(HubAccountSwitch, RepliesToTheUserWhoSignedOutLandInNeitherTheNextUsersStoresNorItsState) {
    struct Case {
        const char *name;
        const char *held;           // 12's request still on its way when 12 signs out
        std::function<void()> ask;  // what asks, once 12's address data is in; none: 12's sign-in
    };
    const QList<Case> cases{
        {"the user book", "userbookinfo.json", {}},
        {"the circle list", "grouplist.json", {}},
        {"the shield list", "queryshield.json", {}},
        {"a reload of the circles", "grouplist.json",
         [this] { hub_->requestAndRefreshEMGroupDataToDBWithSucceedBlock({}, {}); }},
        {"the look-up of a sender", "searchfriends.json", [] { QX_PersonNames::shared()->lookUpOnce("25"); }},
        {"the look-up of a new friend", "searchfriends.json",
         [] { QX_ContactManager::defaultContactManager()->_didReceiveAddedFromUsername("100028"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString held = QString::fromLatin1(c.held);
        if (!c.ask) {
            gate_->hold("12:" + held);
        }
        signIn("12");
        if (c.ask) {
            ASSERT_TRUE(ui::waitFor([&] { return session_.loginType == 0u; }, 5000, "12's address data"));
            waitHandled();
            gate_->hold("12:" + held);
            c.ask();
        }
        ASSERT_TRUE(ui::waitFor([&] { return asked("12", held); }, 5000, "12's request"));

        signOut();
        // 13's own user book waits until 12's reply has been handled: 13's load is under way then.
        gate_->hold("13:userbookinfo.json");
        signIn("13");
        ASSERT_TRUE(ui::waitFor([&] { return asked("13", "userbookinfo.json"); }, 5000, "13's user book"));
        gate_->release("12:" + held);
        const int port = server_.port();
        ASSERT_TRUE(ui::waitFor([&] { return ClientRequests::sentTo(port) - ClientRequests::endedTo(port) == 1; },
                                5000, "12's reply"));
        ui::spin();
        // 13 has nothing yet, and its address data is still loading.
        EXPECT_EQ(stored("13"), QStringList{});
        EXPECT_EQ(session_.loginType, 1u);

        gate_->release("13:userbookinfo.json");
        ASSERT_TRUE(ui::waitFor([&] { return session_.loginType == 0u; }, 5000, "13's address data"));
        waitHandled();

        EXPECT_EQ(stored("13"), (QStringList{"book 周远的朋友", "circle 周远的圈子", "shield 周远屏蔽的人"}));
        EXPECT_EQ(session_.loginType, 0u);

        // The next case starts from nothing stored.
        signOut();
        waitHandled();
        QX_StoreDB::resetAllShared();
        QX_PersonNames::reset();
        for (const char *user : {"12Data", "13Data"}) {
            ASSERT_TRUE(QDir(QDir(Container::documents()).filePath(user)).removeRecursively());
        }
        server_.clearRequests();
    }
}
