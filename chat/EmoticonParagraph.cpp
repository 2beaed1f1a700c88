#include "chat/EmoticonParagraph.h"

#include "chat/NSString_ImagerHelper.h"
#include "platform/ui/PhoneStyle.h"
#include "uikit/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// How a token stands in the laid-out text: one object replacement character whose format names
// the token.
constexpr int kParagraphPictureObject = QTextFormat::UserObject + 31;
constexpr int kParagraphPictureToken = QTextFormat::UserProperty + 31;

const QString kParagraphEllipsis = QStringLiteral("...");

// The text as it is laid out: every token one placeholder, every kind of line break the layout's
// own line separator (a text is one paragraph of lines), and the two characters a document takes
// for frame marks shown as the replacement character. `sourceAt` maps each position back to the
// text (one past its end at the end).
struct ParagraphText {
    QString text;
    QList<qsizetype> sourceAt;
    QList<std::pair<qsizetype, QString>> tokens;  // position in `text`, token
};

ParagraphText paragraphTextOf(const QString &source) {
    ParagraphText out;
    out.text.reserve(source.size());
    out.sourceAt.reserve(source.size() + 1);
    qsizetype offset = 0;
    for (const QString &part : NSString_ImagerHelper::compentSting(source)) {
        if (NSString_ImagerHelper::isToken(part)) {
            out.tokens.append({out.text.size(), part});
            out.sourceAt.append(offset);
            out.text.append(QChar::ObjectReplacementCharacter);
            offset += part.size();
            continue;
        }
        for (qsizetype i = 0; i < part.size(); ++i) {
            QChar c = part.at(i);
            out.sourceAt.append(offset + i);
            if (c == u'\r' && i + 1 < part.size() && part.at(i + 1) == u'\n') {
                ++i;
            }
            if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
                c = QChar::LineSeparator;
            } else if (c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
                c = QChar::ReplacementCharacter;
            }
            out.text.append(c);
        }
        offset += part.size();
    }
    out.sourceAt.append(source.size());
    return out;
}

// The document a paragraph's block lives in. The paragraph lays the block out itself: this
// layout only gives each picture its size, centred on the font's line (a placeholder that names
// no token, typed by someone, takes no room), and leaves the drawing of pictures to the caller.
class ParagraphDocumentLayout final : public QAbstractTextDocumentLayout {
public:
    ParagraphDocumentLayout(QTextDocument *document, double side, double ascent)
        : QAbstractTextDocumentLayout(document), side_(side), ascent_(ascent) {}

    void draw(QPainter *, const PaintContext &) override {}
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }
    void documentChanged(int, int, int) override {}

protected:
    void resizeInlineObject(QTextInlineObject item, int, const QTextFormat &format) override {
        const bool picture = format.objectType() == kParagraphPictureObject;
        item.setWidth(picture ? side_ : 0);
        item.setAscent(picture ? ascent_ : 0);
        item.setDescent(picture ? side_ - ascent_ : 0);
    }
    void positionInlineObject(QTextInlineObject, int, const QTextFormat &) override {}
    void drawInlineObject(QPainter *, const QRectF &, QTextInlineObject, int, const QTextFormat &) override {}

private:
    double side_;
    double ascent_;
};

// A document holding the first `length` characters of `text` followed by `tail`.
std::unique_ptr<QTextDocument> paragraphDocument(const ParagraphText &text, qsizetype length, const QString &tail,
                                                 const QFont &font, double side) {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(font);
    const QFontMetricsF metrics(font);
    const double ascent = metrics.ascent() - (metrics.ascent() + metrics.descent() - side) / 2;
    document->setDocumentLayout(new ParagraphDocumentLayout(document.get(), side, ascent));
    QTextCursor cursor(document.get());
    const QTextCharFormat plain;
    qsizetype at = 0;
    for (const auto &[position, token] : text.tokens) {
        if (position >= length) {
            break;
        }
        cursor.insertText(text.text.mid(at, position - at), plain);
        QTextCharFormat picture;
        picture.setObjectType(kParagraphPictureObject);
        picture.setProperty(kParagraphPictureToken, token);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), picture);
        at = position + 1;
    }
    cursor.insertText(text.text.mid(at, length - at) + tail, plain);
    return document;
}

QTextLayout *laidOutBlock(QTextDocument *document, bool wrap, bool rightToLeft, double width) {
    QTextLayout *layout = document->firstBlock().layout();
    const QString text = document->firstBlock().text();
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Each line is placed across by the paragraph: Qt puts its glyphs from the line's x.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout->setTextOption(option);
    // A paint draws a few lines of a text that may be long: they are not shaped again each time.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        if (wrap) {
            PhoneStyle::wrapLine(line, text, std::max(1.0, width));
        } else {
            line.setLineWidth(1e6);
        }
    }
    layout->endLayout();
    return layout;
}

