/*
 * Ties the shared course list to the screen of the collected courses. Events go from the base
 * class through the private report overrides to the delegate; rows come back through the base
 * class, which also holds the paging.
 */
#pragma once

#include "platform/ui/WeakDelegate.h"
#include "training/QX_FindTrainMyListView.h"

// The hooks do nothing by default, so a delegate may leave out those it has no use for.
class QX_FindTrainMyCollectViewDelegate {
public:
    virtual ~QX_FindTrainMyCollectViewDelegate() = default;
    virtual void refreshMyCollectData() {}
    // The page `ask` of the view's paging (the first page again while none came).
    virtual void refreshMyCollectMoreDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
    virtual void didSelectMyCollectCellEntity(const QX_FindTrainMyEntity &entity) { Q_UNUSED(entity) }
};

// The list of "我收藏的课程", rows reused under "myCollectCell".
class QX_FindTrainMyCollectView final : public QX_FindTrainMyListView {
    Q_OBJECT
public:
    explicit QX_FindTrainMyCollectView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_FindTrainMyCollectViewDelegate *delegate) { delegate_ = delegate; }

    // Rows are added at the end when `isAddMore` is set and replace the list when it is not.
    void getValueMyCollectView(const QList<QX_FindTrainMyEntity> &rows, qint64 pageCount, bool isAddMore) {
        getValueMyListView(rows, pageCount, isAddMore);
    }
    void cleanMyCollectView() { cleanMyListView(); }

private:
    void reportRefresh() override;
    void reportMore(const QX_ListPaging::Ask &ask) override;
    void reportSelect(const QX_FindTrainMyEntity &entity) override;

    // A weak link: the view is a child of the screen it reports to and must not own it.
    WeakDelegate<QX_FindTrainMyCollectViewDelegate> delegate_;
};
