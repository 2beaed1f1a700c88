#include "schedule/detail/QX_RunCheckCountResController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>

QX_RunCheckCountResController::QX_RunCheckCountResController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunCheckCountResController::~QX_RunCheckCountResController() = default;

QX_RunMemberCenterServers &QX_RunCheckCountResController::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return *memberServers_;
}

QString QX_RunCheckCountResController::userId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

void QX_RunCheckCountResController::configureNavigation() {
    titleLab->setText(QStringLiteral("点名结果"));
}

void QX_RunCheckCountResController::layoutSubviews() {
    resView_ = new QX_RunCheckCountResView(contentRect(), this);
    resView_->setDelegate(this);
    resView_->show();
}

void QX_RunCheckCountResController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    dataRequest(QString());
    refreshDataTimer_ = new RepeatingTimer(kRefreshIntervalMs, true, [this] { updateChechCountRes(); }, this);
    refreshDataTimer_->start();
}

void QX_RunCheckCountResController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    if (refreshDataTimer_) {
        refreshDataTimer_->stop();
        refreshDataTimer_->deleteLater();
        refreshDataTimer_ = nullptr;
    }
}

bool QX_RunCheckCountResController::isPolling() const {
    return refreshDataTimer_ && refreshDataTimer_->isActive();
}

void QX_RunCheckCountResController::dataRequest(const QString &groupId) {
    dataDic_.insert(QStringLiteral("classArr"), QVariant::fromValue(classArr_));
    const QString url = QX_RunMemberCenterServers::findByAttencePageListUrl(ipRunAddress, uuid_, groupId);
    startLoading();
    QPointer<QX_RunCheckCountResController> self(this);
    memberServers().queryCheckCountRes(
        url,
        [self](const QX_RunCheckCountResult &result) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->dataDic_.insert(QStringLiteral("stuArr"), QVariant::fromValue(result.stuArr));
            const auto copy = [&](const QString &key, const QJsonValue &value) {
                if (value.isUndefined()) {
                    self->dataDic_.remove(key);
                } else {
                    self->dataDic_.insert(key, value.isString() ? QVariant(value.toString())
                                                                : QVariant(value.toVariant().toString()));
                }
            };
            copy(QStringLiteral("normalCnt"), result.normalCnt);
            copy(QStringLiteral("absenceCnt"), result.absenceCnt);
            copy(QStringLiteral("beginDate"), result.beginDate);
            self->listLoadEnded(self->resView_->tableView(), false);
            self->resView_->reloadTableViewByDataSource(self->dataDic_);
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Not "nobody came": the members shown stay, a list without any says it failed, and a
            // tap asks again at once (the next tick does too).
            self->listLoadEnded(self->resView_->tableView(), true, [self] { self->updateChechCountRes(); });
            self->showNoticeView(text);
        });
}

void QX_RunCheckCountResController::updateChechCountRes() {
    if (!currentClassId_ || !QX_ObjectJudge::isExistWithString(QVariant(*currentClassId_))) {
        currentClassId_ = QString();
    }
    dataRequest(*currentClassId_);
}

void QX_RunCheckCountResController::allClassResClick() {
    dataRequest(QString());
    currentClassId_ = QString();
}

void QX_RunCheckCountResController::classCheckCountResClick(const QString &groupId) {
    currentClassId_ = groupId;
    dataRequest(groupId);
}

void QX_RunCheckCountResController::updateRes(const QString &rowId, const QString &groupId) {
    QPointer<QX_RunCheckCountResController> self(this);
    memberServers().updateCheckCountRes(
        QX_RunMemberCenterServers::upadteAttenceInfoUrl(ipRunAddress, userId(), rowId),
        [self, groupId] {
            if (self) {
                self->dataRequest(groupId);
            }
        },
        [self](const QString &text) {
            if (self) {
                self->showNoticeView(text);
            }
        });
}
