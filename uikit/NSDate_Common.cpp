/*
 * Turns dates into text and text into dates through ICU formatters, compares and shifts them with
 * Qt's date types, and rewrites date texts between dashed, dotted and Chinese forms. Text enters
 * through parse(), which gives an instant in UTC or an invalid date, and leaves through format(),
 * which gives a null string for an invalid date; both take the wall-clock fields in the device
 * zone. Week numbers and countdowns use an ICU calendar instead. The rewriting functions work on
 * pieces of text alone and check no calendar. Nothing is kept between calls.
 */
#include "uikit/NSDate_Common.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QStringList>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace {

// Sunday comes first in both tables, so the index is weekdayNumber() - 1 or Qt's dayOfWeek() % 7,
// where Sunday's 7 becomes 0.
const char *const kShortNames[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
const char *const kLongNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr const char *kShanghai = "Asia/Shanghai";

// Both sides hold UTF-16, so the units are copied as they are.
icu::UnicodeString toIcu(const QString &text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

// The length is passed because ICU's buffer need not end in a zero.
QString fromIcu(const icu::UnicodeString &text) {
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Falls back to UTC when the system reports no zone, so a zone can still be built from the name.
QByteArray deviceZoneId() {
    QByteArray id = QTimeZone::systemTimeZoneId();
    return id.isEmpty() ? QByteArray("UTC") : id;
}

// The caller takes ownership; the calendars below adopt the pointer. ICU answers an unknown name
// with a zone that behaves as GMT, not with null.
icu::TimeZone *makeZone(const QByteArray &id) {
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
}

// A Gregorian formatter in the given zone; non-lenient, as the platform's formatter is.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QString &pattern, const QByteArray &zone) {
    // ICU calls do nothing when the status already holds a failure, so it has to start at
    // U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    // The fixed en_US_POSIX locale keeps digits and month names the same whatever language the
    // device uses.
    auto formatter = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    auto calendar = std::make_unique<icu::GregorianCalendar>(makeZone(zone), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // The formatter owns the calendar from here on, hence release(). Leniency is stored in the
    // calendar, so setLenient() has to follow; set earlier, it would be lost with the replaced
    // calendar. Without leniency a text such as "2023-02-30" is refused instead of rolling over
    // into March.
    formatter->adoptCalendar(calendar.release());
    formatter->setLenient(false);
    return formatter;
}

QString format(const QDateTime &date, const QString &pattern, const QByteArray &zone = deviceZoneId()) {
    if (!date.isValid()) {
        return QString();
    }
    auto formatter = makeFormatter(pattern, zone);
    if (!formatter) {
        return QString();
    }
    icu::UnicodeString out;
    // UDate counts milliseconds since 1970 in UTC, as Qt does, so no shift is due here; the
    // formatter's calendar applies the zone.
    formatter->format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

// Parses the whole text; an unparsable text (or trailing characters) gives no date.
QDateTime parse(const QString &text, const QString &pattern) {
    auto formatter = makeFormatter(pattern, deviceZoneId());
    if (!formatter || text.isEmpty()) {
        return QDateTime();
    }
    const icu::UnicodeString source = toIcu(text);
    icu::ParsePosition position(0);
    const UDate when = formatter->parse(source, position);
    // ICU stops quietly where the pattern ends, so the end position is checked too: "2024-01-05
    // 10" read as "yyyy-MM-dd" stops at 10 of 13 characters and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length()) {
        return QDateTime();
    }
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(when), QTimeZone::utc());
}

// The zh_CN locale decides which day starts a week and which week is the year's first, so week
// numbers read from this calendar depend on it. Gives null when ICU fails.
std::unique_ptr<icu::Calendar> makeCalendar(const QByteArray &zone, qint64 ms) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(makeZone(zone), icu::Locale("zh_CN"), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    calendar->setTime(static_cast<UDate>(ms), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

// Gives a shifted instant, meant to be read in UTC. At UTC+8 the text "10:00" parses to 02:00 UTC
// and 28800 seconds bring it to 10:00 UTC; passing that to dateToString() would add the eight
// hours again. The offset is the one in force at that instant, so daylight saving counts.
QDateTime movedByZoneOffset(const QDateTime &instant) {
    if (!instant.isValid()) {
        return QDateTime();
    }
    const QTimeZone zone(deviceZoneId());
    const int offset = zone.isValid() ? zone.offsetFromUtc(instant) : 0;
    return instant.addSecs(offset);
}

bool exists(const QString &text) { return QX_ObjectJudge::isExistWithString(text); }

// Takes off one zero at most: "05" gives "5", "10" stays and a lone "0" becomes empty.
QString dropOneLeadingZero(const QString &text) {
    return text.startsWith(u'0') ? text.mid(1) : text;
}

// Splits a dashed or dotted text and drops one leading zero of each part.
QString unpadSeparated(const QString &text, QChar separator) {
    const QStringList parts = text.split(separator);
    QString result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // A part that fails exists() brings no separator with it.
        if (!exists(part)) {
            result += part;
            continue;
        }
        if (i > 0) {
            result += separator;
        }
        // Just the start of a part is looked at: in "2024-05-01 09:00" the last part "01 09:00"
        // becomes "1 09:00" and the hour keeps its zero.
        result += dropOneLeadingZero(part);
    }
    return result;
}

// Date pieces as text, without their marks; a piece that was not found stays empty. The two
// readers fill time differently: the unpadding one stores the last piece after a space, the
// padding one the whole tail after the month mark, day included.
struct ChineseDate {
    QString year;
    QString month;
    QString day;
    QString time;
};

// Reads "yyyy年MM月dd日[ rest]" the way the unpadding rewrites do (first pieces of each split).
ChineseDate readChineseForUnpadding(const QString &text) {
    ChineseDate date;
    // "2024年05月01日 09:30" gives year "2024" and rest "05月01日 09:30", then month "05" and tail "01日
    // 09:30", then day "01" and time "09:30". value() gives an empty string where a mark is
    // absent, so the steps need no size checks.
    const QStringList yearPieces = text.split(QStringLiteral("年"));
    date.year = yearPieces.value(0);
    const QString rest = yearPieces.value(1);
    if (exists(rest) && rest.contains(QStringLiteral("月"))) {
        const QStringList monthPieces = rest.split(QStringLiteral("月"));
        date.month = monthPieces.value(0);
        const QString tail = monthPieces.value(1);
        QString dayPart;
        if (exists(tail) && tail.contains(u' ')) {
            const QStringList spacePieces = tail.split(u' ');
            dayPart = spacePieces.first();
            // With several spaces the pieces between the first and the last are dropped.
            date.time = spacePieces.last();
        } else {
            dayPart = tail;
        }
        if (exists(dayPart) && dayPart.contains(QStringLiteral("日"))) {
            date.day = dayPart.split(QStringLiteral("日")).value(0);
        }
    } else {
        // Without a month mark all that follows the year counts as the month.
        date.month = rest;
    }
    return date;
}

// Each piece brings its own leading dot, so an absent one leaves no gap: "2024", "05", "01" and
// "09:30" give "2024.5.1. 9:30", and without a day "2024.5. 9:30".
QString joinUnpadded(const ChineseDate &date, bool withTime) {
    QString result;
    if (exists(date.year)) {
        result += dropOneLeadingZero(date.year);
    }
    if (exists(date.month)) {
        result += u'.' + dropOneLeadingZero(date.month);
    }
    if (exists(date.day)) {
        result += u'.' + dropOneLeadingZero(date.day);
    }
    if (withTime && exists(date.time)) {
        result += QStringLiteral(". ") + dropOneLeadingZero(date.time);
    }
    return result;
}

// Reads year, month and day the way the padding rewrites do (pieces after the last marks).
ChineseDate readChineseForPadding(const QString &text) {
    ChineseDate date;
    QString rest;
    // Without a year mark rest stays empty, and so does each field of the result.
    if (exists(text) && text.contains(QStringLiteral("年"))) {
        const QStringList yearPieces = text.split(QStringLiteral("年"));
        date.year = yearPieces.first();
        rest = yearPieces.last();
    }
    QString tail = rest;
    if (rest.contains(QStringLiteral("月"))) {
        const QStringList monthPieces = rest.split(QStringLiteral("月"));
        date.month = monthPieces.first();
        tail = monthPieces.last();
    }
    date.time = tail;  // the tail as found, for the weekday part
    // Cut only after the full tail was saved above. The weekday behind the space may itself hold
    // 日, as 星期日 does, and must not pass for the day mark.
    if (exists(tail) && tail.contains(u' ')) {
        tail = tail.split(u' ').first();
    }
    if (tail.contains(QStringLiteral("日"))) {
        date.day = tail.split(QStringLiteral("日")).first();
    }
    return date;
}

// The span from now to now + seconds in calendar fields, the larger units taken out first.
struct Span {
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
};

Span spanFromNow(double seconds) {
    Span span;
    const qint64 start = Clock::nowMs();
    const double endMs = static_cast<double>(start) + seconds * 1000.0;
    auto calendar = makeCalendar(deviceZoneId(), start);
    // The end is computed as a double, so an infinite or NaN number of seconds can be caught here;
    // it gives a zero span.
    if (!calendar || !std::isfinite(endMs)) {
        return span;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UDate end = endMs;
    // fieldDifference() also moves the calendar forward by the amount it returns, so each call
    // measures what the earlier ones left over. The month and day counts are dropped: 90061
    // seconds, which is a day, an hour, a minute and a second, leave 1, 1 and 1 if no clock change
    // falls in between. Another order would change the results.
    calendar->fieldDifference(end, UCAL_MONTH, status);
    calendar->fieldDifference(end, UCAL_DATE, status);
    span.hours = calendar->fieldDifference(end, UCAL_HOUR_OF_DAY, status);
    span.minutes = calendar->fieldDifference(end, UCAL_MINUTE, status);
    span.seconds = calendar->fieldDifference(end, UCAL_SECOND, status);
    return U_SUCCESS(status) ? span : Span{};
}

}  // namespace

int NSDate_Common::weekdayNumber(const QDateTime &date) {
    const QDateTime local = date.toTimeZone(QTimeZone(deviceZoneId()));
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0, so Sunday gives 1, Monday
    // 2 and Saturday 7.
    return local.date().dayOfWeek() % 7 + 1;
}

QString NSDate_Common::nowTime(const QString &pattern) { return format(Clock::now(), pattern); }

QString NSDate_Common::dateToString(const QDateTime &date, const QString &pattern) {
    return format(date, pattern);
}

QDateTime NSDate_Common::stringToDate(const QString &text, const QString &pattern) {
    return movedByZoneOffset(parse(text, pattern));
}

QDateTime NSDate_Common::getLocationCurrentTime() { return movedByZoneOffset(Clock::now()); }

bool NSDate_Common::isNOwYear(const QString &dateText) {
    return dateText.size() >= 4 && dateText.left(4) == nowTime(QStringLiteral("yyyy"));
}

// The sign tells where b lies: 1 when b is later, -1 when it is earlier. 0 stands for equal dates
// and also for a text that cannot be parsed.
qint32 NSDate_Common::compareDate(const QString &a, const QString &b, const QString &pattern) {
    const QDateTime first = parse(a, pattern);
    const QDateTime second = parse(b, pattern);
    if (!first.isValid() || !second.isValid() || first == second) {
        return 0;
    }
    return first < second ? 1 : -1;
}

qint64 NSDate_Common::calculateTimeIntervalWithDateString(const QString &a, const QString &b,
                                                          const QString &pattern) {
    const QDateTime first = parse(a, pattern);
    const QDateTime second = parse(b, pattern);
    if (!first.isValid() || !second.isValid()) {
        return 0;
    }
    const QTimeZone zone(deviceZoneId());
    // Counts calendar days from a to b, not spans of 24 hours: 23:59 to 00:01 the next day is 1,
    // and an earlier b gives a negative count. parse() returns UTC, so both go back to the device
    // zone first; at UTC+8 an early morning would otherwise fall on the day before.
    return first.toTimeZone(zone).date().daysTo(second.toTimeZone(zone).date());
}

double NSDate_Common::getStringTimeDiff(const QString &a, const QString &timeCurr) {
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime first = parse(a, pattern);
    const QDateTime second = parse(timeCurr, pattern);
    if (!first.isValid() || !second.isValid()) {
        return 0;
    }
    // Seconds by which a lies after timeCurr: 30 when it is half a minute ahead, 0 once it has
    // passed.
    const double difference = static_cast<double>(second.msecsTo(first)) / 1000.0;
    return difference < 0 ? 0 : difference;
}

int NSDate_Common::compareOneDay(const QDateTime &a, const QDateTime &b) {
    const QString pattern = QStringLiteral("MM-dd hh:mm:ss");
    // The round trip through a pattern without a year puts both dates into the same default year
    // and drops the milliseconds, so just the fields of the pattern are compared. Here 1 means
    // that a is later, the opposite of compareDate().
    const QDateTime first = parse(format(a, pattern), pattern);
    const QDateTime second = parse(format(b, pattern), pattern);
    if (!first.isValid() || !second.isValid() || first == second) {
        return 0;
    }
    return first > second ? 1 : -1;
}

QDateTime NSDate_Common::dayInTheCustomDate(const QDateTime &date, qint32 followingDays) {
    if (!date.isValid()) {
        return QDateTime();
    }
    // Converting to the device zone before adding days keeps the local clock time across a
    // daylight-saving change. A negative count goes back.
    return date.toTimeZone(QTimeZone(deviceZoneId())).addDays(followingDays);
}

QDateTime NSDate_Common::getDateInWeekFirstDay(const QDateTime &date) {
    if (!date.isValid()) {
        return QDateTime();
    }
    const QTimeZone zone(deviceZoneId());
    const QDate day = date.toTimeZone(zone).date();
    // The remainder is the number of days since Sunday: a Wednesday goes back 3 days, a Sunday
    // stays.
    const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
    return QDateTime(sunday, QTime(0, 0), zone);
}

QString NSDate_Common::getNowWeek() {
    return QString::fromUtf8(kShortNames[weekdayNumber(Clock::now()) - 1]);
}

// The text must be exactly "1" to "7", with "1" for Sunday; "07" or other text gives no value.
std::optional<QString> NSDate_Common::getWeekDay(const QString &weekdayNumber) {
    for (int i = 1; i <= 7; ++i) {
        if (weekdayNumber == QString::number(i)) {
            return QString::fromUtf8(kLongNames[i - 1]);
        }
    }
    return std::nullopt;
}

QString NSDate_Common::weekdayStringFromDate(const QDateTime &date) {
    if (!date.isValid()) {
        return QString();
    }
    // Uses Shanghai time whatever the device zone: Sunday 17:00 UTC is already Monday 01:00 there
    // and gives 星期一.
    const QDate day = date.toTimeZone(QTimeZone(kShanghai)).date();
    return QString::fromUtf8(kLongNames[day.dayOfWeek() % 7]);
}

QString NSDate_Common::getOneDateWeek(qint64 year, qint64 month, qint64 day) {
    // Counting on from 1 January lets a month or day beyond its range roll over instead of
    // failing: month 2, day 30 of 2023 becomes 2 March, and month 13 is the next January.
    const QDate date(static_cast<int>(year), 1, 1);
    const QDate built = date.addMonths(static_cast<int>(month - 1)).addDays(day - 1);
    if (!built.isValid()) {
        return QString();
    }
    return QString::fromUtf8(kLongNames[built.dayOfWeek() % 7]);
}

QString NSDate_Common::getComesWeekWithDate(const QDateTime &date) {
    if (!date.isValid()) {
        return QString();
    }
    auto calendar = makeCalendar(deviceZoneId(), date.toMSecsSinceEpoch());
    if (!calendar) {
        return QString();
    }
    UErrorCode status = U_ZERO_ERROR;
    return QString::number(calendar->get(UCAL_WEEK_OF_YEAR, status));
}

QString NSDate_Common::compsWeek() {
    // 604800 seconds are seven days; the number of that later week is read and one is taken off.
    auto calendar = makeCalendar(deviceZoneId(), Clock::nowMs() + 604800LL * 1000);
    if (!calendar) {
        return QString();
    }
    UErrorCode status = U_ZERO_ERROR;
    return QString::number(calendar->get(UCAL_WEEK_OF_YEAR, status) - 1);
}

// The hours appear only when there are any: 65 seconds give "01:05" and 3661 give "01:01:01".
QString NSDate_Common::secondToDate(double seconds) {
    const Span span = spanFromNow(seconds);
    QString hours;
    if (span.hours >= 1 && span.hours <= 9) {
        hours = QStringLiteral("0%1:").arg(span.hours);
    } else if (span.hours >= 10) {
        hours = QStringLiteral("%1:").arg(span.hours);
    }
    const QString minutes = (span.minutes >= 0 && span.minutes <= 9) ? QStringLiteral("0%1:").arg(span.minutes)
                                                                      : QStringLiteral("%1:").arg(span.minutes);
    const QString secs = (span.seconds >= 0 && span.seconds <= 9) ? QStringLiteral("0%1").arg(span.seconds)
                                                                    : QString::number(span.seconds);
    return hours + minutes + secs;
}

QString NSDate_Common::secondToMinute(double seconds) {
    const Span span = spanFromNow(seconds);
    // Left-over seconds are dropped, so 150 seconds give "2"; 60 minutes still show as "60" and 61
    // as "60+".
    const qint64 minutes = span.hours * 60 + span.minutes;
    return minutes <= 60 ? QString::number(minutes) : QStringLiteral("60+");
}

QString NSDate_Common::dateFomateForItIsToday(const QString &dateTime, QLabel *dateLable) {
    QString shown = dateTime;
    if (dateTime.size() >= 10) {
        const bool today = dateTime.left(10) == nowTime(QStringLiteral("yyyy-MM-dd"));
        // In "yyyy-MM-dd HH:mm:ss" the time starts at index 11, and five characters give "HH:mm".
        // A text shorter than ten characters is shown as it came.
        shown = today ? dateTime.mid(11, 5) : dateTime.left(10);
    }
    if (dateLable) {
        dateLable->setText(shown);
    }
    return shown;
}

QString NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString(const QString &text) {
    QString result = text;
    if (!exists(text)) {
        return result;
    }
    // The three checks are not exclusive and each starts again from the original text, so the last
    // one that applies wins. The Chinese form comes out dotted: "2024年05月01日" gives "2024.5.1".
    if (text.contains(u'-')) {
        result = unpadSeparated(text, u'-');
    }
    if (text.contains(u'.')) {
        result = unpadSeparated(text, u'.');
    }
    if (text.contains(QStringLiteral("年"))) {
        result = joinUnpadded(readChineseForUnpadding(text), true);
    }
    return result;
}

// Like the Chinese case above, but a time after the day is left out.
QString NSDate_Common::deleteZeroCharInMonthlyAndDaysContentYearMouthDayWithString(const QString &text) {
    if (!exists(text) || !text.contains(QStringLiteral("年"))) {
        return text;
    }
    return joinUnpadded(readChineseForUnpadding(text), false);
}

QString NSDate_Common::deleteZeroCharDateWithDateString(const QString &text) {
    if (!exists(text) || !text.contains(u'-')) {
        return text;
    }
    static const char *const marks[] = {"年", "月", "日"};
    const QStringList parts = text.split(u'-');
    QString result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (!exists(part)) {
            result += part;
            continue;
        }
        result += dropOneLeadingZero(part);
        // Marks go by position, so "2024-05" gives "2024年5月"; parts after the third get none.
        if (i < 3) {
            result += QString::fromUtf8(marks[i]);
        }
    }
    return result;
}

QString NSDate_Common::addZeaoToDateWithDateString(const QString &text) {
    const ChineseDate date = readChineseForPadding(text);
    // Month and day pass through numbers, so padded and unpadded input agree: "5" and "05" both
    // give "05", and "2024年5月1日" gives "2024-05-01".
    return date.year + u'-' + QStringLiteral("%1").arg(TextNumber::integerValue(date.month), 2, 10, QChar(u'0')) + u'-' +
           QStringLiteral("%1").arg(TextNumber::integerValue(date.day), 2, 10, QChar(u'0'));
}

QString NSDate_Common::addZeaoToDateWithYearMouthDayDateString(const QString &text) {
    const ChineseDate date = readChineseForPadding(text);
    // Expects month and day without leading zeros, since the zero goes before the text as it
    // stands: "2024年5月12日" gives "2024年05月12日".
    const QString month = TextNumber::integerValue(date.month) <= 9 ? u'0' + date.month : date.month;
    const QString day = TextNumber::integerValue(date.day) <= 9 ? u'0' + date.day : date.day;
    return date.year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
}

QString NSDate_Common::getWeekStringWithYearMouthDayDateString(const QString &text) {
    // Here time holds the tail after the month mark, so "2024年5月1日 周三" gives "周三"; without a space
    // there is no weekday and the result is null.
    const QString tail = readChineseForPadding(text).time;
    if (exists(tail) && tail.contains(u' ')) {
        return tail.split(u' ').last();
    }
    return QString();
}
