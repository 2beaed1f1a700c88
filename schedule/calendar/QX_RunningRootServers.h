#pragma once

#include "app/net/QX_NetworkHandle.h"

#include <QString>
#include <functional>
#include <memory>

// The schedule service. Owns its own HTTP handle; destroying the service cancels its requests.
class QX_RunningRootServers final {
public:
    using Success = std::function<void()>;
    using Failed = std::function<void(const QString &text)>;

    QX_RunningRootServers();
    ~QX_RunningRootServers();

    // Form POST of the position. A reply is read ("status", "msg") and reported to neither
    // handler; a failed request calls `failed` with "数据请求失败！".
    void upLaodLngLatDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                 Success success, Failed failed);

private:
    std::unique_ptr<QX_NetworkHandle> netWork_;
};
