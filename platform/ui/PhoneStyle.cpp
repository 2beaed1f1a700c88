#include "platform/ui/PhoneStyle.h"

#include "platform/ui/PressWatch.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QPainter>
#include <QRawFont>
#include <QStyleFactory>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

// The phone's scroll indicator: a thin bar over the content's right (or bottom) edge.
constexpr int kScrollIndicatorExtent = 6;
// A line whose box reaches this far past the bottom of the text's box still counts as shown:
// the fonts' line boxes hold blank space above and below the glyphs.
constexpr double kLineOverhang = 1.0;
// Widths are compared with this much slack, so that rounding in a measured width elides nothing.
constexpr double kWidthSlack = 0.01;

const QChar kEllipsis(0x2026);

// Qt's own dialogs: their texts mark shortcut keys with "&", which they draw underlined or not at
// all, and they lay themselves out for Qt's way of drawing.
constexpr const char *kQtDialogs[] = {"QFileDialog",  "QMessageBox",     "QInputDialog",  "QColorDialog",
                                      "QFontDialog",  "QProgressDialog", "QErrorMessage", "QWizard"};

// A text field at rest (not being edited) shows its text as a label does: whole, or ending in
// "…" where it is wider than the field, instead of scrolled to a cut through a glyph.
class RestingFieldText final : public QObject {
public:
    using QObject::QObject;

protected:
    // Whether a line edit whose text line is `width` wide would scroll `text` (and so cut it at its
    // edge) rather than show it whole: as the line edit decides, by the text's laid-out width and
    // one point for the cursor. Text of both directions lays out a little wider than its advance.
    static bool scrollsItsText(const QString &text, const QFont &font, const QFontMetricsF &metrics, int width) {
        const double advance = metrics.horizontalAdvance(text);
        if (advance + 1 > width + 2) {
            return true;
        }
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return qRound(std::max(advance, line.naturalTextWidth())) + 1 > width;
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (event->type() != QEvent::Paint || !field || PhoneStyle::drawnAsQtMeans(field) || field->hasFocus() ||
            field->echoMode() != QLineEdit::Normal || field->text().isEmpty()) {
            return false;
        }
        QStyleOptionFrame option;
        option.initFrom(field);
        option.rect = field->contentsRect();
        option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        if (field->isReadOnly()) {
            option.state |= QStyle::State_ReadOnly;
        }
        // Where the field puts its text: its contents less its text margins and the small inner
        // margin line edits keep.
        QRect box = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        box = box.marginsRemoved(field->textMargins()).adjusted(2, 1, -2, -1);
        // Less what its buttons (clear, an action's icon) take at either end. A child across the
        // middle (a line along its bottom, a background) stands at neither end and takes no room.
        const int middle = field->width() / 2;
        for (const QWidget *side : field->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!side->isVisible()) {
                continue;
            }
            if (side->geometry().left() > middle) {
                box.setRight(std::min(box.right(), side->geometry().left() - 1));
            } else if (side->geometry().right() < middle) {
                box.setLeft(std::max(box.left(), side->geometry().right() + 1));
            }
        }
        const QFontMetricsF metrics(field->font());
        if (!scrollsItsText(field->text(), field->font(), metrics, box.width())) {
            return false;
        }
        QPainter painter(field);
        field->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, field);
        const QPalette::ColorGroup group = field->isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.setPen(field->palette().color(group, QPalette::Text));
        painter.setFont(field->font());
        const Qt::Alignment across = QStyle::visualAlignment(field->layoutDirection(), field->alignment()) & Qt::AlignHorizontal_Mask;
        // Fitted as a label fits its line (no joiner before "…", which a joined-letter word would
        // get from Qt's eliding) and read in its text's direction, so right-to-left text ends in
        // "…" on its left; the side it stands on stays the field's.
        const Qt::LayoutDirection direction = field->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const QString line = PhoneStyle::fittedLines(field->text(), field->font(),
                                                     QSize(box.width(), std::numeric_limits<int>::max() / 2), false)
                                 .value(0);
        painter.setLayoutDirection(direction);
        painter.drawText(box, int(across | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextSingleLine,
                         PhoneStyle::drawnPartOf(line, direction));
        return true;
    }
};

