/*
 * Builds the trade home's content and keeps the rows and paging of both lists, while loading is
 * left to a delegate. A pull or tap becomes a delegate call carrying the shown list's index; the
 * reply comes back through getValueTradeCellDataWith or pageFailed, where the list's paging first
 * decides whether it still counts. Accepted rows go into that list's own array, and
 * refreshTradeTableViewWith copies the shown list into tradeArr_, which the table callbacks read.
 * segmentIndex_ ties this together: it picks the array, the cell type, the row height and the
 * paging behind the footer.
 */
#include "trade/home/QX_TradeRootView.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "trade/home/QX_TradeBuyCell.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "trade/home/QX_TradeHeaderCell.h"
#include "trade/home/QX_TradeSellCell.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/UIView_Common.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace {
const QString kTradeSellCellId = QStringLiteral("SellID");
const QString kTradeBuyCellId = QStringLiteral("BuyID");
const QString kTradeTileCellId = QStringLiteral("headerCell");
const QColor kTradeLightGrey(0xcc, 0xcc, 0xcc);
}  // namespace

// Built once, on the first call. The order matters: didSelectItem sends row + 1 as the category
// code and does not read Tile::code, so moving an entry without renumbering would make a tile
// search another category.
const QList<QX_TradeRootView::Tile> &QX_TradeRootView::tiles() {
    static const QList<Tile> list{
        {QStringLiteral("1"), QStringLiteral("图书/音像"), QStringLiteral("a图书音像")},
        {QStringLiteral("2"), QStringLiteral("文体户外"), QStringLiteral("a文体户外")},
        {QStringLiteral("3"), QStringLiteral("生活用品"), QStringLiteral("a生活用品")},
        {QStringLiteral("4"), QStringLiteral("小家电"), QStringLiteral("a小家电")},
        {QStringLiteral("5"), QStringLiteral("电脑/配件"), QStringLiteral("a电脑配件")},
        {QStringLiteral("6"), QStringLiteral("数码产品"), QStringLiteral("a数码产品")},
        {QStringLiteral("7"), QStringLiteral("其他"), QStringLiteral("a其他")},
        {QStringLiteral("8"), QStringLiteral("附近"), QStringLiteral("a附近")},
    };
    return list;
}

// The children are laid out from the screen size and not from `frame`, so a frame narrower than
// the screen would clip the top bar.
QX_TradeRootView::QX_TradeRootView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    setupTopBar();
    setupTable();
}

void QX_TradeRootView::setupTopBar() {
    const int width = QX_BaseViewController::screenSize().width();
    auto *bar = new QWidget(this);
    bar->setGeometry(0, 0, width, 60);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(241, 241, 241));
    bar->setPalette(palette);

    // On a screen 375 wide the button is 375 / 5 + 20 = 95 wide, and its arrow spans x 71.25 to
    // 83.25 inside it.
    const int buttonWidth = width / 5 + 20;
    localBtn_ = new QX_ImageButton(QRect(15, 10, buttonWidth, 40), bar);
    localBtn_->setBackgroundColor(Qt::white);
    localBtn_->setCornerRadius(5);
    localBtn_->setBorder(0.5, kTradeLightGrey);
    QFont font = localBtn_->font();
    font.setPixelSize(16);
    localBtn_->setFont(font);
    localBtn_->setTitleColor(QX_TradeCellStyle::kDarkGrey);
    localBtn_->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    localBtn_->setTitleRect(QRectF(5, 0, 0.75 * buttonWidth + 5, 40));
    localBtn_->setImageNamed(QStringLiteral("iconfont_trade_index_down"));
    localBtn_->setImageRect(QRectF(0.75 * buttonWidth, 14, 12, 12));
    localBtn_->setFocusPolicy(Qt::NoFocus);
    // The delegate is looked up at click time, so it can be set, changed or cleared after
    // construction; without one the click does nothing.
    connect(localBtn_, &QPushButton::clicked, this, [this] {
        if (QX_TradeRootViewDelegate *delegate = delegate_.get()) {
            delegate->localButtonClick();
        }
    });

    searchBar_ = setupSearchBar(bar);
    // QRect::right() is x + width - 1, hence the + 1 before the gap of 10. With a 95 wide button
    // on a 375 wide screen the bar starts at 15 + 95 + 10 = 120 and is 375 - 40 - 95 = 240 wide,
    // which leaves 15 at the right edge, as at the left.
    searchBar_->setGeometry(localBtn_->geometry().right() + 1 + 10, 10, width - 40 - buttonWidth, 40);
    searchBar_->installEventFilter(this);
}

QLineEdit *QX_TradeRootView::setupSearchBar(QWidget *parent) {
    auto *bar = new QLineEdit(parent);
    bar->setPlaceholderText(QStringLiteral("点击搜索"));
    // The bar only leads to the search screen: it never edits, so no keyboard comes up.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setReadOnly(true);
    bar->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 0.5px solid #cccccc; "
                                      "border-radius: 5px; padding-left: 8px; }"));
    return bar;
}

