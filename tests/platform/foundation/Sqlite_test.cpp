/*
 * Runs the SQLite wrapper against real files, first through a connection the fixture opens itself,
 * then through the connections kept per path and thread. Writes go through one connection and are
 * often checked through a second, read-only one, which sees only what has been committed; that is
 * how pending and committed data are told apart. Failures come back as false or an invalid
 * statement with an error text. Several tests remove, replace or damage the file to see whether a
 * kept connection still matches what is on disk.
 */
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "tests/support/FullDisk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <thread>

namespace {

class SqliteTest : public testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so tests can rely on an open
    // database with an empty table. The UNIQUE name is what the failure tests use to provoke an
    // error.
    void SetUp() override {
        path_ = Container::documentsFile("test.db");
        ASSERT_TRUE(db_.open(path_)) << db_.lastError().toStdString();
        ASSERT_TRUE(db_.exec("CREATE TABLE friends (id INTEGER PRIMARY KEY, name TEXT UNIQUE, "
                             "score REAL, avatar BLOB, note TEXT)"));
    }
    // Kept so that a test can open a second connection to the same file.
    QString path_;
    SqliteDatabase db_;
};

}  // namespace

TEST_F(SqliteTest, BoundValuesAreStoredAsGivenAndReadBackTyped) {
    struct Row {
        QVariant name;
        QVariant score;
        QVariant avatar;
        QVariant note;
    };
    // Between them the rows cover quotes and SQL inside values, an integer bound to a REAL column,
    // an empty blob, and NULL beside empty text.
    const Row rows[] = {
        {QString("O'Brien \"quoted\" 100%"), 9.5, QByteArray("\x00\x01\x02", 3), QString("'); DROP TABLE friends; --")},
        {QString("张_三%"), qint64(7), QByteArray(), QVariant()},
        {QString(""), QVariant(), QVariant(), QString("")},
    };
    for (const Row &row : rows) {
        ASSERT_TRUE(db_.execute("INSERT INTO friends (name, score, avatar, note) VALUES (?, ?, ?, ?)",
                                {row.name, row.score, row.avatar, row.note}))
            << db_.lastError().toStdString();
    }
    // The id is an alias of SQLite's rowid, which starts at 1 in an empty table, so the third
    // insert gets 3.
    EXPECT_EQ(db_.lastInsertRowId(), 3);

    SqliteStatement select = db_.prepare("SELECT id, name, score, avatar, note FROM friends WHERE name = ?");
    ASSERT_TRUE(select.isValid());
    EXPECT_EQ(select.parameterCount(), 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toString().toStdString());
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
        // has to come before the new value.
        select.reset();
        // Parameters are counted from 1, columns from 0.
        ASSERT_TRUE(select.bind(1, row.name));
        ASSERT_TRUE(select.step());
        // The query spells the column in lower case: lookup by name ignores case.
        const int name = select.columnIndex("NAME");
        const int score = select.columnIndex("score");
        const int avatar = select.columnIndex("avatar");
        const int note = select.columnIndex("note");
        EXPECT_EQ(select.columnText(name), row.name.toString());
        EXPECT_EQ(select.columnIsNull(score), row.score.isNull());
        // A NULL reads as 0.0, the same as an invalid variant converts to, so the check above is
        // what tells NULL from a stored zero.
        EXPECT_DOUBLE_EQ(select.columnDouble(score), row.score.toDouble());
        // Only the bytes are compared: an empty blob and a NULL both read as an empty array here.
        EXPECT_EQ(select.columnBlob(avatar), row.avatar.toByteArray());
        // An empty string has to be stored as text and not as NULL. The third row's note is valid
        // but empty, so columnIsNull must be false for it, while the second row's invalid note
        // gives true.
        EXPECT_EQ(select.columnIsNull(note), !row.note.isValid());
        EXPECT_EQ(select.columnText(note), row.note.toString());
        // The name is unique, so there is no second row. A false step means either the end or a
        // failure, and hasError tells which.
        EXPECT_FALSE(select.step());
        EXPECT_FALSE(select.hasError());
    }
    EXPECT_EQ(select.columnIndex("missing"), -1);

    // The SQL-looking note stayed a value: the table is still there with every row.
    SqliteStatement count = db_.prepare("SELECT COUNT(*) FROM friends");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt(0), 3);
}

