#pragma once

#include "platform/ui/TableView.h"
#include "trade/mine/QX_TradeMineStyle.h"

#include <QWidget>
#include <functional>

// What the lists of the user's own sell and ask-to-buy posts share: the plain table with its
// pull controls and "暂无数据" for no rows, the page counter and page count (a pull-up asks for
// the next page while the counter is below the count, one request per page: a second pull while
// it is on its way asks nothing; the counter moves on only once that page has come; after the
// last page the footer says there is no more), the deselect of a tapped row, and the delete
// confirmation of the post whose row was asked: the list may be loaded again while the sheet is
// up, so the post is found by its id when the delete is confirmed (none when it left the list).
class QX_TradeOwnPostsView : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    struct Look {
        QString cellId;
        std::function<TableViewCell *()> makeCell;
        int rowHeight = 0;
        QString deleteTitle;
        QString destructiveTitle;
    };
    QX_TradeOwnPostsView(const QRect &frame, const Look &look, QWidget *parent = nullptr);

    void loadRefreshData();
    void loadMoreRefreshData();
    // The confirmation for the delete of the post of row `row`.
    void askDelete(qint64 row);
    // The row of the post with this id now; -1 when no row has it.
    [[nodiscard]] int rowOfId(const QString &id) const;
    // The screen loads the first page again: a page still on its way belongs to the old rows.
    // Returns the load's generation; an answer of an older one is not shown (isCurrent).
    quint64 listReloading();
    [[nodiscard]] quint64 generation() const { return generation_; }
    [[nodiscard]] bool isCurrent(quint64 generation) const { return generation == generation_; }
    // The page asked by the last pull-up failed: the next pull asks for it again.
    void pageFailed();
    // A request of load `generation` failed: a pull-up's page is asked again by the next pull (the
    // footer says it failed); a
    // first page leaves a list without rows saying that it failed, tried again by a tap on the
    // text or a pull-down, never "暂无数据". An answer of an older load changes nothing.
    void requestFailed(bool isAddMore, quint64 generation);
    // A first page has come: the list says "暂无数据" again when it has no rows.
    void firstPageCame();

    [[nodiscard]] TableView *table() const { return table_; }
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }
    [[nodiscard]] qint64 pageCount() const { return pageCount_; }
    // Where the post the delete sheet was asked for stands now; -1 when it left the list.
    [[nodiscard]] qint64 deleteRow() const { return rowOfId(deleteId_); }
    [[nodiscard]] QWidget *blackView() const { return deleteConfirm_.blackView(); }
    [[nodiscard]] AlertController *actionSheet() const { return deleteConfirm_.actionSheet(); }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

protected:
    // A page has come: its count is kept; a replacing page sets the counter back to 1, an
    // appended one moves it on.
    void pageArrived(qint64 pageCount, bool isAddMore, bool rowsChanged);

    // What each list fills in. Not pure: the table may still ask for its rows while the list is
    // being destroyed, after the derived part has gone.
    [[nodiscard]] virtual int rowCount() const { return 0; }
    // The id of the post of a row.
    [[nodiscard]] virtual QString rowId(int row) const { Q_UNUSED(row) return {}; }
    virtual void fillCell(TableViewCell *cell, const IndexPath &path) { Q_UNUSED(cell) Q_UNUSED(path) }
    virtual void rowSelected(int row) { Q_UNUSED(row) }
    virtual void refreshAsked() {}
    virtual void pageAsked(qint64 page) { Q_UNUSED(page) }
    virtual void deleteConfirmed(qint64 row) { Q_UNUSED(row) }

private:
    Look look_;
    TableView *table_ = nullptr;
    qint64 pageNow_ = 1;
    qint64 pageCount_ = 0;
    QString deleteId_;
    quint64 generation_ = 0;
    bool pageOnItsWay_ = false;
    QX_TradeDeleteConfirm deleteConfirm_;
};
