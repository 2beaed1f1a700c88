#pragma once

#include "chat/QX_EMChatMessageTabCellView.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QLabel>
#include "platform/ui/ImageView.h"

class IndexPathButton;
class QX_EMChatIndicatorView;
class QX_EMChatMessageTableViewCell;
class QX_MessageServers;

// The table's side of a row's taps.
class QX_EMChatMessageTableViewCellDelegate {
public:
    virtual ~QX_EMChatMessageTableViewCellDelegate() = default;
    // The message is the one the cell showed at the tap, handed over as a value of its own: what
    // the handler does may draw the rows again, and the cell then shows another row.
    virtual void messageCellTapWithMessage(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
        Q_UNUSED(message) Q_UNUSED(cell)
    }
    virtual void messageTapActionWith(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
        Q_UNUSED(fileType) Q_UNUSED(message) Q_UNUSED(cell)
    }
    virtual void _iconTapActionWithMessageFriendId(const QString &account) { Q_UNUSED(account) }
};

// One row of the chat: the time label when the row has one, the sender's avatar (left for
// received messages, right for the user's own), the sender's name over received bubbles in circle
// chats, the bubble, the send state of own messages (spinner while delivering, the resend mark
// when failed), and for voice messages the duration and the unplayed dot. System notices and
// system rich links are bands across the row without avatar. Everything is made anew for each
// message (clearnAction runs before every layout), so a reused row keeps nothing of its last one.
class QX_EMChatMessageTableViewCell : public TableViewCell, public QX_EMChatMessageTabCellViewDelegate {
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "chatKey";

    explicit QX_EMChatMessageTableViewCell(const QString &reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                                           QWidget *parent = nullptr);
    ~QX_EMChatMessageTableViewCell() override;

    void clearnAction();
    void setEMChatMessageTableViewWithMessage(const EMMessagePtr &message, quint64 vcTypes, quint64 viewType,
                                              const QString &timeString, bool sendFlage);

    // The bubble size of a message.
    [[nodiscard]] QSizeF getContentViewSizeWithMessage(const EMMessagePtr &message) const {
        return contentViewSizeForMessage(message);
    }
    [[nodiscard]] static QSizeF contentViewSizeForMessage(const EMMessagePtr &message);
    // The size of a text's emoticon layout in a bubble.
    [[nodiscard]] static QSizeF getLabelSizeWithString(const QString &text);
    // A revocation notice's one-line band in its row: 2 points under the row's top, or under a
    // time label (`timeOffset` 20) the 5 points every row keeps below the time, so the two never
    // touch. The row ends 2 points below the band.
    struct RevokeBand {
        double top = 0;
        double height = 0;
        double rowHeight = 0;  // the whole row's, the time's part included
    };
    [[nodiscard]] static RevokeBand revokeBand(double timeOffset);
    // "%d\"" of a voice message's seconds.
    [[nodiscard]] static QString voiceDurationText(int seconds);

    // Sender names and avatars come from the conversation service; the table shares one.
    void setMessageServers(QX_MessageServers *servers);

    void setDelegate(QX_EMChatMessageTableViewCellDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EMChatMessageTableViewCellDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] QX_EMChatMessageTabCellView *cellView() const { return cellView_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }
    [[nodiscard]] IndexPathButton *iconBtn() const { return iconBtn_; }
    [[nodiscard]] ImageView *iconImage() const { return iconImage_; }
    [[nodiscard]] QLabel *friendName() const { return friendName_; }
    [[nodiscard]] IndexPathButton *statusButton() const { return statusButton_; }
    [[nodiscard]] QWidget *indicator() const;
    [[nodiscard]] QLabel *voiceTimeLable() const { return voiceTimeLable_; }
    [[nodiscard]] QWidget *isReadLable() const { return isReadLable_; }
    [[nodiscard]] quint64 cellMessageType() const { return cellMessageType_; }
    [[nodiscard]] EMMessagePtr message() const { return message_; }

    // Taps passed on by the bubble, and the avatar's tap.
    void messageTapAction() override;
    void messageTapActionWith(QX_EMUITapGestureRecognizer *recognizer) override;
    void iconTapAction();

protected:
    void prepareForReuse() override;
    // The emoticon layout of a text in a bubble: its width as the bubble takes it (0.65 of the
    // screen less 8 once it wraps, else its line and 13 points of margin) and its paragraph's
    // height.
    [[nodiscard]] static QSizeF emoticonLayoutSize(const QString &text);

private:
    QX_MessageServers *messageServers();
    void addMessageSendStatusWithMessage(const EMMessagePtr &message, bool sendFlage, bool hasTime);
    void setSmallVioceActionWithMessage(const EMMessagePtr &message, bool sendFlage);
    QX_EMChatIndicatorView *makeIndicator(const QRectF &frame);

    QPointer<QX_EMChatMessageTabCellView> cellView_;
    QPointer<QLabel> timeLabel_;
    QPointer<IndexPathButton> iconBtn_;
    QPointer<ImageView> iconImage_;
    QPointer<QLabel> friendName_;
    QPointer<IndexPathButton> statusButton_;
    QPointer<QX_EMChatIndicatorView> indicator_;
    QPointer<QLabel> voiceTimeLable_;
    QPointer<QWidget> isReadLable_;
    quint64 cellMessageType_ = 0;
    EMMessagePtr message_;
    WeakDelegate<QX_EMChatMessageTableViewCellDelegate> delegate_;
    QPointer<QX_MessageServers> servers_;
    QPointer<QX_MessageServers> ownServers_;
};
