#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

// Named notifications, delivered synchronously on the posting (main) thread to the observers in
// the order they registered. An observer's owner that is destroyed is removed automatically, and
// so is an observer whose sender filter object is destroyed. Handlers may add and remove
// observers while a post is delivered: removed ones are not called any more, added ones are first
// called by the next post. An observer added without an owner stays until reset().
struct Notification {
    QString name;
    QObject *object = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter final {
public:
    using Handler = std::function<void(const Notification &)>;
    static NotificationCenter &defaultCenter();
    static void reset();

    // `owner` scopes the registration: removeObserver(owner) drops it, and so does owner's death.
    // An empty name observes every notification. `sender`, when given, filters by posting object.
    void addObserver(QObject *owner, const QString &name, Handler handler, QObject *sender = nullptr);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);
    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

    [[nodiscard]] int observerCount(const QString &name) const;

private:
    struct Entry {
        quint64 id = 0;
        QPointer<QObject> owner;
        bool hadOwner = false;
        QString name;
        QPointer<QObject> sender;
        bool hadSender = false;
        Handler handler;
    };
    [[nodiscard]] static bool isDead(const Entry &entry);
    [[nodiscard]] static bool matches(const Entry &entry, const QString &name, QObject *object);
    void purgeDead();

    std::vector<Entry> entries_;
    quint64 nextId_ = 1;
};
