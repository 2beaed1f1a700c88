#include "uikit/NSString_Common.h"
#include "uikit/NSString_Valid.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include "Text.h"

namespace {


struct ValidatorCase {
    const char *text;
    bool valid;
};

void expectAll(bool (*validator)(const QString &), std::initializer_list<ValidatorCase> cases, const char *name) {
    for (const ValidatorCase &c : cases) {
        EXPECT_EQ(validator(t(c.text)), c.valid) << name << " \"" << c.text << "\"";
    }
    EXPECT_FALSE(validator(QString())) << name << " absent";
}

TEST(NSString_Common, ValidatorsAcceptAndRejectWholeTexts) {
    expectAll(&NSString_Common::isMobile,
              {{"13812345678", true}, {"14812345678", true}, {"15812345678", true}, {"17812345678", true},
               {"18812345678", true}, {"12812345678", false}, {"16812345678", false}, {"19812345678", false},
               {"1381234567", false}, {"+8613812345678", false}, {"8613812345678", false}, {"138123456789", false}},
              "isMobile");
    expectAll(&NSString_Common::isPassWord,
              {{"abc123", true}, {"A1b2C3d4E5f6G7h8I9", true}, {"123456", false}, {"abcdef", false}, {"ab12c", false},
               {"abc123abc123abc1234", false}, {"abc12_", false}, {"abc12中", false}},
              "isPassWord");
    expectAll(&NSString_Common::isEmail,
              {{"a.b+c@mail.example.com", true}, {"x@y.cn", true}, {"x@y.c", false}, {"x@y.comcn", false},
               {"no-at.example.com", false}, {" x@y.cn", false}},
              "isEmail");
    expectAll(&NSString_Common::validateIdentityCard,
              {{"123456789012345", true}, {"12345678901234567x", true}, {"12345678901234567X", true},
               {"123456789012345678", true}, {"1234567890123456", false}, {"", false}, {"12345678901234x", true},
               {"1234567890123456789", false}},
              "validateIdentityCard");
    expectAll(&NSString_Common::validatePassportCard,
              {{"141234567", true}, {"151234567", true}, {"G12345678", true}, {"E12345678", true},
               {"P1234567", true}, {"S1234567", true}, {"S12345678", true}, {"D1", true}, {"161234567", false},
               {"G1234567", false}, {"P12345678", false}, {"", false}},
              "validatePassportCard");
    expectAll(&NSString_Common::validateHongKongAndMacaoIdCard,
              {{"A123456(7)", true}, {"AB123456()", true}, {"1123456(12)", true}, {"7123456(0)", true},
               {"2123456(0)", false}, {"A123456（7）", false}, {"ABC123456(7)", false}, {"A123456", false}},
              "validateHongKongAndMacaoIdCard");
    expectAll(&NSString_Common::isCheckPrice,
              {{"1", true}, {"99999999", true}, {"9.9", true}, {"10.25", true}, {"0", false}, {"0.5", false},
               {"999999999", false}, {"1.234", false}, {"1.", false}, {"", false}, {"01", false}},
              "isCheckPrice");
    expectAll(&NSString_Common::isLandlineTelephone,
              {{"021-1234567", true}, {"010-1234567", false}, {"0755-12345678", true}, {"12345678", true}, {"01234567", false}},
              "isLandlineTelephone");
    expectAll(&NSString_Common::isPinCode, {{"100086", true}, {"10008", false}, {"10008a", false}}, "isPinCode");
    expectAll(&NSString_Common::isCheckLoginUserName,
              {{"abc123", true}, {"abc12", false}, {"a1234567890123456789", true}, {"abc 123", false}},
              "isCheckLoginUserName");
    expectAll(&NSString_Common::isCheckSearchUserName,
              {{"a", true}, {"", false}, {"a12345678901234567890", false}}, "isCheckSearchUserName");
    expectAll(&NSString_Common::isCheckNum, {{"0", true}, {"9", true}, {".", true}, {"10", false}, {"a", false}},
              "isCheckNum");
    expectAll(&NSString_Common::isUnicharNum, {{"48", true}, {"57", true}, {"46", true}, {"47", false}, {"0", false}},
              "isUnicharNum");
    expectAll(&NSString_Valid::isChinese,
              {{"中文", true}, {"一龥", true}, {"中a", false}, {"", false}, {"〇", false}}, "NSString_Valid::isChinese");
}

TEST(NSString_Common, WideCharacterTestCountsEveryCharacterBeyondLatin1) {
    EXPECT_FALSE(NSString_Common::isChinese(t("a")));
    EXPECT_FALSE(NSString_Common::isChinese(t("é")));
    EXPECT_TRUE(NSString_Common::isChinese(t("中")));
    // The CJK characters whose low byte is zero are as wide as their neighbours.
    EXPECT_TRUE(NSString_Common::isChinese(t("一")));  // U+4E00
    EXPECT_TRUE(NSString_Common::isChinese(QString(QChar(0x9F00))));
    EXPECT_FALSE(NSString_Common::isChinese(QString()));
}

TEST(NSString_Common, ByteBudgetCutWeighsWideCharactersTwice) {
    const QString ascii30(30, u'a');
    const QString cjk(20, QChar(0x4E2D));
    struct Case {
        const char *name;
        QString text;
        qint32 budget;
        QString kept;
    } const cases[] = {
        {"30 ASCII characters fit", ascii30, 30, ascii30},
        {"the 31st ASCII character goes", ascii30 + u'b', 30, ascii30},
        {"15 CJK characters fit", cjk, 30, cjk.left(15)},
        {"29 ASCII and a CJK character reach the budget plus one and stay", QString(29, u'a') + QChar(0x4E2D), 30,
         QString(29, u'a') + QChar(0x4E2D)},
        {"30 ASCII and a CJK character", ascii30 + QChar(0x4E2D), 30, ascii30},
        {"mixed: a wide character may reach the budget plus one", t("ab中文cd"), 5, t("ab中文")},
        {"mixed: a single character may not pass the budget", t("ab中cd"), 4, t("ab中")},
        {"U+4E00 weighs like any CJK character", QString(16, QChar(0x4E00)), 30, QString(15, QChar(0x4E00))},
        {"empty text", QString(), 30, QString()},
        {"emoji is never split", QString(29, u'a') + t("😀"), 30, QString(29, u'a')},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NSString_Common::link_jd_SubStrWithByteNum(c.budget, c.text), c.kept) << c.name;
    }
}

