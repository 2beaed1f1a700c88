#pragma once

#include "platform/ui/IndexPath.h"
#include "uikit/QX_KitButton.h"

#include <QLabel>
#include <QPointer>
#include <QVariant>

// A button of a chat message row: it carries the row's message (the instant-messaging client's
// message handle, kept alive while the button holds it), the index path, the row's link label
// and the friend id of the conversation.
class IndexPathButton : public QX_KitButton {
    Q_OBJECT
public:
    explicit IndexPathButton(QWidget *parent = nullptr) : QX_KitButton(parent) {}
    explicit IndexPathButton(const QRect &frame, QWidget *parent = nullptr)
        : QX_KitButton(frame, parent) {}

    [[nodiscard]] QVariant message() const { return message_; }
    void setMessage(const QVariant &message) { message_ = message; }
    [[nodiscard]] IndexPath indexPath() const { return indexPath_; }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }
    [[nodiscard]] QLabel *label() const { return label_; }
    void setLabel(QLabel *label) { label_ = label; }
    [[nodiscard]] QString messageFriendId() const { return messageFriendId_; }
    void setMessageFriendId(const QString &friendId) { messageFriendId_ = friendId; }

private:
    QVariant message_;
    IndexPath indexPath_;
    QPointer<QLabel> label_;
    QString messageFriendId_;
};
