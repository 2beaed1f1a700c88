/*
 * Converts between 16-bit voice samples and AMR-NB files with the opencore codec. The in-memory
 * encoder and decoder do the work; the file functions wrap them with reading and writing, and the
 * async ones run the file functions on a worker. Failures travel as values: an empty optional with
 * the reason in the caller's error, which the file functions hand on. Output is written after the
 * whole conversion has succeeded, so a failed conversion touches no file.
 */
#include "platform/media/AmrCodec.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/WavFile.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <memory>

extern "C" {
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
}

namespace {

// The array also holds the terminating zero, which is not part of the file header: 7 - 1 = 6
// bytes.
constexpr qsizetype kAmrMagicLength = sizeof(AmrCodec::kMagic) - 1;

// Bytes of speech data after the table-of-contents byte, by frame type (3GPP TS 26.101); 15 is
// "no data". -1 marks the types a file of ours cannot hold: 9–11 are the silence frames of other
// codecs (GSM-EFR, TDMA-EFR, PDC-EFR), which opencore's decoder does not read (it crashes on
// them), and 12–14 are reserved. A file with one of them is damaged.
constexpr int kAmrFrameDataBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};

// The codec states are untyped pointers that plain delete cannot release, so each kind gets its
// own exit function. unique_ptr does not call the deleter for a null state.
struct AmrEncoderDeleter {
    void operator()(void *state) const { Encoder_Interface_exit(state); }
};
struct AmrDecoderDeleter {
    void operator()(void *state) const { Decoder_Interface_exit(state); }
};

// T appears just in the return type, so callers have to name it. A null error pointer means the
// caller does not want the reason.
template <typename T>
std::optional<T> amrFail(MediaError *error, MediaError reason) {
    if (error) {
        *error = std::move(reason);
    }
    return std::nullopt;
}

MediaError amrWriteWhole(const QString &path, const QByteArray &bytes) {
    if (!AtomicFile::save(path, bytes)) {
        return MediaError::failed(QStringLiteral("cannot write %1").arg(path));
    }
    return MediaError::none();
}

}  // namespace

std::optional<QByteArray> AmrCodec::encode(const PcmAudio &audio, MediaError *error) {
    if (audio.format != PcmFormat::voice()) {
        return amrFail<QByteArray>(error, MediaError::badInput(QStringLiteral("AMR-NB needs 8 kHz mono samples")));
    }
    std::unique_ptr<void, AmrEncoderDeleter> encoder(Encoder_Interface_init(0));
    if (!encoder) {
        return amrFail<QByteArray>(error, MediaError::failed(QStringLiteral("AMR encoder did not start")));
    }
    const auto *samples = reinterpret_cast<const short *>(audio.samples.constData());
    const qint64 total = audio.frameCount();
    // Rounds up: 161 samples give 320 / 160 = 2 frames and a file of 6 + 2 * 32 = 70 bytes. No
    // samples give the bare header.
    const qint64 frames = (total + kSamplesPerFrame - 1) / kSamplesPerFrame;
    QByteArray out;
    out.reserve(kAmrMagicLength + frames * kFrameBytes122);
    out.append(kMagic, kAmrMagicLength);
    short block[kSamplesPerFrame];
    unsigned char packed[64];
    for (qint64 f = 0; f < frames; ++f) {
        // The encoder scales its input in place despite the const in its signature: it always
        // gets a copy, never the caller's (possibly shared) samples.
        const qint64 first = f * kSamplesPerFrame;
        const qint64 count = std::min<qint64>(kSamplesPerFrame, total - first);
        std::copy(samples + first, samples + first + count, block);
        // Overwrites what the previous frame left in the block, so a short last part ends in
        // silence; for a full frame there is nothing to fill.
        std::fill(block + count, std::end(block), short(0));
        const int written = Encoder_Interface_Encode(encoder.get(), MR122, block, packed, 0);
        // The mode is fixed, so another length means failure; letting it through would break the
        // link between file length and duration.
        if (written != kFrameBytes122) {
            return amrFail<QByteArray>(error, MediaError::failed(QStringLiteral("AMR encoder failed")));
        }
        out.append(reinterpret_cast<const char *>(packed), written);
    }
    if (error) {
        *error = MediaError::none();
    }
    return out;
}

