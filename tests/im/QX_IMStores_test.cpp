/*
 * Checks the local SQLite stores behind the chat screens: user book, circles, shields, kept people
 * and message extensions, together with the records that are filled from server replies or message
 * attributes. The signed-in user's id selects the file and table of the per-user stores on each
 * call, while message extensions share one file and are told apart by an owner column. Tests write
 * through a store and read back through it, and where the file itself matters they open it a
 * second time with a plain read-only connection. The shared stores are reset around each test, and
 * also before a test deletes a database file to put another in its place.
 */
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// Signs in user "12" through a local AppDelegate. The stores take the user from the application's
// delegate, so assigning session_.idUser in the middle of a test switches them to another user
// without a reset.
class IMStores : public testing::Test {
protected:
    void SetUp() override {
        resetAll();
        Application::shared().setDelegate(&session_);
        session_.idUser = QStringLiteral("12");
    }
    // The delegate points at a member of this fixture, so it is cleared before the fixture is
    // destroyed. The stores are reset first, while the session still exists.
    void TearDown() override {
        resetAll();
        Application::shared().setDelegate(nullptr);
    }
    static void resetAll() {
        QX_StoreDB::resetAllShared();
    }

    // The shared instance is asked for on each call instead of being kept, so no pointer from
    // before a resetAll is used after it.
    static QX_EMUserBookDB *book() { return QX_EMUserBookDB::defaultUserBookDB(); }
    static QX_EMGroupDB *circles() { return QX_EMGroupDB::defaultEMGroupDB(); }
    static QX_EMIsShieldDB *shields() { return QX_EMIsShieldDB::defaultEMIsShieldDB(); }

    // The defaults describe an ordinary friend: blacklist "0" and isFriends "1". Tests pass other
    // values to reach the filters, the empty blacklist included, which the search and the friend
    // list treat differently.
    static QX_UserBookEntity person(const QString &id, const QString &name, const QString &blacklist = "0",
                                    const QString &isFriends = "1") {
        QX_UserBookEntity entity;
        entity.userId = id;
        entity.name = name;
        entity.blacklist = blacklist;
        entity.isFriends = isFriends;
        return entity;
    }
    // What the callers do to save an entry.
    static void save(const QX_UserBookEntity &entity) {
        // The old row has to go first: userId is unique in the table and inserting an existing id
        // leaves the old row as it was, so a plain insert would lose the new values without a
        // sign.
        if (!book()->getOneUserBookModelWithUserId(entity.userId).userId.isEmpty()) {
            book()->deleteObjectWithUserId(entity.userId);
        }
        book()->insertUserBookEntity(entity);
    }
    static QString documentsFile(const QString &relative) { return QDir(Container::documents()).filePath(relative); }
    static QStringList tables(const QString &file) {
        SqliteDatabase db;
        QStringList out;
        // Read-only, so that looking does not create the file that the test is asking about. A
        // file that cannot be opened gives an empty list, which then fails the caller's
        // comparison.
        if (!db.open(file, SqliteDatabase::Mode::ReadOnly)) {
            return out;
        }
        SqliteStatement s = db.prepare("SELECT name FROM sqlite_master WHERE type='table'");
        while (s.step()) {
            out.append(s.columnText(0));
        }
        return out;
    }
    static QStringList ids(const QList<QX_UserBookEntity> &rows) {
        QStringList out;
        for (const auto &row : rows) {
            out.append(row.userId);
        }
        return out;
    }
    static QStringList groupIds(const QList<QX_EMGroupEntity> &rows) {
        QStringList out;
        for (const auto &row : rows) {
            out.append(row.groupId);
        }
        return out;
    }

    AppDelegate session_;
};

// One call per store is enough to make its file and table, even a delete that finds nothing. The
// user id appears in the folder, the file name and the table name, and the percent signs are part
// of the table name.
TEST_F(IMStores, EachPerUserStoreHasItsFileAndTable) {
    book()->insertUserBookEntity(person("1", "Li"));
    circles()->deleteGroupModelAllObject();
    shields()->deleteObjectWithEasemobUserName("1");

    EXPECT_EQ(tables(documentsFile("12Data/12userBookCenters.db")), QStringList{"%12userBook%"});
    EXPECT_EQ(tables(documentsFile("12Data/12GroupModelCenters.db")), QStringList{"%12GroupBook%"});
    EXPECT_EQ(tables(documentsFile("12Data/12IsShieldEntity.db")), QStringList{"%12IsShieldBook%"});
    EXPECT_EQ(book()->keyString(), "12userBook");

    SqliteDatabase db;
    ASSERT_TRUE(db.open(documentsFile("12Data/12userBookCenters.db"), SqliteDatabase::Mode::ReadOnly));
    SqliteStatement all = db.prepare("SELECT * FROM '%12userBook%'");
    // The count and the first and last names come from the prepared statement, without stepping
    // it, so they describe the table and not a row.
    ASSERT_EQ(all.columnCount(), 28);
    EXPECT_EQ(all.columnName(0), "userId");
    EXPECT_EQ(all.columnName(27), "nickName");
    ASSERT_TRUE(db.open(documentsFile("12Data/12GroupModelCenters.db"), SqliteDatabase::Mode::ReadOnly));
    EXPECT_EQ(db.prepare("SELECT * FROM '%12GroupBook%'").columnCount(), 23);
}

