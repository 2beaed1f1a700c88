/*
 * Pins the conversions between stored codes and the text on screen for events, reminders, repeats,
 * marital status and goods, together with the icon palette, the date fixes and the JSON helpers.
 * The calls are static and need no set-up, so a test compares input with output or sends a value
 * there and back. Much of the checking concerns values outside the tables. What they give differs
 * by function: an empty text, a default colour, nullopt or an invalid QVariant.
 */
#include "core/refdb/QX_JsonTypeExchange.h"
#include "core/refdb/QX_TypeExchange.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include "Text.h"

namespace {


TEST(QX_TypeExchange, EventTypesMapBothWaysAndUnknownTypesFallBack) {
    const char *const types[] = {"管理", "授课", "自学", "活动"};
    for (const char *type : types) {
        // The code is the link between the checks: 授课 gives 2, and 2 must give back both 授课 and
        // the bracketed form 【授课】.
        const QString code = QX_TypeExchange::getActTypeToNumber(t(type));
        EXPECT_EQ(QX_TypeExchange::getActTypeToChineseString(code), t(type));
        EXPECT_EQ(QX_TypeExchange::getEventTypeStringWithEventType(code), t("【") + t(type) + t("】"));
        EXPECT_TRUE(QX_TypeExchange::getActColorToNumber(t(type)).startsWith(u'#'));
    }
    EXPECT_EQ(QX_TypeExchange::getActTypeToNumber(t("授课")), t("2"));
    EXPECT_EQ(QX_TypeExchange::getActColorToNumber(t("活动")), t("#F67A7A"));
    // Colours have a default where the code look-ups have none: a null type and an unknown type
    // both give #FFCB41.
    EXPECT_EQ(QX_TypeExchange::getActColorToNumber(QString()), t("#FFCB41"));
    EXPECT_EQ(QX_TypeExchange::getActColorToNumber(t("其他")), t("#FFCB41"));
    EXPECT_EQ(QX_TypeExchange::getActTypeToNumber(t("其他")), QString());
    EXPECT_EQ(QX_TypeExchange::getActTypeToChineseString(t("5")), QString());
    EXPECT_EQ(QX_TypeExchange::getEventTypeStringWithEventType(t("9")), QString());
}

TEST(QX_TypeExchange, EveryOfferedReminderRoundTrips) {
    const char *const offered[] = {"5分钟", "10分钟", "15分钟", "30分钟", "60分钟", "120分钟"};
    for (const char *text : offered) {
        // The stored form is the bare number of minutes, so 10分钟 becomes 10 and must come back
        // with its unit.
        const QString minutes = QX_TypeExchange::getActRemindToNumber(t(text));
        EXPECT_FALSE(minutes.isEmpty()) << text;
        EXPECT_EQ(QX_TypeExchange::getActRemindToChineseString(minutes), t(text));
    }
    EXPECT_EQ(QX_TypeExchange::getActRemindToChineseString(t("10")), t("10分钟"));
    EXPECT_EQ(QX_TypeExchange::getActRemindToNumber(t("无提醒")), QString());
    // Only the offered values have a text. 7 gives nothing, not 7分钟.
    EXPECT_EQ(QX_TypeExchange::getActRemindToChineseString(t("7")), QString());
}

// A repeat has three forms: codes such as 1,3 with Sunday as 0, display text such as 周一,周三, and
// selection entries such as 每周一. Whole groups of days have a display name of their own.
TEST(QX_TypeExchange, RepeatTextsConvertBetweenCodesDisplayAndSelection) {
    // An unknown day keeps its place as an empty entry and is not dropped, so 周一,星期八,周三 becomes
    // 1,,3.
    struct ToCode {
        const char *display;
        const char *codes;
    } const toCode[] = {
        {"", ""}, {"无重复", ""}, {"每天", "0,1,2,3,4,5,6"}, {"工作日", "1,2,3,4,5"}, {"周末", "0,6"},
        {"周一,周三", "1,3"}, {"周一,星期八,周三", "1,,3"}, {"周二,周X", "2,"},
    };
    for (const ToCode &c : toCode) {
        EXPECT_EQ(QX_TypeExchange::getActCycleToCodeWithStrings(t(c.display)), t(c.codes)) << c.display;
    }

    // The order of the codes does not matter: 5,4,3,2,1 is still 工作日. The number of days is not
    // enough either, as 1,2,3,4,6 also has five and is listed day by day. An unknown code leaves
    // an empty entry, so 1,9 gives 周一 with a trailing comma.
    struct ToDisplay {
        const char *codes;
        const char *display;
    } const toDisplay[] = {
        {"", ""}, {"5,4,3,2,1", "工作日"}, {"6,0", "周末"}, {"0,1,2,3,4,5,6", "每天"}, {"1,3", "周一,周三"},
        {"1,9", "周一,"}, {"1,2,3,4,6", "周一,周二,周三,周四,周六"},
    };
    for (const ToDisplay &c : toDisplay) {
        EXPECT_EQ(QX_TypeExchange::getActCycleToShowStringWithCodeString(t(c.codes)), t(c.display)) << c.codes;
    }

    const auto sel = [](std::initializer_list<const char *> days) {
        QStringList list;
        for (const char *day : days) {
            list << QString::fromUtf8(day);
        }
        return list;
    };
    // No selection shows as a single space and not as an empty text, and an invalid QVariant
    // counts as no selection.
    EXPECT_EQ(QX_TypeExchange::getActCycleToShowStringWithSelectArr(QStringList()), t(" "));
    EXPECT_EQ(QX_TypeExchange::getActCycleToShowStringWithSelectArr(QVariant()), t(" "));
    EXPECT_EQ(QX_TypeExchange::getActCycleToShowStringWithSelectArr(
                  sel({"每周一", "每周二", "每周三", "每周四", "每周五", "每周六", "每周日"})),
              t("每天"));
    // Friday comes first here, so the group must be recognised whatever the order of selection.
    EXPECT_EQ(QX_TypeExchange::getActCycleToShowStringWithSelectArr(
                  sel({"每周五", "每周一", "每周二", "每周三", "每周四"})),
              t("工作日"));
    EXPECT_EQ(QX_TypeExchange::getActCycleToShowStringWithSelectArr(sel({"每周六", "每周日"})), t("周末"));
    EXPECT_EQ(QX_TypeExchange::getActCycleToShowStringWithSelectArr(sel({"每周一", "每周日"})), t("周一,周日"));

    EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(QString()), QStringList());
    EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(t("每天")).size(), 7);
    // The selection week runs from Monday to Sunday, although Sunday has the lowest code.
    EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(t("每天")).last(), t("每周日"));
    EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(t("工作日")), sel({"每周一", "每周二", "每周三", "每周四", "每周五"}));
    EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(t("周末")), sel({"每周六", "每周日"}));
    // 无重复 is an entry of its own, while a null text selects nothing.
    EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(t("无重复")), sel({"无重复"}));
    EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(t("周二,周四")), sel({"每周二", "每周四"}));

    // The selection texts round-trip through the display text for every weekday.
    for (const QString &day : QX_TypeExchange::getDefaultSelectArrWithString(t("每天"))) {
        // For 每周二 the path is 周二 and back to 每周二, then 周二 to 2 and back to 周二.
        const QString display = QX_TypeExchange::getActCycleToShowStringWithSelectArr(QStringList{day});
        EXPECT_EQ(QX_TypeExchange::getDefaultSelectArrWithString(display), QStringList{day});
        EXPECT_EQ(QX_TypeExchange::getActCycleToChineseString(QX_TypeExchange::getActCycleToNumber(display)), display);
    }

    EXPECT_EQ(QX_TypeExchange::getActCycleCodeWithCycleArr(QStringList{t("1"), t("3")}), t("1,3"));
    EXPECT_EQ(QX_TypeExchange::getActCycleCodeWithCycleArr(QVariantList()), QString());
    // The argument has to be a list. The ready-made text 1,3 is not accepted and gives an empty
    // result.
    EXPECT_EQ(QX_TypeExchange::getActCycleCodeWithCycleArr(t("1,3")), QString());
    // A repeated day breaks the group: six entries with 5 twice are not the work days, and two
    // Sundays are not a weekend.
    EXPECT_FALSE(QX_TypeExchange::isWorkDay(t("1,2,3,4,5,5")));
    EXPECT_FALSE(QX_TypeExchange::isWeekend(t("0,0")));
}

