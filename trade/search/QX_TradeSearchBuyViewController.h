#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

// The ask-to-buy search results, opened by a category tile of the trade home with its code and the area: its title for now.
class QX_TradeSearchBuyViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeSearchBuyViewController(QWidget *parent = nullptr);

    // The tile's code, "1" to "8".
    void setCategoryStr(const QString &code) { categoryStr_ = code; }
    [[nodiscard]] QString categoryStr() const { return categoryStr_; }
    void setCityString(const QString &city) { cityString_ = city; }
    [[nodiscard]] QString cityString() const { return cityString_; }

    void configureNavigation() override;

private:
    QString categoryStr_;
    QString cityString_;
};