// Where each paragraph of `text` lies: between line breaks of any kind ("\r\n" is one); and,
// for a line of one, the height of its fonts' line (LineBox::height) as it was laid out.
struct Paragraph {
    qsizetype start = 0;
    qsizetype length = 0;
    double height = 0;
};

// Lines one under the other as Qt's painter stacks them: each line's top on a whole point, below
// the line above and the font's leading; the first at 0. A line fits while it ends within `room`.
struct LineStack {
    double room = 0;
    double leading = 0;
    double bottom = 0;  // where the last line placed ends
    int count = 0;

    [[nodiscard]] double nextTop() const { return count == 0 ? 0 : std::ceil(bottom + leading); }
    // The first line always fits: a box shows one line at least.
    [[nodiscard]] bool fits(double height) const { return count == 0 || nextTop() + height <= room; }
    double place(double height) {
        const double top = nextTop();
        bottom = top + height;
        ++count;
        return top;
    }
};

QList<Paragraph> paragraphsOf(const QString &text) {
    QList<Paragraph> paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r' && c != QChar::LineSeparator && c != QChar::ParagraphSeparator) {
            continue;
        }
        paragraphs.append({start, i - start});
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    paragraphs.append({start, text.size() - start});
    return paragraphs;
}

// A line seldom holds more characters than this many per point of its width (the narrowest
// glyphs of the app's fonts are about three points wide).
constexpr double kCharactersPerPoint = 0.5;
constexpr qsizetype kMinimumPrefix = 256;

// The lines that the paragraph of `text` at `paragraph` (not empty) wraps into at `width`, as many
// as `stack` holds below the lines placed on it before, each placed on it: at word boundaries, and
// anywhere inside a word that is wider than the line. Each line keeps its trailing spaces, so the
// lines of a paragraph put together are the paragraph; the spaces take no room (a line is as wide
// as its last glyph). `more` tells whether the paragraph goes on after them.
QList<Paragraph> laidOutLines(const QString &text, const Paragraph &paragraph, const QFont &font, double width,
                              LineStack &stack, bool *more) {
    *more = false;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A long paragraph is laid out from a prefix that holds the lines the room takes and one more
    // (a line of other scripts may be lower than the font's: four fifths of it are reckoned): the
    // lines before the prefix's last are those of the whole paragraph, and the layout's cost
    // follows what is shown, not the paragraph's length.
    const double lowest = std::max(1.0, QFontMetricsF(font).height() * 0.8);
    qsizetype prefix = PhoneStyle::wrappingPrefix((stack.room - stack.nextTop()) / lowest + 1, width);
    for (;;) {
        const bool whole = prefix >= paragraph.length;
        const QString laidOut = text.mid(paragraph.start, whole ? paragraph.length : prefix);
        QTextLayout layout(laidOut, font);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        LineStack placed = stack;
        QList<Paragraph> lines;
        bool cut = false;  // the prefix ended before the room did
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            PhoneStyle::wrapLine(line, laidOut, width);
            if (!whole && line.textStart() + line.textLength() >= laidOut.size()) {
                cut = true;
                break;
            }
            const double height = line.ascent() + line.descent();
            if (!placed.fits(height)) {
                *more = true;
                break;
            }
            placed.place(height);
            lines.append({paragraph.start + line.textStart(), line.textLength(), height});
        }
        layout.endLayout();
        if (!cut) {
            stack = placed;
            return lines;
        }
        prefix *= 2;
    }
}

// The characters a line of `width` can hold at most, about: the prefix that settles whether a long
// line fits, so that measuring a pasted text costs what a line shows, not the text's length.
qsizetype lineBound(double width) {
    return std::max<qsizetype>(kMinimumPrefix, qsizetype(width * kCharactersPerPoint * 2));
}

// Whether `text` followed by `tail` is wider than `width` (a longer text is never narrower).
bool widerThan(const QString &text, const QString &tail, const QFontMetricsF &metrics, double width) {
    const qsizetype bound = lineBound(width);
    if (text.size() > bound && metrics.horizontalAdvance(text.left(bound) + tail) > width + kWidthSlack) {
        return true;
    }
    return metrics.horizontalAdvance(text + tail) > width + kWidthSlack;
}

QString withoutTrailingSpaces(const QString &line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) {
        --end;
    }
    return line.left(end);
}

