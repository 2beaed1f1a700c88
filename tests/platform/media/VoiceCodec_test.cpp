#include "MediaTestClips.h"

#include "platform/media/AmrCodec.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/WavFile.h"
#include "platform/media/WavWriter.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


namespace {

QByteArray voiceCodecRead(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void voiceCodecWrite(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList voiceCodecFolder(const QString &path) {
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(VoiceCodec, wavFilesReadBackAsWrittenAndOtherFormatsAreRefused) {
    QTemporaryDir dir;
    const PcmAudio voice = mediatest::speechLike(300);
    const QString path = dir.filePath("voice.wav");
    ASSERT_TRUE(WavFile::write(path, voice).ok());
    const QByteArray bytes = voiceCodecRead(path);
    ASSERT_EQ(bytes.size(), 44 + voice.samples.size());
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    const std::optional<PcmAudio> back = WavFile::read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, PcmFormat::voice());
    EXPECT_EQ(back->samples, voice.samples);

    // A recorder that died left 0 as the data size: the samples up to the end are still there.
    QByteArray unclosed = bytes;
    unclosed.replace(40, 4, QByteArray(4, '\xff'));
    const std::optional<PcmAudio> salvaged = WavFile::parse(unclosed);
    ASSERT_TRUE(salvaged);
    EXPECT_EQ(salvaged->samples, voice.samples);

    QByteArray eightBit = bytes;
    eightBit[34] = 8;  // bits per sample
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not RIFF", QByteArray("RIFX") + bytes.mid(4)},
        {"8-bit samples", eightBit},
        {"header only, no data chunk", bytes.left(36)},
        {"format chunk cut short", bytes.left(30)},
    };
    for (const Case &c : cases) {
        MediaError error;
        EXPECT_FALSE(WavFile::parse(c.bytes, &error)) << c.what;
        EXPECT_EQ(error.kind, MediaError::Kind::BadInput) << c.what;
    }
}

TEST(VoiceCodec, streamedWavAppearsOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString path = dir.filePath("streamed.wav");
    const PcmAudio voice = mediatest::speechLike(500);
    {
        WavWriter writer(path, voice.format);
        ASSERT_TRUE(writer.open().ok());
        // Odd-sized pieces: a sample split across two appends is joined, not lost.
        for (qsizetype at = 0; at < voice.samples.size(); at += 333) {
            ASSERT_TRUE(writer.append(voice.samples.mid(at, 333)).ok());
        }
        EXPECT_FALSE(QFile::exists(path)) << "nothing under the final name while recording";
        EXPECT_EQ(writer.durationMs(), 500);
        ASSERT_TRUE(writer.commit().ok());
    }
    const std::optional<PcmAudio> back = WavFile::read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples, voice.samples);

    const QString dropped = dir.filePath("dropped.wav");
    {
        WavWriter writer(dropped, voice.format);
        ASSERT_TRUE(writer.open().ok());
        ASSERT_TRUE(writer.append(voice.samples).ok());
    }  // destroyed without commit
    EXPECT_EQ(voiceCodecFolder(dir.path()), QStringList{"streamed.wav"});
}

TEST(VoiceCodec, amrFileHasTheHeaderAnd32ByteFramesOfTwentyMilliseconds) {
    // 1.01 s: 50 whole frames and 80 samples that fill a 51st frame padded with silence.
    const PcmAudio voice = mediatest::speechLike(1010);
    ASSERT_EQ(voice.frameCount(), 8080);
    const QByteArray untouched(voice.samples.constData(), voice.samples.size());
    const std::optional<QByteArray> amr = AmrCodec::encode(voice);
    ASSERT_TRUE(amr);
    EXPECT_EQ(voice.samples, untouched) << "the encoder works on a copy of the samples";
    EXPECT_TRUE(amr->startsWith("#!AMR\n"));
    ASSERT_EQ(amr->size(), 6 + 51 * 32);
    for (int f = 0; f < 51; ++f) {
        // Table of contents: frame type 7 (12.2 kbit/s) with the quality bit set, every frame:
        // no silence descriptor frames, as without discontinuous transmission.
        ASSERT_EQ(quint8(amr->at(6 + f * 32)), 0x3C) << "frame " << f;
    }
    const std::optional<PcmAudio> decoded = AmrCodec::decode(*amr);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, PcmFormat::voice());
    EXPECT_EQ(decoded->frameCount(), 51 * 160);
    EXPECT_EQ(decoded->durationMs(), 1020);
    // Lossy, but the same speech: its syllables rise and fall where the original's do, at about
    // the same loudness; speech of another rhythm does not match.
    const QList<double> heard = mediatest::loudnessContour(decoded->samples, decoded->format);
    EXPECT_GT(mediatest::correlation(mediatest::loudnessContour(voice.samples, voice.format), heard), 0.95);
    const double loudnessRatio = measurePcmLevel(decoded->samples).average / measurePcmLevel(voice.samples).average;
    EXPECT_GT(loudnessRatio, 0.8);
    EXPECT_LT(loudnessRatio, 1.25);
    const PcmAudio other = mediatest::speechLike(1010, PcmFormat::voice(), 0.5, 5);
    EXPECT_LT(mediatest::correlation(mediatest::loudnessContour(other.samples, other.format), heard), 0.5);
}