TEST_F(SqliteTest, ColumnsByNameFollowTheTableWhenItsColumnsMoveBetweenTwoPasses) {
    ASSERT_TRUE(db_.exec("INSERT INTO friends (name, note) VALUES ('甲', 'a'), ('乙', 'b')"));
    SqliteCachedStatement first = db_.cached("SELECT * FROM friends ORDER BY id");
    QStringList seen;
    while (first->step()) {
        seen.append(first->columnText(first->columnIndex("Name")) + first->columnText(first->columnIndex("note")));
        // The table's order is id, name, score, avatar, note, which puts name at 1.
        EXPECT_EQ(first->columnIndex("name"), 1);
        EXPECT_EQ(first->columnIndex("missing"), -1);
    }
    EXPECT_EQ(seen, (QStringList{"甲a", "乙b"}));
    { SqliteCachedStatement done = std::move(first); }

    // The same table made again with its columns in another order: the kept statement is prepared
    // again by SQLite, and its names point to the new places.
    ASSERT_TRUE(db_.exec("DROP TABLE friends; CREATE TABLE friends (note TEXT, id INTEGER PRIMARY KEY, name TEXT);"
                         "INSERT INTO friends (note, name) VALUES ('c', '丙')"));
    // The same text asks for the statement given back above. The new order is note, id, name, so
    // name moves from 1 to 2; a lookup table kept from the first pass would read the id instead.
    SqliteCachedStatement again = db_.cached("SELECT * FROM friends ORDER BY id");
    ASSERT_TRUE(again->step());
    EXPECT_EQ(again->columnIndex("name"), 2);
    EXPECT_EQ(again->columnText(again->columnIndex("name")), "丙");
    EXPECT_EQ(again->columnText(again->columnIndex("NOTE")), "c");
    EXPECT_FALSE(again->step());
}

TEST_F(SqliteTest, ColumnReadsOutsideARowGiveDefaults) {
    SqliteStatement select = db_.prepare("SELECT name FROM friends");
    // Column count and names are known once the statement is prepared, before any step.
    EXPECT_EQ(select.columnCount(), 1);
    EXPECT_EQ(select.columnName(0), "name");
    // No row is current yet, so even a valid index gives the default; 5 and -1 are outside the
    // single column and must do the same.
    EXPECT_EQ(select.columnText(0), "");
    EXPECT_EQ(select.columnText(5), "");
    EXPECT_EQ(select.columnInt(-1), 0);
    EXPECT_TRUE(select.columnIsNull(0));
    EXPECT_FALSE(select.step());
    EXPECT_FALSE(select.hasError());
}

TEST_F(SqliteTest, FailuresAreReportedNotThrown) {
    ASSERT_TRUE(db_.execute("INSERT INTO friends (name) VALUES (?)", {"dup"}));

    EXPECT_FALSE(db_.execute("INSERT INTO friends (name) VALUES (?)", {"dup"}));
    EXPECT_TRUE(db_.lastError().contains("UNIQUE")) << db_.lastError().toStdString();

    // A failed prepare still returns an object. Its calls are harmless and return false, and
    // hasError is true, so a loop over step can tell this from an empty result.
    SqliteStatement bad = db_.prepare("SELEC name FROM friends");
    EXPECT_FALSE(bad.isValid());
    EXPECT_TRUE(db_.lastError().contains("syntax error")) << db_.lastError().toStdString();
    EXPECT_FALSE(bad.step());
    EXPECT_TRUE(bad.hasError());
    EXPECT_FALSE(bad.bind(1, 1));

    EXPECT_FALSE(db_.exec("CREATE TABLE friends (x)"));
    EXPECT_TRUE(db_.lastError().contains("already exists"));

    SqliteStatement insert = db_.prepare("INSERT INTO friends (name) VALUES (?)");
    ASSERT_TRUE(insert.bindText(1, "dup"));
    EXPECT_FALSE(insert.step());
    EXPECT_TRUE(insert.hasError());
    EXPECT_TRUE(insert.errorMessage().contains("UNIQUE"));
    // The statement has a single parameter, so index 2 is turned down.
    EXPECT_FALSE(insert.bind(2, "no such parameter"));
    // The reset clears the failed run, after which the same statement takes another value and
    // succeeds.
    insert.reset();
    ASSERT_TRUE(insert.bindText(1, "new"));
    // An INSERT yields no row, so step returns false on success too; hasError is what separates
    // this from the duplicate above.
    EXPECT_FALSE(insert.step());
    EXPECT_FALSE(insert.hasError());
}