// Whether the line of `text` at `line` ends inside a word: no line may break there, the layout
// broke it because the word is wider than a line.
bool endsInsideAWord(const QString &text, const Paragraph &line) {
    const qsizetype end = line.start + line.length;
    if (line.length == 0 || end >= text.size()) {
        return false;
    }
    // Where a line may break follows from the characters around it: a few words either side.
    constexpr qsizetype kAround = 64;
    const qsizetype from = std::max<qsizetype>(0, end - kAround);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text.mid(from, end + kAround - from));
    breaks.setPosition(end - from);
    return !breaks.isAtBoundary();
}

// The longest start of the line of `text` at `line`, at a character boundary, that fits `width`
// drawn on its own; one character at least.
Paragraph narrowedToFit(const QString &text, const Paragraph &line, const QFontMetricsF &metrics, double width) {
    const QString shown = text.mid(line.start, line.length);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, shown);
    graphemes.setPosition(0);
    const qsizetype first = std::max<qsizetype>(1, graphemes.toNextBoundary());
    const auto fits = [&](qsizetype end) {
        return !widerThan(withoutTrailingSpaces(shown.left(end)), {}, metrics, width);
    };
    qsizetype fitting = first;
    qsizetype tooWide = shown.size();
    while (tooWide - fitting > 1) {
        const qsizetype middle = fitting + (tooWide - fitting) / 2;
        (fits(middle) ? fitting : tooWide) = middle;
    }
    graphemes.setPosition(fitting);
    if (!graphemes.isAtBoundary()) {
        fitting = std::max(first, graphemes.toPreviousBoundary());
    }
    return {line.start, fitting};
}

// The lines that the paragraph of `text` at `paragraph` wraps into at `width` and `stack` holds,
// placed on it, as laidOutLines() makes them, except that a line broken inside a word also fits
// when drawn on its own: the layout measures such a piece in the word's company, and the letters of
// a script that joins them (Arabic, Uyghur) take other shapes, wider ones too, at a piece's ends.
QList<Paragraph> wrapped(const QString &text, const Paragraph &paragraph, const QFont &font, double width,
                         LineStack &stack, bool *more) {
    *more = false;
    if (paragraph.length == 0) {
        const double height = PhoneStyle::lineBox(QString(), font).height();
        if (!stack.fits(height)) {
            *more = true;
            return {};
        }
        stack.place(height);
        return {{paragraph.start, 0, height}};
    }
    const QFontMetricsF metrics(font);
    QList<Paragraph> out;
    Paragraph rest = paragraph;
    for (;;) {
        const LineStack before = stack;
        bool restMore = false;
        const QList<Paragraph> lines = laidOutLines(text, rest, font, width, stack, &restMore);
        qsizetype wide = 0;
        while (wide < lines.size() &&
               (!endsInsideAWord(text, lines.at(wide)) ||
                !widerThan(withoutTrailingSpaces(text.mid(lines.at(wide).start, lines.at(wide).length)), {},
                           metrics, width))) {
            ++wide;
        }
        out += lines.mid(0, wide);
        if (wide == lines.size()) {
            *more = restMore;
            return out;
        }
        // The lines after the one narrowed are laid out again from where it ends.
        stack = before;
        for (qsizetype i = 0; i < wide; ++i) {
            stack.place(lines.at(i).height);
        }
        Paragraph narrowed = narrowedToFit(text, lines.at(wide), metrics, width);
        narrowed.height = lines.at(wide).height;
        stack.place(narrowed.height);
        out.append(narrowed);
        const qsizetype next = narrowed.start + narrowed.length;
        rest = {next, paragraph.start + paragraph.length - next};
        if (rest.length <= 0) {
            return out;
        }
    }
}

