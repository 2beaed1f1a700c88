/*
 * Connects a member list to its screen: the view is its table's data source and delegate at once,
 * and reports taps through a small interface of its own. Members go in as a whole list, and the
 * table's row numbers index that list.
 */
#pragma once

#include "im/QX_EMGroupMemberEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QWidget>

// Told of a tapped member row.
class QX_EMGroupMemberListViewDelegate {
public:
    virtual ~QX_EMGroupMemberListViewDelegate() = default;
    // The empty default lets an implementer leave taps unhandled; path.row is the member's
    // position in the list.
    virtual void tableViewSelectRowAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) {
        Q_UNUSED(path) Q_UNUSED(member)
    }
};

// A circle's members as one column of 60-point rows. Rows offer no swipe action.
class QX_EMGroupMemberListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    // The two flags belong to the screen; the view does not use them.
    QX_EMGroupMemberListView(const QRect &frame, int viewType, bool shouldEditing, bool shouldDelete,
                             QWidget *parent = nullptr);

    void setDelegate(QX_EMGroupMemberListViewDelegate *delegate) { delegate_ = delegate; }
    void setMessageWithDataArray(const QList<QX_EMGroupMemberEntity> &members);
    // This is a reference into the view: the next setMessageWithDataArray changes what it shows,
    // and it must not outlive the view.
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &dataSource() const { return dataSource_; }
    [[nodiscard]] TableView *listView() const { return listView_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    bool canEditRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    int viewType_ = 0;
    QList<QX_EMGroupMemberEntity> dataSource_;
    // A child of this view, so Qt deletes it along with the view.
    TableView *listView_ = nullptr;
    WeakDelegate<QX_EMGroupMemberListViewDelegate> delegate_;
};
