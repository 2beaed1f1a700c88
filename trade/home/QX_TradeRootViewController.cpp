/*
 * Drives the trade home: it turns taps into pushed screens and list requests into server calls.
 * Each request ends in requestPage, which needs an Ask from the paging held by the view; the same
 * Ask returns with the rows or the failure, so the view can tell an outdated answer from a current
 * one. cityName_ is the area in use and is read when a URL is built, so it must be set before a
 * request starts. List index 0 stands for sell and 1 for buy throughout, from the title switch to
 * the pushed screens.
 */
#include "trade/home/QX_TradeRootViewController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/mine/QX_TradeMyBuyViewController.h"
#include "trade/mine/QX_TradeMyCollectViewController.h"
#include "trade/mine/QX_TradeMySellViewController.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"
#include "trade/release/QX_TradeMyReleaseSellViewController.h"
#include "trade/search/QX_TradeSearchBuyViewController.h"
#include "trade/search/QX_TradeSearchSellViewController.h"
#include "trade/search/QX_TradeSearchViewController.h"
#include "trade/service/QX_TradeServer.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QPushButton>

// Whoever posts a change to the user's posts must use exactly these names, as viewDidLoad
// registers its observers under them.
const QString QX_TradeRootViewController::kReloadSellData = QStringLiteral("reloadSellData");
const QString QX_TradeRootViewController::kReloadBuyData = QStringLiteral("reloadBuyData");
// The order is tied to menuViewClick, which picks the screen by position, and the texts also serve
// as picture names, so changing one changes the picture looked up.
const QStringList QX_TradeRootViewController::kMenuTitles{QStringLiteral("我的出售"), QStringLiteral("我的求购"),
                                                          QStringLiteral("我的收藏")};

namespace {
const QString kTradeListEndpoint = QStringLiteral("querycommoditylist.json");
}  // namespace

QX_TradeRootViewController::QX_TradeRootViewController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_TradeRootViewController::~QX_TradeRootViewController() = default;

void QX_TradeRootViewController::viewDidLoad() {
    sell_ = ListState{};
    buy_ = ListState{};
    isShowLoad_ = true;
    // localCity_ keeps the located province for the picker, while cityName_ starts equal and then
    // follows the user's choice. Both are set before the base class's viewDidLoad, so a request
    // started from there already has its area. Without a session both stay as they were.
    if (AppDelegate *session = appDelegate()) {
        localCity_ = session->locModel.provinceStr;
        cityName_ = localCity_;
    }
    QX_BaseViewController::viewDidLoad();
    cityChoose();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Both handlers end in reloadList, which uses tradeView_ unchecked, so they are registered
    // only after the base class's set-up has run.
    center.addObserver(this, kReloadSellData, [this](const Notification &) { refreshTradeSellData(); });
    center.addObserver(this, kReloadBuyData, [this](const Notification &) { refreshTradeBuyData(); });
}

void QX_TradeRootViewController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_TradeRootViewController::configureNavigation() {
    titleLab->hide();
    showMenuButton([this] { buttonDoneClick(); });

    // The hidden title still has its geometry, and the switch is centred on it: 10 above the
    // centre for a height of 20. In a bar 375 wide it starts at (375 - 200) / 2 = 87.
    const QPoint titleCentre = titleLab->geometry().center();
    segment_ = new QX_CooperateSegment(QRect((navView->width() - 200) / 2, titleCentre.y() - 10, 200, 20),
                                       {QStringLiteral("出售"), QStringLiteral("求购")}, navView);
    segment_->setDelegate(this);
    segment_->show();
}

void QX_TradeRootViewController::layoutSubviews() {
    const QRect frame = contentRect();
    // The view must exist before setupLocalButton, which returns early without it, and before any
    // request, because the paging lives in the view. The release view covers the same frame and is
    // raised to lie above it.
    tradeView_ = new QX_TradeRootView(frame, this);
    tradeView_->setDelegate(this);
    tradeView_->setCollectionDelegate(this);
    tradeView_->show();
    setupLocalButton();
    releaseMenuView_ = new QX_TradeReleaseView(frame, this);
    releaseMenuView_->setDelegate(this);
    releaseMenuView_->show();
    releaseMenuView_->raise();
}

// Both lists are loaded up front, so the title switch can show the other one without a request of
// its own.
void QX_TradeRootViewController::dataRequest() {
    requestSellDataIsAddMore(false);
    requestBuyDataIsAddMore(false);
}

void QX_TradeRootViewController::cityChoose() {
    if (QX_ObjectJudge::isExistWithString(cityName_)) {
        setupLocalButton();
    } else {
        // Once this screen's own push has finished: a push from inside it would leave this screen
        // shown over the picker.
        Dispatch::async([this] { localButtonClick(); }, this);
    }
}