// How many characters of `line` stay when it is shortened at a character boundary so that they
// and a following "…" fit `width` (spaces before the "…" are dropped). The cut is found by halving,
// so a line of any length costs a few measurements.
qsizetype keptBeforeEllipsis(const QString &line, const QFontMetricsF &metrics, double width) {
    const auto fits = [&](qsizetype end) { return !widerThan(line.left(end), kEllipsis, metrics, width); };
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) {
        --end;
    }
    if (!fits(end)) {
        qsizetype fitting = 0;
        qsizetype tooWide = std::min(end, lineBound(width));
        if (fits(tooWide)) {
            fitting = std::exchange(tooWide, end);
        }
        while (tooWide - fitting > 1) {
            const qsizetype middle = fitting + (tooWide - fitting) / 2;
            (fits(middle) ? fitting : tooWide) = middle;
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
        graphemes.setPosition(fitting);
        end = graphemes.isAtBoundary() ? fitting : std::max<qsizetype>(0, graphemes.toPreviousBoundary());
    }
    while (end > 0 && line.at(end - 1).isSpace()) {
        --end;
    }
    return end;
}

// What the line of `text` at `line` draws: its characters, shortened to end in "…" within
// `width` when `shortened` is asked, or, for a line not wrapped, when it is wider than that.
PhoneStyle::FittedLine shownOf(const QString &text, const Paragraph &line, bool shortened, bool wrap,
                               const QFontMetricsF &metrics, double width) {
    PhoneStyle::FittedLine shown{line.start, line.length, text.mid(line.start, line.length), 0, line.height};
    if (shortened || (!wrap && widerThan(shown.text, {}, metrics, width))) {
        shown.length = keptBeforeEllipsis(shown.text, metrics, width);
        shown.text = shown.text.left(shown.length) + kEllipsis;
    }
    return shown;
}

}  // namespace

PhoneStyle::PhoneStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void PhoneStyle::install() {
    if (!qobject_cast<PhoneStyle *>(QApplication::style())) {
        QApplication::setStyle(new PhoneStyle);
    }
    // A finger's drag on a field or a page never edits (see PressWatch), wherever it lies.
    PressWatch::ensure();
}

qsizetype PhoneStyle::wrappingPrefix(double lines, double width) {
    const double characters = std::max(1.0, lines) * std::max(1.0, width) * kCharactersPerPoint;
    return characters >= double(std::numeric_limits<qsizetype>::max() / 2)
               ? std::numeric_limits<qsizetype>::max() / 2
               : std::max(kMinimumPrefix, qsizetype(characters));
}

namespace {

// The Myanmar blocks: Myanmar, Extended-A and Extended-B.
bool isMyanmar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1000 && u <= 0x109F) || (u >= 0xAA60 && u <= 0xAA7F) || (u >= 0xA9E0 && u <= 0xA9FF);
}

constexpr char16_t kMyanmarVirama = 0x1039;
constexpr char16_t kMyanmarAsat = 0x103A;
constexpr char16_t kMyanmarDotBelow = 0x1037;

}  // namespace

bool PhoneStyle::splitsASyllable(QStringView text, qsizetype at) {
    if (at <= 0 || at >= text.size() || !isMyanmar(text.at(at - 1)) || !isMyanmar(text.at(at))) {
        return false;
    }
    // The letter after a virama is stacked under the one before it.
    if (text.at(at - 1).unicode() == kMyanmarVirama) {
        return true;
    }
    const QChar c = text.at(at);
    if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
        c.category() == QChar::Mark_Enclosing) {
        return true;
    }
    // A consonant that an asat kills (its dot below may come first), or that a virama stacks a
    // letter under, closes the syllable before it.
    qsizetype next = at + 1;
    while (next < text.size() && text.at(next).unicode() == kMyanmarDotBelow) {
        ++next;
    }
    return c.isLetter() && next < text.size() &&
           (text.at(next).unicode() == kMyanmarAsat || text.at(next).unicode() == kMyanmarVirama);
}

void PhoneStyle::wrapLine(QTextLine &line, QStringView text, double width) {
    line.setLineWidth(width);
    const qsizetype start = line.textStart();
    const auto end = [&line] { return qsizetype(line.textStart()) + line.textLength(); };
    if (!splitsASyllable(text, end())) {
        return;
    }
    qsizetype syllable = end();
    while (syllable > start && splitsASyllable(text, syllable)) {
        --syllable;
    }
    if (syllable <= start) {
        return;
    }
    // Narrowed a little below the line's width, the line gives up its last cluster (Qt breaks
    // Myanmar between any two), until it ends where a line may end. A syllable takes a few steps.
    constexpr int kMostSteps = 16;
    for (int step = 0; step < kMostSteps && end() > start && splitsASyllable(text, end()); ++step) {
        line.setLineWidth(std::max(0.0, std::min(width, line.naturalTextWidth()) - 1.0 / 64));
    }
    if (end() <= start || splitsASyllable(text, end())) {
        line.setLineWidth(width);
    }
}

