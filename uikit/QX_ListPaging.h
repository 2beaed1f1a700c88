#pragma once

#include <QtGlobal>
#include <functional>

class TableView;

// The pages of one paged list: which page a pull asks for, whether a reply still belongs to the
// list, and what the table's load-more footer and empty area say about it.
//
// A page counts only once its rows came. A page that did not come is asked for again by the next
// pull or tap on the footer, never skipped; only one further page is on its way at a time; and
// asking for the first page again (open, pull-down, a new query or filter) drops the replies of
// every page asked before it. Until a first page has come, or after the first page of a new list
// failed, a pull asks for the first page again. A pull-down of the list shown that fails leaves it
// as it was: its rows are still the list's, and a pull-up asks for the page after them. A list
// that asks its pages shown again in one answer on a pull-down (askShown) counts that answer as
// those pages.
//
// A list keeps one of these per row list (a screen with two tabs over one table keeps two) and
// sends each request with the Ask it got; its reply handlers report back with the same Ask and
// show or drop the rows as pageCame/pageFailed say.
class QX_ListPaging final {
public:
    struct Ask {
        qint64 page = 0;     // 0: nothing to ask
        quint64 load = 0;    // which load of the list the page belongs to
        bool whole = false;  // pages 1 to `page` in one answer (askShown)
        [[nodiscard]] bool isFirst() const { return page == 1; }
        // Its rows replace the list's (page 1, or the pages shown asked again as one).
        [[nodiscard]] bool replaces() const { return page == 1 || whole; }
        explicit operator bool() const { return page > 0; }
    };

    // The first page of a new list (open, a new query, filter or place), replacing the rows when
    // it comes.
    Ask askFirst();
    // The first page of the list shown again (a pull-down, a reload of the same list), replacing
    // the rows when it comes; while it has not come they stay the list's.
    Ask askAgain();
    // The pages shown again in one answer (pages 1 to pageNow(), for a list whose server gives as
    // many rows as asked), replacing the rows when it comes; while it has not come they stay the
    // list's, and a failure leaves them so. The first page (askAgain) while the list shows none of
    // its own.
    Ask askShown();
    // A pull-up or a tap on the footer: the page after the last one shown while the list has one
    // and none is on its way; the first page while no first page has come. Otherwise nothing.
    Ask askMore();

    // Whether a reply to `ask` belongs to the list as it is now.
    [[nodiscard]] bool isCurrent(const Ask &ask) const;
    // The rows of `ask` came, with the server's count of pages (a list whose server counts none
    // gives page + 1 after a full page, page after a short one). False for a reply of an older
    // load or of a page no longer asked: its rows are not to be shown.
    bool pageCame(const Ask &ask, qint64 pageCount);
    // `ask` did not come (a failed request or a refused or misshapen reply). False for an older
    // load's failure, which changes nothing.
    bool pageFailed(const Ask &ask);
    // `ask` came past the list's end (its server now counts `pageCount` pages): nothing is shown
    // of it and the pages shown stay as they were. False for an older load's reply.
    bool pageEnded(const Ask &ask, qint64 pageCount);

    // The last page shown (0 before the first came) and the page count of the last page.
    [[nodiscard]] qint64 pageNow() const { return pageNow_; }
    [[nodiscard]] qint64 pageCount() const { return pageCount_; }
    [[nodiscard]] bool hasMore() const { return pageNow_ < pageCount_; }
    // A page on its way (0 when none).
    [[nodiscard]] qint64 pageAsked() const { return asked_; }
    // The last page asked for failed and was not asked again since (a failed pull-down of the list
    // shown does not count: nothing of the list is missing).
    [[nodiscard]] bool lastFailed() const { return failedPage_ > 0; }
    [[nodiscard]] bool firstPageFailed() const { return failedPage_ == 1; }

    // Shows the state on `table`: its footer says whether more may follow, or that the last page
    // failed (ready for the next pull or tap); a table without rows or header whose first page
    // failed shows UITableView_EmptyData's failure, a tap on it running `retry` (a table with a
    // header shows the failure in its footer, under the header). The footer of a page on its
    // way keeps loading. `retry` runs only from a tap on the table, so the table's owner may
    // capture itself.
    void showOn(TableView *table, const std::function<void()> &retry) const;

private:
    qint64 pageNow_ = 0;
    qint64 pageCount_ = 0;
    qint64 asked_ = 0;
    qint64 failedPage_ = 0;
    quint64 load_ = 0;
    // The rows shown are of the list asked now (not of a list a new query or filter replaces).
    bool shownAreAsked_ = false;
};
