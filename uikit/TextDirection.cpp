/*
 * Keeps inserted text from reordering the sentence around it, by wrapping it in an isolate or by
 * stripping its direction controls. File names get both, stripping first, since the other order
 * would remove the isolate just added.
 */
#include "uikit/TextDirection.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool setsDirection(char32_t c) {
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN ||
           TextDirection::isDirectionControl(c);
}

}  // namespace

bool TextDirection::isDirectionControl(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

QString TextDirection::isolated(const QString &text) {
    // Whole code points are tested because some right-to-left scripts lie outside the 16-bit
    // range, where a lone surrogate would not show their direction.
    const QList<uint> characters = text.toUcs4();
    if (std::none_of(characters.cbegin(), characters.cend(), [](uint c) { return setsDirection(c); })) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 4);
    out.append(QChar(kFirstStrongIsolate));
    int open = 0;
    for (const QChar c : text) {
        // Only isolates need counting: the closing isolate mark also ends embeddings and overrides
        // left open inside it. The isolate characters are single UTF-16 units, so surrogate pairs
        // pass through untouched.
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++open;
            break;
        case QChar::DirPDI:
            if (open == 0) {
                continue;  // it would close the isolate around the text
            }
            --open;
            break;
        default:
            break;
        }
        out.append(c);
    }
    // One mark for each isolate still open, plus one for the outer: two opened and one closed
    // inside gives two here.
    out.append(QString(open + 1, QChar(kPopDirectionalIsolate)));
    return out;
}

QString TextDirection::withoutDirectionControls(const QString &text) {
    QString out = text;
    out.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
               u == 0x061C;
    });
    return out;
}

QString TextDirection::isolatedFileName(const QString &name) {
    return isolated(withoutDirectionControls(name));
}