// A file with only these tables keeps opening: the stores make exactly these tables, and read
// and extend a table made this way.
TEST_F(IMStores, StoredFilesKeepTheirTablesAndColumns) {
    // Expands a list of names into column definitions: "userId,name" becomes "userId Varchar
    // UNIQUE DEFAULT NULL,name Varchar DEFAULT NULL". The whole name is compared, so oldUserId in
    // the circle table stays without UNIQUE. Circles and shields have no userId column and so no
    // unique column at all.
    auto varchars = [](const QString &names) {
        QStringList columns = names.split(',');
        for (QString &c : columns) {
            c += c == "userId" ? " Varchar UNIQUE DEFAULT NULL" : " Varchar DEFAULT NULL";
        }
        return columns.join(',');
    };
    // One store per entry. The file is relative to the documents folder, and the table keeps its
    // single quotes because the text goes straight into SQL.
    struct Case {
        QString file;
        QString table;
        QString columns;
        QString keyColumn;
        std::function<QString(const QString &key)> read;  // the stored row's key column, read through the store
        std::function<void()> write;                      // appends a row through the store
    };
    const Case cases[] = {
        {"12Data/12userBookCenters.db", "'%12userBook%'",
         varchars("userId,isVerify,userName,name,imager,isFriends,signature,remarkName,school,realName,stickTime,"
                  "queryNum,shield,blacklist,sex,disturb,stick,image,string5,string4,string3,string2,string1,string0,"
                  "isShield,headPortrait,easemobUserName,nickName"),
         "userId", [](const QString &key) { return book()->getOneUserBookModelWithUserId(key).userId; },
         [] { book()->insertUserBookEntity(person("new", "Wen")); }},
        {"12Data/12GroupModelCenters.db", "'%12GroupBook%'",
         varchars("circleIntroduce,image,groupName,groupId,easemobGroupId,num,circleType,idType,groupImage,oldUserId,"
                  "stickTime,stick,groupType,disturb,groupRemarkName,other0,other1,other2,other3,other4,other5,"
                  "groupNum,realName"),
         "groupId", [](const QString &key) { return circles()->getOnegroupListModelWithGroupId(key).groupId; },
         [] { circles()->insertGroupModel(QX_EMGroupEntity{}); }},
        {"12Data/12IsShieldEntity.db", "'%12IsShieldBook%'",
         varchars("easemobUserName,headPortrait,isShield,realName,string5,string4,string3,string2,string1,string0"),
         "easemobUserName",
         [](const QString &key) { return shields()->getOneIsShieldModelWithEasemobUserName(key).easemobUserName; },
         [] { shields()->insertIsShieldEntity(QX_EMIsShieldEntity{}); }},
    };
    // Returns the CREATE text that SQLite keeps for each table. It is compared as text, so a
    // changed column order, type or even spacing in a store's statement fails the test, although
    // such a table might work as well.
    auto schema = [](const QString &file) {
        SqliteDatabase db;
        QStringList out;
        if (db.open(file, SqliteDatabase::Mode::ReadOnly)) {
            SqliteStatement s = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'table'");
            while (s.step()) {
                out.append(s.columnText(0));
            }
        }
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The same text is the expectation for a table the store makes and the statement that
        // builds the earlier file below, so both halves of the loop speak of one schema.
        const QString expected = "CREATE TABLE " + c.table + " (" + c.columns + ")";
        // A fresh file.
        resetAll();
        c.write();
        // A list with one entry also says that the store makes no second table. The index behind
        // UNIQUE has another type in sqlite_master and is not listed.
        EXPECT_EQ(schema(documentsFile(c.file)), QStringList{expected});

        // A file made before, with a row in it.
        resetAll();
        // The reset comes before the removal so that no shared store goes on working with the
        // deleted file. The ASSERT also confirms that the first half really made the file at this
        // path.
        ASSERT_TRUE(QFile::remove(documentsFile(c.file)));
        {
            // The inner block closes this connection before the store opens the file.
            SqliteDatabase db;
            ASSERT_TRUE(db.open(documentsFile(c.file)));
            ASSERT_TRUE(db.exec(expected));
            // Fills just the key column. The other columns stay NULL, so the store must also cope
            // with rows that have hardly any values.
            ASSERT_TRUE(db.execute("insert into " + c.table + " (" + c.keyColumn + ") values (?)", {"earlier"}));
        }
        EXPECT_EQ(c.read("earlier"), "earlier");
        c.write();
        // Read a second time after the store's own write, to show that appending neither replaced
        // the table nor dropped the earlier row.
        EXPECT_EQ(c.read("earlier"), "earlier");
        EXPECT_EQ(schema(documentsFile(c.file)), QStringList{expected});
    }
}

