#include "MemoryAudioOutput.h"

#include "platform/foundation/Dispatch.h"

#include <QIODevice>

#include <algorithm>

MemoryAudioOutput::MemoryAudioOutput(std::shared_ptr<AudioTape> tape, int periodMs, QObject *parent)
    : AudioOutput(parent), tape_(tape ? std::move(tape) : std::make_shared<AudioTape>()),
      periodMs_(std::max(periodMs, 1)) {
    timer_ = new RepeatingTimer(periodMs_, true, [this] { pull(); }, this);
}

MediaError MemoryAudioOutput::start(const PcmFormat &format, QIODevice *source) {
    stop();
    if (!source || !format.isValid()) {
        return MediaError::badInput(QStringLiteral("nothing to play"));
    }
    format_ = format;
    source_ = source;
    ++session_;
    tape_->format = format;
    tape_->volume = volume_;
    ++tape_->starts;
    timer_->start();
    return MediaError::none();
}

void MemoryAudioOutput::stop() {
    timer_->stop();
    source_ = nullptr;
    ++session_;
}

void MemoryAudioOutput::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (isPlaying()) {
        tape_->volume = volume_;
    }
}

bool MemoryAudioOutput::isPlaying() const {
    return timer_->isActive();
}

void MemoryAudioOutput::pull() {
    if (!source_) {
        timer_->stop();
        return;
    }
    const qint64 wanted = format_.bytesForMs(periodMs_);
    const QByteArray chunk = source_->read(wanted);
    tape_->samples.append(chunk);
    if (chunk.size() < wanted && source_->atEnd()) {
        timer_->stop();
        source_ = nullptr;
        // As a device reports it: after the call that played the last samples has returned, and
        // not when stopped or restarted in between.
        Dispatch::async([this, session = session_] {
            if (session == session_) {
                emit drained();
            }
        }, this);
    }
}
