/*
 * Sets the backend variable to ffmpeg only when it is unset or empty, and reads it back.
 */
#include "platform/media/MediaBackend.h"

#include <QtGlobal>

namespace {
constexpr char kMediaBackendVariable[] = "QT_MEDIA_BACKEND";
}

void MediaBackend::select() {
    if (qEnvironmentVariableIsEmpty(kMediaBackendVariable)) {
        qputenv(kMediaBackendVariable, "ffmpeg");
    }
}

QString MediaBackend::name() {
    return qEnvironmentVariable(kMediaBackendVariable);
}
