#pragma once

#include "platform/contacts/PhoneContact.h"

#include <QByteArray>
#include <QList>

// Reads vCard files (versions 2.1, 3.0 and 4.0, as phones and mail programs export them): folded
// lines, groups, escaped values, quoted-printable values with their character set, FN, N and
// every TEL. Cards come out in the file's order; anything that is not a card, and lines that do
// not parse, are skipped.
class VCardReader final {
public:
    // Larger input is refused (a phone book is far smaller).
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;

    VCardReader() = delete;

    [[nodiscard]] static QList<PhoneContact> parse(const QByteArray &data);
    // The composite name for given and family names: family then given without a space when
    // either is written in Chinese, Japanese or Korean characters, else given, space, family.
    [[nodiscard]] static QString compositeName(const QString &givenName, const QString &familyName);
};
