/*
 * Runs the screen of the user's own ask-to-buy posts: it asks the server for pages, hands the rows
 * to the list view and carries out what the rows ask for. Each page request carries an ask of the
 * list's paging, by which a late answer is told from a current one. Delete and refresh go through
 * sendChange and then post a reload notification, which this screen observes too and answers by
 * asking for page 1. The rows are kept in the view alone, so layoutSubviews has to run before any
 * request.
 */
#include "trade/mine/QX_TradeMyBuyViewController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/NotificationCenter.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/home/QX_TradeRootViewController.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"
#include "trade/service/QX_TradeMyCenterServer.h"

#include <QLabel>

QX_TradeMyBuyViewController::QX_TradeMyBuyViewController(QWidget *parent)
    : QX_BaseViewController(parent), myBuyServer_(QX_TradeMyCenterServer::defaultTradeMyCenterServer()) {}

// The observer captures this screen, so it has to be removed before the screen goes.
QX_TradeMyBuyViewController::~QX_TradeMyBuyViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QX_TradeMyBuyViewController::viewDidLoad() {
    // Set ahead of the base call, so that a request made during it would still show the loading
    // view.
    isShowLoad_ = true;
    QX_BaseViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QX_TradeRootViewController::kReloadBuyData,
                                                    [this](const Notification &) { dataRequest(); });
}

void QX_TradeMyBuyViewController::configureNavigation() { titleLab->setText(QStringLiteral("我的求购")); }

void QX_TradeMyBuyViewController::layoutSubviews() {
    // The view is a child of the screen, so Qt deletes it along with the screen.
    myBuyView_ = new QX_TradeMyBuyView(contentRect(), this);
    myBuyView_->setDelegate(this);
    myBuyView_->setCellSelectDelegate(this);
    myBuyView_->show();
}

// Page 1 of the same list every time (opening, a pull-down, a change of the user's own): the rows
// shown stay the list's until it comes, and after a failure.
void QX_TradeMyBuyViewController::dataRequest() { requestMyBuyDateIsAddMore(myBuyView_->paging().askAgain()); }

// Empty without a session; the requests are sent all the same, with an empty userId.
QString QX_TradeMyBuyViewController::userId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

void QX_TradeMyBuyViewController::requestMyBuyDateIsAddMore(const QX_ListPaging::Ask &ask) {
    // An ask that tests false stands for no page: nothing is sent and buyPageNow_ stays as it was.
    if (!ask) {
        return;
    }
    // This is the page asked for, noted before the answer; after a failure it still names that
    // page.
    buyPageNow_ = ask.page;
    const QString url = QX_UrlQuery::urlWithEndpoint(ipTradeAddress, QStringLiteral("querybuy.json"),
                                                     {{QStringLiteral("userId"), userId()},
                                                      {QStringLiteral("pageNow"), QString::number(ask.page)},
                                                      {QStringLiteral("pageSize"), QStringLiteral("10")}});
    // The loading view accompanies only the first page request; later pulls and reloads run
    // without it.
    if (isShowLoad_) {
        startLoading();
        isShowLoad_ = false;
    }
    myBuyServer_->requestMyBuyDataWithUrl(
        url,
        [this, ask](const QX_TradeMyCenterServer::DataDict &dataDict) {
            // Stopped before the test below, so that a dropped answer cannot leave the loading
            // view standing.
            stopLoading();
            if (!myBuyView_->isCurrent(ask)) {
                return;  // a page of the rows before the list was asked again
            }
            // Text that is no number reads as 0, so an answer without a usable total is treated as
            // one without posts.
            if (dataDict.totalCount.toLongLong() == 0) {
                // Nothing to show: the rows shown stay, and the next pull asks again.
                myBuyView_->pageEnded(ask, myBuyView_->pageCount());
                showNoticeView(QStringLiteral("暂无数据"));
                return;
            }
            myBuyView_->getValueMyBuyDataWithDataArr(dataDict.myBuyArr, dataDict.pageCount.toLongLong(), ask);
        },
        [this, ask] {
            stopLoading();
            // The notice appears only when the list accepts the failure for this ask.
            if (myBuyView_->pageFailed(ask)) {
                showNoticeView(QStringLiteral("网络错误！"));
            }
        });
}

void QX_TradeMyBuyViewController::refreshMyBuyData() { dataRequest(); }

