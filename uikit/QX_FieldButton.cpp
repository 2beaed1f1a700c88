/*
 * Builds the row once from the size of the given frame: the field and the arrow get fixed places
 * at construction, and nothing here moves them when the row is resized later. The title is placed
 * by the stored rectangle alone, which is empty until setTitleRect() is called.
 */
#include "uikit/QX_FieldButton.h"

#include "uikit/QX_KitScreen.h"

QX_FieldButton::QX_FieldButton(const QRect &frame, QWidget *parent) : QX_KitButton(frame, parent) {
    const int w = frame.width();
    const int h = frame.height();
    setBackgroundColor(Qt::white);
    setTitleColor(QX_KitScreen::rgb(51, 51, 51));
    setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(QX_KitScreen::systemFont(15));

    rightTf_ = new QLineEdit(this);
    // With w = 300 the field covers x 100 to 265 and the arrow starts at 275.
    rightTf_->setGeometry(w / 3, 0, 2 * w / 3 - 35, h);
    rightTf_->setFrame(false);
    rightTf_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rightTf_->setFont(QX_KitScreen::systemFont(14));
    QPalette palette = rightTf_->palette();
    palette.setColor(QPalette::Text, QX_KitScreen::rgb(102, 102, 102));
    // The Disabled group needs its own colours because the field is disabled below and would
    // otherwise be drawn in that group's defaults.
    palette.setColor(QPalette::Disabled, QPalette::Text, QX_KitScreen::rgb(102, 102, 102));
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
    rightTf_->setPalette(palette);
    // It only shows the row's value; while disabled, presses on it go on to the row.
    rightTf_->setEnabled(false);

    rightImg_ = new QLabel(this);
    rightImg_->setGeometry(w - 25, qRound((h - 15) * 0.5), 15, 15);
    rightImg_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("pushBtnImage")));
    rightImg_->setScaledContents(true);
    rightImg_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void QX_FieldButton::setTitleRect(const QRectF &rect) {
    titleRect_ = rect;
    update();
}

QRectF QX_FieldButton::titleRectForContentRect(const QRectF &) const { return titleRect_; }
