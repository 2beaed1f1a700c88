#include "platform/ui/PhoneStyle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QPainter>
#include <QStyleFactory>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// The phone's scroll indicator: a thin bar over the content's right (or bottom) edge.
constexpr int kScrollIndicatorExtent = 6;
// A line whose box reaches this far past the bottom of the text's box still counts as shown:
// the fonts' line boxes hold blank space above and below the glyphs.
constexpr double kLineOverhang = 1.0;
// Widths are compared with this much slack, so that rounding in a measured width elides nothing.
constexpr double kWidthSlack = 0.01;

const QChar kEllipsis(0x2026);

// A text field at rest (not being edited) shows its text as a label does: whole, or ending in
// "…" where it is wider than the field, instead of scrolled to a cut through a glyph.
class RestingFieldText final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (event->type() != QEvent::Paint || !field || field->hasFocus() ||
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
        const QFontMetricsF metrics(field->font());
        if (metrics.horizontalAdvance(field->text()) <= box.width()) {
            return false;
        }
        QPainter painter(field);
        field->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, field);
        const QPalette::ColorGroup group = field->isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.setPen(field->palette().color(group, QPalette::Text));
        painter.setFont(field->font());
        const Qt::Alignment across = QStyle::visualAlignment(field->layoutDirection(), field->alignment()) & Qt::AlignHorizontal_Mask;
        painter.drawText(box, int(across | Qt::AlignVCenter) | Qt::TextSingleLine,
                         metrics.elidedText(field->text(), Qt::ElideRight, box.width()));
        return true;
    }
};

QStringList paragraphsOf(const QString &text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : unified) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = u'\n';
        }
    }
    return unified.split(u'\n');
}

// The lines one paragraph wraps into at `width`: at word boundaries, and anywhere inside a word
// that is wider than the line.
QStringList wrapped(const QString &paragraph, const QFont &font, double width) {
    if (paragraph.isEmpty()) {
        return {QString()};
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// `text` shortened at a character boundary so that it and a following "…" fit `width`.
QString withEllipsis(QString text, const QFontMetricsF &metrics, double width) {
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = text.size();
    while (end > 0 && metrics.horizontalAdvance(text.left(end) + kEllipsis) > width + kWidthSlack) {
        graphemes.setPosition(end);
        end = graphemes.toPreviousBoundary();
        if (end < 0) {
            end = 0;
        }
    }
    QString shown = text.left(end);
    while (!shown.isEmpty() && shown.back().isSpace()) {
        shown.chop(1);
    }
    return shown + kEllipsis;
}

}  // namespace

PhoneStyle::PhoneStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void PhoneStyle::install() {
    if (!qobject_cast<PhoneStyle *>(QApplication::style())) {
        QApplication::setStyle(new PhoneStyle);
    }
}

QStringList PhoneStyle::fittedLines(const QString &text, const QFont &font, const QSize &box, bool wrap) {
    const QFontMetricsF metrics(font);
    const double width = box.width();
    QStringList lines;
    for (const QString &paragraph : paragraphsOf(text)) {
        if (wrap) {
            lines.append(wrapped(paragraph, font, width));
        } else {
            lines.append(paragraph);
        }
    }
    const double lineHeight = metrics.height();
    const double leading = std::max(0.0, metrics.leading());
    const int room = std::max(1, int(std::floor((box.height() + kLineOverhang + leading) / (lineHeight + leading))));
    const int shown = std::min<int>(room, int(lines.size()));
    const bool leftOver = shown < lines.size();
    QStringList out = lines.mid(0, shown);
    QString &last = out.last();
    if (leftOver) {
        last = withEllipsis(last, metrics, width);
    } else if (metrics.horizontalAdvance(last) > width + kWidthSlack) {
        last = metrics.elidedText(last, Qt::ElideRight, width + kWidthSlack);
    }
    // Without wrapping, every line is as wide as its paragraph: each one is elided on its own.
    for (int i = 0; i + 1 < out.size(); ++i) {
        if (metrics.horizontalAdvance(out[i]) > width + kWidthSlack) {
            out[i] = metrics.elidedText(out[i], Qt::ElideRight, width + kWidthSlack);
        }
    }
    return out;
}

void PhoneStyle::polish(QWidget *widget) {
    // Only a screen that builds its own markup asks for rich text; everything else is plain.
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->textFormat() == Qt::AutoText) {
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
    flags &= ~(Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    if (text.isEmpty() || rect.width() <= 0) {
        return;
    }
    const QFont font = painter->font();
    const bool wrap = flags & Qt::TextWordWrap;
    const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar::LineSeparator) &&
                         !text.contains(QChar::ParagraphSeparator);
    if (oneLine && QFontMetricsF(font).horizontalAdvance(text) <= rect.width() + kWidthSlack) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const QString lines = fittedLines(text, font, rect.size(), wrap).join(u'\n');
    QProxyStyle::drawItemText(painter, rect, flags & ~Qt::TextWordWrap, palette, enabled, lines, textRole);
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
