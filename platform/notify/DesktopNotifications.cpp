#include "platform/notify/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <algorithm>

namespace {
// Notices waiting for the capabilities' answer; more than this drops the oldest.
constexpr qsizetype kDesktopNoticesWaitingMax = 20;
// The service decides how long a notice stays.
constexpr int kDesktopNoticeDefaultTimeout = -1;
}  // namespace

DesktopNotifications &DesktopNotifications::shared() {
    static DesktopNotifications *instance = new DesktopNotifications;
    return *instance;
}

DesktopNotifications::DesktopNotifications() : QObject(QCoreApplication::instance()) {
    useBus({});
}

void DesktopNotifications::useBus(const QString &address) {
    if (asking_) {
        asking_->disconnect(this);
        asking_->deleteLater();
        asking_ = nullptr;
    }
    if (!connectionName_.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    address_ = address;
    capabilitiesKnown_ = false;
    bodyMarkup_ = false;
    waiting_.clear();
    askedFor_ = 0;
    if (address_.isEmpty()) {
        connectionName_.clear();
        return;
    }
    connectionName_ = QStringLiteral("brevanto-notices-%1").arg(++connections_);
    QDBusConnection::connectToBus(address_, connectionName_);
}

QDBusConnection DesktopNotifications::bus() const {
    return connectionName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName_);
}

void DesktopNotifications::show(const QString &summary, const QString &body) {
    if (!bus().isConnected()) {
        return;
    }
    if (capabilitiesKnown_) {
        send({summary, body});
        return;
    }
    waiting_.append({summary, body});
    if (waiting_.size() > kDesktopNoticesWaitingMax) {
        waiting_.removeFirst();
        askedFor_ = std::max<qsizetype>(0, askedFor_ - 1);
    }
    askCapabilities();
}

void DesktopNotifications::askCapabilities() {
    if (asking_) {
        return;
    }
    const QDBusMessage question = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                                 QString::fromLatin1(kInterface),
                                                                 QStringLiteral("GetCapabilities"));
    asking_ = new QDBusPendingCallWatcher(bus().asyncCall(question), this);
    askedFor_ = waiting_.size();
    connect(asking_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *watcher) {
        const QDBusPendingReply<QStringList> reply = *watcher;
        watcher->deleteLater();
        asking_ = nullptr;
        if (reply.isError()) {
            // No service on the bus when asked: those notices go nowhere. Ones that came since
            // ask again (a service may have started meanwhile).
            waiting_.remove(0, std::min(askedFor_, waiting_.size()));
            if (!waiting_.isEmpty()) {
                askCapabilities();
            }
            return;
        }
        capabilitiesKnown_ = true;
        bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
        const QList<Notice> notices = std::exchange(waiting_, {});
        for (const Notice &notice : notices) {
            send(notice);
        }
    });
}

void DesktopNotifications::send(const Notice &notice) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    const QString body = bodyMarkup_ ? notice.body.toHtmlEscaped() : notice.body;
    call << QCoreApplication::applicationName() << uint(0) << QString() << notice.summary << body << QStringList()
         << QVariantMap() << kDesktopNoticeDefaultTimeout;
    bus().asyncCall(call);
}
