/*
 * Streams samples into a WAV file whose length is unknown until the end. open() writes a header
 * for zero bytes, append() adds whole frames behind it and counts them, and commit() returns to
 * position 0 to write the header again with the real count. The calls must come in that order. A
 * failed append() sets a mark that makes commit() discard the file.
 */
#include "platform/media/WavWriter.h"

#include "platform/media/WavFile.h"

#include <limits>

WavWriter::WavWriter(const QString &path, const PcmFormat &format) : file_(path), format_(format) {}

WavWriter::~WavWriter() {
    cancel();
}

MediaError WavWriter::open() {
    if (!format_.isValid()) {
        return MediaError::badInput(QStringLiteral("invalid PCM format"));
    }
    if (!file_.open(QIODevice::WriteOnly)) {
        return MediaError::failed(QStringLiteral("cannot write %1").arg(file_.path()));
    }
    const QByteArray header = WavFile::header(format_, 0);
    if (file_.write(header) != header.size()) {
        cancel();
        return MediaError::failed(QStringLiteral("cannot write %1").arg(file_.path()));
    }
    return MediaError::none();
}

MediaError WavWriter::append(const QByteArray &samples) {
    if (!file_.isOpen()) {
        return MediaError::failed(QStringLiteral("WAV file is not open"));
    }
    QByteArray chunk = partialFrame_ + samples;
    // With 4 bytes per frame, 3 bytes held back and 10 arriving make 13: 12 are written and 1
    // waits in partialFrame_.
    const qsizetype whole = chunk.size() - chunk.size() % format_.bytesPerFrame();
    partialFrame_ = chunk.mid(whole);
    chunk.truncate(whole);
    // The RIFF sizes are 32-bit: stop growing before they would wrap.
    if (dataBytes_ + whole > qint64(std::numeric_limits<quint32>::max()) - 36) {
        failed_ = true;
        return MediaError::failed(QStringLiteral("WAV file too long"));
    }
    if (file_.write(chunk) != chunk.size()) {
        failed_ = true;
        return MediaError::failed(QStringLiteral("cannot write %1").arg(file_.path()));
    }
    dataBytes_ += whole;
    return MediaError::none();
}

MediaError WavWriter::commit() {
    if (!file_.isOpen()) {
        return MediaError::failed(QStringLiteral("WAV file is not open"));
    }
    // The cast loses nothing, since append() keeps the count within 32 bits. A part of a frame
    // still held back is left out.
    const QByteArray header = WavFile::header(format_, quint32(dataBytes_));
    if (failed_ || !file_.seek(0) || file_.write(header) != header.size() || !file_.commit()) {
        cancel();
        return MediaError::failed(QStringLiteral("cannot write %1").arg(file_.path()));
    }
    return MediaError::none();
}

void WavWriter::cancel() {
    file_.cancel();
    partialFrame_.clear();
}
