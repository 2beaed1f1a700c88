/*
 * Pins down how QX_ObjectJudge tells a present text, list or dictionary from an absent one, and
 * what rests on that judgement. The presence checks set the rule: spaces and tabs do not make a
 * text, while a line break does. Emptying a dictionary and comparing two texts follow the same
 * rule, so a change to what counts as blank shows up in several tests here. Trimming and the
 * splitting of app routes work on plain strings and are checked on their own. The tests share no
 * state and may run in any order.
 */
#include "uikit/QX_ObjectJudge.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

// One value with the answers of the three presence checks. A value passes at most one of them, and
// numbers and blank texts pass none.
struct PresenceCase {
    const char *name;
    QVariant value;
    bool isString;
    bool isArray;
    bool isDictionary;
};

TEST(QX_ObjectJudge, PresenceChecksFollowTheTypeAndTheSpaceRules) {
    const QVariantMap emptyMap;
    // The null value under "b" must not matter, because a dictionary is judged by its keys alone.
    const QVariantMap namedKeys{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QVariant()}};
    // One blank key is enough to fail the whole dictionary, whereas a dictionary without keys
    // passes.
    const QVariantMap blankKey{{QStringLiteral(" \t"), 1}};
    const PresenceCase cases[] = {
        {"absent", QVariant(), false, false, false},
        {"empty text", QString(""), false, false, false},
        {"spaces and tabs only", QString(" \t \u3000 "), false, false, false},
        {"only a line break", QString("\n"), true, false, false},
        {"text with spaces around", QString("  x "), true, false, false},
        {"number", 12, false, false, false},
        {"empty list", QVariantList(), false, false, false},
        {"list with an element", QVariantList{QString()}, false, true, false},
        {"string list", QStringList{QStringLiteral("a")}, false, true, false},
        {"json array", QJsonArray{1}, false, true, false},
        {"empty dictionary", emptyMap, false, false, true},
        {"dictionary of text keys, values not looked at", namedKeys, false, false, true},
        {"dictionary with a blank key", blankKey, false, false, false},
        {"json object", QJsonObject{{QStringLiteral("k"), 1}}, false, false, true},
    };
    for (const PresenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QX_ObjectJudge::isExistWithString(c.value), c.isString);
        EXPECT_EQ(QX_ObjectJudge::isExistWithArray(c.value), c.isArray);
        EXPECT_EQ(QX_ObjectJudge::isExistWithDictory(c.value), c.isDictionary);
    }
    // Typed containers are judged like variant lists: one element passes, none fails.
    EXPECT_TRUE(QX_ObjectJudge::isExistWithArray(QList<int>{1}));
    EXPECT_FALSE(QX_ObjectJudge::isExistWithArray(std::vector<int>{}));
}

TEST(QX_ObjectJudge, CleanEmptiesListsAndPassingDictionariesOnly) {
    // The list sits inside a QVariant and is emptied in place, so the caller's own variable
    // changes.
    QVariant list = QVariantList{1, 2};
    QX_ObjectJudge::cleanObjectWith(list);
    EXPECT_TRUE(list.toList().isEmpty());

    QVariantMap passing{{QStringLiteral("a"), 1}};
    QX_ObjectJudge::cleanObjectWith(passing);
    EXPECT_TRUE(passing.isEmpty());

    // The key is a single space, which fails the dictionary check, so the entry stays and the size
    // remains 1.
    QVariantMap blankKey{{QStringLiteral(" "), 1}};
    QX_ObjectJudge::cleanObjectWith(blankKey);
    EXPECT_EQ(blankKey.size(), 1) << "a dictionary with a key that is not a present text is left alone";

    QVariant text = QStringLiteral("keep");
    QX_ObjectJudge::cleanObjectWith(text);
    EXPECT_EQ(text.toString(), QStringLiteral("keep"));

    // A typed list is emptied directly, without being wrapped in a QVariant first.
    QList<QString> typed{QStringLiteral("x")};
    QX_ObjectJudge::cleanObjectWith(typed);
    EXPECT_TRUE(typed.isEmpty());
}

