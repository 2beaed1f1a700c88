#pragma once

#include "trade/detail/QX_TradeDetailController.h"
#include "trade/detail/QX_TradeSellDetailEntity.h"
#include "trade/detail/QX_TradeSellDetailView.h"

#include <optional>

// One sell post ("商品"), opened from the trade lists with its id, or by the route of a sell
// card in a chat or an advert ("…#QX_TradeSellDetailController?sellId=57").
class QX_TradeSellDetailController final : public QX_TradeDetailController, public QX_TradeSellDetailViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString sellId READ sellId WRITE setSellId)
public:
    static const QString kRouteName;  // "QX_TradeSellDetailController"

    explicit QX_TradeSellDetailController(QWidget *parent = nullptr);

    // Lets routes open this screen with a decimal "sellId" and nothing else.
    static void registerRoute();
    // The route a sell card carries back to this screen.
    [[nodiscard]] static QString routeFor(const QString &sellId);

    [[nodiscard]] QString sellId() const { return sellId_; }
    void setSellId(const QString &sellId) { sellId_ = sellId; }
    [[nodiscard]] QX_TradeSellDetailView *sellDetailView() const { return sellDetailView_; }
    [[nodiscard]] const std::optional<QX_TradeSellDetailEntity> &outEntity() const { return outEntity_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // QX_TradeSellDetailViewDelegate
    void browseTopPicture(const QStringList &urls, qint64 curIndex) override;
    void contactButtonClickInSellDetailWithTradeUserId(const QString &tradeUserId) override;
    void collectButtonClickInSellDetailWithCollectId(const QString &collectId, bool isCollected) override;

private:
    QString sellId_;
    QX_TradeSellDetailView *sellDetailView_ = nullptr;
    std::optional<QX_TradeSellDetailEntity> outEntity_;
};
