#include "chat/QX_RecordVoice.h"
#include "platform/foundation/Container.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/WavFile.h"
#include "tests/support/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct ChatConversionSpy : QX_RecordVoiceDelegate {
    void getRecordVoicePath(const QString &path, const QString &displayName, qint64 duration) override {
        paths << path;
        names << displayName;
        durations << duration;
    }
    QStringList paths;
    QStringList names;
    QList<qint64> durations;
};

class ChatVoiceConversionTest : public testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(QX_RecordVoice::bufferFolder());
        recorder_.setDelegate(&spy_);
    }
    static QString bufferPath(const QString &name) { return QX_RecordVoice::bufferFolder() + QLatin1Char('/') + name; }
    static QStringList bufferFiles() { return QDir(QX_RecordVoice::bufferFolder()).entryList(QDir::Files); }

    ChatConversionSpy spy_;
    QX_RecordVoice recorder_;
};

TEST_F(ChatVoiceConversionTest, TakeThatDoesNotConvertSendsNothingAndLeavesNoFile) {
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    PcmAudio wide{PcmFormat{44100, 2}, QByteArray(44100 * 4, '\1')};
    const QString widePath = Container::tmp() + QStringLiteral("/wide.wav");
    ASSERT_TRUE(WavFile::write(widePath, wide).ok());
    QFile wideFile(widePath);
    ASSERT_TRUE(wideFile.open(QIODevice::ReadOnly));
    const QByteArray wideBytes = wideFile.readAll();
    wideFile.close();
    const Case cases[] = {
        {"damaged header", QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24)},
        {"empty file", QByteArray()},
        {"not 8 kHz mono", wideBytes},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString wav = bufferPath(QStringLiteral("1472695200%1.wav").arg(++n));
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        recorder_.convertTake(wav, 3);
        ASSERT_TRUE(ui::waitFor([wav] { return !QFileInfo::exists(wav); })) << c.what;
        ui::processEvents();
    }
    EXPECT_TRUE(spy_.paths.isEmpty());
    EXPECT_EQ(bufferFiles(), QStringList());
}

TEST_F(ChatVoiceConversionTest, GoodTakeBecomesAnAmrFileOfTheSameLength) {
    PcmAudio tone{PcmFormat::voice(), {}};
    for (int i = 0; i < 8000 * 3; ++i) {
        const qint16 sample = qint16(7000 * std::sin(2 * M_PI * 523 * i / 8000.0));
        tone.samples.append(reinterpret_cast<const char *>(&sample), 2);
    }
    const QString wav = bufferPath(QStringLiteral("147269520012.wav"));
    ASSERT_TRUE(WavFile::write(wav, tone).ok());
    recorder_.convertTake(wav, 3);
    ASSERT_TRUE(ui::waitFor([this] { return !spy_.paths.isEmpty(); }));
    EXPECT_EQ(spy_.paths, QStringList{bufferPath(QStringLiteral("147269520012.amr"))});
    EXPECT_EQ(spy_.names, QStringList{QStringLiteral("audio.amr")});
    EXPECT_EQ(spy_.durations, QList<qint64>{3});
    EXPECT_EQ(bufferFiles(), QStringList{QStringLiteral("147269520012.amr")});
    QFile amr(spy_.paths.first());
    ASSERT_TRUE(amr.open(QIODevice::ReadOnly));
    const std::optional<PcmAudio> decoded = AmrCodec::decode(amr.readAll());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frameCount(), 8000 * 3);
}

}  // namespace
