/*
 * Places the search bar, with its field and button, inside the side margins of the given frame.
 */
#include "schedule/resources/QX_RunResSearchView.h"

#include "uikit/QX_UISearchBarAndButtonView.h"

namespace {
constexpr int kResSearchHeaderHeight = 40;
constexpr int kResSearchSideMargin = 10;
constexpr int kResSearchTopMargin = 5;
}  // namespace

QX_RunResSearchView::QX_RunResSearchView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    // A frame 320 wide gives 300: the field covers 0 to 225, the button starts at 234 and is 66
    // wide, ending at 300.
    const int w = frame.width() - 2 * kResSearchSideMargin;
    searchBarView_ = new QX_UISearchBarAndButtonView(
        QRect(kResSearchSideMargin, kResSearchTopMargin, w, kResSearchHeaderHeight),
        QRect(0, 0, w * 3 / 4, kResSearchHeaderHeight),
        QRect(w * 78 / 100, 0, w * 22 / 100, kResSearchHeaderHeight), this);
}
