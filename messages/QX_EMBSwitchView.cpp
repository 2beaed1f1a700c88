#include "messages/QX_EMBSwitchView.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPainter>
#include <QtMath>

namespace {
const QColor kSwitchRowGrey(102, 102, 102);

QLabel *switchRowLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setFont(QX_KitScreen::systemFont(14));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kSwitchRowGrey);
    label->setPalette(pal);
    return label;
}
}  // namespace

QX_EMBSwitchView::QX_EMBSwitchView(const QRect &frame, const QString &title, QWidget *parent)
    : QAbstractButton(parent) {
    const int width = QX_KitScreen::width();
    setGeometry(frame.x(), frame.y(), width, kRowHeight);
    setFocusPolicy(Qt::NoFocus);

    const double titleWidth =
        UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(title, QX_KitScreen::systemFont(14), width)
            .width();
    titleLabels_ = switchRowLabel(this);
    titleLabels_->setObjectName(QStringLiteral("switchRowTitle"));
    titleLabels_->setText(title);
    titleLabels_->setGeometry(QX_KitScreen::pixelFrame(QRectF(10, 0, titleWidth, kRowHeight)));
    // The row takes the taps that land on its labels.
    titleLabels_->setAttribute(Qt::WA_TransparentForMouseEvents);

    rightLabel_ = switchRowLabel(this);
    rightLabel_->setObjectName(QStringLiteral("switchRowRight"));
    rightLabel_->setWordWrap(true);
    rightLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rightLabel_->setGeometry(
        QX_KitScreen::pixelFrame(QRectF(titleWidth + 20, 0, width - 30 - titleWidth, kRowHeight)));
    rightLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

    rightView_ = new ImageView(QX_KitScreen::imageNamed(QStringLiteral("pushBtnImage")), this);
    rightView_->setGeometry(width - 25, 17, 15, 15);
    rightView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    rightView_->hide();

    switchs_ = new QX_EMBSwitch(QRect(width - 70, qRound(8.5), 40, 25), this);
    switchs_->hide();
    // Only the user's changes are reported; a state set by the owner is not.
    connect(switchs_, &QAbstractButton::clicked, this, [this] {
        if (QX_EMBSwitchViewDelegate *d = delegate_.get()) {
            d->_switchsAction(switchs_);
        }
    });
    connect(this, &QAbstractButton::clicked, this, &QX_EMBSwitchView::rowTapped);
}

void QX_EMBSwitchView::rowTapped() {
    if (!rowEnabled_ || !switchs_->isHidden()) {
        return;
    }
    if (QX_EMBSwitchViewDelegate *d = delegate_.get()) {
        d->_buttonTapAction(this);
    }
}

void QX_EMBSwitchView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
