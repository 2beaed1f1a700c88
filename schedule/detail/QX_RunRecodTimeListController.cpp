#include "schedule/detail/QX_RunRecodTimeListController.h"

#include "core/AppDelegate.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QLabel>
#include <QPushButton>

QX_RunRecodTimeListController::QX_RunRecodTimeListController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunRecodTimeListController::~QX_RunRecodTimeListController() = default;

void QX_RunRecodTimeListController::configureNavigation() {
    titleLab->setText(QStringLiteral("点名记录"));
    buttonDone->hide();
}

void QX_RunRecodTimeListController::layoutSubviews() {
    recodeListView_ = new QX_RunCheckRecodListView(contentRect(), this);
    recodeListView_->setDeletage(this);
}

void QX_RunRecodTimeListController::dataRequest() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    QPointer<QX_RunRecodTimeListController> self(this);
    memberServers_->queryRecodeList(
        QX_RunMemberCenterServers::findByAttenceHistoryDateListUrl(
            ipRunAddress, appDelegate() ? appDelegate()->idUser : QString(), eventId_),
        [self](const QList<QX_RunRecodeTimeEntity> &records) {
            if (self) {
                self->listLoadEnded(self->recodeListView_->recodeTimeListTableView(), false);
                self->recodeListView_->reladTableview(records);
            }
        },
        [self](const QString &text) {
            if (self) {
                // The dates shown stay; a list without any says it failed, a tap asks again.
                self->listLoadEnded(self->recodeListView_->recodeTimeListTableView(), true);
                self->showNoticeView(text);
            }
        });
}

void QX_RunRecodTimeListController::didSelect(const QX_RunRecodeTimeEntity &record) {
    Q_UNUSED(record)
}
