#pragma once

#include <QString>

// The one form in which a phone number of the address book is compared with the users' account
// numbers and sent to the server: its digits only, every one of them (a number written in
// groups, "138 0013 8000", keeps all its groups), without the country prefix of a mobile number
// ("+86", "0086", "86").
class QX_PhoneContactNumber final {
public:
    QX_PhoneContactNumber() = delete;

    [[nodiscard]] static QString normalised(const QString &number);
    // An 11-digit number starting with 1 after normalising: the numbers users sign up with.
    [[nodiscard]] static bool isMobile(const QString &number);
};
