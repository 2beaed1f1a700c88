#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/search/QX_TradeSearchView.h"
#include "uikit/QX_DynamicLabel.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QPointer>
#include <QString>
#include <memory>

class QX_TradeSearchServer;
class QX_TradeSearchShowController;

// The keyword search of the trade area: a search field with "搜索" in the navigation bar and
// the keyword history below. A search or a tap on a history label opens the results of the
// entry's kind for that keyword; a search with a non-blank keyword stores it in the history.
class QX_TradeSearchViewController final : public QX_BaseViewController,
                                           public QX_UISearchBarButtonViewDelegate,
                                           public QX_DynamicLabelDelegate,
                                           public QX_TradeSearchViewDelegate {
    Q_OBJECT
public:
    explicit QX_TradeSearchViewController(QWidget *parent = nullptr);
    ~QX_TradeSearchViewController() override;

    // The list searched: 0 sell posts, 1 ask-to-buy posts.
    void setTypeID(qint64 type) { typeID_ = type; }
    [[nodiscard]] qint64 typeID() const { return typeID_; }
    void setCityStr(const QString &city) { cityStr_ = city; }
    [[nodiscard]] QString cityStr() const { return cityStr_; }

    [[nodiscard]] QX_UISearchBarAndButtonView *searchBarView() const { return searchBarView_; }
    [[nodiscard]] QX_TradeSearchView *tradeSearchView() const { return tradeSearchView_; }
    [[nodiscard]] QX_TradeSearchShowController *searchVC() const { return searchVC_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    void searchBtnAction(QPushButton *button) override;
    void clickLabelWithLabelTitle(const QString &title) override;
    void cleanSearchButtonClick() override;
    void keepSearchKeyWord(const QString &keyWord);

private:
    // The results of the kind of this entry for `typed`, searched with ordinary spaces.
    void openResults(const QString &typed);
    QX_TradeSearchServer &searchServer();

    qint64 typeID_ = 0;
    QString cityStr_;
    QX_UISearchBarAndButtonView *searchBarView_ = nullptr;
    QX_TradeSearchView *tradeSearchView_ = nullptr;
    std::unique_ptr<QX_TradeSearchServer> searchServer_;
    QPointer<QX_TradeSearchShowController> searchVC_;
};
