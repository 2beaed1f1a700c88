#include "schedule/detail/QX_RunActDetailResCltCell.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_IndexLongPressGestureRecognizer.h"
#include "uikit/QX_KitScreen.h"

#include <QPainter>

namespace {
const QColor kResCltBorder(237, 236, 243);
}  // namespace

QX_RunActDetailResCltCell::QX_RunActDetailResCltCell(QWidget *parent) : CollectionViewCell(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    const int w = imageSide();
    image_ = new ImageView(contentView());
    image_->setGeometry(0, 0, w, w);
    longPress_ = new QX_IndexLongPressGestureRecognizer(this, [this](QX_KitLongPressRecognizer *recognizer) {
        if (QX_RunActDetailResCltCellDelegate *delegate = delegate_.get()) {
            delegate->longPressClick(static_cast<QX_IndexLongPressGestureRecognizer *>(recognizer));
        }
    });
}

int QX_RunActDetailResCltCell::imageSide() {
    return (QX_KitScreen::width() - 40) / 3;
}

void QX_RunActDetailResCltCell::setIndexPath(const IndexPath &path) {
    longPress_->setIndexPath(path);
}

IndexPath QX_RunActDetailResCltCell::indexPath() const {
    return longPress_->indexPath();
}

void QX_RunActDetailResCltCell::setDelete() {
    removeDelete();
    const int w = imageSide();
    deleteBtn_ = new QX_ImageButton(QRect(0, 0, w + 9, w + 9), this);
    deleteBtn_->setImageNamed(QStringLiteral("iconfont_guanbi"));
    deleteBtn_->setImageRect(QRectF(w - 9, -9, 18, 18));
    const int tag = kDeleteTagBase + indexPath().row;
    deleteBtn_->setProperty("tag", tag);
    connect(deleteBtn_, &QPushButton::clicked, this, [this, tag] {
        if (QX_RunActDetailResCltCellDelegate *delegate = delegate_.get()) {
            delegate->deleteActMomentWithIndex(tag - kDeleteTagBase);
        }
    });
    deleteBtn_->show();
    deleteBtn_->raise();
}

void QX_RunActDetailResCltCell::removeDelete() {
    delete deleteBtn_;
}

void QX_RunActDetailResCltCell::cancelDeleteClick() {
    if (QX_RunActDetailResCltCellDelegate *delegate = delegate_.get()) {
        delegate->cancelDelete();
    }
}

void QX_RunActDetailResCltCell::paintEvent(QPaintEvent *event) {
    CollectionViewCell::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kResCltBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