// The second insert collides with the unique userId and changes nothing, so the name stays "Old".
// This is the reason save() deletes before it inserts.
TEST_F(IMStores, UserBookInsertOfAnExistingIdKeepsTheOldRowSoSavesDeleteFirst) {
    book()->insertUserBookEntity(person("5", "Old"));
    book()->insertUserBookEntity(person("5", "New"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("5").name, "Old");

    save(person("5", "New"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("5").name, "New");

    const QX_UserBookEntity missing = book()->getOneUserBookModelWithUserId("99");
    // An unknown id gives a default record with a null userId. Callers, save() among them, use
    // that to tell a missing row from a stored one.
    EXPECT_TRUE(missing.userId.isNull());
    EXPECT_EQ(missing, QX_UserBookEntity{});
}

TEST_F(IMStores, UserBookUpdatesTouchOnlyTheirColumn) {
    save(person("5", "Li"));
    // Mind the argument order: the updateUserIdWith... methods take the id first, while
    // updataUserName and updataUserIconImage take the new value first. Both are strings, so a swap
    // would compile.
    book()->updateUserIdWithStickString("5", "1");
    book()->updateUserIdWithDisturbListString("5", "1");
    book()->updateUserIdWithBlackListString("5", "1");
    book()->updateUserIdWithFriendremarkNameString("5", "Wen");
    book()->updataUserName("Lee", "5");
    book()->updataUserIconImage("a.png", "5");
    // Renames the key from "5" to "6" as the last step. Reading under "6" then shows that all the
    // earlier values sat in the same row and moved with it.
    book()->updataUserId("5", "6");
    const QX_UserBookEntity row = book()->getOneUserBookModelWithUserId("6");
    EXPECT_EQ(row.stick, "1");
    EXPECT_EQ(row.disturb, "1");
    EXPECT_EQ(row.blacklist, "1");
    EXPECT_EQ(row.remarkName, "Wen");
    EXPECT_EQ(row.name, "Lee");
    EXPECT_EQ(row.image, "a.png");
    EXPECT_EQ(row.isFriends, "1");
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("5").userId.isNull());
}

// The names come in pairs that differ just where a LIKE wildcard would matter. Taken as a pattern,
// "0%" would also find "1000 Li" and "a_b" would also find "axb"; the quote in "O'B" would end an
// SQL string if it were pasted into the statement.
TEST_F(IMStores, SearchTakesQuotesPercentAndUnderscoreLiterally) {
    save(person("1", "O'Brien"));
    save(person("2", "100% Li"));
    save(person("3", "1000 Li"));
    save(person("4", "a_b"));
    save(person("5", "axb"));

    EXPECT_EQ(ids(book()->selectUserBookModelWithLikeString("O'B").value("O")), QStringList{"1"});
    EXPECT_EQ(ids(book()->selectUserBookModelWithLikeString("0%").value("#")), QStringList{"2"});
    EXPECT_EQ(ids(book()->selectUserBookModelWithLikeString("a_b").value("A")), QStringList{"4"});
    // Nothing was damaged by the searches.
    EXPECT_EQ(book()->getAllUserBookModelToDictionary().value("#").size(), 2);
    // ASCII letters match regardless of case.
    EXPECT_EQ(ids(book()->selectUserBookModelWithLikeString("AXB").value("A")), QStringList{"5"});
}

// User 1 matches by name and by remark name but is listed once. User 4 is no friend and matches by
// nickName alone, and still stands under Z because the group comes from the name Zhao.
TEST_F(IMStores, SearchListsAPersonOnceAndOnlyWhenNotBlackListed) {
    QX_UserBookEntity both = person("1", "Wen");
    both.remarkName = "Wendy";
    save(both);
    save(person("2", "Wenli", "1"));
    // An empty blacklist value is not taken as "0" by the search, so this row is left out like the
    // one with "1". The friend list in the next test does keep such a row.
    save(person("3", "Wenhua", ""));
    QX_UserBookEntity stranger = person("4", "Zhao", "0", "0");
    stranger.nickName = "WEN";
    save(stranger);

    const auto found = book()->selectUserBookModelWithLikeString("wen");
    EXPECT_EQ(ids(found.value("W")), QStringList{"1"});
    EXPECT_EQ(ids(found.value("Z")), QStringList{"4"});
    EXPECT_EQ(found.size(), 2);
}

// Covers each way to a group letter: a Latin name, a Chinese one (李 goes to L), a lower-case one
// (amy goes to A), a leading digit and no name. Bob is left out for blacklist "1", Dan for not
// being a friend, while Carl's empty blacklist value keeps him in under C.
TEST_F(IMStores, FriendListsLeaveOutBlackListedAndGroupByFirstLetterWithHashLast) {
    save(person("1", "Zhang"));
    save(person("2", "李"));
    save(person("3", "9x"));
    save(person("4", ""));
    save(person("5", "amy"));
    save(person("6", "Bob", "1"));
    save(person("7", "Carl", ""));
    save(person("8", "Dan", "0", "0"));

    const auto friends = book()->selectFriendWithUserBookModelWithAndIsFriendMark("1");
    // The keys go through the sorter because "#" comes before the letters in plain character
    // order, and it has to be last.
    EXPECT_EQ(QX_EMUserBookDB::sortAllKeysWithKeysArray(friends.keys()), (QStringList{"A", "C", "L", "Z", "#"}));
    // User 4 has no name: the member number "100004" puts it under "#".
    EXPECT_EQ(ids(friends.value("#")), (QStringList{"3", "4"}));
    EXPECT_EQ(ids(friends.value("Z")), QStringList{"1"});
    EXPECT_EQ(ids(book()->selectFriendWithUserBookModelWithAndIsFriendMark("0").value("D")), QStringList{"8"});

    EXPECT_EQ(QX_EMUserBookDB::sortAllKeysWithKeysArray({"B", "#", "A"}), (QStringList{"A", "B", "#"}));
    EXPECT_EQ(QX_EMUserBookDB::groupKeyOf(QX_UserBookEntity{}), "#");
}

// No reset between the switches: the same shared stores must notice the new idUser on the next
// call. Both directions are checked, since keeping user 12's file open would show in the first
// half and losing its rows in the second.
TEST_F(IMStores, PerUserStoresFollowTheSignedInUser) {
    save(person("1", "Li"));
    QX_EMGroupEntity circle;
    circle.groupId = "7";
    circle.easemobGroupId = "g7";
    circles()->insertGroupModel(circle);
    QX_EMIsShieldEntity shield;
    shield.easemobUserName = "25";
    shield.isShield = "1";
    shields()->insertNewIsShieldEntity(shield);

    session_.idUser = "34";
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("1").userId.isNull());
    EXPECT_TRUE(circles()->getAllgroupListModelToArray().isEmpty());
    EXPECT_TRUE(shields()->getOneIsShieldModelWithEasemobUserName("25").isShield.isNull());
    save(person("2", "Wen"));
    EXPECT_TRUE(QFileInfo::exists(documentsFile("34Data/34userBookCenters.db")));
    EXPECT_EQ(book()->keyString(), "34userBook");

    session_.idUser = "12";
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("1").name, "Li");
    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("2").userId.isNull());
    EXPECT_EQ(circles()->getOnegroupListModelWithGroupId("7").easemobGroupId, "g7");
}

