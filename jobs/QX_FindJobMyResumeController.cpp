/*
 * Shows three rows, two that open other pages and one with a switch whose value is kept by the
 * server. dataRequest reads that value and showSwitchState turns the outcome into what the row
 * shows: nothing, the switch, or a retry text. Flipping the switch writes at once, and serverOpen_
 * remembers the last confirmed value so that a failed write can be undone on screen. Replies come
 * through callbacks that hold the page by QPointer, since it may be closed before they arrive.
 */
#include "jobs/QX_FindJobMyResumeController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "jobs/QX_FindJobEditMyResumeController.h"
#include "jobs/QX_FindJobPreviewMyResumeController.h"
#include "jobs/QX_FindJobServers.h"
#include "uikit/QX_IndexPathSwitch.h"

#include <QLabel>
#include <QPointer>

namespace {
const QString kHubLoadFailed = QStringLiteral("数据加载失败，请稍后再试");
// In place of the switch once its read failed; a tap on the row reads it again.
const QString kHubSwitchRetry = QStringLiteral("加载失败，点击重试");
// What a written switch says when the server's answer has no words.
const QString kHubSwitchSaved = QStringLiteral("设置成功");

// Gives an empty user id when there is no AppDelegate, so the requests are still built without
// one.
QString hubUser() {
    return AppDelegate::shared() ? AppDelegate::shared()->idUser : QString();
}
}  // namespace

QX_FindJobMyResumeController::QX_FindJobMyResumeController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_FindJobMyResumeController::~QX_FindJobMyResumeController() = default;

QX_FindJobServers *QX_FindJobMyResumeController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServers_.get();
}

void QX_FindJobMyResumeController::configureNavigation() { titleLab->setText(QStringLiteral("我的简历")); }

void QX_FindJobMyResumeController::layoutSubviews() {
    allKindViews_ = new QX_FindJobAllKindView(
        QRect(0, contentRect().top(), screenSize().width(), 3 * QX_FindJobAllKindView::kRowHeight),
        {QStringLiteral("编辑简历"), QStringLiteral("预览简历"), QStringLiteral("公开简历")},
        {QString(), QString(), QString()}, this);
    allKindViews_->setDelegate(this);
    allKindViews_->show();
    allKindViews_->findJobRemueSwitchAction();
    // Until the server has said, there is no switch: it would show a state nobody knows.
    showSwitchState(SwitchState::Unknown);
}

// The single place that changes switchState_, which keeps the switch and the row's text in step:
// the switch is visible and enabled in Known only, and the retry text is set in Failed only and
// cleared otherwise.
void QX_FindJobMyResumeController::showSwitchState(SwitchState state) {
    switchState_ = state;
    if (QX_IndexPathSwitch *toggle = allKindViews_->resumeSwitch()) {
        toggle->setVisible(state == SwitchState::Known);
        toggle->setEnabled(state == SwitchState::Known);
    }
    allKindViews_->exchangeFindJobProfessionNameActionWithNameString(state == SwitchState::Failed ? kHubSwitchRetry
                                                                                                  : QString());
}

void QX_FindJobMyResumeController::dataRequest() {
    // Also hides the switch or retry text of an earlier read. While the state is Unknown a tap on
    // the row does nothing, so taps cannot start a second read.
    showSwitchState(SwitchState::Unknown);
    startLoading();
    QPointer<QX_FindJobMyResumeController> self(this);
    dataServers()->requestFindJobMyResumeIfPublicWithURL(
        QX_FindJobServers::userListUrl(ipJobAddress, QStringLiteral("queryjobintention.json"), hubUser()),
        [self](const QString &isOpen) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Only "0" means closed; any other answer, an empty one included, counts as open.
            self->serverOpen_ = isOpen != QLatin1String("0");
            // The position is set while the switch is still hidden, so it appears already in the
            // right place.
            self->allKindViews_->findJobRemueSwitchIfOnActionWithFlage(self->serverOpen_);
            self->showSwitchState(SwitchState::Known);
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showSwitchState(SwitchState::Failed);
            self->showNoticeView(kHubLoadFailed);
        });
}

void QX_FindJobMyResumeController::findJobProfessionButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    // The row of the switch opens nothing; after a failed read it reads again.
    if (switchState_ == SwitchState::Failed) {
        dataRequest();
    }
}

// Among the row callbacks this one leads to the editor and findJobKindTypeButton to the preview,
// whatever their names suggest.
void QX_FindJobMyResumeController::findJobAddressButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    pushController(new QX_FindJobEditMyResumeController);
}

void QX_FindJobMyResumeController::findJobKindTypeButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    pushController(new QX_FindJobPreviewMyResumeController);
}

// The switch already stands at its new position here. That position is captured as `on`, so the
// value stored after success is the one sent, even if the switch has moved since; serverOpen_ is
// left alone until then.
void QX_FindJobMyResumeController::findJobMyResumeIfPublicShowsActionWith(QX_IndexPathSwitch *sender) {
    const bool on = sender->isOn();
    startLoading();
    QPointer<QX_FindJobMyResumeController> self(this);
    dataServers()->upDateFindJobMyResumeIfPublicWithURL(
        ipJobAddress + QStringLiteral("isopenjob.json"),
        {{QStringLiteral("userId"), hubUser()}, {QStringLiteral("isOpen"), on ? QStringLiteral("1") : QStringLiteral("0")}},
        [self, on](const QString &msg) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->serverOpen_ = on;
            self->showNoticeView(QX_ReplyEnvelope::textOr(msg, kHubSwitchSaved));
        },
        [self] {
            if (!self) {
                return;
            }
            // The server kept its state: show that one, and say the change did not go through.
            self->stopLoading();
            self->allKindViews_->findJobRemueSwitchIfOnActionWithFlage(self->serverOpen_);
            self->showNoticeView(kHubLoadFailed);
        });
}

