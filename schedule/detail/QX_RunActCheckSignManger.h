#pragma once

#include "platform/map/LocationService.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/detail/QX_RunClassEntity.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

class QX_CustomProgressView;
class QX_RunMemberCenterServers;

// Runs a roll call (owner roles 0, 2 and 5) or a sign-in (any other role) for a host view: the
// event's groups, then one location fix, then the request; it reports through callbacks.
// A failed group request never starts the location service; a failed fix stops the service, so
// no later fix sends what the user was told had failed.
//
// The fields are read when each step starts: a host that changes them while a start is under way
// (the event's period reloaded) has the later steps use the new values.
class QX_RunActCheckSignManger final : public QObject, public LocationServiceDelegate {
    Q_OBJECT
public:
    // Where a start stopped.
    enum class SignStep { Groups, Location, Request };

    // (groups, notice text, flag text): "查签到成功" with "0" for a roll call, "签到成功" with "1"
    // for a sign-in.
    using SuccessBlock = std::function<void(const QList<QX_RunClassEntity> &groups, const QString &notice,
                                            const QString &flag)>;
    using FaildBlock = std::function<void(const QString &message)>;
    // (step, the server's text; empty for a failed fix).
    using StepFaildBlock = std::function<void(SignStep step, const QString &message)>;
    // (roll call or sign-in, the groups and the roll call's UUID the request went out with; the
    // UUID is empty for a sign-in).
    using AcceptedBlock =
        std::function<void(bool rollCall, const QList<QX_RunClassEntity> &groups, const QString &uuid)>;

    explicit QX_RunActCheckSignManger(QObject *parent = nullptr);
    ~QX_RunActCheckSignManger() override;

    unsigned activityType = 0;
    QString eventTimeId;
    QString userId;
    QString ipRunAddress;
    QX_RunEventTimeEntity activityEntity;
    QPointer<QWidget> view;
    QPointer<QX_CustomProgressView> loadView;
    SuccessBlock successBlock;
    FaildBlock faildBlock;
    // A host that words the outcome itself sets these; each, when set, is called instead of the
    // one above it. stepFaildBlock gets every failure with its step; acceptedBlock every request
    // the server took, with no groups too.
    StepFaildBlock stepFaildBlock;
    AcceptedBlock acceptedBlock;

    // Copies "eventTimeId", "activityEntity" (QX_RunEventTimeEntity), "userId", "ipRunAddress",
    // "view" (QWidget *) and "loadView" (QX_CustomProgressView *) into the properties of those
    // names; ignored unless every key is a non-empty text.
    void setCheckParDic(const QVariantMap &dic);

    // The loading view over the host view, then the group request.
    void checkSignCount();
    void getClassArr();
    void setFaildBlockWithMsg(const QString &message);

    [[nodiscard]] const QList<QX_RunClassEntity> &classArr() const { return classArr_; }
    [[nodiscard]] const QString &lng() const { return lng_; }
    [[nodiscard]] const QString &lat() const { return lat_; }
    [[nodiscard]] const QString &uuid() const { return uuid_; }
    // The location service of the fix under way (null when none runs).
    [[nodiscard]] LocationService *locationService() const { return locService_; }

    // LocationServiceDelegate
    void didUpdateUserLocation(LocationService *service, const LocationCoordinate &coordinate) override;
    void didFailToLocateUserWithError(LocationService *service, int error) override;

private:
    [[nodiscard]] QX_RunMemberCenterServers &memberServers();
    [[nodiscard]] bool startsRollCall() const;
    void startLoading();
    void stopLoading();
    void dropLocationService();
    // stepFaildBlock with the server's text when set, else faildBlock with `text`.
    void reportFailure(SignStep step, const QString &message, const QString &text);

    QList<QX_RunClassEntity> classArr_;
    QString lng_;
    QString lat_;
    QString uuid_;
    QPointer<LocationService> locService_;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
};
