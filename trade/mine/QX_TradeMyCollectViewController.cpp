/*
 * Fetches the signed-in user's two lists of collected trade posts page by page and gives each
 * answer to the matching tab of one view. The view's paging issues an Ask, request() sends it, and
 * the same Ask comes back with the answer, so an answer to a list asked again since is recognised
 * and dropped. The tab index, 0 or 1, selects the service object, the typeId sent and the branch
 * that handles the reply. The view has to exist before anything is requested, because page 1 takes
 * its Ask from the view's own paging.
 */
#include "trade/mine/QX_TradeMyCollectViewController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/NotificationCenter.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/service/QX_TradeMyCenterServer.h"

#include <QLabel>

// One service object per tab: the two first pages are on their way at the same time, and each
// answer must reach its own tab.
QX_TradeMyCollectViewController::QX_TradeMyCollectViewController(QWidget *parent)
    : QX_BaseViewController(parent),
      sellServer_(QX_TradeMyCenterServer::defaultTradeMyCenterServer()),
      buyServer_(QX_TradeMyCenterServer::defaultTradeMyCenterServer()) {}

QX_TradeMyCollectViewController::~QX_TradeMyCollectViewController() {
    // The two observers registered in viewDidLoad capture this, so they must be gone before the
    // object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QX_TradeMyCollectViewController::viewDidLoad() {
    // Set before the base class's viewDidLoad, so that whatever that call sets going finds the
    // flags in their starting state.
    viewIndex_ = 0;
    isShowLoad_ = true;
    isFirst_ = true;
    isBack_ = false;
    QX_BaseViewController::viewDidLoad();
    // Both handlers use myCollectView_ without a null test, so the view must exist by the time
    // either notification is posted.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QX_TradeDetailController::kReloadMySellData, [this](const Notification &) { refreshMySellCollectData(); });
    center.addObserver(this, QX_TradeDetailController::kReloadMyBuyData, [this](const Notification &) { refreshMyBuyCollectData(); });
}

void QX_TradeMyCollectViewController::configureNavigation() { titleLab->setText(QStringLiteral("我的收藏")); }

void QX_TradeMyCollectViewController::layoutSubviews() {
    myCollectView_ = new QX_TradeMyCollectView(contentRect(), this);
    myCollectView_->setDelegate(this);
    myCollectView_->show();
}

void QX_TradeMyCollectViewController::dataRequest() {
    // Neither request waits for the other. The sell request goes first and so is the one that uses
    // up isShowLoad_.
    refreshMySellCollectData();
    refreshMyBuyCollectData();
}

void QX_TradeMyCollectViewController::sellDataRequestIsAddMore(const QX_ListPaging::Ask &ask) { request(0, ask); }

void QX_TradeMyCollectViewController::buyDataRequestIsAddMore(const QX_ListPaging::Ask &ask) { request(1, ask); }

