#include "uikit/TextMeasure.h"

#include <QCache>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

constexpr double kScreenWidth = 375.0;
constexpr double kScreenHeight = 667.0;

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

QCache<QString, QSizeF> &sizeCache() {
    thread_local QCache<QString, QSizeF> cache(kCachedSizes);
    return cache;
}

QString cacheKey(const QString &text, const QFont &font, const QSizeF &box, int options) {
    return font.key() + u'\x1f' + QString::number(box.width(), 'g', 17) + u'\x1f' +
           QString::number(box.height(), 'g', 17) + u'\x1f' + QString::number(options) + u'\x1f' + text;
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

double TextMeasure::screenWidth() { return kScreenWidth; }

double TextMeasure::screenHeight() { return kScreenHeight; }

QSizeF TextMeasure::boundingSize(const QString &text, const QFont &font, const QSizeF &box, Options options) {
    if (text.isEmpty()) {
        return QSizeF(0, 0);
    }
    const QString key = cacheKey(text, font, box, static_cast<int>(options));
    if (const QSizeF *known = sizeCache().object(key)) {
        return *known;
    }
    const QSizeF size = layOut(text, font, box, options);
    sizeCache().insert(key, new QSizeF(size));
    return size;
}

namespace {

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

    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(fragments ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);

    double width = 0;
    double height = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLeadingIncluded(options.testFlag(Option::UsesFontLeading));
        // Without wrapping the one line takes the whole text whatever its width.
        line.setLineWidth(std::max(0.0, box.width()));
        const double lineHeight = line.height();
        // The empty line after a final line break adds nothing, as on the phone platform.
        if (height > 0 && line.textLength() == 0 && line.textStart() >= laidOut.size()) {
            break;
        }
        if (height > 0 && height + lineHeight > box.height()) {
            break;
        }
        line.setPosition(QPointF(0, height));
        width = std::max(width, line.naturalTextWidth());
        height += lineHeight;
        if (!fragments) {
            break;
        }
    }
    layout.endLayout();

    if (!fragments && options.testFlag(Option::TruncatesLastVisibleLine)) {
        width = std::min(width, box.width());
    }
    return QSizeF(width, height);
}

}  // namespace
