#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "training/QX_FindTrainEntity.h"
#include "training/QX_FindTrainPaging.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QX_FindTrainLeadButtons;
class QX_UISearchBarAndButtonView;

class QX_FindTrainSearchViewDelegate {
public:
    virtual ~QX_FindTrainSearchViewDelegate() = default;
    virtual void refreshFinaTrainData() {}
    virtual void refreshMoreFinaTrainDataWithPageNow(qint64 page) { Q_UNUSED(page) }
    virtual void didSelectFindTrainSearchViewCell(const QX_FindTrainEntity &entity) { Q_UNUSED(entity) }
};

// The course search's content: the search header, the filter bar "地区" / "价格" / "班型" /
// "开课时间" and the course list, ten rows a page. It sends no request: it shows the pages its
// screen delivers, keeps the page counters and reports the pulls and taps.
class QX_FindTrainSearchView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindTrainSearchView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_FindTrainSearchViewDelegate *delegate) { delegate_ = delegate; }

    // Delivers a page: a non-empty one is appended after the rows or replaces them.
    void getValueSearchFindTrainEntitys(const QList<QX_FindTrainEntity> &rows, bool isAddMore, qint64 pageCount);
    void cleanSearchFindTrainView();
    // The further page asked for did not come.
    void moreDataFailed() { paging_.failed(); }
    // A search's first page failed (true: a list without rows says so, and a tap on that text
    // asks again, as a pull-down does) or came (false).
    void setFirstPageFailed(bool failed);
    // The area options become "不限" and the areas of the place.
    void setPlaceOptions(const QStringList &areas);

    [[nodiscard]] const QStringList &titleArr() const { return titleArr_; }
    [[nodiscard]] QX_UISearchBarAndButtonView *searchBarView() const { return searchBarView_; }
    [[nodiscard]] QX_FindTrainLeadButtons *findTrainLeadView() const { return findTrainLeadView_; }
    [[nodiscard]] TableView *findTrainTab() const { return findTrainTab_; }
    [[nodiscard]] const QList<QX_FindTrainEntity> &dataArr() const { return dataArr_; }
    [[nodiscard]] qint64 trainPageNow() const { return paging_.pageNow; }
    [[nodiscard]] qint64 trainPageCount() const { return paging_.pageCount; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void loadFindTrainRefreshData();
    void loadMoreFindTrainRefreshData();

    QStringList titleArr_;
    QX_UISearchBarAndButtonView *searchBarView_ = nullptr;
    QX_FindTrainLeadButtons *findTrainLeadView_ = nullptr;
    TableView *findTrainTab_ = nullptr;
    QList<QX_FindTrainEntity> dataArr_;
    QX_FindTrainPaging paging_;
    WeakDelegate<QX_FindTrainSearchViewDelegate> delegate_;
};
