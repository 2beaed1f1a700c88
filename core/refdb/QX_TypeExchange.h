#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Fixed tables between the codes the server stores and the texts the screens show: event types
// and colours, reminder leads, weekly repeat sets, event flags, marital status, commodity
// categories, the icon palette; plus two small fixes of date and time texts. Lookups compare
// texts exactly.
class QX_TypeExchange final {
public:
    QX_TypeExchange() = delete;

    [[nodiscard]] static QString getActTypeToNumber(const QString &typeText);
    [[nodiscard]] static QString getActTypeToChineseString(const QString &typeCode);
    [[nodiscard]] static QString getActColorToNumber(const QString &typeText);
    [[nodiscard]] static QString getEventTypeStringWithEventType(const QString &typeCode);

    [[nodiscard]] static QString getActRemindToNumber(const QString &remindText);
    [[nodiscard]] static QString getActRemindToChineseString(const QString &minutes);

    [[nodiscard]] static QString getActCycleToNumber(const QString &weekdayText);
    [[nodiscard]] static QString getActCycleToChineseString(const QString &weekdayCode);
    [[nodiscard]] static QString getActCycleToCodeWithStrings(const QString &repeatText);
    [[nodiscard]] static QString getActCycleCodeWithCycleArr(const QVariant &codes);
    [[nodiscard]] static QString getActCycleToShowStringWithSelectArr(const QVariant &selection);
    [[nodiscard]] static QStringList getDefaultSelectArrWithString(const QString &repeatText);
    [[nodiscard]] static QString getActCycleToShowStringWithCodeString(const QString &codeText);
    [[nodiscard]] static bool isWorkDay(const QString &codeText);
    [[nodiscard]] static bool isWeekend(const QString &codeText);

    [[nodiscard]] static QString getActIsAllDay(bool allDay);
    [[nodiscard]] static QString getActIsPublic(bool isPublic, const QString &typeText);
    [[nodiscard]] static bool getActIsPublicWithStringNum(const QVariant &text);

    // Absent (nullopt) for a text outside the table; the empty text maps to the empty text.
    [[nodiscard]] static std::optional<QString> getMaritalCodeWithMaritalString(const QString &maritalText);
    [[nodiscard]] static std::optional<QString> getMaritalStringWithMaritalCode(const QString &maritalCode);

    [[nodiscard]] static QString getCommodityCategory(const QString &categoryCode);
    [[nodiscard]] static QString getCommodityCategoryNumber(const QString &categoryText);

    // Hexadecimal RGB without "#". Callers pass row numbers too, so the index wraps around the
    // 31 colours instead of reading past the palette.
    [[nodiscard]] static QString getIconRBGColor(qint64 index);
    [[nodiscard]] static QString getARCIconRBGColor();
    [[nodiscard]] static int iconColorCount();

    // "yyyy/MM/dd HH:mm" style text -> "yyyy-MM-dd HH:mm"; texts shorter than 11 characters come
    // back unchanged, an absent text gives the empty text.
    [[nodiscard]] static QString getDateCodeString(const QString &dateTime);
    // "H:mm" -> "HH:mm"; a text without ":" comes back unchanged.
    [[nodiscard]] static QString getactTimeStrngDateStringWith(const QString &time);
    // "yyyy-MM-dd HH:mm" -> "yyyy年MM月dd日   星期一  HH:mm" (date only when allDay is "1").
    [[nodiscard]] static QString getDateChineseString(const QString &dateTime, const QString &allDay);
};
