/*
 * Takes a message from the user and sends it with a join request or an invitation, then leaves the
 * screen. The opener sets the ids beforehand; requestUrl reads them when the send button is
 * pressed and picks the URL by type. The send button doubles as the lock against repeated sending:
 * it is disabled on each press and enabled again after empty text or a failure. After a success it
 * stays disabled while the notice shows, until the screen goes back a second later.
 */
#include "messages/QX_EMVerificationMessageController.h"

#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QX_EMVerificationMessageView::QX_EMVerificationMessageView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int width = QX_KitScreen::width();
    auto *label = new QLabel(QStringLiteral("您需要发送验证申请，等待验证通过"), this);
    label->setFont(QX_KitScreen::systemFont(14));
    label->setGeometry(10, 10, width - 20, 25);
    textField_ = new QLineEdit(this);
    textField_->setObjectName(QStringLiteral("verificationTextField"));
    textField_->setGeometry(10, 45, width - 20, 50);
    textField_->setFont(QX_KitScreen::systemFont(14));
    textField_->setFrame(false);
    textField_->setStyleSheet(QStringLiteral("QLineEdit { background: white; border-radius: 6px; }"));
}

QString QX_EMVerificationMessageView::currentText() const {
    return textField_->text();
}

void QX_EMVerificationMessageView::resignFirstResponders() {
    textField_->clearFocus();
}

QX_EMVerificationMessageController::QX_EMVerificationMessageController(int vcTypes, QWidget *parent)
    : QX_BaseViewController(parent), vcTypes_(vcTypes) {}

// Defined here because deleting dataServers_ needs the complete QX_EMSettingServers, which the
// header only declares.
QX_EMVerificationMessageController::~QX_EMVerificationMessageController() = default;

void QX_EMVerificationMessageController::configureNavigation() {
    titleLab->setText(QStringLiteral("验证消息"));
    buttonDone->setText(QStringLiteral("发送"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_EMVerificationMessageController::sendButtonAction);
}

void QX_EMVerificationMessageController::layoutSubviews() {
    verificationView_ = new QX_EMVerificationMessageView(contentRect(), this);
    QX_FormScrollView::wrap(verificationView_);
}

// The two calls order their ids differently: a join request takes the user first and then the
// circle, an invitation the circle, then the inviting user, then the invited ids. All of them are
// plain strings, so the compiler would not notice a swap.
QString QX_EMVerificationMessageController::requestUrl(const QString &text) const {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    switch (vcTypes_) {
    case 1:
        return QX_EMSettingServers::applyjoingroupUrl(ipChatAddress, me, groupId_, text);
    case 2:
        return QX_EMSettingServers::invitenewfriendsUrl(ipChatAddress, groupId_, me, friendId_, text);
    default:
        return QString(QLatin1String(""));
    }
}

void QX_EMVerificationMessageController::sendButtonAction() {
    buttonDone->setEnabled(false);
    verificationView_->resignFirstResponders();
    const QString text = verificationView_->currentText();
    if (!QX_ObjectJudge::isExistWithString(text)) {
        showNoticeView(QStringLiteral("验证信息不能为空!"));
        // Each early exit after the disabling above has to enable the button again, or the user
        // could not send a corrected text.
        buttonDone->setEnabled(true);
        return;
    }
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_EMSettingServers>();
    }
    startLoading();
    dataServers_->applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(
        requestUrl(text), vcTypes_,
        [this](const QString &done) {
            stopLoading();
            showNoticeView(done);
            // The notice gets a second on screen before the way back starts.
            Dispatch::after(1000, [this] { returnAfterSending(); }, this);
        },
        [this](const QString &failure) {
            stopLoading();
            showNoticeView(failure);
            buttonDone->setEnabled(true);
        });
}

// Goes back one screen, or two when groupAsk_ is set. Without a navigation controller the screen
// simply stays.
void QX_EMVerificationMessageController::returnAfterSending() {
    NavigationController *nav = navigationController();
    if (!nav) {
        return;
    }
    const QList<ViewController *> stack = nav->viewControllers();
    // Past the address book to the screen below it, when the stack is that deep.
    if (groupAsk_ && stack.size() >= 3) {
        // The last entry is this screen. In a stack of grid, address book and this screen the size
        // is 3, so index 0, the grid, is the target. The size check keeps the index from going
        // negative; a shallower stack falls back to a single pop.
        nav->popToViewController(stack.at(stack.size() - 3), true);
    } else {
        nav->popViewController(true);
    }
}
