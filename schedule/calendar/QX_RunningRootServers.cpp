#include "schedule/calendar/QX_RunningRootServers.h"

#include <QJsonObject>

QX_RunningRootServers::QX_RunningRootServers() : netWork_(std::make_unique<QX_NetworkHandle>()) {}

QX_RunningRootServers::~QX_RunningRootServers() = default;

void QX_RunningRootServers::upLaodLngLatDataWithUrl(const QString &url,
                                                     const QX_NetworkHandle::Parameters &parameters,
                                                     Success success, Failed failed) {
    Q_UNUSED(success)
    netWork_->postJSONWithUrl(
        url, parameters,
        [](const QJsonValue &reply) {
            // The envelope is read and the outcome ignored: the position post reports nothing.
            const QJsonObject envelope = reply.toObject();
            Q_UNUSED(envelope.value(QStringLiteral("status")))
            Q_UNUSED(envelope.value(QStringLiteral("msg")))
        },
        [failed] {
            if (failed) {
                failed(QStringLiteral("数据请求失败！"));
            }
        });
}
