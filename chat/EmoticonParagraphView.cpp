#include "chat/EmoticonParagraphView.h"

#include "chat/ImagerViewHelper.h"
#include "uikit/TextMeasure.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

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
}

QList<std::pair<QString, QRectF>> EmoticonParagraphView::pictureRects() const {
    QList<std::pair<QString, QRectF>> out;
    for (const EmoticonParagraph::Picture &picture : paragraph_->pictures()) {
        out.append({picture.token, picture.rect.translated(origin_)});
    }
    return out;
}

void EmoticonParagraphView::paintEvent(QPaintEvent *event) {
    const EmoticonParagraph &p = *paragraph_;
    const QRectF exposed = QRectF(event->rect()).translated(-origin_);
    // Glyphs may reach a little past their line (marks above and below it).
    const double reach = std::max(p.shape().fontSize, p.shape().pictureSide);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(font_);
    painter.setPen(color_);
    p.drawText(painter, origin_, exposed.top() - reach, exposed.bottom() + reach);

    const auto &pictures = p.pictures();
    const auto &lines = p.lines();
    auto picture = std::lower_bound(pictures.cbegin(), pictures.cend(), exposed.top() - reach,
                                    [&lines](const EmoticonParagraph::Picture &r, double top) {
                                        return lines.at(r.line).box.bottom() < top;
                                    });
    for (; picture != pictures.cend() && lines.at(picture->line).box.top() <= exposed.bottom() + reach; ++picture) {
        const QPixmap image = paragraphPicture(picture->token, p.shape().pictureSide, devicePixelRatioF());
        if (!image.isNull()) {
            painter.drawPixmap(picture->rect.topLeft() + origin_, image);
        }
    }
}