// The id becomes part of a path and of a quoted table name. "../12" would lead out of the folder,
// and the quote in the third value would end the table name, so anything but digits must give no
// database at all.
TEST_F(IMStores, AUserIdThatIsNotDigitsNamesNoFileAndStoresNothing) {
    for (const QString &id : {QString(), QString("../12"), QString("12' OR '1"), QString("1 2")}) {
        SCOPED_TRACE(id.toStdString());
        session_.idUser = id;
        book()->insertUserBookEntity(person("1", "Li"));
        EXPECT_TRUE(book()->getOneUserBookModelWithUserId("1").userId.isNull());
        // An empty path is how a store says that it has no file for this user; inserts and reads
        // then do nothing and return empty results.
        EXPECT_TRUE(book()->databasePath().isEmpty());
        circles()->insertGroupModel(QX_EMGroupEntity{});
        EXPECT_TRUE(circles()->getAllgroupListModelToArray().isEmpty());
        shields()->insertIsShieldEntity(QX_EMIsShieldEntity{});
        EXPECT_TRUE(shields()->databasePath().isEmpty());
    }
    // Checked once after all ids. A folder made for any of them inside the documents folder would
    // end in "Data" and appear here.
    EXPECT_EQ(QDir(Container::documents()).entryList({"*Data"}, QDir::Dirs), QStringList{});
}

