/*
 * Builds a fixed-height bar from a title label and a button whose click is passed on as done().
 * resizeEvent places both from the current width, and paintEvent fills the background behind them.
 */
#include "uikit/QX_KitPickerToolbar.h"

#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int kPickerToolbarBarHeight = 40;
constexpr int kItemMargin = 8;
}  // namespace

QX_KitPickerToolbar::QX_KitPickerToolbar(const QString &title, QWidget *parent)
    : QWidget(parent), background_(QX_KitScreen::imageNamed(QStringLiteral("whiteBackground"))) {
    resize(QX_KitScreen::width(), kPickerToolbarBarHeight);
    titleLabel_ = new QLabel(QStringLiteral("   %1").arg(title), this);
    titleLabel_->setObjectName(QStringLiteral("pickerTitle"));
    titleLabel_->setFont(QX_KitScreen::systemFont(17));
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, QX_KitScreen::accentBlue());
    titleLabel_->setPalette(palette);

    doneButton_ = new QX_KitButton(this);
    doneButton_->setObjectName(QStringLiteral("pickerDone"));
    doneButton_->setTitle(QStringLiteral("完成   "));
    doneButton_->setFont(QX_KitScreen::systemFont(17));
    doneButton_->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(doneButton_, &QAbstractButton::clicked, this, &QX_KitPickerToolbar::done);
    // Qt holds back the resize event of a widget not yet shown, so the children get their first
    // frames here. The handler ignores its argument, which allows the null.
    resizeEvent(nullptr);
}

void QX_KitPickerToolbar::setTintColor(const QColor &color) { doneButton_->setTitleColor(color); }

void QX_KitPickerToolbar::setBarTintColor(const QColor &color) {
    barTint_ = color;
    update();
}

void QX_KitPickerToolbar::resizeEvent(QResizeEvent *) {
    const int w = width();
    titleLabel_->setGeometry(0, 0, 2 * w / 3, kPickerToolbarBarHeight);
    // The measured title includes its trailing spaces, which keep the text off the edge. With a
    // width of 320 and a title of 60, the button is 64 wide and starts at 248.
    const int buttonWidth = doneButton_->fontMetrics().horizontalAdvance(doneButton_->title()) + 4;
    doneButton_->setGeometry(w - kItemMargin - buttonWidth, 0, buttonWidth, kPickerToolbarBarHeight);
}

void QX_KitPickerToolbar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // A default QColor is invalid, so the picture shows until a tint is set; an invalid tint
    // brings it back.
    if (barTint_.isValid()) {
        painter.fillRect(rect(), barTint_);
    } else if (!background_.isNull()) {
        painter.drawPixmap(rect(), background_);
    } else {
        painter.fillRect(rect(), Qt::white);
    }
    // Row 39 is the last of the 40, drawn after the background so that it stays visible.
    painter.fillRect(QRect(0, 39, width(), 1), QX_KitScreen::separatorGrey());
}
