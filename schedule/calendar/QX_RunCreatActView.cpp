/*
 * Assembles and paints a single form row out of optional parts. A frame setter creates its label,
 * button or image when it is called, and the owner then reaches the part through its getter. The
 * first read of tap() lays a cover over the row, and parts made later are placed below it again,
 * so the cover stays on top of them. Background and bottom line are painted by the row itself,
 * under its children.
 */
#include "schedule/calendar/QX_RunCreatActView.h"

#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr double kRunCreatRowFontSize = 14;
const QColor kRunCreatRowLine(225, 225, 230);
}  // namespace

QX_RunCreatActView::QX_RunCreatActView(const QRectF &frame, QWidget *parent) : QWidget(parent), frame_(frame) {
    setGeometry(QX_KitScreen::pixelFrame(frame));
    // Being created first, the field lies below the parts added later.
    titleTf_ = new QLineEdit(this);
    titleTf_->setFrame(false);
    titleTf_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: black; }"));
    titleTf_->hide();
}

QLabel *QX_RunCreatActView::makeLabel(const QRectF &frame) {
    auto *label = new QLabel(this);
    label->setGeometry(QX_KitScreen::pixelFrame(frame));
    label->setFont(QX_KitScreen::systemFont(kRunCreatRowFontSize));
    label->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: black; }"));
    // Qt keeps a child hidden when it is added to a parent that is already on screen, so it is
    // shown explicitly.
    label->show();
    // A new child is stacked above its siblings; unless the cover is raised again, the part would
    // lie over it and keep taps from it.
    if (cover_) {
        cover_->raise();
    }
    return label;
}

QX_KitButton *QX_RunCreatActView::makeButton(const QRectF &frame) {
    auto *button = new QX_KitButton(this);
    button->setGeometry(QX_KitScreen::pixelFrame(frame));
    button->setFont(QX_KitScreen::systemFont(kRunCreatRowFontSize));
    button->setTitleColor(Qt::black);
    button->show();
    if (cover_) {
        cover_->raise();
    }
    return button;
}

void QX_RunCreatActView::setTitleFrame(const QRectF &frame) {
    titleLabel_ = makeLabel(frame);
}

void QX_RunCreatActView::setMidTilFrame(const QRectF &frame) {
    midTilLabel_ = makeLabel(frame);
}

void QX_RunCreatActView::setRigTilFrame(const QRectF &frame) {
    rigTilLabel_ = makeLabel(frame);
}

void QX_RunCreatActView::setTitleTfFrame(const QRectF &frame) {
    if (!titleTf_) {
        return;
    }
    titleTf_->setGeometry(QX_KitScreen::pixelFrame(frame));
    titleTf_->setFont(QX_KitScreen::systemFont(kRunCreatRowFontSize));
    titleTf_->show();
}

void QX_RunCreatActView::setLeftBtnFrame(const QRectF &frame) {
    leftBtn_ = makeButton(frame);
}

void QX_RunCreatActView::setMidBtnFrame(const QRectF &frame) {
    midBtn_ = makeButton(frame);
}

void QX_RunCreatActView::setRigBtnFrame(const QRectF &frame) {
    rigBtn_ = makeButton(frame);
}

void QX_RunCreatActView::setImgViewFrame(const QRectF &frame) {
    imgView_ = new QLabel(this);
    imgView_->setGeometry(QX_KitScreen::pixelFrame(frame));
    imgView_->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    imgView_->setScaledContents(true);
    imgView_->show();
    if (cover_) {
        cover_->raise();
    }
}

void QX_RunCreatActView::setImageNamed(const QString &name) {
    if (imgView_) {
        imgView_->setPixmap(QX_KitScreen::imageNamed(name));
    }
}

// Only the first call reads leftBtn_ and rigBtn_, so both buttons need their frames before it; a
// button made later is covered but not known to the recognizer.
QX_TapGestureRecognizer *QX_RunCreatActView::tap() {
    if (!tap_) {
        cover_ = new QWidget(this);
        cover_->setObjectName(QStringLiteral("runCreatRowCover"));
        cover_->setGeometry(0, 0, qCeil(frame_.width()), qCeil(frame_.height()));
        cover_->setAttribute(Qt::WA_StyledBackground);
        // White at alpha 0.05.
        cover_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 13);"));
        cover_->raise();
        cover_->show();
        tap_ = new QX_TapGestureRecognizer(cover_);
        tap_->setLeftBtn(leftBtn_);
        tap_->setRightBtn(rigBtn_);
    }
    return tap_;
}

// Deleting a part clears its QPointer, so the getters return null afterwards; for a part that was
// never made this is a harmless delete of null.
void QX_RunCreatActView::cleanSubViews() {
    const QList<QWidget *> parts{titleLabel_, midTilLabel_, rigTilLabel_, titleTf_,
                                 leftBtn_,    midBtn_,      rigBtn_,      imgView_};
    for (QWidget *part : parts) {
        delete part;
    }
}

void QX_RunCreatActView::setBackgroundColor(const QColor &color) {
    background_ = color;
    update();
}

void QX_RunCreatActView::setBottomLine(bool on) {
    bottomLine_ = on;
    update();
}

// The line is drawn after the fill, in the last pixel row (y 39 in a row 40 high), so the
// background can't hide it.
void QX_RunCreatActView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (background_.isValid()) {
        painter.fillRect(rect(), background_);
    }
    if (bottomLine_) {
        painter.fillRect(QRect(0, height() - 1, width(), 1), kRunCreatRowLine);
    }
}
