/*
 * Plays a fixed recording as microphone input: start() rewinds and runs a repeating timer, and
 * each tick emits the next slice through samplesArrived. stop() and fail() both halt the timer,
 * but only fail() emits a signal.
 */
#include "ScriptedAudioInput.h"

#include "platform/foundation/Dispatch.h"

#include <algorithm>

ScriptedAudioInput::ScriptedAudioInput(PcmAudio script, int chunkMs, QObject *parent)
    : AudioInput(parent), script_(std::move(script)), chunkMs_(std::max(chunkMs, 1)) {
    timer_ = new RepeatingTimer(chunkMs_, true, [this] { deliverChunk(); }, this);
}

MediaError ScriptedAudioInput::start(const PcmFormat &format) {
    if (format != script_.format) {
        return MediaError::unavailable(QStringLiteral("the scripted input only has %1 Hz, %2 channel(s)")
                                           .arg(script_.format.sampleRate)
                                           .arg(script_.format.channels));
    }
    delivered_ = 0;
    timer_->start();
    return MediaError::none();
}

void ScriptedAudioInput::stop() {
    timer_->stop();
}

void ScriptedAudioInput::fail(const QString &reason) {
    timer_->stop();
    emit failed(reason);
}

bool ScriptedAudioInput::isRunning() const {
    return timer_->isActive();
}

void ScriptedAudioInput::deliverChunk() {
    const qint64 size = script_.format.bytesForMs(chunkMs_);
    QByteArray chunk = script_.samples.mid(delivered_, size);
    // Past the script's end mid() gives a short or empty slice, so zeros fill it up: 120 ms in 50
    // ms chunks goes out as 50, 50, then 20 plus 30 of silence.
    chunk.append(QByteArray(size - chunk.size(), '\0'));
    delivered_ += size;
    emit samplesArrived(chunk);
}
