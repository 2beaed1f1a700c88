/*
 * Builds the list of shielded companies and turns taps and swipes into delegate calls. The rows
 * are drawn from datasourceArr_, so a change to that list has to be followed by the matching table
 * update. A confirmed swipe only reports the company's id; the row stays until the owner calls
 * deleteCompany. Labels and table are laid out once, in the constructor.
 */
#include "jobs/QX_FindJobSharedListView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
const QString kSharedCell = QStringLiteral("sharedCell");
}

QX_FindJobSharedListView::QX_FindJobSharedListView(const QRect &frame, const QVariantMap &datasourceDict,
                                                   QWidget *parent)
    : QWidget(parent) {
    // The geometry comes first because the layout below reads width().
    setGeometry(frame);
    setSubMessageWithDatasourceDict(datasourceDict);
}

void QX_FindJobSharedListView::setSubMessageWithDatasourceDict(const QVariantMap &datasourceDict) {
    const int w = width();
    addLabel_ = new QX_TapLabelView(QRect(0, 0, w, 44), datasourceDict.value(QStringLiteral("titleName")).toString(), this);
    addLabel_->setFont(QX_KitScreen::systemFont(16));
    addLabel_->setAlignment(Qt::AlignCenter);
    addLabel_->setAutoFillBackground(true);
    QPalette palette = addLabel_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    addLabel_->setPalette(palette);
    addLabel_->setDelegate(this);

    // Created without a parent: the label is placed by the table, which receives it as its header
    // below.
    isSharedLabel_ = new QLabel(datasourceDict.value(QStringLiteral("subTitleName")).toString());
    isSharedLabel_->resize(w, 44);
    isSharedLabel_->setFont(QX_KitScreen::systemFont(14));
    QPalette grey = isSharedLabel_->palette();
    grey.setColor(QPalette::WindowText, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    isSharedLabel_->setPalette(grey);

    listTableView_ = new TableView(TableView::Style::Grouped, this);
    // Starts right under the 44-high add label; at a screen height of 667 the table is 559 high
    // and ends at 603.
    listTableView_->setGeometry(0, 44, w, QX_KitScreen::height() - 108);
    listTableView_->setDataSource(this);
    listTableView_->setDelegate(this);
    listTableView_->setTableHeaderView(isSharedLabel_);
}

void QX_FindJobSharedListView::findJobSharedListViewAddListTableViewWithDatasource(const QVariantList &companies) {
    datasourceArr_ = companies;
    listTableView_->reloadData();
}

// Looks the row up by id, not by position. With the ids 7, 8, 9, deleting 8 takes out row 1; an
// unknown id changes nothing, and of duplicates the first goes.
void QX_FindJobSharedListView::deleteCompany(const QString &companyId) {
    for (int row = 0; row < int(datasourceArr_.size()); ++row) {
        if (datasourceArr_.at(row).toMap().value(QStringLiteral("companyId")).toString() == companyId) {
            // The list shrinks before the table is told, so that numberOfRows already gives the
            // new count when the table asks.
            datasourceArr_.removeAt(row);
            listTableView_->deleteRows({IndexPath{0, row}});
            return;
        }
    }
}

int QX_FindJobSharedListView::numberOfRows(TableView *, int) {
    return int(datasourceArr_.size());
}

TableViewCell *QX_FindJobSharedListView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kSharedCell);
    if (!cell) {
        cell = new TableViewCell(kSharedCell);
    }
    // A tap on a row does nothing: it is not marked either.
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Plain text keeps a company name containing markup from being rendered as rich text.
    cell->textLabel()->setTextFormat(Qt::PlainText);
    // value() yields an empty entry for a row out of range, so the cell then shows an empty text.
    cell->textLabel()->setText(datasourceArr_.value(path.row).toMap().value(QStringLiteral("companyName")).toString());
    return cell;
}

bool QX_FindJobSharedListView::canEditRow(TableView *, const IndexPath &) {
    return true;
}

void QX_FindJobSharedListView::commitEditingStyle(TableView *, const IndexPath &path) {
    // at() needs a valid index, so a row that no longer exists is dropped here.
    if (path.row < 0 || path.row >= datasourceArr_.size()) {
        return;
    }
    cancelShieldCompanyId_ = datasourceArr_.at(path.row).toMap().value(QStringLiteral("companyId")).toString();
    auto *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确定取消屏蔽该公司"), QString(),
                                                            AlertController::Style::ActionSheet);
    QPointer<QX_FindJobSharedListView> self(this);
    // The action keeps its own copy of the id, as a later swipe overwrites the member while this
    // sheet may still be open.
    const QString companyId = cancelShieldCompanyId_;
    sheet->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive, [self, companyId] {
        if (self && self->delegate_) {
            self->delegate_->slideDeleteWithCompanyId(companyId);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

int QX_FindJobSharedListView::heightForRow(TableView *, const IndexPath &) {
    return 44;
}

double QX_FindJobSharedListView::heightForHeader(TableView *, int) {
    return 0.01;
}

double QX_FindJobSharedListView::heightForFooter(TableView *, int) {
    return 0.01;
}

void QX_FindJobSharedListView::tapLabelAction() {
    if (delegate_) {
        delegate_->findJobSharedListViewAddSharedCommpany();
    }
}
