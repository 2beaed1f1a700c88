#pragma once

#include "chat/QX_EMBaseView.h"
#include "chat/QX_EMChatCellMenuView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QMultiHash>
#include <QPointer>
#include <QSet>
#include <functional>

class IndexPathButton;
class QX_IndexLongPressGestureRecognizer;
class QX_KitLongPressRecognizer;
class QX_MessageServers;

// What the chat screen hears from its message list. Every call is optional.
class QX_EMChatMessageViewDelegate {
public:
    virtual ~QX_EMChatMessageViewDelegate() = default;
    virtual void _tableView(TableView *tableView, const IndexPath &indexPath) { Q_UNUSED(tableView) Q_UNUSED(indexPath) }
    // The resend mark of a failed message was tapped; the button carries the message.
    virtual void _statusButtonAction(IndexPathButton *button) { Q_UNUSED(button) }
    virtual void _forwardMessageWithMsg(const EMMessagePtr &message) { Q_UNUSED(message) }
    virtual void _deleteMessageWithMsg(const EMMessagePtr &message, const IndexPath &indexPath) {
        Q_UNUSED(message) Q_UNUSED(indexPath)
    }
    virtual void _copyTextMessageWithMsgText(const QString &text) { Q_UNUSED(text) }
    // The bubble actions get the message acted on as a value of their own, never a reference into
    // a row: acting may draw the rows again (a download sets its row spinning), and a cell then
    // shows another row. The cell is the one showing the message at the call, for what is drawn
    // in it at once.
    virtual void _playVideoMsg(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
        Q_UNUSED(message) Q_UNUSED(cell)
    }
    virtual void _downloadFile(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
        Q_UNUSED(fileType) Q_UNUSED(message) Q_UNUSED(cell)
    }
    virtual void _messageCellClicked(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
        Q_UNUSED(message) Q_UNUSED(cell)
    }
    virtual void _messageTapActionWith(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) {
        Q_UNUSED(fileType) Q_UNUSED(message) Q_UNUSED(cell)
    }
    // A row was drawn (anew, or again) with the cell.
    virtual void _messageCellShown(QX_EMChatMessageTableViewCell *cell) { Q_UNUSED(cell) }
    virtual void _FriendiconTapActionWithMessageFriendId(const QString &account) { Q_UNUSED(account) }
};

