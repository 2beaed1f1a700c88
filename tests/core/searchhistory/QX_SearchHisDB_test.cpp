/*
 * Exercises the per-user search history store through its shared instance. `pick` deletes and then
 * inserts, `shown` reads names back in the store's own order, and some tests open the database
 * file with SQLite to see what was really written. The user id comes from `session_`, installed as
 * the application's delegate, so changing `idUser` in mid-test sends the following calls to
 * another user's file. Shared stores are dropped around each test so that no instance carries
 * over.
 */
#include "core/QX_SearchHisDB.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

class SearchHistory : public testing::Test {
protected:
    void SetUp() override {
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(&session_);
        session_.idUser = QStringLiteral("123");
    }
    void TearDown() override {
        QX_StoreDB::resetAllShared();
        // The application holds the address of `session_`, a member that dies with the fixture, so
        // the pointer has to be cleared here.
        Application::shared().setDelegate(nullptr);
    }

    // Asked for anew at each use instead of being kept, since a test may call `resetAllShared`
    // halfway and must then get the new instance.
    static QX_SearchHisDB *store() { return QX_SearchHisDB::defaultSearchHistoryDB(); }

    // What every chooser does on a pick: the name's earlier row of that place goes, the pick is
    // appended.
    static void pick(const QString &name, const QString &place, const QString &code = {}) {
        QX_SearchHistoryEntity entity;
        entity.searchSchoolName = name;
        entity.searchPlace = place;
        entity.schoolCorde = code;
        store()->deleteObjectWithsearchSchoolName(name, place);
        store()->insertSearchHistoryEntity(entity);
    }

    static QStringList shown(const QString &place) {
        QStringList out;
        // Nothing is sorted here, so a test comparing this list also checks the order in which the
        // store returns rows.
        for (const auto &row : store()->getAllSearchHistoryEntityToArrayWithTypeString(place)) {
            out.append(row.searchSchoolName);
        }
        return out;
    }

    static QString userFile(const QString &id) {
        // For id 123 this gives 123Data/123SearchHistoryCenters.db inside the documents folder;
        // the id appears in both the folder and the file name.
        return QDir(Container::documents()).filePath(id + "Data/" + id + "SearchHistoryCenters.db");
    }

    AppDelegate session_;
};

TEST_F(SearchHistory, StoresEachUserInTheirOwnFileAndTable) {
    pick("清华大学", "1");
    ASSERT_TRUE(QFileInfo::exists(userFile("123")));
    EXPECT_EQ(store()->keyString(), "123SearchHistory");

    SqliteDatabase db;
    ASSERT_TRUE(db.open(userFile("123"), SqliteDatabase::Mode::ReadOnly));
    SqliteStatement tables = db.prepare("SELECT name FROM sqlite_master WHERE type='table'");
    ASSERT_TRUE(tables.step());
    // The percent signs are part of the table's name: it is `keyString` with one on each side,
    // which is why the SQL here has to quote it.
    EXPECT_EQ(tables.columnText(0), "%123SearchHistory%");
    SqliteStatement columns = db.prepare("SELECT * FROM '%123SearchHistory%'");
    EXPECT_EQ(columns.columnCount(), 9);
    EXPECT_EQ(columns.columnName(2), "schoolCorde");
}

