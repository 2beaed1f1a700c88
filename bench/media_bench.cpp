// Voice messages: encoding a minute of recorded speech to AMR-NB when the user lets go of the
// button, and decoding it back when a voice message is tapped. The goal is under 1 % of the
// sound's own length for each: "percent_of_real_time" is the wall time of one operation as a
// percentage of the 60 s of sound.
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/WavFile.h"
#include "tests/platform/media/MediaTestClips.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace {

constexpr int kBenchVoiceMs = 60'000;

const PcmAudio &benchSpeech() {
    static const PcmAudio speech = mediatest::speechLike(kBenchVoiceMs);
    return speech;
}

const QByteArray &benchAmr() {
    static const QByteArray amr = AmrCodec::encode(benchSpeech()).value_or(QByteArray());
    return amr;
}

// Runs `operation` once per iteration and reports its wall time as a percentage of the sound's.
template <typename Operation>
void runAgainstRealTime(benchmark::State &state, Operation operation) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["percent_of_real_time"] =
        benchmark::Counter(seconds * 100'000.0 / kBenchVoiceMs, benchmark::Counter::kAvgIterations);
}

void BM_AmrEncodeMinuteOfSpeech(benchmark::State &state) {
    const PcmAudio &speech = benchSpeech();
    runAgainstRealTime(state, [&] {
        std::optional<QByteArray> amr = AmrCodec::encode(speech);
        benchmark::DoNotOptimize(amr);
    });
}
BENCHMARK(BM_AmrEncodeMinuteOfSpeech)->Unit(benchmark::kMillisecond);

void BM_AmrDecodeMinuteOfSpeech(benchmark::State &state) {
    const QByteArray &amr = benchAmr();
    runAgainstRealTime(state, [&] {
        std::optional<PcmAudio> pcm = AmrCodec::decode(amr);
        benchmark::DoNotOptimize(pcm);
    });
}
BENCHMARK(BM_AmrDecodeMinuteOfSpeech)->Unit(benchmark::kMillisecond);

// The whole file path of a send and a play: WAV file → AMR file, then AMR file → samples for
// the speaker.
void BM_AmrFileRoundTrip(benchmark::State &state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("voice.wav");
    const QString amr = dir.filePath("voice.amr");
    if (!WavFile::write(wav, benchSpeech()).ok()) {
        state.SkipWithError("cannot write the WAV file");
        return;
    }
    runAgainstRealTime(state, [&] {
        MediaError error = AmrCodec::encodeWavFile(wav, amr);
        std::optional<PcmAudio> played = AudioDecoder::decodeFile(amr);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(played);
    });
}
BENCHMARK(BM_AmrFileRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
