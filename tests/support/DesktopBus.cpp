#include "DesktopBus.h"

#include "Ui.h"
#include "WaitLimit.h"

#include <QDBusConnection>

QString startAndReadFirstLine(QProcess &process, const QString &program, const QStringList &arguments) {
    process.start(program, arguments);
    if (!process.waitForStarted(ui::scaledMs(10000))) {
        return {};
    }
    QByteArray out;
    ui::waitFor(
        [&] {
            out += process.readAllStandardOutput();
            return out.contains('\n') || process.state() == QProcess::NotRunning;
        },
        20000, program + QStringLiteral(" ready"));
    return out.contains('\n') ? QString::fromLocal8Bit(out.left(out.indexOf('\n')).trimmed()) : QString();
}

PrivateSessionBus::PrivateSessionBus() {
    address_ = startAndReadFirstLine(daemon_, QStringLiteral("dbus-daemon"),
                                     {"--session", "--nofork", "--nopidfile", "--print-address=1"});
}

PrivateSessionBus::~PrivateSessionBus() {
    daemon_.terminate();
    daemon_.waitForFinished(ui::scaledMs(10000));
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
