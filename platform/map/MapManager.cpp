/*
 * Records the map's access key, refusing a blank one and leaving earlier state untouched.
 */
#include "platform/map/MapManager.h"

bool MapManager::start(const QString &accessKey) {
    if (accessKey.trimmed().isEmpty()) {
        return false;
    }
    key_ = accessKey;
    started_ = true;
    return true;
}
