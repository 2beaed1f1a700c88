#pragma once

#include <QString>

// Rules the messaging screens and handlers share about circles, callers and the user's message
// settings ("setMessage": new-message notices, verification for friend requests, accept
// strangers). A new instance may be made wherever one is needed; it keeps no state.
class QX_ChatMessageHelper final {
public:
    // The circle's name from the circle store; a null text when there is no row.
    [[nodiscard]] QString getGroupShowNameWith(const QString &imGroupId) const;
    // Whether a call from that messaging account may ring: a shield row decides when there is
    // one (rejected when shielded), else a user-book row (rejected when black-listed), else the
    // strangers setting.
    [[nodiscard]] bool ifAMessageShowWithMessage(const QString &account) const;

    // The three settings; each is on when its text is "1". A missing key, or anything but a list
    // of three, reads as the defaults: notices on, verification off, strangers on.
    [[nodiscard]] static bool ifSetResivenewMessageShows();
    [[nodiscard]] static bool ifSetResiveverIficationAddFriend();
    [[nodiscard]] static bool ifSetResiveStrangerMessageShows();
};
