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
#include <limits>
#include <utility>

namespace {

// How a token stands in the laid-out text: one object replacement character whose format names
// the token.
constexpr int kParagraphPictureObject = QTextFormat::UserObject + 31;
constexpr int kParagraphPictureToken = QTextFormat::UserProperty + 31;

// What ends a shortened paragraph of one line, and a shortened wrapped one (as a label's last line).
const QString kParagraphEllipsis = QStringLiteral("...");
const QString kWrappedEllipsis = QString(QChar(0x2026));

// The start of a text as it is laid out: every token one placeholder, every kind of line break the
// layout's own line separator (a text is one paragraph of lines), and the two characters a
// document takes for frame marks shown as the replacement character. `sourceAt` maps each position
// back to the text (one past its end at the end).
struct ParagraphText {
    QString text;
    QList<qsizetype> sourceAt;
    QList<std::pair<qsizetype, QString>> tokens;  // position in `text`, token
    bool whole = true;         // it holds all of the text
    bool atLineBreak = false;  // it stopped at a line break
};

bool isParagraphLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The text as it is laid out, up to `limit` characters of the layout's (a token is one) and, with
// `firstLine`, up to its first line break; what lies beyond is not read.
ParagraphText paragraphTextOf(const QString &source, qsizetype limit = std::numeric_limits<qsizetype>::max(),
                              bool firstLine = false) {
    ParagraphText out;
    const qsizetype reserved = std::min(source.size(), limit);
    out.text.reserve(reserved);
    out.sourceAt.reserve(reserved + 1);
    qsizetype end = 0;  // where in the source the laid-out text ends
    NSString_ImagerHelper::forEachPart(source, [&](qsizetype start, qsizetype length, bool token) {
        if (token) {
            if (out.text.size() >= limit) {
                out.whole = false;
                return false;
            }
            out.tokens.append({out.text.size(), source.mid(start, length)});
            out.sourceAt.append(start);
            out.text.append(QChar::ObjectReplacementCharacter);
            end = start + length;
            return true;
        }
        for (qsizetype i = start; i < start + length; ++i) {
            QChar c = source.at(i);
            if (out.text.size() >= limit || (firstLine && isParagraphLineBreak(c))) {
                out.whole = false;
                out.atLineBreak = isParagraphLineBreak(c);
                end = i;
                return false;
            }
            out.sourceAt.append(i);
            if (c == u'\r' && i + 1 < start + length && source.at(i + 1) == u'\n') {
                ++i;
            }
            if (isParagraphLineBreak(c)) {
                c = QChar::LineSeparator;
            } else if (c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
                c = QChar::ReplacementCharacter;
            }
            out.text.append(c);
        }
        end = start + length;
        return true;
    });
    out.sourceAt.append(end);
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
    // One edit: an insert outside one lays the block out again up to the cursor, so that a text's
    // tokens made its building cost the square of its length.
    cursor.beginEditBlock();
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
    cursor.endEditBlock();
    return document;
}

bool isHangul(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) || (u >= 0xA960 && u <= 0xA97F) ||
           (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xD7B0 && u <= 0xD7FF);
}

// Whether a line ending before `at` would split a Korean word. A label's lines break Korean
// between words, at its spaces (Qt's layout tailors its breaks so), not between any two
// syllables as the breaks of the text alone allow: nowhere between a Hangul letter and a letter or
// digit beside it.
bool joinsAKoreanWord(const QString &text, qsizetype at) {
    const QChar a = text.at(at - 1);
    const QChar b = text.at(at);
    const auto wordly = [](QChar c) {
        return isHangul(c) || (c.isLetterOrNumber() && c.script() != QChar::Script_Han &&
                               c.script() != QChar::Script_Hiragana && c.script() != QChar::Script_Katakana);
    };
    return (isHangul(a) && wordly(b)) || (isHangul(b) && wordly(a));
}

