#include "core/QX_StoreDB.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// A store of the whole phone with one text column, in a file it may share with another.
class NoteStore final : public QX_StoreDB {
public:
    NoteStore(const QString &file, const QString &table)
        : QX_StoreDB(WholePhone{file, table}, QStringLiteral("note Varchar DEFAULT NULL")) {}
    ~NoteStore() = default;

    void add(const QString &note) { run({QStringLiteral("insert into {T} (note) values (?)")}, {note}); }
    void addAll(const QStringList &notes) {
        runBatch({QStringLiteral("insert into {T} (note) values (?)")}, notes.size(),
                 [&](qsizetype row, qsizetype) { return QVariantList{notes.at(row)}; });
    }
    [[nodiscard]] QStringList notes() {
        QStringList out;
        query(QStringLiteral("select note from {T} order by rowid"), {},
              [&](const SqliteStatement &row) { out.append(column(row, "note")); });
        return out;
    }
    // Each note with every note of the other store, read while this store's query runs.
    [[nodiscard]] QStringList pairsWith(NoteStore &other) {
        QStringList out;
        query(QStringLiteral("select note from {T} order by rowid"), {}, [&](const SqliteStatement &row) {
            for (const QString &theirs : other.notes()) {
                out.append(column(row, "note") + theirs);
            }
        });
        return out;
    }
};

QString documentsFile(const QString &name) {
    return QDir(Container::documents()).filePath(name);
}

}  // namespace

TEST(StoreDB, TwoStoresOnOneFileKeepTheirOwnTables) {
    NoteStore first(QStringLiteral("notes.db"), QStringLiteral("First"));
    NoteStore second(QStringLiteral("notes.db"), QStringLiteral("Second"));
    first.add(QStringLiteral("a"));
    second.addAll({QStringLiteral("x"), QStringLiteral("y")});
    first.add(QStringLiteral("b"));
    EXPECT_EQ(first.notes(), (QStringList{"a", "b"}));
    EXPECT_EQ(second.notes(), (QStringList{"x", "y"}));
    // A store read inside another's read of the same file.
    EXPECT_EQ(first.pairsWith(second), (QStringList{"ax", "ay", "bx", "by"}));
    EXPECT_EQ(first.pairsWith(first), (QStringList{"aa", "ab", "ba", "bb"}));
}

TEST(StoreDB, AFileRemovedBetweenTwoOperationsIsMadeAgain) {
    NoteStore store(QStringLiteral("notes.db"), QStringLiteral("Notes"));
    NoteStore neighbour(QStringLiteral("notes.db"), QStringLiteral("Neighbour"));
    store.add(QStringLiteral("before"));
    neighbour.add(QStringLiteral("theirs"));
    ASSERT_TRUE(QFile::remove(documentsFile("notes.db")));

    EXPECT_EQ(store.notes(), QStringList{});
    store.add(QStringLiteral("after"));
    EXPECT_EQ(store.notes(), QStringList{"after"});
    // The other store of the file writes into the new file too, its table made again.
    neighbour.add(QStringLiteral("again"));
    EXPECT_EQ(neighbour.notes(), QStringList{"again"});

    SqliteDatabase check;
    ASSERT_TRUE(check.open(documentsFile("notes.db"), SqliteDatabase::Mode::ReadOnly));
    SqliteStatement select = check.prepare("SELECT note FROM Notes");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnText(0), "after");
}

TEST(StoreDB, AFileReplacedBetweenTwoOperationsIsReadAndWrittenAsTheNewOne) {
    NoteStore store(QStringLiteral("notes.db"), QStringLiteral("Notes"));
    store.add(QStringLiteral("old"));
    {
        SqliteDatabase replacement;
        ASSERT_TRUE(replacement.open(documentsFile("new.db")));
        ASSERT_TRUE(replacement.exec("CREATE TABLE Notes (note Varchar DEFAULT NULL);"
                                     "INSERT INTO Notes (note) VALUES ('moved in')"));
    }
    ASSERT_EQ(::rename(QFile::encodeName(documentsFile("new.db")).constData(),
                       QFile::encodeName(documentsFile("notes.db")).constData()),
              0);
    EXPECT_EQ(store.notes(), QStringList{"moved in"});
    store.addAll({QStringLiteral("one"), QStringLiteral("two")});
    EXPECT_EQ(store.notes(), (QStringList{"moved in", "one", "two"}));
}

