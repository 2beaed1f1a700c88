/*
 * Builds the course search's widgets and passes rows one way and user actions the other. Delivered
 * pages go through paging_ into dataArr_, which the table's row callbacks read back after a
 * reload. Pulls start in the two load methods, which leave the request to the delegate; its answer
 * returns through pageCame or pageFailed with the Ask it belongs to. dataArr_ holds the rows and
 * paging_ the position, so code that changes one has to keep the other in step and finish with
 * showPaging.
 */
#include "training/QX_FindTrainSearchView.h"

#include "training/QX_FindTrainCell.h"
#include "training/QX_FindTrainLeadButtons.h"
#include "training/QX_FindTrainListTable.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QPointer>

namespace {
// The table, the cells it creates and the dequeue in cellForRow share this id; the static_cast
// there relies on it.
const QString kCellId = QStringLiteral("cellID");
const QString kNoChoice = QStringLiteral("不限");
}  // namespace

QX_FindTrainSearchView::QX_FindTrainSearchView(const QRect &frame, QWidget *parent)
    : QWidget(parent),
      titleArr_{QStringLiteral("地区"), QStringLiteral("价格"), QStringLiteral("班型"), QStringLiteral("开课时间")} {
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    auto *header = new QWidget(this);
    header->setGeometry(0, 0, w, 60);
    header->setAutoFillBackground(true);
    QPalette band = header->palette();
    band.setColor(QPalette::Window, QX_KitScreen::rgb(241, 241, 241));
    header->setPalette(band);
    // Inside margins of 20 the bar takes 78 % and the button 18 %, which leaves a gap of 4 %. With
    // w = 375, s is 335: the bar ends at 261.3 and the button starts at 274.7, before pixelFrame.
    const double s = w - 40;
    searchBarView_ = new QX_UISearchBarAndButtonView(QRect(20, 10, w - 40, 40),
                                                     QX_KitScreen::pixelFrame(QRectF(0, 0, 0.78 * s, 40)),
                                                     QX_KitScreen::pixelFrame(QRectF(0.82 * s, 0, 0.18 * s, 40)), header);
    searchBarView_->searchBar()->setPlaceholderText(QStringLiteral("课程名、机构名"));

    // Starts at 100, below the header's 60 and the filter bar's 40.
    findTrainTab_ = QX_FindTrainListTable::makeTable(
        this, QRect(0, 100, w, h - 100), kCellId, [] { return new QX_FindTrainCell(kCellId); }, this, this,
        [this] { loadFindTrainRefreshData(); }, [this] { loadMoreFindTrainRefreshData(); });

    // One list per entry of titleArr_, in the same order. The area list holds a single option
    // until setPlaceOptions replaces it.
    const QList<QStringList> classesArr{
        {kNoChoice},
        {kNoChoice, QStringLiteral("价格从低到高"), QStringLiteral("价格从高到低")},
        {kNoChoice, QStringLiteral("全日制"), QStringLiteral("周末班"), QStringLiteral("晚班"), QStringLiteral("业余班")},
        {kNoChoice, QStringLiteral("一周之内"), QStringLiteral("两周之内"), QStringLiteral("三周之内"),
         QStringLiteral("一个月内"), QStringLiteral("一月之后")}};
    // Created after the table, so it is stacked above it; its frame reaches down to the bottom
    // edge although the bar itself is 40 high.
    findTrainLeadView_ = new QX_FindTrainLeadButtons(QRect(0, 60, w, h - 60), QRect(0, 0, w, 40), classesArr,
                                                     titleArr_, this);
    findTrainLeadView_->show();
}

void QX_FindTrainSearchView::setPlaceOptions(const QStringList &areas) {
    // 0 is the area's position in titleArr_.
    findTrainLeadView_->getValueUpdateDataWith(areas, 0);
}

