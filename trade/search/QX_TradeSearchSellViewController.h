#pragma once

#include "trade/search/QX_TradeSearchSellView.h"
#include "trade/search/QX_TradeSearchShowController.h"

// The sell posts of a trade search, opened by the search entry with a keyword or by a category
// tile of the trade home with its code ("8", the tile 附近, searches by distance).
class QX_TradeSearchSellViewController final : public QX_TradeSearchShowController,
                                                 public QX_TradeSearchSellViewDelegate {
    Q_OBJECT
public:
    explicit QX_TradeSearchSellViewController(QWidget *parent = nullptr);

    [[nodiscard]] QX_TradeSearchSellView *searchSellView() const { return view_; }

    void refreshSearchSellData() override { reloadFirstPage(); }
    void refreshSearchSellDataWithPageNow(const QX_ListPaging::Ask &ask) override { send(ask); }

protected:
    QX_TradeSearchResultsView *makeResultsView(const QRect &frame, const QStringList &titles,
                                               bool isDistance) override;
    bool showResults(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys, qint64 pageCount) override;
    ViewController *makeDetail(const QString &tradeId) override;

private:
    QX_TradeSearchSellView *view_ = nullptr;
};