// Where a line of the block may end (before each position, and at the end): where a label's lines
// of the same text without its pictures may break, which a picture cannot change. Qt's layout
// breaks on both sides of an object and works out the breaks of the scripts it breaks by
// dictionary or by syllable (Thai, Lao, Khmer, Myanmar) in the pieces between objects, so a
// picture inside a word of those would end a line there, or break the pieces where the text
// does not break. A picture takes the break of the place it stands in: a line may end before or
// after it only where the text may break there; one after the text's last space may start a line.
// Empty when the block holds no picture: Qt's breaks are the text's.
QList<bool> lineEndsOf(const QTextBlock &block) {
    const QString laid = block.text();
    QList<bool> picture(laid.size(), false);
    bool any = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().objectType() == kParagraphPictureObject) {
            const qsizetype from = fragment.position() - block.position();
            for (qsizetype i = from; i < from + fragment.length() && i < laid.size(); ++i) {
                picture[i] = true;
                any = true;
            }
        }
    }
    if (!any) {
        return {};
    }
    QString bare;
    bare.reserve(laid.size());
    QList<qsizetype> bareAt(laid.size() + 1);
    for (qsizetype i = 0; i < laid.size(); ++i) {
        bareAt[i] = bare.size();
        if (!picture.at(i)) {
            bare.append(laid.at(i));
        }
    }
    bareAt[laid.size()] = bare.size();
    QList<bool> bareEnds(bare.size() + 1, false);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, bare);
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < bare.size(); at = breaks.toNextBoundary()) {
        bareEnds[at] = !joinsAKoreanWord(bare, at) && !PhoneStyle::splitsASyllable(bare, at);
    }
    bareEnds[bare.size()] = !bare.isEmpty() && bare.back().isSpace();
    QList<bool> ends(laid.size() + 1, false);
    for (qsizetype at = 1; at < laid.size(); ++at) {
        ends[at] = bareEnds.at(bareAt.at(at));
    }
    return ends;
}

// Ends the line at `at`, which its room holds: at the narrowest width that still holds the text
// up to there (the spaces it ends in take none), found from where its glyphs stand and, where
// that misses (a glyph reaching past its advance, text of both directions), by halving.
void endLineAt(QTextLine &line, const QString &text, qsizetype at, double width) {
    const auto end = [&line] { return qsizetype(line.textStart()) + line.textLength(); };
    const qsizetype start = line.textStart();
    qsizetype kept = at;
    while (kept > start && text.at(kept - 1).isSpace()) {
        --kept;
    }
    double fits = width;
    double tooNarrow = 0;
    const double guess = std::abs(line.cursorToX(int(kept)) - line.cursorToX(int(start))) + 1.0 / 64;
    if (guess < width) {
        line.setLineWidth(guess);
        if (end() == at) {
            return;
        }
        (end() > at ? fits : tooNarrow) = guess;
    }
    constexpr int kHalvings = 24;
    for (int i = 0; i < kHalvings && fits - tooNarrow > 1.0 / 256; ++i) {
        const double middle = (fits + tooNarrow) / 2;
        line.setLineWidth(middle);
        (end() >= at ? fits : tooNarrow) = middle;
    }
    line.setLineWidth(fits);
}

// Lays the line out `width` wide, ending at the last place its room holds where `ends` lets a line
// end, or, where none is (a word longer than the line), where its room ends, as a label's line
// does. The layout breaks anywhere, so that the line can end where `ends` says.
void wrapLineAt(QTextLine &line, const QString &text, const QList<bool> &ends, double width) {
    line.setLineWidth(width);
    const qsizetype start = line.textStart();
    qsizetype end = qsizetype(line.textStart()) + line.textLength();
    if (end >= text.size() || (end > start && text.at(end - 1) == QChar::LineSeparator)) {
        return;
    }
    // Spaces past the room hang at the end of the line, as a label's do.
    while (end < text.size() && text.at(end).isSpace() && text.at(end) != QChar::LineSeparator) {
        ++end;
    }
    qsizetype at = end;
    while (at > start && !ends.at(at)) {
        --at;
    }
    if (at <= start) {
        PhoneStyle::wrapLine(line, text, width);
        return;
    }
    if (at != qsizetype(line.textStart()) + line.textLength()) {
        endLineAt(line, text, at, width);
    }
}

