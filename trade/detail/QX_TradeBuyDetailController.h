#pragma once

#include "trade/detail/QX_TradeBuyDetailEntity.h"
#include "trade/detail/QX_TradeBuyDetailView.h"
#include "trade/detail/QX_TradeDetailController.h"

#include <optional>

// One ask-to-buy post ("求购"), opened from the trade lists with its id, or by the route of an
// ask-to-buy card in a chat or an advert ("…#QX_TradeBuyDetailController?buyId=12").
class QX_TradeBuyDetailController final : public QX_TradeDetailController, public QX_TradeBuyDetailViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString buyId READ buyId WRITE setBuyId)
public:
    static const QString kRouteName;  // "QX_TradeBuyDetailController"
    // Where the ask-to-buy card's picture lives on the app's web host.
    static const QString kWantedIconPath;  // "/lomira-mobile2/upload/brevantohomepage/iconwanted.png"

    explicit QX_TradeBuyDetailController(QWidget *parent = nullptr);

    // Lets routes open this screen with a decimal "buyId" and nothing else.
    static void registerRoute();
    [[nodiscard]] static QString routeFor(const QString &buyId);
    // The ask-to-buy card's picture: the icon's path on the configured web host.
    [[nodiscard]] static QString wantedIconUrl();

    [[nodiscard]] QString buyId() const { return buyId_; }
    void setBuyId(const QString &buyId) { buyId_ = buyId; }
    [[nodiscard]] QX_TradeBuyDetailView *buyDetailView() const { return buyDetailView_; }
    [[nodiscard]] const std::optional<QX_TradeBuyDetailEntity> &buyEntity() const { return buyEntity_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // QX_TradeBuyDetailViewDelegate
    void contactButtonClickInBuyDetailWithTradeUserId(const QString &tradeUserId) override;
    void collectButtonClickInBuyDetailWithCollectId(const QString &collectId, bool isCollected) override;

private:
    QString buyId_;
    QX_TradeBuyDetailView *buyDetailView_ = nullptr;
    std::optional<QX_TradeBuyDetailEntity> buyEntity_;
};