PhoneStyle::LineBox PhoneStyle::lineBox(const QString &line, const QFont &font) {
    // A label draws its lines again on every paint, and a list shows the same texts again.
    struct Key {
        QString line;
        QFont font;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &key) const { return qHashMulti(0, key.line, key.font); }
    };
    constexpr qsizetype kKept = 2048;
    thread_local std::unordered_map<Key, LineBox, KeyHash> kept;
    const Key key{line, font};
    if (const auto found = kept.find(key); found != kept.end()) {
        return found->second;
    }
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    LineBox box;
    if (laid.isValid()) {
        laid.setLineWidth(1e6);
        box = lineBoxOf(laid);
    } else {
        const QFontMetricsF metrics(font);
        box.ascent = metrics.ascent();
        box.descent = metrics.descent();
    }
    layout.endLayout();
    if (qsizetype(kept.size()) >= kKept) {
        kept.clear();
    }
    kept.emplace(key, box);
    return box;
}

PhoneStyle::LineBox PhoneStyle::lineBoxOf(const QTextLine &line) {
    LineBox box;
    box.ascent = line.ascent();
    box.descent = line.descent();
    // Glyph positions are the layout's: the line's top at its y, its baseline an ascent below. A
    // line not wrapped may be a whole pasted text: what a phone's width shows of it is read.
    constexpr int kShownAtMost = 1024;
    const double top = line.y();
    for (const QGlyphRun &run : line.glyphRuns(line.textStart(), std::min(line.textLength(), kShownAtMost))) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
            const QRectF ink = raw.boundingRect(glyphs.at(g));
            if (ink.isEmpty()) {
                continue;
            }
            box.inkAbove = std::max(box.inkAbove, top - (positions.at(g).y() + ink.top()));
            box.inkBelow = std::max(box.inkBelow, positions.at(g).y() + ink.bottom() - (top + box.height()));
        }
    }
    return box;
}

PhoneStyle::FittedText PhoneStyle::fittedText(const QString &text, const QFont &font, const QSize &box, bool wrap) {
    const QFontMetricsF metrics(font);
    const double width = box.width();
    const double room = box.height() + kLineOverhang;
    const double leading = std::max(0.0, metrics.leading());

    // The lines the box holds, stacked as their fonts' lines, and what each draws.
    LineStack stack{room, leading};
    QList<Paragraph> lines;
    QList<FittedLine> shown;
    bool leftOver = false;
    const QList<Paragraph> paragraphs = paragraphsOf(text);
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const Paragraph &paragraph = paragraphs.at(p);
        // A final line break starts no line of its own where none is left room for.
        const bool finalBreak = p > 0 && p + 1 == paragraphs.size() && paragraph.length == 0;
        bool more = false;
        if (wrap) {
            for (const Paragraph &line : wrapped(text, paragraph, font, width, stack, &more)) {
                lines.append(line);
                shown.append({line.start, line.length, text.mid(line.start, line.length), 0, line.height});
            }
        } else {
            // A line that is not wrapped is one paragraph, as tall as what it draws of it.
            FittedLine line = shownOf(text, paragraph, false, wrap, metrics, width);
            line.height = lineBox(line.text, font).height();
            more = !stack.fits(line.height);
            if (!more) {
                stack.place(line.height);
                lines.append({paragraph.start, paragraph.length, line.height});
                shown.append(line);
            }
        }
        if (more) {
            leftOver = !finalBreak;
            break;
        }
    }

    // Only the last shown line may end in "…", where text is left over, and is laid out again;
    // so is what the first line's glyphs reach above it and the last line's below. Where that makes
    // them taller than the box, the last line goes and the one before ends in "…".
    for (;;) {
        FittedText fitted{shown, 0};
        if (leftOver) {
            FittedLine &last = fitted.lines.last();
            last = shownOf(text, lines.last(), true, wrap, metrics, width);
            last.height = lineBox(last.text, font).height();
        }
        const double above = std::ceil(lineBox(fitted.lines.first().text, font).inkAbove);
        const double below = std::ceil(lineBox(fitted.lines.last().text, font).inkBelow);
        LineStack drawn{0, leading};
        for (FittedLine &line : fitted.lines) {
            line.top = above + drawn.place(line.height);
        }
        fitted.height = above + drawn.bottom + below;
        if (fitted.lines.size() == 1 || fitted.height <= room) {
            return fitted;
        }
        lines.removeLast();
        shown.removeLast();
        leftOver = true;
    }
}

