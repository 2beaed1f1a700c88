#include "me/about/QX_AboutView.h"

#include "account/QX_SettingsRowButton.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

QX_AboutView::QX_AboutView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int width = frame.width();
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("aboutLogo"));
    logo_->setGeometry(QX_KitScreen::pixelFrame(QRectF(width / 3.0, 30, width / 3.0, width / 4.0)));
    logo_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("loginlogo")));
    logo_->setScaledContents(true);

    versionLab_ = new QLabel(versionText(), this);
    versionLab_->setObjectName(QStringLiteral("aboutVersionLab"));
    versionLab_->setFont(QX_KitScreen::systemFont(16));
    // Under the logo, as wide as it; wider, still centred, where the version needs it (a narrow
    // phone's third holds no "Brevanto：1.0.0").
    const double versionWidth =
        std::min(double(width), std::max(width / 3.0, std::ceil(QFontMetricsF(versionLab_->font())
                                                                    .horizontalAdvance(versionLab_->text())) + 2));
    versionLab_->setGeometry(QX_KitScreen::pixelFrame(QRectF((width - versionWidth) / 2,
                                                             logo_->geometry().bottom() + 1 + 10, versionWidth, 30)));
    versionLab_->setAlignment(Qt::AlignCenter);
    versionLab_->setStyleSheet(QStringLiteral("color: rgb(85, 85, 85); background: transparent;"));

    const int top = versionLab_->geometry().bottom() + 1 + 10;
    shareBtn_ = createButtonWithButtonFrame(top, 0, QStringLiteral("分享给好友"), kShareTag);
    inviteBtn_ = createButtonWithButtonFrame(top, 1, QStringLiteral("邀请好友"), kInviteTag);
    suggestBtn_ = createButtonWithButtonFrame(top, 2, QStringLiteral("意见反馈"), kSuggestTag);
    aboutBtn_ = createButtonWithButtonFrame(top, 3, QStringLiteral("关于我们"), kAboutTag);
}

QX_FieldButton *QX_AboutView::createButtonWithButtonFrame(int top, int row, const QString &title, int tag) {
    QX_FieldButton *button = QX_SettingsRowButton::createButtonWithButtonFrame(this, row, title, tag);
    button->move(0, top + row * QX_SettingsRowButton::kRowPitch);
    connect(button, &QPushButton::clicked, this, [this, button] { aboutCellBtnClicked(button); });
    return button;
}

void QX_AboutView::aboutCellBtnClicked(QX_FieldButton *button) {
    QX_AboutViewDelegate *target = delegate_.get();
    if (!button || !target) {
        return;
    }
    switch (UIView_Common::tag(button)) {
    case kShareTag:
        target->aboutViewShareButtonClicked(button);
        break;
    case kInviteTag:
        target->aboutViewInviteButtonClicked(button);
        break;
    case kSuggestTag:
        target->aboutViewSuggestButtonClicked(button);
        break;
    case kAboutTag:
        target->aboutViewAboutButtonClicked(button);
        break;
    default:
        break;
    }
}

QString QX_AboutView::versionText() {
    const auto info = PropertyList::readFile(Container::bundleFile(QStringLiteral("Info.plist")));
    const QString version =
        info ? info->toMap().value(QStringLiteral("CFBundleShortVersionString")).toString() : QString();
    return QStringLiteral("Brevanto：") + version;
}
