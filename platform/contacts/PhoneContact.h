#pragma once

#include <QString>
#include <QStringList>

// One person of the phone's address book.
struct PhoneContact {
    QString givenName;
    QString familyName;
    // The name as the address book shows it (may be empty).
    QString compositeName;
    // In the book's order; the first is the person's first number.
    QStringList phoneNumbers;

    [[nodiscard]] QString firstPhoneNumber() const {
        return phoneNumbers.isEmpty() ? QString() : phoneNumbers.first();
    }
    friend bool operator==(const PhoneContact &, const PhoneContact &) = default;
};
