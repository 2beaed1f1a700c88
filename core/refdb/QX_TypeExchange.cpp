/*
 * Converts between codes and display texts by scanning constant tables of UTF-8 literals, keeping
 * no state of its own. A key missing from a table gives an empty text, except that event colours
 * fall back to the first type and marital status gives nullopt. Weekly repeats take a longer path:
 * selected texts such as "每周一" lose their first character, are joined with commas and turned into
 * codes, so that the workday and weekend tests deal with codes alone. Stored code strings go
 * through the same two tests on their way to the screen.
 */
#include "core/refdb/QX_TypeExchange.h"

#include "uikit/NSDate_Common.h"
#include "uikit/QX_ObjectJudge.h"

#include <QRandomGenerator>

#include <array>
#include <utility>

namespace {

using Pair = std::pair<const char *, const char *>;

struct EventType {
    const char *code;
    const char *text;
    const char *colour;
    const char *bracketed;
};

// Row order matters: getEventTypeStringWithEventType() takes code n from row n - 1, and
// getActColorToNumber() falls back to row 0. A new type must keep the codes consecutive from 1,
// and the upper bound in that method must grow with it.
constexpr std::array<EventType, 4> kEventTypes{{
    {"1", "管理", "#FFCB41", "【管理】"},
    {"2", "授课", "#5ADBEE", "【授课】"},
    {"3", "自学", "#94D201", "【自学】"},
    {"4", "活动", "#F67A7A", "【活动】"},
}};

// (minutes, display text)
constexpr std::array<Pair, 6> kReminders{{
    {"5", "5分钟"}, {"10", "10分钟"}, {"15", "15分钟"}, {"30", "30分钟"}, {"60", "60分钟"}, {"120", "120分钟"},
}};

// (code, text)
constexpr std::array<Pair, 7> kWeekdays{{
    {"0", "周日"}, {"1", "周一"}, {"2", "周二"}, {"3", "周三"}, {"4", "周四"}, {"5", "周五"}, {"6", "周六"},
}};

// (text, code)
constexpr std::array<Pair, 2> kMarital{{{"已婚", "1"}, {"未婚", "2"}}};

// (code, text)
constexpr std::array<Pair, 7> kCommodities{{
    {"1", "图书/音像"}, {"2", "文体户外"}, {"3", "生活用品"}, {"4", "小家电"},
    {"5", "电脑/配件"}, {"6", "数码产品"}, {"7", "其他"},
}};

// These entries carry no "#", unlike the colours in kEventTypes. The array size drives both the
// wrap-around and the random pick, so a changed palette needs no other edit in this file.
constexpr std::array<const char *, 31> kIconColours{{
    "eb6100", "63dec2", "fd8bbc", "7ecdf4", "f1c973", "fea92d", "f29ec2", "12b5b0", "8fc320", "89abd9", "920784",
    "c490c0", "b28750", "f9b552", "a40000", "546fb4", "5f6eb3", "88aae3", "007079", "248dc1", "799a05", "7474c1",
    "e6437b", "b7ce97", "00b3e3", "cea888", "00ad69", "ff9e6d", "ffc37b", "ff4814", "20cbd4",
}};

constexpr const char *kEveryDay = "每天";
constexpr const char *kWorkDays = "工作日";
constexpr const char *kWeekend = "周末";
constexpr const char *kNoRepeat = "无重复";
constexpr const char *kEveryDayCodes = "0,1,2,3,4,5,6";
constexpr const char *kWorkDayCodes = "1,2,3,4,5";
constexpr const char *kWeekendCodes = "0,6";

QString u8(const char *text) { return QString::fromUtf8(text); }

// Scans from the front and returns the partner of the first match. The direction follows the
// column order of the given table: forward turns a code into a text for kWeekdays, but a text into
// a code for kMarital, whose columns are the other way round.
template <std::size_t N>
std::optional<QString> lookup(const std::array<Pair, N> &table, const QString &key, bool forward) {
    for (const auto &[left, right] : table) {
        if (key == u8(forward ? left : right)) {
            return u8(forward ? right : left);
        }
    }
    return std::nullopt;
}

bool exists(const QVariant &text) { return QX_ObjectJudge::isExistWithString(text); }

// Accepts both a QStringList and a general variant list, whose items are converted to text one by
// one. A variant that holds no list yields an empty result.
QStringList selectionList(const QVariant &selection) {
    if (selection.metaType().id() == QMetaType::QStringList) {
        return selection.toStringList();
    }
    QStringList texts;
    for (const QVariant &item : selection.toList()) {
        texts << item.toString();
    }
    return texts;
}

// Compares as sets, ignoring order. Equal length plus the presence of each wanted code also rules
// out duplicates, because the wanted codes are distinct: "1,1,2,3,4" has five pieces but lacks
// "5". Pieces are not trimmed, so "0, 6" does not match "0,6".
bool holdsExactly(const QString &codeText, const QStringList &wanted) {
    const QStringList pieces = codeText.split(u',');
    if (pieces.size() != wanted.size()) {
        return false;
    }
    for (const QString &code : wanted) {
        if (!pieces.contains(code)) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString QX_TypeExchange::getActTypeToNumber(const QString &typeText) {
    for (const EventType &type : kEventTypes) {
        if (typeText == u8(type.text)) {
            return u8(type.code);
        }
    }
    return QString();
}

QString QX_TypeExchange::getActTypeToChineseString(const QString &typeCode) {
    for (const EventType &type : kEventTypes) {
        if (typeCode == u8(type.code)) {
            return u8(type.text);
        }
    }
    return QString();
}

// Keyed by the display text, not by the code. An unknown text still gets a usable colour, that of
// "管理".
QString QX_TypeExchange::getActColorToNumber(const QString &typeText) {
    for (const EventType &type : kEventTypes) {
        if (typeText == u8(type.text)) {
            return u8(type.colour);
        }
    }
    return u8(kEventTypes[0].colour);
}

// Parses the code as a number, so " 2 " and "02" both give "【授课】", while
// getActTypeToChineseString() needs exactly "2". The range check keeps the array index between 0
// and 3.
QString QX_TypeExchange::getEventTypeStringWithEventType(const QString &typeCode) {
    bool ok = false;
    const int value = typeCode.trimmed().toInt(&ok);
    if (ok && value >= 1 && value <= 4) {
        return u8(kEventTypes[value - 1].bracketed);
    }
    return QString();
}

QString QX_TypeExchange::getActRemindToNumber(const QString &remindText) {
    return lookup(kReminders, remindText, false).value_or(QString());
}

QString QX_TypeExchange::getActRemindToChineseString(const QString &minutes) {
    return lookup(kReminders, minutes, true).value_or(QString());
}

QString QX_TypeExchange::getActCycleToNumber(const QString &weekdayText) {
    return lookup(kWeekdays, weekdayText, false).value_or(QString());
}

QString QX_TypeExchange::getActCycleToChineseString(const QString &weekdayCode) {
    return lookup(kWeekdays, weekdayCode, true).value_or(QString());
}

// The three summary texts are handled before splitting because they are not weekday names and
// would be looked up in vain. Otherwise each piece is translated in place: "周一,周三" becomes "1,3".
// An unknown piece leaves an empty slot, so the number of pieces is preserved.
QString QX_TypeExchange::getActCycleToCodeWithStrings(const QString &repeatText) {
    if (!exists(repeatText) || repeatText == u8(kNoRepeat)) {
        return QString();
    }
    if (repeatText == u8(kEveryDay)) {
        return u8(kEveryDayCodes);
    }
    if (repeatText == u8(kWorkDays)) {
        return u8(kWorkDayCodes);
    }
    if (repeatText == u8(kWeekend)) {
        return u8(kWeekendCodes);
    }
    QStringList codes;
    for (const QString &piece : repeatText.split(u',')) {
        codes << getActCycleToNumber(piece);
    }
    return codes.join(u',');
}

// Joins the items as they come, without checking them against the weekday table or sorting them.
QString QX_TypeExchange::getActCycleCodeWithCycleArr(const QVariant &codes) {
    if (!QX_ObjectJudge::isExistWithArray(codes)) {
        return QString();
    }
    return selectionList(codes).join(u',');
}

// Expects items with a one-character prefix, as getDefaultSelectArrWithString() builds them for
// weekdays. An absent selection gives a single space, not an empty text.
QString QX_TypeExchange::getActCycleToShowStringWithSelectArr(const QVariant &selection) {
    if (!QX_ObjectJudge::isExistWithArray(selection)) {
        return QStringLiteral(" ");
    }
    const QStringList texts = selectionList(selection);
    // Seven items count as every day by number alone; their contents are not compared.
    if (texts.size() == 7) {
        return u8(kEveryDay);
    }
    QStringList days;
    for (const QString &text : texts) {
        days << text.mid(1);
    }
    // The joined text goes back through the code conversion because the set tests compare codes.
    // For example, "每周六" and "每周日" become "周六,周日", then "6,0", which isWeekend() accepts in either
    // order.
    const QString joined = days.join(u',');
    if (texts.size() == 5 && isWorkDay(getActCycleToCodeWithStrings(joined))) {
        return u8(kWorkDays);
    }
    if (texts.size() == 2 && isWeekend(getActCycleToCodeWithStrings(joined))) {
        return u8(kWeekend);
    }
    return joined;
}

// Expands a repeat text into the prefixed selection items. Weekdays run from Monday to Sunday
// here, although the codes start with Sunday as 0.
QStringList QX_TypeExchange::getDefaultSelectArrWithString(const QString &repeatText) {
    const auto every = [](const char *day) { return QStringLiteral("每%1").arg(u8(day)); };
    if (!exists(repeatText)) {
        return {};
    }
    if (repeatText == u8(kEveryDay)) {
        return {every("周一"), every("周二"), every("周三"), every("周四"),
                every("周五"), every("周六"), every("周日")};
    }
    if (repeatText == u8(kWorkDays)) {
        return {every("周一"), every("周二"), every("周三"), every("周四"), every("周五")};
    }
    if (repeatText == u8(kWeekend)) {
        return {every("周六"), every("周日")};
    }
    // Returned without the prefix, since this text names no weekday.
    if (repeatText == u8(kNoRepeat)) {
        return {repeatText};
    }
    QStringList selection;
    for (const QString &piece : repeatText.split(u',')) {
        selection << QStringLiteral("每%1").arg(piece);
    }
    return selection;
}

// The set tests ignore order, so "5,4,3,2,1" also shows as "工作日". Other sets keep their stored
// order: "3,1" gives "周三,周一".
QString QX_TypeExchange::getActCycleToShowStringWithCodeString(const QString &codeText) {
    if (!exists(codeText)) {
        return QString();
    }
    if (isWorkDay(codeText)) {
        return u8(kWorkDays);
    }
    if (isWeekend(codeText)) {
        return u8(kWeekend);
    }
    const QStringList codes = codeText.split(u',');
    if (codes.size() == 7) {
        return u8(kEveryDay);
    }
    QStringList days;
    for (const QString &code : codes) {
        days << getActCycleToChineseString(code);
    }
    return days.join(u',');
}

bool QX_TypeExchange::isWorkDay(const QString &codeText) {
    return holdsExactly(codeText, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4"), QStringLiteral("5")});
}

bool QX_TypeExchange::isWeekend(const QString &codeText) {
    return holdsExactly(codeText, {QStringLiteral("0"), QStringLiteral("6")});
}

QString QX_TypeExchange::getActIsAllDay(bool allDay) {
    return allDay ? QStringLiteral("1") : QStringLiteral("0");
}

// The flag counts only for "授课". "活动" is public whatever the flag says, and other types give "0".
QString QX_TypeExchange::getActIsPublic(bool isPublic, const QString &typeText) {
    const bool open = typeText == u8("活动") || (typeText == u8("授课") && isPublic);
    return open ? QStringLiteral("1") : QStringLiteral("0");
}

bool QX_TypeExchange::getActIsPublicWithStringNum(const QVariant &text) {
    return exists(text) && text.toString() == QStringLiteral("1");
}

std::optional<QString> QX_TypeExchange::getMaritalCodeWithMaritalString(const QString &maritalText) {
    // The table has no empty key, so without this branch an empty text would come back as nullopt,
    // just like an unknown one.
    if (maritalText.isEmpty()) {
        return QString();
    }
    return lookup(kMarital, maritalText, true);
}

std::optional<QString> QX_TypeExchange::getMaritalStringWithMaritalCode(const QString &maritalCode) {
    if (maritalCode.isEmpty()) {
        return QString();
    }
    return lookup(kMarital, maritalCode, false);
}

QString QX_TypeExchange::getCommodityCategory(const QString &categoryCode) {
    return lookup(kCommodities, categoryCode, true).value_or(QString());
}

QString QX_TypeExchange::getCommodityCategoryNumber(const QString &categoryText) {
    return lookup(kCommodities, categoryText, false).value_or(QString());
}

QString QX_TypeExchange::getIconRBGColor(qint64 index) {
    const qint64 count = static_cast<qint64>(kIconColours.size());
    // The C++ remainder takes the sign of the dividend, so a negative index needs the added count
    // before the cast to an unsigned type. Index -1 gives -1, then 30, the last colour; index 31
    // gives 0.
    const qint64 wrapped = ((index % count) + count) % count;
    return u8(kIconColours[static_cast<std::size_t>(wrapped)]);
}

// bounded() excludes its upper limit, so the drawn index is 0 to 30.
QString QX_TypeExchange::getARCIconRBGColor() {
    return getIconRBGColor(QRandomGenerator::global()->bounded(iconColorCount()));
}

int QX_TypeExchange::iconColorCount() { return static_cast<int>(kIconColours.size()); }

QString QX_TypeExchange::getDateCodeString(const QString &dateTime) {
    if (!exists(dateTime)) {
        return QString();
    }
    // Position 10 is written below, so at least 11 characters are needed.
    if (dateTime.size() < 11) {
        return dateTime;
    }
    QString result = dateTime;
    result[4] = u'-';
    result[7] = u'-';
    result[10] = u' ';
    return result;
}

// Pads only the part before the first colon: "9:05" becomes "09:05", and anything after that colon
// is kept as it is. An hour that is not a number parses as 0 and shows as "00".
QString QX_TypeExchange::getactTimeStrngDateStringWith(const QString &time) {
    const qsizetype colon = time.indexOf(u':');
    if (colon < 0) {
        return time;
    }
    const int hour = time.left(colon).trimmed().toInt();
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(time.mid(colon + 1));
}

QString QX_TypeExchange::getDateChineseString(const QString &dateTime, const QString &allDay) {
    if (dateTime.size() < 10) {
        return QString();
    }
    const QString date = dateTime.left(10);
    const QString weekday =
        NSDate_Common::weekdayStringFromDate(NSDate_Common::stringToDate(date, QStringLiteral("yyyy-MM-dd")));
    // The multi-argument arg() fills the places in one pass, so a percent sign in the input is not
    // taken for a place marker. mid(11) skips the date and its separator; with a date alone it is
    // empty.
    QString result = allDay == QStringLiteral("1")
                         ? QStringLiteral("%1   %2").arg(date, weekday)
                         : QStringLiteral("%1   %2  %3").arg(date, weekday, dateTime.mid(11));
    // Positions 4 and 7 are the dashes, and 10 is the first of the three spaces after the date.
    // Overwriting that space leaves two before the weekday, and the format must keep at least one
    // character there.
    result[4] = QChar(0x5E74);   // 年
    result[7] = QChar(0x6708);   // 月
    result[10] = QChar(0x65E5);  // 日
    return result;
}
