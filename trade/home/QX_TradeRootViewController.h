#pragma once

#include "uikit/QX_CooperateSegment.h"
#include "core/QX_BaseViewController.h"
#include "launcher/QX_DirectChooseCityViewController.h"
#include "trade/home/QX_TradeReleaseView.h"
#include "trade/home/QX_TradeRootView.h"
#include "uikit/QX_MenuView.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QX_TradeServer;

// Home of the second-hand trade area; the launcher's trade button opens it. It shows the sell
// and the ask-to-buy posts of one area in two lists (the title switch picks the one shown), asks
// for every page of both, and leads to the details, the search, the release screens and the
// user's own lists. The area starts as the located province and changes through the picker.
class QX_TradeRootViewController final : public QX_BaseViewController,
                                         public QX_TradeRootViewDelegate,
                                         public QX_TradeRootViewCollectionViewDelegate,
                                         public QX_TradeReleaseViewDelegate,
                                         public QX_MenuViewDelegate,
                                         public QX_CooperateSegmentDelegate,
                                         public QX_DirectChooseCityViewControllerDelegate {
    Q_OBJECT
public:
    static const QString kReloadSellData;  // "reloadSellData"
    static const QString kReloadBuyData;   // "reloadBuyData"
    // The titles (and picture names) of the "my" menu, here and on the search screen.
    static const QStringList kMenuTitles;

    explicit QX_TradeRootViewController(QWidget *parent = nullptr);
    ~QX_TradeRootViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void viewWillAppear(bool animated) override;

    // The list requests: page 1 replacing the rows (NO) or the next page of the list's paging,
    // appended (YES); a page that does not come says so and is asked again by the next pull.
    void requestSellDataIsAddMore(bool isAddMore);
    void requestBuyDataIsAddMore(bool isAddMore);
    void refreshTradeSellData();
    void refreshTradeBuyData();
    void setupLocalButton();
    void buttonDoneClick();

    // The area code of a name in the reference database (the search results ask it too); the
    // empty text for a blank name.
    [[nodiscard]] static QString placeOf(const QString &name);
    // The list request URL of list `index` for page `page` with the current area and position.
    [[nodiscard]] QString listUrl(qint64 index, qint64 page);

    // QX_TradeRootViewDelegate
    void localButtonClick() override;
    void searchBarClickWithSegmentIndex(qint64 index) override;
    void loadedRefreshDataWithSegmentIndex(qint64 index) override;
    void loadMoreTradeRefreshDataWithSegmentIndex(qint64 index, const QX_ListPaging::Ask &ask) override;
    void didSelectCellForRowTradeID(const QString &tradeId, bool isMyTrade, qint64 index) override;
    // QX_TradeRootViewCollectionViewDelegate
    void tradeCatalogueSearchWithTitle(const QString &code, qint64 index) override;
    // QX_TradeReleaseViewDelegate
    void releaseMenuViewClick(qint64 index) override;
    // QX_MenuViewDelegate
    void menuViewClick(qint64 index) override;
    // QX_CooperateSegmentDelegate
    void segmentActionForIndexZeroWithSegments(QX_CooperateSegment *segment) override;
    void segmentActionForIndexOneWithSegments(QX_CooperateSegment *segment) override;
    // QX_DirectChooseCityViewControllerDelegate
    void passCityString(const QString &city) override;

    [[nodiscard]] QString cityName() const { return cityName_; }
    [[nodiscard]] QString localCity() const { return localCity_; }
    [[nodiscard]] qint64 sellPageNow() const { return sell_.pageNow; }
    [[nodiscard]] qint64 buyPageNow() const { return buy_.pageNow; }
    [[nodiscard]] QX_TradeRootView *tradeView() const { return tradeView_; }
    [[nodiscard]] QX_TradeReleaseView *releaseMenuView() const { return releaseMenuView_; }
    [[nodiscard]] QX_MenuView *menuView() const { return menuView_; }
    [[nodiscard]] QX_CooperateSegment *segment() const { return segment_; }
    [[nodiscard]] QPushButton *menuButton() const { return buttonDone; }

protected:
    void viewDidLoad() override;

private:
    // One list's last request on this screen (its paging is the view's).
    struct ListState {
        qint64 pageNow = 1;  // the page asked last
    };
    [[nodiscard]] ListState &list(qint64 index) { return index == 1 ? buy_ : sell_; }
    void requestList(qint64 index, bool isAddMore);
    // A list asked again from its first page (a pull-down, a change to one of the user's posts).
    void reloadList(qint64 index);
    void requestPage(qint64 index, const QX_ListPaging::Ask &ask);
    void cityChoose();

    QString cityName_;
    QString localCity_;
    ListState sell_;
    ListState buy_;
    bool isShowLoad_ = true;
    QX_TradeRootView *tradeView_ = nullptr;
    QX_TradeReleaseView *releaseMenuView_ = nullptr;
    QPointer<QX_MenuView> menuView_;
    QX_CooperateSegment *segment_ = nullptr;
    std::vector<std::unique_ptr<QX_TradeServer>> servers_;
};
