/*
 * Lays out a search page with an input field on top and a result list below it, plus, for schools
 * and majors, a history view covering the same rectangle as the list. It does no searching:
 * textChanged passes an edit to the delegate, and the owner answers through setDataSourceArr,
 * which reloads the list. Tapping a result fills the field and reports the row to the delegate,
 * while tapping a history entry only fills the field. The department type has no history view, so
 * code that touches it tests the pointer first.
 */
#include "me/status/QX_EduChooseView.h"

#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SearchKeyword.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString kSelectCellId = QStringLiteral("selecttabcell");

}  // namespace

QX_EduChooseView::QX_EduChooseView(const QRect &frame, const QString &historyString, int eduChooseType,
                                   QWidget *parent)
    : QWidget(parent), chooseType_(eduChooseType) {
    setGeometry(frame);
    const int w = frame.width();
    inputTf_ = new QLineEdit(this);
    inputTf_->setObjectName(QStringLiteral("inputTf"));
    inputTf_->setGeometry(5, 5, w - 10, 40);
    inputTf_->setFont(QX_KitScreen::systemFont(16));
    inputTf_->setTextMargins(8, 0, 0, 0);
    inputTf_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: rgb(51, 51, 51); border-radius: 8px;"
                                           " border: 1px solid rgb(237, 236, 243); }"));
    if (QX_ObjectJudge::isExistWithString(historyString)) {
        inputTf_->setText(historyString);
    }
    QX_SearchKeyword::limit(inputTf_);
    // textEdited fires for the user's edits but not for setText, so filling the field from a
    // tapped row starts no new search.
    connect(inputTf_, &QLineEdit::textEdited, this, &QX_EduChooseView::textChanged);
    connect(inputTf_, &QLineEdit::returnPressed, inputTf_, [this] { inputTf_->clearFocus(); });

    // The top 50 pixels hold the field: 5 above it, 40 of its own and 5 below. A frame 600 high
    // leaves the list 550.
    const QRect listFrame(0, 50, w, frame.height() - 50);
    selectTab_ = new TableView(TableView::Style::Plain, this);
    selectTab_->setGeometry(listFrame);
    selectTab_->setTableFooterView(new QWidget);
    selectTab_->registerCell(kSelectCellId, [] { return new TableViewCell(kSelectCellId); });
    selectTab_->setDataSource(this);
    selectTab_->setDelegate(this);

    if (chooseType_ == School || chooseType_ == Profession) {
        // The strings "2" and "3" must stay equal to those of
        // QX_EducationChooseController::historyPlace, under which the rows are read and saved.
        searchHisView_ = new QX_SearchHistoryView(listFrame, chooseType_ == School ? QStringLiteral("2") : QStringLiteral("3"), this);
        searchHisView_->setDelegate(this);
        searchHisView_->hide();
    }
}

QString QX_EduChooseView::nameOf(const QX_SchoolEntity &row) {
    if (!row.schoolName.isEmpty()) {
        return row.schoolName;
    }
    // The order decides when a row carries several names: a school name wins over a department
    // name, which wins over a major name. A row with none of them gives an empty string.
    if (!row.departmentName.isEmpty()) {
        return row.departmentName;
    }
    return row.majorName;
}

void QX_EduChooseView::setDataSourceArr(const QList<QX_SchoolEntity> &rows) {
    dataSourceArr_ = rows;
    selectTab_->reloadData();
}

void QX_EduChooseView::setHistoryRows(const QList<QX_SearchHistoryEntity> &rows) {
    if (!searchHisView_) {
        return;
    }
    searchHisView_->setSearchHisArray(rows);
    if (!rows.isEmpty()) {
        searchHisView_->show();
        searchHisView_->raise();
        searchHisView_->searchList()->reloadData();
    }
}

void QX_EduChooseView::textChanged() {
    if (searchHisView_) {
        // Visibility follows the text alone: the first character typed uncovers the results, and
        // clearing the field brings the history back on top of them.
        const bool blank = !QX_ObjectJudge::isExistWithString(inputTf_->text());
        searchHisView_->setVisible(blank);
        if (blank) {
            searchHisView_->raise();
        }
    }
    // Reported for a blank field too, so the owner can refresh the list lying under the history.
    if (delegate_) {
        delegate_->eduChooseViewTextFieldDidChange(inputTf_);
    }
}

int QX_EduChooseView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return dataSourceArr_.size();
}

TableViewCell *QX_EduChooseView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kSelectCellId, path);
    // An index outside the rows gives an empty label, since at() must not be called out of range.
    // The text is set either way because a reused cell may still hold an earlier row's name.
    cell->textLabel()->setText(path.row >= 0 && path.row < dataSourceArr_.size() ? nameOf(dataSourceArr_.at(path.row))
                                                                                  : QString());
    return cell;
}

void QX_EduChooseView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    inputTf_->clearFocus();
    if (path.row < 0 || path.row >= dataSourceArr_.size()) {
        return;
    }
    // Taken as a copy: the delegate may call setDataSourceArr while handling the tap, and a
    // reference into the old list would then dangle.
    const QX_SchoolEntity row = dataSourceArr_.at(path.row);
    inputTf_->setText(nameOf(row));
    if (delegate_) {
        delegate_->_tableView(tableView, row);
    }
}

void QX_EduChooseView::scrollViewDidScroll(ScrollView *scrollView) {
    Q_UNUSED(scrollView)
    inputTf_->clearFocus();
}

void QX_EduChooseView::_tableView(TableView *tableView, const IndexPath &indexPath,
                                  const QX_SearchHistoryEntity &entity) {
    Q_UNUSED(tableView) Q_UNUSED(indexPath)
    inputTf_->clearFocus();
    inputTf_->setText(entity.searchSchoolName);
}

void QX_EduChooseView::_scrollViewDidScroll(ScrollView *scrollView) {
    Q_UNUSED(scrollView)
    inputTf_->clearFocus();
}