TEST(QX_ObjectJudge, EqualityTreatsAllAbsentTextsAlikeAndComparesPresentOnesExactly) {
    // A number counts as an absent text, so 5 equals "". A line break is present and therefore
    // differs from "", and a trailing space makes "abc " differ from "abc".
    struct Case {
        QVariant a;
        QVariant b;
        bool equal;
    } const cases[] = {
        {QVariant(), QString("  "), true},
        {QString(""), 5, true},
        {QString("abc"), QString("abc"), true},
        {QString("abc"), QString("abc "), false},
        {QString("abc"), QVariant(), false},
        {QString("\n"), QString(""), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QX_ObjectJudge::isEqualToObjectWith(c.a, c.b), c.equal) << c.a.toString().toStdString() << "|"
                                                                           << c.b.toString().toStdString();
    }
}

TEST(QX_ObjectJudge, TrimsSpacesOnBothSidesAndLineBreaksOnOneSide) {
    EXPECT_EQ(QX_ObjectJudge::decreaseSpaceString(QStringLiteral(" \t a b \t")), QStringLiteral("a b"));
    // The outermost characters are line breaks, which this trim does not remove, so the spaces
    // behind them stay too.
    EXPECT_EQ(QX_ObjectJudge::decreaseSpaceString(QStringLiteral("\n a \n")), QStringLiteral("\n a \n"));
    // The leading run may mix line breaks, spaces and tabs; the line break at the far end stays,
    // and with it the space before it.
    EXPECT_EQ(QX_ObjectJudge::stringByTrimmingLeftParameterString(QStringLiteral("\n \ta \n")), QStringLiteral("a \n"));
    EXPECT_EQ(QX_ObjectJudge::stringByTrimmingRightParameterString(QStringLiteral("\n a\t\n")), QStringLiteral("\n a"));
    // QString compares null and empty as equal, so these two checks accept either.
    EXPECT_EQ(QX_ObjectJudge::stringByTrimmingLeftParameterString(QStringLiteral(" \t")), QString());
    EXPECT_EQ(QX_ObjectJudge::stringByTrimmingRightParameterString(QString()), QString());
}

TEST(QX_ObjectJudge, AppRoutesGiveTheClassNameAndParameters) {
    struct Case {
        const char *route;
        const char *className;
        // Values stay text, so sellId is "42" and not a number. In "a=1&b&c=2=3" the part "b" has
        // no "=" and is dropped, and "c" keeps only the "2" before its second "=". A repeated key
        // keeps its last value.
        QVariantMap parameters;
    } const cases[] = {
        {"app://com.brevanto.mobile.trade.ui.SellGoodsDetails#QX_TradeSellDetailController?sellId=42",
         "QX_TradeSellDetailController",
         {{"sellId", "42"}}},
        {"app://x#QX_A?a=1&b&c=2=3", "QX_A", {{"a", "1"}, {"c", "2"}}},
        {"app://x#QX_A", "", {}},                                   // no "?": nothing opens
        {"app://x QX_A?a=1", "", {}},                              // no "#"
        {"app://x#QX_A?a=1#QX_B?b=2", "QX_A", {{"a", "1"}}},       // read up to the second "#"
        {"app://x#QX_A?a=1&a=2?b=3", "QX_A", {{"a", "2"}}},        // a second "?" ends the parameters
        {"app://x#QX_A?=v&k=", "QX_A", {{"", "v"}, {"k", ""}}},    // empty keys and values are kept
        {"app://x#QX_A?name=%E5%BC%A0", "QX_A", {{"name", "%E5%BC%A0"}}},  // nothing is decoded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        const QString route = QString::fromUtf8(c.route);
        // Name and parameters are read by separate calls on the same route, and a route that opens
        // nothing must give both an empty name and an empty map.
        EXPECT_EQ(QX_ObjectJudge::getObjectNameWithAPPRealKindString(route), QString::fromUtf8(c.className));
        EXPECT_EQ(QX_ObjectJudge::getDictWithAPPRealKindString(route), c.parameters);
    }
}

}  // namespace
