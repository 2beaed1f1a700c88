#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/detail/QX_TradeBuyDetailEntity.h"
#include "trade/detail/QX_TradeDetailView.h"

class QLabel;

class QX_TradeBuyDetailViewDelegate {
public:
    virtual ~QX_TradeBuyDetailViewDelegate() = default;
    virtual void contactButtonClickInBuyDetailWithTradeUserId(const QString &tradeUserId) { Q_UNUSED(tradeUserId) }
    virtual void collectButtonClickInBuyDetailWithCollectId(const QString &collectId, bool isCollected) {
        Q_UNUSED(collectId) Q_UNUSED(isCollected)
    }
};

// The page of one ask-to-buy post: the title over as many lines as it needs, the expected price,
// the date and the views; the category and description; the contact name, school and address;
// the bar below. No photos.
class QX_TradeBuyDetailView final : public QX_TradeDetailView {
    Q_OBJECT
public:
    QX_TradeBuyDetailView(const QRect &frame, bool isMyTrade, QWidget *parent = nullptr);

    void setDelegate(QX_TradeBuyDetailViewDelegate *delegate) { delegate_ = delegate; }
    void getValueToLabelWithBuyEntity(const QX_TradeBuyDetailEntity &entity, const QString &userId);
    void adaptToHeight();

    [[nodiscard]] QWidget *block1() const { return block1_; }
    [[nodiscard]] QWidget *block2() const { return block2_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *priceLabel() const { return priceLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }
    [[nodiscard]] QLabel *viewsLabel() const { return viewsLabel_; }
    [[nodiscard]] QLabel *categoryLabel() const { return categoryLabel_; }

protected:
    void contactPublisher(const QString &tradeUserId) override;
    void collectPost(const QString &collectId, bool isCollected) override;

private:
    WeakDelegate<QX_TradeBuyDetailViewDelegate> delegate_;
    QWidget *block1_ = nullptr;
    QWidget *block2_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *priceLabel_ = nullptr;
    QLabel *timeLabel_ = nullptr;
    QLabel *viewsLabel_ = nullptr;
    QLabel *categoryLabel_ = nullptr;
};
