#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_RunSelectShareResCell.h"
#include "schedule/resources/QX_RunSelectShareResEntity.h"
#include "uikit/QX_ListPaging.h"

#include <QList>
#include <QWidget>

class QX_RunSelectShareResViewDelegate {
public:
    virtual ~QX_RunSelectShareResViewDelegate() = default;
    // Pull-down or a tap on a failed first page: the first page, asked of the view's paging.
    virtual void refreShareResData() {}
    // Pull-up or a tap on the footer: the page `ask` (the first page again while none came).
    virtual void loadMoreShareResDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
    virtual void shareResViewDidSelectShareResEntity(const QX_RunSelectShareResEntity &entity) { Q_UNUSED(entity) }
};

// The public resources of one search, 40-point rows with a check button each, pull-down reload
// and pull-up paging up to the page count (a page counts once its rows came; one that did not
// come is asked again). Ticks are kept by resource id in the order given, so a reload shows the
// ticked resources ticked again and no id is ticked twice.
class QX_RunSelectShareResView final : public QWidget,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public QX_RunSelectShareResCellDelegate {
    Q_OBJECT
public:
    explicit QX_RunSelectShareResView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_RunSelectShareResViewDelegate *delegate) { delegate_ = delegate; }

    // A reply's records: the first page replaces the rows, a later one appends.
    void setShareResWithEntityArr(const QList<QX_RunSelectShareResEntity> &entities, int pageNow, int pageCount,
                                  bool isAddMore);
    // The paging every request of a page asks first.
    [[nodiscard]] QX_ListPaging &paging() { return paging_; }
    // The reply to `ask`: shown, false when the list was asked again since (the rows are dropped).
    bool pageCame(const QX_ListPaging::Ask &ask, const QList<QX_RunSelectShareResEntity> &entities, qint64 pageCount);
    // `ask` did not come: the rows stay, the list says so and the next pull or tap asks again.
    bool pageFailed(const QX_ListPaging::Ask &ask);
    void loadRefreShareResData();
    void loadRefreMoreShareResData();

    [[nodiscard]] TableView *resTab() const { return resTab_; }
    [[nodiscard]] const QList<QX_RunSelectShareResEntity> &daraArr() const { return daraArr_; }
    [[nodiscard]] const QList<QX_RunSelectShareResEntity> &selectArr() const { return selectArr_; }
    [[nodiscard]] int pageNow() const { return int(paging_.pageNow()); }
    [[nodiscard]] int totalCount() const { return int(paging_.pageCount()); }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void cellSelectedBtnClick(int tag) override;

private:
    void showRows(const QList<QX_RunSelectShareResEntity> &entities, bool isAddMore);
    void showPaging();

    WeakDelegate<QX_RunSelectShareResViewDelegate> delegate_;
    TableView *resTab_ = nullptr;
    QList<QX_RunSelectShareResEntity> daraArr_;
    QList<QX_RunSelectShareResEntity> selectArr_;
    QX_ListPaging paging_;
};
