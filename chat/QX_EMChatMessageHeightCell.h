#pragma once

#include "chat/QX_EMChatMessageTableViewCell.h"

#include <QSizeF>
#include <QString>

class QObject;
class QX_MessageServers;

// Row heights of the chat table. A row is its bubble's part plus 20 points when it shows a time.
class QX_EMChatMessageHeightCell final : public QX_EMChatMessageTableViewCell {
    Q_OBJECT
public:
    using QX_EMChatMessageTableViewCell::QX_EMChatMessageTableViewCell;
    using QX_EMChatMessageTableViewCell::getLabelSizeWithString;

    // The height of a row by its message's kind (for every row whose summary holds no emoticon).
    [[nodiscard]] static double cellHeightWithMessage(const EMMessagePtr &message,
                                                                   const QString &timeString);
    // The size of a text with emoticons; its height is the row's height.
    [[nodiscard]] static QSizeF getLabelSizeWithString(const QString &text, const QString &timeString);
    // The height the table gives the row: the emoticon measure when the row's summary holds
    // emoticon tokens, else the height by kind.
    [[nodiscard]] static double rowHeightWithMessage(const EMMessagePtr &message, const QString &timeString);

    // A conversation service for sender names and avatars. Making one takes over the hub's
    // chain-completion callback, which the conversation list relies on: the callback set before
    // is put back.
    [[nodiscard]] static QX_MessageServers *makeMessageServers(QObject *parent);
};
