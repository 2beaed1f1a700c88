/*
 * Builds a drop-down menu as one transparent button covering the given area, with a small panel of
 * entry buttons inside it. The constructor picks titles and icons by menu type, then
 * setStateAndButton lays out the panel and connects the clicks. Entry clicks go to the delegate,
 * while a click on the overlay itself or Escape ends in shadowButtonClicked, which removes the
 * whole menu.
 */
#include "cooperation/QX_CooperateMenuButtons.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Overlay.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
constexpr int kMenuPanelWidth = 130;
constexpr int kMenuEntryHeight = 45;
// One third of full intensity in each channel, which name() writes as #555555 for the style sheet.
const QColor kMenuDarkGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
}  // namespace

QX_CooperateMenuButtons::QX_CooperateMenuButtons(const QRect &frame, uint menuButtonsType, QWidget *parent)
    : QPushButton(parent), menuType_(menuButtonsType) {
    setGeometry(frame);
    setFlat(true);
    // The selector names this class, so the plain QPushButton entries inside do not take on the
    // transparent style.
    setStyleSheet(QStringLiteral("QX_CooperateMenuButtons { background: transparent; border: none; }"));
    Overlay::install(this, {.escape = [this] { shadowButtonClicked(); }});
    // Must come before setStateAndButton, which reads both lists. Any other type leaves them empty
    // and gets a panel without entries.
    if (menuType_ == 0) {
        titleArrays_ = {QStringLiteral("我的收藏"), QStringLiteral("我的申请")};
        imageArrays_ = {QStringLiteral("shoucang"), QStringLiteral("iconfont-wodeshenqing01")};
    }
    setStateAndButton();
}

void QX_CooperateMenuButtons::setStateAndButton() {
    connect(this, &QPushButton::clicked, this, &QX_CooperateMenuButtons::shadowButtonClicked);
    const int w = QX_KitScreen::width();
    menuView_ = new QWidget(this);
    // On a screen 375 wide the panel starts at x = 245 and is 130 by 90, just enough for two
    // entries. The position is relative to the overlay, so the panel meets the right screen edge
    // only if the overlay spans the full width.
    menuView_->setGeometry(w - kMenuPanelWidth, 44, kMenuPanelWidth, 2 * kMenuEntryHeight);
    menuView_->show();
    // Guards the at(0) and at(1) calls below, which require the index to exist.
    if (titleArrays_.size() < 2) {
        return;
    }
    QPushButton *collection = configureButtonWithFrame(QRect(0, 0, kMenuPanelWidth, kMenuEntryHeight), titleArrays_.at(0),
                                                       imageArrays_.at(0));
    connect(collection, &QPushButton::clicked, this, [this, collection] {
        // Checked at the time of the click, since the delegate is held weakly and may be unset or
        // gone.
        if (delegate_) {
            delegate_->collectionButtonAction(collection);
        }
    });
    QPushButton *application = configureButtonWithFrame(QRect(0, kMenuEntryHeight, kMenuPanelWidth, kMenuEntryHeight),
                                                        titleArrays_.at(1), imageArrays_.at(1));
    connect(application, &QPushButton::clicked, this, [this, application] {
        if (delegate_) {
            delegate_->applicationButtonAction(application);
        }
    });
    // Made after the entries so that it is drawn over their shared edge at y = 45. The lighter
    // line made next lies on top of it, 100 wide with 15 left free on each side.
    auto *line = new QLabel(menuView_);
    line->setGeometry(0, kMenuEntryHeight, kMenuPanelWidth, 1);
    line->setStyleSheet(QStringLiteral("background: rgb(68, 68, 68);"));
    line->show();
    auto *light = new QLabel(menuView_);
    light->setGeometry(15, kMenuEntryHeight, 100, 1);
    light->setStyleSheet(QStringLiteral("background: rgb(170, 170, 170);"));
    light->show();
}

QPushButton *QX_CooperateMenuButtons::configureButtonWithFrame(const QRect &frame, const QString &btnTitle,
                                                               const QString &btnImage) {
    auto *button = new QPushButton(btnTitle, menuView_);
    button->setGeometry(frame);
    button->setFont(QX_KitScreen::systemFont(15));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "text-align: left; padding-left: 45px; }")
                              .arg(kMenuDarkGrey.name()));
    auto *image = new ImageView(Images::named(btnImage), button);
    // The icon covers x from 15 to 35; the text padding of 45 leaves a gap of 10 after it.
    image->setGeometry(15, 12, 20, 20);
    // Lets a tap on the icon reach the button beneath it.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->show();
    button->show();
    return button;
}

// Deletion waits for the event loop because this runs inside the button's own clicked signal. The
// panel and its entries are children and go with it.
void QX_CooperateMenuButtons::shadowButtonClicked() { deleteLater(); }
