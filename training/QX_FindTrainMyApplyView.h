/*
 * Ties the shared course list to the screen of the booked courses. The base class calls the three
 * report methods, and each hands its event to the delegate; rows travel the other way, through the
 * base class's delivery methods.
 */
#pragma once

#include "platform/ui/WeakDelegate.h"
#include "training/QX_FindTrainMyListView.h"

// Every hook has an empty body, so a delegate overrides just those it needs.
class QX_FindTrainMyApplyViewDelegate {
public:
    virtual ~QX_FindTrainMyApplyViewDelegate() = default;
    virtual void refreshMyApplyData() {}
    // The page `ask` of the view's paging (the first page again while none came).
    virtual void refreshMyApplyMoreDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
    virtual void didSelectMyApplyCellEntity(const QX_FindTrainMyEntity &entity) { Q_UNUSED(entity) }
};

// The list of "我预约的课程", rows reused under "myApplyCell".
class QX_FindTrainMyApplyView final : public QX_FindTrainMyListView {
    Q_OBJECT
public:
    explicit QX_FindTrainMyApplyView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_FindTrainMyApplyViewDelegate *delegate) { delegate_ = delegate; }

    // With `isAddMore` the rows are appended, otherwise they replace the list.
    void getValueMyApplyView(const QList<QX_FindTrainMyEntity> &rows, qint64 pageCount, bool isAddMore) {
        getValueMyListView(rows, pageCount, isAddMore);
    }
    void cleanMyApplyView() { cleanMyListView(); }

private:
    void reportRefresh() override;
    void reportMore(const QX_ListPaging::Ask &ask) override;
    void reportSelect(const QX_FindTrainMyEntity &entity) override;

    // Held weakly because the screen that acts as delegate is also the view's parent.
    WeakDelegate<QX_FindTrainMyApplyViewDelegate> delegate_;
};