QStringList PhoneStyle::fittedLines(const QString &text, const QFont &font, const QSize &box, bool wrap) {
    QStringList lines;
    for (const FittedLine &line : fittedText(text, font, box, wrap).lines) {
        lines.append(line.text);
    }
    return lines;
}

QString PhoneStyle::drawnPartOf(const QString &line, Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? withoutTrailingSpaces(line) : line;
}

bool PhoneStyle::drawnAsQtMeans(const QWidget *widget) {
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!window) {
        return false;
    }
    return std::any_of(std::begin(kQtDialogs), std::end(kQtDialogs),
                       [window](const char *dialog) { return window->inherits(dialog); });
}

void PhoneStyle::polish(QWidget *widget) {
    // Only a screen that builds its own markup asks for rich text; everything else is plain.
    if (auto *label = qobject_cast<QLabel *>(widget);
        label && label->textFormat() == Qt::AutoText && !drawnAsQtMeans(label)) {
        label->setTextFormat(Qt::PlainText);
    }
    if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        static RestingFieldText *const restingText = new RestingFieldText(qApp);
        field->removeEventFilter(restingText);
        field->installEventFilter(restingText);
    }
    QProxyStyle::polish(widget);
}

void PhoneStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                              bool enabled, const QString &text, QPalette::ColorRole textRole) const {
    // A widget paints itself: the painter's device is the widget whose text this is.
    if (const auto *widget = dynamic_cast<const QWidget *>(painter->device()); widget && drawnAsQtMeans(widget)) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    flags &= ~(Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    if (text.isEmpty() || rect.width() <= 0) {
        return;
    }
    const QFont font = painter->font();
    const bool wrap = flags & Qt::TextWordWrap;
    // The direction the text is laid out in: a label's, which follows its text, or the painter's.
    const Qt::LayoutDirection direction =
        (flags & Qt::TextForceRightToLeft) ||
                (!(flags & Qt::TextForceLeftToRight) && painter->layoutDirection() == Qt::RightToLeft)
            ? Qt::RightToLeft
            : Qt::LeftToRight;
    const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar::LineSeparator) &&
                         !text.contains(QChar::ParagraphSeparator);
    QString drawn;
    double above = 0;  // what the glyphs reach above the first line, and below the last
    double below = 0;
    if (oneLine && !widerThan(text, {}, QFontMetricsF(font), rect.width())) {
        drawn = drawnPartOf(text, direction);
        const LineBox box = lineBox(text, font);
        above = std::ceil(box.inkAbove);
        below = std::ceil(box.inkBelow);
    } else {
        const FittedText fitted = fittedText(text, font, rect.size(), wrap);
        QStringList lines;
        for (const FittedLine &line : fitted.lines) {
            lines.append(drawnPartOf(line.text, direction));
        }
        drawn = lines.join(u'\n');
        above = fitted.lines.first().top;
        below = fitted.height - fitted.lines.last().top - fitted.lines.last().height;
        flags &= ~Qt::TextWordWrap;
    }
    // Qt stacks the lines from the top of the box it is given: a box that leaves room for what
    // the glyphs reach above and below (the marks of some scripts stand outside their font's line).
    QRect lines = rect;
    if (above > 0 || below > 0) {
        if (!(flags & Qt::AlignBottom)) {
            lines.setTop(rect.top() + int(above));
        }
        if (flags & (Qt::AlignBottom | Qt::AlignVCenter)) {
            lines.setBottom(rect.bottom() - int(std::ceil(below)));
        }
        flags |= Qt::TextDontClip;
    }
    QProxyStyle::drawItemText(painter, lines, flags, palette, enabled, drawn, textRole);
}

int PhoneStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const {
    if (hint == SH_ScrollBar_Transient) {
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int PhoneStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const {
    if (metric == PM_ScrollBarExtent) {
        return kScrollIndicatorExtent;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