std::optional<PcmAudio> AmrCodec::decode(const QByteArray &amr, MediaError *error) {
    if (!amr.startsWith(QByteArrayView(kMagic, kAmrMagicLength))) {
        return amrFail<PcmAudio>(error, MediaError::badInput(QStringLiteral("not an AMR-NB file")));
    }
    // Walk the frames first, so a damaged file is refused before any decoding.
    qsizetype frames = 0;
    // Each step moves by at least the one header byte, so the walk ends even on frames without
    // data. A file with the header alone passes with zero frames.
    for (qsizetype at = kAmrMagicLength; at < amr.size(); ++frames) {
        // The frame type sits in bits 3 to 6: 0x3C gives 7, hence 31 data bytes and a step of 32.
        const int type = (quint8(amr[at]) >> 3) & 0x0f;
        const int data = kAmrFrameDataBytes[type];
        if (data < 0) {
            return amrFail<PcmAudio>(error, MediaError::badInput(QStringLiteral("damaged AMR frame")));
        }
        at += 1 + data;
        // The count covers the frames already passed, so exactly 180000 are accepted (180000 * 20
        // ms = one hour) and the next one is refused.
        if (frames >= kMaxFrames) {
            return amrFail<PcmAudio>(error, MediaError::badInput(QStringLiteral("AMR file too long")));
        }
        // Landing exactly on the size is a complete last frame; a position beyond it means missing
        // bytes.
        if (at > amr.size()) {
            return amrFail<PcmAudio>(error, MediaError::badInput(QStringLiteral("AMR file is cut short")));
        }
    }
    std::unique_ptr<void, AmrDecoderDeleter> decoder(Decoder_Interface_init());
    if (!decoder) {
        return amrFail<PcmAudio>(error, MediaError::failed(QStringLiteral("AMR decoder did not start")));
    }
    // The samples can start uninitialised because each decoder call fills its own block of 160
    // samples, 320 bytes.
    PcmAudio out{PcmFormat::voice(), QByteArray(frames * kSamplesPerFrame * 2, Qt::Uninitialized)};
    auto *samples = reinterpret_cast<short *>(out.samples.data());
    const auto *bytes = reinterpret_cast<const unsigned char *>(amr.constData());
    qsizetype at = kAmrMagicLength;
    // The decoder is not told how many bytes remain. The walk above has shown that each frame is
    // whole and of a readable type, so this pass needs no checks; without that walk it could read
    // past the end.
    for (qsizetype f = 0; f < frames; ++f) {
        Decoder_Interface_Decode(decoder.get(), bytes + at, samples + f * kSamplesPerFrame, 0);
        at += 1 + kAmrFrameDataBytes[(bytes[at] >> 3) & 0x0f];
    }
    if (error) {
        *error = MediaError::none();
    }
    return out;
}

MediaError AmrCodec::encodeWavFile(const QString &wavPath, const QString &amrPath) {
    MediaError error;
    const std::optional<PcmAudio> pcm = WavFile::read(wavPath, &error);
    if (!pcm) {
        return error;
    }
    const std::optional<QByteArray> amr = encode(*pcm, &error);
    if (!amr) {
        return error;
    }
    return amrWriteWhole(amrPath, *amr);
}

MediaError AmrCodec::decodeAmrFile(const QString &amrPath, const QString &wavPath) {
    QFile file(amrPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return MediaError::badInput(QStringLiteral("cannot open %1").arg(amrPath));
    }
    MediaError error;
    const std::optional<PcmAudio> pcm = decode(file.readAll(), &error);
    if (!pcm) {
        return error;
    }
    return WavFile::write(wavPath, *pcm);
}

void AmrCodec::encodeWavFileAsync(const QString &wavPath, const QString &amrPath,
                                  std::function<void(const MediaError &)> done) {
    // Both lambdas share the result: the worker fills it and the completion reads it afterwards.
    // The paths are captured by copy, since the caller's strings may be gone by the time the work
    // runs.
    auto result = std::make_shared<MediaError>();
    Dispatch::background([=] { *result = encodeWavFile(wavPath, amrPath); },
                         [result, done = std::move(done)] {
                             if (done) {
                                 done(*result);
                             }
                         });
}

void AmrCodec::decodeAmrFileAsync(const QString &amrPath, const QString &wavPath,
                                  std::function<void(const MediaError &)> done) {
    auto result = std::make_shared<MediaError>();
    Dispatch::background([=] { *result = decodeAmrFile(amrPath, wavPath); },
                         [result, done = std::move(done)] {
                             // An empty callback is allowed; the conversion still runs and its
                             // result is dropped.
                             if (done) {
                                 done(*result);
                             }
                         });
}