TEST(NSString_Common, ThousandsSeparatorsFollowTheValuesDigitCount) {
    const std::pair<const char *, const char *> cases[] = {
        {"1234567.89", "1,234,567.89"}, {"100", "100"}, {"-1234", "-1,234"}, {"0012345", "0012,345"},
        {"1000", "1,000"}, {"0", "0"}, {"1.2.3", "1.3"}, {"", ""}, {"abc", "abc"}, {"123456", "123,456"},
    };
    for (const auto &[input, output] : cases) {
        EXPECT_EQ(NSString_Common::countNumAndChangeformat(t(input)), t(output)) << input;
    }
}

TEST(NSString_Common, FindsWebAddressesWithTheirRanges) {
    const QString text = t("请看brevanto.com/a/b?x=1哦");
    const auto matches = NSString_Common::isUrlText(text);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].text, t("brevanto.com/a/b?x=1"));
    EXPECT_EQ(matches[0].location, 2);
    EXPECT_EQ(matches[0].length, matches[0].text.size());

    const auto two = NSString_Common::isUrlText(t("HTTPS://Example.org:8080/x 和 www.test.cn"));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].text, t("HTTPS://Example.org:8080/x"));
    EXPECT_EQ(two[1].text, t("www.test.cn"));

    EXPECT_TRUE(NSString_Common::isUrlText(t("今天天气很好")).isEmpty());
    EXPECT_TRUE(NSString_Common::isUrlText(QString()).isEmpty());
}

TEST(NSString_Common, AnAddressTakesItsWholeHost) {
    // The link is the host the reader sees, however long its last label.
    const std::pair<const char *, const char *> cases[] = {
        {"evil.example", "evil.example"},
        {"去 evil.example 看看", "evil.example"},
        {"http://evil.example/path?q=1", "http://evil.example/path?q=1"},
        {"www.evil.example:8080/x", "www.evil.example:8080/x"},
        {"campus.brevanto.education。", "campus.brevanto.education"},
        {"brevanto.com", "brevanto.com"},
    };
    for (const auto &[text, link] : cases) {
        const auto matches = NSString_Common::isUrlText(t(text));
        ASSERT_EQ(matches.size(), 1) << text;
        EXPECT_EQ(matches[0].text, t(link)) << text;
    }
    // A last label with digits in it is no host ending at all.
    EXPECT_TRUE(NSString_Common::isUrlText(t("version.exam2")).isEmpty());
}