TEST(QX_TypeExchange, FlagsFollowTheTypeRules) {
    EXPECT_EQ(QX_TypeExchange::getActIsAllDay(true), t("1"));
    EXPECT_EQ(QX_TypeExchange::getActIsAllDay(false), t("0"));
    // 活动 is public whatever the flag says, 授课 follows the flag, and the other types tested are not
    // public even with the flag set.
    struct Case {
        bool flag;
        const char *type;
        const char *result;
    } const cases[] = {
        {false, "活动", "1"}, {true, "活动", "1"}, {true, "授课", "1"}, {false, "授课", "0"},
        {true, "自学", "0"}, {true, "管理", "0"}, {true, "", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QX_TypeExchange::getActIsPublic(c.flag, t(c.type)), t(c.result)) << c.type << c.flag;
    }
    EXPECT_TRUE(QX_TypeExchange::getActIsPublicWithStringNum(t("1")));
    // Only the exact text 1 counts. A leading space, the number 1 and an invalid QVariant all give
    // false.
    EXPECT_FALSE(QX_TypeExchange::getActIsPublicWithStringNum(t(" 1")));
    EXPECT_FALSE(QX_TypeExchange::getActIsPublicWithStringNum(1));
    EXPECT_FALSE(QX_TypeExchange::getActIsPublicWithStringNum(QVariant()));
}

