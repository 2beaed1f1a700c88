/*
 * Lays out the settings page and turns its taps into delegate calls. The constructor stacks three
 * tagged rows and hangs the logout button under the last one. A row tap goes through one handler
 * that picks the delegate method by tag, while a logout tap reports from the action sheet's
 * destructive action. Both roads read the delegate at the moment of reporting, so it may be set
 * after construction.
 */
#include "account/QX_SetupView.h"

#include "account/QX_SettingsRowButton.h"
#include "platform/ui/AlertController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/UIView_Common.h"

#include <QPointer>
#include <QPushButton>

QX_SetupView::QX_SetupView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int width = frame.width();
    accountSecurityBtn_ = createButtonWithButtonFrame(0, QStringLiteral("账号安全"), kAccountSecurityTag);
    clearCacheBtn_ = createButtonWithButtonFrame(1, QStringLiteral("清除缓存"), kClearCacheTag);
    aboutBrevantoBtn_ = createButtonWithButtonFrame(2, QStringLiteral("关于"), kAboutTag);

    exitBtn_ = new QPushButton(QStringLiteral("退出登录"), this);
    exitBtn_->setObjectName(QStringLiteral("exitBtn"));
    // QRect::bottom() is the last pixel line inside the rectangle, so the + 1 steps past it: a row
    // covering y 102 to 151 puts the button at 151 + 1 + 15 = 167.
    exitBtn_->setGeometry(15, aboutBrevantoBtn_->geometry().bottom() + 1 + 15, width - 30,
                          QX_SettingsRowButton::kRowHeight);
    QFont bold(QStringLiteral("Helvetica"));
    bold.setBold(true);
    bold.setPixelSize(18);
    exitBtn_->setFont(bold);
    exitBtn_->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(52, 141, 254); border: none; border-radius: 5px; }"));
    connect(exitBtn_, &QPushButton::clicked, this, [this] { exitBtnClicked(); });
}

QX_FieldButton *QX_SetupView::createButtonWithButtonFrame(int row, const QString &title, int tag) {
    QX_FieldButton *button = QX_SettingsRowButton::createButtonWithButtonFrame(this, row, title, tag);
    connect(button, &QPushButton::clicked, this, [this, button] { setupCellBtnClicked(button); });
    return button;
}

void QX_SetupView::setupCellBtnClicked(QX_FieldButton *button) {
    QX_SetupViewDelegate *target = delegate_.get();
    if (!button || !target) {
        return;
    }
    switch (UIView_Common::tag(button)) {
    case kAccountSecurityTag:
        target->setupViewAccountSecurityButtonClicked(button);
        break;
    case kClearCacheTag:
        target->setupViewClearCacheButtonClicked(button);
        break;
    case kAboutTag:
        target->setupViewAboutBrevantoButtonClicked(button);
        break;
    default:
        break;
    }
}

void QX_SetupView::exitBtnClicked() {
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_SetupView> guard(this);
    // The action runs later, from the sheet, so it holds a QPointer instead of a plain this: if
    // the view has been destroyed by then, the choice does nothing.
    sheet->addAction(QStringLiteral("退出登录"), AlertController::ActionStyle::Destructive, [guard] {
        if (guard) {
            if (QX_SetupViewDelegate *target = guard->delegate_.get()) {
                target->setupViewExitButtonClicked();
            }
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}
