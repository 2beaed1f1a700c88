/*
 * Checks that isMessagingId accepts one to 32 ASCII digits and turns down everything else, an
 * empty text included.
 */
#include "platform/im/EMAccountRule.h"

#include <gtest/gtest.h>

TEST(EMAccountRule, MessagingIdsAreUpTo32AsciiDigits) {
    struct Case {
        QString text;
        bool id;
    };
    // Leading zeros are allowed and count towards the length. The row of 32 digits with a line
    // feed matters for a check by regular expression: there "$" also matches just before a final
    // line feed, so a pattern ending in it would let that text through.
    const Case cases[] = {
        {QStringLiteral("13800000000"), true},
        {QStringLiteral("0"), true},
        {QStringLiteral("00110001"), true},
        {QStringLiteral("12345678901234567890123456789012"), true},
        {QStringLiteral("123456789012345678901234567890123"), false},
        {QString(), false},
        {QStringLiteral("../100003"), false},
        {QStringLiteral("110001@conference.localhost"), false},
        {QStringLiteral(" 110001"), false},
        {QStringLiteral("-1"), false},
        {QStringLiteral("１１０００１"), false},
        {QStringLiteral("١١٠"), false},
        // Nothing around the digits passes, a line feed after them included: the id becomes part
        // of addresses and folder names.
        {QStringLiteral("110001\n"), false},
        {QStringLiteral("12345678901234567890123456789012\n"), false},
        {QStringLiteral("\n"), false},
        {QStringLiteral("110001\n\n"), false},
        {QStringLiteral("110001\r\n"), false},
        {QStringLiteral("\n110001"), false},
        {QStringLiteral("110\n001"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EMAccountRule::isMessagingId(c.text), c.id) << c.text.toStdString();
    }
}