void QX_TradeMyCollectViewController::request(qint64 index, const QX_ListPaging::Ask &ask) {
    // An Ask that tests false sends nothing, and it returns before isShowLoad_ is spent.
    if (!ask) {
        return;
    }
    const AppDelegate *session = appDelegate();
    // The typeId is the tab index plus one: page 3 of tab 1 goes out with typeId 2, pageNow 3 and
    // pageSize 10. Without a session the userId is sent empty.
    const QString url = QX_UrlQuery::urlWithEndpoint(
        ipTradeAddress, QStringLiteral("querycollection.json"),
        {{QStringLiteral("userId"), session ? session->idUser : QString()},
         {QStringLiteral("typeId"), index == 1 ? QStringLiteral("2") : QStringLiteral("1")},
         {QStringLiteral("pageNow"), QString::number(ask.page)},
         {QStringLiteral("pageSize"), QStringLiteral("10")}});
    if (isShowLoad_) {
        startLoading();
        isShowLoad_ = false;
    }
    QX_TradeMyCenterServer *server = index == 1 ? buyServer_.get() : sellServer_.get();
    // index and ask are captured by value, because the reference passed in may no longer be valid
    // when the answer arrives.
    server->requestMyCollectDataWithUrl(
        url,
        [this, index, ask](const QX_TradeMyCenterServer::DataDict &dataDict) {
            stopLoading();
            // Tested before the status, so a late refusal of an outdated ask neither shows a
            // notice nor marks the tab as failed.
            if (!myCollectView_->isCurrent(index, ask)) {
                return;  // a page of the rows before the tab was asked again
            }
            const bool accepted = QX_ReplyEnvelope::isSuccessStatus(dataDict.status);
            if (!accepted) {
                myCollectView_->pageFailed(index, ask);
            }
            if (index == 0) {
                if (!accepted) {
                    showNoticeView(QStringLiteral("网络错误！"));
                    return;
                }
                if (dataDict.totalCount.toLongLong() == 0 && isFirst_) {
                    showNoticeView(QStringLiteral("暂无数据！"));
                }
                // An accepted answer without rows is handed over too, so an empty page 1 clears
                // the tab. A page count that is not a number becomes 0 through toLongLong.
                myCollectView_->getValueMyCollectViewSells(dataDict.dataArr, dataDict.pageCount.toLongLong(), ask);
                return;
            }
            if (!accepted) {
                if (!isFirst_) {
                    showNoticeView(QStringLiteral("加载错误！"));
                }
                return;
            }
            isFirst_ = false;
            myCollectView_->getValueMyCollectViewBuys(dataDict.dataArr, dataDict.pageCount.toLongLong(), ask);
        },
        [this, index, ask] {
            stopLoading();
            // pageFailed returns false for an outdated ask, which keeps the notice away when a
            // newer request has taken over.
            if (myCollectView_->pageFailed(index, ask)) {
                showNoticeView(QStringLiteral("网络错误！"));
            }
        });
}

// Page 1 of the tab's own list, the same every time: its rows stay until it comes, and after a
// failure.
void QX_TradeMyCollectViewController::refreshMySellCollectData() {
    // After askAgain the tab's earlier asks are no longer current: if page 3 is still on its way,
    // its rows are dropped on arrival and not added after the new page 1.
    sellDataRequestIsAddMore(myCollectView_->paging(0).askAgain());
}

void QX_TradeMyCollectViewController::refreshMyBuyCollectData() {
    buyDataRequestIsAddMore(myCollectView_->paging(1).askAgain());
}

void QX_TradeMyCollectViewController::backClick() {
    // Set before the screen hears that it goes, so the sell table is removed whichever tab is shown.
    isBack_ = true;
    QX_BaseViewController::backClick();
}

void QX_TradeMyCollectViewController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    // Without isBack_ the sell table stays, so a disappearance that did not start in backClick
    // leaves both tabs whole. The null test covers leaving before layoutSubviews has made the
    // view.
    if (isBack_ && myCollectView_) {
        myCollectView_->removeSellTable();
    }
}

void QX_TradeMyCollectViewController::leadButtonClickWithLeadIndex(qint64 index) { viewIndex_ = index; }

void QX_TradeMyCollectViewController::refreshMyCollectDataCurrentIndex(qint64 index) {
    if (index == 0) {
        refreshMySellCollectData();
    } else if (index == 1) {
        refreshMyBuyCollectData();
    }
}

void QX_TradeMyCollectViewController::refreshMyCollectDataWithPageNow(const QX_ListPaging::Ask &ask, qint64 index) {
    if (index == 0) {
        sellDataRequestIsAddMore(ask);
    } else if (index == 1) {
        buyDataRequestIsAddMore(ask);
    }
}

void QX_TradeMyCollectViewController::myCollectCellDidSelectTradeID(const QString &tradeId, qint64 index) {
    if (index == 0) {
        auto *detail = new QX_TradeSellDetailController;
        // The id is set before the push, so the detail screen already has it when it appears.
        detail->setSellId(tradeId);
        pushController(detail);
    } else if (index == 1) {
        auto *detail = new QX_TradeBuyDetailController;
        detail->setBuyId(tradeId);
        pushController(detail);
    }
}
