#pragma once

#include "platform/ui/TableViewCell.h"
#include "trade/service/QX_TradeEntity.h"

class QLabel;

// An ask-to-buy post row of the trade lists, 70 points high: the title over as many lines as
// fit, the school and the publish time; no picture and no price.
class QX_TradeBuyCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 70;
    explicit QX_TradeBuyCell(const QString &reuseIdentifier = QStringLiteral("BuyID"));

    void getValueTradeBuyCellWithBuyEntity(const QX_TradeEntity &entity);

    [[nodiscard]] const QX_TradeEntity &buyEntity() const { return buyEntity_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *schoolLabel() const { return schoolLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }

private:
    QX_TradeEntity buyEntity_;
    QLabel *titleLabel_ = nullptr;
    QLabel *schoolLabel_ = nullptr;
    QLabel *timeLabel_ = nullptr;
};
