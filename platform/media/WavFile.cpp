/*
 * Reads and writes 16-bit PCM WAV files as PcmAudio. read() loads the whole file and passes it to
 * parse(), which walks the chunks until it has met a format and then the data. write() puts the
 * fixed header from header() in front of the samples and saves both together. All numbers in the
 * file are little-endian, whatever the machine, and go through the small helpers at the top.
 */
#include "platform/media/WavFile.h"

#include "platform/foundation/AtomicFile.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint16 kWavFormatPcm = 1;
constexpr quint16 kWavFormatExtensible = 0xFFFE;

// Does not check the range: callers make sure that two bytes exist at the offset. The offset need
// not be aligned. The same goes for wavU32() and its four bytes.
quint16 wavU16(const QByteArray &bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 wavU32(const QByteArray &bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void wavPutU16(QByteArray &out, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    out.append(raw, 2);
}

void wavPutU32(QByteArray &out, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    out.append(raw, 4);
}

std::optional<PcmAudio> wavFail(MediaError *error, const QString &why) {
    if (error) {
        *error = MediaError::badInput(why);
    }
    return std::nullopt;
}

}  // namespace

std::optional<PcmAudio> WavFile::parse(const QByteArray &bytes, MediaError *error) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return wavFail(error, QStringLiteral("not a WAV file"));
    }
    std::optional<PcmFormat> format;
    qsizetype at = 12;
    // Each chunk starts with a four-letter id and a 32-bit size, so fewer than 8 remaining bytes
    // cannot hold another one. Chunks with other ids are skipped by their size.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = wavU32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size()) {
                return wavFail(error, QStringLiteral("damaged WAV format chunk"));
            }
            quint16 tag = wavU16(bytes, body);
            const quint16 channels = wavU16(bytes, body + 2);
            const quint32 rate = wavU32(bytes, body + 4);
            const quint16 bits = wavU16(bytes, body + 14);
            // The extensible format keeps its real tag in a longer chunk of at least 40 bytes.
            // Without this step, plain PCM stored that way would be refused for its outer tag.
            if (tag == kWavFormatExtensible && size >= 40 && body + 26 <= bytes.size()) {
                tag = wavU16(bytes, body + 24);  // the sub-format GUID starts with the format tag
            }
            if (tag != kWavFormatPcm || bits != 16) {
                return wavFail(error, QStringLiteral("WAV samples are not 16-bit PCM"));
            }
            PcmFormat f{int(rate), int(channels)};
            // The upper limit is tested on the unsigned rate, so a value too large for int is
            // refused whatever the conversion above made of it.
            if (!f.isValid() || rate > 384000) {
                return wavFail(error, QStringLiteral("WAV format out of range"));
            }
            format = f;
        } else if (id == "data") {
            if (!format) {
                return wavFail(error, QStringLiteral("WAV data before its format"));
            }
            const qsizetype available = bytes.size() - body;
            // The stated size can exceed what the file holds, as in a recording that was cut off,
            // so it is limited to the bytes present. A partial frame at the end is dropped: with
            // 4-byte frames, 1,003 bytes become 1,000. Reading ends with this first data chunk.
            qsizetype length = std::min<qsizetype>(size, available);
            length -= length % format->bytesPerFrame();
            // Success overwrites the error too, so a reused object does not keep an old message.
            if (error) {
                *error = MediaError::none();
            }
            return PcmAudio{*format, bytes.mid(body, length)};
        }
        // An odd size is followed by one padding byte that the size does not count: a 5-byte chunk
        // moves the position by 6. An empty chunk still moves it past its own 8-byte header, and a
        // size beyond the file's end finishes the loop.
        at = body + qsizetype(size) + (size & 1);  // chunks are padded to even sizes
    }
    return wavFail(error, QStringLiteral("WAV file has no data"));
}

std::optional<PcmAudio> WavFile::read(const QString &path, MediaError *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return wavFail(error, QStringLiteral("cannot open %1").arg(path));
    }
    return parse(file.readAll(), error);
}

// The 44 bytes before the samples. The RIFF size leaves out its own id and size field, 8 bytes,
// which gives 36 plus the data. One second of 8 kHz mono is 16,000 data bytes: the RIFF size is
// 16,036, the byte rate 16,000 and the frame size 2.
QByteArray WavFile::header(const PcmFormat &format, quint32 dataBytes) {
    QByteArray out;
    out.reserve(44);
    out.append("RIFF");
    wavPutU32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    wavPutU32(out, 16);
    wavPutU16(out, kWavFormatPcm);
    wavPutU16(out, quint16(format.channels));
    wavPutU32(out, quint32(format.sampleRate));
    wavPutU32(out, quint32(format.sampleRate * format.bytesPerFrame()));
    wavPutU16(out, quint16(format.bytesPerFrame()));
    wavPutU16(out, 16);
    out.append("data");
    wavPutU32(out, dataBytes);
    return out;
}

MediaError WavFile::write(const QString &path, const PcmAudio &audio) {
    // An invalid format is refused before anything reaches the disk.
    if (!audio.format.isValid()) {
        return MediaError::badInput(QStringLiteral("invalid PCM format"));
    }
    if (!AtomicFile::save(path, header(audio.format, quint32(audio.samples.size())) + audio.samples)) {
        return MediaError::failed(QStringLiteral("cannot write %1").arg(path));
    }
    return MediaError::none();
}
