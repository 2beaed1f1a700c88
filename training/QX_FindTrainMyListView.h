#pragma once

#include "platform/ui/TableView.h"
#include "training/QX_FindTrainMyEntity.h"
#include "training/QX_FindTrainPaging.h"

#include <QList>
#include <QWidget>
#include <functional>

class QX_BaseViewController;
class QX_FIndTrainDetailViewCotroller;
struct QX_FindTrainDataDict;

// The list of the user's booked or collected courses, one QX_FindTrainMyCell a row. It sends no
// request: it shows the pages its screen delivers, keeps the page counters and reports the pulls
// and taps. A pull-up asks for more only while the page counter is below the page count, and the
// counter moves on once the page has come; a delivered first page sets it back to 1.
class QX_FindTrainMyListView : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    // Delivers a page: appended after the rows, or replacing them.
    void getValueMyListView(const QList<QX_FindTrainMyEntity> &rows, qint64 pageCount, bool isAddMore);
    // Removes every row.
    void cleanMyListView();
    // The further page asked for did not come.
    void moreDataFailed() { paging_.failed(); }

    // How both screens take the answer to a page request: the loading view stops; rows go to
    // the list unless "totalCount" is 0, which empties it with "暂无数据！"; a failed request
    // shows "网络错误！" and keeps the rows, and a failed first page leaves a list without rows
    // saying that it failed, tried again by a tap on the text or a pull-down.
    [[nodiscard]] std::function<void(const QX_FindTrainDataDict &)> pageArrived(QX_BaseViewController *screen,
                                                                               bool isAddMore);
    [[nodiscard]] std::function<void()> pageFailed(QX_BaseViewController *screen, bool isAddMore);
    // The course detail of a row, before its push.
    [[nodiscard]] static QX_FIndTrainDetailViewCotroller *detailFor(const QX_FindTrainMyEntity &entity);

    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    [[nodiscard]] TableView *listTab() const { return tab_; }
    [[nodiscard]] const QList<QX_FindTrainMyEntity> &listArr() const { return rows_; }
    [[nodiscard]] qint64 pageNow() const { return paging_.pageNow; }
    [[nodiscard]] qint64 pageCount() const { return paging_.pageCount; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

protected:
    QX_FindTrainMyListView(const QRect &frame, const QString &cellId, QWidget *parent);

    // What the pulls and a tap report, each to the subclass's own delegate.
    virtual void reportRefresh() = 0;
    virtual void reportMore(qint64 page) = 0;
    virtual void reportSelect(const QX_FindTrainMyEntity &entity) = 0;

private:
    QRect defaultFrame_;
    QString cellId_;
    TableView *tab_ = nullptr;
    QList<QX_FindTrainMyEntity> rows_;
    QX_FindTrainPaging paging_;
};