// The document's block laid out: wrapped at `width` as every label's lines are, or one line (each
// line break starts another). `kept`: the glyphs stay for the lines' drawing.
QTextLayout *laidOutBlock(QTextDocument *document, bool wrap, bool rightToLeft, double width, bool kept) {
    const QTextBlock block = document->firstBlock();
    QTextLayout *layout = block.layout();
    const QString text = block.text();
    const QList<bool> ends = wrap ? lineEndsOf(block) : QList<bool>();
    QTextOption option;
    if (!wrap) {
        option.setWrapMode(QTextOption::NoWrap);
    } else {
        option.setWrapMode(ends.isEmpty() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
    }
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Each line is placed across by the paragraph: Qt puts its glyphs from the line's x.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout->setTextOption(option);
    // A paint draws a few lines of a text that may be long: they are not shaped again each time.
    layout->setCacheEnabled(kept);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        if (!wrap) {
            line.setLineWidth(1e6);
        } else if (ends.isEmpty()) {
            PhoneStyle::wrapLine(line, text, std::max(1.0, width));
        } else {
            wrapLineAt(line, text, ends, std::max(1.0, width));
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

// Where a laid-out line stands down the paragraph: its ascent and its height (a line of pictures
// alone keeps the font's line), and its top and bottom, each line on a whole point below the one
// above and the font's leading, the first lowered by what its glyphs reach above it.
struct StackedLine {
    double ascent = 0;
    double height = 0;
    double top = 0;
    double bottom = 0;
};

QList<StackedLine> stackedLines(const QTextLayout &layout, const QString &laidText, const QFontMetricsF &metrics) {
    QList<StackedLine> out;
    const int count = layout.lineCount();
    out.reserve(count);
    const double leading = std::max(0.0, metrics.leading());
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        double ascent = line.ascent();
        double descent = line.descent();
        if (picturesAlone(laidText, line.textStart(), line.textLength())) {
            ascent = std::max(ascent, metrics.ascent());
            descent = std::max(descent, metrics.descent());
        }
        StackedLine stacked{ascent, std::ceil(ascent + descent - 1e-6)};
        if (i == 0) {
            const PhoneStyle::LineBox box = PhoneStyle::lineBoxOf(line);
            stacked.top = std::max(0.0, std::ceil(line.ascent() + box.inkAbove - ascent - 1e-6));
        } else {
            stacked.top = std::ceil(out.last().bottom + leading);
        }
        stacked.bottom = stacked.top + stacked.height;
        out.append(stacked);
    }
    return out;
}

// What the glyphs of the line at `index` reach below its bottom.
double inkBelow(const QTextLayout &layout, int index, const StackedLine &stacked) {
    const QTextLine line = layout.lineAt(index);
    const double descent = stacked.height - stacked.ascent;
    return std::max(0.0, std::ceil(line.descent() + PhoneStyle::lineBoxOf(line).inkBelow - descent - 1e-6));
}

// How many of the stacked lines `room` holds, what the last one's glyphs reach below it included;
// one at least.
int linesHeld(const QTextLayout &layout, const QList<StackedLine> &lines, double room) {
    int held = 0;
    while (held < lines.size() && lines.at(held).bottom <= room) {
        ++held;
    }
    while (held > 1 && lines.at(held - 1).bottom + inkBelow(layout, held - 1, lines.at(held - 1)) > room) {
        --held;
    }
    return std::max(1, std::min(held, int(lines.size())));
}

// `length` less the spaces (and line breaks) it ends in: what stays before an ellipsis.
qsizetype keptBeforeEllipsis(const QString &text, qsizetype length) {
    while (length > 0 && text.at(length - 1).isSpace()) {
        --length;
    }
    return length;
}

// The places between the characters of `text` from `from` to `to` as the user sees them (both
// ends included), where a shortened line may end.
QList<qsizetype> characterCuts(const QString &text, qsizetype from, qsizetype to) {
    QList<qsizetype> cuts{from};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.mid(from, to - from));
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        cuts.append(from + at);
    }
    if (cuts.last() != to) {
        cuts.append(to);
    }
    return cuts;
}

// The last of `cuts` for which `fits` holds, given that it holds for the first and that a later
// cut never fits where an earlier one does not.
template <typename Fits>
qsizetype lastFitting(const QList<qsizetype> &cuts, Fits fits) {
    qsizetype fitting = 0;
    qsizetype tooWide = cuts.size();
    while (tooWide - fitting > 1) {
        const qsizetype middle = fitting + (tooWide - fitting) / 2;
        (fits(cuts.at(middle)) ? fitting : tooWide) = middle;
    }
    return cuts.at(fitting);
}

using ParagraphPtr = std::shared_ptr<const EmoticonParagraph>;

