#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The fuzz input as Qt types, without a copy: libFuzzer keeps the bytes in a buffer of exactly
// their size, so a read past the end is caught at the first byte.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as UTF-8 text, as every text from outside arrives.
inline QString fuzzText(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}
