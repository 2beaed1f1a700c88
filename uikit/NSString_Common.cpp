/*
 * Checks, measures and rewrites the texts of forms, lists and timetables. The input checks mostly
 * run through fullMatch(), which demands that the whole text fits a pattern; the name and code
 * helpers search fixed tables through lookupCode(), which gives a null string for an unknown key.
 * Timetable texts go both ways: week lists are shortened and expanded again, and period texts are
 * split and joined. Apart from constants, only the link expression and the transliterator last
 * between calls, each built on first use.
 */
#include "uikit/NSString_Common.h"

#include "platform/foundation/TextNumber.h"
#include "uikit/TextMeasure.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace {

using Pair = std::pair<const char *, const char *>;

// These lists are returned as they stand by getAllWeekStr() and compared as whole texts by
// getWeekcustomName(), so another order or a space is enough to miss the match.
const char *const kOddWeeks = "1,3,5,7,9,11,13,15,17,19,21,23";
const char *const kEvenWeeks = "2,4,6,8,10,12,14,16,18,20,22,24";
const char *const kAllWeeks = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24";
const char *const kOddName = "单周";
const char *const kEvenName = "双周";
const char *const kAllName = "全部";

// (code, name)
constexpr std::array<Pair, 8> kCatalogue{{
    {"1", "图书/音像"}, {"2", "文体户外"}, {"3", "生活用品"}, {"4", "小家电"},
    {"5", "电脑/配件"}, {"6", "数码产品"}, {"7", "其他"}, {"8", "全部"},
}};
// (name, code)
constexpr std::array<Pair, 4> kOrder{{{"智能排序", "0"}, {"价格由高到低", "1"}, {"价格由低到高", "2"}, {"时间最新", "3"}}};
constexpr std::array<Pair, 3> kDistance{{{"1千米", "1"}, {"3千米", "2"}, {"5千米", "3"}}};
// The two price codes run opposite to those of kOrder: high to low is "1" there and "2" here, so
// the tables cannot stand in for each other.
constexpr std::array<Pair, 3> kPrice{{{"不限", "0"}, {"价格从低到高", "1"}, {"价格从高到低", "2"}}};
constexpr std::array<Pair, 5> kClassType{{{"不限", "0"}, {"全日制", "1"}, {"周末班", "2"}, {"晚班", "3"}, {"业余班", "4"}}};
constexpr std::array<Pair, 6> kBeginTime{{
    {"不限", "0"}, {"一周之内", "1"}, {"两周之内", "2"}, {"三周之内", "3"}, {"一个月内", "4"}, {"一月之后", "5"},
}};
// Day names of the schedule-text helpers, Monday first.
constexpr std::array<const char *, 7> kSectionDays{{"周一", "周二", "周三", "周四", "周五", "周六", "周日"}};

// Forward searches the left column and returns the right one. Which way that leads depends on the
// table: kCatalogue holds the code on the left, the others the name.
template <std::size_t N>
QString lookupCode(const std::array<Pair, N> &table, const QString &key, bool forward) {
    for (const auto &[left, right] : table) {
        if (key == QString::fromUtf8(forward ? left : right)) {
            return QString::fromUtf8(forward ? right : left);
        }
    }
    return QString();
}

bool fullMatch(const QString &text, const char *pattern,
               QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption) {
    // A null text is refused before matching, while an empty one is left to the pattern.
    if (text.isNull()) {
        return false;
    }
    // anchoredPattern() wraps the pattern in a group tied to both ends of the text, so a pattern
    // without its own ^ or $ must fit the whole text too.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)), options);
    return expression.match(text).hasMatch();
}

// An absent value is written out as "(null)", and the text argument is then ignored.
QString nullText(const QString &text, bool present) { return present ? text : QStringLiteral("(null)"); }

