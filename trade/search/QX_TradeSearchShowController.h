#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/search/QX_TradeCatalogueButtonsView.h"
#include "trade/search/QX_TradeSearchResultsView.h"
#include "uikit/QX_MenuView.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QLineEdit;
class QX_TradeSearchServer;

// What the sell and the ask-to-buy search results screens share: the search bar and the trade
// centre menu in the navigation bar, the back button that returns to the trade home, and the
// search itself: the filter codes, the request URL, the first page, pull-down and notification
// reloads, the pages appended by pull-up and a new search for every filter choice.
//
// Every value goes into the request URL encoded on its own, so a keyword or a school name
// holding "&" or "=" stays inside its parameter. Each replacing request starts a new load of the
// results' paging: an answer of an older one (a page of the previous filter still on its way) is
// dropped.
class QX_TradeSearchShowController : public QX_BaseViewController,
                                     public QX_MenuViewDelegate,
                                     public QX_TradeCatalogueButtonsViewDelegate,
                                     public QX_TradeSearchCellDidSelectDelegate {
    Q_OBJECT
public:
    ~QX_TradeSearchShowController() override;

    // The keyword of the search entry. Set again on a shown screen, it searches page 1 at once.
    void setKeyWords(const QString &keyWords);
    [[nodiscard]] QString keyWords() const { return keyWords_; }
    // The tile's code "1" to "8"; from the first request on, the category code of the filter.
    void setCategoryStr(const QString &code) { categoryStr_ = code; }
    [[nodiscard]] QString categoryStr() const { return categoryStr_; }
    void setCityString(const QString &city) { cityString_ = city; }
    [[nodiscard]] QString cityString() const { return cityString_; }

    [[nodiscard]] QString school() const { return school_; }
    [[nodiscard]] QString orderBy() const { return orderBy_; }
    [[nodiscard]] QString place() const { return place_; }
    [[nodiscard]] QStringList titleArray() const { return titleArray_; }
    [[nodiscard]] QStringList titles() const { return titles_; }
    [[nodiscard]] QString urlString() const { return urlString_; }
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }
    [[nodiscard]] bool isDistanceSearch() const { return isDistanceSearch_; }
    [[nodiscard]] QLineEdit *searchBar() const { return searchBar_; }
    [[nodiscard]] QX_MenuView *menuView() const { return menuView_; }
    [[nodiscard]] QX_TradeSearchResultsView *resultsView() const { return resultsView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void backClick() override;

    // The request URL of the current filters and page, kept in `urlString`.
    [[nodiscard]] QString dataRequestUrl();
    // Sends `ask` of the results' paging to `url`; its reply goes back with it.
    void dataRequestWithUrl(const QString &url, const QX_ListPaging::Ask &ask);
    void setupUrlstrigParameterWith(const QStringList &codes);
    void buttonDoneClick();
    void searchBarShouldBeginEditing();
    void didSelectCellForRowTradeID(const QString &tradeId, bool isMyTrade) override;

    void tradeCatalogueButtonsClickRequestData(const QStringList &titles) override;
    void menuViewClick(qint64 index) override;

protected:
    struct Kind {
        QString type;                // "1" sell, "2" ask-to-buy
        QString reloadNotification;  // "reloadSellData" / "reloadBuyData"
        qint64 entryTypeID = 0;
        bool hasOrder = false;
    };
    QX_TradeSearchShowController(const Kind &kind, QWidget *parent);

    // Page 1 again, without the loading view (pull-down and the reload notification).
    void reloadFirstPage();
    // The page `ask` of the results' paging with the filters shown (the first page replaces the rows).
    void send(const QX_ListPaging::Ask &ask);

    virtual QX_TradeSearchResultsView *makeResultsView(const QRect &frame, const QStringList &titles,
                                                       bool isDistance) = 0;
    virtual bool showResults(const QX_ListPaging::Ask &ask, const QList<QX_TradeEntity> &entitys,
                             qint64 pageCount) = 0;
    virtual ViewController *makeDetail(const QString &tradeId) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendFirstPage();

    Kind kind_;
    QString keyWords_;
    QString categoryStr_;
    QString cityString_;
    QString school_;
    QString orderBy_;
    QString place_;
    QStringList titleArray_;
    QStringList titles_;
    QString urlString_;
    qint64 pageNow_ = 1;
    bool isDistanceSearch_ = false;
    bool isShowLoad_ = true;
    QLineEdit *searchBar_ = nullptr;
    QPointer<QX_MenuView> menuView_;
    QX_TradeSearchResultsView *resultsView_ = nullptr;
    std::unique_ptr<QX_TradeSearchServer> searchServer_;
};