// QLineEdit has no clicked signal, so the tap is taken from the mouse release. Returning true ends
// the handling of that release; the bar's other events go on as usual.
bool QX_TradeRootView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == searchBar_ && event->type() == QEvent::MouseButtonRelease) {
        if (QX_TradeRootViewDelegate *delegate = delegate_.get()) {
            delegate->searchBarClickWithSegmentIndex(segmentIndex_);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void QX_TradeRootView::setupTable() {
    const QSize screen = QX_BaseViewController::screenSize();
    tradeTable_ = new TableView(TableView::Style::Plain, this);
    // The table starts under the top bar's 60 pixels and gives up the navigation bar's height too,
    // so both parts together fill the screen below that bar.
    tradeTable_->setGeometry(0, 60, screen.width(), screen.height() - UIView_Common::kNavigationBarHeight - 60);
    tradeTable_->setBackgroundColor(Qt::transparent);
    tradeTable_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    // Each id must stay paired with its cell class: cellForRow casts the dequeued cell by id with
    // static_cast, which checks nothing at run time.
    tradeTable_->registerCell(kTradeSellCellId, [] { return new QX_TradeSellCell(kTradeSellCellId); });
    tradeTable_->registerCell(kTradeBuyCellId, [] { return new QX_TradeBuyCell(kTradeBuyCellId); });
    tradeTable_->setTableHeaderView(tileHeader());
    // An empty footer of no height: no separator lines follow the last row.
    auto *footer = new QWidget;
    footer->resize(screen.width(), 0);
    tradeTable_->setTableFooterView(footer);
    tradeTable_->setDataSource(this);
    tradeTable_->setDelegate(this);
    // The refresh and load-more callbacks hold a QPointer, which turns null when this view is
    // destroyed, so a late call does nothing.
    QPointer<QX_TradeRootView> self(this);
    tradeTable_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->loadTradeRefreshData();
        }
    }));
    tradeTable_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->loadMoreTradeRefreshData();
        }
    }));
}

QWidget *QX_TradeRootView::tileHeader() {
    const QSize screen = QX_BaseViewController::screenSize();
    auto *header = new QWidget;
    header->resize(screen.width(), screen.height() / 3);
    auto *panel = new QWidget(header);
    panel->setGeometry(0, 0, screen.width(), screen.height() / 3 - 10);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);

    auto *layout = new CollectionViewFlowLayout;
    // The 75 covers the side insets (40), three gaps (15) and 20 to spare. For a panel 375 wide an
    // item is (375 - 75) / 4 = 75 wide: four need 4 * 75 + 15 = 315 of the 335 between the insets,
    // a fifth does not fit, so eight tiles make two rows.
    layout->itemSize = QSize((panel->width() - 75) / 4, int(panel->height() * 0.5 - 20));
    layout->sectionInset = QMargins(20, 15, 20, 15);
    layout->minimumInteritemSpacing = 5;
    tileView_ = new CollectionView(layout, panel);
    tileView_->setGeometry(0, 0, panel->width(), panel->height() - 10);
    tileView_->setBackgroundColor(Qt::white);
    tileView_->setScrollEnabled(false);
    tileView_->setBounces(false);
    tileView_->registerCell(kTradeTileCellId, [] { return new QX_TradeHeaderCell; });
    tileView_->setDataSource(this);
    tileView_->setDelegate(this);
    return header;
}

// The index is checked before paging() is called, because paging() answers any value but 1 with
// the sell list's paging. Only a reply that the paging accepts may touch the rows.
bool QX_TradeRootView::getValueTradeCellDataWith(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &rows,
                                                 qint64 pageCount, qint64 index) {
    if ((index != 0 && index != 1) || !paging(index).pageCame(ask, pageCount)) {
        return false;
    }
    QList<QX_TradeEntity> &list = index == 0 ? tradeSellArr_ : tradeBuyArr_;
    if (ask.isFirst()) {
        list = rows;
    } else {
        list.append(rows);
    }
    // The shown list is drawn again even if the reply was for the hidden one; segmentIndex_ stays,
    // so a reply never switches lists. For the shown list this step is essential, as tradeArr_ is
    // a separate copy that would otherwise keep the old rows.
    refreshTradeTableViewWith(segmentIndex_, !ask.isFirst());
    return true;
}

bool QX_TradeRootView::pageFailed(const QX_ListPaging::Ask &ask, qint64 index) {
    if ((index != 0 && index != 1) || !paging(index).pageFailed(ask)) {
        return false;
    }
    // A failure of the hidden list leaves the footer alone. Its paging keeps the state, and the
    // footer takes it up when refreshTradeTableViewWith switches to that list.
    if (index == segmentIndex_) {
        showPaging();
    }
    return true;
}

