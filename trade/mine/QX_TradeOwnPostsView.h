#pragma once

#include "platform/ui/TableView.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "uikit/QX_ListPaging.h"

#include <QWidget>
#include <functional>

// What the lists of the user's own sell and ask-to-buy posts share: the plain table with its
// pull controls and "暂无数据" for no rows, the list's paging (a pull-up asks for the page after
// the rows shown while the server counts more, one page at a time, none while page 1 is on its way;
// a page counts once it has come, a page that did not come is asked again, and a pull-down that
// fails leaves the rows and the pages shown as they were), the deselect of a tapped row, and the
// delete confirmation of the post whose row was asked: the list may be loaded again while the
// sheet is up, so the post is found by its id when the delete is confirmed (none when it left the
// list).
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
    // The paging every request of a page asks first (page 1: askAgain, the same list every time).
    [[nodiscard]] QX_ListPaging &paging() { return paging_; }
    [[nodiscard]] bool isCurrent(const QX_ListPaging::Ask &ask) const { return paging_.isCurrent(ask); }
    // `ask` came with nothing to show (the server counts `pageCount` pages, or no posts at all):
    // the rows and the pages shown stay, and the next pull asks for the page after them. False
    // for an answer of a list asked again since.
    bool pageEnded(const QX_ListPaging::Ask &ask, qint64 pageCount);
    // `ask` did not come (failed, refused, misshapen): a further page is asked again by the next
    // pull, the footer saying it failed; a first page leaves a list without rows saying that it
    // failed, tried again by a tap on the text or a pull-down, never "暂无数据"; a list with rows
    // keeps them. False for an answer of a list asked again since, which changes nothing.
    bool pageFailed(const QX_ListPaging::Ask &ask);

    [[nodiscard]] TableView *table() const { return table_; }
    // The last page shown (0 before the first) and the server's count of pages.
    [[nodiscard]] qint64 pageNow() const { return paging_.pageNow(); }
    [[nodiscard]] qint64 pageCount() const { return paging_.pageCount(); }
    // Where the post the delete sheet was asked for stands now; -1 when it left the list.
    [[nodiscard]] qint64 deleteRow() const { return rowOfId(deleteId_); }
    [[nodiscard]] QWidget *blackView() const { return deleteConfirm_.blackView(); }
    [[nodiscard]] AlertController *actionSheet() const { return deleteConfirm_.actionSheet(); }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

protected:
    // The rows of `ask` came with the server's count of pages: `takeRows` puts them in the list's
    // rows (replacing them for page 1, after them otherwise) and the table shows them. False, and
    // nothing taken, for an answer of a list asked again since.
    bool pageCame(const QX_ListPaging::Ask &ask, qint64 pageCount, const std::function<void()> &takeRows);

    // What each list fills in. Not pure: the table may still ask for its rows while the list is
    // being destroyed, after the derived part has gone.
    [[nodiscard]] virtual int rowCount() const { return 0; }
    // The id of the post of a row.
    [[nodiscard]] virtual QString rowId(int row) const { Q_UNUSED(row) return {}; }
    virtual void fillCell(TableViewCell *cell, const IndexPath &path) { Q_UNUSED(cell) Q_UNUSED(path) }
    virtual void rowSelected(int row) { Q_UNUSED(row) }
    virtual void refreshAsked() {}
    virtual void pageAsked(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
    virtual void deleteConfirmed(qint64 row) { Q_UNUSED(row) }

private:
    // The footer and the list's failure as the paging says.
    void showPaging();

    Look look_;
    TableView *table_ = nullptr;
    QX_ListPaging paging_;
    QString deleteId_;
    QX_TradeDeleteConfirm deleteConfirm_;
};
