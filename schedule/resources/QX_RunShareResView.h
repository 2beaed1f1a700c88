/*
 * Declares the course list, its row and the interface through which the list asks for data. The
 * list never fetches anything itself: it calls its delegate on a pull, and the owner gives the
 * records back through setShareResWithEntityArr. The rows and the page counters are changed by the
 * view alone; outside code gets read access to them.
 */
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_RunShareResEntity.h"

#include <QList>
#include <QWidget>

class ImageView;
class QLabel;

// The handlers have empty default bodies, so an implementer overrides just the ones it needs.
class QX_RunShareResViewDelegate {
public:
    virtual ~QX_RunShareResViewDelegate() = default;
    virtual void refreshShareResourcesData() {}
    // Here pageNow is the page to fetch, one more than the view's own pageNow() at the time of the
    // call.
    virtual void loadMoreShareResourcesDataWithPageNow(int pageNow) { Q_UNUSED(pageNow) }
    virtual void shareResCellDidSelect(const QX_RunShareResEntity &entity) { Q_UNUSED(entity) }
};

// One course of the browser: its name on the left half, the school on the right, an arrow.
class QX_RunShareResCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunShareResCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    void setValueWithSharResEntity(const QX_RunShareResEntity &entity);

    [[nodiscard]] QLabel *courceNameLab() const { return courceNameLab_; }
    [[nodiscard]] QLabel *schoolLab() const { return schoolLab_; }

private:
    // The labels and the image are created in the constructor as children of the content view,
    // which deletes them; these pointers do not own them.
    QLabel *courceNameLab_ = nullptr;
    QLabel *schoolLab_ = nullptr;
    ImageView *imgView_ = nullptr;
};

// The public-resource browser's list, with pull-down reload and pull-up paging to the page count.
// Only the browser (QX_RunShareResController) shows it, which no screen opens.
class QX_RunShareResView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunShareResView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_RunShareResViewDelegate *delegate) { delegate_ = delegate; }
    // Pass isAddMore as false for a first page, which replaces the rows and restarts the count at
    // 1, and as true for the page that follows.
    void setShareResWithEntityArr(const QList<QX_RunShareResEntity> &entities, int pageNow, int pageCount,
                                  bool isAddMore);

    [[nodiscard]] TableView *resTab() const { return resTab_; }
    [[nodiscard]] const QList<QX_RunShareResEntity> &daraArr() const { return daraArr_; }
    [[nodiscard]] int pageNow() const { return pageNow_; }
    [[nodiscard]] int totalCount() const { return totalCount_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;

private:
    void pullDown();
    void pullUp();

    // Tested for null before each use, so the list also works with no delegate set.
    WeakDelegate<QX_RunShareResViewDelegate> delegate_;
    TableView *resTab_ = nullptr;
    QList<QX_RunShareResEntity> daraArr_;
    // The last page whose rows are shown, counted from 1; it is already 1 while the list is still
    // empty.
    int pageNow_ = 1;
    // The number of pages, not of courses. It is 0 until records are first set, and a pull up then
    // requests nothing.
    int totalCount_ = 0;
};
