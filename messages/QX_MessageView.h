#pragma once

#include "platform/im/EMConversation.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class ImageView;
class QLabel;
class QX_FieldButton;
class QX_MessageCell;

class QX_MessageViewDelegate {
public:
    virtual ~QX_MessageViewDelegate() = default;
    virtual void messageViewMayKnowBtnClicked(QAbstractButton *button) { Q_UNUSED(button) }
    virtual void messageViewMessageBtnClicked(QAbstractButton *button) { Q_UNUSED(button) }
    // Fill a new row cell, a row was tapped, the delete action of a row was chosen.
    virtual void messageViewTableView(TableView *tableView, const IndexPath &indexPath, QX_MessageCell *cell) {
        Q_UNUSED(tableView) Q_UNUSED(indexPath) Q_UNUSED(cell)
    }
    virtual void messageViewTableViewDidSelectRow(TableView *tableView, const IndexPath &indexPath) {
        Q_UNUSED(tableView) Q_UNUSED(indexPath)
    }
    virtual void messageViewTableViewDeleteRow(TableView *tableView, const IndexPath &indexPath) {
        Q_UNUSED(tableView) Q_UNUSED(indexPath)
    }
};

// The conversation list of the quick-message tab: a header with the entries "可能认识的人" and
// "验证消息" (with a red dot for new command messages), then one 70-point row per conversation,
// each with a "删除" swipe action.
class QX_MessageView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static const QString kMayKnowTitle;  // "可能认识的人"
    static const QString kInboxTitle;    // "验证消息"
    static const QString kNotKeptNotice;  // "存储空间不足，新消息未能保存"

    explicit QX_MessageView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_MessageViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_MessageViewDelegate *delegate() const { return delegate_.get(); }

    // The conversations shown; the row index is the list index.
    [[nodiscard]] QList<EMConversationPtr> &messageArr() { return messageArr_; }
    void setMessageArr(const QList<EMConversationPtr> &conversations) { messageArr_ = conversations; }

    // Shows the red dot for a non-empty list of command messages, hides it otherwise.
    void receiveCmdMessages(const QList<EMMessagePtr> &messages);
    void setRedPointShown(bool shown);
    // The band above the list that says the messages that came could not be kept (a full disk):
    // the list stands below it, whole, never under it.
    void setNotKeptNoticeShown(bool shown);
    [[nodiscard]] QLabel *notKeptNotice() const { return notKeptNotice_; }

    [[nodiscard]] TableView *msgTableView() const { return msgTableView_; }
    [[nodiscard]] QWidget *headerView() const { return headerView_; }
    [[nodiscard]] QX_FieldButton *mayKnowBtn() const { return mayKnowBtn_; }
    [[nodiscard]] QX_FieldButton *messageBtn() const { return messageBtn_; }
    [[nodiscard]] QWidget *redPointView() const { return redPointView_; }

    // TableViewDataSource / TableViewDelegate
    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] bool canEditRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] QList<TableSwipeAction> trailingSwipeActions(TableView *tableView, const IndexPath &path) override;

private:
    [[nodiscard]] QX_FieldButton *createButtonWithButtonFrame(const QRect &frame, const QString &title);
    void buildHeader();
    void layoutParts();

    WeakDelegate<QX_MessageViewDelegate> delegate_;
    QList<EMConversationPtr> messageArr_;
    TableView *msgTableView_ = nullptr;
    QWidget *headerView_ = nullptr;
    QX_FieldButton *mayKnowBtn_ = nullptr;
    QX_FieldButton *messageBtn_ = nullptr;
    QWidget *redPointView_ = nullptr;
    QLabel *notKeptNotice_ = nullptr;
};
