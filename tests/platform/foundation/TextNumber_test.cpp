/*
 * Pins down how text and doubles become 64-bit integers and which texts pass as decimal ids. The
 * tests are mostly tables of inputs with expected results, checked with EXPECT so that one failing
 * row does not hide the rest. The two ways of reading text differ in strictness: integerValue
 * takes the number at the front and falls back to 0, while isDecimalId and idText turn down the
 * whole text for one foreign character. Integers out of range are held at the nearest end, except
 * in idText, which then gives an empty string.
 */
#include "platform/foundation/TextNumber.h"

#include <QString>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
// The range is lopsided: the minimum lies one further from zero than the maximum, so
// -kTextNumberMax is in range but the minimum has no positive counterpart.
constexpr qint64 kTextNumberMax = std::numeric_limits<qint64>::max();
constexpr qint64 kTextNumberMin = std::numeric_limits<qint64>::min();
}  // namespace

// Reading skips white space, takes at most one sign and stops at the first character that is no
// digit. "10.3.1" gives 10 and "1e3" gives 1, as neither a point nor an exponent is understood. A
// digit must follow the sign directly, so "- 5" and "--5" give 0. A caller cannot tell that 0 from
// a real one.
TEST(TextNumber, LeadingSpacesSignAndDigitsUpToTheFirstOtherCharacter) {
    struct Case {
        const char *text;
        qint64 value;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"7", 7},
        {"  42", 42},
        {"\t\n 42", 42},
        {"42abc", 42},
        {"10.3.1", 10},
        {"1e3", 1},
        {"+15", 15},
        {"-15", -15},
        {"-0", 0},
        {"- 5", 0},
        {"--5", 0},
        {"+-5", 0},
        {"x12", 0},
        {"12 34", 12},
        {"0012", 12},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextNumber::integerValue(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(TextNumber, OnlyAsciiDigitsCount) {
    // Full-width and Arabic-Indic digits are other characters.
    EXPECT_EQ(TextNumber::integerValue(QStringLiteral("１２")), 0);
    // The ASCII 7 counts and the digit after it ends the number, just as a letter would.
    EXPECT_EQ(TextNumber::integerValue(QStringLiteral("7٣")), 7);
}

// The values ending in 800 and 806 lie just below the maximum and must come out exactly, so an
// overflow check that gives up one digit early fails here. With a minus, the text ending in 808 is
// exact; with a plus it is already one too many and is held.
TEST(TextNumber, TheWholeRangeIsExactAndBeyondItTheNearestEnd) {
    struct Case {
        const char *text;
        qint64 value;
    };
    const Case cases[] = {
        {"9223372036854775807", kTextNumberMax},
        {"9223372036854775800", 9223372036854775800LL},
        {"9223372036854775806", 9223372036854775806LL},
        {"9223372036854775808", kTextNumberMax},
        {"92233720368547758070", kTextNumberMax},
        {"-9223372036854775807", -kTextNumberMax},
        {"-9223372036854775808", kTextNumberMin},
        {"-9223372036854775809", kTextNumberMin},
        {"+9223372036854775808", kTextNumberMax},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextNumber::integerValue(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

// Signed overflow is undefined in C++, so 5000 nines must be held at the end of the range rather
// than multiplied through. Counting digits would not do as a check: 5000 zeros before 123 still
// give 123.
TEST(TextNumber, LongDigitRunsHaveADefinedValue) {
    const QString nines(5000, QLatin1Char('9'));
    EXPECT_EQ(TextNumber::integerValue(nines), kTextNumberMax);
    EXPECT_EQ(TextNumber::integerValue(QLatin1Char('-') + nines), kTextNumberMin);
    EXPECT_EQ(TextNumber::integerValue(nines + QStringLiteral("abc")), kTextNumberMax);
    // Zeros in front do not count towards the range.
    EXPECT_EQ(TextNumber::integerValue(QString(5000, QLatin1Char('0')) + QStringLiteral("123")), 123);
    EXPECT_EQ(TextNumber::integerValue(QStringLiteral("-") + QString(300, QLatin1Char('0')) + QStringLiteral("9")), -9);
}

// A sum that lands exactly on an end and one that would pass it give the same result:
// kTextNumberMax - 100000 plus 100000 is the maximum, and starting one higher is held there.
// Numbers of opposite sign cannot overflow, so the minimum plus the maximum is a plain -1.
TEST(TextNumber, SaturatingAddStopsAtTheEndsOfTheRange) {
    struct Case {
        qint64 a;
        qint64 b;
        qint64 sum;
    };
    const Case cases[] = {
        {25, 100000, 100025},
        {100025, -100000, 25},
        {kTextNumberMax - 100000, 100000, kTextNumberMax},
        {kTextNumberMax - 99999, 100000, kTextNumberMax},
        {kTextNumberMax, 1000000000, kTextNumberMax},
        {kTextNumberMin + 100000, -100000, kTextNumberMin},
        {kTextNumberMin, -100000, kTextNumberMin},
        {kTextNumberMin, kTextNumberMax, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextNumber::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

// Converting a double outside the integer's range is undefined in C++, so the range has to be
// checked before the cast. The maximum itself has no exact double: the neighbours below 2^63 are
// 1024 apart, which makes 2^63 - 1024 the last value converted unchanged. NaN compares false with
// both bounds and needs a case of its own, giving 0.
TEST(TextNumber, RealsAreTruncatedAndHeldToTheRange) {
    struct Case {
        double value;
        qint64 integer;
    };
    const Case cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {1e18, 1000000000000000000LL},
        {9223372036854775807.0, kTextNumberMax},  // rounds to 2^63
        {9223372036854774784.0, 9223372036854774784LL},  // the largest double below 2^63
        {5.66684e22, kTextNumberMax},
        {-9223372036854775808.0, kTextNumberMin},
        {-1e300, kTextNumberMin},
        {INFINITY, kTextNumberMax},
        {-INFINITY, kTextNumberMin},
        {NAN, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextNumber::truncatedValue(c.value), c.integer) << c.value;
    }
}

// Only the characters and the length decide, not the value: 5000 nines are an id when no bound is
// set. The bound is inclusive, so 32 digits pass at 32 and 33 do not, and a bound of 0 lets
// nothing through.
TEST(TextNumber, DecimalIdsAreAsciiDigitsOnlyUpToTheLengthAsked) {
    // No QString can be longer than this, so the length rule drops out.
    constexpr qsizetype kNoBound = std::numeric_limits<qsizetype>::max();
    struct Case {
        QString text;
        qsizetype maxLength;
        bool id;
    };
    const Case cases[] = {
        {QStringLiteral("10001"), kNoBound, true},
        {QStringLiteral("0"), kNoBound, true},
        {QStringLiteral("007"), kNoBound, true},
        {QString(5000, QLatin1Char('9')), kNoBound, true},
        {QString(), kNoBound, false},
        {QStringLiteral(""), kNoBound, false},
        {QStringLiteral(" 1"), kNoBound, false},
        {QStringLiteral("1 "), kNoBound, false},
        {QStringLiteral("1\n"), kNoBound, false},
        {QStringLiteral("+1"), kNoBound, false},
        {QStringLiteral("-1"), kNoBound, false},
        {QStringLiteral("1.0"), kNoBound, false},
        {QStringLiteral("0x1F"), kNoBound, false},
        {QStringLiteral("12a"), kNoBound, false},
        {QStringLiteral("1/2"), kNoBound, false},  // '/' is the character before '0'
        {QStringLiteral("1:2"), kNoBound, false},  // ':' the one after '9'
        {QStringLiteral("１２"), kNoBound, false},  // full-width
        {QStringLiteral("٣"), kNoBound, false},    // Arabic-Indic
        {QStringLiteral("۴"), kNoBound, false},    // extended Arabic-Indic
        {QStringLiteral("१"), kNoBound, false},    // Devanagari
        {QStringLiteral("12345678901234567890123456789012"), 32, true},
        {QStringLiteral("00000000000000000000000000000000"), 32, true},
        {QStringLiteral("123456789012345678901234567890123"), 32, false},
        {QStringLiteral("1"), 1, true},
        {QStringLiteral("12"), 1, false},
        {QStringLiteral("1"), 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextNumber::isDecimalId(c.text, c.maxLength), c.id) << c.text.toStdString() << " / " << c.maxLength;
    }
}

// Different spellings of one id come out as the same text, so they can be compared: "010008" and
// "10008" both give "10008". Of "000" one zero stays, since an empty result means no id.
TEST(TextNumber, AnIdTakesOneFormWithoutLeadingZerosWithinItsRange) {
    // The limit is inclusive: eighteen nines are an id, and one more, 10^18, is none.
    constexpr qint64 kLargest = 999'999'999'999'999'999;
    struct Case {
        QString text;
        QString form;  // empty: no id
    };
    const Case cases[] = {
        {QStringLiteral("10008"), QStringLiteral("10008")},
        {QStringLiteral("010008"), QStringLiteral("10008")},
        {QStringLiteral("0000000000000000000000000010008"), QStringLiteral("10008")},
        {QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("000"), QStringLiteral("0")},
        {QStringLiteral("999999999999999999"), QStringLiteral("999999999999999999")},
        {QStringLiteral("1000000000000000000"), QString()},
        {QStringLiteral("9223372036854775807"), QString()},
        {QStringLiteral("99999999999999999999"), QString()},
        {QString(), QString()},
        {QStringLiteral(""), QString()},
        {QStringLiteral("-25"), QString()},
        {QStringLiteral("+25"), QString()},
        {QStringLiteral(" 25"), QString()},
        {QStringLiteral("25 "), QString()},
        {QStringLiteral("２５"), QString()},
        {QStringLiteral("g25"), QString()},
    };
    for (const Case &c : cases) {
        // QString counts null and empty as equal, so this does not tell which of the two comes
        // back.
        EXPECT_EQ(TextNumber::idText(c.text, kLargest), c.form) << c.text.toStdString();
    }
    // The whole 64-bit range, its end included; a text beyond it is no id, though it reads as the end.
    constexpr qint64 kEnd = std::numeric_limits<qint64>::max();
    EXPECT_EQ(TextNumber::idText(QStringLiteral("09223372036854775807"), kEnd), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(TextNumber::idText(QStringLiteral("9223372036854775808"), kEnd), QString());
    EXPECT_EQ(TextNumber::idText(QStringLiteral("99999999999999999999"), kEnd), QString());
}
