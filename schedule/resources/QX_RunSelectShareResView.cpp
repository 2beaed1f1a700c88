/*
 * Shows the pages of a resource search and keeps the user's ticks across reloads. Pulls become
 * calls to the delegate, and replies return through pageCame or pageFailed with the Ask they
 * answer. The paging object decides whether a reply still counts, and only then do the rows
 * change. Ticks live in two places, the selection list and the flag on each row, and every change
 * has to keep both in step.
 */
#include "schedule/resources/QX_RunSelectShareResView.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"

#include <QPointer>

#include <algorithm>

namespace {
const QString kSelectShareResCellId = QStringLiteral("cellID");
constexpr int kSelectShareResRowHeight = 40;
}  // namespace

QX_RunSelectShareResView::QX_RunSelectShareResView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    resTab_ = new TableView(TableView::Style::Plain, this);
    resTab_->setGeometry(0, 0, frame.width(), frame.height());
    resTab_->setAutoFillBackground(true);
    QPalette white = resTab_->palette();
    white.setColor(QPalette::Window, Qt::white);
    resTab_->setPalette(white);
    resTab_->setShowsVerticalScrollIndicator(false);
    resTab_->setRowHeight(kSelectShareResRowHeight);
    resTab_->setTableFooterView(new QWidget);
    resTab_->setDataSource(this);
    resTab_->setDelegate(this);
    // The header and footer callbacks hold a QPointer, so one that runs after the view is
    // destroyed does nothing.
    QPointer<QX_RunSelectShareResView> self(this);
    resTab_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadRefreShareResData();
        }
    }));
    resTab_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->loadRefreMoreShareResData();
        }
    }));
}

// Shows rows without a request of its own: it takes an Ask and answers it at once, so the paging
// state moves through the same steps as for a real reply. The rows are shown whatever the paging
// returns.
void QX_RunSelectShareResView::setShareResWithEntityArr(const QList<QX_RunSelectShareResEntity> &entities,
                                                        int pageNow, int pageCount, bool isAddMore) {
    Q_UNUSED(pageNow)
    const QX_ListPaging::Ask ask = isAddMore ? paging_.askMore() : paging_.askFirst();
    paging_.pageCame(ask, pageCount);
    showRows(entities, isAddMore);
}

bool QX_RunSelectShareResView::pageCame(const QX_ListPaging::Ask &ask, const QList<QX_RunSelectShareResEntity> &entities,
                                        qint64 pageCount) {
    // The paging is asked first, because an outdated reply must leave both the rows and the page
    // state untouched.
    if (!paging_.pageCame(ask, pageCount)) {
        return false;
    }
    showRows(entities, !ask.isFirst());
    return true;
}

bool QX_RunSelectShareResView::pageFailed(const QX_ListPaging::Ask &ask) {
    if (!paging_.pageFailed(ask)) {
        return false;
    }
    // Only the paging display is renewed; the rows and ticks already there stay usable after a
    // failure.
    showPaging();
    return true;
}

void QX_RunSelectShareResView::showRows(const QList<QX_RunSelectShareResEntity> &entities, bool isAddMore) {
    QList<QX_RunSelectShareResEntity> rows = entities;
    for (QX_RunSelectShareResEntity &row : rows) {
        // New records arrive unticked, so each gets its tick back by looking up its id among the
        // ticked records. This works on a copy, as the caller's list is const.
        row.isSelect = std::any_of(selectArr_.cbegin(), selectArr_.cend(), [&row](const QX_RunSelectShareResEntity &t) {
            return t.resourceId == row.resourceId;
        });
    }
    if (isAddMore) {
        daraArr_.append(rows);
    } else {
        daraArr_ = rows;
    }
    resTab_->reloadData();
    showPaging();
}

void QX_RunSelectShareResView::showPaging() {
    // The callback handed over here loads the first page again, not the next one.
    paging_.showOn(resTab_, [this] { loadRefreShareResData(); });
}

void QX_RunSelectShareResView::loadRefreShareResData() {
    // Ends a pull-up indicator before reloading, so that header and footer are not both active.
    if (LoadMoreFooter *footer = resTab_->loadMoreFooter()) {
        footer->endLoading();
    }
    if (QX_RunSelectShareResViewDelegate *delegate = delegate_.get()) {
        delegate->refreShareResData();
    }
    // Ended as soon as the delegate returns, without waiting for the reply; the controller shows
    // its own loading state meanwhile.
    if (RefreshHeader *header = resTab_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_RunSelectShareResView::loadRefreMoreShareResData() {
    if (RefreshHeader *header = resTab_->refreshHeader()) {
        header->endRefreshing();
    }
    // The server counts its pages; none beyond the last, and a count of 0 means one page at most.
    QX_RunSelectShareResViewDelegate *delegate = delegate_.get();
    // Without a delegate no Ask is taken from the paging, since nobody would request or answer
    // that page. The default Ask tests false and skips the call below.
    const QX_ListPaging::Ask ask = delegate ? paging_.askMore() : QX_ListPaging::Ask{};
    if (ask) {
        delegate->loadMoreShareResDataWithPageNow(ask);
    }
    showPaging();
}

int QX_RunSelectShareResView::numberOfRows(TableView *, int) {
    return int(daraArr_.size());
}

TableViewCell *QX_RunSelectShareResView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_RunSelectShareResCell *>(tableView->dequeueReusableCell(kSelectShareResCellId));
    if (!cell) {
        cell = new QX_RunSelectShareResCell(kSelectShareResCellId);
    }
    // A reused cell may come from another row, so delegate, index and contents are all set again.
    // The index must match the row, because the button's tag is built from it.
    cell->setDelegate(this);
    cell->setIndex(path.row);
    cell->setValueWithEntity(daraArr_.at(path.row));
    return cell;
}

void QX_RunSelectShareResView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    // Checked before the record is read, so a row outside the current list opens nothing.
    if (path.row < 0 || path.row >= daraArr_.size()) {
        return;
    }
    if (QX_RunSelectShareResViewDelegate *delegate = delegate_.get()) {
        delegate->shareResViewDidSelectShareResEntity(daraArr_.at(path.row));
    }
}

void QX_RunSelectShareResView::cellSelectedBtnClick(int tag) {
    // Tag 1003 means row 3. A tag of 999 gives -1 and is rejected below, as is a row past the end.
    const int row = tag - QX_RunSelectShareResCell::kTagBase;
    if (row < 0 || row >= daraArr_.size()) {
        return;
    }
    QX_RunSelectShareResEntity &record = daraArr_[row];
    record.isSelect = !record.isSelect;
    const QString id = record.resourceId;
    // Any earlier entry with this id goes first, whether the tick is being set or cleared, so an
    // id is never held twice. With A and B ticked, clearing and setting A again gives the order B,
    // A.
    selectArr_.removeIf([&id](const QX_RunSelectShareResEntity &t) { return t.resourceId == id; });
    if (record.isSelect) {
        selectArr_.append(record);
    }
    // Every row of the same resource shows the same tick.
    for (QX_RunSelectShareResEntity &other : daraArr_) {
        if (other.resourceId == id) {
            other.isSelect = record.isSelect;
        }
    }
    resTab_->reloadData();
}
