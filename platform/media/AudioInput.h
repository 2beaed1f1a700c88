#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QByteArray>
#include <QObject>

// A source of recorded samples: the machine's microphone, or a scripted source in tests.
class AudioInput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts delivering samples of `format` through samplesArrived(), on the main thread.
    [[nodiscard]] virtual MediaError start(const PcmFormat &format) = 0;
    virtual void stop() = 0;

signals:
    void samplesArrived(const QByteArray &samples);
    // The source stopped on its own (the device went away); no samples follow.
    void failed(const QString &reason);
};
