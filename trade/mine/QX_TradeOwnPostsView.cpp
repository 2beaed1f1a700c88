/*
 * Drives a table of the user's own posts whose rows are supplied by a derived class through
 * rowCount, rowId and fillCell. Pull gestures become refreshAsked or pageAsked calls, and the
 * answers come back through pageCame, pageEnded or pageFailed with the Ask they belong to. In each
 * of these the paging judges the Ask first, and the table and footer change only when it is
 * accepted.
 */
#include "trade/mine/QX_TradeOwnPostsView.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/UITableView_EmptyData.h"

#include <QPointer>

QX_TradeOwnPostsView::QX_TradeOwnPostsView(const QRect &frame, const Look &look, QWidget *parent)
    : QWidget(parent), look_(look), deleteConfirm_(look.deleteTitle, look.destructiveTitle) {
    setGeometry(frame);
    table_ = new TableView(TableView::Style::Plain, this);
    table_->setGeometry(0, 0, frame.width(), frame.height());
    table_->registerCell(look_.cellId, look_.makeCell);
    // An empty footer of no height: no separator lines follow the last row.
    auto *footer = new QWidget;
    footer->resize(frame.width(), 0);
    table_->setTableFooterView(footer);
    table_->setDataSource(this);
    table_->setDelegate(this);
    // The pull callbacks hold a QPointer, so one that fires after the view is gone does nothing.
    QPointer<QX_TradeOwnPostsView> self(this);
    table_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadRefreshData();
        }
    }));
    table_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->loadMoreRefreshData();
        }
    }));
}

bool QX_TradeOwnPostsView::pageCame(const QX_ListPaging::Ask &ask, qint64 pageCount,
                                    const std::function<void()> &takeRows) {
    if (!paging_.pageCame(ask, pageCount)) {
        return false;
    }
    // The order matters: the derived class stores the rows first, because reloadData reads them
    // back through rowCount, and the footer is set last from the paging's new state.
    takeRows();
    table_->reloadData();
    showPaging();
    return true;
}

bool QX_TradeOwnPostsView::pageEnded(const QX_ListPaging::Ask &ask, qint64 pageCount) {
    if (!paging_.pageEnded(ask, pageCount)) {
        return false;
    }
    showPaging();
    return true;
}

bool QX_TradeOwnPostsView::pageFailed(const QX_ListPaging::Ask &ask) {
    if (!paging_.pageFailed(ask)) {
        return false;
    }
    showPaging();
    return true;
}

void QX_TradeOwnPostsView::showPaging() {
    QPointer<QX_TradeOwnPostsView> self(this);
    // The callback passed here is the retry, and it asks for page 1 again through refreshAsked.
    paging_.showOn(table_, [self] {
        if (self) {
            self->refreshAsked();
        }
    });
}

void QX_TradeOwnPostsView::loadRefreshData() {
    if (LoadMoreFooter *footer = table_->loadMoreFooter()) {
        footer->endLoading();
    }
    refreshAsked();
    // The header is ended as soon as the request has been asked for, not when its answer arrives.
    // Ending the footer first leaves no pull control spinning.
    if (RefreshHeader *header = table_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_TradeOwnPostsView::loadMoreRefreshData() {
    if (RefreshHeader *header = table_->refreshHeader()) {
        header->endRefreshing();
    }
    // Nothing while a page (page 1 of a pull-down too) is on its way, nor after the last page.
    if (const QX_ListPaging::Ask ask = paging_.askMore()) {
        pageAsked(ask);
    }
    if (LoadMoreFooter *footer = table_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_TradeOwnPostsView::askDelete(qint64 row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    deleteId_ = rowId(int(row));
    // The post deleted is the one asked for, wherever the list has it by the time the sheet is
    // answered; nothing when it is no longer there.
    QPointer<QX_TradeOwnPostsView> self(this);
    deleteConfirm_.show(this, [self] {
        if (!self) {
            return;
        }
        // If row 4 was asked for and a reload has since moved that post to row 1, row 1 is what
        // gets deleted.
        const int now = self->rowOfId(self->deleteId_);
        if (now >= 0) {
            self->deleteConfirmed(now);
        }
    });
}

int QX_TradeOwnPostsView::rowOfId(const QString &id) const {
    // Before any delete was asked for, deleteId_ is empty. Without this check it would match a row
    // whose rowId is empty, such as the base class's default.
    if (id.isEmpty()) {
        return -1;
    }
    for (int row = 0; row < rowCount(); ++row) {
        if (rowId(row) == id) {
            return row;
        }
    }
    return -1;
}

int QX_TradeOwnPostsView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(section)
    const int count = rowCount();
    // Updated here because the table asks for its row count when it reloads, which keeps the empty
    // text in step with the rows.
    UITableView_EmptyData::tableViewDisplayWitMsg(tableView, QStringLiteral("暂无数据"), quint64(count));
    return count;
}

TableViewCell *QX_TradeOwnPostsView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(look_.cellId, path);
    fillCell(cell, path);
    return cell;
}

int QX_TradeOwnPostsView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return look_.rowHeight;
}

void QX_TradeOwnPostsView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row >= 0 && path.row < rowCount()) {
        rowSelected(path.row);
    }
}
