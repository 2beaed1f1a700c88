/*
 * Makes random UUIDs as upper-case text without QUuid's braces.
 */
#include "platform/foundation/Uuid.h"

#include <QUuid>

QString Uuid::create() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
