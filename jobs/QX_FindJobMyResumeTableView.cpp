/*
 * Feeds the resume preview's table from two stored values: an ordered list of headers and a map
 * from header title to rows. The headers decide how many sections there are and in which order;
 * rowsOf turns a section number into a title and looks up its rows, and the count, cell and height
 * callbacks all go through it. A header's position is also the section number the cell chooses its
 * layout by, so reordering the headers changes how rows are drawn.
 */
#include "jobs/QX_FindJobMyResumeTableView.h"

#include "jobs/QX_FindJobMyResueTHView.h"
#include "jobs/QX_FindJobMyResumePreTableViewCell.h"
#include "uikit/QX_KitScreen.h"

namespace {
const QString kResumeCell = QStringLiteral("myResumeCell");
}

QX_FindJobMyResumeTableView::QX_FindJobMyResumeTableView(const QRect &frame, QWidget *parent)
    : TableView(Style::Grouped, parent) {
    setGeometry(frame);
    // The table answers its own callbacks, so a caller supplies data through
    // setMessageWithDatasource alone.
    setDataSource(this);
    setDelegate(this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void QX_FindJobMyResumeTableView::setMessageWithDatasource(const QX_FindJobPreviewSections &sections,
                                                           const QList<QX_FindJobPreviewHeader> &headers) {
    sections_ = sections;
    headers_ = headers;
    // Both members are replaced before the reload, because the callbacks read them together.
    reloadData();
}

QList<QX_FindJobPreviewRow> QX_FindJobMyResumeTableView::rowsOf(int section) const {
    // A title missing from the map yields an empty list, so its section keeps the header and has
    // no rows.
    return section >= 0 && section < headers_.size() ? sections_.value(headers_.at(section).title)
                                                     : QList<QX_FindJobPreviewRow>();
}

int QX_FindJobMyResumeTableView::numberOfSections(TableView *) {
    return int(headers_.size());
}

int QX_FindJobMyResumeTableView::numberOfRows(TableView *, int section) {
    return int(rowsOf(section).size());
}

TableViewCell *QX_FindJobMyResumeTableView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_FindJobMyResumePreTableViewCell *>(tableView->dequeueReusableCell(kResumeCell));
    if (!cell) {
        cell = new QX_FindJobMyResumePreTableViewCell(kResumeCell);
    }
    // A dequeued cell still holds the views of its last row, and setRow would add the new ones on
    // top.
    cell->clearAction();
    const QList<QX_FindJobPreviewRow> rows = rowsOf(path.section);
    if (path.row >= 0 && path.row < rows.size()) {
        cell->setRow(path.section, rows.at(path.row));
    }
    return cell;
}

int QX_FindJobMyResumeTableView::heightForRow(TableView *, const IndexPath &path) {
    const QList<QX_FindJobPreviewRow> rows = rowsOf(path.section);
    // A path outside the rows gets height 0, matching the blank cell that cellForRow returns for
    // it.
    return path.row >= 0 && path.row < rows.size()
               ? QX_FindJobMyResumePreTableViewCell::rowHeight(path.section, rows.at(path.row))
               : 0;
}

double QX_FindJobMyResumeTableView::heightForHeader(TableView *, int) {
    return 44;
}

double QX_FindJobMyResumeTableView::heightForFooter(TableView *, int) {
    return 0.1;
}

QWidget *QX_FindJobMyResumeTableView::viewForHeader(TableView *, int section) {
    if (section < 0 || section >= headers_.size()) {
        return nullptr;
    }
    return new QX_FindJobMyResueTHView(QRect(0, 0, QX_KitScreen::width(), 44), headers_.at(section).icon,
                                       headers_.at(section).title);
}
