/*
 * Checks the downloads that fill the local people, circle and shield tables, from the HTTP reply
 * to the stored row. Typically a test puts a canned reply on the loopback server, runs a loader
 * until its success or failure callback, and then reads the shared stores. Together the cases fix
 * how replies count: an empty list is a full answer, a reply without a list changes nothing, and
 * one that is refused, unreadable or impossible to store fails and leaves the tables as they were.
 * The stores belong to the process, so the fixture resets them before and after a test.
 */
#include "im/QX_AddressListServers.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMGroupServers.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/foundation/Sqlite.h"

#include "core/AppDelegate.h"
#include "platform/ui/Application.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestServer.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

namespace {

using ui::processEvents;
using ui::waitFor;

const QString kChat = QStringLiteral("lomira-chat-mobile2");

// Text that does not parse, or whose top level is no object, becomes an empty object without an
// error. Tests that want a damaged body therefore pass a QByteArray to the server instead.
QJsonObject json(const char *text) {
    return QJsonDocument::fromJson(text).object();
}

class AddressDataLoaders : public testing::Test {
protected:
    void SetUp() override {
        resetStores();
        Application::shared().setDelegate(&session_);
        // Shield rows are kept per user, as the last test shows, so the id has to be set before
        // anything is stored.
        session_.idUser = QStringLiteral("12");
    }
    void TearDown() override {
        resetStores();
        // session_ is a member and dies with the fixture, so Application must not keep its
        // address.
        Application::shared().setDelegate(nullptr);
    }
    static void resetStores() {
        QX_StoreDB::resetAllShared();
    }
    // The endpoint brings its own question mark, as in "grouplist.json?", while routes on the
    // server are registered without it.
    QString url(const QString &endpoint, const QString &query = {}) const {
        return server_.moduleUrl(kChat) + endpoint + query;
    }

    // Runs the user-book download; true when success was called.
    bool loadBook(QX_AddressListServers &servers, QX_FriendList *out = nullptr) {
        // 0 means no answer yet, 1 success and 2 failure. The callbacks write to locals by
        // reference, so the function waits for one of them before it returns; if the wait runs
        // out, the EXPECT fails and the result is false.
        int outcome = 0;
        servers.requestAddressListWithUrl(
            url("userbookinfo.json?", "userId=12&userType=2"),
            [&](const QX_FriendList &friends) {
                outcome = 1;
                if (out) {
                    *out = friends;
                }
            },
            [&] { outcome = 2; });
        EXPECT_TRUE(waitFor([&] { return outcome != 0; }));
        return outcome == 1;
    }
    bool loadCircles(QList<QX_EMGroupEntity> *out = nullptr) {
        // Local to the call, so the wait below also keeps the loader alive until its reply has
        // been handled.
        QX_EMGroupServers servers;
        int outcome = 0;
        servers.requestGroupListWithUrl(
            url("grouplist.json?", "userId=12"),
            [&](const QList<QX_EMGroupEntity> &circles) {
                outcome = 1;
                if (out) {
                    *out = circles;
                }
            },
            [&] { outcome = 2; });
        EXPECT_TRUE(waitFor([&] { return outcome != 0; }));
        return outcome == 1;
    }
    // The success callback carries no data here, so callers look into the shield store for the
    // result.
    bool loadShields(QX_AddressListServers &servers) {
        int outcome = 0;
        servers.requestedShieldDataWithShieldURLString(url("queryshield.json?"), {{"userId", "12"}},
                                                       [&] { outcome = 1; }, [&] { outcome = 2; });
        EXPECT_TRUE(waitFor([&] { return outcome != 0; }));
        return outcome == 1;
    }

    AppDelegate session_;
    TestServer server_;
};

// User 5 comes twice. The later entry names neither isFriends nor sex, and the row still ends up
// as a friend with a null sex: the download marks people as friends, and a later entry replaces
// the earlier one whole instead of being merged into it.
TEST_F(AddressDataLoaders, UserBookIsSavedAsFriendsWithTheLaterOfTwoEntriesKept) {
    server_.on(kChat, "userbookinfo.json", json(R"({"status":1,"msg":"","data":[
        {"userId":"5","name":"Zhang","isFriends":"0","sex":"男"},
        {"userId":"6","name":"李"},
        {"userId":"7","name":"9x"},
        {"userId":"8","name":""},
        {"userId":"5","name":"Zhou","age":3}]})"));
    QX_AddressListServers servers;
    QX_FriendList friends;
    ASSERT_TRUE(loadBook(servers, &friends));

