#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusConnection;
class QDBusPendingCallWatcher;

// The desktop's notification service (the freedesktop.org notification interface on the D-Bus
// session bus: org.freedesktop.Notifications), which plays the part of the phone's notification
// banners while the app is in the background. Where the desktop has none (no session bus, no
// service on it) a notice shows nothing, as on a phone whose user turned banners off.
//
// Nothing here waits: the service's capabilities are asked once, and notices shown before the
// answer go out when it arrives. Bodies are sent as plain text; a service that reads markup in
// bodies gets them escaped, so a message cannot format, link or load pictures.
class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";
    static constexpr const char *kInterface = "org.freedesktop.Notifications";

    static DesktopNotifications &shared();

    // Shows a notice: `summary` as its title, `body` as its text.
    void show(const QString &summary, const QString &body);

    // The bus to talk to: a D-Bus address (tests start a bus of their own), or empty for the
    // session bus of DBUS_SESSION_BUS_ADDRESS. Forgets what the last service said it can do.
    void useBus(const QString &address);

private:
    struct Notice {
        QString summary;
        QString body;
    };

    DesktopNotifications();
    [[nodiscard]] QDBusConnection bus() const;
    void askCapabilities();
    void send(const Notice &notice);

    QString address_;
    QString connectionName_;
    QList<Notice> waiting_;
    QDBusPendingCallWatcher *asking_ = nullptr;
    // How many of the waiting notices were there when the capabilities were asked.
    qsizetype askedFor_ = 0;
    bool capabilitiesKnown_ = false;
    bool bodyMarkup_ = false;
    int connections_ = 0;
};
