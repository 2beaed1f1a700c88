// Voice messages from other people that do not start with the AMR header: the player hands them
// to FFmpeg (WAV, MP3, AAC or whatever the bytes claim to be), which probes, demuxes and decodes
// them into samples, mixed down and measured for the bubble.
//
// Input: the file's bytes. One that starts with "#!AMR" is read without its first byte, so every
// input takes the FFmpeg path.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "platform/media/AudioDecoder.h"
#include "platform/media/MediaError.h"
#include "platform/media/PcmAudio.h"

#include <QFile>

namespace {

const QByteArray kVoiceAmrHeader = QByteArrayLiteral("#!AMR");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QByteArray bytes = fuzzBytes(data, size);
    if (bytes.startsWith(kVoiceAmrHeader)) {
        bytes = bytes.mid(1);
    }
    // Written once per input over the same name: the container is not emptied, nothing else is
    // kept there.
    static const QString path = [] {
        FuzzApp::beginInput();
        return FuzzApp::writeFile(QStringLiteral("voice.audio"), QByteArray());
    }();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        return 0;
    }
    file.close();
    MediaError error;
    if (const std::optional<PcmAudio> audio = AudioDecoder::decodeFile(path, &error)) {
        (void)audio->durationMs();
    }
    return 0;
}