// A file with only this table keeps opening: the store makes exactly this table, and reads and
// extends a table made this way.
TEST_F(SearchHistory, StoredFilesKeepTheirTableAndColumns) {
    // SQLite keeps the text of the CREATE TABLE statement, so the comparison is literal: a changed
    // column order, type or space fails the test.
    const QString expected =
        "CREATE TABLE '%123SearchHistory%' (searchSchoolName Varchar DEFAULT NULL,searchPlace Varchar DEFAULT "
        "NULL,schoolCorde Varchar DEFAULT NULL,areaName Varchar DEFAULT NULL,areaCode Varchar DEFAULT NULL,other2 "
        "Varchar DEFAULT NULL,other3 Varchar DEFAULT NULL,other4 Varchar DEFAULT NULL,other5 Varchar DEFAULT NULL)";
    // Lists every table in the file, so equality with a one-element list also shows that there is
    // no second table. A file that cannot be opened gives an empty list.
    auto schema = [] {
        SqliteDatabase db;
        QStringList out;
        if (db.open(userFile("123"), SqliteDatabase::Mode::ReadOnly)) {
            SqliteStatement s = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'table'");
            while (s.step()) {
                out.append(s.columnText(0));
            }
        }
        return out;
    };
    pick("清华大学", "1");
    EXPECT_EQ(schema(), QStringList{expected});

    // The shared store goes before its file does, so that the next `store()` call begins with the
    // table made by hand below.
    QX_StoreDB::resetAllShared();
    ASSERT_TRUE(QFile::remove(userFile("123")));
    {
        // The block ends this connection before the store starts using the same file.
        SqliteDatabase db;
        ASSERT_TRUE(db.open(userFile("123")));
        ASSERT_TRUE(db.exec(expected));
        ASSERT_TRUE(db.execute("insert into '%123SearchHistory%' (searchSchoolName,searchPlace,areaCode) values "
                               "(?,?,?)",
                               {"北京大学", "2", "110000"}));
    }
    pick("复旦大学", "2");
    const QList<QX_SearchHistoryEntity> rows = store()->getAllSearchHistoryEntityToArrayWithTypeString("2");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first().searchSchoolName, "北京大学");
    EXPECT_EQ(rows.first().areaCode, "110000");
    // The insert above names only three columns, so the others take DEFAULT NULL and must arrive
    // as null strings, not as empty ones.
    EXPECT_TRUE(rows.first().other5.isNull());
    EXPECT_EQ(rows.last().searchSchoolName, "复旦大学");
    EXPECT_EQ(schema(), QStringList{expected});
}

TEST_F(SearchHistory, RowsComeBackPerPlaceOldestFirstWithRepeatsMovedToTheEnd) {
    pick("清华大学", "1");
    pick("北京大学", "1");
    pick("复旦大学", "2");
    pick("软件工程", "3");
    pick("清华大学", "1");  // picked again: one row, now the newest
    pick("北京大学", "2");  // the same name at another place is another row

    // Place 1 held 清华大学, 北京大学; the repeated pick removed the first and appended it again, which
    // leaves 北京大学, 清华大学.
    EXPECT_EQ(shown("1"), (QStringList{"北京大学", "清华大学"}));
    EXPECT_EQ(shown("2"), (QStringList{"复旦大学", "北京大学"}));
    EXPECT_EQ(shown("3"), (QStringList{"软件工程"}));
    EXPECT_TRUE(shown("4").isEmpty());
}

TEST_F(SearchHistory, ClearingOnePlaceLeavesTheOthers) {
    pick("清华大学", "1");
    pick("复旦大学", "2");
    pick("软件工程", "3");
    pick("临床医学", "3");
    store()->deleteSearchHistoryAllObjectWithDeleteType("3");
    EXPECT_TRUE(shown("3").isEmpty());
    EXPECT_EQ(shown("1"), (QStringList{"清华大学"}));
    EXPECT_EQ(shown("2"), (QStringList{"复旦大学"}));
}

TEST_F(SearchHistory, FieldsRoundTripAndAbsentOnesStayAbsent) {
    QX_SearchHistoryEntity full;
    full.searchSchoolName = "O'Neil 学院";  // a quote is plain data
    full.searchPlace = "2";
    full.schoolCorde = "10003";
    full.areaName = "北京市";
    full.areaCode = "1101";
    store()->insertSearchHistoryEntity(full);

    const QList<QX_SearchHistoryEntity> rows = store()->getAllSearchHistoryEntityToArrayWithTypeString("2");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), full);
    // Qt treats a null and an empty string as equal, so comparing records need not tell them
    // apart; `isNull` does.
    EXPECT_TRUE(rows.first().other2.isNull());
    EXPECT_TRUE(rows.first().other5.isNull());

    // The quote has to pass through the delete's condition as well as through the insert.
    store()->deleteObjectWithsearchSchoolName("O'Neil 学院", "2");
    EXPECT_TRUE(shown("2").isEmpty());
}

