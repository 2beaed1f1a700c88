/*
 * Lists the signed-in user's own sell posts and carries out the actions on them. A page request
 * starts from an Ask issued by the list's paging, and the same Ask is handed back with the answer,
 * so that an answer to an abandoned request can be recognised. Taking off, deleting and refreshing
 * find the post by row, send the change by post id, update the list on success and then post
 * kReloadSellData, which this screen observes too. The list view owns the rows and the paging; the
 * controller keeps just the last page number asked for and the last entity acted on.
 */
#include "trade/mine/QX_TradeMySellViewController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/NotificationCenter.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/home/QX_TradeRootViewController.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "trade/release/QX_TradeMyReleaseSellViewController.h"
#include "trade/service/QX_TradeMyCenterServer.h"

#include <QLabel>

QX_TradeMySellViewController::QX_TradeMySellViewController(QWidget *parent)
    : QX_BaseViewController(parent), mySellServer_(QX_TradeMyCenterServer::defaultTradeMyCenterServer()) {}

QX_TradeMySellViewController::~QX_TradeMySellViewController() {
    // The observer's callback captures a bare this, so it has to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QX_TradeMySellViewController::viewDidLoad() {
    isShowLoad_ = true;
    QX_BaseViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QX_TradeRootViewController::kReloadSellData,
                                                    [this](const Notification &) { dataRequest(); });
}

void QX_TradeMySellViewController::configureNavigation() { titleLab->setText(QStringLiteral("我的出售")); }

// The rows and the paging live in the view made here. dataRequest, takeRow and mySellArray use
// mySellView_ without a null check, so this must have run before any of them.
void QX_TradeMySellViewController::layoutSubviews() {
    mySellView_ = new QX_TradeMySellView(contentRect(), this);
    mySellView_->setDelegate(this);
    mySellView_->setCellSelectDelegate(this);
    mySellView_->show();
}

// Page 1 of the same list every time (opening, a pull-down, a change of the user's own): the rows
// shown stay the list's until it comes, and after a failure.
void QX_TradeMySellViewController::dataRequest() { requestMySellDateIsAddMore(mySellView_->paging().askAgain()); }

// Read from the session for each request instead of being kept, so a change of user is picked up.
// Without a session the id is an empty text and the request is still sent.
QString QX_TradeMySellViewController::userId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

void QX_TradeMySellViewController::requestMySellDateIsAddMore(const QX_ListPaging::Ask &ask) {
    // An empty Ask means the paging has nothing to request now: no page number is recorded and
    // nothing is sent.
    if (!ask) {
        return;
    }
    // This is the page asked for, not the page shown. It keeps this number when the request fails,
    // while the list's paging tracks the pages that really came.
    sellPageNow_ = ask.page;
    const QString url = QX_UrlQuery::urlWithEndpoint(ipTradeAddress, QStringLiteral("queryonsale.json"),
                                                     {{QStringLiteral("userId"), userId()},
                                                      {QStringLiteral("pageNow"), QString::number(ask.page)},
                                                      {QStringLiteral("pageSize"), QStringLiteral("10")}});
    // Only the first request after viewDidLoad shows the loading indicator. Later pulls and
    // reloads find the flag false and run without it.
    if (isShowLoad_) {
        startLoading();
        isShowLoad_ = false;
    }
    mySellServer_->requestMySellDataWithUrl(
        url,
        [this, ask](const QX_TradeMyCenterServer::DataDict &dataDict) {
            // Done before the check for an outdated answer, because the early return below would
            // otherwise leave the indicator running.
            stopLoading();
            if (!mySellView_->isCurrent(ask)) {
                return;  // a page of the rows before the list was asked again
            }
            // toLongLong gives 0 for an empty or non-numeric value, so an answer without a
            // readable total takes this branch as well.
            if (dataDict.totalCount.toLongLong() == 0) {
                // Nothing to show: the rows shown stay, and the next pull asks again.
                mySellView_->pageEnded(ask, mySellView_->pageCount());
                showNoticeView(QStringLiteral("暂无数据"));
                return;
            }
            mySellView_->getValueMySellDataWithDataArr(dataDict.mySellArr, dataDict.pageCount.toLongLong(), ask);
        },
        [this, ask] {
            stopLoading();
            // pageFailed is false for an outdated Ask, so the failure of an abandoned request
            // shows no notice.
            if (mySellView_->pageFailed(ask)) {
                showNoticeView(QStringLiteral("数据请求失败！"));
            }
        });
}

void QX_TradeMySellViewController::refreshMySellData() { dataRequest(); }

void QX_TradeMySellViewController::refreshMySellDataWithPageNow(const QX_ListPaging::Ask &ask) {
    requestMySellDateIsAddMore(ask);
}

// Copies the entity of the row into mySellEntity_, which the row actions then read. With three
// rows, 0 to 2 are accepted; -1 or 3 gives false, the caller stops, and the entity taken earlier
// stays.
bool QX_TradeMySellViewController::takeRow(qint64 row) {
    if (row < 0 || row >= mySellArray().size()) {
        return false;
    }
    mySellEntity_ = mySellArray().at(row);
    return true;
}

