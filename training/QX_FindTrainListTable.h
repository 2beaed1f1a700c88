#pragma once

#include "platform/ui/TableView.h"
#include "uikit/QX_ListPaging.h"

#include <QString>
#include <functional>

class QWidget;

// The course lists of the training area (the search results, the booked and the collected
// courses) share their table: plain, rows of 80 points, no separators after the last row, "暂无数据"
// when empty, a pull-down that reloads and a pull-up that asks for the next page.
namespace QX_FindTrainListTable {

// A table over `frame` of `owner`, serving `cellId` through `factory`; the two pulls call their
// actions (the table's controls hold the owner weakly).
TableView *makeTable(QWidget *owner, const QRect &frame, const QString &cellId,
                     std::function<TableViewCell *()> factory, TableViewDataSource *dataSource,
                     TableViewDelegate *delegate, std::function<void()> pulledDown,
                     std::function<void()> pulledUp);

// The row count of the table, settling its "暂无数据".
[[nodiscard]] int rowCount(TableView *table, qsizetype rows);

// A first page's rows show from the top: left at the end, the footer would stay in view and ask
// for a second page nobody pulled for.
void showFromTop(TableView *table);

// A pull-down: the footer stops, `reload` runs, the header stops at once.
void pullDown(TableView *table, const std::function<void()> &reload);
// A pull-up: the header stops, `more` gets the paging's next page while there is one (the first
// page again while none came), and the footer shows the paging (`reload` for a tap on a failed
// first page).
void pullUp(TableView *table, QX_ListPaging &paging, const std::function<void(const QX_ListPaging::Ask &)> &more,
            const std::function<void()> &reload);

}  // namespace QX_FindTrainListTable
