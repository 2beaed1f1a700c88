#pragma once

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <vector>

// Delegates are never owned. A delegate that is a QObject (or registered with an owner QObject)
// drops out by itself when that object dies; any other delegate must be removed before it dies.
// Registration order is call order; a delegate added or removed during a dispatch takes effect
// for the next one, except that a removed delegate is not called any more.
template <class Delegate>
class EMDelegateList final {
public:
    void add(Delegate *delegate, QObject *owner = nullptr) {
        // Entries whose owner died go first: a list that rarely dispatches would otherwise keep
        // one per registration for good, and a new delegate at a dead one's address would be
        // taken for it and never registered.
        purge();
        if (!delegate || contains(delegate)) return;
        if (!owner) owner = dynamic_cast<QObject *>(delegate);
        entries_.push_back(Entry{delegate, owner, owner != nullptr});
    }

    void remove(Delegate *delegate) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [&](const Entry &e) { return e.delegate == delegate; }),
                       entries_.end());
    }

    template <class Call>
    void forEach(Call call) {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry &entry : snapshot) {
            if (!isLive(entry.delegate)) continue;
            call(entry.delegate);
        }
        purge();
    }

    [[nodiscard]] bool contains(Delegate *delegate) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const Entry &e) { return e.delegate == delegate; });
    }

    [[nodiscard]] int count() {
        purge();
        return static_cast<int>(entries_.size());
    }

private:
    struct Entry {
        Delegate *delegate = nullptr;
        QPointer<QObject> owner;
        bool hadOwner = false;
    };

    bool isLive(Delegate *delegate) const {
        for (const Entry &e : entries_) {
            if (e.delegate == delegate) return !e.hadOwner || !e.owner.isNull();
        }
        return false;
    }

    void purge() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry &e) { return e.hadOwner && e.owner.isNull(); }),
                       entries_.end());
    }

    std::vector<Entry> entries_;
};
