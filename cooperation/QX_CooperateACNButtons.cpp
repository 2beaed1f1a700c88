/*
 * Builds a bar of tap buttons in one of two layouts and passes each tap to a delegate.
 * creatButtonWithIfShowCollectionOnly does the building and wires the clicks; the setters
 * afterwards change only the look of buttons that exist. The bar keeps no collection flag of its
 * own, so its owner has to call the matching setter after a change.
 */
#include "cooperation/QX_CooperateACNButtons.h"

#include "cooperation/QX_CooperateEntity.h"
#include "uikit/QX_BarIconButton.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

namespace {

const QString kApplyTitle = QStringLiteral("申请");
const QString kCollectTitle = QStringLiteral("收藏");
const QString kContactTitle = QStringLiteral("联系");
const QString kApplyImage = QStringLiteral("iconfont-shenqingdan (1)");
const QString kCollectImage = QX_BarIconButton::collectImageName(false);
const QString kContactImage = QStringLiteral("kuaix (1)");
const QString kPressedBackground = QStringLiteral("jiahaoyou-btn_pre");
constexpr double kTitleTop = 33;

}  // namespace

QX_CooperateACNButtons::QX_CooperateACNButtons(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
}

// Common to all the buttons: the same title offset, pressed background and thin border, with this
// bar as the parent that owns them.
QX_ImageButton *QX_CooperateACNButtons::makeButton(const QRect &frame, const QString &title, const QString &image) {
    auto *button = QX_BarIconButton::make(frame, kTitleTop, title, image, this);
    button->setBackgroundImage(QX_KitScreen::imageNamed(kPressedBackground), QX_KitButton::State::Highlighted);
    button->setBorder(1, QX_KitScreen::rgb(237, 236, 243));
    return button;
}

// `entity` may be null; the collect button then stays in its uncollected look.
void QX_CooperateACNButtons::creatButtonWithEntity(const QX_CooperateEntity *entity) {
    creatButtonWithIfShowCollectionOnly(false, entity);
}

void QX_CooperateACNButtons::creatButtonWithIfShowCollectionOnly(bool showCollectionOnly,
                                                                 const QX_CooperateEntity *entity) {
    // collectBtn_ marks the bar as built because it is the one button both layouts have. A later
    // call changes nothing, not even the collection state of another entity; that takes the
    // setters below.
    if (collectBtn_) {
        return;  // built once
    }
    const int w = QX_KitScreen::width();
    if (showCollectionOnly) {
        collectBtn_ = makeButton(QRect(0, 0, w, kBarHeight), kCollectTitle, kCollectImage);
    } else {
        // Divided as a double so the thirds fill the whole width: at 320 the buttons start at 0,
        // 106.67 and 213.33, while whole-number thirds of 106 would leave 2 points empty at the
        // right.
        const double third = w / 3.0;
        applBtn_ = makeButton(QX_KitScreen::pixelFrame(QRectF(0, 0, third, kBarHeight)), kApplyTitle, kApplyImage);
        collectBtn_ =
            makeButton(QX_KitScreen::pixelFrame(QRectF(third, 0, third, kBarHeight)), kCollectTitle, kCollectImage);
        contactBtn_ = makeButton(QX_KitScreen::pixelFrame(QRectF(2 * third, 0, third, kBarHeight)), kContactTitle,
                                 kContactImage);
        connect(applBtn_, &QAbstractButton::clicked, this, &QX_CooperateACNButtons::applicationBtnClicked);
        connect(contactBtn_, &QAbstractButton::clicked, this, &QX_CooperateACNButtons::contactBtnClicked);
    }
    // Connected outside the branch since both layouts have this button.
    connect(collectBtn_, &QAbstractButton::clicked, this, &QX_CooperateACNButtons::collectBtnClicked);
    if (entity && entity->collected()) {
        setCollectButtonIamgeWhenCollectionSuccessed();
    }
}

// Call this only after the buttons are built; until then collectBtn_ is null.
void QX_CooperateACNButtons::setCollectButtonIamgeWhenCollectionSuccessed() {
    QX_BarIconButton::showCollected(collectBtn_, true);
}

void QX_CooperateACNButtons::setDisCollectButtonIamgeWhenDisCollectionSuccessed() {
    QX_BarIconButton::showCollected(collectBtn_, false);
}

void QX_CooperateACNButtons::setApplyButtonTitltWithString(const QString &title) {
    // The layout with the collect button alone has no apply button, so the title is dropped there.
    if (applBtn_) {
        applBtn_->setTitle(title);
    }
}

void QX_CooperateACNButtons::applicationBtnClicked() {
    // The delegate is held weakly and looked up at each tap; with none set, the tap has no effect.
    if (auto *delegate = delegate_.get()) {
        delegate->applicationBtnAction(applBtn_);
    }
}

void QX_CooperateACNButtons::collectBtnClicked() {
    if (auto *delegate = delegate_.get()) {
        delegate->collectBtnAction(collectBtn_);
    }
}

void QX_CooperateACNButtons::contactBtnClicked() {
    if (auto *delegate = delegate_.get()) {
        delegate->contactBtnAction(contactBtn_);
    }
}