TEST(NSString_Common, FilterTablesMapNamesToCodes) {
    struct Case {
        QString (*convert)(const QString &);
        const char *input;
        const char *output;
    } const cases[] = {
        {&NSString_Common::getCatalogueNumStringToChineseString, "1", "图书/音像"},
        {&NSString_Common::getCatalogueNumStringToChineseString, "8", "全部"},
        {&NSString_Common::getCatalogueNumStringToChineseString, "9", ""},
        {&NSString_Common::getCatalogueChineseStringTonumString, "数码产品", "6"},
        {&NSString_Common::getCatalogueChineseStringTonumString, "全部", ""},
        {&NSString_Common::getOrderChineseStringToNumString, "价格由高到低", "1"},
        {&NSString_Common::getOrderChineseStringToNumString, "价格从高到低", ""},
        {&NSString_Common::getOrderNumStringToChineseString, "3", "时间最新"},
        {&NSString_Common::getDistanceChineseStringToNumString, "5千米", "3"},
        {&NSString_Common::getDistanceChineseStringToNumString, "不限", "1"},
        {&NSString_Common::getDistanceChineseStringToNumString, "", "1"},
        {&NSString_Common::getPriceChineseStringToNumString, "价格从低到高", "1"},
        {&NSString_Common::getPriceChineseStringToNumString, "价格由低到高", ""},
        {&NSString_Common::getClassTypeChineseStringToNumString, "业余班", "4"},
        {&NSString_Common::getBeginTimeChineseStringToNumString, "一月之后", "5"},
        {&NSString_Common::getBeginTimeChineseStringToNumString, "半年", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.convert(t(c.input)), t(c.output)) << c.input;
    }
}

TEST(NSString_Common, IndexLetterComesFromTheMandarinReading) {
    const std::pair<const char *, const char *> cases[] = {
        {"张三", "Z"}, {"abc", "A"}, {"Zoe", "Z"}, {"1号", "#"}, {"李", "L"}, {"欧阳", "O"}, {"é", "E"},
        {"😀", "#"}, {"", "#"}, {"_x", "#"},
    };
    for (const auto &[input, output] : cases) {
        EXPECT_EQ(NSString_Common::firstCharacterOfString(t(input)), t(output)) << input;
    }
}

TEST(NSString_Common, SmallTextHelpers) {
    const QString uuid = NSString_Common::getUUIDString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(uuid)
                    .hasMatch())
        << uuid.toStdString();
    EXPECT_NE(uuid, NSString_Common::getUUIDString());

    EXPECT_TRUE(NSString_Common::string(t("你好世界"), t("世界")));
    EXPECT_FALSE(NSString_Common::string(t("你好"), t("世界")));
    EXPECT_FALSE(NSString_Common::string(t("你好"), QString()));

    EXPECT_EQ(NSString_Common::changeStringWhenNeedRetureWithString(t("a</br>b<br/>c")), t("a\nb\nc"));
    EXPECT_EQ(NSString_Common::changeResponsibilityAndReqireMent(t("a<br/>b</br>")), t("a\nb</br>"));
}

TEST(NSString_Common, ScheduleTextHelpers) {
    EXPECT_EQ(NSString_Common::getStartClassTime(t("08:00-09:40")), t("08:00"));
    EXPECT_EQ(NSString_Common::getEndClassTime(t("08:00-09:40")), t("09:40"));
    EXPECT_EQ(NSString_Common::getEndClassTime(t("08:00")), QString());
    EXPECT_EQ(NSString_Common::getTimeFromeStartTime(t("08:00"), t("09:40")), t("08:00-09:40"));

    EXPECT_EQ(NSString_Common::changeSection(t("周一1到2节")), t("周一1到2节"));
    EXPECT_EQ(NSString_Common::changeSection(t("周一1到2到3")), t("周一1到2"));
    EXPECT_EQ(NSString_Common::changeSection(t("周一12节")), t("周一(null)到(null)"));
    EXPECT_EQ(NSString_Common::getSectionFromSection(t("周一1到2节")), t("1##2"));
    EXPECT_EQ(NSString_Common::getSectionFromSection(t("周一12节")), t("(null)##(null)"));
    EXPECT_EQ(NSString_Common::getSectionFromWeek(t("0"), t("1##2")), t("周一1到2"));
    EXPECT_EQ(NSString_Common::getSectionFromWeek(t("6"), t("3##4")), t("周日3到4"));

    const std::pair<const char *, const char *> shortForms[] = {
        {"2,4,6,8,10,12,14,16,18,20,22,24", "双周"},
        {"1,3,5,7,9,11,13,15,17,19,21,23", "单周"},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24", "全部"},
        {"3,4,5,9", "3-5,9"},
        {"1,2,3,5,7,8", "1-3,5,7-8"},
        {"7", "7"},
        {"", ""},
    };
    for (const auto &[list, name] : shortForms) {
        EXPECT_EQ(NSString_Common::getWeekcustomName(t(list)), t(name)) << list;
        if (*list && std::string(list).find(',') != std::string::npos) {
            EXPECT_EQ(NSString_Common::getAllWeekStr(t(name)), t(list)) << name;
        }
    }
    EXPECT_EQ(NSString_Common::getAllWeekStr(t("5-3")), QString());
    EXPECT_EQ(NSString_Common::getAllWeekStr(t("5-3,9")), t("9"));
    EXPECT_EQ(NSString_Common::getAllWeekStr(QString()), QString());
}

}  // namespace