// Whether the characters of `text` from `start` on for `length` are pictures and spaces alone.
bool picturesAlone(const QString &text, qsizetype start, qsizetype length) {
    for (qsizetype i = start; i < start + length; ++i) {
        const QChar c = text.at(i);
        if (c != QChar::ObjectReplacementCharacter && !c.isSpace()) {
            return false;
        }
    }
    return true;
}

using ParagraphPtr = std::shared_ptr<const EmoticonParagraph>;

// Bounded by the characters held, so a few very long texts do not keep the cache big.
constexpr qsizetype kParagraphCacheCost = 2'000'000;

QCache<QString, ParagraphPtr> &paragraphCache() {
    static QCache<QString, ParagraphPtr> *cache = [] {
        auto *made = new QCache<QString, ParagraphPtr>(kParagraphCacheCost);
        // A paragraph holds fonts' engines: it goes while the application still stands.
        qAddPostRoutine([] { paragraphCache().clear(); });
        return made;
    }();
    return *cache;
}

QString paragraphKey(const QString &text, const EmoticonParagraph::Shape &shape) {
    QString key;
    key.reserve(text.size() + 64);
    for (const double value : {shape.fontSize, shape.lineWidth, shape.lineStart, shape.pictureSide}) {
        key += QString::number(value, 'g', 17);
        key += QChar(0x1f);
    }
    key += shape.wrap ? u'w' : u'n';
    key += QChar(0x1f);
    key += text;
    return key;
}

// A line that is not wrapped holds at most about this many characters a point of its width: what
// is laid out of a long text to find that it does not fit.
qsizetype paragraphLineBound(double width) { return std::max<qsizetype>(256, qsizetype(width) * 2); }

}  // namespace

ParagraphPtr EmoticonParagraph::of(const QString &text, const Shape &shape) {
    const QString key = paragraphKey(text, shape);
    if (const ParagraphPtr *known = paragraphCache().object(key)) {
        return *known;
    }
    ParagraphPtr made(new EmoticonParagraph(text, shape));
    const qsizetype cost = 1 + text.size() + made->lines_.size() * 8 + made->pictures_.size() * 8;
    paragraphCache().insert(key, new ParagraphPtr(made), std::min(cost, kParagraphCacheCost));
    return made;
}

EmoticonParagraph::~EmoticonParagraph() = default;