TEST_F(SqliteTest, OpeningModesAndClosedDatabase) {
    SqliteDatabase missing;
    // Read-only mode does not create a missing file, so opening fails and the object stays closed,
    // with later calls failing in turn.
    EXPECT_FALSE(missing.open(Container::documentsFile("absent.db"), SqliteDatabase::Mode::ReadOnly));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.lastError().isEmpty());
    EXPECT_FALSE(missing.exec("SELECT 1"));
    EXPECT_FALSE(missing.prepare("SELECT 1").isValid());

    ASSERT_TRUE(db_.execute("INSERT INTO friends (name) VALUES (?)", {"a"}));
    SqliteDatabase readOnly;
    ASSERT_TRUE(readOnly.open(path_, SqliteDatabase::Mode::ReadOnly));
    SqliteStatement select = readOnly.prepare("SELECT name FROM friends");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnText(0), "a");
    EXPECT_FALSE(readOnly.execute("INSERT INTO friends (name) VALUES (?)", {"b"}));
    EXPECT_TRUE(readOnly.lastError().contains("readonly")) << readOnly.lastError().toStdString();

    // A statement may outlive its database's close.
    readOnly.close();
    EXPECT_FALSE(select.step());
}

TEST_F(SqliteTest, ExecRunsSeveralStatementsAndChangesCountsRows) {
    ASSERT_TRUE(db_.exec("INSERT INTO friends (name) VALUES ('x'); INSERT INTO friends (name) VALUES ('y');"));
    ASSERT_TRUE(db_.execute("UPDATE friends SET score = ? WHERE score IS NULL", {1.5}));
    // Both rows were inserted without a score, so the UPDATE touches two; the count is that of the
    // latest statement.
    EXPECT_EQ(db_.changes(), 2);
}

namespace {

// What a separate connection finds in the file at `path`: the values of t's column, in order.
QStringList valuesInFile(const QString &path) {
    // A fresh connection on each call keeps the result independent of the connection under test.
    // Failures return a marker text, so an empty list means that the table was found and has no
    // committed rows.
    SqliteDatabase db;
    QStringList values;
    if (!db.open(path, SqliteDatabase::Mode::ReadOnly)) {
        return {QStringLiteral("<cannot open>")};
    }
    SqliteStatement select = db.prepare("SELECT v FROM t ORDER BY rowid");
    if (!select.isValid()) {
        return {QStringLiteral("<no table>")};
    }
    while (select.step()) {
        values.append(select.columnText(0));
    }
    return values;
}

}  // namespace