TEST(QX_TypeExchange, MaritalAndCommodityTablesDistinguishEmptyFromUnknown) {
    EXPECT_EQ(QX_TypeExchange::getMaritalCodeWithMaritalString(t("已婚")), t("1"));
    EXPECT_EQ(QX_TypeExchange::getMaritalStringWithMaritalCode(t("2")), t("未婚"));
    // An empty input gives an empty text, while an unknown one gives nullopt. The two are not
    // equal, so a caller can tell a field left blank from a value outside the table.
    EXPECT_EQ(QX_TypeExchange::getMaritalCodeWithMaritalString(QString()), QString());
    EXPECT_EQ(QX_TypeExchange::getMaritalCodeWithMaritalString(t("离异")), std::nullopt);
    EXPECT_EQ(QX_TypeExchange::getMaritalStringWithMaritalCode(t("3")), std::nullopt);

    for (int code = 1; code <= 7; ++code) {
        const QString name = QX_TypeExchange::getCommodityCategory(QString::number(code));
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(QX_TypeExchange::getCommodityCategoryNumber(name), QString::number(code));
    }
    // The codes end at 7. A code past them and the name 全部, which belongs to no single category,
    // both give an empty text.
    EXPECT_EQ(QX_TypeExchange::getCommodityCategory(t("8")), QString());
    EXPECT_EQ(QX_TypeExchange::getCommodityCategoryNumber(t("全部")), QString());
}

TEST(QX_TypeExchange, IconColoursAreHexAndAnyIndexStaysInThePalette) {
    // Six lowercase hex digits without a leading #, unlike the event colours above.
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{6}$"));
    QSet<QString> colours;
    for (int i = 0; i < QX_TypeExchange::iconColorCount(); ++i) {
        const QString colour = QX_TypeExchange::getIconRBGColor(i);
        EXPECT_TRUE(hex.match(colour).hasMatch()) << colour.toStdString();
        colours.insert(colour);
    }
    // The size is pinned because the wrap-around checks below depend on it: 30 is the last index
    // and 31 is the first one past the end.
    EXPECT_EQ(QX_TypeExchange::iconColorCount(), 31);
    EXPECT_EQ(QX_TypeExchange::getIconRBGColor(0), t("eb6100"));
    EXPECT_EQ(QX_TypeExchange::getIconRBGColor(30), t("20cbd4"));
    // Row numbers past the palette wrap around instead of reading past it.
    EXPECT_EQ(QX_TypeExchange::getIconRBGColor(31), QX_TypeExchange::getIconRBGColor(0));
    // In C++ -1 % 31 is -1, so a plain remainder would not reach the last colour; a negative index
    // has to be brought back into range.
    EXPECT_EQ(QX_TypeExchange::getIconRBGColor(-1), QX_TypeExchange::getIconRBGColor(30));
    // This call takes no index, so the test asks only that each of 50 results belongs to the
    // palette.
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(colours.contains(QX_TypeExchange::getARCIconRBGColor()));
    }
}

