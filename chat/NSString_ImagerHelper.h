#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>

// Emoticon tokens in chat texts and the measures the emoticon layout takes of them.
//
// A token is "[(" name ")]" where the name holds neither mark. Only such pairs are tokens: a
// closing mark without an opening one, or an opening mark never closed, stays plain text, and the
// parts of a split always cover every character of the text in order.
//
// Measures come from the app's one text measurer (TextMeasure, which remembers what it measured):
// the bounding box of a text in the system font of a given size.
class NSString_ImagerHelper final {
public:
    NSString_ImagerHelper() = delete;

    static constexpr QStringView kOpenMark = u"[(";
    static constexpr QStringView kCloseMark = u")]";

    // Whether the text holds at least one token.
    [[nodiscard]] static bool ifCompentStringWithString(const QString &text);
    // The text cut into tokens and plain pieces, in order; no piece is empty; joined again they
    // give the text.
    [[nodiscard]] static QStringList compentSting(const QString &text);
    // Whether one part of compentSting() is a token.
    [[nodiscard]] static bool isToken(const QString &part);
    // The parts of compentSting() as (start, length) in the text, in order, without copying them:
    // `visit(start, length, token)` is called once per part and stops the walk by returning false,
    // so a walk over the start of a long text costs what it reads.
    template <typename Visit>
    static void forEachPart(const QString &text, Visit &&visit) {
        qsizetype plainStart = 0;
        qsizetype from = 0;
        while (true) {
            const qsizetype open = text.indexOf(kOpenMark, from);
            if (open < 0) {
                break;
            }
            const qsizetype close = text.indexOf(kCloseMark, open + kOpenMark.size());
            if (close < 0) {
                break;
            }
            // The token starts at the opening mark nearest to the closing one, so a name never
            // holds an opening mark ("[(a[(b)]" is the text "[(a" and the token "[(b)]").
            const qsizetype tokenStart = text.lastIndexOf(kOpenMark, close - kOpenMark.size());
            if (tokenStart > plainStart && !visit(plainStart, tokenStart - plainStart, false)) {
                return;
            }
            const qsizetype tokenEnd = close + kCloseMark.size();
            if (!visit(tokenStart, tokenEnd - tokenStart, true)) {
                return;
            }
            plainStart = tokenEnd;
            from = tokenEnd;
        }
        if (plainStart < text.size()) {
            visit(plainStart, text.size() - plainStart, false);
        }
    }

    // The box of the text in the system font of `fontSize`, laid out in (screen width − 100, 1000).
    [[nodiscard]] static QSizeF contentRectWithStringWithFont(const QString &text, double fontSize);
    // The same in (width, 1000).
    [[nodiscard]] static QSizeF contentRectWithStringWithFontWithLabelWith(const QString &text, double fontSize,
                                                                           double width);

    // The characters of a plain piece as the user sees them: an emoji made of two UTF-16 units (or
    // of several code points joined) stays one character, so the layout never cuts one in half.
    [[nodiscard]] static QStringList composedCharacters(const QString &text);
    // The same characters as (start, length) in the text, without copying them; `visit` is called
    // once per character in order. A visitor that returns a bool stops the walk by returning false.
    template <typename Visit>
    static void forEachCharacter(const QString &text, Visit &&visit) {
        const auto goOn = [&visit](qsizetype start, qsizetype length) {
            if constexpr (std::is_same_v<decltype(visit(start, length)), bool>) {
                return visit(start, length);
            } else {
                visit(start, length);
                return true;
            }
        };
        if (!needsClusters(text)) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (!goOn(i, qsizetype(1))) {
                    return;
                }
            }
            return;
        }
        for (const auto &[start, length] : clusters(text)) {
            if (!goOn(start, length)) {
                return;
            }
        }
    }

private:
    // Whether the text holds a unit that may join others into one character.
    [[nodiscard]] static bool needsClusters(const QString &text);
    [[nodiscard]] static QList<std::pair<qsizetype, qsizetype>> clusters(const QString &text);
};
