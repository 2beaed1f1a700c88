#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "training/QX_FindTrainEntity.h"
#include "uikit/QX_ListPaging.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QX_FindTrainLeadButtons;
class QX_UISearchBarAndButtonView;

class QX_FindTrainSearchViewDelegate {
public:
    virtual ~QX_FindTrainSearchViewDelegate() = default;
    virtual void refreshFinaTrainData() {}
    // The page `ask` of the view's paging (the first page again while none came).
    virtual void refreshMoreFinaTrainDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
    virtual void didSelectFindTrainSearchViewCell(const QX_FindTrainEntity &entity) { Q_UNUSED(entity) }
};

// The course search's content: the search header, the filter bar "地区" / "价格" / "班型" /
// "开课时间" and the course list, ten rows a page. It sends no request: it shows the pages its
// screen delivers, keeps the paging and reports the pulls and taps.
class QX_FindTrainSearchView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainSearchView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_FindTrainSearchViewDelegate *delegate) { delegate_ = delegate; }

    // Delivers a page outside the paging's asks: a non-empty one is appended after the rows or
    // replaces them.
    void getValueSearchFindTrainEntitys(const QList<QX_FindTrainEntity> &rows, bool isAddMore, qint64 pageCount);
    void cleanSearchFindTrainView();
    // The paging every request of a page asks first.
    [[nodiscard]] QX_ListPaging &paging() { return paging_; }
    // The answer to `ask`: a non-empty page is appended after the rows or replaces them; no posts
    // at all (`none`) empty the list. False when the search was asked again since.
    bool pageCame(const QX_ListPaging::Ask &ask, const QList<QX_FindTrainEntity> &rows, qint64 pageCount, bool none);
    // `ask` did not come: the rows stay and the footer says so; a first page that failed leaves a
    // list without rows saying so, a tap on that text asking again, as a pull-down does. False
    // for an older search's failure.
    bool pageFailed(const QX_ListPaging::Ask &ask);
    // The area options become "不限" and the areas of the place.
    void setPlaceOptions(const QStringList &areas);

    [[nodiscard]] const QStringList &titleArr() const { return titleArr_; }
    [[nodiscard]] QX_UISearchBarAndButtonView *searchBarView() const { return searchBarView_; }
    [[nodiscard]] QX_FindTrainLeadButtons *findTrainLeadView() const { return findTrainLeadView_; }
    [[nodiscard]] TableView *findTrainTab() const { return findTrainTab_; }
    [[nodiscard]] const QList<QX_FindTrainEntity> &dataArr() const { return dataArr_; }
    [[nodiscard]] qint64 trainPageNow() const { return paging_.pageNow(); }
    [[nodiscard]] qint64 trainPageCount() const { return paging_.pageCount(); }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void loadFindTrainRefreshData();
    void loadMoreFindTrainRefreshData();
    void showRows(const QList<QX_FindTrainEntity> &rows, bool isAddMore);
    void showPaging();

    QStringList titleArr_;
    QX_UISearchBarAndButtonView *searchBarView_ = nullptr;
    QX_FindTrainLeadButtons *findTrainLeadView_ = nullptr;
    TableView *findTrainTab_ = nullptr;
    QList<QX_FindTrainEntity> dataArr_;
    QX_ListPaging paging_;
    WeakDelegate<QX_FindTrainSearchViewDelegate> delegate_;
};
