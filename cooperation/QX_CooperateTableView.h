#pragma once

#include "cooperation/QX_CooperateEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>

// Told which project row the user tapped.
class QX_CooperateTableViewDelegate {
public:
    virtual ~QX_CooperateTableViewDelegate() = default;
    virtual void selectedAtIndexPath(const IndexPath &path, const QX_CooperateEntity &entity) {
        Q_UNUSED(path) Q_UNUSED(entity)
    }
};

// The table of every cooperation project list: one section, rows of 80 points, with or without
// the view counts (fixed at creation). Paging and refreshing belong to the owner, which replaces
// or extends `datasourceArr`, reloads and says how many rows the page brought (pageArrived): the
// replies carry no page count, so a page shorter than a full one is the last, and the footer then
// says there is no more and asks for nothing.
class QX_CooperateTableView final : public TableView, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;
    // What a list shows when a page could not be had (failed, refused or misshapen).
    static const QString kListFailed;

    QX_CooperateTableView(const QRect &frame, Style style, bool isShowBro, QWidget *parent = nullptr);

    [[nodiscard]] bool isShow() const { return isShow_; }
    QList<QX_CooperateEntity> datasourceArr;
    void setSelectedDelegate(QX_CooperateTableViewDelegate *delegate) { selectedDelegate_ = delegate; }
    // A page of `rows` rows has been shown.
    void pageArrived(qsizetype rows);
    // What the list says in place of rows when it has none (UITableView_EmptyData); without one
    // (the project search) an empty list shows its page.
    void setEmptyMessage(const QString &message) { emptyMessage_ = message; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    using TableView::cellForRow;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    bool isShow_ = false;
    QString emptyMessage_;
    WeakDelegate<QX_CooperateTableViewDelegate> selectedDelegate_;
};
