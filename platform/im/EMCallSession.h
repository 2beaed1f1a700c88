#pragma once

#include <QPointer>
#include <QString>
#include <memory>

class EMCallLocalView;
class EMCallRemoteView;

enum EMCallType {
    EMCallTypeVoice = 0,
    EMCallTypeVideo = 1,
};

enum EMCallSessionStatus {
    EMCallSessionStatusDisconnected = 0,  // no call (ended, or never started)
    EMCallSessionStatusRinging = 1,
    EMCallSessionStatusConnecting = 2,
    EMCallSessionStatusConnected = 3,
    EMCallSessionStatusAccepted = 4,
};

// Why a call ended; reported to both parties.
enum EMCallEndReason {
    EMCallEndReasonHangup = 0,
    EMCallEndReasonNoResponse = 1,
    EMCallEndReasonDecline = 2,
    EMCallEndReasonBusy = 3,
    EMCallEndReasonFailed = 4,
    EMCallEndReasonUnsupported = 5,
    EMCallEndReasonRemoteOffline = 6,
};

enum EMCallNetworkStatus {
    EMCallNetworkStatusNormal = 0,
    EMCallNetworkStatusUnstable = 1,
    EMCallNetworkStatusNoData = 2,
};

// One side's view of a one-to-one call. The app creates the video views and hands them over;
// the session does not own them.
class EMCallSession final {
public:
    EMCallSession(QString sessionId, QString remoteUsername, EMCallType type, bool isCaller)
        : sessionId(std::move(sessionId)), remoteUsername(std::move(remoteUsername)), type(type),
          isCaller(isCaller) {}

    void setLocalVideoView(EMCallLocalView *view);
    void setRemoteVideoView(EMCallRemoteView *view);

    const QString sessionId;
    const QString remoteUsername;
    EMCallType type = EMCallTypeVoice;
    const bool isCaller = false;
    EMCallSessionStatus status = EMCallSessionStatusConnecting;
    // When this phone counts the call as answered, on Clock::monotonicMs(); -1 before. The call
    // screen counts the duration from here.
    qint64 answeredAtMs = -1;
    // How long the answered call lasted, from its answer to its end as the call's signalling fixed
    // it, the same on both phones; set before the end is reported (and before endCall returns).
    // -1 while the call goes on, and for a call that was not answered.
    qint64 durationMs = -1;
    QPointer<EMCallLocalView> localVideoView;
    QPointer<EMCallRemoteView> remoteVideoView;
};

using EMCallSessionPtr = std::shared_ptr<EMCallSession>;
