#include "training/QX_FinaTrainDetailBottomButtons.h"

#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

namespace {

constexpr int kTrainApplyTag = 50;
constexpr int kTrainCollectTag = 51;
constexpr int kTrainContactTag = 52;
const QString kTrainBookedTitle = QStringLiteral("已预约");
const QString kTrainCollectTitle = QStringLiteral("收藏");
const QString kTrainCollectedTitle = QStringLiteral("取消收藏");
const QString kTrainCollectImage = QStringLiteral("shoucang (1)");
const QString kTrainCollectedImage = QStringLiteral("shoucang (2)");

QFont trainBarTitleFont() {
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(11);
    return font;
}

}  // namespace

QX_FinaTrainDetailBottomButtons::QX_FinaTrainDetailBottomButtons(const QRect &frame, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QX_KitScreen::rgb(237, 236, 243));
    setPalette(strip);
    applyButton_ = makeButton(0, kTrainApplyTag, QStringLiteral("预约报名"), QStringLiteral("yuyuebaoming"));
    collButton_ = makeButton(1, kTrainCollectTag, kTrainCollectTitle, kTrainCollectImage);
    collectImageName_ = kTrainCollectImage;
    conButton_ = makeButton(2, kTrainContactTag, QStringLiteral("联系"), QStringLiteral("kuaix (1)"));
}

QX_ImageButton *QX_FinaTrainDetailBottomButtons::makeButton(int index, int tag, const QString &title,
                                                             const QString &image) {
    const double w = (width() - 4) / 3.0;
    auto *button = new QX_ImageButton(QX_KitScreen::pixelFrame(QRectF(index * (w + 2), 1, w, height())), this);
    button->setBackgroundColor(Qt::white);
    button->setImageRect(QRectF(w / 2 - 13, 5, 26, 26));
    button->setTitleRect(QRectF(w / 4, 37, w / 2, 10));
    button->setTitleAlignment(Qt::AlignCenter);
    button->setFont(trainBarTitleFont());
    button->setTitleColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    button->setTitle(title);
    button->setImageNamed(image);
    button->show();
    connect(button, &QAbstractButton::clicked, this, [this, tag] { buttonClicked(tag); });
    return button;
}

void QX_FinaTrainDetailBottomButtons::setupTradeImageButtonWithType(int type) {
    if (type == kMarkBooked) {
        applyButton_->setTitle(kTrainBookedTitle);
    } else if (type == kMarkCollected) {
        collectButtonClickChangeIsSelected(true);
    }
}

void QX_FinaTrainDetailBottomButtons::collectButtonClickChangeIsSelected(bool selected) {
    collectImageName_ = selected ? kTrainCollectedImage : kTrainCollectImage;
    collButton_->setTitle(selected ? kTrainCollectedTitle : kTrainCollectTitle);
    collButton_->setImageNamed(collectImageName_);
}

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
