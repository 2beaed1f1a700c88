/*
 * Finds emoticon tokens in chat texts, measures texts and cuts them into the characters a user
 * sees. The list-returning methods are thin wrappers over the header's templates forEachPart() and
 * forEachCharacter(), which report positions without copying. forEachCharacter() asks
 * needsClusters() first and runs the costlier clusters() only for texts that need it.
 */
#include "chat/NSString_ImagerHelper.h"

#include "uikit/TextMeasure.h"

#include <QFont>
#include <QTextBoundaryFinder>
#include <array>

namespace {

// The system font of a whole-point size, made once per size.
const QFont &imagerHelperFont(double size) {
    static std::array<QFont, 64> fonts;
    static std::array<bool, 64> made{};
    // Sizes are rounded and kept within 1 to 63, so 15.4 shares the font of 15 and 80 gets that of
    // 63; slot 0 stays unused.
    const int index = qBound(1, qRound(size), 63);
    if (!made[std::size_t(index)]) {
        fonts[std::size_t(index)] = TextMeasure::systemFont(index);
        made[std::size_t(index)] = true;
    }
    return fonts[std::size_t(index)];
}

}  // namespace

bool NSString_ImagerHelper::ifCompentStringWithString(const QString &text) {
    const qsizetype open = text.indexOf(kOpenMark);
    // Testing the first opening mark is enough: if no closing mark follows it, none follows a
    // later one either. A text such as ")][(" is therefore no token.
    return open >= 0 && text.indexOf(kCloseMark, open + kOpenMark.size()) >= 0;
}

QStringList NSString_ImagerHelper::compentSting(const QString &text) {
    QStringList parts;
    forEachPart(text, [&](qsizetype start, qsizetype length, bool) {
        parts.append(text.mid(start, length));
        return true;
    });
    return parts;
}

bool NSString_ImagerHelper::isToken(const QString &part) {
    // The first closing mark must also be the last thing in the part, so "[(a)][(b)]" fails (3
    // against 8). An uncut "[(a[(b)]" would pass, so give it only parts from compentSting().
    return part.startsWith(kOpenMark) && part.endsWith(kCloseMark) &&
           part.size() >= kOpenMark.size() + kCloseMark.size() &&
           part.indexOf(kCloseMark, kOpenMark.size()) == part.size() - kCloseMark.size();
}

QSizeF NSString_ImagerHelper::contentRectWithStringWithFont(const QString &text, double fontSize) {
    return contentRectWithStringWithFontWithLabelWith(text, fontSize, TextMeasure::screenWidth() - 100);
}

QSizeF NSString_ImagerHelper::contentRectWithStringWithFontWithLabelWith(const QString &text, double fontSize,
                                                                         double width) {
    return TextMeasure::boundingSize(text, imagerHelperFont(fontSize), QSizeF(width, 1000),
                                     TextMeasure::UsesLineFragmentOrigin);
}

bool NSString_ImagerHelper::needsClusters(const QString &text) {
    for (const QChar c : text) {
        // Looks for surrogates, the zero-width joiner, variation selectors, combining diacritical
        // marks and the enclosing keycap. Without any of them the text is walked one UTF-16 unit
        // at a time, so a further joining mark has to be added here to reach clusters().
        if (c.isSurrogate() || c.unicode() == 0x200D || (c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F) ||
            (c.unicode() >= 0x0300 && c.unicode() <= 0x036F) || c.unicode() == 0x20E3) {
            return true;
        }
    }
    return false;
}

QList<std::pair<qsizetype, qsizetype>> NSString_ImagerHelper::clusters(const QString &text) {
    QList<std::pair<qsizetype, qsizetype>> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at 0 and returns -1 past the end. For "a" followed by a two-unit emoji it
    // stops at 1 and 3, giving (0, 1) and (1, 2).
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (end > start) {
            out.append({start, end - start});
        }
        start = end;
    }
    return out;
}

QStringList NSString_ImagerHelper::composedCharacters(const QString &text) {
    QStringList characters;
    characters.reserve(text.size());
    forEachCharacter(text, [&](qsizetype start, qsizetype length) { characters.append(text.mid(start, length)); });
    return characters;
}