// The platform's two standard transforms: Mandarin to Latin, then strip diacritics.
icu::Transliterator *mandarinToLatin() {
    // Built once and kept by the static pointer, so callers must not delete it. A failed creation
    // is not tried again: later calls get null as well.
    static std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // NFD has to come before Remove: it splits "ā" into "a" and a separate mark, and only then
        // is there a mark to remove. NFC joins what remains.
        std::unique_ptr<icu::Transliterator> created(icu::Transliterator::createInstance(
            "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();
    return transliterator.get();
}

}  // namespace

// Eleven digits: a 1, then one of 3, 4, 5, 7 or 8, then nine more.
bool NSString_Common::isMobile(const QString &text) { return fullMatch(text, "^1[34578][0-9]{9}$"); }

bool NSString_Common::isEmail(const QString &text) {
    // The last label must have two to four letters, so an address ending in a longer one is
    // refused.
    return fullMatch(text, "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
}

bool NSString_Common::isPassWord(const QString &text) {
    // The two lookaheads refuse texts of digits alone and of letters alone: "abc123" passes,
    // "123456" and "abcdef" do not.
    return fullMatch(text, "^(?![0-9]+$)(?![a-zA-Z]+$)[0-9A-Za-z]{6,18}$");
}

bool NSString_Common::validateIdentityCard(const QString &text) {
    // Tests the shape only: 15 or 18 characters, digits but for a last one that may be x. No check
    // digit is computed.
    return !text.isEmpty() && fullMatch(text, "^(\\d{14}|\\d{17})(\\d|[xX])$");
}

bool NSString_Common::validatePassportCard(const QString &text) {
    // Written alone, ^ would bind only the first alternative and $ only the last; the group added
    // by fullMatch() makes each of them cover the whole text.
    return !text.isEmpty() &&
           fullMatch(text, "^1[45][0-9]{7}|G[0-9]{8}|E[0-9]{8}|P[0-9]{7}|S[0-9]{7,8}|D[0-9]+$");
}

bool NSString_Common::validateHongKongAndMacaoIdCard(const QString &text) {
    // Two shapes: one or two capital letters and six digits, or seven digits starting with 1, 5 or
    // 7, each followed by brackets that may be empty. "A123456(7)" fits the first.
    return !text.isEmpty() && (fullMatch(text, "^[A-Z]{1,2}[0-9]{6}[\\((][0-9]*[\\))]") ||
                               fullMatch(text, "^[157][0-9]{6}[\\((][0-9]*[\\))]"));
}

bool NSString_Common::isCheckPrice(const QString &text) {
    // One to eight digits without a leading zero, then optionally a point and one or two decimals:
    // "12.5" passes, "0.5" and "12." do not.
    return !text.isEmpty() &&
           (fullMatch(text, "^[1-9][0-9]{0,7}") || fullMatch(text, "^[1-9][0-9]{0,7}[.][0-9]{1,2}"));
}

bool NSString_Common::isLandlineTelephone(const QString &text) {
    // Seven or eight digits not starting with 0; the area code may be left out, but needs its dash
    // when present.
    return fullMatch(text, "^(0[1-9]{2,3}-)?[1-9]\\d{6,7}$");
}

bool NSString_Common::isPinCode(const QString &text) { return fullMatch(text, "^[0-9]{6}$"); }

bool NSString_Common::isCheckLoginUserName(const QString &text) {
    return !text.isEmpty() && fullMatch(text, "^[A-Za-z0-9]{6,20}$");
}

// Same characters as a login name, but accepted from one character on.
bool NSString_Common::isCheckSearchUserName(const QString &text) {
    return !text.isEmpty() && fullMatch(text, "^[A-Za-z0-9]{1,20}$");
}

bool NSString_Common::isCheckNum(const QString &text) {
    // Compares with '0' to '9' directly, since QChar's isDigit() would also accept the digits of
    // other scripts.
    return text.size() == 1 && (text.at(0).unicode() == u'.' || (text.at(0) >= u'0' && text.at(0) <= u'9'));
}

// Takes a character code written in decimal, not the character: 46 is the point and 48 to 57 are
// the digits, so "53" passes as the code of 5 while "5" does not.
bool NSString_Common::isUnicharNum(const QString &text) {
    if (text == QStringLiteral("46")) {
        return true;
    }
    for (int code = 48; code <= 57; ++code) {
        if (text == QString::number(code)) {
            return true;
        }
    }
    return false;
}

// Really a test for units above Latin-1: full-width punctuation and halves of surrogate pairs
// count too, "é" does not. Only the first unit is looked at.
bool NSString_Common::isChinese(const QString &oneCharacter) {
    return !oneCharacter.isEmpty() && oneCharacter.at(0).unicode() > 0xFF;
}

// Tries an address with a scheme, then one starting with www, then a bare host, so "name.txt"
// counts as a link too. Matches come in text order without overlapping, and their start and length
// count UTF-16 units, as QString positions do.
QList<NSString_Common::UrlMatch> NSString_Common::isUrlText(const QString &text) {
    // The ending of a host is all of its last label: an ending cut short ("evil.exam" of
    // "evil.example") would make the link open another host than the one the reader sees.
    static const QRegularExpression expression(
        QStringLiteral("((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,63})(?![a-zA-Z0-9\\-])(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
                       "(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,63})(?![a-zA-Z0-9\\-])(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
                       "([a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,63})(?![a-zA-Z0-9\\-])(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<UrlMatch> matches;
    auto iterator = expression.globalMatch(text);
    while (iterator.hasNext()) {
        const QRegularExpressionMatch match = iterator.next();
        matches.append({match.capturedStart(), match.capturedLength(), match.captured()});
    }
    return matches;
}

QSizeF NSString_Common::sizeWithFont(const QString &text, const QFont &font, const QSizeF &maxSize) {
    if (text.isEmpty()) {
        return QSizeF(0, 0);
    }
    const QSizeF box = TextMeasure::boundingSize(
        text, font, maxSize, TextMeasure::UsesLineFragmentOrigin | TextMeasure::UsesFontLeading);
    // Narrowing to float first drops tiny excesses, so a width of 20.0000000001 gives 20 and not
    // 21.
    const double width = std::ceil(static_cast<float>(box.width()));
    const double height = std::ceil(static_cast<float>(box.height()));
    // Rounding up can pass the limit, so it is applied again: with a maximum of 99.5, a width of
    // 99.2 becomes 100 and then 99.5.
    return QSizeF(std::min(width, maxSize.width()), std::min(height, maxSize.height()));
}

// Measured in a box of screen width and height 200; unlike sizeWithFont() the width is not
// rounded.
double NSString_Common::countLength(const QString &text, const QFont &font) {
    return TextMeasure::boundingSize(text, font, QSizeF(TextMeasure::screenWidth(), 200),
                                     TextMeasure::UsesLineFragmentOrigin)
        .width();
}

QString NSString_Common::getUUIDString() {
    // Qt writes the digits in lower case, hence toUpper().
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool NSString_Common::string(const QString &text, const QString &part) {
    // contains() is true for an empty part, so that case is refused first.
    return !text.isNull() && !part.isEmpty() && text.contains(part);
}

QString NSString_Common::countNumAndChangeformat(const QString &number) {
    QString integer = number;
    QString fraction;
    const qsizetype firstPoint = number.indexOf(u'.');
    if (firstPoint >= 0) {
        integer = number.left(firstPoint);
        // The fraction starts after the last point and the integer ends at the first, so "1.2.3"
        // gives 1 and 3 and drops the middle.
        fraction = number.mid(number.lastIndexOf(u'.') + 1);
    }
    qint64 value = TextNumber::integerValue(integer);
    int digits = 0;
    // Counts digits of the value, not characters of the text, so a minus sign is not counted and
    // "-123456" becomes "-123,456" with no comma after the sign.
    while (value != 0) {
        ++digits;
        value /= 10;
    }
    QString grouped;
    // "1234567" has 7 digits: ",567" is split off, then ",234", and "1" remains for "1,234,567".
    // Stopping at three digits avoids a comma at the front; the size check ends the loop if the
    // text is shorter than the count suggests.
    while (digits > 3 && integer.size() >= 3) {
        grouped.prepend(u',' + integer.right(3));
        integer.chop(3);
        digits -= 3;
    }
    grouped.prepend(integer);
    // The fraction stays text, so "1234.50" keeps its zero; an empty one, as in "1234.", loses the
    // point.
    return fraction.isEmpty() ? grouped : QStringLiteral("%1.%2").arg(grouped, fraction);
}

QString NSString_Common::link_jd_SubStrWithByteNum(qint32 budget, const QString &text) {
    if (text.isEmpty()) {
        return text;
    }
    // Widened to 64 bits so that limit + 1 below cannot overflow.
    const qint64 limit = budget;
    qint64 single = 0;
    qint64 wide = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool isWide = isChinese(QString(text.at(i)));
        (isWide ? wide : single) += 1;
        const qint64 weight = single + 2 * wide;
        // A narrow character weighs 1 and a wide one 2, and a wide one may pass the budget by one.
        // With budget 5, "中文字" weighs 6 and is kept whole, while "中文ab" is cut before the "b" and
        // gives "中文a".
        if (weight > (isWide ? limit + 1 : limit)) {
            qsizetype cut = i;
            // Never keep half of a surrogate pair.
            if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate()) {
                --cut;
            }
            return text.left(cut);
        }
    }
    return text;
}

QString NSString_Common::changeStringWhenNeedRetureWithString(const QString &text) {
    QString result = text;
    // Just these two spellings are turned into line breaks; "<br>" stays.
    result.replace(QStringLiteral("</br>"), QStringLiteral("\n"));
    result.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    return result;
}

QString NSString_Common::withPlainSpaces(const QString &text) {
    QString result = text;
    // Every space separator lies in the Basic Multilingual Plane: one unit each.
    for (QChar &unit : result) {
        // Covers the no-break space and the ideographic space among others. Tabs and line breaks
        // belong to another category and stay, and the length does not change, so positions in the
        // text remain valid.
        if (unit.category() == QChar::Separator_Space) {
            unit = QLatin1Char(' ');
        }
    }
    return result;
}

QString NSString_Common::firstCharacterOfString(const QString &text) {
    if (text.isEmpty()) {
        return QStringLiteral("#");
    }
    // A character outside the basic plane takes two units, and both must go to ICU together.
    const qsizetype firstLength = (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()) ? 2 : 1;
    icu::Transliterator *transliterator = mandarinToLatin();
    // Without a transliterator the result is null, not "#".
    if (!transliterator) {
        return QString();
    }
    icu::UnicodeString latin(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(firstLength));
    transliterator->transliterate(latin);
    if (latin.isEmpty()) {
        return QStringLiteral("#");
    }
    // "张" becomes "zhang" and gives "Z"; digits, symbols and whatever does not start with a Latin
    // letter end up under "#".
    const QChar first = QChar(latin.charAt(0)).toUpper();
    if (first >= u'A' && first <= u'Z') {
        return QString(first);
    }
    return QStringLiteral("#");
}

QString NSString_Common::getCatalogueNumStringToChineseString(const QString &code) {
    return lookupCode(kCatalogue, code, true);
}

QString NSString_Common::getCatalogueChineseStringTonumString(const QString &name) {
    // The table holds this name as "8", but in this direction it stands for no code; "8" still
    // gives the name the other way.
    if (name == QString::fromUtf8(kAllName)) {
        return QString();
    }
    return lookupCode(kCatalogue, name, false);
}

QString NSString_Common::getOrderChineseStringToNumString(const QString &name) { return lookupCode(kOrder, name, true); }

QString NSString_Common::getOrderNumStringToChineseString(const QString &code) { return lookupCode(kOrder, code, false); }

QString NSString_Common::getDistanceChineseStringToNumString(const QString &name) {
    const QString code = lookupCode(kDistance, name, true);
    // An unknown name falls back to the nearest distance, 1千米.
    return code.isEmpty() ? QStringLiteral("1") : code;
}

QString NSString_Common::getPriceChineseStringToNumString(const QString &name) { return lookupCode(kPrice, name, true); }

QString NSString_Common::getClassTypeChineseStringToNumString(const QString &name) {
    return lookupCode(kClassType, name, true);
}

QString NSString_Common::getBeginTimeChineseStringToNumString(const QString &name) {
    return lookupCode(kBeginTime, name, true);
}

QString NSString_Common::getStartClassTime(const QString &text) { return text.section(u'-', 0, 0); }

// Splits at the first dash, like getStartClassTime(): "08:00-09:30" gives "09:30". Without a dash
// the start is the whole text and the end is null.
QString NSString_Common::getEndClassTime(const QString &text) {
    const qsizetype dash = text.indexOf(u'-');
    return dash < 0 ? QString() : text.mid(dash + 1);
}

QString NSString_Common::getTimeFromeStartTime(const QString &start, const QString &end) {
    return QStringLiteral("%1-%2").arg(start, end);
}

QString NSString_Common::changeResponsibilityAndReqireMent(const QString &text) {
    QString result = text;
    return result.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
}

QString NSString_Common::changeSection(const QString &text) {
    const QString to = QStringLiteral("到");
    // The day name takes the first two characters, as in "周一3到4"; the rest holds the periods.
    const QString day = text.left(2);
    const QString periods = text.mid(2);
    if (!periods.contains(to)) {
        return day + nullText({}, false) + to + nullText({}, false);
    }
    const QStringList pieces = periods.split(to);
    // Text after a second 到 is dropped.
    return day + pieces.at(0) + to + pieces.at(1);
}

QString NSString_Common::getSectionFromSection(const QString &text) {
    const QString to = QStringLiteral("到");
    const QString periods = text.mid(2);
    const qsizetype at = periods.indexOf(to);
    const bool found = at >= 0;
    const QString first = found ? periods.left(at) : QString();
    const bool hasNext = found && at + 1 < periods.size();
    // Takes one character after 到, so the second period is expected to be a single digit: "周一3到4"
    // gives "3##4".
    const QString next = hasNext ? periods.mid(at + 1, 1) : QString();
    return QStringLiteral("%1##%2").arg(nullText(first, found), nullText(next, hasNext));
}

QString NSString_Common::getSectionFromWeek(const QString &dayCode, const QString &section) {
    QString day;
    for (int i = 0; i < static_cast<int>(kSectionDays.size()); ++i) {
        // Codes run from "0" for Monday to "6" for Sunday, unlike the Sunday-first numbers of
        // NSDate_Common; another code leaves the day name out. "0" with "3##4" gives "周一3到4".
        if (dayCode == QString::number(i)) {
            day = QString::fromUtf8(kSectionDays[static_cast<std::size_t>(i)]);
        }
    }
    const QStringList parts = section.split(QStringLiteral("##"));
    return day + nullText(parts.value(0), !section.isNull()) + QStringLiteral("到") +
           nullText(parts.value(1), parts.size() > 1);
}

QString NSString_Common::getWeekcustomName(const QString &weekList) {
    if (weekList.isEmpty()) {
        return QString();
    }
    if (!weekList.contains(u',')) {
        return weekList;
    }
    // The named lists have to be tested before the runs are built: the full list would otherwise
    // come out as "1-24".
    if (weekList == QString::fromUtf8(kOddWeeks)) {
        return QString::fromUtf8(kOddName);
    }
    if (weekList == QString::fromUtf8(kEvenWeeks)) {
        return QString::fromUtf8(kEvenName);
    }
    if (weekList == QString::fromUtf8(kAllWeeks)) {
        return QString::fromUtf8(kAllName);
    }
    const QStringList weeks = weekList.split(u',');
    QStringList pieces;
    qsizetype i = 0;
    while (i < weeks.size()) {
        qsizetype end = i;
        bool ok = false;
        int current = weeks.at(i).toInt(&ok);
        // Extends the run while the next week is one higher: "1,2,3,5,7,8" gives "1-3,5,7-8". An
        // entry that is not a number starts no run and is passed on unchanged.
        while (ok && end + 1 < weeks.size()) {
            bool nextOk = false;
            const int next = weeks.at(end + 1).toInt(&nextOk);
            if (!nextOk || next != current + 1) {
                break;
            }
            current = next;
            ++end;
        }
        pieces << (end > i ? weeks.at(i) + u'-' + weeks.at(end) : weeks.at(i));
        // Continues behind the run, so no week is used twice.
        i = end + 1;
    }
    return pieces.join(u',');
}

QString NSString_Common::getAllWeekStr(const QString &shortForm) {
    if (shortForm.isEmpty()) {
        return QString();
    }
    if (shortForm == QString::fromUtf8(kAllName)) {
        return QString::fromUtf8(kAllWeeks);
    }
    if (shortForm == QString::fromUtf8(kEvenName)) {
        return QString::fromUtf8(kEvenWeeks);
    }
    if (shortForm == QString::fromUtf8(kOddName)) {
        return QString::fromUtf8(kOddWeeks);
    }
    QStringList weeks;
    for (const QString &piece : shortForm.split(u',')) {
        const QStringList range = piece.split(u'-');
        bool firstOk = false;
        bool lastOk = false;
        // value() gives an empty string for an absent half, which fails to convert, so a single
        // week such as "5" goes to the else branch as it stands.
        const int first = range.value(0).toInt(&firstOk);
        const int last = range.value(1).toInt(&lastOk);
        // A range is expanded only within a sane span, so a damaged text cannot exhaust memory.
        if (range.size() == 2 && firstOk && lastOk && qint64(last) - qint64(first) <= 10000) {
            // "1-3,5" becomes "1,2,3,5". A range that runs backwards, such as "5-3", adds nothing.
            for (int week = first; week <= last; ++week) {
                weeks << QString::number(week);
            }
        } else {
            weeks << piece;
        }
    }
    return weeks.join(u',');
}
