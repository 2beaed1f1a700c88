#pragma once

#include "training/QX_FindTrainLeadButtons.h"
#include "training/QX_FindTrainRootViewController.h"
#include "training/QX_FindTrainSearchServer.h"
#include "training/QX_FindTrainSearchView.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The course search of one place ("找培训"), narrowed by a keyword and four filters (area, price
// order, class type, start time), ten courses a page; a course opens its detail. The opener sets
// the keyword and the place. Without a place the located city is searched.
//
// Only the answers of the latest query count: a page of an earlier query (or an earlier page of
// a pull-up that a new query overtook) changes nothing but the loading view.
class QX_FindTrainSearchViewController final : public QX_FindTrainRootViewController,
                                               public QX_FindTrainSearchViewDelegate,
                                               public QX_FindTrainLeadButtonsDelegate,
                                               public QX_UISearchBarButtonViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainSearchViewController(QWidget *parent = nullptr);
    ~QX_FindTrainSearchViewController() override;

    void setKeyWords(const QString &keyWords) { keyWords_ = keyWords; }
    [[nodiscard]] QString keyWords() const { return keyWords_; }
    void setCityStringName(const QString &name) { cityStringName_ = name; }
    [[nodiscard]] QString cityStringName() const { return cityStringName_; }

    void layoutSubviews() override;
    void dataRequest() override;
    void viewWillAppear(bool animated) override;

    [[nodiscard]] QString setupRequestUrl();
    // Sends `ask` of the results' paging to `url` (built for page `pageNow`).
    void dataRequestFindTrainDataWithUrl(const QString &url, const QX_ListPaging::Ask &ask);
    void getAllCityWithCityName(const QString &cityName);

    // QX_FindTrainLeadButtonsDelegate
    void leadButtonsClickRequestData(const QStringList &titles) override;
    // QX_UISearchBarButtonViewDelegate
    void searchBtnAction(QPushButton *button) override;
    // QX_FindTrainSearchViewDelegate
    void refreshFinaTrainData() override;
    void refreshMoreFinaTrainDataWithPageNow(const QX_ListPaging::Ask &ask) override;
    void didSelectFindTrainSearchViewCell(const QX_FindTrainEntity &entity) override;

    [[nodiscard]] QX_FindTrainSearchView *findTrainView() const { return findTrainView_; }
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }
    [[nodiscard]] QString urlString() const { return urlString_; }
    [[nodiscard]] const QStringList &cityArr() const { return cityArr_; }

protected:
    void viewDidLoad() override;

private:
    using SearchCodes = QX_FindTrainSearchServer::SearchCodes;
    [[nodiscard]] QX_FindTrainSearchServer *searchServer();
    // The codes of the last filter choice into the request's fields; before any choice the
    // fields are absent, and the place's code is worked out again.
    void setupDataparameter();
    // Page 1 of a new search (a keyword, a filter), or of the one shown again (a pull-down).
    void requestFirstPage(bool sameList = false);

    QString keyWords_;
    QString cityStringName_;
    std::optional<QString> areaCode_;
    QString priceStr_;
    QString classType_;
    QString startClassTimeStr_;
    std::optional<SearchCodes> titleDict_;
    QStringList cityArr_;
    qint64 pageNow_ = 1;
    bool isShowLoad_ = true;
    QString urlString_;
    QX_FindTrainSearchView *findTrainView_ = nullptr;
    std::unique_ptr<QX_FindTrainSearchServer> searchServer_;
};
