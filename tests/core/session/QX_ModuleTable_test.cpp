/*
 * Covers the table that maps a module's symbol to its base address. `build` makes it from a JSON
 * list, `write` stores it, `read` returns all of it and `baseUrl` looks up one address. The tests
 * keep two outcomes apart: an empty table, which is a valid result, and no table at all, which
 * stands for a malformed list or a missing file.
 */
#include "core/QX_ModuleTable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Text that does not parse becomes an empty array, which builds an empty table and not a refusal,
// so a typo in a malformed list below makes its test fail.
QJsonValue modules(const char *json) {
    return QJsonDocument::fromJson(json).array();
}
}  // namespace

TEST(ModuleTable, BuiltInListOrderLaterSymbolWins) {
    // The second schedule entry replaces address a with b, the second chat entry has no address
    // and so removes the first, the null address of train counts as none, and the unknown key
    // `extra` does no harm.
    const auto table = QX_ModuleTable::build(modules(R"([
        {"symbol":"lomira-schedule-mobile2","apiUrl":"http://a/lomira-schedule-mobile2/"},
        {"symbol":"lomira-chat-mobile2","apiUrl":"http://a/lomira-chat-mobile2/"},
        {"symbol":"lomira-schedule-mobile2","apiUrl":"http://b/lomira-schedule-mobile2/"},
        {"symbol":"lomira-chat-mobile2"},
        {"symbol":"lomira-train-mobile2","apiUrl":null},
        {"symbol":"lomira-hr-mobile2","apiUrl":"http://a/lomira-hr-mobile2/","extra":1}])"));
    EXPECT_EQ(table, (QX_ModuleTable::Table{
                         {"lomira-schedule-mobile2", "http://b/lomira-schedule-mobile2/"},
                         {"lomira-hr-mobile2", "http://a/lomira-hr-mobile2/"}}));
    EXPECT_EQ(QX_ModuleTable::build(QJsonArray()), QX_ModuleTable::Table{});
}

// An entry whose address no request can go to is left out as one without an address: a later one
// removes an earlier good entry of its symbol, a good one after it counts.
TEST(ModuleTable, AnEntryWithoutAUsableAddressIsLeftOut) {
    // In turn: empty, a scheme other than http or https, no host, a relative path, a file address
    // and a blank. Chat is good first and empty later, so it goes; personal is the other way
    // round, so it stays.
    const auto table = QX_ModuleTable::build(modules(R"([
        {"symbol":"lomira-schedule-mobile2","apiUrl":"http://a/s/"},
        {"symbol":"lomira-trade-mobile2","apiUrl":""},
        {"symbol":"lomira-train-mobile2","apiUrl":"ftp://a/t/"},
        {"symbol":"lomira-hr-mobile2","apiUrl":"http:///h/"},
        {"symbol":"lomira-share-mobile2","apiUrl":"../../x"},
        {"symbol":"lomira-file-common","apiUrl":"file:///etc/"},
        {"symbol":"lomira-cooperation-mobile2","apiUrl":" "},
        {"symbol":"lomira-chat-mobile2","apiUrl":"https://a/c/"},
        {"symbol":"lomira-chat-mobile2","apiUrl":""},
        {"symbol":"lomira-personal-mobile2","apiUrl":""},
        {"symbol":"lomira-personal-mobile2","apiUrl":"http://a/p/"}])"));
    EXPECT_EQ(table, (QX_ModuleTable::Table{{"lomira-schedule-mobile2", "http://a/s/"},
                                            {"lomira-personal-mobile2", "http://a/p/"}}));
}

