// AMR-NB voice messages as they arrive from other people: the frame walk of the decoder wrapper
// and opencore's decoder behind it.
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
    MediaError error;
    const std::optional<PcmAudio> audio = AmrCodec::decode(fuzzBytes(data, size), &error);
    if (!audio) {
        return 0;
    }
    // The player's way on: the duration shown on the bubble and the WAV form it plays from.
    (void)audio->durationMs();
    const QByteArray wav = WavFile::header(audio->format, quint32(audio->samples.size())) + audio->samples;
    (void)WavFile::parse(wav);
    return 0;
}
