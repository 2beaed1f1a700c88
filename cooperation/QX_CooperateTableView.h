#pragma once

#include "cooperation/QX_CooperateEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_ListPaging.h"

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
// the view counts (fixed at creation), and the list's paging. The owner sends each page the
// paging asks for and hands back its rows (pageArrived) or its failure (pageFailed): the replies
// carry no page count, so a page shorter than a full one is the last, and the footer then says
// there is no more and asks for nothing; a page that did not come is asked again.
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
    // The paging every request of a page asks first.
    [[nodiscard]] QX_ListPaging &paging() { return paging_; }
    // The rows of `ask` came: they replace (page 1) or extend the rows. False when the list was
    // asked again since (the rows are dropped).
    bool pageArrived(const QX_ListPaging::Ask &ask, const QList<QX_CooperateEntity> &records);
    // `ask` did not come: the rows stay, the footer says so; a first page that failed leaves a list
    // without rows saying so, a tap running `retry`. False for an older load's failure.
    bool pageFailed(const QX_ListPaging::Ask &ask, const std::function<void()> &retry);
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
    QX_ListPaging paging_;
    WeakDelegate<QX_CooperateTableViewDelegate> selectedDelegate_;
};