TEST_F(IMStores, AUserFolderRemovedBetweenTwoOperationsIsMadeAgainWithoutTheOldRows) {
    save(person("1", "Li"));
    ASSERT_EQ(book()->getOneUserBookModelWithUserId("1").name, "Li");
    // The folder goes while the store has already used its file. SQLite can go on reading a
    // deleted file through an open handle, so a store that did not notice would still return Li
    // and write new rows where nobody can find them.
    ASSERT_TRUE(QDir(documentsFile("12Data")).removeRecursively());

    EXPECT_TRUE(book()->getOneUserBookModelWithUserId("1").userId.isNull());
    save(person("2", "Wen"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("2").name, "Wen");
    EXPECT_TRUE(QFileInfo::exists(documentsFile("12Data/12userBookCenters.db")));
    // What a separate reader finds in the new file: the row written after the removal only.
    SqliteDatabase db;
    // Reading through the store alone would not prove that the rows reached the file now at this
    // path, so a fresh connection looks at it.
    ASSERT_TRUE(db.open(documentsFile("12Data/12userBookCenters.db"), SqliteDatabase::Mode::ReadOnly));
    SqliteStatement rows = db.prepare("SELECT userId FROM '%12userBook%'");
    QStringList stored;
    while (rows.step()) {
        stored.append(rows.columnText(0));
    }
    EXPECT_EQ(stored, QStringList{"2"});
}

TEST_F(IMStores, ADamagedFileIsSetAsideAndTheBookStartsEmpty) {
    // The store has not been used yet, so the user's folder has to be made here before the file
    // can be written.
    QDir().mkpath(documentsFile("12Data"));
    QFile file(documentsFile("12Data/12userBookCenters.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' have no SQLite header, so the file exists and has content but cannot be
    // read as a database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    // The first access is a read and must give an empty book, not an error. The insert after it
    // shows that the replacement file is usable.
    EXPECT_TRUE(book()->getAllUserBookModelToDictionary().isEmpty());
    book()->insertUserBookEntity(person("1", "Li"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("1").name, "Li");
    // The unreadable file is kept under a new name beside the new one. Exactly one copy means that
    // the later calls did not set the fresh file aside again.
    EXPECT_EQ(QDir(documentsFile("12Data")).entryList({"12userBookCenters.db.damaged-*"}).size(), 1);
}

// Circles

TEST_F(IMStores, CircleListSkipsMessageAddedRowsAndSortsByNumericId) {
    // Inserted out of order on purpose. Sorted as text the ids would come as 10, 100, 9; the list
    // must give 9, 10, 100.
    for (const char *id : {"100", "9", "10"}) {
        QX_EMGroupEntity circle;
        circle.groupId = id;
        circle.groupName = QString("C") + id;
        circle.easemobGroupId = QString("g") + id;
        circles()->insertGroupModel(circle);
    }
    QX_EMGroupEntity added;
    added.groupId = "1";
    added.groupName = "Added";
    added.easemobGroupId = "g1";
    // This mark keeps the circle out of the full list, but look-ups by either id and the search
    // still find it. Code that needs to know every stored circle therefore cannot rely on
    // getAllgroupListModelToArray.
    added.other5 = "MessageAdd";
    circles()->insertGroupModel(added);

    EXPECT_EQ(groupIds(circles()->getAllgroupListModelToArray()), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(circles()->getOnegroupListModelWithGroupId("1").groupName, "Added");
    EXPECT_EQ(circles()->getOnegroupListModelWithEasemobGroupId("g1").groupId, "1");
    EXPECT_EQ(groupIds(circles()->selectgroupListModelWithLikeString("add")), QStringList{"1"});
    // An empty search matches every row, the marked one included: three plain circles and the
    // added one make four.
    EXPECT_EQ(circles()->selectgroupListModelWithLikeString("").size(), 4);
    // A percent sign is an ordinary character here. As a wildcard it would return all four rows.
    EXPECT_TRUE(circles()->selectgroupListModelWithLikeString("%").isEmpty());
    EXPECT_TRUE(circles()->selectgroupListModelWithLikeString("C'1").isEmpty());
}

// The circle table has no unique column, so both inserts stay as rows with groupId "7", and a
// look-up returns the one inserted last.
TEST_F(IMStores, CircleReplacementNeedsAnIMGroupIdAndLookupsTakeTheLastRow) {
    QX_EMGroupEntity first;
    first.groupId = "7";
    first.groupName = "First";
    first.easemobGroupId = "g7";
    QX_EMGroupEntity second = first;
    second.groupName = "Second";
    circles()->insertGroupModel(first);
    circles()->insertGroupModel(second);
    EXPECT_EQ(circles()->getOnegroupListModelWithGroupId("7").groupName, "Second");

    QX_EMGroupEntity noIm = first;
    noIm.groupName = "Blank";
    // Blanks count as no IM group id. The replacement is refused as a whole, so the existing rows
    // are not deleted either, and the empty search, used as a row count, still gives two.
    noIm.easemobGroupId = "  ";
    circles()->updataGroupId("7", noIm);
    EXPECT_EQ(circles()->selectgroupListModelWithLikeString("").size(), 2);

    QX_EMGroupEntity replacement = first;
    replacement.groupName = "Third";
    // Replaces by groupId: both earlier rows go and one comes in, so the list holds "7" once.
    circles()->updataGroupId("7", replacement);
    EXPECT_EQ(groupIds(circles()->getAllgroupListModelToArray()), QStringList{"7"});
    EXPECT_EQ(circles()->getOnegroupListModelWithGroupId("7").groupName, "Third");

    // These two updates find the row by its IM group id "g7", while updataGroupId and
    // deleteObjectWithGroupId use the circle id "7".
    circles()->updataGroupImage("new.png", "g7");
    circles()->updataGroupNameWithGroupIMId("Fourth", "g7");
    const QX_EMGroupEntity row = circles()->getOnegroupListModelWithGroupId("7");
    EXPECT_EQ(row.groupRealImageString(), "new.png");
    EXPECT_EQ(row.image, "new.png");
    EXPECT_EQ(row.groupName, "Fourth");
    circles()->deleteObjectWithGroupId("7");
    EXPECT_EQ(circles()->getOnegroupListModelWithGroupId("7"), QX_EMGroupEntity{});
}

// The reply uses other names than the record: circleIcon fills image, cnt fills groupNum and
// isEventCircle fills other0. cnt is a JSON number and must arrive as the text "3".
TEST_F(IMStores, CircleRecordFillsFromTheServerKeys) {
    const auto reply = QJsonDocument::fromJson(R"({"circleIcon":"i.png","circleName":"Run","cnt":3,
        "circleId":"8","isEventCircle":"1","easemobGroupId":"g8","age":4,"num":"2"})").object();
    const QX_EMGroupEntity circle = QX_EMGroupEntity::fromReply(reply);
    EXPECT_EQ(circle.image, "i.png");
    EXPECT_EQ(circle.groupName, "Run");
    EXPECT_EQ(circle.groupNum, "3");
    EXPECT_EQ(circle.groupId, "8");
    EXPECT_EQ(circle.other0, "1");
    EXPECT_EQ(circle.easemobGroupId, "g8");
    // The member number comes from cnt, not from the "2" that the reply also carries under num.
    EXPECT_EQ(circle.groupMemberNumberString(), "3");
    // A key that the reply does not have leaves its field null.
    EXPECT_TRUE(circle.groupType.isNull());
}

// Shields

TEST_F(IMStores, ShieldRowIsReplacedPerUserAndKeyedByAppUserId) {
    // Four writes for the same user with alternating states. The last one must win, and the count
    // further down must be one, because each write replaces the row instead of adding another.
    for (const char *state : {"1", "0", "1", "0"}) {
        QX_EMIsShieldEntity row;
        row.easemobUserName = "25";
        row.isShield = state;
        shields()->insertNewIsShieldEntity(row);
    }
    EXPECT_EQ(shields()->getOneIsShieldModelWithEasemobUserName("25").isShield, "0");
    // The key is the app's user id. The longer account form of the same person, 100025, finds
    // nothing, so callers have to convert before they ask.
    EXPECT_TRUE(shields()->getOneIsShieldModelWithEasemobUserName("100025").easemobUserName.isNull());
    EXPECT_EQ(shields()->getOneIsShieldModelWithEasemobUserName("7"), QX_EMIsShieldEntity{});

    SqliteDatabase db;
    ASSERT_TRUE(db.open(documentsFile("12Data/12IsShieldEntity.db"), SqliteDatabase::Mode::ReadOnly));
    SqliteStatement count = db.prepare("SELECT count(*) FROM '%12IsShieldBook%'");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt(0), 1);
}

// The shield and people look-ups, asked for every message that arrives, are kept between writes:
// what they give is always what the file holds now, for the user signed in now.
TEST_F(IMStores, KeptLookUpsFollowEveryWriteAndTheUser) {
    // Joins the three look-ups into one text, so each check covers them all. "//" means that none
    // of them found anything. Calling it before a write matters too, because an absent row could
    // be remembered just like a found one.
    QX_EMPeopleDB *people = QX_EMPeopleDB::defaultPeopleDB();
    auto seen = [&] {
        return shields()->getOneIsShieldModelWithEasemobUserName("25").isShield + "/" +
               people->person("25", QString()).name + "/" + people->anyNamed("25").name;
    };
    EXPECT_EQ(seen(), "//");
    QX_EMIsShieldEntity shield;
    shield.easemobUserName = "25";
    shield.isShield = "1";
    ASSERT_TRUE(shields()->insertNewIsShieldEntity(shield));
    ASSERT_TRUE(people->keepPerson({"25", QString(), "Li", QString()}));
    EXPECT_EQ(seen(), "1/Li/Li");
    // The values have been read once by now, so this write has to replace what the look-ups keep;
    // a stale copy would still give "1/Li/Li".
    shield.isShield = "0";
    ASSERT_TRUE(shields()->insertNewIsShieldEntity(shield));
    ASSERT_TRUE(people->keepPerson({"25", QString(), "Wen", QString()}));
    EXPECT_EQ(seen(), "0/Wen/Wen");

    // Nothing is written between the switches. What is kept must belong to a user, otherwise 13
    // would see 12's shield and name.
    session_.idUser = QStringLiteral("13");
    EXPECT_EQ(seen(), "//") << "another user's stores hold nothing of 25";
    session_.idUser = QStringLiteral("12");
    EXPECT_EQ(seen(), "0/Wen/Wen");
    // Deleting the folder is no write through the stores, so clearing the kept values on writes
    // alone would not be enough: the look-ups must also notice that their file is gone.
    ASSERT_TRUE(QDir(documentsFile("12Data")).removeRecursively());
    EXPECT_EQ(seen(), "//") << "the files went with the folder";
}

// Message extensions

TEST_F(IMStores, MessageExtensionLookupReturnsTheLatestRowNullsIncluded) {
    // The second record has no groupName. The look-up must return that record as it is, with the
    // null, and not fill the gap with "Run" from the first one.
    auto *store = QX_EMMessageExtDB::defaultEMMessageExtDB();
    QX_EMMessageExtEntity first;
    first.keyString = "725";
    first.fromName = "Li";
    first.groupName = "Run";
    QX_EMMessageExtEntity second;
    second.keyString = "725";
    second.fromName = "Lee";
    store->insertMessageExtEntity(first);
    store->insertNewMessageExtEntityWithEntity(second);
    const QX_EMMessageExtEntity found = store->getOneMessageExtEntitylWithKeyString("725");
    EXPECT_EQ(found.fromName, "Lee");
    EXPECT_TRUE(found.groupName.isNull());
    EXPECT_EQ(store->getOneMessageExtEntitylWithKeyString("x"), QX_EMMessageExtEntity{});
    // Unlike the per-user stores, this file lies directly in the documents folder and its table
    // name has no user id, so one file serves all users of the device.
    EXPECT_TRUE(QFileInfo::exists(documentsFile("MessageExtEntity.db")));
    EXPECT_EQ(tables(documentsFile("MessageExtEntity.db")), QStringList{"MessageExtCenter"});
}

// All users share one table, so the same key may exist once for each owner. The test switches the
// signed-in user over one key and then opens a file whose rows have no owner.
TEST_F(IMStores, MessageExtensionRowsBelongToTheUserWhoWroteThem) {
    const QString file = documentsFile("MessageExtEntity.db");
    auto varchars = [](const QString &names) {
        QStringList parts = names.split(',');
        for (QString &c : parts) {
            c += " Varchar DEFAULT NULL";
        }
        return parts.join(',');
    };
    const QString columns = varchars("keyString,fromId,fromName,fromImage,fromToId,groupName,groupImage,groupRealName,"
                                     "attribute,string1,string2,string3,string4,string5");
    // Gives the CREATE text of the table, or an empty text if the file has none, through a
    // connection of its own.
    auto schema = [&] {
        SqliteDatabase db;
        EXPECT_TRUE(db.open(file, SqliteDatabase::Mode::ReadOnly));
        SqliteStatement s = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'table'");
        return s.step() ? s.columnText(0) : QString();
    };
    auto *store = QX_EMMessageExtDB::defaultEMMessageExtDB();
    QX_EMMessageExtEntity row;
    row.keyString = "2512";
    row.fromName = "Li";
    store->insertNewMessageExtEntityWithEntity(row);
    // ownerId stands after the fourteen other columns, which keep their order.
    EXPECT_EQ(schema(), "CREATE TABLE MessageExtCenter (" + columns + ",ownerId Varchar DEFAULT NULL)");
    EXPECT_EQ(store->getOneMessageExtEntitylWithKeyString("2512").fromName, "Li");

    // Another user of the phone neither sees nor overwrites it.
    session_.idUser = "13";
    EXPECT_TRUE(store->getOneMessageExtEntitylWithKeyString("2512").keyString.isNull());
    row.fromName = "Lee";
    store->insertNewMessageExtEntityWithEntity(row);
    EXPECT_EQ(store->getOneMessageExtEntitylWithKeyString("2512").fromName, "Lee");
    // Back to the first user: "Li" shows that the write of user 13 under the same key left this
    // row alone.
    session_.idUser = "12";
    EXPECT_EQ(store->getOneMessageExtEntitylWithKeyString("2512").fromName, "Li");

    // Nobody signed in: nothing is read or written.
    session_.idUser = QString();
    // The row still holds "Lee" and a valid key, so the missing user is the one reason why nothing
    // is stored.
    store->insertNewMessageExtEntityWithEntity(row);
    EXPECT_TRUE(store->getOneMessageExtEntitylWithKeyString("2512").keyString.isNull());
    session_.idUser = "12";

    // A file whose table lacks the column gets it; its rows belong to nobody.
    resetAll();
    // The stores are reset before the file is removed, and the pointer is fetched again further
    // down, since the earlier one was obtained before the reset.
    ASSERT_TRUE(QFile::remove(file));
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(file));
        ASSERT_TRUE(db.exec("CREATE TABLE MessageExtCenter (" + columns + ")"));
        // Written without an owner. Once the column is added its value in this row is NULL, so
        // user 12 does not get "Old" although the key matches.
        ASSERT_TRUE(db.execute("insert into MessageExtCenter (keyString, fromName) values (?, ?)", {"2512", "Old"}));
    }
    store = QX_EMMessageExtDB::defaultEMMessageExtDB();
    EXPECT_TRUE(store->getOneMessageExtEntitylWithKeyString("2512").keyString.isNull());
    row.fromName = "New";
    store->insertNewMessageExtEntityWithEntity(row);
    // The same key can be written again beside the ownerless row, and the user reads back the new
    // record.
    EXPECT_EQ(store->getOneMessageExtEntitylWithKeyString("2512").fromName, "New");
    EXPECT_TRUE(schema().contains("ownerId"));
}

// The key joins fromId and fromToId as they stand in the message: "7" and "25" give "725", "7" and
// "100025" give "7100025". An attribute is split at its semicolons, and the number of fields
// decides how much of it is used.
TEST_F(IMStores, MessageExtensionRecordReadsTheAttribute) {
    struct Case {
        const char *name;
        QVariantMap ext;
        QX_EMMessageExtEntity expected;
    };
    QX_EMMessageExtEntity plain;
    plain.keyString = "725";
    plain.fromId = "7";
    plain.fromName = "Li";
    plain.fromToId = "25";
    QX_EMMessageExtEntity sevenFields;
    sevenFields.keyString = "7100025";
    sevenFields.fromId = "7";
    sevenFields.fromImage = "a.png";
    // With seven fields the receiver is stored as the user id, so 100025 becomes "25", while
    // keyString keeps the long form. The name comes from the fifth field, as the message has no
    // fromName.
    sevenFields.fromToId = "25";
    sevenFields.fromName = "Li";
    sevenFields.groupRealName = "";
    sevenFields.groupImage = "";
    sevenFields.groupName = "";
    // The stored attribute has one semicolon more at its end than the one received.
    sevenFields.attribute = "7;a.png;;100025;Li;;";
    QX_EMMessageExtEntity threeFields;
    threeFields.keyString = "7100025";
    threeFields.fromId = "7";
    threeFields.fromImage = "a.png";
    // With three fields the receiver stays in its long form and the attribute is kept unchanged.
    // The image still comes from the second field, but the third is not taken as a name.
    threeFields.fromToId = "100025";
    threeFields.fromName = "";
    threeFields.groupRealName = "";
    threeFields.groupImage = "";
    threeFields.groupName = "";
    threeFields.attribute = "7;a.png;x";
    const Case cases[] = {
        {"no attribute", {{"fromId", "7"}, {"fromName", "Li"}, {"fromToId", "25"}, {"msgId", "m"}}, plain},
        {"seven fields",
         {{"fromId", "7"}, {"fromToId", "100025"}, {"attribute", "7;a.png;;100025;Li;;"}},
         sevenFields},
        {"three fields", {{"fromId", "7"}, {"fromToId", "100025"}, {"attribute", "7;a.png;x"}}, threeFields},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QX_EMMessageExtEntity::fromExt(c.ext), c.expected);
    }
}

