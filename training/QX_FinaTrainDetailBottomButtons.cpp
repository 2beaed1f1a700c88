/*
 * Lays out the course page's bottom strip of three buttons and passes their clicks to a delegate.
 * A click changes nothing here by itself: the booked title and the collected picture are set from
 * outside through the two marking methods.
 */
#include "training/QX_FinaTrainDetailBottomButtons.h"

#include "uikit/QX_BarIconButton.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

namespace {

// The tags tie a button made in `makeButton` to its case in `buttonClicked`; a new button needs
// both.
constexpr int kTrainApplyTag = 50;
constexpr int kTrainCollectTag = 51;
constexpr int kTrainContactTag = 52;
const QString kTrainBookedTitle = QStringLiteral("已预约");
constexpr double kTrainTitleTop = 37;

}  // namespace

QX_FinaTrainDetailBottomButtons::QX_FinaTrainDetailBottomButtons(const QRect &frame, QWidget *parent)
    : QWidget(parent) {
    // Has to come before the buttons are made, because `makeButton` computes their frames from the
    // widget's width and height.
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QX_KitScreen::rgb(237, 236, 243));
    setPalette(strip);
    applyButton_ = makeButton(0, kTrainApplyTag, QStringLiteral("预约报名"), QStringLiteral("yuyuebaoming"));
    collectImageName_ = QX_BarIconButton::collectImageName(false);
    collButton_ = makeButton(1, kTrainCollectTag, QStringLiteral("收藏"), collectImageName_);
    conButton_ = makeButton(2, kTrainContactTag, QStringLiteral("联系"), QStringLiteral("kuaix (1)"));
}

QX_ImageButton *QX_FinaTrainDetailBottomButtons::makeButton(int index, int tag, const QString &title,
                                                             const QString &image) {
    // Two gaps of 2 are taken off before dividing by three. A strip 304 wide gives buttons of 100
    // at 0, 102 and 204, the last ending at 304.
    const double w = (width() - 4) / 3.0;
    auto *button = QX_BarIconButton::make(QX_KitScreen::pixelFrame(QRectF(index * (w + 2), 1, w, height())),
                                          kTrainTitleTop, title, image, this);
    connect(button, &QAbstractButton::clicked, this, [this, tag] { buttonClicked(tag); });
    return button;
}

// Only turns marks on. Booking changes just the title, so the button still reports clicks, and
// other types are ignored.
void QX_FinaTrainDetailBottomButtons::setupTradeImageButtonWithType(int type) {
    if (type == kMarkBooked) {
        applyButton_->setTitle(kTrainBookedTitle);
    } else if (type == kMarkCollected) {
        collectButtonClickChangeIsSelected(true);
    }
}

void QX_FinaTrainDetailBottomButtons::collectButtonClickChangeIsSelected(bool selected) {
    collectImageName_ = QX_BarIconButton::collectImageName(selected);
    QX_BarIconButton::showCollected(collButton_, selected);
}

// Without a delegate the click is dropped.
void QX_FinaTrainDetailBottomButtons::buttonClicked(int tag) {
    QX_FinaTrainDetailBottomButtonsDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    switch (tag) {
    case kTrainApplyTag: delegate->applicationBtnAction(); break;
    case kTrainCollectTag: delegate->collectBtnAction(); break;
    case kTrainContactTag: delegate->contactBtnAction(); break;
    default: break;
    }
}
