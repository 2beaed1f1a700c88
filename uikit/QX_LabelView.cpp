/*
 * Each setter writes its label's text, has getLabelFrameWithOldFrame fit the label and store the
 * fitted rect in tagRect_ or titleRect_, then takes the larger bottom as maxY_ and resizes the
 * view to it. Set the tag before the title: setTagString moves only titleRect_, and the title
 * label takes its new place at the next setTitleString.
 */
#include "uikit/QX_LabelView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

QX_LabelView::QX_LabelView(const QRect &frame, const QRectF &tagFrame, const QRectF &titleFrame,
                           double fontSize, const QColor &textColor, QWidget *parent)
    : QWidget(parent),
      tagRect_(tagFrame),
      titleRect_(titleFrame),
      font_(QX_KitScreen::systemFont(fontSize)),
      fontColor_(textColor) {
    setGeometry(frame);
    tagLabel_ = creatLableWithFrame(tagRect_, font_, this);
    tagLabel_->setObjectName(QStringLiteral("tagLabel"));
    titleLabel_ = creatLableWithFrame(titleRect_, font_, this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
}

// Reads fontColor_, so the constructor may call it only once that member is set.
QLabel *QX_LabelView::creatLableWithFrame(const QRectF &frame, const QFont &font,
                                          QWidget *superView) {
    auto *label = new QLabel(superView);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, fontColor_);
    label->setPalette(palette);
    // Sized to fit while still empty: the origin stays, the size is nothing.
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(frame.topLeft(), QSizeF(0, 0))));
    return label;
}

void QX_LabelView::getLabelFrameWithOldFrame(const QRectF &oldFrame, const QString &labelText,
                                             const QFont &font, QLabel *label) {
    // Empty text collapses the label to nothing at its origin, so its bottom is then its own y.
    const QSizeF measured = labelText.isEmpty()
                                ? QSizeF(0, 0)
                                : UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
                                      labelText, font, oldFrame.width());
    const QRectF frame(oldFrame.topLeft(), measured);
    label->setGeometry(QX_KitScreen::pixelFrame(frame));
    if (label == tagLabel_) {
        tagRect_ = frame;
    } else if (label == titleLabel_) {
        titleRect_ = frame;
    }
}

void QX_LabelView::setTagString(const QString &text) {
    tagLabel_->setText(text);
    getLabelFrameWithOldFrame(tagRect_, text, font_, tagLabel_);
    maxY_ = qMax(tagRect_.bottom(), titleRect_.bottom());
    const double tagRight = tagRect_.right();
    // The title gets what the tag leaves: in a view 300 wide with the tag ending at 60, it starts
    // at 60 and is 240 wide. Its y and height stay, so the maxY_ taken above still holds.
    titleRect_ = QRectF(tagRight, titleRect_.y(), width() - tagRight, titleRect_.height());
    setHeight(maxY_);
}

void QX_LabelView::setTitleString(const QString &text) {
    titleLabel_->setText(text);
    getLabelFrameWithOldFrame(titleRect_, text, font_, titleLabel_);
    maxY_ = qMax(tagRect_.bottom(), titleRect_.bottom());
    setHeight(maxY_);
}

void QX_LabelView::readjustSelfFrame() { setHeight(maxY_); }

void QX_LabelView::setHeight(double height) {
    // Rounded up, so a height of 40.2 gives 41 and the last line is not cut.
    setGeometry(x(), y(), width(), qCeil(height));
}
