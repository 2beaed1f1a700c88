#include "DesktopBus.h"

#include "Ui.h"

#include <QDBusConnection>

PrivateSessionBus::PrivateSessionBus() {
    daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!daemon_.waitForStarted(10000)) {
        return;
    }
    QByteArray out;
    ui::waitFor(
        [&] {
            out += daemon_.readAllStandardOutput();
            return out.contains('\n') || daemon_.state() == QProcess::NotRunning;
        },
        10000, QStringLiteral("dbus-daemon ready"));
    address_ = QString::fromLatin1(out.trimmed());
}

PrivateSessionBus::~PrivateSessionBus() {
    daemon_.terminate();
    daemon_.waitForFinished(10000);
}

StandInNotificationService::StandInNotificationService(QStringList capabilities)
    : capabilities_(std::move(capabilities)) {}

StandInNotificationService::~StandInNotificationService() {
    if (!connection_.isEmpty()) {
        QDBusConnection::disconnectFromBus(connection_);
    }
}

bool StandInNotificationService::serve(const QString &address) {
    connection_ = QStringLiteral("stand-in-notices");
    QDBusConnection bus = QDBusConnection::connectToBus(address, connection_);
    return bus.isConnected() &&
           bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

QStringList StandInNotificationService::GetCapabilities() {
    return capabilities_;
}

uint StandInNotificationService::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                        const QString &summary, const QString &body, const QStringList &actions,
                                        const QVariantMap &hints, int timeout) {
    Q_UNUSED(replacesId) Q_UNUSED(appIcon) Q_UNUSED(actions) Q_UNUSED(hints) Q_UNUSED(timeout)
    notices.append({appName, summary, body});
    return uint(notices.size());
}