TEST(VoiceCodec, fileConversionsRoundTripAndPlayBackThroughTheDecoder) {
    QTemporaryDir dir;
    const PcmAudio voice = mediatest::speechLike(2000);
    const QString wav = dir.filePath("rec.wav");
    const QString amr = dir.filePath("rec.amr");
    const QString back = dir.filePath("back.wav");
    ASSERT_TRUE(WavFile::write(wav, voice).ok());
    ASSERT_TRUE(AmrCodec::encodeWavFile(wav, amr).ok());
    EXPECT_EQ(QFileInfo(amr).size(), 6 + 100 * 32);
    ASSERT_TRUE(AmrCodec::decodeAmrFile(amr, back).ok());
    const std::optional<PcmAudio> wavBack = WavFile::read(back);
    ASSERT_TRUE(wavBack);
    EXPECT_EQ(wavBack->frameCount(), 16000);

    // The player's decoder recognises AMR by its header whatever the file is called.
    const QString disguised = dir.filePath("voice.dat");
    QFile::copy(amr, disguised);
    const std::optional<PcmAudio> played = AudioDecoder::decodeFile(disguised);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->samples, wavBack->samples);

    bool done = false;
    MediaError asyncError = MediaError::failed("not called");
    AmrCodec::encodeWavFileAsync(wav, dir.filePath("async.amr"), [&](const MediaError &e) {
        asyncError = e;
        done = true;
    });
    EXPECT_FALSE(done);
    ASSERT_TRUE(ui::waitUntil([&] { return done; }, 10000));
    EXPECT_TRUE(asyncError.ok());
    EXPECT_EQ(voiceCodecRead(dir.filePath("async.amr")), voiceCodecRead(amr));
}

TEST(VoiceCodec, failedConversionReportsAndLeavesNoFile) {
    QTemporaryDir dir;
    const PcmAudio voice = mediatest::speechLike(400);
    const std::optional<QByteArray> amr = AmrCodec::encode(voice);
    ASSERT_TRUE(amr);
    QByteArray reserved = *amr;
    reserved[6 + 32] = char(13 << 3);  // a reserved frame type in the second frame
    // The silence frame of another codec (PDC-EFR) at the end: opencore's decoder crashes on it.
    const QByteArray foreign = *amr + char(11 << 3 | 0x04);

    const QString goodWav = dir.filePath("good.wav");
    ASSERT_TRUE(WavFile::write(goodWav, voice).ok());
    const QString stereoWav = dir.filePath("stereo.wav");
    ASSERT_TRUE(WavFile::write(stereoWav, mediatest::speechLike(400, PcmFormat{44100, 2})).ok());
    const QString textFile = dir.filePath("notes.txt");
    voiceCodecWrite(textFile, "just some text");
    const QString cutAmr = dir.filePath("cut.amr");
    voiceCodecWrite(cutAmr, amr->left(6 + 32 * 3 + 10));
    const QString reservedAmr = dir.filePath("reserved.amr");
    voiceCodecWrite(reservedAmr, reserved);
    const QString foreignAmr = dir.filePath("foreign.amr");
    voiceCodecWrite(foreignAmr, foreign);
    const QString noHeaderAmr = dir.filePath("noheader.amr");
    voiceCodecWrite(noHeaderAmr, amr->mid(6));

    struct Case {
        const char *what;
        bool encode;
        QString input;
        MediaError::Kind kind;
    } cases[] = {
        {"missing WAV", true, dir.filePath("absent.wav"), MediaError::Kind::BadInput},
        {"44.1 kHz stereo WAV", true, stereoWav, MediaError::Kind::BadInput},
        {"text as WAV", true, textFile, MediaError::Kind::BadInput},
        {"missing AMR", false, dir.filePath("absent.amr"), MediaError::Kind::BadInput},
        {"AMR cut inside a frame", false, cutAmr, MediaError::Kind::BadInput},
        {"AMR with a reserved frame type", false, reservedAmr, MediaError::Kind::BadInput},
        {"AMR with another codec's silence frame", false, foreignAmr, MediaError::Kind::BadInput},
        {"AMR without its header", false, noHeaderAmr, MediaError::Kind::BadInput},
        {"good WAV into a folder that cannot exist", true, goodWav, MediaError::Kind::Failed},
    };
    for (const Case &c : cases) {
        const bool unwritable = c.kind == MediaError::Kind::Failed;
        const QString output = unwritable ? textFile + "/out.amr" : dir.filePath("out.bin");
        const QStringList before = voiceCodecFolder(dir.path());
        const MediaError error = c.encode ? AmrCodec::encodeWavFile(c.input, output) : AmrCodec::decodeAmrFile(c.input, output);
        EXPECT_EQ(error.kind, c.kind) << c.what << ": " << error.message.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << c.what;
        EXPECT_EQ(voiceCodecFolder(dir.path()), before) << c.what << ": no temporary file left";
    }

    // A failed conversion leaves an earlier file of that name as it was.
    const QString existing = dir.filePath("existing.amr");
    voiceCodecWrite(existing, *amr);
    EXPECT_FALSE(AmrCodec::encodeWavFile(stereoWav, existing).ok());
    EXPECT_EQ(voiceCodecRead(existing), *amr);
}