    const QX_UserBookEntity zhou = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("5");
    EXPECT_EQ(zhou.name, "Zhou");
    EXPECT_EQ(zhou.isFriends, "1");
    EXPECT_TRUE(zhou.sex.isNull());
    // Nobody is black-listed ("0") by the download, so the friend list is read as the server sent it;
    // rows with an empty blacklist are kept.
    EXPECT_EQ(friends.keys, (QStringList{"L", "Z", "#"}));
    // Users 7 ("9x") and 8 (empty name) have no letter to be filed under, so both land in "#",
    // which comes after the letters. 李 is filed under L by its pronunciation.
    EXPECT_EQ(friends.groups.value("#").size(), 2);

    // value(0) gives a default request when none arrived, so the checks below fail cleanly instead
    // of reading past the end of the list.
    const auto request = server_.requests(kChat, "userbookinfo.json").value(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "userId=12&userType=2");
}

TEST_F(AddressDataLoaders, ASecondDownloadReplacesPeopleByIdAndKeepsTheOthers) {
    QX_AddressListServers servers;
    QList<QX_UserBookEntity> first;
    // 300 people go in as one batch; the first, the last and the renamed one are looked up
    // afterwards.
    for (int i = 1; i <= 300; ++i) {
        QX_UserBookEntity person;
        person.userId = QString::number(i);
        person.name = QStringLiteral("第%1位").arg(i);
        first.append(person);
    }
    servers.saveDataWithDataMutArray(first);
    QX_UserBookEntity renamed;
    renamed.userId = "150";
    renamed.name = "改名";
    // Saves a batch of one directly, without a download. The other 299 are not named in it and
    // must stay.
    servers.saveDataWithDataMutArray({renamed});

    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    EXPECT_EQ(book->getOneUserBookModelWithUserId("1").name, "第1位");
    EXPECT_EQ(book->getOneUserBookModelWithUserId("150").name, "改名");
    EXPECT_EQ(book->getOneUserBookModelWithUserId("300").name, "第300位");
    // Counts the rows in the database file through a connection of its own. A second row for user
    // 150 would make 301, which a lookup by id could hide.
    SqliteDatabase db;
    ASSERT_TRUE(db.open(book->databasePath(), SqliteDatabase::Mode::ReadOnly));
    // The percent signs are part of the table's name, not a search pattern, and the name needs
    // quotes because of them.
    SqliteStatement count = db.prepare("SELECT count(*) FROM '%" + book->keyString() + "%'");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt(0), 300);
}

// A user book the phone cannot keep (the disk is full) is a failed load, as one the server did
// not give: the address data says so (its failure, the 快信 tab's retry) instead of going on with a
// book it did not store, and the book as it was is all there.
TEST_F(AddressDataLoaders, AUserBookTheFullDiskCannotTakeFailsTheLoadAndKeepsTheBook) {
    server_.on(kChat, "userbookinfo.json", json(R"({"status":1,"msg":"","data":[{"userId":"5","name":"周远"}]})"));
    QX_AddressListServers servers;
    ASSERT_TRUE(loadBook(servers));
    // Changes user 5 and adds user 6, so a write that got only halfway would show in one of the
    // two.
    server_.on(kChat, "userbookinfo.json", json(R"({"status":1,"msg":"","data":[
        {"userId":"5","name":"周远远"},{"userId":"6","name":"林晓"}]})"));

    FullDisk disk;
    // Makes sure the disk really is full; otherwise the failure expected below could have another
    // cause or not come at all.
    ASSERT_TRUE(disk.isFull());
    const bool loaded = loadBook(servers);
    // Room is given back before the checks, so that reading the book and the later retry do not
    // run into the full disk themselves.
    disk.release();
    EXPECT_FALSE(loaded);
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    EXPECT_EQ(book->getOneUserBookModelWithUserId("5").name, "周远");
    // A null userId is how the lookup says there is no such person. With the old name of user 5
    // above, it shows that nothing of the failed batch stayed.
    EXPECT_TRUE(book->getOneUserBookModelWithUserId("6").userId.isNull());

    // The same reply is still on the server, so the retry differs from the failed load only in
    // having room.
    ASSERT_TRUE(loadBook(servers)) << "with room again";
    EXPECT_EQ(book->getOneUserBookModelWithUserId("6").name, "林晓");
}

