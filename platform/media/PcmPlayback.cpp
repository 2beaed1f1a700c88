/*
 * Feeds a sample buffer to a new audio output through a read-only device that can repeat it.
 * play() builds the pair and starts it; drained, failed, stop() and the destructor all end in
 * release(), which takes the pair apart. The output pulls its data from the device, so the device
 * must live as long as the output does.
 */
#include "platform/media/PcmPlayback.h"

#include "platform/media/AudioDevices.h"
#include "platform/media/AudioOutput.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// Reads a buffer of samples from the start again as many times as asked; -1 loops forever.
class PcmLoopDevice final : public QIODevice {
public:
    PcmLoopDevice(QByteArray samples, int extraLoops)
        : samples_(std::move(samples)), loopsLeft_(extraLoops) {
        open(QIODevice::ReadOnly);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] bool atEnd() const override { return position_ >= samples_.size() && loopsLeft_ == 0; }
    // While passes remain this counts a whole buffer, so it does not drop to zero between two
    // passes.
    [[nodiscard]] qint64 bytesAvailable() const override {
        if (loopsLeft_ != 0 && !samples_.isEmpty()) {
            return samples_.size() + QIODevice::bytesAvailable();  // at least one more pass
        }
        return samples_.size() - position_ + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        qint64 done = 0;
        // One read may span several passes: with 100 bytes, one extra loop and 250 requested, it
        // copies 100, rewinds, copies 100 more and returns 200. The empty check keeps an endless
        // loop over no data from spinning.
        while (done < maxSize && !samples_.isEmpty()) {
            if (position_ >= samples_.size()) {
                if (loopsLeft_ == 0) {
                    break;
                }
                // A negative count is never lowered, which makes it endless.
                if (loopsLeft_ > 0) {
                    --loopsLeft_;
                }
                position_ = 0;
            }
            const qint64 n = std::min<qint64>(maxSize - done, samples_.size() - position_);
            std::memcpy(data + done, samples_.constData() + position_, size_t(n));
            position_ += n;
            done += n;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray samples_;
    qint64 position_ = 0;
    int loopsLeft_ = 0;
};

}  // namespace

PcmPlayback::PcmPlayback(QObject *parent) : QObject(parent) {}

PcmPlayback::~PcmPlayback() {
    release();
}

MediaError PcmPlayback::play(const PcmAudio &audio, int extraLoops, double volume) {
    release();
    if (!audio.format.isValid() || audio.samples.isEmpty()) {
        return MediaError::badInput(QStringLiteral("nothing to play"));
    }
    output_ = AudioDevices::createOutput();
    source_ = std::make_unique<PcmLoopDevice>(audio.samples, std::max(extraLoops, -1));
    output_->setVolume(volume);
    connect(output_.get(), &AudioOutput::drained, this, [this] {
        // Released before the signal, so a slot finds isPlaying() false and can start another
        // sound at once.
        release();
        emit finished();
    });
    connect(output_.get(), &AudioOutput::failed, this, [this](const QString &reason) {
        release();
        emit failed(reason);
    });
    if (MediaError error = output_->start(audio.format, source_.get()); !error.ok()) {
        release();
        return error;
    }
    return MediaError::none();
}

void PcmPlayback::stop() {
    release();
}

void PcmPlayback::release() {
    if (output_) {
        AudioOutput *output = output_.release();
        // Disconnected before stopping, so nothing the output emits while stopping reaches this
        // object as a finish or failure.
        output->disconnect(this);
        output->stop();
        // The output may be inside its own signal: delete it, and the source it reads, later.
        QIODevice *source = source_.release();
        if (source) {
            // As a child of the output, the source is deleted together with it and not before.
            source->setParent(output);
        }
        output->deleteLater();
    }
    source_.reset();
}