void QX_TradeMyBuyViewController::refreshMyBuyDataWithPageNow(const QX_ListPaging::Ask &ask) {
    requestMyBuyDateIsAddMore(ask);
}

// Copies the row into myBuyEntity_ if it exists. The number comes from a cell, and the list may
// have grown shorter since; then the result is false and the former entity stays.
bool QX_TradeMyBuyViewController::takeRow(qint64 row) {
    if (row < 0 || row >= myBuyArray().size()) {
        return false;
    }
    myBuyEntity_ = myBuyArray().at(row);
    return true;
}

void QX_TradeMyBuyViewController::deleteMyBuyStatusIndexPathRow(qint64 row) {
    if (!takeRow(row)) {
        return;
    }
    // The id is copied for the answer, because a further row action may replace myBuyEntity_
    // before it comes.
    const QString buyId = myBuyEntity_.buyId;
    QX_TradeMineStyle::sendChange(
        this, myBuyServer_.get(), &QX_TradeMyCenterServer::changeMyBuyStatesWithUrl,
        ipTradeAddress + QStringLiteral("delbuy.json"),
        {{QStringLiteral("userId"), userId()}, {QStringLiteral("buyId"), buyId}}, QStringLiteral("删除失败！"),
        [this, buyId](const QX_TradeMyCenterServer::DataDict &dataDict) {
            const QString msg = QX_ReplyEnvelope::textOr(dataDict.changeMsg(), QX_TradeMineStyle::kDeleted);
            QList<QX_TradeMyBuyEntity> rows = myBuyArray();
            // Removal goes by id, not by row, since rows may have moved while the request ran:
            // from posts 7, 8 and 9, deleting 8 leaves 7 and 9 wherever 8 stood. An id no longer
            // listed changes nothing.
            rows.removeIf([&buyId](const QX_TradeMyBuyEntity &entity) { return entity.buyId == buyId; });
            myBuyView_->changeMyBuyWith(rows);
            // Posted after the row has left the list, so the user sees it go without waiting for
            // the reload.
            NotificationCenter::defaultCenter().post(QX_TradeRootViewController::kReloadBuyData);
            showNoticeView(msg);
        });
}

void QX_TradeMyBuyViewController::refreshMyBuyStatusIndexPath(const IndexPath &path) {
    if (!takeRow(path.row)) {
        return;
    }
    const QString buyId = myBuyEntity_.buyId;
    QX_TradeMineStyle::sendChange(
        this, myBuyServer_.get(), &QX_TradeMyCenterServer::changeMyBuyStatesWithUrl,
        ipTradeAddress + QStringLiteral("refreshbuy.json"),
        {{QStringLiteral("userId"), userId()}, {QStringLiteral("buyId"), buyId}},
        QStringLiteral("刷新失败！"), [this, buyId](const QX_TradeMyCenterServer::DataDict &dataDict) {
            // The new publish date, on the row of the post refreshed wherever it stands now (the
            // list may have been loaded again meanwhile). An answer without one (other words,
            // nothing) leaves the date shown until the reload this change sets off brings the new one.
            if (const QString day = QX_TradeMineStyle::refreshedDate(dataDict.changeMsg()); !day.isEmpty()) {
                myBuyView_->refreshMyBuyCellForBuyId(buyId, day);
            }
            NotificationCenter::defaultCenter().post(QX_TradeRootViewController::kReloadBuyData);
            // The answer's text may be a bare date, so the notice uses fixed words, where a delete
            // shows the server's own.
            showNoticeView(QStringLiteral("刷新成功！"));
        });
}

void QX_TradeMyBuyViewController::updateMyBuyStatusIndexPathRow(qint64 row) {
    if (!takeRow(row)) {
        return;
    }
    // No request is sent here: the change is left to the release screen, which gets the post's id
    // before it is pushed.
    auto *release = new QX_TradeMyReleaseBuyViewController;
    release->setBuyId(myBuyEntity_.buyId);
    pushController(release);
}

void QX_TradeMyBuyViewController::didSelectMyBuyViewCellBuyID(const QString &buyId) {
    // The detail gets the post's id rather than a row, so a reload of this list cannot point it at
    // another post. Both settings are made before the push, so the screen has them when it
    // appears.
    auto *detail = new QX_TradeBuyDetailController;
    detail->setBuyId(buyId);
    detail->setIsMyTrade(true);
    pushController(detail);
}