// An entry the table cannot be built from is not skipped without a word: the list carries no table.
TEST(ModuleTable, AListWithAnEntryOfNoShapeBuildsNoTable) {
    // Covers a missing, non-text or blank symbol, entries that are no objects, and addresses of a
    // wrong type. The last list begins with a good entry: one malformed entry is enough to refuse
    // the whole list.
    const char *lists[] = {
        R"([{"apiUrl":"http://c/orphan/"}])",
        R"(["not an object"])",
        R"([1,"x",null])",
        R"([{"symbol":5,"apiUrl":7}])",
        R"([{"symbol":"lomira-chat-mobile2","apiUrl":7}])",
        R"([{"symbol":"lomira-chat-mobile2","apiUrl":["http://a/"]}])",
        R"([{"symbol":"  ","apiUrl":"http://a/"}])",
        R"([{"symbol":"lomira-chat-mobile2","apiUrl":"http://a/c/"},{"symbol":null,"apiUrl":"http://a/"}])",
    };
    for (const char *list : lists) {
        SCOPED_TRACE(list);
        EXPECT_FALSE(QX_ModuleTable::build(modules(list)));
    }
    // The value itself must be an array; a string, a null and a bare object are refused even
    // before entries matter.
    EXPECT_FALSE(QX_ModuleTable::build(QJsonValue("oops")));
    EXPECT_FALSE(QX_ModuleTable::build(QJsonValue()));
    EXPECT_FALSE(QX_ModuleTable::build(QJsonObject{{"symbol", "lomira-chat-mobile2"}}));
}

TEST(ModuleTable, WrittenWholeAndReadBack) {
    // Needs to start without a stored file: `read` then gives no table and `baseUrl` an empty
    // text.
    EXPECT_FALSE(QX_ModuleTable::read());
    EXPECT_TRUE(QX_ModuleTable::baseUrl("lomira-chat-mobile2").isEmpty());
    ASSERT_TRUE(QX_ModuleTable::write({{"lomira-chat-mobile2", "http://a/c/"}, {"x", "http://a/x/"}}));
    // A write replaces the table instead of merging into it, so `x` from the first write is gone
    // afterwards.
    ASSERT_TRUE(QX_ModuleTable::write({{"lomira-chat-mobile2", "http://b/c/"}}));
    EXPECT_EQ(QX_ModuleTable::read(), (QX_ModuleTable::Table{{"lomira-chat-mobile2", "http://b/c/"}}));
    EXPECT_EQ(QX_ModuleTable::baseUrl("lomira-chat-mobile2"), "http://b/c/");
    EXPECT_TRUE(QX_ModuleTable::baseUrl("x").isEmpty());
    // Storing an empty table is not the same as having none: it reads back as a table with no
    // entries.
    ASSERT_TRUE(QX_ModuleTable::write({}));
    EXPECT_EQ(QX_ModuleTable::read(), QX_ModuleTable::Table{});
}

TEST(ModuleTable, FailedWriteLeavesThePreviousTable) {
    ASSERT_TRUE(QX_ModuleTable::write({{"k", "v"}}));
    // A folder where the temporary file goes: the write cannot happen.
    ASSERT_TRUE(QDir().mkpath(QX_ModuleTable::path() + ".writing/blocker"));
    EXPECT_FALSE(QX_ModuleTable::write({{"k", "new"}}));
    EXPECT_EQ(QX_ModuleTable::read(), (QX_ModuleTable::Table{{"k", "v"}}));
}

// Read for every request, the table is kept only while the file is the one read: replaced, changed
// in place (the same size) or removed, it is read again.
TEST(ModuleTable, AFileChangedReplacedOrRemovedIsReadAgain) {
    ASSERT_TRUE(QX_ModuleTable::write({{"k", "http://a/1/"}}));
    // This lookup loads the table, so the next write has something outdated to displace. Both
    // addresses have the same length, which means size alone would not reveal the change.
    EXPECT_EQ(QX_ModuleTable::baseUrl("k"), "http://a/1/");
    ASSERT_TRUE(QX_ModuleTable::write({{"k", "http://a/2/"}}));
    EXPECT_EQ(QX_ModuleTable::baseUrl("k"), "http://a/2/");

    QFile file(QX_ModuleTable::path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("http://a/2/");
    ASSERT_GE(at, 0);
    ASSERT_TRUE(file.seek(at + 9));
    ASSERT_EQ(file.write("3"), 1);
    // Closing flushes the buffered byte to the file before the next lookup.
    file.close();
    EXPECT_EQ(QX_ModuleTable::baseUrl("k"), "http://a/3/");

    ASSERT_TRUE(QFile::remove(QX_ModuleTable::path()));
    EXPECT_FALSE(QX_ModuleTable::read());
    EXPECT_TRUE(QX_ModuleTable::baseUrl("k").isEmpty());
}