void QX_TradeRootView::refreshTradeTableViewWith(qint64 index, bool isAddMore) {
    Q_UNUSED(isAddMore)
    segmentIndex_ = index;
    // The index and the rows must both be set before reloadData, since the row callbacks read the
    // two together: buy rows under index 0 would be put into sell cells. Any index but 1 shows the
    // sell rows.
    tradeArr_ = index == 1 ? tradeBuyArr_ : tradeSellArr_;
    tradeTable_->reloadData();
    showPaging();
}

// Needed after every step here that can change what the footer should say: an accepted reply, a
// failure of the shown list, a switch of lists and a load-more pull.
void QX_TradeRootView::showPaging() {
    // The one footer speaks for the list shown: after its last page there is no more to pull, and
    // a page that did not come is asked again by the next pull or tap.
    paging(segmentIndex_).showOn(tradeTable_, [this] { loadTradeRefreshData(); });
}

// The footer's loading is ended first, so a pull-down takes over from a load-more. The header is
// released as soon as the delegate returns, without waiting for the reply; with no delegate it
// just closes again.
void QX_TradeRootView::loadTradeRefreshData() {
    if (LoadMoreFooter *footer = tradeTable_->loadMoreFooter()) {
        footer->endLoading();
    }
    if (QX_TradeRootViewDelegate *delegate = delegate_.get()) {
        delegate->loadedRefreshDataWithSegmentIndex(segmentIndex_);
    }
    if (RefreshHeader *header = tradeTable_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_TradeRootView::loadMoreTradeRefreshData() {
    if (RefreshHeader *header = tradeTable_->refreshHeader()) {
        header->endRefreshing();
    }
    QX_TradeRootViewDelegate *delegate = delegate_.get();
    // The paging is asked only if a delegate can load the page; otherwise it would count a request
    // that nobody sends. The call below relies on a default Ask testing false, which keeps a null
    // delegate from being used.
    const QX_ListPaging::Ask ask = delegate ? paging(segmentIndex_).askMore() : QX_ListPaging::Ask{};
    if (ask) {
        delegate->loadMoreTradeRefreshDataWithSegmentIndex(segmentIndex_, ask);
    }
    // Runs even when no page was asked, so that the footer goes back to the state of the paging
    // after the pull.
    showPaging();
}

int QX_TradeRootView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(tradeArr_.size());
}

TableViewCell *QX_TradeRootView::cellForRow(TableView *tableView, const IndexPath &path) {
    // The row is taken by position from tradeArr_, so it must lie within the count that
    // numberOfRows gave; at() does not accept an index outside the list.
    const QX_TradeEntity &row = tradeArr_.at(path.row);
    if (segmentIndex_ == 1) {
        auto *cell = static_cast<QX_TradeBuyCell *>(tableView->dequeueReusableCell(kTradeBuyCellId, path));
        cell->getValueTradeBuyCellWithBuyEntity(row);
        return cell;
    }
    auto *cell = static_cast<QX_TradeSellCell *>(tableView->dequeueReusableCell(kTradeSellCellId, path));
    cell->getValueTradeSellCellWithSellEntity(row);
    return cell;
}

int QX_TradeRootView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return segmentIndex_ == 1 ? QX_TradeBuyCell::kHeight : QX_TradeSellCell::kHeight;
}

void QX_TradeRootView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // Deselecting comes before the range check, so a tap on a row that no longer exists still
    // loses its highlight. Rows opened from here are always passed on as not the user's own.
    tableView->deselectRow(path, true);
    if (path.row < 0 || path.row >= tradeArr_.size()) {
        return;
    }
    if (QX_TradeRootViewDelegate *delegate = delegate_.get()) {
        delegate->didSelectCellForRowTradeID(tradeArr_.at(path.row).commodityId, false, segmentIndex_);
    }
}

int QX_TradeRootView::numberOfItems(CollectionView *view, int section) {
    Q_UNUSED(view)
    Q_UNUSED(section)
    return int(tiles().size());
}

CollectionViewCell *QX_TradeRootView::cellForItem(CollectionView *view, const IndexPath &path) {
    auto *cell = static_cast<QX_TradeHeaderCell *>(view->dequeueReusableCell(kTradeTileCellId, path));
    const Tile &tile = tiles().at(path.row);
    // The cell may be a reused one, so title and image are set on every call.
    cell->setTile(tile.title, tile.imageName);
    return cell;
}

void QX_TradeRootView::didSelectItem(CollectionView *view, const IndexPath &path) {
    Q_UNUSED(view)
    if (QX_TradeRootViewCollectionViewDelegate *delegate = collectionDelegate_.get()) {
        // Row 0 gives "1" and row 7 gives "8", the codes listed in tiles(). The shown list's index
        // goes along so that the search covers the same kind of post.
        delegate->tradeCatalogueSearchWithTitle(QString::number(path.row + 1), segmentIndex_);
    }
}
