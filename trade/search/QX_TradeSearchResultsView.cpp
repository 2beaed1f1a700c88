/*
 * Holds the rows of a paged search and shows them in a table under a filter bar. A pull goes out
 * through refreshAsked or pageAsked, which a subclass turns into a request; the outcome comes back
 * through showPage, cleanRows or pageFailed together with the Ask it belongs to. Those three put
 * the Ask to paging_ before touching the rows or the table, and return false when it is refused,
 * so a late reply cannot mix with a newer search.
 */
#include "trade/search/QX_TradeSearchResultsView.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "trade/search/QX_TradeCatalogueButtonsView.h"

#include <QPointer>

const QStringList QX_TradeSearchResultsView::kCatalogues{
    QStringLiteral("全部"),      QStringLiteral("图书/音像"), QStringLiteral("文体户外"), QStringLiteral("生活用品"),
    QStringLiteral("小家电"),    QStringLiteral("电脑/配件"), QStringLiteral("数码产品"), QStringLiteral("其他")};
const QStringList QX_TradeSearchResultsView::kDistances{QStringLiteral("1千米"), QStringLiteral("3千米"),
                                                        QStringLiteral("5千米")};
const QStringList QX_TradeSearchResultsView::kCompares{QStringLiteral("智能排序"), QStringLiteral("价格由高到低"),
                                                       QStringLiteral("价格由低到高"), QStringLiteral("时间最新")};

namespace {
constexpr int kBarHeight = 40;
}  // namespace

QX_TradeSearchResultsView::QX_TradeSearchResultsView(const QRect &frame, const QStringList &titles, bool isDistance,
                                                     const Look &look, QWidget *parent)
    : QWidget(parent), look_(look), defaultFrame_(frame), isDistance_(isDistance), titles_(titles) {
    setGeometry(frame);
    // In a distance search the second filter lists ranges; otherwise it starts with the single
    // "all schools" entry, and the controller fills in the school names later.
    changeDatas_ = isDistance_ ? kDistances : QStringList{QStringLiteral("全部院校")};
    QList<QStringList> classes{kCatalogues, changeDatas_};
    if (look_.hasOrder) {
        classes.append(kCompares);
    }

    table_ = new TableView(TableView::Style::Plain, this);
    // The table begins one pixel below the bar: a frame 600 high puts it at y = 41 with a height
    // of 559.
    table_->setGeometry(0, kBarHeight + 1, frame.width(), frame.height() - kBarHeight - 1);
    // Handed over as a factory instead of being called here, because makeCell is pure virtual and
    // the subclass does not exist yet while this constructor runs.
    table_->registerCell(look_.cellId, [this] { return makeCell(); });
    auto *footer = new QWidget;
    footer->resize(frame.width(), 0);
    table_->setTableFooterView(footer);
    table_->setDataSource(this);
    table_->setDelegate(this);
    // Becomes null when the view is destroyed, so a pull callback that fires afterwards does
    // nothing.
    QPointer<QX_TradeSearchResultsView> self(this);
    table_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadTradeRefreshData();
        }
    }));
    table_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->loadMoreTradeRefreshData();
        }
    }));
    // Hidden until the first answer, or the failure of the first page.
    table_->hide();

    // Made after the table, so that its open list lies over the rows.
    catalogueButtonsView_ = new QX_TradeCatalogueButtonsView(QRect(0, 0, frame.width(), frame.height()),
                                                             QRect(0, 0, frame.width(), kBarHeight), classes,
                                                             titles_, this);
}

void QX_TradeSearchResultsView::setFilterDelegate(QX_TradeCatalogueButtonsViewDelegate *delegate) {
    catalogueButtonsView_->setDelegate(delegate);
}

bool QX_TradeSearchResultsView::showPage(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys,
                                         qint64 pageCount) {
    // Has to come before any change to entitys_: a refused reply must leave the rows as they are.
    if (!paging_.pageCame(ask, pageCount)) {
        return false;
    }
    // Page 1 replaces the list and later pages extend it, so ten rows followed by another ten give
    // twenty.
    if (ask.isFirst()) {
        entitys_ = entitys;
    } else {
        entitys_.append(entitys);
    }
    table_->reloadData();
    showPaging();
    return true;
}

bool QX_TradeSearchResultsView::cleanRows(const QX_ListPaging::Ask &ask) {
    // An empty result is recorded as an answer with zero pages, not as a failure.
    if (!paging_.pageCame(ask, 0)) {
        return false;
    }
    entitys_.clear();
    table_->reloadData();
    showPaging();
    return true;
}

bool QX_TradeSearchResultsView::pageFailed(const QX_ListPaging::Ask &ask) {
    // A refused failure returns false, which lets the caller keep quiet about a request that no
    // longer matters.
    if (!paging_.pageFailed(ask)) {
        return false;
    }
    showPaging();
    return true;
}

// Every accepted outcome ends here, which is what first reveals the table hidden by the
// constructor. The callback given to paging_ is the same refresh a pull-down starts.
void QX_TradeSearchResultsView::showPaging() {
    table_->show();
    paging_.showOn(table_, [this] { loadTradeRefreshData(); });
}

// Both pull controls are put to rest before the request goes out, so neither depends on a reply to
// stop.
void QX_TradeSearchResultsView::loadTradeRefreshData() {
    if (LoadMoreFooter *footer = table_->loadMoreFooter()) {
        footer->endLoading();
    }
    if (RefreshHeader *header = table_->refreshHeader()) {
        header->endRefreshing();
    }
    // The rows are about to be replaced: a page still on its way is dropped when it comes.
    refreshAsked();
}

void QX_TradeSearchResultsView::loadMoreTradeRefreshData() {
    if (RefreshHeader *header = table_->refreshHeader()) {
        header->endRefreshing();
    }
    // The Ask tests false when there is nothing to request; no page is sent then, but the list's
    // paging display is still brought up to date.
    if (const QX_ListPaging::Ask ask = paging_.askMore()) {
        pageAsked(ask);
    }
    showPaging();
}

int QX_TradeSearchResultsView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(entitys_.size());
}

TableViewCell *QX_TradeSearchResultsView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(look_.cellId, path);
    // QList::at needs a valid index. A row outside the list still gets a cell back, only without
    // being filled.
    if (path.row >= 0 && path.row < entitys_.size()) {
        fillCell(cell, entitys_.at(path.row));
    }
    return cell;
}

int QX_TradeSearchResultsView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return look_.rowHeight;
}

void QX_TradeSearchResultsView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // Deselected first, so the row is not left highlighted when the delegate opens another screen.
    tableView->deselectRow(path, true);
    if (path.row >= 0 && path.row < entitys_.size()) {
        if (cellDelegate_) {
            cellDelegate_->didSelectCellForRowTradeID(entitys_.at(path.row).commodityId, false);
        }
    }
}
