#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

// The trade search entry, opened by the home's search bar with the shown list and the area: its title for now.
class QX_TradeSearchViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeSearchViewController(QWidget *parent = nullptr);

    // The list searched: 0 sell posts, 1 ask-to-buy posts.
    void setTypeID(qint64 type) { typeID_ = type; }
    [[nodiscard]] qint64 typeID() const { return typeID_; }
    void setCityStr(const QString &city) { cityStr_ = city; }
    [[nodiscard]] QString cityStr() const { return cityStr_; }

    void configureNavigation() override;

private:
    qint64 typeID_ = 0;
    QString cityStr_;
};
