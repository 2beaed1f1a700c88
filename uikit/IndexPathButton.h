#pragma once

#include "platform/im/EMMessage.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitButton.h"

#include <QLabel>
#include <QPointer>

// A button of a chat message row: it carries the row's message, the index path (in a table's
// cell, the row the cell shows now), the row's link label and the friend id of the conversation.
//
// The message is shared with the messaging client and stays alive while the button holds it. The
// label is held too: one that belongs to no widget (never placed, or taken out of its cell) is
// owned by the button and deleted when the button lets it go; one inside a view belongs to that
// view.
class IndexPathButton : public QX_KitButton {
    Q_OBJECT
public:
    explicit IndexPathButton(QWidget *parent = nullptr) : QX_KitButton(parent) {}
    explicit IndexPathButton(const QRect &frame, QWidget *parent = nullptr)
        : QX_KitButton(frame, parent) {}
    ~IndexPathButton() override { releaseLabel(); }

    [[nodiscard]] EMMessagePtr message() const { return message_; }
    void setMessage(EMMessagePtr message) { message_ = std::move(message); }
    [[nodiscard]] IndexPath indexPath() const { return TableViewCell::indexPathOfView(this, indexPath_); }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }
    [[nodiscard]] QLabel *label() const { return label_; }
    void setLabel(QLabel *label) {
        if (label == label_) {
            return;
        }
        releaseLabel();
        label_ = label;
    }
    [[nodiscard]] QString messageFriendId() const { return messageFriendId_; }
    void setMessageFriendId(const QString &friendId) { messageFriendId_ = friendId; }

private:
    void releaseLabel() {
        if (label_ && !label_->parent()) {
            delete label_.data();
        }
        label_ = nullptr;
    }

    EMMessagePtr message_;
    IndexPath indexPath_;
    QPointer<QLabel> label_;
    QString messageFriendId_;
};
