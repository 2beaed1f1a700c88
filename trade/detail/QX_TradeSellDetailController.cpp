/*
 * Connects one sell post's page to the trade server, the photo browser and the contact and collect
 * actions shared through the base class. The post's id must be set before dataRequest, which puts
 * it into the query, and layoutSubviews must have run by then, because the reply fills the page
 * made there. The reply's record is also kept, since a contact card is built from it.
 */
#include "trade/detail/QX_TradeSellDetailController.h"

#include "core/QX_AppRouteTable.h"
#include "core/net/QX_UrlQuery.h"
#include "trade/service/QX_TradeServer.h"
#include "uikit/LTPhotoBrowser.h"

#include <QLabel>
#include <QPointer>

const QString QX_TradeSellDetailController::kRouteName = QStringLiteral("QX_TradeSellDetailController");

// The base class receives what differs for sell posts: a code, the two result messages for
// collecting, and the reload name kReloadMySellData.
QX_TradeSellDetailController::QX_TradeSellDetailController(QWidget *parent)
    : QX_TradeDetailController({QStringLiteral("1"), QStringLiteral("收藏成功!"), QStringLiteral("收藏失败!"),
                                kReloadMySellData},
                               parent) {}

void QX_TradeSellDetailController::registerRoute() {
    // The factory passes no parent. The parameter name matches the class's Qt property "sellId".
    QX_AppRouteTable::registerRoute(kRouteName, {[] { return new QX_TradeSellDetailController; },
                                                 {{QStringLiteral("sellId"), QX_AppRouteTable::ParameterType::Decimal}}});
}

QString QX_TradeSellDetailController::routeFor(const QString &sellId) {
    // Both values go in with one arg call, so a percent sign followed by a digit inside the first
    // value is not taken for a placeholder. An id of 57 ends the route with "?sellId=57".
    return QStringLiteral("app://com.brevanto.mobile.trade.ui.SellGoodsDetails#%1?sellId=%2").arg(kRouteName, sellId);
}

void QX_TradeSellDetailController::configureNavigation() { titleLab->setText(QStringLiteral("商品")); }

void QX_TradeSellDetailController::layoutSubviews() {
    // The contact button's fate is decided by the loaded record, whatever the opener said.
    sellDetailView_ = new QX_TradeSellDetailView(contentRect(), false, this);
    sellDetailView_->setDelegate(this);
    sellDetailView_->show();
    makeDetailState();
}

void QX_TradeSellDetailController::dataRequest() {
    detailRequestStarted();
    const QString url = QX_UrlQuery::checkedUrlWithEndpoint(
        ipTradeAddress, QStringLiteral("queryselldetails.json"),
        {{QStringLiteral("userId"), userId(), QX_UrlQuery::Kind::Text},
         {QStringLiteral("sellId"), sellId_, QX_UrlQuery::Kind::Id}});
    QPointer<QX_TradeSellDetailController> self(this);
    newServer()->requestSellDetailDataWithUrl(url, detailAnswer<QX_TradeSellDetailEntity>([self](const QX_TradeSellDetailEntity &post) {
                                                 // The record is stored before the page is filled, so
                                                 // a contact tap on the filled page finds it.
                                                 self->outEntity_ = post;
                                                 self->sellDetailView_->getValueToLabelWithEntity(post, self->userId());
                                             }),
                                             detailFailure(sellDetailView_));
}

void QX_TradeSellDetailController::browseTopPicture(const QStringList &urls, qint64 curIndex) {
    auto *browser = new LTPhotoBrowser;
    browser->setImages(urls);
    // The narrowing loses nothing for taps from the carousel, whose index starts out as an int.
    browser->setCurrentImageIndex(int(curIndex));
    browser->show();
}

void QX_TradeSellDetailController::contactButtonClickInSellDetailWithTradeUserId(const QString &tradeUserId) {
    // Until a reply has arrived there is no name, price or picture to put on the card, so the tap
    // is ignored.
    if (!outEntity_) {
        return;
    }
    // The price goes in as the reply gave it: "25" becomes "￥25元". The route uses the id from the
    // record, not the one the screen was opened with.
    contactRoad(tradeUserId, {outEntity_->commodityName, QStringLiteral("￥%1元").arg(outEntity_->price),
                              outEntity_->firstPhotoPath(), routeFor(outEntity_->sellId)});
}

void QX_TradeSellDetailController::collectButtonClickInSellDetailWithCollectId(const QString &collectId,
                                                                               bool isCollected) {
    // Unlike the contact path this needs no loaded record here: it sends the id the screen was
    // opened with, and the collection state comes from the page.
    collectRoad(sellDetailView_, sellId_, collectId, isCollected);
}
