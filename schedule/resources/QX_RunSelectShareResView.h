#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_RunSelectShareResCell.h"
#include "schedule/resources/QX_RunSelectShareResEntity.h"

#include <QList>
#include <QWidget>

class QX_RunSelectShareResViewDelegate {
public:
    virtual ~QX_RunSelectShareResViewDelegate() = default;
    virtual void refreShareResData() {}
    virtual void loadMoreShareResDataWithPageNow(int pageNow) { Q_UNUSED(pageNow) }
    virtual void shareResViewDidSelectShareResEntity(const QX_RunSelectShareResEntity &entity) { Q_UNUSED(entity) }
};

// The public resources of one search, 40-point rows with a check button each, pull-down reload
// and pull-up paging up to the page count. Ticks are kept by resource id in the order given, so
// a reload shows the ticked resources ticked again and no id is ticked twice.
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
    void loadRefreShareResData();
    void loadRefreMoreShareResData();

    [[nodiscard]] TableView *resTab() const { return resTab_; }
    [[nodiscard]] const QList<QX_RunSelectShareResEntity> &daraArr() const { return daraArr_; }
    [[nodiscard]] const QList<QX_RunSelectShareResEntity> &selectArr() const { return selectArr_; }
    [[nodiscard]] int pageNow() const { return pageNow_; }
    [[nodiscard]] int totalCount() const { return totalCount_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void cellSelectedBtnClick(int tag) override;

private:
    WeakDelegate<QX_RunSelectShareResViewDelegate> delegate_;
    TableView *resTab_ = nullptr;
    QList<QX_RunSelectShareResEntity> daraArr_;
    QList<QX_RunSelectShareResEntity> selectArr_;
    int pageNow_ = 1;
    int totalCount_ = 0;
};
