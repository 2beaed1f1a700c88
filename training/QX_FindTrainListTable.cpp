/*
 * Builds the table the course lists share and fixes the order in which its pull controls stop and
 * its actions run. The functions keep no state of their own: table, paging and actions come in
 * with each call. The callbacks given to makeTable are meant to route through pullDown and pullUp,
 * which stop the opposite control before anything is asked for.
 */
#include "training/QX_FindTrainListTable.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/UITableView_EmptyData.h"

#include <QPointer>

namespace QX_FindTrainListTable {

TableView *makeTable(QWidget *owner, const QRect &frame, const QString &cellId,
                     std::function<TableViewCell *()> factory, TableViewDataSource *dataSource,
                     TableViewDelegate *delegate, std::function<void()> pulledDown,
                     std::function<void()> pulledUp) {
    auto *table = new TableView(TableView::Style::Plain, owner);
    table->setGeometry(frame);
    table->registerCell(cellId, std::move(factory));
    table->setRowHeight(80);
    // An empty footer of no height: no separator lines follow the last row.
    auto *footer = new QWidget;
    footer->resize(frame.width(), 0);
    table->setTableFooterView(footer);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    // The table keeps the callbacks after this call, and they may capture the owner as a raw
    // pointer. The QPointer turns null once the owner is destroyed, so a late pull runs nothing.
    QPointer<QWidget> self(owner);
    table->setRefreshHeader(new RefreshHeader([self, pulledDown = std::move(pulledDown)] {
        if (self) {
            pulledDown();
        }
    }));
    table->setLoadMoreFooter(new LoadMoreFooter([self, pulledUp = std::move(pulledUp)] {
        if (self) {
            pulledUp();
        }
    }));
    table->show();
    return table;
}

int rowCount(TableView *table, qsizetype rows) {
    UITableView_EmptyData::tableViewDisplayWitMsg(table, QStringLiteral("暂无数据"), quint64(rows));
    return int(rows);
}

void showFromTop(TableView *table) {
    // While the header is refreshing the offset is left alone, so the list does not jump under it.
    if (!table->refreshHeader()->isRefreshing()) {
        table->setContentOffset(QPoint(0, 0));
    }
}

void pullDown(TableView *table, const std::function<void()> &reload) {
    table->loadMoreFooter()->endLoading();
    reload();
    table->refreshHeader()->endRefreshing();
}

void pullUp(TableView *table, QX_ListPaging &paging, const std::function<void(const QX_ListPaging::Ask &)> &more,
            const std::function<void()> &reload) {
    table->refreshHeader()->endRefreshing();
    // An ask that tests false means there is no page to request. showOn runs in both cases, and
    // after `more`, so the footer shows the state this pull has led to.
    if (const QX_ListPaging::Ask ask = paging.askMore()) {
        more(ask);
    }
    paging.showOn(table, reload);
}

}  // namespace QX_FindTrainListTable
