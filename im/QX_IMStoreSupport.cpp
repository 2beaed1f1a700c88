/*
 * Forwards the acting user's id and holds the messaging code's blank-text test.
 */
#include "im/QX_IMStoreSupport.h"

#include "core/QX_StoreDB.h"

namespace QX_IMStoreSupport {

QString currentUserId() {
    return QX_StoreDB::currentUserId();
}

bool hasText(const QString &text) {
    return !text.trimmed().isEmpty();
}

}  // namespace QX_IMStoreSupport
