#include "uikit/TextMeasure.h"

#include "platform/ui/PhoneStyle.h"
#include "platform/ui/Screen.h"

#include <QCache>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// Line breaks of every kind become the layout's own line separator.
QString withLineSeparators(const QString &text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar &c : result) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            c = QChar::LineSeparator;
        }
    }
    return result;
}

constexpr int kCachedSizes = 4096;

// What a size is kept under. The font itself, not its key text: QFont::key() formats every
// attribute into a string, which cost more than most look-ups it served.
struct TextSizeKey {
    QString text;
    QFont font;
    double width = 0;
    double height = 0;
    int options = 0;

    bool operator==(const TextSizeKey &other) const {
        return options == other.options && width == other.width && height == other.height &&
               text == other.text && font == other.font;
    }
};

size_t qHash(const TextSizeKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.width, key.height, key.options);
}

QCache<TextSizeKey, QSizeF> &sizeCache() {
    thread_local QCache<TextSizeKey, QSizeF> cache(kCachedSizes);
    return cache;
}

QSizeF layOut(const QString &text, const QFont &font, const QSizeF &box, TextMeasure::Options options);

}  // namespace

void TextMeasure::clearCache() { sizeCache().clear(); }

QString TextMeasure::systemFontFamily() { return QStringLiteral("Noto Sans CJK SC"); }

QFont TextMeasure::systemFont(double size) {
    QFont font(systemFontFamily());
    font.setPixelSize(std::max(1, qRound(size)));
    return font;
}

QFont TextMeasure::boldSystemFont(double size) {
    QFont font = systemFont(size);
    font.setBold(true);
    return font;
}

double TextMeasure::screenWidth() { return Screen::mainWidth(); }

double TextMeasure::screenHeight() { return Screen::mainHeight(); }

QSizeF TextMeasure::boundingSize(const QString &text, const QFont &font, const QSizeF &box, Options options) {
    if (text.isEmpty()) {
        return QSizeF(0, 0);
    }
    const TextSizeKey key{text, font, box.width(), box.height(), static_cast<int>(options)};
    if (const QSizeF *known = sizeCache().object(key)) {
        return *known;
    }
    const QSizeF size = layOut(text, font, box, options);
    sizeCache().insert(key, new QSizeF(size));
    return size;
}

double TextMeasure::pixelLineHeight(const QString &text, const QFont &font) {
    const PhoneStyle::LineBox line = PhoneStyle::lineBox(withLineSeparators(text).section(QChar::LineSeparator, 0, 0), font);
    return std::ceil(line.ascent + line.inkAbove) + std::ceil(line.descent + line.inkBelow);
}

namespace {

// Whether `text` wrapped at `width` begins its lines where `starts` says.
bool breaksAt(const QString &text, const QTextOption &option, const QFont &font, const QList<int> &starts,
              double width) {
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    bool same = true;
    for (const int start : starts) {
        QTextLine line = layout.createLine();
        if (!line.isValid() || line.textStart() != start) {
            same = false;
            break;
        }
        PhoneStyle::wrapLine(line, text, width);
    }
    layout.endLayout();
    return same;
}

// The width of a box that wraps `text` into the lines beginning at `starts`, as they were made in a
// box `widest` wide: their widest line's width, `natural`, or a little more. A line fits its box
// with the overhang of its last glyph past its advance (some Arabic letters reach that far), which
// its width leaves out, so a label exactly as wide as its widest line would wrap a word sooner and
// lose the text's end behind "…".
double widthKeepingLines(const QString &text, const QTextOption &option, const QFont &font, const QList<int> &starts,
                         double natural, double widest) {
    // An overhang is a few points: past that the box's own width keeps the lines for certain.
    constexpr int kMostSteps = 16;
    double width = natural;
    for (int step = 0; width < widest && !breaksAt(text, option, font, starts, width); ++step) {
        width = step < kMostSteps ? std::min(widest, std::floor(width) + 1.0) : widest;
    }
    return width;
}

QSizeF layOut(const QString &text, const QFont &font, const QSizeF &box, TextMeasure::Options options) {
    using Option = TextMeasure::Option;
    const bool fragments = options.testFlag(Option::UsesLineFragmentOrigin);
    QString laidOut = withLineSeparators(text);
    if (!fragments) {
        const qsizetype end = laidOut.indexOf(QChar::LineSeparator);
        if (end >= 0) {
            laidOut.truncate(end);
        }
    }

    QTextOption option;
    option.setWrapMode(fragments ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // A long text in a box of limited height is laid out from a prefix that holds the lines the
    // box takes: lines that end before the prefix does are those of the whole text, and a line
    // cut by the prefix that does not fit would not fit whole either.
    qsizetype prefix = laidOut.size();
    if (fragments) {
        const double lines = std::floor(box.height() / std::max(1.0, QFontMetricsF(font).height())) + 2;
        prefix = PhoneStyle::wrappingPrefix(lines, box.width());
    }
    for (;;) {
        const bool whole = prefix >= laidOut.size();
        const QString part = whole ? laidOut : laidOut.left(prefix);
        QTextLayout layout(part, font);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);

        double width = 0;
        double height = 0;
        bool full = false;  // a line did not fit the box's height
        QList<int> starts;  // where each kept line begins
        PhoneStyle::LineBox first;
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLeadingIncluded(options.testFlag(Option::UsesFontLeading));
            // Without wrapping the one line takes the whole text whatever its width.
            if (fragments) {
                PhoneStyle::wrapLine(line, part, std::max(0.0, box.width()));
            } else {
                line.setLineWidth(std::max(0.0, box.width()));
            }
            const double lineHeight = line.height();
            // The empty line after a final line break adds nothing, as on the phone platform.
            if (!starts.isEmpty() && line.textLength() == 0 && line.textStart() >= part.size()) {
                break;
            }
            // The box holds what the first line's glyphs reach above it (the marks of some scripts
            // stand above their font's line), as the label painter draws it.
            if (starts.isEmpty()) {
                first = PhoneStyle::lineBoxOf(line);
                height = std::ceil(first.inkAbove);
            } else if (height + lineHeight > box.height()) {
                full = true;
                break;
            }
            line.setPosition(QPointF(0, height));
            width = std::max(width, line.naturalTextWidth());
            height += lineHeight;
            starts.append(line.textStart());
            if (!fragments) {
                break;
            }
        }
        // And what the last line's glyphs reach below it.
        if (!starts.isEmpty()) {
            const PhoneStyle::LineBox last =
                starts.size() == 1 ? first : PhoneStyle::lineBoxOf(layout.lineAt(int(starts.size()) - 1));
            height += std::ceil(last.inkBelow);
        }
        layout.endLayout();
        if (whole || full || !fragments) {
            if (!fragments && options.testFlag(Option::TruncatesLastVisibleLine)) {
                width = std::min(width, box.width());
            }
            if (fragments && starts.size() > 1) {
                width = widthKeepingLines(part, option, font, starts, width, box.width());
            }
            return QSizeF(width, height);
        }
        prefix *= 2;
    }
}

}  // namespace
