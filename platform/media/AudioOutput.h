#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QObject>

class QIODevice;

// Where played samples go: the machine's speaker, or a sink that keeps them (tests).
class AudioOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Plays samples of `format` read from `source`, which must stay alive until stop() or
    // drained(). Reading ends when the source is at its end.
    [[nodiscard]] virtual MediaError start(const PcmFormat &format, QIODevice *source) = 0;
    virtual void stop() = 0;
    // 0 (mute) to 1 (full).
    virtual void setVolume(double volume) = 0;

signals:
    // Everything the source held has been played; comes once per start, on the main thread.
    void drained();
    void failed(const QString &reason);
};