// User-book record

TEST_F(IMStores, UserBookRecordFillsAndNamesAsDisplayed) {
    // The user id arrives as a JSON number and is kept as text. 女 is stored as "women", 男 as "man"
    // and an empty text as "unknownSex", while a JSON null stays null, so "not given" and
    // "unknown" remain different.
    const auto reply =
        QJsonDocument::fromJson(R"({"userId":25,"sex":"女","remarkName":"Li","age":"3"})").object();
    const QX_UserBookEntity li = QX_UserBookEntity::fromReply(reply);
    EXPECT_EQ(li.userId, "25");
    EXPECT_EQ(li.sex, "women");
    // With no name in the reply both display names fall back to the remark name.
    EXPECT_EQ(li.userNameString(), "Li");
    EXPECT_EQ(li.userChatNameString(), "Li");
    EXPECT_EQ(QX_UserBookEntity::fromReply(QJsonDocument::fromJson(R"({"sex":"男"})").object()).sex, "man");
    EXPECT_EQ(QX_UserBookEntity::fromReply(QJsonDocument::fromJson(R"({"sex":""})").object()).sex, "unknownSex");
    EXPECT_TRUE(QX_UserBookEntity::fromReply(QJsonDocument::fromJson(R"({"sex":null})").object()).sex.isNull());

    // With both names present the two differ: userNameString prefers the person's own name, while
    // the chat name and nameString prefer the remark.
    QX_UserBookEntity wen;
    wen.name = "Li";
    wen.remarkName = "Wen";
    EXPECT_EQ(wen.userNameString(), "Li");
    EXPECT_EQ(wen.userChatNameString(), "Wen");
    EXPECT_EQ(wen.nameString(), "Wen");

    QX_UserBookEntity idOnly;
    idOnly.userId = "25";
    // A name of blanks counts as none, so the display falls through to the member number, 100025
    // for user id 25.
    idOnly.name = "   ";
    EXPECT_EQ(idOnly.userNameString(), "100025");
    EXPECT_EQ(idOnly.userChatNameString(), "100025");
    // A row without a person has no number (the empty id's would be the system's).
    EXPECT_EQ(QX_UserBookEntity{}.userNameString(), "");
    EXPECT_EQ(QX_UserBookEntity{}.memberNumber(), "");
    EXPECT_EQ(QX_UserBookEntity{}.userChatNameString(), "");

    QX_UserBookEntity images;
    images.image = "b.png";
    images.isShield = "1";
    EXPECT_EQ(images.userImageString(), "b.png");
    EXPECT_EQ(images.shieldString(), "1");
}

}  // namespace
