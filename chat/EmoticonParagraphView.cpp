#include "chat/EmoticonParagraphView.h"

#include "chat/ImagerViewHelper.h"
#include "uikit/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kParagraphBandHeight = 15;

// The pictures of the tokens at one side length, scaled once.
QPixmap paragraphPicture(const QString &token, double side, qreal ratio) {
    static QHash<QString, QPixmap> scaled;
    const QString key = token + QChar(0x1f) + QString::number(side) + QChar(0x1f) + QString::number(ratio);
    auto it = scaled.constFind(key);
    if (it == scaled.cend()) {
        QPixmap picture = ImagerViewHelper::emoticonImage(token);
        if (!picture.isNull()) {
            const int pixels = qMax(1, qRound(side * ratio));
            picture = picture.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            picture.setDevicePixelRatio(ratio);
        }
        it = scaled.insert(key, picture);
    }
    return *it;
}

}  // namespace

EmoticonParagraphView::EmoticonParagraphView(std::shared_ptr<const EmoticonParagraph> paragraph,
                                             const QPointF &origin, const QColor &color, QWidget *parent)
    : QWidget(parent), paragraph_(std::move(paragraph)), origin_(origin), color_(color),
      font_(TextMeasure::systemFont(paragraph_->shape().fontSize)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A line is drawn as one run from where the walk put its first character. The walk gives each
    // character its own box, which for a letter that overhangs (r, f, y) is a point wider than its
    // advance, so a drawn line is never longer than the walk measured it; without kerning it stays
    // closest to the walk.
    font_.setKerning(false);
    const QFontMetricsF metrics(font_);
    baseline_ = (kParagraphBandHeight - metrics.height()) / 2 + metrics.ascent();
}

QStringList EmoticonParagraphView::lineTexts() const {
    struct Piece {
        double line;
        double x;
        QString text;
    };
    QList<Piece> pieces;
    const EmoticonParagraph &p = *paragraph_;
    for (const EmoticonParagraph::Run &run : p.runs()) {
        pieces.append({run.y, run.x, p.textOf(run)});
    }
    // A picture's line is the line whose characters sit 4 below it.
    for (const EmoticonParagraph::Picture &picture : p.pictures()) {
        pieces.append({picture.y + 4, picture.x, p.tokenOf(picture)});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
        return a.line != b.line ? a.line < b.line : a.x < b.x;
    });
    QStringList lines;
    double line = -1;
    for (const Piece &piece : pieces) {
        if (lines.isEmpty() || piece.line != line) {
            lines.append(QString());
            line = piece.line;
        }
        lines.last() += piece.text;
    }
    return lines;
}

void EmoticonParagraphView::paintEvent(QPaintEvent *event) {
    const EmoticonParagraph &p = *paragraph_;
    const QRectF exposed = QRectF(event->rect()).translated(-origin_);
    const double lineHeight = std::max(kParagraphBandHeight, QFontMetricsF(font_).height());
    const double reach = std::max(lineHeight, p.shape().pictureSide);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(origin_);
    painter.setFont(font_);
    painter.setPen(color_);

    const auto &runs = p.runs();
    auto run = std::lower_bound(runs.cbegin(), runs.cend(), exposed.top() - reach,
                                [](const EmoticonParagraph::Run &r, double top) { return r.y < top; });
    for (; run != runs.cend() && run->y <= exposed.bottom() + reach; ++run) {
        painter.drawText(QPointF(run->x, run->y + baseline_), p.textOf(*run));
    }

    const auto &pictures = p.pictures();
    const double side = p.shape().pictureSide;
    auto picture = std::lower_bound(pictures.cbegin(), pictures.cend(), exposed.top() - reach,
                                    [](const EmoticonParagraph::Picture &r, double top) { return r.y < top; });
    for (; picture != pictures.cend() && picture->y <= exposed.bottom() + reach; ++picture) {
        const QPixmap image = paragraphPicture(p.tokenOf(*picture), side, devicePixelRatioF());
        if (!image.isNull()) {
            painter.drawPixmap(QPointF(picture->x, picture->y), image);
        }
    }
}
