#pragma once

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Starts a server program that tells where it listens on the first line of its standard output
// (Xvfb -displayfd 1, dbus-daemon --print-address=1) and waits for that line; empty when the
// program does not start or ends first.
[[nodiscard]] QString startAndReadFirstLine(QProcess &process, const QString &program, const QStringList &arguments);

// A D-Bus session bus of the test's own (dbus-daemon), gone with the test. address() is empty
// when the daemon could not start.
class PrivateSessionBus final {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;
    [[nodiscard]] QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// A desktop's notification service (org.freedesktop.Notifications) standing in on a bus: it
// answers with the capabilities it is given and keeps every notice it receives.
class StandInNotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString appName;
        QString summary;
        QString body;
    };
    explicit StandInNotificationService(QStringList capabilities);
    ~StandInNotificationService() override;

    // Takes the service's name on the bus at `address`; false when it cannot.
    bool serve(const QString &address);

    QList<Notice> notices;

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);

private:
    QStringList capabilities_;
    QString connection_;
};
