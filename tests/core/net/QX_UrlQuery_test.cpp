/*
 * Checks how request URLs are put together from a base, an endpoint and a list of items, and which
 * ids are accepted for them. Values and keys are percent-encoded one by one, so their content
 * cannot add or split items. The checked builder first tests each item against its kind and gives
 * an empty URL when one does not fit.
 */
#include "core/net/QX_UrlQuery.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

TEST(UrlQuery, ValuesTravelAsComponents) {
    struct Case {
        QString value;
        QString encoded;
    };
    const Case cases[] = {
        {"a&b", "a%26b"},
        {"a=b", "a%3Db"},
        {"a#b", "a%23b"},
        {"100%", "100%25"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {QString::fromUtf8("课程"), "%E8%AF%BE%E7%A8%8B"},
        {"2016-08-07", "2016-08-07"},
        {"10:30", "10%3A30"},
        {"a/b?c", "a%2Fb%3Fc"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QX_UrlQuery::encodeComponent(c.value), c.encoded) << c.value.toStdString();
        // Whatever the value holds, the query reads back as exactly one item with that value.
        const QString url =
            QX_UrlQuery::urlWithEndpoint("http://h/m/", "e.json", {{"userId", "10001"}, {"keywords", c.value}});
        // The first question mark is the separator, since one inside a value is written as %3F.
        const QString query = url.mid(url.indexOf('?') + 1);
        const QUrlQuery read(query);
        // Two items went in, so two have to come out; an unescaped "&" in "a&b" would make a
        // third.
        ASSERT_EQ(read.queryItems().size(), 2) << url.toStdString();
        // FullyDecoded is needed because the default decoding leaves some escapes, such as %25, as
        // they are.
        EXPECT_EQ(read.queryItemValue("keywords", QUrl::FullyDecoded), c.value);
        EXPECT_EQ(read.queryItemValue("userId"), "10001");
    }
}

// The question mark is written even when there are no items.
TEST(UrlQuery, UrlShapeKeepsOrderAndEndsInAQuestionMarkWithoutItems) {
    EXPECT_EQ(QX_UrlQuery::urlWithEndpoint("http://h/lomira-schedule-mobile2/", "eventInfoListByWeek.json",
                                           {{"userId", "7"}, {"startDate", "2016-08-07"}, {"endDate", "2016-08-13"}}),
              "http://h/lomira-schedule-mobile2/eventInfoListByWeek.json?userId=7&startDate=2016-08-07&endDate=2016-08-13");
    EXPECT_EQ(QX_UrlQuery::urlWithEndpoint("http://h/m/", "queryEventListPage.json"),
              "http://h/m/queryEventListPage.json?");
    // Keys are components too.
    EXPECT_EQ(QX_UrlQuery::urlWithEndpoint("b/", "e", {{"a&b", "1"}}), "b/e?a%26b=1");
}

// An id is one or more ASCII digits. Full-width digits are refused although QChar::isDigit()
// accepts them, and so are signs, blanks and a decimal point.
TEST(UrlQuery, DecimalIds) {
    const std::pair<const char *, bool> cases[] = {
        {"10001", true}, {"0", true},        {"", false},       {" 1", false}, {"1 ", false},  {"-1", false},
        {"1.0", false},  {"12a", false},     {"1&x=2", false},  {"１２", false}, {"0x1", false},
    };
    for (const auto &[text, ok] : cases) {
        EXPECT_EQ(QX_UrlQuery::isDecimalId(QString::fromUtf8(text)), ok) << text;
    }
}

// Every element between commas has to be an id, so an empty one at the start, in the middle or at
// the end refuses the whole list.
TEST(UrlQuery, DecimalIdLists) {
    const std::pair<const char *, bool> cases[] = {
        {"12", true}, {"12,13", true}, {"12,13,7", true}, {"", false},      {",", false},
        {"12,", false}, {",12", false}, {"12,,13", false}, {"12, 13", false}, {"12,13&x=1", false},
    };
    for (const auto &[text, ok] : cases) {
        EXPECT_EQ(QX_UrlQuery::isDecimalIdList(QString::fromUtf8(text)), ok) << text;
    }
}

// An OptionalId may be empty but not blank, and Text may hold anything, a null string giving
// "none=". The commas of an IdList are encoded too: "1,2" becomes 1%2C2.
TEST(UrlQuery, CheckedItemsMakeNoUrlWhenAnIdIsNotOne) {
    using K = QX_UrlQuery::Kind;
    EXPECT_EQ(QX_UrlQuery::checkedUrlWithEndpoint(
                  "b/", "e.json", {{"userId", "7", K::Id}, {"groupId", "", K::OptionalId}, {"ids", "1,2", K::IdList},
                                   {"word", "a&b=c", K::Text}, {"none", QString(), K::Text}}),
              "b/e.json?userId=7&groupId=&ids=1%2C2&word=a%26b%3Dc&none=");
    for (const QX_UrlQuery::CheckedItem &bad :
         {QX_UrlQuery::CheckedItem{"userId", "", K::Id}, QX_UrlQuery::CheckedItem{"userId", "7&x=1", K::Id},
          QX_UrlQuery::CheckedItem{"groupId", " ", K::OptionalId}, QX_UrlQuery::CheckedItem{"ids", "1,", K::IdList}}) {
        EXPECT_TRUE(QX_UrlQuery::checkedUrlWithEndpoint("b/", "e.json", {bad}).isEmpty()) << bad.value.toStdString();
    }
}
