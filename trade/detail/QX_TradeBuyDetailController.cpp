#include "trade/detail/QX_TradeBuyDetailController.h"

#include "core/QX_AppRouteTable.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/DeploymentConfig.h"
#include "trade/service/QX_TradeServer.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>

const QString QX_TradeBuyDetailController::kRouteName = QStringLiteral("QX_TradeBuyDetailController");
const QString QX_TradeBuyDetailController::kWantedIconPath =
    QStringLiteral("/lomira-mobile2/upload/brevantohomepage/iconwanted.png");

QX_TradeBuyDetailController::QX_TradeBuyDetailController(QWidget *parent)
    : QX_TradeDetailController({QStringLiteral("2"), QStringLiteral("收藏成功"), QStringLiteral("操作失败"),
                                kReloadMyBuyData},
                               parent) {}

void QX_TradeBuyDetailController::registerRoute() {
    QX_AppRouteTable::registerRoute(kRouteName, {[] { return new QX_TradeBuyDetailController; },
                                                 {{QStringLiteral("buyId"), QX_AppRouteTable::ParameterType::Decimal}}});
}

QString QX_TradeBuyDetailController::routeFor(const QString &buyId) {
    return QStringLiteral("app://com.brevanto.mobile.trade.ui.AskToBuyDetails#%1?buyId=%2").arg(kRouteName, buyId);
}

QString QX_TradeBuyDetailController::wantedIconUrl() {
    QUrl host(DeploymentConfig::value(DeploymentConfig::kWebHost));
    host.setPath(kWantedIconPath);
    host.setQuery(QString());
    host.setFragment(QString());
    return host.toString();
}

void QX_TradeBuyDetailController::configureNavigation() { titleLab->setText(QStringLiteral("求购")); }

void QX_TradeBuyDetailController::layoutSubviews() {
    buyDetailView_ = new QX_TradeBuyDetailView(contentRect(), false, this);
    buyDetailView_->setDelegate(this);
    buyDetailView_->show();
    makeDetailState();
}

void QX_TradeBuyDetailController::dataRequest() {
    detailRequestStarted();
    const QString url = QX_UrlQuery::checkedUrlWithEndpoint(
        ipTradeAddress, QStringLiteral("querybuydetails.json"),
        {{QStringLiteral("userId"), userId(), QX_UrlQuery::Kind::Text},
         {QStringLiteral("buyId"), buyId_, QX_UrlQuery::Kind::Id}});
    QPointer<QX_TradeBuyDetailController> self(this);
    newServer()->requestBuyDetailDataWithUrl(url, detailAnswer<QX_TradeBuyDetailEntity>([self](const QX_TradeBuyDetailEntity &post) {
                                                 self->buyEntity_ = post;
                                                 self->buyDetailView_->getValueToLabelWithBuyEntity(post, self->userId());
                                             }),
                                             detailFailure(buyDetailView_));
}

void QX_TradeBuyDetailController::contactButtonClickInBuyDetailWithTradeUserId(const QString &tradeUserId) {
    if (!buyEntity_) {
        return;
    }
    contactRoad(tradeUserId, {buyEntity_->commodityName, QStringLiteral("期望价格:￥%1元").arg(buyEntity_->price),
                              wantedIconUrl(), routeFor(buyEntity_->buyId)});
}

void QX_TradeBuyDetailController::collectButtonClickInBuyDetailWithCollectId(const QString &collectId,
                                                                             bool isCollected) {
    collectRoad(buyDetailView_, buyId_, collectId, isCollected);
}