EmoticonParagraph::EmoticonParagraph(const QString &text, const Shape &shape) : text_(text), shape_(shape) {
    const ParagraphText laid = paragraphTextOf(text);
    // The paragraph's direction follows its first strong letter; a token is none.
    rightToLeft_ = laid.text.isRightToLeft();
    const QFont font = TextMeasure::systemFont(shape.fontSize);
    const QFontMetricsF metrics(font);

    qsizetype shown = laid.text.size();
    if (!shape.wrap) {
        // One line: a text wider than the line ends in "..." after the most of it that fits
        // with it, cut between characters as the user sees them.
        const auto widthOf = [&](qsizetype length, const QString &tail) {
            auto document = paragraphDocument(laid, length, tail, font, shape.pictureSide);
            return laidOutBlock(document.get(), false, rightToLeft_, 0)->lineAt(0).naturalTextWidth();
        };
        const qsizetype bound = std::min(laid.text.size(), paragraphLineBound(shape.lineWidth));
        const double slack = 0.01;
        if (widthOf(bound, {}) > shape.lineWidth + slack ||
            (bound < laid.text.size() && widthOf(laid.text.size(), {}) > shape.lineWidth + slack)) {
            QList<qsizetype> cuts{0};
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, laid.text.left(bound));
            for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < bound; at = graphemes.toNextBoundary()) {
                cuts.append(at);
            }
            const auto kept = [&](qsizetype cut) {
                while (cut > 0 && laid.text.at(cut - 1).isSpace()) {
                    --cut;
                }
                return cut;
            };
            qsizetype fitting = 0;
            qsizetype tooWide = cuts.size();
            while (tooWide - fitting > 1) {
                const qsizetype middle = fitting + (tooWide - fitting) / 2;
                const bool fits = widthOf(kept(cuts.at(middle)), kParagraphEllipsis) <= shape.lineWidth + slack;
                (fits ? fitting : tooWide) = middle;
            }
            shown = kept(cuts.at(fitting));
            elided_ = true;
        }
    }

    document_ = paragraphDocument(laid, shown, elided_ ? kParagraphEllipsis : QString(), font, shape.pictureSide);
    layout_ = laidOutBlock(document_.get(), shape.wrap, rightToLeft_, shape.lineWidth);
    const QString laidText = document_->firstBlock().text();
    const int count = layout_->lineCount();
    const double leading = std::max(0.0, metrics.leading());

    // Each line's ascent and height: a line of pictures alone keeps the font's line.
    struct Metrics {
        double ascent;
        double height;
    };
    QList<Metrics> lineMetrics;
    lineMetrics.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout_->lineAt(i);
        double ascent = line.ascent();
        double descent = line.descent();
        if (picturesAlone(laidText, line.textStart(), line.textLength())) {
            ascent = std::max(ascent, metrics.ascent());
            descent = std::max(descent, metrics.descent());
        }
        lineMetrics.append({ascent, std::ceil(ascent + descent - 1e-6)});
    }
    // What the first line's glyphs reach above it and the last line's below it.
    double above = 0;
    double below = 0;
    if (count > 0) {
        const QTextLine first = layout_->lineAt(0);
        const PhoneStyle::LineBox firstBox = PhoneStyle::lineBoxOf(first);
        above = std::max(0.0, std::ceil(first.ascent() + firstBox.inkAbove - lineMetrics.first().ascent - 1e-6));
        const QTextLine last = layout_->lineAt(count - 1);
        const PhoneStyle::LineBox lastBox = count == 1 ? firstBox : PhoneStyle::lineBoxOf(last);
        const double lastDescent = lineMetrics.last().height - lineMetrics.last().ascent;
        below = std::max(0.0, std::ceil(last.descent() + lastBox.inkBelow - lastDescent - 1e-6));
    }

    double top = above;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout_->lineAt(i);
        width_ = std::max(width_, line.naturalTextWidth());
        if (i > 0) {
            top = std::ceil(lineBottoms_.last() + leading);
        }
        line.setPosition(QPointF(0, top + lineMetrics.at(i).ascent - line.ascent()));
        lineBottoms_.append(top + lineMetrics.at(i).height);
    }
    // A right-to-left line stands flush with the right of the lines' box: the line's room, except
    // for a wrapped paragraph of one line, whose box (a bubble) is as wide as the line.
    const double box = count > 1 || !shape.wrap ? shape.lineWidth : width_;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout_->lineAt(i);
        const double x = shape.lineStart + (rightToLeft_ ? std::max(0.0, box - line.naturalTextWidth()) : 0.0);
        line.setPosition(QPointF(x, line.position().y()));
        const double lineTop = i == 0 ? above : std::ceil(lineBottoms_.at(i - 1) + leading);
        const qsizetype start = laid.sourceAt.at(std::min<qsizetype>(line.textStart(), shown));
        const qsizetype end = laid.sourceAt.at(std::min<qsizetype>(line.textStart() + line.textLength(), shown));
        lines_.append({start, end - start, QRectF(x, lineTop, line.naturalTextWidth(), lineBottoms_.at(i) - lineTop)});
    }
    height_ = count > 0 ? lineBottoms_.last() + below : 0;

    // Each picture where the layout put its placeholder, centred on the font's line.
    const double pictureAscent = metrics.ascent() - (metrics.ascent() + metrics.descent() - shape.pictureSide) / 2;
    int lineIndex = 0;
    for (const auto &[position, token] : laid.tokens) {
        if (position >= shown) {
            break;
        }
        while (lineIndex + 1 < count && layout_->lineAt(lineIndex + 1).textStart() <= position) {
            ++lineIndex;
        }
        const QTextLine line = layout_->lineAt(lineIndex);
        const double a = line.cursorToX(int(position));
        const double b = line.cursorToX(int(position + 1));
        // On a whole point, so that the picture is drawn as sharp as it is.
        const double pictureTop = std::round(line.position().y() + line.ascent() - pictureAscent);
        pictures_.append({token, QRectF(std::min(a, b), pictureTop, shape.pictureSide, shape.pictureSide), lineIndex});
    }
}

QStringList EmoticonParagraph::lineTexts() const {
    QStringList out;
    for (const Line &line : lines_) {
        out.append(text_.mid(line.start, line.length));
    }
    if (elided_ && !out.isEmpty()) {
        out.last() += kParagraphEllipsis;
    }
    return out;
}

void EmoticonParagraph::drawText(QPainter &painter, const QPointF &origin, double top, double bottom) const {
    auto from = std::lower_bound(lineBottoms_.cbegin(), lineBottoms_.cend(), top);
    for (auto at = from; at != lineBottoms_.cend(); ++at) {
        const int index = int(at - lineBottoms_.cbegin());
        if (lines_.at(index).box.top() > bottom) {
            break;
        }
        layout_->lineAt(index).draw(&painter, origin);
    }
}
