/*
 * Shows cooperation projects as a single-section table that is its own data source and delegate
 * and keeps its rows in datasourceArr. The owner requests a page and hands the result to
 * pageArrived or pageFailed; both first ask paging_ whether that ask is still current, before
 * anything on screen changes. A tap goes out through selectedDelegate_ together with the row's
 * entity.
 */
#include "cooperation/QX_CooperateTableView.h"

#include "cooperation/QX_CooperateServers.h"
#include "cooperation/QX_CooperateTableViewCell.h"
#include "uikit/UITableView_EmptyData.h"

#include <cstdlib>

namespace {
const QString kCooperCellIdentifier = QStringLiteral("cooperCell");
}

const QString QX_CooperateTableView::kListFailed = QStringLiteral("网络错误！");

QX_CooperateTableView::QX_CooperateTableView(const QRect &frame, Style style, bool isShowBro, QWidget *parent)
    : TableView(style, parent), isShow_(isShowBro) {
    setGeometry(frame);
    setDataSource(this);
    setDelegate(this);
    setShowsVerticalScrollIndicator(false);
}

bool QX_CooperateTableView::pageArrived(const QX_ListPaging::Ask &ask, const QList<QX_CooperateEntity> &records) {
    // A full page may have one after it; a shorter one is the last.
    const bool full = records.size() >= std::atoi(QX_CooperateServers::kPageSize);
    // With a page size of 10, a page 1 of 10 records tells the paging that page 2 exists, and one
    // of 7 makes page 1 the last. A total of exactly 20 costs one more request, whose empty page 3
    // ends the list.
    if (!paging_.pageCame(ask, full ? ask.page + 1 : ask.page)) {
        return false;
    }
    if (ask.isFirst()) {
        datasourceArr = records;
    } else {
        datasourceArr.append(records);
    }
    reloadData();
    paging_.showOn(this, {});
    return true;
}

bool QX_CooperateTableView::pageFailed(const QX_ListPaging::Ask &ask, const std::function<void()> &retry) {
    if (!paging_.pageFailed(ask)) {
        return false;
    }
    paging_.showOn(this, retry);
    return true;
}

int QX_CooperateTableView::numberOfRows(TableView *, int) {
    const int rows = int(datasourceArr.size());
    if (!emptyMessage_.isEmpty()) {
        UITableView_EmptyData::tableViewDisplayWitMsg(this, emptyMessage_, quint64(rows));
    }
    return rows;
}

TableViewCell *QX_CooperateTableView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_CooperateTableViewCell *>(tableView->dequeueReusableCell(kCooperCellIdentifier));
    if (!cell) {
        cell = new QX_CooperateTableViewCell(kCooperCellIdentifier);
    }
    // The fill only adds labels, so clearAction has to run before it on a reused cell.
    cell->clearAction();
    if (path.row >= 0 && path.row < datasourceArr.size()) {
        cell->cooperateTableViewCellGetValueWithEntity(datasourceArr.at(path.row), isShow_);
    }
    return cell;
}

int QX_CooperateTableView::heightForRow(TableView *, const IndexPath &) { return kRowHeight; }

double QX_CooperateTableView::heightForHeader(TableView *, int) { return 0.01; }

double QX_CooperateTableView::heightForFooter(TableView *, int) { return 0.01; }

void QX_CooperateTableView::didSelectRow(TableView *, const IndexPath &path) {
    if (selectedDelegate_ && path.row >= 0 && path.row < datasourceArr.size()) {
        selectedDelegate_->selectedAtIndexPath(path, datasourceArr.at(path.row));
    }
}
