#pragma once

#include "platform/contacts/PhoneContact.h"

#include <QByteArray>
#include <QList>

class QIODevice;

// Reads vCard files (versions 2.1, 3.0 and 4.0, as phones and mail programs export them): folded
// lines, groups, escaped values, quoted-printable values with their character set, FN, N and
// every TEL. Cards come out in the file's order; anything that is not a card, and lines that do
// not parse, are skipped. A file is read as it streams in, a line at a time, so a book of any size
// reads whole in little memory (a line of over 1 MiB, such as a large embedded photo, is skipped).
class VCardReader final {
public:
    VCardReader() = delete;

    [[nodiscard]] static QList<PhoneContact> parse(const QByteArray &data);
    // Reads from the device's current position to its end.
    [[nodiscard]] static QList<PhoneContact> read(QIODevice &device);
    // The composite name for given and family names: family then given without a space when
    // either is written in Chinese, Japanese or Korean characters, else given, space, family.
    [[nodiscard]] static QString compositeName(const QString &givenName, const QString &familyName);
};
