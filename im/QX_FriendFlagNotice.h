#pragma once

#include <QString>
#include <optional>

struct Notification;

// "addFrendNoctcRefreshActions": a person became the user's friend ("friendFlage" "1") or stopped
// being one ("0"). Screens that list people (people you may know) update that person's rows.
//
// The one carrier, for every poster and reader: the user info {"friendUserId", "friendFlage"}
// (texts).
class QX_FriendFlagNotice final {
public:
    static const QString kName;

    struct Change {
        QString friendUserId;
        QString friendFlage;
    };

    static void post(const QString &friendUserId, const QString &friendFlage);
    // The change a notification of that name carries; nothing when it carries no user id.
    [[nodiscard]] static std::optional<Change> read(const Notification &notification);

    QX_FriendFlagNotice() = delete;
};