// What the cache holds, in laid-out characters (a line and a picture count eight). A paragraph
// of more than an eighth of it (a page of a very long text, whose glyphs would take tens of
// megabytes) is not kept: it is laid out again when it is shown again, as a label's text is.
constexpr qsizetype kParagraphCacheCost = 2'000'000;
constexpr qsizetype kParagraphKeptCost = kParagraphCacheCost / 8;

// A text is kept by its own characters (shared with the message, not copied) and its shape.
struct ParagraphKey {
    QString text;
    EmoticonParagraph::Shape shape;
    bool operator==(const ParagraphKey &) const = default;
};

size_t qHash(const ParagraphKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.shape.fontSize, key.shape.lineWidth, key.shape.lineStart,
                      key.shape.pictureSide, key.shape.wrap, key.shape.height);
}

QCache<ParagraphKey, ParagraphPtr> &paragraphCache() {
    static QCache<ParagraphKey, ParagraphPtr> *cache = [] {
        auto *made = new QCache<ParagraphKey, ParagraphPtr>(kParagraphCacheCost);
        // A paragraph holds fonts' engines: it goes while the application still stands.
        qAddPostRoutine([] { paragraphCache().clear(); });
        return made;
    }();
    return *cache;
}

// A line that is not wrapped holds at most about this many characters a point of its width: what
// is laid out of a long text to find that it does not fit.
qsizetype paragraphLineBound(double width) { return std::max<qsizetype>(256, qsizetype(width) * 2); }

}  // namespace

ParagraphPtr EmoticonParagraph::of(const QString &text, const Shape &shape) {
    ParagraphKey key{text, shape};
    if (const ParagraphPtr *known = paragraphCache().object(key)) {
        return *known;
    }
    ParagraphPtr made(new EmoticonParagraph(text, shape));
    const qsizetype shown = made->lines_.isEmpty() ? 0 : made->lines_.last().start + made->lines_.last().length;
    const qsizetype cost = 1 + shown + made->lines_.size() * 8 + made->pictures_.size() * 8;
    if (cost <= kParagraphKeptCost) {
        paragraphCache().insert(std::move(key), new ParagraphPtr(made), cost);
    }
    return made;
}

EmoticonParagraph::~EmoticonParagraph() = default;

