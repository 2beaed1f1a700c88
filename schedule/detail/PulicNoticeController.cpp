#include "schedule/detail/PulicNoticeController.h"

#include "core/AppDelegate.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "schedule/detail/QX_RunEventGone.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "uikit/UITableView_EmptyData.h"

#include <QLabel>
#include <QPushButton>

PulicNoticeController::PulicNoticeController(QWidget *parent) : QX_BaseViewController(parent) {}

PulicNoticeController::~PulicNoticeController() = default;

QString PulicNoticeController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

QX_RunMemberCenterServers *PulicNoticeController::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return memberServers_.get();
}

void PulicNoticeController::configureNavigation() {
    titleLab->setText(QStringLiteral("公告"));
    buttonDone->hide();
}

void PulicNoticeController::layoutSubviews() {
    pulicNoticeView_ = new QX_RunPulicNoticeView(contentRect(), detailType_, this);
    pulicNoticeView_->setDelegate(this);
}

void PulicNoticeController::dataRequest() {
    requestNotices();
}

void PulicNoticeController::requestNotices() {
    startLoading();
    QPointer<PulicNoticeController> self(this);
    // Without an event id the URL is empty and the request fails like any failed request.
    memberServers()->getPublicNotice(
        QX_RunMemberCenterServers::findEventNoticeByeventIdListUrl(ipRunAddress, me(), eventId_),
        [self](const QList<QX_RunPublicNoticeEntity> &notices) {
            if (self) {
                self->stopLoading();
                UITableView_EmptyData::setLoadFailed(self->pulicNoticeView_->publicNoticeTableView(), false);
                self->pulicNoticeView_->reloadTableView(notices);
            }
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                if (QX_RunEventGone::closeIfGone(self, self->eventId_, text)) {
                    return;
                }
                // The notices shown stay; a list without any says it failed, and a tap asks again.
                UITableView_EmptyData::setLoadFailed(self->pulicNoticeView_->publicNoticeTableView(), true, [self] {
                    if (self) {
                        self->requestNotices();
                    }
                });
                self->showNoticeView(text);
            }
        });
}

void PulicNoticeController::creatNotice(const QString &text) {
    startLoading();
    QPointer<PulicNoticeController> self(this);
    memberServers()->creatPulicNotice(
        QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("insertEventNoticeInfo.json")),
        QX_RunMemberCenterServers::insertEventNoticeInfoForm(me(), eventId_, text),
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(QStringLiteral("发布成功"));
                self->requestNotices();
            }
        },
        [self](const QString &failure) {
            if (self) {
                self->stopLoading();
                if (!QX_RunEventGone::closeIfGone(self, self->eventId_, failure)) {
                    self->showNoticeView(failure);
                }
            }
        });
}

void PulicNoticeController::deleteNoticeWithEventNoticeId(const QString &eventNoticeId, const IndexPath &) {
    auto *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确认删除该条公告吗？"), QString(),
                                                            AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    QPointer<PulicNoticeController> self(this);
    sheet->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive, [self, eventNoticeId] {
        if (self) {
            self->deleteNotice(eventNoticeId);
        }
    });
    presentViewController(sheet, true);
}

void PulicNoticeController::deleteNotice(const QString &eventNoticeId) {
    startLoading();
    QPointer<PulicNoticeController> self(this);
    memberServers()->deleteNoticeId(
        QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("deleteEventNoticeInfo.json")),
        QX_RunMemberCenterServers::deleteEventNoticeInfoForm(me(), eventNoticeId),
        [self, eventNoticeId] {
            if (self) {
                self->stopLoading();
                self->pulicNoticeView_->removeNotice(eventNoticeId);
                self->showNoticeView(QStringLiteral("删除成功!"));
            }
        },
        [self](const QString &failure) {
            if (self) {
                self->stopLoading();
                if (!QX_RunEventGone::closeIfGone(self, self->eventId_, failure)) {
                    self->showNoticeView(failure);
                }
            }
        });
}

void PulicNoticeController::remindErr() {
    showNoticeView(QStringLiteral("公告内容不能为空"));
}
