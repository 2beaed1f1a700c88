#pragma once

#include <QtGlobal>

// The page counters of a training list. A pull-up asks for the page after the last one that came
// while that one is below the page count, and only one further page is on its way at a time; the
// counter moves on only once that page has come, so a failed page is asked for again and a
// list never runs past its last page.
struct QX_FindTrainPaging {
    qint64 pageNow = 1;     // the last page shown
    qint64 pageCount = 0;   // of the last page delivered
    bool asking = false;    // a further page is on its way

    // The page a pull-up asks for, 0 when it asks for none.
    [[nodiscard]] qint64 askMore() {
        if (asking || pageNow >= pageCount) {
            return 0;
        }
        asking = true;
        return pageNow + 1;
    }
    // A page came: appended after the rows, or a first page replacing them.
    void delivered(qint64 count, bool isAddMore) {
        pageCount = count;
        if (!isAddMore) {
            pageNow = 1;
        } else if (asking) {
            ++pageNow;
        }
        asking = false;
    }
    // The further page did not come (failed, or the list was emptied meanwhile).
    void failed() { asking = false; }
};