// The circle list, the shield list and the end of friendships a friend list brings, each on a
// disk that is full: a failed load (the 快信 tab's retry asks again), with what was stored all
// there, instead of a load that went on as if the phone held the server's lists.
TEST_F(AddressDataLoaders, ListsTheFullDiskCannotTakeFailTheirLoadsAndKeepWhatWasStored) {
    QX_AddressListServers servers;
    // One loader with two replies and a reader for its store. The expected text is what the first
    // reply left, so it must read the same after the second one fails.
    struct Case {
        const char *what;
        const char *endpoint;
        const char *before;  // the reply stored first
        const char *after;   // the reply the full disk meets
        std::function<bool()> load;
        std::function<QString()> stored;
        QString expected;
    };
    // In the last case the reply has no rows to save. What the full disk has to refuse is ending
    // the friendship with user 5, which is why isFriends is still "1".
    const Case cases[] = {
        {"the circle list", "grouplist.json",
         R"({"status":1,"data":[{"circleId":"9","circleName":"读书会","easemobGroupId":"g9"}]})",
         R"({"status":1,"data":[{"circleId":"10","circleName":"羽毛球社","easemobGroupId":"g10"}]})",
         [&] { return loadCircles(); },
         [] {
             // Joins the names of all stored circles, so a table that was emptied, replaced or
             // added to gives a different text.
             QStringList names;
             for (const QX_EMGroupEntity &circle : QX_EMGroupDB::defaultEMGroupDB()->getAllgroupListModelToArray()) {
                 names << circle.groupName;
             }
             return names.join(",");
         },
         "读书会"},
        {"the shield list", "queryshield.json",
         R"({"status":1,"msg":"","data":[{"easemobUserName":"100025","headPortrait":"","isShield":"1","realName":"Li"}]})",
         R"({"status":1,"msg":"","data":[{"easemobUserName":"100026","headPortrait":"","isShield":"1","realName":"Wen"}]})",
         [&] { return loadShields(servers); },
         [] {
             QX_EMIsShieldDB *shields = QX_EMIsShieldDB::defaultEMIsShieldDB();
             // Accounts 100025 and 100026 are looked up as 25 and 26. "1/" means that 25 is still
             // hidden and that 26, from the refused reply, has no row and so adds nothing after
             // the slash.
             return shields->getOneIsShieldModelWithEasemobUserName("25").isShield + "/" +
                    shields->getOneIsShieldModelWithEasemobUserName("26").isShield;
         },
         "1/"},
        {"an empty friend list", "userbookinfo.json", R"({"status":1,"msg":"","data":[{"userId":"5","name":"周远"}]})",
         R"({"status":1,"msg":"","data":[]})", [&] { return loadBook(servers); },
         [] { return QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId("5").isFriends; }, "1"},
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, since the assertions are the same lines for all of
        // them.
        SCOPED_TRACE(c.what);
        server_.on(kChat, c.endpoint, json(c.before));
        ASSERT_TRUE(c.load());
        server_.on(kChat, c.endpoint, json(c.after));
        // Made anew in each round, after the first reply is stored, and released before the store
        // is read.
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        const bool loaded = c.load();
        disk.release();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(c.stored(), c.expected);
    }
}

TEST_F(AddressDataLoaders, FriendSearchFindsStrangersThatAreNotBlackListed) {
    QX_AddressListServers servers;
    QX_UserBookEntity a;
    a.userId = "1";
    a.nickName = "Anna";
    a.isFriends = "0";
    a.blacklist = "0";
    // A copy that differs in its id and its blacklist, so the flag decides which of the two is
    // found.
    QX_UserBookEntity b = a;
    b.userId = "2";
    b.blacklist = "";
    servers.saveDataWithDataMutArray({a, b});

    // "a" matches the nickname Anna, which both rows have; the row with the empty blacklist is
    // left out.
    const QX_FriendList found = servers.loadDataWithSearchString("a");
    EXPECT_EQ(found.keys, QStringList{"#"});  // no name: the member number
    ASSERT_EQ(found.groups.value("#").size(), 1);
    EXPECT_EQ(found.groups.value("#").first().userId, "1");
    // An empty search text finds nobody rather than everybody.
    EXPECT_TRUE(servers.loadDataWithSearchString("").keys.isEmpty());
    // The full list does hold both rows, again under "#" because neither has a name.
    EXPECT_EQ(servers.loadDataWithUserBookDBWithFriendFlage(true).groups.value("#").size(), 2);
}

