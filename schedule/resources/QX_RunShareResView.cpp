/*
 * Lists courses in two-column rows and turns pulls into requests to the delegate. A pull down asks
 * for the first page and a pull up for the page after the last one shown; the records come back
 * through setShareResWithEntityArr, which updates the page counters and the footer. The page
 * number moves forward only there, so it always follows rows that were appended.
 */
#include "schedule/resources/QX_RunShareResView.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPointer>

namespace {
const QString kShareResBrowseCellId = QStringLiteral("cellID");
// Used both for the table's row height and for the height of the labels, which keeps the text
// vertically inside the row.
constexpr int kShareResBrowseRowHeight = 40;

QLabel *shareResBrowseLabel(QWidget *parent, const QColor &colour) {
    auto *label = new QLabel(parent);
    // With plain text, markup characters in a course or school name appear as they are instead of
    // being interpreted by QLabel.
    label->setTextFormat(Qt::PlainText);
    label->setFont(QX_KitScreen::systemFont(16));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}
}  // namespace

QX_RunShareResCell::QX_RunShareResCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {
    // The columns are laid out once from the screen width, not from the cell's own. At a width of
    // 320 the name runs from 15 to 160 and the school from 160 to 305.
    const int w = QX_BaseViewController::screenSize().width();
    courceNameLab_ = shareResBrowseLabel(contentView(), QColor(64, 64, 64));
    courceNameLab_->setGeometry(15, 0, w / 2 - 15, kShareResBrowseRowHeight);
    schoolLab_ = shareResBrowseLabel(contentView(), QColor(142, 142, 147));
    schoolLab_->setGeometry(w / 2, 0, w / 2 - 15, kShareResBrowseRowHeight);
    imgView_ = new ImageView(Images::named(QStringLiteral("pushBtnImage")), contentView());
    // A 30-pixel square ending 10 pixels before the right edge, with 5 pixels above and below it
    // in the 40-pixel row.
    imgView_->setGeometry(w - 40, 5, 30, 30);
}

// Sets both texts on every call, so a reused cell keeps nothing from its former row. The arrow is
// the same for each course and is left alone.
void QX_RunShareResCell::setValueWithSharResEntity(const QX_RunShareResEntity &entity) {
    courceNameLab_->setText(entity.courseName);
    schoolLab_->setText(entity.school);
}

QX_RunShareResView::QX_RunShareResView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resTab_ = new TableView(TableView::Style::Plain, this);
    resTab_->setGeometry(0, 0, frame.width(), frame.height());
    resTab_->setRowHeight(kShareResBrowseRowHeight);
    resTab_->setTableFooterView(new QWidget);
    resTab_->setDataSource(this);
    resTab_->setDelegate(this);
    // Guards the two callbacks below: once the view is destroyed the pointer is null and they do
    // nothing.
    QPointer<QX_RunShareResView> self(this);
    resTab_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->pullDown();
        }
    }));
    resTab_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->pullUp();
        }
    }));
}

// Replaces the rows for a first page or appends a later one. The page number passed in is ignored;
// the view counts for itself from isAddMore, so callers must set that flag to match the records
// they pass.
void QX_RunShareResView::setShareResWithEntityArr(const QList<QX_RunShareResEntity> &entities, int pageNow,
                                                  int pageCount, bool isAddMore) {
    Q_UNUSED(pageNow)
    totalCount_ = pageCount;
    // A page counts once its rows are here: a pull asks for the page after the last one shown.
    if (isAddMore) {
        daraArr_.append(entities);
        ++pageNow_;
    } else {
        daraArr_ = entities;
        pageNow_ = 1;
    }
    resTab_->reloadData();
    if (LoadMoreFooter *footer = resTab_->loadMoreFooter()) {
        // With 3 pages, the footer offers more after pages 1 and 2; after the third, 3 < 3 is
        // false and it stops.
        footer->setHasMoreData(pageNow_ < totalCount_);
    }
}

void QX_RunShareResView::pullDown() {
    if (LoadMoreFooter *footer = resTab_->loadMoreFooter()) {
        footer->endLoading();
    }
    // Set back before the delegate is called, so a delegate that reads pageNow during the call
    // already sees page 1.
    pageNow_ = 1;
    if (QX_RunShareResViewDelegate *delegate = delegate_.get()) {
        delegate->refreshShareResourcesData();
    }
    // Ends the indicator when the delegate returns, whether or not any rows have arrived.
    if (RefreshHeader *header = resTab_->refreshHeader()) {
        header->endRefreshing();
    }
}

void QX_RunShareResView::pullUp() {
    if (RefreshHeader *header = resTab_->refreshHeader()) {
        header->endRefreshing();
    }
    // The server counts its pages; none beyond the last, and a count of 0 means one page at most.
    if (pageNow_ < totalCount_) {
        if (QX_RunShareResViewDelegate *delegate = delegate_.get()) {
            // Passes the wanted page without storing it. On page 1 of 3 this asks for page 2, and
            // a second pull before the rows come asks for page 2 again. Before the first reply the
            // count is 0, so no page is requested.
            delegate->loadMoreShareResourcesDataWithPageNow(pageNow_ + 1);
        }
    }
    // Runs even when no page was requested, so the footer does not stay in its loading state after
    // the last page.
    if (LoadMoreFooter *footer = resTab_->loadMoreFooter()) {
        footer->endLoading();
    }
}

int QX_RunShareResView::numberOfRows(TableView *, int) {
    return int(daraArr_.size());
}

TableViewCell *QX_RunShareResView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_RunShareResCell *>(tableView->dequeueReusableCell(kShareResBrowseCellId));
    // The table has no cell to reuse, or one of another type, so a new one is made with the same
    // identifier under which it can be found later.
    if (!cell) {
        cell = new QX_RunShareResCell(kShareResBrowseCellId);
    }
    cell->setValueWithSharResEntity(daraArr_.at(path.row));
    return cell;
}
