#include "jobs/QX_FindJobTwoLabelView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QtMath>

#include <utility>

namespace {

QSizeF lineTextSize(const QString &text, int fontSize, double width) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, QX_KitScreen::systemFont(fontSize),
                                                                           width);
}

QLabel *greyLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QX_KitScreen::systemFont(14));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    label->setPalette(palette);
    return label;
}

// The sizes of the caption and the value of `line` in a row of the screen's width: the caption
// takes at most half of what the two share and wraps within it (a certificate type's name of
// twenty characters), so the value always keeps the other half on screen.
std::pair<QSizeF, QSizeF> lineTextSizes(const QX_FindJobPreviewRow::Line &line, int fontSize) {
    const double w = QX_KitScreen::width();
    const double shared = w - 45;
    const QSizeF left = lineTextSize(line.first, fontSize, shared / 2);
    const QSizeF right = lineTextSize(line.second, fontSize, shared - left.width());
    return {left, right};
}

}  // namespace

QX_FindJobTwoLabelView::QX_FindJobTwoLabelView(const QRect &frame, const QX_FindJobPreviewRow::Line &line,
                                               QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    const auto [left, right] = lineTextSizes(line, 14);
    leftLabel_ = greyLabel(line.first == QLatin1String("tilte") ? QString() : line.first, this);
    leftLabel_->setGeometry(15, 5, qCeil(left.width()), qCeil(left.height()));
    rightLabel_ = greyLabel(line.second, this);
    rightLabel_->setGeometry(qRound(left.width() + 30), 5, qCeil(right.width()), qCeil(right.height()));
}

int QX_FindJobTwoLabelView::lineHeight(const QX_FindJobPreviewRow::Line &line, int fontSize) {
    const auto [left, right] = lineTextSizes(line, fontSize);
    return qCeil(qMax(left.height(), right.height()) + 10);
}
