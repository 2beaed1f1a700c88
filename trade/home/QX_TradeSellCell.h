#pragma once

#include "platform/ui/TableViewCell.h"
#include "trade/service/QX_TradeEntity.h"

class ImageView;
class QLabel;

// A sell post row of the trade lists, 80 points high: picture, title, school, price grouped by
// thousands and the publish time (the time of day for a post of today, else the date).
class QX_TradeSellCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 80;
    explicit QX_TradeSellCell(const QString &reuseIdentifier = QStringLiteral("SellID"));

    void getValueTradeSellCellWithSellEntity(const QX_TradeEntity &entity);

    [[nodiscard]] const QX_TradeEntity &sellEntity() const { return sellEntity_; }
    [[nodiscard]] ImageView *imgView() const { return imgView_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *schoolLabel() const { return schoolLabel_; }
    [[nodiscard]] QLabel *priceLabel() const { return priceLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }

    // "￥%@元" with the price grouped by thousands.
    [[nodiscard]] static QString priceText(const QString &price);

private:
    QX_TradeEntity sellEntity_;
    ImageView *imgView_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *schoolLabel_ = nullptr;
    QLabel *priceLabel_ = nullptr;
    QLabel *timeLabel_ = nullptr;
};
