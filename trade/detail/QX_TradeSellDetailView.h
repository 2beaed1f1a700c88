#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/detail/QX_TradeDetailView.h"
#include "trade/detail/QX_TradeSellDetailEntity.h"

#include <QStringList>

class AdvertCarouselView;
class QLabel;

class QX_TradeSellDetailViewDelegate {
public:
    virtual ~QX_TradeSellDetailViewDelegate() = default;
    // A photo of the carousel was tapped: every photo's address and the tapped one's index.
    virtual void browseTopPicture(const QStringList &urls, qint64 curIndex) { Q_UNUSED(urls) Q_UNUSED(curIndex) }
    virtual void contactButtonClickInSellDetailWithTradeUserId(const QString &tradeUserId) { Q_UNUSED(tradeUserId) }
    virtual void collectButtonClickInSellDetailWithCollectId(const QString &collectId, bool isCollected) {
        Q_UNUSED(collectId) Q_UNUSED(isCollected)
    }
};

// The page of one sell post: the photo carousel, then the title, price, time and views; the
// category, quality and description; the contact name, school and address, each block growing
// with its text; the bar below.
class QX_TradeSellDetailView final : public QX_TradeDetailView {
    Q_OBJECT
public:
    QX_TradeSellDetailView(const QRect &frame, bool isMyTrade, QWidget *parent = nullptr);

    void setDelegate(QX_TradeSellDetailViewDelegate *delegate) { delegate_ = delegate; }
    void getValueToLabelWithEntity(const QX_TradeSellDetailEntity &entity, const QString &userId);
    void setupTopScrollViewWithSellEntity(const QX_TradeSellDetailEntity &entity);
    void adaptToHeight();

    [[nodiscard]] AdvertCarouselView *carousel() const { return carousel_; }
    [[nodiscard]] QWidget *block1() const { return block1_; }
    [[nodiscard]] QWidget *block2() const { return block2_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *priceLabel() const { return priceLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }
    [[nodiscard]] QLabel *viewsLabel() const { return viewsLabel_; }
    [[nodiscard]] QLabel *categoryLabel() const { return categoryLabel_; }
    [[nodiscard]] QLabel *qualityLabel() const { return qualityLabel_; }

protected:
    void contactPublisher(const QString &tradeUserId) override;
    void collectPost(const QString &collectId, bool isCollected) override;

private:
    WeakDelegate<QX_TradeSellDetailViewDelegate> delegate_;
    AdvertCarouselView *carousel_ = nullptr;
    QWidget *block1_ = nullptr;
    QWidget *block2_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *priceLabel_ = nullptr;
    QLabel *timeLabel_ = nullptr;
    QLabel *viewsLabel_ = nullptr;
    QLabel *categoryLabel_ = nullptr;
    QLabel *qualityLabel_ = nullptr;
};