void QX_TradeMySellViewController::takeOffMySellStatusIndexPathRow(qint64 row) {
    if (!takeRow(row)) {
        return;
    }
    // The request carries the opposite of the current status: a post at "1" asks for "0", and any
    // other value, an empty one included, asks for "1".
    const QString status = mySellEntity_.commodityStatus == QLatin1String("1") ? QStringLiteral("0")
                                                                              : QStringLiteral("1");
    // Copied for the callback because another row action may overwrite mySellEntity_ before the
    // answer comes.
    const QString sellId = mySellEntity_.onSaleId;
    QX_TradeMineStyle::sendChange(
        this, mySellServer_.get(), &QX_TradeMyCenterServer::changeMySellStatesWithUrl,
        ipTradeAddress + QStringLiteral("selloff.json"),
        {{QStringLiteral("userId"), userId()}, {QStringLiteral("buyId"), sellId},
         {QStringLiteral("commodityStatus"), status}},
        QStringLiteral("操作失败！"), [this, sellId, status](const QX_TradeMyCenterServer::DataDict &dataDict) {
            // The post's status after the change is what the server says ("0" taken off, "1" on
            // sale), not what was asked; an answer that says neither took what was asked.
            const QString said = dataDict.changeMsg();
            const bool saysStatus = said == QLatin1String("0") || said == QLatin1String("1");
            // If "0" was asked and the server says "1", the post is shown on sale. If it says some
            // other word, the "0" asked for counts and the post is shown as taken off.
            const bool takenOff = (saysStatus ? said : status) == QLatin1String("0");
            // A copy is changed, so the view keeps its own rows until changeMySellWith hands it
            // the new ones. A post that has left the list matches no row, yet the notice and the
            // reload still follow.
            QList<QX_TradeMySellEntity> rows = mySellArray();
            for (QX_TradeMySellEntity &entity : rows) {
                if (entity.onSaleId == sellId) {
                    entity.commodityStatus = takenOff ? QStringLiteral("0") : QStringLiteral("1");
                }
            }
            showNoticeView(takenOff ? QStringLiteral("下架成功！") : QStringLiteral("上架成功！"));
            mySellView_->changeMySellWith(rows);
            NotificationCenter::defaultCenter().post(QX_TradeRootViewController::kReloadSellData);
        });
}

// Sends the delete at once without asking the user, so any confirmation has to come before this
// call.
void QX_TradeMySellViewController::deleteMySellStatusIndexPathRow(qint64 row) {
    if (!takeRow(row)) {
        return;
    }
    const QString sellId = mySellEntity_.onSaleId;
    QX_TradeMineStyle::sendChange(
        this, mySellServer_.get(), &QX_TradeMyCenterServer::changeMySellStatesWithUrl,
        ipTradeAddress + QStringLiteral("delsell.json"),
        {{QStringLiteral("userId"), userId()}, {QStringLiteral("sellId"), sellId}}, QStringLiteral("删除失败！"),
        [this, sellId](const QX_TradeMyCenterServer::DataDict &dataDict) {
            const QString msg = QX_ReplyEnvelope::textOr(dataDict.changeMsg(), QX_TradeMineStyle::kDeleted);
            QList<QX_TradeMySellEntity> rows = mySellArray();
            // Matched by id and not by row number, since the rows may have moved while the request
            // was running. No match removes nothing.
            rows.removeIf([&sellId](const QX_TradeMySellEntity &entity) { return entity.onSaleId == sellId; });
            mySellView_->changeMySellWith(rows);
            NotificationCenter::defaultCenter().post(QX_TradeRootViewController::kReloadSellData);
            showNoticeView(msg);
        });
}

void QX_TradeMySellViewController::refreshMySellStatusIndexPath(const IndexPath &path) {
    if (!takeRow(path.row)) {
        return;
    }
    const QString sellId = mySellEntity_.onSaleId;
    QX_TradeMineStyle::sendChange(
        this, mySellServer_.get(), &QX_TradeMyCenterServer::changeMySellStatesWithUrl,
        ipTradeAddress + QStringLiteral("refreshsell.json"),
        {{QStringLiteral("userId"), userId()}, {QStringLiteral("sellId"), sellId}},
        QStringLiteral("刷新失败！"), [this, sellId](const QX_TradeMyCenterServer::DataDict &dataDict) {
            // The new publish date, on the row of the post refreshed wherever it stands now (the
            // list may have been loaded again meanwhile). An answer without one (other words,
            // nothing) leaves the date shown until the reload this change sets off brings the new one.
            if (const QString day = QX_TradeMineStyle::refreshedDate(dataDict.changeMsg()); !day.isEmpty()) {
                mySellView_->refreshMySellCellForSellId(sellId, day);
            }
            NotificationCenter::defaultCenter().post(QX_TradeRootViewController::kReloadSellData);
            showNoticeView(QStringLiteral("刷新成功！"));
        });
}

void QX_TradeMySellViewController::updateMySellStatusIndexPathRow(qint64 row) {
    if (!takeRow(row)) {
        return;
    }
    auto *release = new QX_TradeMyReleaseSellViewController;
    // The edit screen receives just the post's id, set before the push so that it is there from
    // the moment the screen is shown.
    release->setSellId(mySellEntity_.onSaleId);
    pushController(release);
}

// Works from the id and not a row, so there is no range check and mySellEntity_ keeps its earlier
// value.
void QX_TradeMySellViewController::didSelectMySellViewCellSellID(const QString &sellId) {
    auto *detail = new QX_TradeSellDetailController;
    detail->setSellId(sellId);
    detail->setIsMyTrade(true);
    pushController(detail);
}