TEST(StoreDB, AFileEmptiedInPlaceGetsItsTableBack) {
    NoteStore store(QStringLiteral("notes.db"), QStringLiteral("Notes"));
    store.add(QStringLiteral("old"));
    {
        QFile file(documentsFile("notes.db"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(0));
    }
    EXPECT_EQ(store.notes(), QStringList{});
    store.add(QStringLiteral("new"));
    EXPECT_EQ(store.notes(), QStringList{"new"});
}

// A file SQLite calls damaged is set aside with its bytes as they were, and the store starts
// empty in its place: nothing of it is overwritten, and what is written now is kept.
TEST(StoreDB, ADamagedFileIsSetAsideWithItsBytesAndTheStoreStartsAnew) {
    const QByteArray garbage(8192, 'x');
    {
        QFile file(documentsFile("notes.db"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    NoteStore store(QStringLiteral("notes.db"), QStringLiteral("Notes"));
    EXPECT_EQ(store.notes(), QStringList{});
    store.add(QStringLiteral("new"));
    store.addAll({QStringLiteral("one"), QStringLiteral("two")});
    EXPECT_EQ(store.notes(), (QStringList{"new", "one", "two"}));
    const QStringList aside = QDir(Container::documents()).entryList({QStringLiteral("notes.db.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile file(documentsFile(aside.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

TEST(StoreDB, AFailedBatchLeavesNoneOfItsRows) {
    NoteStore store(QStringLiteral("notes.db"), QStringLiteral("Notes"));
    store.add(QStringLiteral("kept"));
    SqliteDatabase other;
    ASSERT_TRUE(other.open(documentsFile("notes.db")));
    ASSERT_TRUE(other.exec("CREATE UNIQUE INDEX one_each ON Notes(note)"));
    other.close();
    // The second row breaks the index: the first of the batch goes too.
    store.addAll({QStringLiteral("fresh"), QStringLiteral("kept")});
    EXPECT_EQ(store.notes(), QStringList{"kept"});
    store.addAll({QStringLiteral("fresh")});
    EXPECT_EQ(store.notes(), (QStringList{"kept", "fresh"}));
}

// Inside a burst's batch a store's writes are one commit at the batch's end, and a batch of rows
// still goes whole or not at all: the failed one leaves none of its rows and the rest of the
// burst's writes stay.
TEST(StoreDB, InsideABurstsBatchWritesGoTogetherAndAFailedBatchOfRowsStillLeavesNone) {
    NoteStore store(QStringLiteral("burst.db"), QStringLiteral("Notes"));
    store.add(QStringLiteral("kept"));
    SqliteDatabase other;
    ASSERT_TRUE(other.open(documentsFile("burst.db")));
    ASSERT_TRUE(other.exec("CREATE UNIQUE INDEX one_each ON Notes(note)"));
    const auto seenElsewhere = [&] {
        QStringList notes;
        SqliteStatement select = other.prepare("SELECT note FROM Notes ORDER BY rowid");
        while (select.step()) {
            notes.append(select.columnText(0));
        }
        return notes;
    };
    {
        const SqliteDatabase::SharedBatch burst;
        store.add(QStringLiteral("one"));
        store.addAll({QStringLiteral("two"), QStringLiteral("kept")});
        store.addAll({QStringLiteral("three"), QStringLiteral("four")});
        EXPECT_EQ(store.notes(), (QStringList{"kept", "one", "three", "four"}));
        EXPECT_EQ(seenElsewhere(), QStringList{"kept"});
    }
    EXPECT_EQ(seenElsewhere(), (QStringList{"kept", "one", "three", "four"}));
    store.add(QStringLiteral("five"));
    EXPECT_EQ(seenElsewhere().last(), QStringLiteral("five"));
}