TEST(QX_TypeExchange, DateAndTimeTextFixes) {
    struct Case {
        const char *input;
        const char *output;
    };
    // With a time part the slashes become dashes and the T a space. A date alone stays as it is,
    // slashes included, and a text of spaces becomes empty.
    const Case dateCodes[] = {
        {"2016/09/05T08:30", "2016-09-05 08:30"}, {"2016-09-05 08:30", "2016-09-05 08:30"},
        {"", ""}, {"  ", ""}, {"2016/09/05", "2016/09/05"},
    };
    for (const Case &c : dateCodes) {
        EXPECT_EQ(QX_TypeExchange::getDateCodeString(t(c.input)), t(c.output)) << c.input;
    }
    // Only a one-digit hour before a colon gets a zero, so 8:05 becomes 08:05. Without a colon,
    // 930 is left alone.
    const Case times[] = {{"8:05", "08:05"}, {"12:30", "12:30"}, {"0:00", "00:00"}, {"930", "930"}};
    for (const Case &c : times) {
        EXPECT_EQ(QX_TypeExchange::getactTimeStrngDateStringWith(t(c.input)), t(c.output)) << c.input;
    }
    // The second argument decides whether the time is shown: 0 keeps it and 1 leaves it out. The
    // weekday is worked out from the date, and two spaces separate the parts.
    EXPECT_EQ(QX_TypeExchange::getDateChineseString(t("2016-09-05 08:30"), t("0")), t("2016年09月05日  星期一  08:30"));
    EXPECT_EQ(QX_TypeExchange::getDateChineseString(t("2016-09-04 08:30"), t("1")), t("2016年09月04日  星期日"));
}

TEST(QX_JsonTypeExchange, WritesPrettyJsonAndReadsBackOrGivesNothing) {
    const QVariantMap event{{QStringLiteral("title"), t("数学")}, {QStringLiteral("periods"), QVariantList{1, 2}}};
    const QString json = QX_JsonTypeExchange::dictionaryToJson(event);
    // Compact JSON would be a single line, so more than two line breaks prove the indented form.
    EXPECT_GT(json.count(u'\n'), 2) << "pretty-printed over several lines";
    EXPECT_TRUE(json.contains(t("数学"))) << "written as UTF-8 text, not escaped";
    // The periods go in as int. QVariant compares numbers by value, so the type they are read back
    // as does not matter.
    EXPECT_EQ(QX_JsonTypeExchange::dictionaryWithJsonString(json).toMap(), event);

    // The same reader handles both forms: the result holds a list for an array and a map for an
    // object.
    const QString array = QX_JsonTypeExchange::ArrayToJson(QVariantList{t("a"), 1});
    EXPECT_EQ(QX_JsonTypeExchange::dictionaryWithJsonString(array).toList(), (QVariantList{t("a"), 1}));

    // Text that is no JSON, a null text and an object cut off midway all give an invalid QVariant,
    // which differs from an empty map or list.
    EXPECT_FALSE(QX_JsonTypeExchange::dictionaryWithJsonString(t("not json")).isValid());
    EXPECT_FALSE(QX_JsonTypeExchange::dictionaryWithJsonString(QString()).isValid());
    EXPECT_FALSE(QX_JsonTypeExchange::dictionaryWithJsonString(t("{\"a\":")).isValid());
    // A plain text is not a map, so nothing is written.
    EXPECT_EQ(QX_JsonTypeExchange::dictionaryToJson(t("text")), QString());
}

}  // namespace