QString QX_TradeRootViewController::placeOf(const QString &name) {
    QX_SqliteManager *reader = QX_SqliteManager::shareSqliteManager();
    reader->createDataBase();
    return reader->areaCodeOfPlace(name);
}

// The area goes out as the code from placeOf, not as the name. Without a session the user id is
// empty and the position is a default one. List 0 is sent as type "1" and list 1 as type "2". With
// 10 posts to a page, 23 posts take three pages. The casts to double match what %f expects, and it
// writes six decimals: 116.4 becomes 116.400000.
QString QX_TradeRootViewController::listUrl(qint64 index, qint64 page) {
    const AppDelegate *session = appDelegate();
    const QX_PositionModel position = session ? session->locModel : QX_PositionModel{};
    return QX_UrlQuery::urlWithEndpoint(
        ipTradeAddress, kTradeListEndpoint,
        {{QStringLiteral("userId"), session ? session->idUser : QString()},
         {QStringLiteral("typeId"), index == 1 ? QStringLiteral("2") : QStringLiteral("1")},
         {QStringLiteral("place"), placeOf(cityName_)},
         {QStringLiteral("longitude"), QString::asprintf("%f", double(position.longitude))},
         {QStringLiteral("latitude"), QString::asprintf("%f", double(position.latitude))},
         {QStringLiteral("pageNow"), QString::number(page)},
         {QStringLiteral("pageSize"), QStringLiteral("10")}});
}

void QX_TradeRootViewController::requestSellDataIsAddMore(bool isAddMore) { requestList(0, isAddMore); }

void QX_TradeRootViewController::requestBuyDataIsAddMore(bool isAddMore) { requestList(1, isAddMore); }

// The paging may refuse, in which case the Ask tests false and nothing is sent.
void QX_TradeRootViewController::requestList(qint64 index, bool isAddMore) {
    QX_ListPaging &paging = tradeView_->paging(index);
    const QX_ListPaging::Ask ask = isAddMore ? paging.askMore() : paging.askFirst();
    if (ask) {
        requestPage(index, ask);
    }
}

// Unlike requestList, this sends whatever askAgain returns without testing it, so a reload always
// leads to a request.
void QX_TradeRootViewController::reloadList(qint64 index) {
    requestPage(index, tradeView_->paging(index).askAgain());
}

void QX_TradeRootViewController::requestPage(qint64 index, const QX_ListPaging::Ask &ask) {
    // Only the first request shows the loading sign. At the start that is the sell request; the
    // buy request right after it finds the flag cleared.
    if (isShowLoad_) {
        startLoading();
        isShowLoad_ = false;
    }
    // Records the page asked for, not one that has arrived; the arrived page is the view's
    // sellPageNow or buyPageNow.
    list(index).pageNow = ask.page;
    // servers_ owns the server objects, so one with a request still running must stay in it.
    // Finished ones are cleared out here, at the next request, and so do not pile up.
    std::erase_if(servers_, [](const std::unique_ptr<QX_TradeServer> &server) { return server->isFinished(); });
    servers_.push_back(QX_TradeServer::defaultTradeServer());
    // The callbacks can outlive this screen. The QPointer is null by then, and they return before
    // touching a member.
    QPointer<QX_TradeRootViewController> self(this);
    servers_.back()->requestTradeDataWithUrl(
        listUrl(index, ask.page),
        [self, index, ask](const QList<QX_TradeEntity> &rows, qint64 pageCount) {
            if (!self) {
                return;
            }
            // Any answer stops the loading sign, an outdated one too. With both lists asked at the
            // start, whichever answers first ends it.
            self->stopLoading();
            // A page of the list as it was before a later load is dropped.
            self->tradeView_->getValueTradeCellDataWith(ask, rows, pageCount, index);
        },
        [self, index, ask] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The page was not added: the footer says so, and the next pull or tap asks again.
            if (self->tradeView_->pageFailed(ask, index)) {
                // Shown only if the paging accepted the failure; that of an older load passes
                // without a word. The notice does not depend on which list is shown.
                self->showNoticeView(QStringLiteral("数据请求失败！"));
            }
        });
}

void QX_TradeRootViewController::refreshTradeSellData() {
    reloadList(0);
}

void QX_TradeRootViewController::refreshTradeBuyData() {
    reloadList(1);
}

void QX_TradeRootViewController::setupLocalButton() {
    // The area name can be settled before the view is built; layoutSubviews then calls this again
    // once the button exists.
    if (!tradeView_) {
        return;
    }
    const QString text = QX_TradeServer::getLocalButtonString(cityName_);
    QX_ImageButton *button = tradeView_->localBtn();
    button->setTitle(text);
    if (!text.isEmpty()) {
        // A three-character name starts at 10, any other at 5. On a button 95 wide the text area
        // is 71.25 wide. For an empty text the earlier area is kept.
        button->setTitleRect(QRectF(text.size() == 3 ? 10 : 5, 0, 0.75 * button->width(), 40));
    }
}

