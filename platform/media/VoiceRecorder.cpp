/*
 * Records from an audio input into a WAV file. Samples arrive by signal in onSamples(), which
 * appends them to the writer and updates the level. writer_ doubles as the sign that a recording
 * runs. stop() commits the file, while cancel(), the destructor and failures discard it; all of
 * them shut the input down through finishInput() before they finish the writer.
 */
#include "platform/media/VoiceRecorder.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/AudioDevices.h"
#include "platform/media/AudioInput.h"
#include "platform/media/WavWriter.h"

#include <QDir>
#include <QFileInfo>

VoiceRecorder::VoiceRecorder(QObject *parent) : QObject(parent) {}

VoiceRecorder::~VoiceRecorder() {
    cancel();
}

bool VoiceRecorder::isAvailable() {
    return AudioDevices::hasInput();
}

MediaError VoiceRecorder::start(const QString &wavPath) {
    if (isRecording()) {
        return MediaError::busy(QStringLiteral("a recording is running"));
    }
    if (!QDir().mkpath(QFileInfo(wavPath).absolutePath())) {
        return MediaError::failed(QStringLiteral("cannot create the folder of %1").arg(wavPath));
    }
    // Writer and input stay local until both have started, so a failed start leaves the recorder
    // idle. Signals sent during input->start() find no writer_ and are ignored; its return value
    // reports the failure.
    auto writer = std::make_unique<WavWriter>(wavPath, PcmFormat::voice());
    if (MediaError error = writer->open(); !error.ok()) {
        return error;
    }
    std::unique_ptr<AudioInput> input = AudioDevices::createInput();
    connect(input.get(), &AudioInput::samplesArrived, this, &VoiceRecorder::onSamples);
    connect(input.get(), &AudioInput::failed, this, &VoiceRecorder::onInputFailed);
    if (MediaError error = input->start(PcmFormat::voice()); !error.ok()) {
        writer->cancel();
        return error;
    }
    input_ = std::move(input);
    writer_ = std::move(writer);
    level_ = {};
    return MediaError::none();
}

void VoiceRecorder::stop(Completion completion) {
    Result result;
    if (!isRecording()) {
        result.error = MediaError::failed(QStringLiteral("no recording is running"));
    } else {
        // The input ends first, so no samples can arrive between reading the length and committing
        // the file.
        finishInput();
        result.durationMs = writer_->durationMs();
        result.error = writer_->commit();
        if (result.error.ok()) {
            result.path = writer_->path();
        }
        writer_.reset();
    }
    // The lambda owns copies of the completion and the result and does not use the recorder, which
    // may be gone by the time it runs.
    Dispatch::async([completion = std::move(completion), result] {
        if (completion) {
            completion(result);
        }
    });
}

void VoiceRecorder::cancel() {
    if (!isRecording()) {
        return;
    }
    finishInput();
    writer_->cancel();
    writer_.reset();
}

qint64 VoiceRecorder::currentTimeMs() const {
    return writer_ ? writer_->durationMs() : 0;
}

void VoiceRecorder::onSamples(const QByteArray &samples) {
    if (!writer_) {
        return;
    }
    // A failed write, such as on a full disk, ends the recording in the same way as a lost input:
    // discarded and reported through interrupted().
    if (MediaError error = writer_->append(samples); !error.ok()) {
        onInputFailed(error.message);
        return;
    }
    level_ = measurePcmLevel(samples);
    emit levelChanged(level_.average, level_.peak);
}

void VoiceRecorder::onInputFailed(const QString &reason) {
    if (!isRecording()) {
        return;
    }
    // Cancelled before the signal, so a slot sees isRecording() as false and can start again.
    cancel();
    emit interrupted(reason);
}

void VoiceRecorder::finishInput() {
    if (input_) {
        // Disconnected before stop(), so nothing the input emits while stopping comes back into
        // this object.
        input_->disconnect(this);
        input_->stop();
        // The input may be inside its own signal (a failure): delete it once that has returned.
        input_.release()->deleteLater();
    }
    level_ = {};
}
