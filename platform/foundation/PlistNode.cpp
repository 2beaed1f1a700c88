#include "platform/foundation/PlistNode.h"

#include <QRegularExpression>

#include <cstdlib>
#include <limits>

namespace {

constexpr char kPlistBinaryMagic[] = "bplist00";
constexpr qsizetype kPlistTrailerSize = 32;

// A big-endian unsigned number of `width` bytes at `at`; nothing when it does not fit.
std::optional<quint64> plistBigEndian(const QByteArray &data, quint64 at, quint64 width) {
    if (width == 0 || width > 8 || at > quint64(data.size()) || width > quint64(data.size()) - at) {
        return std::nullopt;
    }
    quint64 value = 0;
    for (quint64 i = 0; i < width; ++i) {
        value = value << 8 | quint8(data.at(qsizetype(at + i)));
    }
    return value;
}

// Whether every string object of a binary property list is free of NUL characters. The walk
// reads the trailer and the offset table the way the format defines them; a file whose table
// cannot be walked is refused as well (libplist would have nothing sound to read in it).
bool plistBinaryStringsClean(const QByteArray &data) {
    const qsizetype size = data.size();
    if (size < qsizetype(sizeof(kPlistBinaryMagic) - 1) + kPlistTrailerSize) {
        return false;
    }
    const quint64 trailer = quint64(size - kPlistTrailerSize);
    const quint64 offsetSize = quint8(data.at(qsizetype(trailer + 6)));
    const auto objects = plistBigEndian(data, trailer + 8, 8);
    const auto tableOffset = plistBigEndian(data, trailer + 24, 8);
    if (!objects || !tableOffset || offsetSize == 0 || offsetSize > 8 || *tableOffset > trailer ||
        *objects > (trailer - *tableOffset) / offsetSize) {
        return false;
    }
    for (quint64 i = 0; i < *objects; ++i) {
        const auto object = plistBigEndian(data, *tableOffset + i * offsetSize, offsetSize);
        if (!object || *object >= trailer) {
            return false;
        }
        const quint8 marker = quint8(data.at(qsizetype(*object)));
        const quint8 kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6) {
            continue;  // not a string
        }
        quint64 count = marker & 0x0F;
        quint64 start = *object + 1;
        if (count == 0x0F) {
            // The count follows as an integer object: 0x1N, then 2^N bytes.
            if (start >= trailer || (quint8(data.at(qsizetype(start))) >> 4) != 0x1) {
                return false;
            }
            const quint64 width = quint64(1) << (quint8(data.at(qsizetype(start))) & 0x0F);
            const auto value = plistBigEndian(data, start + 1, width);
            if (!value) {
                return false;
            }
            count = *value;
            start += 1 + width;
        }
        const quint64 unit = kind == 0x5 ? 1 : 2;
        if (start > trailer || count > (trailer - start) / unit) {
            return false;
        }
        for (quint64 at = start; at < start + count * unit; at += unit) {
            if (data.at(qsizetype(at)) == '\0' && (unit == 1 || data.at(qsizetype(at + 1)) == '\0')) {
                return false;
            }
        }
    }
    return true;
}

// An XML property list with a NUL character: raw, or as a character reference ("&#0;", "&#x00;").
bool plistXmlHasNul(const QByteArray &data) {
    if (data.contains('\0')) {
        return true;
    }
    static const QRegularExpression reference(QStringLiteral("&#(?:[xX]0*|0+);"));
    return reference.match(QString::fromLatin1(data)).hasMatch();
}

}  // namespace

PlistPtr plistFromBytes(const QByteArray &data) {
    if (data.isEmpty() || data.size() > std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    const bool binary = data.startsWith(kPlistBinaryMagic);
    if (binary ? !plistBinaryStringsClean(data) : plistXmlHasNul(data)) {
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
    return PlistPtr(root);
}

std::optional<QString> plistNodeText(plist_t node) {
    if (!node) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
    }
    case PLIST_KEY: {
        char *text = nullptr;
        plist_get_key_val(node, &text);
        QString result = QString::fromUtf8(text ? text : "");
        std::free(text);
        return result;
    }
    default:
        return std::nullopt;
    }
}