// The message list of a chat with one friend (view type 0) or one circle (1): one row per message,
// oldest first, each with the time label its gap from the previous message calls for (the first
// row always, later rows after more than two minutes), the bubble of its view type (0 to 10), and
// a long-press menu by type. Taps, menu choices and avatar taps go to the delegate, the chat screen.
class QX_EMChatMessageView final : public QX_EMBaseView,
                                   public TableViewDataSource,
                                   public TableViewDelegate,
                                   public QX_EMChatMessageTableViewCellDelegate,
                                   public QX_EMChatCellMenuViewDelegate {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 800;

    QX_EMChatMessageView(const QRectF &frame, quint64 viewType, const QList<EMMessagePtr> &currentMessageArray,
                         QWidget *parent = nullptr);
    ~QX_EMChatMessageView() override;

    // Replaces the rows whose message has this message's id (found by the id, however long the
    // list), else appends it; the table is not redrawn (updateTableView() or a reload shows it).
    void reloadTableViewWithMessage(const EMMessagePtr &message);
    // Replaces every row and reloads the table.
    void reloadTableViewWithMessageArray(const QList<EMMessagePtr> &messages);
    // Puts older messages (oldest first) above the first row; the rows shown stay as they are.
    // Only the new rows' heights are asked, and the former first row is drawn again (its time
    // label now follows its gap from the row above). A message the list holds already (one that
    // came late, with an older time) is not shown twice. The number of rows put in.
    int insertOlderMessages(const QList<EMMessagePtr> &older);
    // Brings the table to the list: the rows appended since it last heard are inserted (only
    // their heights are asked), the replaced ones and the row under each (whose time label
    // follows the row above) are drawn again, every other row stays as it is; the work follows
    // the change, not the length of the list.
    void updateTableView();
    // Takes the rows of this message id out of the list and the table (the row under each gets
    // its time label again); false when no row has it.
    bool removeMessagesWithId(const QString &messageId);
    // The rows on screen are drawn again from their messages (a message changed in place: its
    // send state, a download).
    void reloadVisibleRows();
    // Scrolls, animated, until the last row is at the bottom; nothing without rows.
    void scrollToBottom();
    // Whether the signed-in user sent the message.
    [[nodiscard]] bool sendMesageFlageWith(const EMMessagePtr &message) const;
    [[nodiscard]] static quint64 makeChatMessageViewTypeWithMessage(const EMMessagePtr &message);
    // The time label of a row: the send time for the first row, else the gap rule.
    [[nodiscard]] QString timeStringForRow(int row) const;

    [[nodiscard]] TableView *chatTableView();
    [[nodiscard]] const QList<EMMessagePtr> &datasource() const { return datasource_; }
    void setDelegate(QX_EMChatMessageViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EMChatMessageViewDelegate *delegate() const { return delegate_.get(); }
    void setCancleBlock(std::function<void()> block) { cancleBlock_ = std::move(block); }
    [[nodiscard]] quint64 fileType() const { return fileType_; }
    [[nodiscard]] QX_EMChatCellMenuView *msgMenuView() const { return msgMenuView_; }
    // Runs the cancel block (a tap on, or a drag of, the list).
    void tapRecognizerAction();
    // The long press of a row (also what a recognizer reports).
    void messageCellLong(QX_IndexLongPressGestureRecognizer *recognizer);
    void statusButtonAction(IndexPathButton *button);

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;

    // QX_EMChatMessageTableViewCellDelegate
    void messageCellTapWithMessage(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override;
    void messageTapActionWith(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override;
    void _iconTapActionWithMessageFriendId(const QString &account) override;

    // QX_EMChatCellMenuViewDelegate: each choice acts on the message that was pressed, found
    // by its id where it stands now (rows may have come or gone while the menu was open); one
    // that left the list meanwhile takes no action.
    void copyMessage(const IndexPath &indexPath) override;
    void forwardMessage(const IndexPath &indexPath) override;
    void playVideoMessage(const IndexPath &indexPath) override;
    void downloadFileMessage(const IndexPath &indexPath) override;
    void deleteMessage(const IndexPath &indexPath) override;
    void collectMessage(const IndexPath &indexPath) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] EMMessagePtr messageAt(const IndexPath &indexPath) const;
    // The row of the message the open menu was made for, where it stands now; invalid when it
    // left the list.
    [[nodiscard]] IndexPath menuMessageRow();
    [[nodiscard]] QX_EMChatMessageTableViewCell *visibleCellAt(const IndexPath &indexPath) const;
    void indexRows();
    // The rows whose message has the id, from the index (made again after rows were taken out).
    [[nodiscard]] QList<int> rowsOfId(const QString &messageId);

    QPointer<TableView> chatTableView_;
    QList<EMMessagePtr> datasource_;
    // Each message id's rows. Rows are appended or replaced in place while messages come in, so
    // the index follows them; a removal or a new list makes it again when next asked.
    QMultiHash<QString, int> rowsOfId_;
    bool rowsOfIdValid_ = false;
    // Ids of rows replaced since the table last heard.
    QSet<QString> replacedIds_;
    WeakDelegate<QX_EMChatMessageViewDelegate> delegate_;
    std::function<void()> cancleBlock_;
    QPointer<QX_EMChatCellMenuView> msgMenuView_;
    // The id of the message the menu was made for.
    QString menuMessageId_;
    QPointer<QX_MessageServers> mesageServers_;
    quint64 fileType_ = 0;
};
