#pragma once

#include "im/QX_UserBookEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QString>
#include <QWidget>

class ImageView;
class QLabel;
class QX_IndexPathButton;

// A person's row: avatar, name with the sex icon after it, member number and the add button
// ("已添加" for a friend).
class QX_MayBeKnowTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "QX_MayBeKnowTableViewCell"

    explicit QX_MayBeKnowTableViewCell(QWidget *parent = nullptr);

    // Drops the five views; the next fill builds fresh ones.
    void clearAction();
    void relayoutWithModel(const QX_UserBookEntity &model);
    // The button after a friend request went out without verification.
    static void markAdded(QX_IndexPathButton *button);

    ImageView *personIconImageView();
    QLabel *personNameLabel();
    QLabel *personIdLabel();
    ImageView *sexImageView();
    QX_IndexPathButton *addFriendButton();

private:
    ImageView *personIconImageView_ = nullptr;
    QLabel *personNameLabel_ = nullptr;
    QLabel *personIdLabel_ = nullptr;
    ImageView *sexImageView_ = nullptr;
    QX_IndexPathButton *addFriendButton_ = nullptr;
};

class QX_MayBeKnowViewDelegate {
public:
    virtual ~QX_MayBeKnowViewDelegate() = default;
    virtual void _didSelectRowAtIndexPath(const QString &userId, const QString &isFriends) {
        Q_UNUSED(userId) Q_UNUSED(isFriends)
    }
    virtual void maybeKnowAddButtonClicked(QX_IndexPathButton *button, const QX_UserBookEntity &user) {
        Q_UNUSED(button) Q_UNUSED(user)
    }
    virtual void refreshFriendData() {}
    // The page after the last one shown.
    virtual void loadMoreFriendDataWith(int pageNow) { Q_UNUSED(pageNow) }
};

// The people list: a plain table with pull-down refresh and pull-up load-more. The page
// number is the screen's: the view asks for the page after the one it was last given, so a
// refused or failed page is asked for again. One pull-up asks once: the footer stays busy until
// the screen ends it.
class QX_MayBeKnowView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_MayBeKnowView(const QRect &frame, const QList<QX_UserBookEntity> &rows, QWidget *parent = nullptr);

    void setDelegate(QX_MayBeKnowViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] TableView *maybeKnowTableView() const { return maybeKnowTableView_; }
    [[nodiscard]] const QList<QX_UserBookEntity> &dataArray() const { return dataArray_; }
    [[nodiscard]] QList<QX_UserBookEntity> &rows() { return dataArray_; }
    void setPageNow(int pageNow) { pageNow_ = pageNow; }
    [[nodiscard]] int pageNow() const { return pageNow_; }

    void renovateView(const QList<QX_UserBookEntity> &rows);
    // Appends (`addMore`) or replaces the rows, then reloads.
    void setRefreshFriendData(const QList<QX_UserBookEntity> &rows, bool addMore);
    void reloadData();
    // The pull-up is over (its page arrived, failed or was refused): the footer may load again.
    void endLoadMore();
    // After a page: whether another may follow; without one the footer says so and asks nothing.
    void setHasMoreData(bool hasMore);

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void refreshFriendData();
    void loadMoreRefreshFriendData();
    void addFriendButtonClick(QX_IndexPathButton *button);

    WeakDelegate<QX_MayBeKnowViewDelegate> delegate_;
    TableView *maybeKnowTableView_ = nullptr;
    QList<QX_UserBookEntity> dataArray_;
    int pageNow_ = 1;
};
