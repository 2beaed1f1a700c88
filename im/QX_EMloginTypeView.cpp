/*
 * Shows a failure picture with a button below it and hands a click on to a delegate. The
 * constructor calls both getters before layoutParts, which uses the two pointers without checking
 * them.
 */
#include "im/QX_EMloginTypeView.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/UIView_Common.h"

#include <QFont>
#include <QPushButton>

namespace {
const QColor kLoginTypeButtonColor(52, 141, 254);
}  // namespace

const QString QX_EMloginTypeView::kRetryTitle = QStringLiteral("确定");

QX_EMloginTypeView::QX_EMloginTypeView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EMloginTypeView"));
    setGeometry(frame);
    (void)markImage();
    (void)markButton();
    layoutParts();
}

ImageView *QX_EMloginTypeView::markImage() {
    // Built once and then reused; the view is its parent, so Qt deletes it along with the view.
    if (!markImage_) {
        markImage_ = new ImageView(Images::named(QStringLiteral("EMDataFailed")), this);
        markImage_->setObjectName(QStringLiteral("EMDataFailed"));
    }
    return markImage_;
}

QPushButton *QX_EMloginTypeView::markButton() {
    if (!markButton_) {
        markButton_ = new QPushButton(kRetryTitle, this);
        QFont font = markButton_->font();
        font.setPixelSize(16);
        markButton_->setFont(font);
        // QColor::name() gives the colour as #rrggbb, here #348dfe, a form style sheets accept.
        markButton_->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none; "
                                                  "border-radius: 5px; }")
                                       .arg(kLoginTypeButtonColor.name()));
        // Connected only when the button is created, so further calls of markButton don't make one
        // click reach the delegate twice.
        connect(markButton_, &QPushButton::clicked, this, [this] { markButtonAction(); });
    }
    return markButton_;
}

// Measures come from the screen, not from the frame given to the constructor, and are set only
// once. On a screen 400 wide the image is 350 by 175 with its left edge at 25, and the button
// about 67 wide. Values stay fractional until toRect rounds them.
void QX_EMloginTypeView::layoutParts() {
    const QSize screen = QX_BaseViewController::screenSize();
    const double w = screen.width();
    const double h = screen.height();
    const double imageWidth = w * 7.0 / 8.0;
    const double imageHeight = imageWidth / 2.0;
    const double imageTop = (h - UIView_Common::kNavigationBarHeight - 44 - 200 - imageHeight / 2.0) / 2.0;
    markImage_->setGeometry(QRectF((w - imageWidth) / 2.0, imageTop, imageWidth, imageHeight).toRect());
    const double buttonWidth = w / 6.0;
    markButton_->setGeometry(
        QRectF((w - buttonWidth) / 2.0, imageTop + imageHeight + 30, buttonWidth, 30).toRect());
}

void QX_EMloginTypeView::markButtonAction() {
    // Without a delegate the click does nothing.
    if (auto *delegate = delegate_.get()) {
        delegate->_reqestIMDataWithmarkButtonAction();
    }
}
