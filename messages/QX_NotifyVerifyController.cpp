#include "messages/QX_NotifyVerifyController.h"

#include "core/AppDelegate.h"
#include "messages/QX_NotifyMsgServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitButton.h"

#include <QLabel>
#include <QPointer>

QX_NotifyVerifyController::QX_NotifyVerifyController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_NotifyVerifyController::~QX_NotifyVerifyController() = default;

void QX_NotifyVerifyController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_NotifyVerifyController::configureNavigation() {
    titleLab->setText(QStringLiteral("验证申请"));
}

void QX_NotifyVerifyController::layoutSubviews() {
    verifyView_ = new QX_NotifyVerifyView(contentRect(), msgEntity_, this);
    verifyView_->setDelegate(this);
    verifyView_->show();
    QX_FormScrollView::wrap(verifyView_);
}

QX_NotifyMsgServers *QX_NotifyVerifyController::msgServers() {
    if (!msgServers_) {
        msgServers_ = std::make_unique<QX_NotifyMsgServers>();
    }
    return msgServers_.get();
}

void QX_NotifyVerifyController::notifyVerifyViewBottomButtonClicked(QX_KitButton *button) {
    if (!button) {
        return;
    }
    const bool agree = button->property("tag").toInt() == QX_NotifyVerifyView::kAgreeTag;
    const QString operation =
        QString::fromLatin1(agree ? QX_NotifyMsgServers::kAgree : QX_NotifyMsgServers::kRefuse);
    const QX_NotifyMsgEntity request = msgEntity_;
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    const QPointer<QX_NotifyVerifyController> self(this);
    msgServers()->requestNotifyTestWithUrl(
        QX_NotifyMsgServers::operationUrl(ipChatAddress),
        QX_NotifyMsgServers::operationForm(me, request.messageId, operation),
        [self, request, agree](const QString &) {
            if (self) {
                self->stopLoading();
            }
            NotificationCenter::defaultCenter().post(QX_NotifyMsgServers::kUpdateNotice);
            // No word when it is kept; a friend or circle the phone could not keep is said.
            if (agree && !QX_NotifyMsgServers::storeAgreedRequest(request) && self) {
                self->showNoticeView(takenText(QX_NotifyMsgServers::kAgreed, false));
            }
            if (self && self->navigationController()) {
                self->navigationController()->popViewController(true);
            }
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
        });
}
