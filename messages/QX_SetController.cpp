/*
 * Connects a settings view with the server: it loads the current values, redraws the view when
 * they arrive, and sends each change the view reports as its delegate. Replies come through
 * callbacks that may outlive the screen, so they hold guarded pointers and do nothing once the
 * controller is gone.
 */
#include "messages/QX_SetController.h"

#include "core/AppDelegate.h"
#include "messages/QX_BlackListController.h"
#include "messages/QX_ChatMenuServers.h"
#include "uikit/QX_IndexPathSwitch.h"

#include <QLabel>

QX_SetController::QX_SetController(QWidget *parent) : QX_BaseViewController(parent) {
    // The tab bar hides while the settings are on top.
    setHidesBottomBarWhenPushed(true);
}

QX_SetController::~QX_SetController() = default;

void QX_SetController::configureNavigation() {
    titleLab->setText(QStringLiteral("设置"));
}

void QX_SetController::layoutSubviews() {
    AppDelegate *session = appDelegate();
    // Without a session the user id is empty text; dataRequest does the same.
    auto *view = new QX_SetView(contentRect(), ipChatAddress,
                                session ? session->idUser : QString(), this);
    view->setDelegate(this);
    view->show();
    setView_ = view;
}

void QX_SetController::dataRequest() {
    startLoading();
    menuServers_ = std::make_unique<QX_ChatMenuServers>();
    AppDelegate *session = appDelegate();
    // QPointer turns null when the controller is destroyed, which a captured `this` would not.
    QPointer<QX_SetController> self(this);
    menuServers_->getSelfStatusWithIpChatAddress(
        ipChatAddress, session ? session->idUser : QString(),
        [self](const QString &) {
            // The reply's text is ignored: renovateView makes the cells read the stored values
            // again.
            if (!self) {
                return;
            }
            if (self->setView_) {
                self->setView_->renovateView();
            }
            self->stopLoading();
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
        });
}

void QX_SetController::setMessageActionWithURLString(const QString &url,
                                                     const QX_NetworkHandle::Parameters &parameters, int row,
                                                     bool on) {
    // Reuses the object made by dataRequest and makes one only if a change comes before any load.
    if (!menuServers_) {
        menuServers_ = std::make_unique<QX_ChatMenuServers>();
    }
    QPointer<QX_SetController> self(this);
    const bool wanted = on;
    menuServers_->setMsgActionWithURLStr(
        url, parameters,
        [self](const QString &text) {
            if (self) {
                self->showNoticeView(text);
            }
        },
        [self, row, wanted](const QString &text) {
            if (!self) {
                return;
            }
            // The switch goes back: it shows what the server keeps, not a change it did not take.
            if (self->setView_) {
                // If turning row 1 on fails, `wanted` is true and the switch is set to off.
                // setSwitchOn blocks the switch's signals, so this does not send another request.
                self->setView_->setSwitchOn(row, !wanted);
            }
            self->showNoticeView(text);
        });
}

void QX_SetController::blackButtonClick() {
    pushController(new QX_BlackListController);
}