TEST_F(AddressDataLoaders, UserBookFailuresCallFailureAndStoreNothing) {
    // The refused reply carries a person on purpose: if the status were ignored, user 5 would turn
    // up in the final check.
    server_.on(kChat, "userbookinfo.json", json(R"({"status":0,"data":[{"userId":"5"}]})"));
    QX_AddressListServers servers;
    EXPECT_FALSE(loadBook(servers));
    server_.on(kChat, "userbookinfo.json", QByteArray("not json"));
    EXPECT_FALSE(loadBook(servers));
    // Accepted by its status, but data is an object and not a list. That counts as success with
    // nothing to store.
    server_.on(kChat, "userbookinfo.json", json(R"({"status":1,"data":{"userId":"5"}})"));
    EXPECT_TRUE(loadBook(servers));
    // Read once at the end, so it covers all three replies.
    EXPECT_TRUE(QX_EMUserBookDB::defaultUserBookDB()->getAllUserBookModelToDictionary().isEmpty());
}

TEST_F(AddressDataLoaders, CircleListRebuildsTheTableFromCirclesWithAnIMGroup) {
    QX_EMGroupEntity added;
    added.groupId = "3";
    added.easemobGroupId = "g3";
    // A circle put in locally, with a mark in other5. The server's list does not name it, and the
    // rebuild drops it in spite of the mark.
    added.other5 = "MessageAdd";
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(added);

    server_.on(kChat, "grouplist.json", json(R"({"status":1,"data":[
        {"circleId":"10","circleName":"Ten","easemobGroupId":"g10","cnt":4},
        {"circleId":"9","circleName":"Nine","easemobGroupId":"g9"},
        {"circleId":"11","circleName":"No IM"}]})"));
    QList<QX_EMGroupEntity> circles;
    ASSERT_TRUE(loadCircles(&circles));
    // Circle 11 has no messaging group and is skipped, which leaves two of the three.
    ASSERT_EQ(circles.size(), 2);
    // Circle 9 comes before 10 although the reply has them the other way round. Comparing the ids
    // as text would put "10" first.
    EXPECT_EQ(circles.at(0).groupName, "Nine");
    EXPECT_EQ(circles.at(1).groupMemberNumberString(), "4");
    // A lookup that finds nothing returns an empty entity, so equality with one means the row is
    // gone.
    EXPECT_EQ(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("3"), QX_EMGroupEntity{});

    // A second object that downloads nothing itself: what it returns comes from the shared table.
    QX_EMGroupServers local;
    // "te" finds "Ten" whatever the case of the letters, and not "Nine".
    EXPECT_EQ(local.loadGroupDataWithKeyString("te").size(), 1);
    EXPECT_EQ(local.loadAllGroupData().size(), 2);

    // A refused or damaged reply keeps the circles the user had.
    server_.on(kChat, "grouplist.json", json(R"({"status":0})"));
    EXPECT_FALSE(loadCircles());
    EXPECT_EQ(local.loadAllGroupData().size(), 2);
    server_.on(kChat, "grouplist.json", QByteArray("<html>busy</html>"));
    EXPECT_FALSE(loadCircles());
    server_.on(kChat, "grouplist.json", json(R"({"status":1,"data":{"circleId":"10"}})"));
    // Success and yet no change: without a list in data there is nothing to rebuild the table
    // from, so both circles stay.
    EXPECT_TRUE(loadCircles());
    EXPECT_EQ(local.loadAllGroupData().size(), 2);

    // An empty list is no circles at all; two entries of one circle leave the later.
    server_.on(kChat, "grouplist.json", json(R"({"status":1,"data":[
        {"circleId":"9","circleName":"Old","easemobGroupId":"g9"},
        {"circleId":"9","circleName":"New","easemobGroupId":"g9"}]})"));
    ASSERT_TRUE(loadCircles(&circles));
    // Circle 10 is gone as well, because the new list replaces the table instead of adding to it.
    ASSERT_EQ(circles.size(), 1);
    EXPECT_EQ(circles.at(0).groupName, "New");
    server_.on(kChat, "grouplist.json", json(R"({"status":1,"data":[]})"));
    ASSERT_TRUE(loadCircles(&circles));
    EXPECT_TRUE(circles.isEmpty());
}

