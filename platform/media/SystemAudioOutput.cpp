/*
 * Plays 16-bit samples that a sink pulls from the caller's device, which is never deleted here.
 * start() replaces an earlier playback, and the state handler then reports its end once, as
 * drained() or failed(). Neither report removes the sink: it stays until stop() or the next
 * start().
 */
#include "platform/media/SystemAudioOutput.h"

#include "platform/media/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>

SystemAudioOutput::~SystemAudioOutput() {
    stop();
}

bool SystemAudioOutput::deviceExists() {
    MediaBackend::select();
    return !QMediaDevices::defaultAudioOutput().isNull();
}

MediaError SystemAudioOutput::start(const PcmFormat &format, QIODevice *source) {
    MediaBackend::select();
    stop();
    if (!source || !format.isValid()) {
        return MediaError::badInput(QStringLiteral("nothing to play"));
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return MediaError::unavailable(QStringLiteral("no audio output device"));
    }
    QAudioFormat wanted;
    wanted.setSampleRate(format.sampleRate);
    wanted.setChannelCount(format.channels);
    wanted.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(wanted)) {
        return MediaError::unavailable(QStringLiteral("the audio output cannot play %1 Hz, %2 channel(s)")
                                           .arg(format.sampleRate)
                                           .arg(format.channels));
    }
    sink_ = new QAudioSink(device, wanted, this);
    // The volume outlives the sinks, so one set before start() or during an earlier playback
    // applies here too.
    sink_->setVolume(volume_);
    source_ = source;
    drained_ = false;
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (!sink_ || drained_) {
            return;
        }
        // Idle: the sink has played all it read and the source has nothing more.
        if (state == QAudio::IdleState && (!source_ || source_->atEnd())) {
            // Set before the signal, because a listener may call start() from it, and that resets
            // the flag for the new playback. A sink that idles while the source still has data
            // reports nothing.
            drained_ = true;
            emit drained();
        } else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            drained_ = true;
            emit failed(QStringLiteral("the audio output stopped"));
        }
    });
    sink_->start(source);
    if (sink_->error() != QAudio::NoError) {
        stop();
        return MediaError::failed(QStringLiteral("the audio output did not start"));
    }
    return MediaError::none();
}

void SystemAudioOutput::stop() {
    if (!sink_) {
        return;
    }
    QAudioSink *sink = sink_;
    // Cleared and disconnected before the sink stops, so the state change this causes reaches no
    // handler. The sink is deleted later because stop() may be called from one of its own signals.
    sink_ = nullptr;
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    source_ = nullptr;
}

void SystemAudioOutput::setVolume(double volume) {
    // Out-of-range values are pulled to the nearest end: 1.5 becomes 1.0 and -0.2 becomes 0.0.
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (sink_) {
        sink_->setVolume(volume_);
    }
}
