// WAV files: a recorded voice message on its way to AMR, read back from the container where a
// crash or a full disk may have left it cut or damaged.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "platform/media/AmrCodec.h"
#include "platform/media/PcmAudio.h"
#include "platform/media/WavFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    MediaError error;
    const std::optional<PcmAudio> audio = WavFile::parse(bytes, &error);
    if (!audio) {
        return 0;
    }
    // What the recorder and the sender do with a take: its length, its loudness, and the AMR
    // file of a voice message (other formats are refused there).
    (void)audio->durationMs();
    (void)audio->frameCount();
    (void)measurePcmLevel(audio->samples);
    // Long takes cost the encoder most of the time of an input and teach it nothing new.
    if (audio->samples.size() <= 64 * 1024) {
        (void)AmrCodec::encode(*audio);
    }
    return 0;
}
