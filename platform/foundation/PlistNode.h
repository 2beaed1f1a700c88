// Ownership of libplist nodes for the property-list and keyed-archive codecs.
#pragma once

#include <QString>
#include <memory>
#include <plist/plist.h>

struct PlistDeleter {
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

inline plist_t newPlistString(const QString &text) {
    return plist_new_string(text.toUtf8().constData());
}
