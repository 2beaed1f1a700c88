/*
 * Shows a search bar above a table of companies and lets the user pick one to shield. The view
 * sends no requests itself: search text and the confirmed company id go out through the delegate,
 * and rows come in through ReloadViewData. Each row is a map whose "companyName" is shown and
 * whose "companyId" is what a confirmed tap reports.
 */
#include "jobs/QX_FindJobShareCommpanyView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const QString kCompanyCell = QStringLiteral("tableViewCell");
}

QX_FindJobShareCommpanyView::QX_FindJobShareCommpanyView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    layoutSunSubviews();
}

// The table starts at 60, right under the search bar, and its height of screen minus 104 makes it
// end 44 above the screen height.
void QX_FindJobShareCommpanyView::layoutSunSubviews() {
    const int w = QX_KitScreen::width();
    searchView_ = new QX_UISearchBarAndButtonView(QRect(0, 0, w, 60), QRect(15, 13, w - 30, 40), QRect(), this);
    searchView_->searchBar()->setPlaceholderText(QStringLiteral("输入想要屏蔽的公司名称"));
    searchView_->setDelegate(this);
    tableView_ = new TableView(TableView::Style::Grouped, this);
    tableView_->setGeometry(0, 60, w, QX_KitScreen::height() - 104);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
}

// Replaces the whole list rather than appending; an empty list clears the table.
void QX_FindJobShareCommpanyView::ReloadViewData(const QVariantList &companies) {
    screenArray_ = companies;
    tableView_->reloadData();
}

int QX_FindJobShareCommpanyView::numberOfRows(TableView *, int) {
    return int(screenArray_.size());
}

TableViewCell *QX_FindJobShareCommpanyView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kCompanyCell);
    if (!cell) {
        cell = new TableViewCell(kCompanyCell);
    }
    // Plain text keeps markup in a company name from being rendered as rich text.
    cell->textLabel()->setTextFormat(Qt::PlainText);
    // A row outside the list, or a map without the key, gives an empty label.
    cell->textLabel()->setText(screenArray_.value(path.row).toMap().value(QStringLiteral("companyName")).toString());
    return cell;
}

int QX_FindJobShareCommpanyView::heightForRow(TableView *, const IndexPath &) {
    return 44;
}

double QX_FindJobShareCommpanyView::heightForHeader(TableView *, int) {
    return 0.01;
}

double QX_FindJobShareCommpanyView::heightForFooter(TableView *, int) {
    return 0.01;
}

void QX_FindJobShareCommpanyView::didSelectRow(TableView *, const IndexPath &path) {
    if (path.row < 0 || path.row >= screenArray_.size()) {
        return;
    }
    shieldCompanyId_ = screenArray_.at(path.row).toMap().value(QStringLiteral("companyId")).toString();
    searchView_->searchBar()->clearFocus();
    auto *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确定屏蔽该公司？"), QString(),
                                                            AlertController::Style::ActionSheet);
    // The sheet's action may run after this view is destroyed, so it holds a guarded pointer.
    QPointer<QX_FindJobShareCommpanyView> self(this);
    // Copied so that a later tap, which overwrites the member, cannot change which company this
    // sheet confirms.
    const QString companyId = shieldCompanyId_;
    sheet->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive, [self, companyId] {
        if (self && self->delegate_) {
            self->delegate_->ifShieldSucceedWithId(companyId);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

void QX_FindJobShareCommpanyView::searchBtnAction(QPushButton *) {
    if (delegate_) {
        delegate_->requestDataWithTextFieldString(searchView_->searchBar()->text());
    }
}

void QX_FindJobShareCommpanyView::searchBtnActionSearchBar(QLineEdit *, const QString &searchText) {
    if (delegate_) {
        delegate_->requestDataWithTextFieldString(searchText);
    }
}