EmoticonParagraph::EmoticonParagraph(const QString &text, const Shape &shape) : text_(text), shape_(shape) {
    const QFont font = TextMeasure::systemFont(shape.fontSize);
    const QFontMetricsF metrics(font);
    const double slack = 0.01;

    // What of the text is shown: its first `shown` laid-out characters, then `tail`.
    ParagraphText laid;
    qsizetype shown = 0;
    QString tail;
    if (!shape.wrap) {
        // One line: a text wider than the line, or that goes on after a line break, ends in "..."
        // after the most of it that fits with it, cut between characters as the user sees them.
        for (qsizetype bound = paragraphLineBound(shape.lineWidth);; bound *= 2) {
            laid = paragraphTextOf(text, bound, true);
            rightToLeft_ = laid.text.isRightToLeft();
            const auto widthOf = [&](qsizetype length, const QString &end) {
                auto document = paragraphDocument(laid, length, end, font, shape.pictureSide);
                return laidOutBlock(document.get(), false, rightToLeft_, 0, false)->lineAt(0).naturalTextWidth();
            };
            const bool wider = widthOf(laid.text.size(), {}) > shape.lineWidth + slack;
            if (!wider && laid.whole) {
                shown = laid.text.size();
                break;
            }
            if (!wider && !laid.atLineBreak) {
                continue;  // what was read fits, and the line goes on
            }
            const auto fits = [&](qsizetype cut) {
                return cut == 0 ||
                       widthOf(keptBeforeEllipsis(laid.text, cut), kParagraphEllipsis) <= shape.lineWidth + slack;
            };
            shown = keptBeforeEllipsis(laid.text, lastFitting(characterCuts(laid.text, 0, laid.text.size()), fits));
            tail = kParagraphEllipsis;
            elided_ = true;
            break;
        }
    } else if (shape.height > 0) {
        // The lines the room holds, laid out from a start of the text that holds them and one more
        // (a line of other scripts may be lower than the font's: four fifths of it are reckoned).
        const double lowest = std::max(1.0, metrics.height() * 0.8);
        for (qsizetype limit = PhoneStyle::wrappingPrefix(shape.height / lowest + 1, shape.lineWidth);; limit *= 2) {
            laid = paragraphTextOf(text, limit);
            rightToLeft_ = laid.text.isRightToLeft();
            auto document = paragraphDocument(laid, laid.text.size(), {}, font, shape.pictureSide);
            const QTextLayout *layout = laidOutBlock(document.get(), true, rightToLeft_, shape.lineWidth, false);
            const QList<StackedLine> lines = stackedLines(*layout, laid.text, metrics);
            const int held = linesHeld(*layout, lines, shape.height);
            // The lines of a start of the text are the whole text's while a line follows them.
            if (!laid.whole && held == layout->lineCount()) {
                continue;
            }
            shown = laid.text.size();
            if (held == layout->lineCount()) {
                break;
            }
            // The last line held ends in "…" after the most of it that fits with it on that line;
            // where the "…" makes the lines taller than the room, the line before ends in it.
            elided_ = true;
            tail = kWrappedEllipsis;
            for (int last = held - 1;; --last) {
                const QTextLine line = layout->lineAt(last);
                const auto linesWith = [&](qsizetype length) {
                    auto shortened = paragraphDocument(laid, length, tail, font, shape.pictureSide);
                    return laidOutBlock(shortened.get(), true, rightToLeft_, shape.lineWidth, false)->lineCount();
                };
                const QList<qsizetype> cuts =
                    characterCuts(laid.text, line.textStart(), line.textStart() + line.textLength());
                const auto fits = [&](qsizetype cut) {
                    return cut == cuts.first() || linesWith(keptBeforeEllipsis(laid.text, cut)) <= last + 1;
                };
                shown = keptBeforeEllipsis(laid.text, lastFitting(cuts, fits));
                auto shortened = paragraphDocument(laid, shown, tail, font, shape.pictureSide);
                const QTextLayout *shortenedLayout =
                    laidOutBlock(shortened.get(), true, rightToLeft_, shape.lineWidth, false);
                const QString shortenedText = shortened->firstBlock().text();
                if (last == 0 || linesHeld(*shortenedLayout, stackedLines(*shortenedLayout, shortenedText, metrics),
                                           shape.height) >= shortenedLayout->lineCount()) {
                    break;
                }
            }
            break;
        }
    } else {
        laid = paragraphTextOf(text);
        rightToLeft_ = laid.text.isRightToLeft();
        shown = laid.text.size();
    }

    document_ = paragraphDocument(laid, shown, tail, font, shape.pictureSide);
    layout_ = laidOutBlock(document_.get(), shape.wrap, rightToLeft_, shape.lineWidth, true);
    const QString laidText = document_->firstBlock().text();
    const int count = layout_->lineCount();
    const QList<StackedLine> stacked = stackedLines(*layout_, laidText, metrics);
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout_->lineAt(i);
        width_ = std::max(width_, line.naturalTextWidth());
        line.setPosition(QPointF(0, stacked.at(i).top + stacked.at(i).ascent - line.ascent()));
        lineBottoms_.append(stacked.at(i).bottom);
    }
    // A right-to-left line stands flush with the right of the lines' box: the line's room, except
    // for a wrapped paragraph of one line, whose box (a bubble) is as wide as the line.
    const double box = count > 1 || !shape.wrap ? shape.lineWidth : width_;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout_->lineAt(i);
        const double x = shape.lineStart + (rightToLeft_ ? std::max(0.0, box - line.naturalTextWidth()) : 0.0);
        line.setPosition(QPointF(x, line.position().y()));
        const qsizetype start = laid.sourceAt.at(std::min<qsizetype>(line.textStart(), shown));
        const qsizetype end = laid.sourceAt.at(std::min<qsizetype>(line.textStart() + line.textLength(), shown));
        const StackedLine &placed = stacked.at(i);
        lines_.append({start, end - start, QRectF(x, placed.top, line.naturalTextWidth(), placed.bottom - placed.top)});
    }
    height_ = count > 0 ? stacked.last().bottom + inkBelow(*layout_, count - 1, stacked.last()) : 0;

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
        out.last() += shape_.wrap ? kWrappedEllipsis : kParagraphEllipsis;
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
