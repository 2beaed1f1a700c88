#include "schedule/detail/QX_RunActCheckSignManger.h"

#include "core/QX_BaseViewController.h"
#include "platform/foundation/Uuid.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

QX_RunActCheckSignManger::QX_RunActCheckSignManger(QObject *parent) : QObject(parent) {}

QX_RunActCheckSignManger::~QX_RunActCheckSignManger() {
    dropLocationService();
}

QX_RunMemberCenterServers &QX_RunActCheckSignManger::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return *memberServers_;
}

bool QX_RunActCheckSignManger::startsRollCall() const {
    return activityType == 0 || activityType == 2 || activityType == 5;
}

void QX_RunActCheckSignManger::setCheckParDic(const QVariantMap &dic) {
    for (auto it = dic.cbegin(); it != dic.cend(); ++it) {
        if (it.key().isEmpty()) {
            return;
        }
    }
    if (dic.contains(QStringLiteral("eventTimeId"))) {
        eventTimeId = dic.value(QStringLiteral("eventTimeId")).toString();
    }
    if (dic.contains(QStringLiteral("activityEntity"))) {
        activityEntity = dic.value(QStringLiteral("activityEntity")).value<QX_RunEventTimeEntity>();
    }
    if (dic.contains(QStringLiteral("userId"))) {
        userId = dic.value(QStringLiteral("userId")).toString();
    }
    if (dic.contains(QStringLiteral("ipRunAddress"))) {
        ipRunAddress = dic.value(QStringLiteral("ipRunAddress")).toString();
    }
    if (dic.contains(QStringLiteral("view"))) {
        view = dic.value(QStringLiteral("view")).value<QWidget *>();
    }
    if (dic.contains(QStringLiteral("loadView"))) {
        loadView = qobject_cast<QX_CustomProgressView *>(dic.value(QStringLiteral("loadView")).value<QObject *>());
    }
}

void QX_RunActCheckSignManger::startLoading() {
    if (loadView) {
        loadView->startAnimation(view);
    }
}

void QX_RunActCheckSignManger::stopLoading() {
    if (loadView) {
        loadView->stopAnimation();
    }
}

void QX_RunActCheckSignManger::dropLocationService() {
    if (locService_) {
        locService_->stopUserLocationService();
        locService_->setDelegate(nullptr);
        locService_->deleteLater();
    }
    locService_ = nullptr;
}

void QX_RunActCheckSignManger::setFaildBlockWithMsg(const QString &message) {
    if (faildBlock) {
        faildBlock(message);
    }
}

void QX_RunActCheckSignManger::reportFailure(SignStep step, const QString &message, const QString &text) {
    if (stepFaildBlock) {
        stepFaildBlock(step, message);
        return;
    }
    setFaildBlockWithMsg(text);
}

void QX_RunActCheckSignManger::checkSignCount() {
    getClassArr();
}

void QX_RunActCheckSignManger::getClassArr() {
    startLoading();
    QPointer<QX_RunActCheckSignManger> self(this);
    memberServers().requestMineRootDataWithUrl(
        QX_RunMemberCenterServers::findByGroupListUrl(ipRunAddress, userId, activityEntity.eventId),
        [self](const QList<QX_RunClassEntity> &groups) {
            if (!self) {
                return;
            }
            self->classArr_ = groups;
            // One fix per start: a service still looking for an earlier start's fix goes first.
            self->dropLocationService();
            self->locService_ = new LocationService(self);
            self->locService_->setDelegate(self);
            self->locService_->startUserLocationService();
        },
        [self](const QString &message) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->reportFailure(SignStep::Groups, message, QStringLiteral("班组信息获取失败"));
        });
}

void QX_RunActCheckSignManger::didUpdateUserLocation(LocationService *service, const LocationCoordinate &coordinate) {
    if (service != locService_) {
        return;
    }
    lng_ = QString::asprintf("%f", coordinate.longitude);
    lat_ = QString::asprintf("%f", coordinate.latitude);
    dropLocationService();
    const bool rollCall = startsRollCall();
    QString url;
    QX_NetworkHandle::Parameters parameters;
    if (rollCall) {
        uuid_ = Uuid::create();
        url = QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("insertAttenceByowner.json"));
        parameters = QX_RunMemberCenterServers::insertAttenceByownerForm(
            userId, activityEntity.eventId, uuid_, coordinate.longitude, coordinate.latitude, eventTimeId);
    } else {
        url = QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("insertEventSignInfo.json"));
        parameters = QX_RunMemberCenterServers::insertEventSignInfoForm(
            userId, activityEntity.eventId, coordinate.longitude, coordinate.latitude, eventTimeId);
    }
    startLoading();
    QPointer<QX_RunActCheckSignManger> self(this);
    const QList<QX_RunClassEntity> sentGroups = classArr_;
    const QString sentUuid = rollCall ? uuid_ : QString();
    memberServers().checkCount(
        url, parameters,
        [self, rollCall, sentGroups, sentUuid](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (self->acceptedBlock) {
                self->acceptedBlock(rollCall, sentGroups, sentUuid);
                return;
            }
            if (self->successBlock && !self->classArr_.isEmpty()) {
                self->successBlock(self->classArr_, rollCall ? QStringLiteral("查签到成功") : QStringLiteral("签到成功"),
                                   rollCall ? QStringLiteral("0") : QStringLiteral("1"));
            }
        },
        [self](const QString &message) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->reportFailure(SignStep::Request, message, message);
        });
}

void QX_RunActCheckSignManger::didFailToLocateUserWithError(LocationService *service, int error) {
    Q_UNUSED(error)
    if (service != locService_) {
        return;
    }
    // The caller is told it failed, so no later fix may still send it.
    dropLocationService();
    stopLoading();
    reportFailure(SignStep::Location, QString(), QStringLiteral("定位失败"));
}
