#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

// Text helpers shared by the screens: the form validators, web-address finding, text measuring,
// UUID texts, thousands separators, the trade and training filter tables, the byte-budget cut of
// titles, index letters for alphabetical lists, and the week-list texts of the schedule.
// Stateless; an absent (null) or unlisted text gives NO or the empty text.
class NSString_Common final {
public:
    NSString_Common() = delete;

    // Validators: the whole text must match.
    [[nodiscard]] static bool isMobile(const QString &text);
    [[nodiscard]] static bool isEmail(const QString &text);
    [[nodiscard]] static bool isPassWord(const QString &text);
    [[nodiscard]] static bool validateIdentityCard(const QString &text);
    [[nodiscard]] static bool validatePassportCard(const QString &text);
    [[nodiscard]] static bool validateHongKongAndMacaoIdCard(const QString &text);
    [[nodiscard]] static bool isCheckPrice(const QString &text);
    [[nodiscard]] static bool isLandlineTelephone(const QString &text);
    [[nodiscard]] static bool isPinCode(const QString &text);
    [[nodiscard]] static bool isCheckLoginUserName(const QString &text);
    [[nodiscard]] static bool isCheckSearchUserName(const QString &text);
    [[nodiscard]] static bool isCheckNum(const QString &text);
    [[nodiscard]] static bool isUnicharNum(const QString &text);
    // Wide-character test of the byte-budget cut: a character beyond Latin-1.
    [[nodiscard]] static bool isChinese(const QString &oneCharacter);

    // Web addresses in a chat text, in text order; empty for plain text.
    struct UrlMatch {
        qsizetype location = 0;
        qsizetype length = 0;
        QString text;
        bool operator==(const UrlMatch &) const = default;
    };
    [[nodiscard]] static QList<UrlMatch> isUrlText(const QString &text);

    // Bounding box in (maxSize) with line fragments and the font's leading, each side raised to
    // the next whole point and clamped to maxSize; the zero size for an empty text.
    [[nodiscard]] static QSizeF sizeWithFont(const QString &text, const QFont &font, const QSizeF &maxSize);
    // Width of the text laid out in a box as wide as the screen and 200 points high.
    [[nodiscard]] static double countLength(const QString &text, const QFont &font);

    [[nodiscard]] static QString getUUIDString();
    // YES when part occurs in text (an empty part never does).
    [[nodiscard]] static bool string(const QString &text, const QString &part);
    [[nodiscard]] static QString countNumAndChangeformat(const QString &number);
    // Cuts a title so that single characters weigh 1 and wide characters 2 within the budget.
    [[nodiscard]] static QString link_jd_SubStrWithByteNum(qint32 budget, const QString &text);
    [[nodiscard]] static QString changeStringWhenNeedRetureWithString(const QString &text);
    // Every space separator (the no-break space, the ideographic space of a Chinese keyboard, the
    // en, thin and narrow no-break spaces, …) as an ordinary space: a text sent to be searched, or
    // searched for, matches whichever space was typed.
    [[nodiscard]] static QString withPlainSpaces(const QString &text);
    // Upper-case index letter "A"-"Z" of the text's first character, else "#".
    [[nodiscard]] static QString firstCharacterOfString(const QString &text);

    // Trade and training filter tables.
    [[nodiscard]] static QString getCatalogueNumStringToChineseString(const QString &code);
    [[nodiscard]] static QString getCatalogueChineseStringTonumString(const QString &name);
    [[nodiscard]] static QString getOrderChineseStringToNumString(const QString &name);
    [[nodiscard]] static QString getOrderNumStringToChineseString(const QString &code);
    [[nodiscard]] static QString getDistanceChineseStringToNumString(const QString &name);
    [[nodiscard]] static QString getPriceChineseStringToNumString(const QString &name);
    [[nodiscard]] static QString getClassTypeChineseStringToNumString(const QString &name);
    [[nodiscard]] static QString getBeginTimeChineseStringToNumString(const QString &name);

    // Schedule texts.
    [[nodiscard]] static QString getStartClassTime(const QString &text);
    [[nodiscard]] static QString getEndClassTime(const QString &text);
    [[nodiscard]] static QString getTimeFromeStartTime(const QString &start, const QString &end);
    [[nodiscard]] static QString changeResponsibilityAndReqireMent(const QString &text);
    [[nodiscard]] static QString changeSection(const QString &text);
    [[nodiscard]] static QString getSectionFromSection(const QString &text);
    [[nodiscard]] static QString getSectionFromWeek(const QString &dayCode, const QString &section);
    [[nodiscard]] static QString getWeekcustomName(const QString &weekList);
    [[nodiscard]] static QString getAllWeekStr(const QString &shortForm);
};