void QX_FindTrainSearchView::getValueSearchFindTrainEntitys(const QList<QX_FindTrainEntity> &rows, bool isAddMore,
                                                            qint64 pageCount) {
    // This delivery brings no Ask, so one is made and answered on the spot to move the paging
    // along.
    paging_.pageCame(isAddMore ? paging_.askMore() : paging_.askFirst(), pageCount);
    showRows(rows, isAddMore);
}

bool QX_FindTrainSearchView::pageCame(const QX_ListPaging::Ask &ask, const QList<QX_FindTrainEntity> &rows,
                                      qint64 pageCount, bool none) {
    // Checked before any row is touched, so a refused answer leaves the list as it is. No results
    // count as zero pages.
    if (!paging_.pageCame(ask, none ? 0 : pageCount)) {
        return false;
    }
    if (none) {
        cleanSearchFindTrainView();
    } else {
        showRows(rows, !ask.isFirst());
    }
    return true;
}

bool QX_FindTrainSearchView::pageFailed(const QX_ListPaging::Ask &ask) {
    if (!paging_.pageFailed(ask)) {
        return false;
    }
    showPaging();
    return true;
}

void QX_FindTrainSearchView::showRows(const QList<QX_FindTrainEntity> &rows, bool isAddMore) {
    // An empty page keeps the old rows, even when it is a first page: ten rows stay ten. Emptying
    // the list is left to cleanSearchFindTrainView.
    if (!rows.isEmpty()) {
        if (isAddMore) {
            dataArr_.append(rows);
        } else {
            dataArr_ = rows;
        }
    }
    // Appended rows leave the scroll position alone; a first page starts from the top.
    if (!isAddMore) {
        QX_FindTrainListTable::showFromTop(findTrainTab_);
    }
    findTrainTab_->reloadData();
    showPaging();
}

void QX_FindTrainSearchView::showPaging() {
    paging_.showOn(findTrainTab_, [this] { loadFindTrainRefreshData(); });
}

void QX_FindTrainSearchView::cleanSearchFindTrainView() {
    dataArr_.clear();
    findTrainTab_->reloadData();
    showPaging();
}

void QX_FindTrainSearchView::loadFindTrainRefreshData() {
    QX_FindTrainListTable::pullDown(findTrainTab_, [this] {
        // The delegate is looked up when the callback runs, not when it is made, so one that has
        // gone by then is skipped.
        if (QX_FindTrainSearchViewDelegate *delegate = delegate_.get()) {
            delegate->refreshFinaTrainData();
        }
    });
}

void QX_FindTrainSearchView::loadMoreFindTrainRefreshData() {
    QX_FindTrainListTable::pullUp(
        findTrainTab_, paging_,
        [this](const QX_ListPaging::Ask &ask) {
            if (QX_FindTrainSearchViewDelegate *delegate = delegate_.get()) {
                delegate->refreshMoreFinaTrainDataWithPageNow(ask);
            } else {
                // With no delegate nobody will answer this ask, so it is failed at once.
                paging_.pageFailed(ask);
            }
        },
        [this] { loadFindTrainRefreshData(); });
}

int QX_FindTrainSearchView::numberOfRows(TableView *tableView, int) {
    return QX_FindTrainListTable::rowCount(tableView, dataArr_.size());
}

TableViewCell *QX_FindTrainSearchView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_FindTrainCell *>(tableView->dequeueReusableCell(kCellId, path));
    // value() yields a default entity for a row outside the list, where at() would assert.
    cell->getValueForFindTrainCell(dataArr_.value(path.row));
    return cell;
}

void QX_FindTrainSearchView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    // Such a row is deselected but not reported; at() below needs a valid index.
    if (path.row < 0 || path.row >= dataArr_.size()) {
        return;
    }
    if (QX_FindTrainSearchViewDelegate *delegate = delegate_.get()) {
        delegate->didSelectFindTrainSearchViewCell(dataArr_.at(path.row));
    }
}
