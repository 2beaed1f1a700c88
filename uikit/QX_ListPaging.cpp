#include "uikit/QX_ListPaging.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TableView.h"
#include "uikit/UITableView_EmptyData.h"

QX_ListPaging::Ask QX_ListPaging::askFirst() {
    shownAreAsked_ = false;
    return askAgain();
}

QX_ListPaging::Ask QX_ListPaging::askAgain() {
    ++load_;
    asked_ = 1;
    return {1, load_};
}

QX_ListPaging::Ask QX_ListPaging::askShown() {
    if (pageNow_ == 0 || !shownAreAsked_) {
        return askAgain();
    }
    ++load_;
    asked_ = pageNow_;
    return {asked_, load_, true};
}

QX_ListPaging::Ask QX_ListPaging::askMore() {
    if (asked_ > 0) {
        return {};
    }
    if (pageNow_ == 0 || failedPage_ == 1) {
        return askFirst();
    }
    if (pageNow_ >= pageCount_) {
        return {};
    }
    asked_ = pageNow_ + 1;
    return {asked_, load_};
}

bool QX_ListPaging::isCurrent(const Ask &ask) const {
    return ask.page > 0 && ask.load == load_ && ask.page == asked_;
}

bool QX_ListPaging::pageCame(const Ask &ask, qint64 pageCount) {
    if (!isCurrent(ask)) {
        return false;
    }
    pageNow_ = ask.page;
    pageCount_ = pageCount;
    asked_ = 0;
    failedPage_ = 0;
    shownAreAsked_ = true;
    return true;
}

bool QX_ListPaging::pageFailed(const Ask &ask) {
    if (!isCurrent(ask)) {
        return false;
    }
    asked_ = 0;
    // The list shown asked again (page 1, or its pages as one) and did not come: it stays as it
    // was, and the next pull-up asks for the page after its rows.
    failedPage_ = ask.replaces() && shownAreAsked_ ? 0 : ask.page;
    return true;
}

bool QX_ListPaging::pageEnded(const Ask &ask, qint64 pageCount) {
    if (!isCurrent(ask)) {
        return false;
    }
    pageCount_ = pageCount;
    asked_ = 0;
    failedPage_ = 0;
    return true;
}

void QX_ListPaging::showOn(TableView *table, const std::function<void()> &retry) const {
    if (!table) {
        return;
    }
    if (LoadMoreFooter *footer = table->loadMoreFooter()) {
        if (failedPage_ > 0) {
            footer->endLoadingWithFailure();
        } else if (asked_ > 0 && footer->isLoading()) {
            // The page is on its way: the footer keeps saying so.
        } else {
            footer->setHasMoreData(pageNow_ == 0 || hasMore());
        }
    }
    // Over a header the empty area is not the list's: the footer under it speaks instead.
    const bool showFailure = failedPage_ == 1 && !table->tableHeaderView();
    if (showFailure || UITableView_EmptyData::isLoadFailed(table)) {
        UITableView_EmptyData::setLoadFailed(table, showFailure, retry);
    }
}
