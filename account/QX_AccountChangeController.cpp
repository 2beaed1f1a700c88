/*
 * Runs an account change for the screens derived from it: the bar's button calls the save step a
 * screen hands in, and sendChange wraps the request in a loading view that either outcome closes.
 * Success and failure share one reply closure; success adds the scheduled logout.
 */
#include "account/QX_AccountChangeController.h"

#include "core/net/QX_ReplyEnvelope.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_AccountChangeController::QX_AccountChangeController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_AccountChangeController::~QX_AccountChangeController() = default;

QX_SetupServers &QX_AccountChangeController::setupServers() {
    if (!setupServers_) {
        setupServers_ = std::make_unique<QX_SetupServers>();
    }
    return *setupServers_;
}

void QX_AccountChangeController::configureSaveNavigation(const QString &title, std::function<void()> save) {
    titleLab->setText(title);
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("保存"));
    buttonDone->show();
    // Each call adds another connection, so call this once per screen or one click saves twice.
    connect(buttonDone, &QPushButton::clicked, this, [save = std::move(save)] {
        if (save) {
            save();
        }
    });
}

void QX_AccountChangeController::sendChange(const ChangeRequest &send) {
    startLoading();
    // A reply may outlive the screen; the guard is then null and the message is dropped.
    QPointer<QX_AccountChangeController> guard(this);
    const auto showReply = [guard](const QString &message) {
        if (guard) {
            guard->stopLoading();
            guard->showNoticeView(message);
        }
    };
    // Called before this method returns, so `send` may capture its caller's locals by reference.
    send(
        setupServers(),
        [showReply](const QString &message) {
            // The server has taken the change: the stored record no longer matches the account.
            QX_SetupServers::scheduleLogoutAfterAccountChange(kLogoutDelayMs);
            showReply(QX_ReplyEnvelope::textOr(message, QStringLiteral("修改成功")));
        },
        showReply);
}
