/*
 * Records 16-bit samples from the default input device and passes them on as samplesArrived.
 * start() ends an earlier recording, checks the device and the format, then reads whatever is
 * there at each readyRead. A stop made by the device itself with an error ends in failed(), while
 * one asked for through stop() stays silent.
 */
#include "platform/media/SystemAudioInput.h"

#include "platform/media/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

SystemAudioInput::~SystemAudioInput() {
    stop();
}

bool SystemAudioInput::deviceExists() {
    MediaBackend::select();
    return !QMediaDevices::defaultAudioInput().isNull();
}

MediaError SystemAudioInput::start(const PcmFormat &format) {
    MediaBackend::select();
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        return MediaError::unavailable(QStringLiteral("no audio input device"));
    }
    QAudioFormat wanted;
    wanted.setSampleRate(format.sampleRate);
    wanted.setChannelCount(format.channels);
    wanted.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(wanted)) {
        return MediaError::unavailable(QStringLiteral("the audio input cannot record %1 Hz, %2 channel(s)")
                                           .arg(format.sampleRate)
                                           .arg(format.channels));
    }
    source_ = new QAudioSource(device, wanted, this);
    stopping_ = false;
    io_ = source_->start();
    if (!io_) {
        stop();
        return MediaError::failed(QStringLiteral("the audio input did not start"));
    }
    connect(io_, &QIODevice::readyRead, this, [this] {
        if (io_) {
            const QByteArray samples = io_->readAll();
            if (!samples.isEmpty()) {
                emit samplesArrived(samples);
            }
        }
    });
    // Connected only after the start has succeeded, so a failed start is told by the return value
    // alone.
    connect(source_, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && !stopping_ && source_ && source_->error() != QAudio::NoError) {
            // Cleaned up before the signal, so a listener may call start() again from it.
            stop();
            emit failed(QStringLiteral("the audio input stopped"));
        }
    });
    return MediaError::none();
}

void SystemAudioInput::stop() {
    if (!source_) {
        return;
    }
    // Set first, because the source's change to the stopped state would otherwise look like a
    // failure.
    stopping_ = true;
    source_->stop();
    // Deleted later, since stop() may be running inside this source's own stateChanged signal.
    source_->deleteLater();
    source_ = nullptr;
    io_ = nullptr;
}
