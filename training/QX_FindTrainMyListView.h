#pragma once

#include "platform/ui/TableView.h"
#include "training/QX_FindTrainMyEntity.h"
#include "uikit/QX_ListPaging.h"

#include <QList>
#include <QWidget>
#include <functional>

class QX_BaseViewController;
class QX_FIndTrainDetailViewCotroller;
struct QX_FindTrainDataDict;

// The list of the user's booked or collected courses, one QX_FindTrainMyCell a row. It sends no
// request: it shows the pages its screen delivers, keeps the paging and reports the pulls and
// taps. A pull-up asks for more only while the page counter is below the page count, and the
// counter moves on once the page has come; a page that did not come is asked again; a page of the
// list before a first page was asked again is dropped.
class QX_FindTrainMyListView : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    // Delivers a page outside the paging's asks: appended after the rows, or replacing them.
    void getValueMyListView(const QList<QX_FindTrainMyEntity> &rows, qint64 pageCount, bool isAddMore);
    // Removes every row.
    void cleanMyListView();
    // The paging every request of a page asks first.
    [[nodiscard]] QX_ListPaging &paging() { return paging_; }

    // How both screens take the answer to `ask`: the loading view stops; rows go to the list
    // unless "totalCount" is 0, which empties it with "暂无数据！"; a failed request shows "网络错误！"
    // and keeps the rows (the footer says it failed; the next pull asks again), and a failed first
    // page leaves a list without rows saying that it failed, tried again by a tap on the text or a
    // pull-down. An answer of a list asked again since is dropped.
    [[nodiscard]] std::function<void(const QX_FindTrainDataDict &)> pageArrived(QX_BaseViewController *screen,
                                                                               const QX_ListPaging::Ask &ask);
    [[nodiscard]] std::function<void()> pageFailed(QX_BaseViewController *screen, const QX_ListPaging::Ask &ask);
    // The course detail of a row, before its push.
    [[nodiscard]] static QX_FIndTrainDetailViewCotroller *detailFor(const QX_FindTrainMyEntity &entity);

    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    [[nodiscard]] TableView *listTab() const { return tab_; }
    [[nodiscard]] const QList<QX_FindTrainMyEntity> &listArr() const { return rows_; }
    [[nodiscard]] qint64 pageNow() const { return paging_.pageNow(); }
    [[nodiscard]] qint64 pageCount() const { return paging_.pageCount(); }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

protected:
    QX_FindTrainMyListView(const QRect &frame, const QString &cellId, QWidget *parent);

    // What the pulls and a tap report, each to the subclass's own delegate.
    virtual void reportRefresh() = 0;
    virtual void reportMore(const QX_ListPaging::Ask &ask) = 0;
    virtual void reportSelect(const QX_FindTrainMyEntity &entity) = 0;

private:
    void showRows(const QList<QX_FindTrainMyEntity> &rows, bool isAddMore);
    void showPaging();

    QRect defaultFrame_;
    QString cellId_;
    TableView *tab_ = nullptr;
    QList<QX_FindTrainMyEntity> rows_;
    QX_ListPaging paging_;
};