TEST_F(AddressDataLoaders, PeopleMissingFromTheFriendListAreNoFriendsAnyMore) {
    server_.on(kChat, "userbookinfo.json", json(R"({"status":1,"data":[
        {"userId":"5","name":"Zhang"},{"userId":"6","name":"Li"}]})"));
    QX_AddressListServers servers;
    ASSERT_TRUE(loadBook(servers));
    QX_UserBookEntity stranger;
    stranger.userId = "7";
    stranger.name = "Wen";
    stranger.isFriends = "0";
    // Put in directly as a stranger, to show that a download which does not name somebody leaves a
    // stranger a stranger.
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(stranger);

    server_.on(kChat, "userbookinfo.json", json(R"({"status":1,"data":[{"userId":"6","name":"Li"}]})"));
    QX_FriendList friends;
    ASSERT_TRUE(loadBook(servers, &friends));
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    // User 5 is missing from the second list. The row is kept and only its isFriends goes from "1"
    // to "0".
    const QX_UserBookEntity former = book->getOneUserBookModelWithUserId("5");
    EXPECT_EQ(former.isFriends, "0");
    EXPECT_EQ(former.name, "Zhang");  // kept for the names of earlier chats
    EXPECT_EQ(book->getOneUserBookModelWithUserId("6").isFriends, "1");
    EXPECT_EQ(book->getOneUserBookModelWithUserId("7").isFriends, "0");
    // The list handed to the callback holds friends only: Li under L, and no Z for Zhang although
    // that row still exists.
    EXPECT_EQ(friends.keys, QStringList{"L"});

    // A reply without a list says nothing about anybody.
    server_.on(kChat, "userbookinfo.json", json(R"({"status":1,"data":{"userId":"9"}})"));
    // Were this taken as an empty list, user 6 would lose the friendship here.
    ASSERT_TRUE(loadBook(servers));
    EXPECT_EQ(book->getOneUserBookModelWithUserId("6").isFriends, "1");
}

TEST_F(AddressDataLoaders, ShieldListIsStoredUnderAppUserIds) {
    server_.on(kChat, "queryshield.json", json(R"({"status":1,"msg":"","data":[
        {"easemobUserName":"100025","headPortrait":"h.png","isShield":"1","realName":"Li"}]})"));
    QX_AddressListServers servers;
    ASSERT_TRUE(loadShields(servers));
    // The reply names the account 100025, but the row is found under the app user id 25.
    EXPECT_EQ(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").realName, "Li");

    server_.on(kChat, "queryshield.json", json(R"({"status":1,"msg":"","data":[
        {"easemobUserName":"100025","headPortrait":"h.png","isShield":"0","realName":"Li"}]})"));
    ASSERT_TRUE(loadShields(servers));
    // The same person sent again with "0" updates the stored row.
    EXPECT_EQ(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").isShield, "0");

    // The first of the recorded requests. Unlike the user book, this one is a POST with the user
    // id in its form.
    const auto request = server_.requests(kChat, "queryshield.json").value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.form.contains(qMakePair(QString("userId"), QString("12"))));

    // The list is the whole shield list: a person it no longer names is not hidden any more.
    server_.on(kChat, "queryshield.json", json(R"({"status":1,"msg":"","data":[
        {"easemobUserName":"100026","headPortrait":"","isShield":"1","realName":"Wen"}]})"));
    ASSERT_TRUE(loadShields(servers));
    // User 25 is removed, not set to "0": the lookup returns an entity with a null name.
    EXPECT_TRUE(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").easemobUserName.isNull());
    EXPECT_EQ(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("26").isShield, "1");

    // Refused, or too short to be a list: the shield list stays.
    server_.on(kChat, "queryshield.json", json(R"({"status":2})"));
    EXPECT_FALSE(loadShields(servers));
    server_.on(kChat, "queryshield.json", json(R"({"status":1})"));
    // Status 1 without data is a success that changes nothing, whereas an empty list would clear
    // the rows.
    EXPECT_TRUE(loadShields(servers));
    EXPECT_EQ(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("26").isShield, "1");
}

TEST_F(AddressDataLoaders, ANewUserWithAnEmptyShieldListIsNotFilteredByTheLastUsersRows) {
    server_.on(kChat, "queryshield.json", json(R"({"status":1,"msg":"","data":[
        {"easemobUserName":"100025","headPortrait":"","isShield":"1","realName":"Li"}]})"));
    QX_AddressListServers servers;
    ASSERT_TRUE(loadShields(servers));
    ASSERT_EQ(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").isShield, "1");

    // Changes the user on the same session and leaves the stores open, as when another person
    // signs in while the app runs.
    session_.idUser = QStringLiteral("13");
    server_.on(kChat, "queryshield.json", json(R"({"status":1,"msg":"","data":[]})"));
    ASSERT_TRUE(loadShields(servers));
    // User 13 sees no row for 25, neither from the empty list nor left over from user 12.
    EXPECT_TRUE(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").easemobUserName.isNull());
    // Back as user 12 the row is there again: the empty list cleared the rows of user 13 alone.
    session_.idUser = QStringLiteral("12");
    EXPECT_EQ(QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("25").isShield, "1");
}

}  // namespace