TEST(SqliteSharedTest, OneConnectionServesEveryUseOfAFileOnOneThread) {
    const QString path = Container::documentsFile("shared.db");
    const std::shared_ptr<SqliteDatabase> first = SqliteDatabase::shared(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(SqliteDatabase::shared(path), first);
    ASSERT_TRUE(first->exec("CREATE TABLE t (v TEXT)"));
    ASSERT_TRUE(first->execute("INSERT INTO t (v) VALUES (?)", {QString("one")}));
    EXPECT_EQ(valuesInFile(path), QStringList{"one"});

    std::shared_ptr<SqliteDatabase> elsewhere;
    // The thread is joined before its result is read, so there is no race on the pointer. The
    // first connection is still held, so a different pointer proves a separate object.
    std::thread([&] { elsewhere = SqliteDatabase::shared(path); }).join();
    ASSERT_TRUE(elsewhere);
    EXPECT_NE(elsewhere, first);
}

// Inside a batch, what is written through the kept connections of two files is seen by another
// connection only once the batch ends, each file in one commit; a batch inside it ends with the
// outer one; a transaction begun inside keeps itself whole (one undone leaves nothing, one done
// joins the batch). After it a write is committed at once again.
TEST(SqliteSharedTest, WritesInsideABatchAreCommittedTogetherAtItsEnd) {
    const QString a = Container::documentsFile("batch-a.db");
    const QString b = Container::documentsFile("batch-b.db");
    for (const QString &path : {a, b}) {
        // Created before the batch and so committed at once; otherwise the outside reader would
        // find no table and return its marker.
        ASSERT_TRUE(SqliteDatabase::shared(path)->exec("CREATE TABLE t (v TEXT)"));
    }
    {
        // The batch lasts as long as this object, so it needs a name: an unnamed temporary would
        // end on the same line.
        const SqliteDatabase::SharedBatch batch;
        ASSERT_TRUE(SqliteDatabase::shared(a)->execute("INSERT INTO t (v) VALUES (?)", {QString("one")}));
        ASSERT_TRUE(SqliteDatabase::shared(b)->execute("INSERT INTO t (v) VALUES (?)", {QString("x")}));
        {
            const SqliteDatabase::SharedBatch inner;
            ASSERT_TRUE(SqliteDatabase::shared(a)->execute("INSERT INTO t (v) VALUES (?)", {QString("two")}));
        }
        // The inner batch has ended, yet nothing may be visible while the outer one is open.
        EXPECT_TRUE(valuesInFile(a).isEmpty());
        const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(a);
        ASSERT_TRUE(db->beginTransaction());
        ASSERT_TRUE(db->execute("INSERT INTO t (v) VALUES (?)", {QString("undone")}));
        // Undoes only what was written since the matching begin: "one" and "two" from earlier in
        // the batch must survive it.
        db->rollbackTransaction();
        ASSERT_TRUE(db->beginTransaction());
        ASSERT_TRUE(db->execute("INSERT INTO t (v) VALUES (?)", {QString("three")}));
        ASSERT_TRUE(db->commitTransaction());
        // The successful commit just above only joins its row to the batch, so the file still
        // shows none.
        EXPECT_TRUE(valuesInFile(a).isEmpty());
        EXPECT_TRUE(valuesInFile(b).isEmpty());
    }
    EXPECT_EQ(valuesInFile(a), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(valuesInFile(b), QStringList{"x"});
    ASSERT_TRUE(SqliteDatabase::shared(a)->execute("INSERT INTO t (v) VALUES (?)", {QString("four")}));
    EXPECT_EQ(valuesInFile(a).last(), QStringLiteral("four"));
}

// A transaction that SQLite rolls back by itself (a statement failed on a full disk: the page cache
// spilled into the log) is lost whole, also when the disk has room again before it ends: what is
// written after that, up to its end, is not written on its own (a savepoint inside it neither),
// its commit fails, and the file holds what it held before it. The next transaction is as ever.
TEST_F(SqliteTest, ATransactionSQLiteRolledBackByItselfIsLostWhole) {
    // With a cache of two pages SQLite has to spill changed pages into the log during the
    // transaction, so a full disk makes a statement fail before the commit is reached.
    ASSERT_TRUE(db_.exec("PRAGMA journal_mode=WAL; PRAGMA cache_size=2; CREATE TABLE t (v BLOB)"));
    ASSERT_TRUE(db_.execute("INSERT INTO t (v) VALUES ('before')"));
    ASSERT_TRUE(db_.beginTransaction());
    {
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        bool failed = false;
        // At most 40 blobs of 100,000 bytes, about 4 MB, and the loop stops at the first failure.
        // The assertion after it makes sure that the disk did run out.
        for (int i = 0; i < 40 && !failed; ++i) {
            failed = !db_.execute("INSERT INTO t (v) VALUES (randomblob(100000))");
        }
        ASSERT_TRUE(failed);
    }
    // This reports success although the row will not be kept: after the automatic rollback, a
    // caller learns of the loss from the commit.
    EXPECT_TRUE(db_.execute("INSERT INTO t (v) VALUES ('after')"));
    ASSERT_TRUE(db_.beginTransaction());
    EXPECT_TRUE(db_.execute("INSERT INTO t (v) VALUES ('nested')"));
    // The nested level fails first and is closed by its rollback, then the outer one goes the same
    // way. Each begin needs its own end before a new transaction can start from a clean state.
    EXPECT_FALSE(db_.commitTransaction());
    db_.rollbackTransaction();
    EXPECT_FALSE(db_.commitTransaction());
    db_.rollbackTransaction();
    EXPECT_EQ(valuesInFile(path_), QStringList{"before"});

    ASSERT_TRUE(db_.beginTransaction());
    ASSERT_TRUE(db_.execute("INSERT INTO t (v) VALUES ('next')"));
    ASSERT_TRUE(db_.commitTransaction());
    EXPECT_EQ(valuesInFile(path_), (QStringList{"before", "next"}));
}

TEST(SqliteSharedTest, AFileRemovedBetweenTwoUsesIsOpenedAfresh) {
    const QString path = Container::documentsFile("removed.db");
    const std::shared_ptr<SqliteDatabase> before = SqliteDatabase::shared(path);
    ASSERT_TRUE(before);
    ASSERT_TRUE(before->exec("CREATE TABLE t (v TEXT)"));
    ASSERT_TRUE(before->execute("INSERT INTO t (v) VALUES (?)", {QString("old")}));
    // On POSIX systems an open file stays usable after its name is removed, so the first
    // connection would go on writing to a file nobody can open by path.
    ASSERT_TRUE(QFile::remove(path));

    const std::shared_ptr<SqliteDatabase> after = SqliteDatabase::shared(path);
    ASSERT_TRUE(after);
    // The old connection is still held by this test, so its address cannot have been reused and
    // the comparison is reliable.
    EXPECT_NE(after, before);
    EXPECT_TRUE(QFileInfo::exists(path));
    // The new file has no table: a write into the old handle would have succeeded unseen.
    EXPECT_FALSE(after->execute("INSERT INTO t (v) VALUES (?)", {QString("lost")}));
    ASSERT_TRUE(after->exec("CREATE TABLE t (v TEXT)"));
    ASSERT_TRUE(after->execute("INSERT INTO t (v) VALUES (?)", {QString("new")}));
    EXPECT_EQ(valuesInFile(path), QStringList{"new"});
}

TEST(SqliteSharedTest, AFileReplacedBetweenTwoUsesIsReadAsTheNewOne) {
    const QString path = Container::documentsFile("replaced.db");
    const QString other = Container::documentsFile("other.db");
    {
        const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("CREATE TABLE t (v TEXT); INSERT INTO t (v) VALUES ('first')"));
        // Leaves a cached statement behind under the same text that is asked for after the
        // replacement; that one must not answer from the old file.
        SqliteCachedStatement select = db->cached("SELECT v FROM t");
        ASSERT_TRUE(select->step());
        EXPECT_EQ(select->columnText(0), "first");
    }
    {
        // The block closes this connection, so the new file is complete before it is moved into
        // place.
        SqliteDatabase replacement;
        ASSERT_TRUE(replacement.open(other));
        ASSERT_TRUE(replacement.exec("CREATE TABLE t (v TEXT); INSERT INTO t (v) VALUES ('second')"));
    }
    // The rename puts the new file over the old one in a single step. The path exists throughout,
    // so checking for existence alone would not notice the change.
    ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);

    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path);
    ASSERT_TRUE(db);
    SqliteCachedStatement select = db->cached("SELECT v FROM t");
    ASSERT_TRUE(select->step());
    EXPECT_EQ(select->columnText(0), "second");
}