TEST_F(SearchHistory, OneRowByCodeIsTheNewestOrAnEmptyRecord) {
    pick("清华大学", "1", "10003");
    pick("清华大学（深圳）", "1", "10003");
    pick("北京大学", "1", "10001");
    // Two rows carry the code 10003, and the one inserted last is returned.
    EXPECT_EQ(store()->getOneSearchHistoryEntityWithString("10003").searchSchoolName, "清华大学（深圳）");

    const QX_SearchHistoryEntity none = store()->getOneSearchHistoryEntityWithString("99999");
    EXPECT_EQ(none, QX_SearchHistoryEntity{});
    EXPECT_TRUE(none.searchSchoolName.isNull());
}

TEST_F(SearchHistory, FollowsTheSignedInUser) {
    pick("清华大学", "1");
    session_.idUser = "456";  // another user signs in; the store was made for 123
    EXPECT_TRUE(shown("1").isEmpty());
    pick("复旦大学", "1");
    EXPECT_EQ(store()->keyString(), "456SearchHistory");
    EXPECT_TRUE(QFileInfo::exists(userFile("456")));

    session_.idUser = "123";
    // Going back to 123 finds that user's row untouched by what 456 stored, and the reverse holds
    // two lines further down.
    EXPECT_EQ(shown("1"), (QStringList{"清华大学"}));
    session_.idUser = "456";
    EXPECT_EQ(shown("1"), (QStringList{"复旦大学"}));
}

TEST_F(SearchHistory, RefusesUserIdsThatAreNotDecimalDigits) {
    // The id becomes part of a path and of a table name, so each entry breaks the digit rule in
    // its own way: empty, path parts, a letter, a space, full-width digits that Unicode also
    // counts as digits, and a quote.
    const QString ids[] = {"", "../123", "12a", "1 2", "１２３", "123'; --"};
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        session_.idUser = id;
        pick("清华大学", "1");
        EXPECT_TRUE(shown("1").isEmpty());
        EXPECT_EQ(store()->keyString(), "");
        EXPECT_EQ(store()->databasePath(), "");
    }
    // Refused ids must leave no folder or file at all. The check covers the whole documents
    // folder, which therefore has to be empty when the test starts.
    EXPECT_TRUE(QDir(Container::documents()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // Nobody signed in at all.
    Application::shared().setDelegate(nullptr);
    pick("清华大学", "1");
    EXPECT_TRUE(shown("1").isEmpty());
    EXPECT_TRUE(QDir(Container::documents()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // The first decimal id to sign in gets a working store.
    Application::shared().setDelegate(&session_);
    // No reset happens in between, so the instance that refused the earlier ids must itself start
    // working.
    session_.idUser = "789";
    pick("清华大学", "1");
    EXPECT_EQ(shown("1"), (QStringList{"清华大学"}));
}

TEST_F(SearchHistory, AnUnwritableFolderGivesEmptyResultsAndRecoversLater) {
    // A file where the user's folder should be: nothing can be stored.
    QFile blocker(QDir(Container::documents()).filePath("123Data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pick("清华大学", "1");
    EXPECT_TRUE(shown("1").isEmpty());

    // The store is not reset after the failure: it has to try the folder again on the next pick
    // instead of remembering that it could not be made.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    pick("清华大学", "1");
    EXPECT_EQ(shown("1"), (QStringList{"清华大学"}));
}

TEST_F(SearchHistory, AFileRemovedBehindItsBackIsMadeAgainBeforeTheNextWrite) {
    pick("清华大学", "1");
    ASSERT_TRUE(QFile::remove(userFile("123")));
    pick("北京大学", "1");
    // The first row went with the removed file; only the pick made afterwards is there.
    EXPECT_EQ(shown("1"), (QStringList{"北京大学"}));
}

}  // namespace