void QX_TradeRootViewController::buttonDoneClick() {
    // menuView_ is a QPointer, so a menu that was deleted reads as null here. One that still
    // exists is told to go before the new one takes its place, so two menus are not left open.
    if (menuView_) {
        menuView_->disappear();
    }
    menuView_ = new QX_MenuView(contentRect(), kMenuTitles, kMenuTitles, this);
    menuView_->setDelegagte(this);
    menuView_->show();
    menuView_->raise();
}

// ---- the home view --------------------------------------------------------------------------------

void QX_TradeRootViewController::localButtonClick() {
    auto *picker = new QX_DirectChooseCityViewController;
    // The picker gets the located province, not the area now in use, so it still shows the user's
    // location after another area was chosen.
    picker->setCityName(localCity_);
    picker->setCityDelegate(this);
    pushController(picker);
}

void QX_TradeRootViewController::searchBarClickWithSegmentIndex(qint64 index) {
    auto *search = new QX_TradeSearchViewController;
    search->setTypeID(index);
    search->setCityStr(cityName_);
    pushController(search);
}

void QX_TradeRootViewController::loadedRefreshDataWithSegmentIndex(qint64 index) {
    // A pull-down goes through reloadList and not requestList, so it is sent whatever page the
    // list has reached.
    reloadList(index);
}

void QX_TradeRootViewController::loadMoreTradeRefreshDataWithSegmentIndex(qint64 index, const QX_ListPaging::Ask &ask) {
    // The view has already taken this Ask from the paging. It is sent as it is; going through
    // requestList would ask the paging a second time for one pull.
    requestPage(index, ask);
}

void QX_TradeRootViewController::didSelectCellForRowTradeID(const QString &tradeId, bool isMyTrade, qint64 index) {
    // Sell and buy posts have separate detail screens with their own id setters; an index other
    // than 0 or 1 opens nothing.
    if (index == 0) {
        auto *detail = new QX_TradeSellDetailController;
        detail->setSellId(tradeId);
        detail->setIsMyTrade(isMyTrade);
        pushController(detail);
    } else if (index == 1) {
        auto *detail = new QX_TradeBuyDetailController;
        detail->setBuyId(tradeId);
        detail->setIsMyTrade(isMyTrade);
        pushController(detail);
    }
}

void QX_TradeRootViewController::tradeCatalogueSearchWithTitle(const QString &code, qint64 index) {
    if (index == 0) {
        auto *results = new QX_TradeSearchSellViewController;
        results->setCategoryStr(code);
        // The results screen gets the area's name, not its code; the header notes that it looks
        // the code up through placeOf itself.
        results->setCityString(cityName_);
        pushController(results);
    } else if (index == 1) {
        auto *results = new QX_TradeSearchBuyViewController;
        results->setCategoryStr(code);
        results->setCityString(cityName_);
        pushController(results);
    }
}

void QX_TradeRootViewController::releaseMenuViewClick(qint64 index) {
    if (index == 0) {
        pushController(new QX_TradeMyReleaseSellViewController);
    } else if (index == 1) {
        pushController(new QX_TradeMyReleaseBuyViewController);
    }
}

void QX_TradeRootViewController::menuViewClick(qint64 index) {
    // The cases follow the order of kMenuTitles; any other index is ignored.
    switch (index) {
    case 0: pushController(new QX_TradeMySellViewController); break;
    case 1: pushController(new QX_TradeMyBuyViewController); break;
    case 2: pushController(new QX_TradeMyCollectViewController); break;
    default: break;
    }
}

// Switching only shows the rows already held, with that list's own footer state. It sends no
// request, so rows and page position of the other list are kept.
void QX_TradeRootViewController::segmentActionForIndexZeroWithSegments(QX_CooperateSegment *segment) {
    Q_UNUSED(segment)
    tradeView_->refreshTradeTableViewWith(0, false);
}

void QX_TradeRootViewController::segmentActionForIndexOneWithSegments(QX_CooperateSegment *segment) {
    Q_UNUSED(segment)
    tradeView_->refreshTradeTableViewWith(1, false);
}

void QX_TradeRootViewController::passCityString(const QString &city) {
    // The new area must be stored before the two requests, since listUrl reads it while they are
    // being sent. The rows of the old area stay on screen until a first page arrives and replaces
    // them. localCity_ is left alone, as the user's location has not changed.
    cityName_ = city;
    requestSellDataIsAddMore(false);
    requestBuyDataIsAddMore(false);
    setupLocalButton();
}
