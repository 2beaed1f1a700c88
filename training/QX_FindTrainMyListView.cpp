/*
 * Shows the pages of a course list and keeps their paging, while the screen does the requesting. A
 * pull goes through the shared table helpers to the subclass's report methods; the screen sends
 * the ask with the handlers from pageArrived and pageFailed, which bring the outcome back here.
 * The ask travels through the whole round, and the paging uses it to tell a current answer from a
 * stale one.
 */
#include "training/QX_FindTrainMyListView.h"

#include "core/QX_BaseViewController.h"
#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainListTable.h"
#include "training/QX_FindTrainMyCell.h"
#include "training/QX_FindTrainSearchServer.h"

#include <QPointer>

QX_FindTrainMyListView::QX_FindTrainMyListView(const QRect &frame, const QString &cellId, QWidget *parent)
    : QWidget(parent), defaultFrame_(frame), cellId_(cellId) {
    setGeometry(frame);
    // The factory copies `cellId` because it is called after the constructor has returned. The
    // pull callbacks read tab_ only when they run, by which time it has been assigned.
    tab_ = QX_FindTrainListTable::makeTable(
        this, QRect(0, 0, frame.width(), frame.height()), cellId, [cellId] { return new QX_FindTrainMyCell(cellId); },
        this, this, [this] { QX_FindTrainListTable::pullDown(tab_, [this] { reportRefresh(); }); },
        [this] {
            QX_FindTrainListTable::pullUp(
                tab_, paging_, [this](const QX_ListPaging::Ask &ask) { reportMore(ask); }, [this] { reportRefresh(); });
        });
}

void QX_FindTrainMyListView::getValueMyListView(const QList<QX_FindTrainMyEntity> &rows, qint64 pageCount,
                                                bool isAddMore) {
    // pageCame needs an ask to match the page against, so one is taken from the paging on the spot
    // for a page that nobody requested.
    paging_.pageCame(isAddMore ? paging_.askMore() : paging_.askFirst(), pageCount);
    showRows(rows, isAddMore);
}

void QX_FindTrainMyListView::showRows(const QList<QX_FindTrainMyEntity> &rows, bool isAddMore) {
    if (isAddMore) {
        rows_.append(rows);
    } else {
        rows_ = rows;
        QX_FindTrainListTable::showFromTop(tab_);
    }
    // The reload comes before showPaging: numberOfRows settles the empty text, and the paging then
    // has the last word, such as a failed first page.
    tab_->reloadData();
    showPaging();
}

void QX_FindTrainMyListView::showPaging() {
    paging_.showOn(tab_, [this] { reportRefresh(); });
}

void QX_FindTrainMyListView::cleanMyListView() {
    // Only the rows go; the paging keeps its state, and showPaging shows it on the emptied table.
    rows_.clear();
    tab_->reloadData();
    showPaging();
}

int QX_FindTrainMyListView::numberOfRows(TableView *tableView, int) {
    return QX_FindTrainListTable::rowCount(tableView, rows_.size());
}

TableViewCell *QX_FindTrainMyListView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The cast holds because the factory registered under cellId_ makes nothing but
    // QX_FindTrainMyCell.
    auto *cell = static_cast<QX_FindTrainMyCell *>(tableView->dequeueReusableCell(cellId_, path));
    // A reused cell may still carry the action of the row it showed before.
    cell->clearAction();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // value() gives an empty record for an index out of range, where at() would assert.
    cell->getValueForFindTrainCell(rows_.value(path.row));
    return cell;
}

void QX_FindTrainMyListView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row >= 0 && path.row < rows_.size()) {
        reportSelect(rows_.at(path.row));
    }
}

std::function<void(const QX_FindTrainDataDict &)> QX_FindTrainMyListView::pageArrived(QX_BaseViewController *screen,
                                                                                     const QX_ListPaging::Ask &ask) {
    // The handler may run after the screen or the list is gone, so both are tracked and either one
    // missing ends it.
    QPointer<QX_BaseViewController> host(screen);
    QPointer<QX_FindTrainMyListView> self(this);
    return [host, self, ask](const QX_FindTrainDataDict &dataDict) {
        if (!host || !self) {
            return;
        }
        // Stops before the stale check, so a dropped answer also takes the loading view away.
        host->stopLoading();
        // Text that is not a number converts to 0 as well and counts as an empty list. With a
        // total of "23" and a page count of "3", the answer to page 2 gives pageCame 3 pages and
        // its rows are appended.
        const bool none = dataDict.totalCount.toLongLong() == 0;
        if (!self->paging_.pageCame(ask, none ? 0 : dataDict.pageCount.toLongLong())) {
            return;  // a page of the list before it was asked again
        }
        if (none) {
            self->cleanMyListView();
            host->showNoticeView(QStringLiteral("暂无数据！"));
            return;
        }
        self->showRows(dataDict.myDataArr, !ask.isFirst());
    };
}

std::function<void()> QX_FindTrainMyListView::pageFailed(QX_BaseViewController *screen, const QX_ListPaging::Ask &ask) {
    QPointer<QX_BaseViewController> host(screen);
    QPointer<QX_FindTrainMyListView> self(this);
    return [host, self, ask] {
        if (!host || !self) {
            return;
        }
        host->stopLoading();
        // False means the ask is out of date: its failure changes nothing in the list and shows no
        // notice.
        if (!self->paging_.pageFailed(ask)) {
            return;
        }
        // A list without rows says that it failed and can be tried again, never "暂无数据".
        self->showPaging();
        host->showNoticeView(QStringLiteral("网络错误！"));
    };
}

QX_FIndTrainDetailViewCotroller *QX_FindTrainMyListView::detailFor(const QX_FindTrainMyEntity &entity) {
    // Created without a parent; the caller adds its own booked or collected marks and then pushes
    // it.
    auto *detail = new QX_FIndTrainDetailViewCotroller;
    detail->setTrainId(entity.courseId);
    detail->setCompanyId(entity.companyId);
    detail->setCouseName(entity.courseName);
    detail->setIsOverdue(entity.isOverdue);
    detail->setTid(entity.tid);
    return detail;
}
