#pragma once

#include <QString>
#include <QtGlobal>

// One row of the conversation list.
struct QX_MessageCellModel {
    QString idString;    // the peer's app user id (single chat) or the conversation id (circle)
    QString icon;        // avatar or circle icon URL, a bundle image name, or empty
    QString friendName;  // the row's title
    QString message;     // summary of the latest message
    QString time;        // time text of the latest message
    qint64 msgCount = 0;  // unread messages of the conversation
    QString chatSign;     // "friendChat", "groupChat" or "BrevantoChat" (system sender)

    bool operator==(const QX_MessageCellModel &) const = default;
};
