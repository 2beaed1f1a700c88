#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/mine/QX_TradeMyCollectView.h"

#include <QString>
#include <memory>

class QX_TradeMyCenterServer;

// "我的收藏": the trade posts the signed-in user collected, sell posts and ask-to-buy posts in two
// tabs, both first pages asked for at opening (the loading view for the first request only).
// The detail screens' "reloadMySellData" and "reloadMyBuyData" reload page 1 of their tab.
class QX_TradeMyCollectViewController final : public QX_BaseViewController, public QX_TradeMyCollectViewDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMyCollectViewController(QWidget *parent = nullptr);
    ~QX_TradeMyCollectViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;
    void viewWillDisappear(bool animated) override;

    // The page `ask` of the sell or ask-to-buy tab's paging: page 1 replacing the tab's rows when
    // it comes, a further page after them.
    void sellDataRequestIsAddMore(const QX_ListPaging::Ask &ask);
    void buyDataRequestIsAddMore(const QX_ListPaging::Ask &ask);
    void refreshMySellCollectData();
    void refreshMyBuyCollectData();

    // QX_TradeMyCollectViewDelegate
    void leadButtonClickWithLeadIndex(qint64 index) override;
    void refreshMyCollectDataCurrentIndex(qint64 index) override;
    void refreshMyCollectDataWithPageNow(const QX_ListPaging::Ask &ask, qint64 index) override;
    void myCollectCellDidSelectTradeID(const QString &tradeId, qint64 index) override;

    [[nodiscard]] QX_TradeMyCollectView *myCollectView() const { return myCollectView_; }
    [[nodiscard]] qint64 viewIndex() const { return viewIndex_; }

protected:
    void viewDidLoad() override;

private:
    void request(qint64 index, const QX_ListPaging::Ask &ask);

    qint64 viewIndex_ = 0;
    bool isShowLoad_ = true;
    bool isFirst_ = true;
    bool isBack_ = false;
    QX_TradeMyCollectView *myCollectView_ = nullptr;
    std::unique_ptr<QX_TradeMyCenterServer> sellServer_;
    std::unique_ptr<QX_TradeMyCenterServer> buyServer_;
};