TEST(SqliteSharedTest, ACachedStatementAskedForWhileLentOutIsASecondOne) {
    const QString path = Container::documentsFile("nested.db");
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("CREATE TABLE t (v TEXT); INSERT INTO t (v) VALUES ('a'); INSERT INTO t (v) VALUES ('b')"));
    QStringList pairs;
    {
        SqliteCachedStatement outer = db->cached("SELECT v FROM t ORDER BY v");
        while (outer->step()) {
            // Asks for the same text while the outer statement is in the middle of its rows. If
            // both were one statement, the inner loop would use up the outer one's rows and pairs
            // would be missing.
            SqliteCachedStatement inner = db->cached("SELECT v FROM t ORDER BY v");
            while (inner->step()) {
                pairs.append(outer->columnText(0) + inner->columnText(0));
            }
        }
    }
    EXPECT_EQ(pairs, (QStringList{"aa", "ab", "ba", "bb"}));
    // Given back, it starts from the first row again with no value bound.
    SqliteCachedStatement again = db->cached("SELECT v FROM t ORDER BY v");
    ASSERT_TRUE(again->step());
    EXPECT_EQ(again->columnText(0), "a");
    SqliteCachedStatement bound = db->cached("SELECT COUNT(*) FROM t WHERE v = ?");
    // With nothing bound the parameter is NULL, and no value equals NULL in SQL. COUNT still
    // yields one row, so the step succeeds and the count is 0.
    ASSERT_TRUE(bound->step());
    EXPECT_EQ(bound->columnInt(0), 0);
}

TEST(SqliteSharedTest, ADamagedFileFailsEveryUseAndIsLeftAsItIs) {
    const QString path = Container::documentsFile("damaged.db");
    const QByteArray garbage(4096, 'x');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path);
    // Either outcome is accepted, since SQLite may not look at a file's contents until the first
    // statement. If a connection is returned, each use of it has to fail.
    if (db) {
        EXPECT_FALSE(db->exec("CREATE TABLE IF NOT EXISTS t (v TEXT)"));
        EXPECT_FALSE(db->execute("INSERT INTO t (v) VALUES (?)", {QString("x")}));
        SqliteCachedStatement select = db->cached("SELECT v FROM t");
        // The cached handle can be used even though its query cannot be prepared; the failure
        // shows as a step without a row.
        EXPECT_FALSE(select->step());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes must be unchanged: a file that cannot be read is neither recreated nor
    // overwritten.
    EXPECT_EQ(file.readAll(), garbage);
}
