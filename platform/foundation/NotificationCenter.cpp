/*
 * Keeps registrations in one vector ordered by ascending id and delivers a post in two passes: it
 * collects the ids of matching entries, then looks each id up again just before calling its
 * handler. Handlers may change the vector, so no iterator or reference into it is used after a
 * handler has run. Entries with a destroyed owner or sender are erased on the next registration or
 * post and skipped until then.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

// nextId_ is not reset, so ids are not reused. A handler that calls this ends the delivery in
// progress, as the remaining ids are no longer found.
void NotificationCenter::reset() {
    defaultCenter().entries_.clear();
}

// An empty handler is ignored. Duplicates are not merged: registering the same owner and name
// twice means two calls per post.
void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler,
                                     QObject *sender) {
    if (!handler) {
        return;
    }
    purgeDead();
    Entry entry;
    entry.id = nextId_++;
    entry.owner = owner;
    // A QPointer becomes null when its object dies; this flag tells that case from a registration
    // made without an owner.
    entry.hadOwner = owner != nullptr;
    entry.name = name;
    entry.sender = sender;
    entry.hadSender = sender != nullptr;
    entry.handler = std::move(handler);
    entries_.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(QObject *owner) {
    if (!owner) {
        return;
    }
    std::erase_if(entries_, [owner](const Entry &e) { return e.hadOwner && e.owner == owner; });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name) {
    if (!owner) {
        return;
    }
    std::erase_if(entries_, [owner, &name](const Entry &e) {
        return e.hadOwner && e.owner == owner && e.name == name;
    });
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo) {
    purgeDead();
    // Observers registered while this post is delivered wait for the next post; observers removed
    // while it is delivered are not called any more.
    std::vector<quint64> recipients;
    for (const Entry &e : entries_) {
        if (matches(e, name, object)) {
            recipients.push_back(e.id);
        }
    }
    const Notification notification{name, object, userInfo};
    for (const quint64 id : recipients) {
        // Ids grow with registration, so the list stays sorted by id.
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                         [](const Entry &e, quint64 value) { return e.id < value; });
        // For a removed id, lower_bound stops at the next larger one: with ids 1 and 3 left, a
        // search for 2 finds 3, and the comparison skips it.
        if (it == entries_.end() || it->id != id || isDead(*it)) {
            continue;
        }
        // A copy: the handler may remove its own registration while it runs.
        const Handler handler = it->handler;
        handler(notification);
    }
}

// Compares names exactly, so observers registered with an empty name are not counted under the
// names they receive.
int NotificationCenter::observerCount(const QString &name) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&name](const Entry &e) {
        return !isDead(e) && e.name == name;
    }));
}

bool NotificationCenter::isDead(const Entry &entry) {
    return (entry.hadOwner && !entry.owner) || (entry.hadSender && !entry.sender);
}

bool NotificationCenter::matches(const Entry &entry, const QString &name, QObject *object) {
    if (isDead(entry)) {
        return false;
    }
    if (!entry.name.isEmpty() && entry.name != name) {
        return false;
    }
    return !entry.hadSender || entry.sender == object;
}

void NotificationCenter::purgeDead() {
    std::erase_if(entries_, [](const Entry &e) { return isDead(e); });
}
