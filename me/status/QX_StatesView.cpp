/*
 * Shows a list of status entries as a table of cards and passes the user's actions on to its own
 * delegate. The list and the edit flag are the only state behind the rows: changing either through
 * its setter reloads the table, which then asks back for each cell it needs. Cells report their
 * buttons to this view, which forwards them, and a moved switch is first written back to the list
 * so that it survives cell reuse. Deleting, adding and opening are left to the delegate.
 */
#include "me/status/QX_StatesView.h"

#include "platform/ui/AlertController.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

const QString kStatesCellIdentifier = QStringLiteral("statelistcell");

}  // namespace

QX_StatesView::QX_StatesView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    hintLabel_ = new QLabel(QStringLiteral("开关控制此条状态是否显示在求职简历中"), this);
    // The hint takes the right three quarters less a margin of 10: at a width of 320 it starts at
    // 80, is 230 wide and ends at 310.
    hintLabel_->setGeometry(w / 4, 10, 3 * w / 4 - 10, 20);
    hintLabel_->setFont(QX_KitScreen::systemFont(12));
    hintLabel_->setStyleSheet(QStringLiteral("color: rgb(77, 77, 77); background: transparent;"));
    hintLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    stateAddBtn_ = new QX_KitButton(QRect(20, 20, 50, 50), this);
    stateAddBtn_->setObjectName(QStringLiteral("statusAdd"));
    stateAddBtn_->setImage(QX_KitScreen::imageNamed(QStringLiteral("statusAdd")));
    connect(stateAddBtn_, &QPushButton::clicked, this, &QX_StatesView::stateAddBtnClicked);

    stateTab_ = new TableView(TableView::Style::Plain, this);
    // 70 is the lower edge of the add button (20 + 50), so the table fills the rest of the frame.
    // The sizes are computed once from `frame`.
    stateTab_->setGeometry(0, 70, w, frame.height() - 70);
    stateTab_->setBackgroundColor(Qt::transparent);
    stateTab_->setSeparatorStyle(TableView::SeparatorStyle::None);
    stateTab_->setRowHeight(QX_StatesListCell::kRowHeight);
    stateTab_->setTableFooterView(new QWidget);
    // Must be registered before the table asks for its first row. `cellForRow` casts to this type
    // without checking, so the factory must go on producing it under this identifier.
    stateTab_->registerCell(kStatesCellIdentifier, [] { return new QX_StatesListCell; });
    stateTab_->setDataSource(this);
    stateTab_->setDelegate(this);
}

void QX_StatesView::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event)
    QPainter painter(this);
    // The image is scaled to the whole widget without keeping its proportions.
    painter.drawPixmap(rect(), QX_KitScreen::imageNamed(QStringLiteral("statusBgImg")));
}

// The flag is stored before the reload because `cellForRow` copies it into each cell.
void QX_StatesView::setIsEdit(bool isEdit) {
    isEdit_ = isEdit;
    stateAddBtn_->setEnabled(!isEdit);
    stateTab_->reloadData();
}

// Replaces the whole list, including switch positions written into the old one. Changes made
// through the reference from `stateArray()` do not reload the table by themselves.
void QX_StatesView::setStateArray(const QList<QX_StatesEntity> &list) {
    stateArray_ = list;
    stateTab_->reloadData();
}

int QX_StatesView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return stateArray_.size();
}

TableViewCell *QX_StatesView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_StatesListCell *>(tableView->dequeueReusableCell(kStatesCellIdentifier, path));
    // A reused cell still holds another row's entry and mode, so all three values are set each
    // time.
    cell->setDelegate(this);
    // A path outside the list, such as row 3 of 3 entries, gets an empty entry instead of an
    // invalid `at()`.
    cell->setStatesEntity(path.row >= 0 && path.row < stateArray_.size() ? stateArray_.at(path.row) : QX_StatesEntity{});
    cell->setIsEdit(isEdit_);
    return cell;
}

int QX_StatesView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return QX_StatesListCell::kRowHeight;
}

void QX_StatesView::didSelectRow(TableView *tableView, const IndexPath &path) {
    // The highlight is removed in edit mode too, where the tap has no further effect.
    tableView->deselectRow(path, false);
    if (!isEdit_ && delegate_) {
        delegate_->statesViewTableView(tableView, path);
    }
}

void QX_StatesView::stateAddBtnClicked() {
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    // The sheet's actions may run after the view is gone, so each one checks this guarded pointer
    // first.
    QPointer<QX_StatesView> self(this);
    // The position in this array is the index the delegate receives, so reordering the titles
    // changes what each choice opens.
    const char *kinds[] = {"学历教育", "培训进修", "全职工作", "兼职工作"};
    for (int index = 0; index < 4; ++index) {
        sheet->addAction(QString::fromUtf8(kinds[index]), AlertController::ActionStyle::Default, [self, index] {
            if (self && self->delegate_) {
                self->delegate_->statesViewAddWithActionSheet(index);
            }
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [self] {
        if (self && self->delegate_) {
            self->delegate_->statesViewAddWithActionSheet(4);
        }
    });
    sheet->presentFrom(this);
}

// The entry stays in the list here; the row goes only once the list has been changed and reloaded.
void QX_StatesView::statesCellDeleteButtonClicked(QX_StatesListCell *cell) {
    if (delegate_) {
        delegate_->statesViewDeleteButtonClicked(cell);
    }
}

void QX_StatesView::statesCellIsSwitchButtonClicked(QX_StatesListCell *cell) {
    for (QX_StatesEntity &entry : stateArray_) {
        // Matched by id rather than by row, so it does not matter where the cell sits. No reload
        // is needed, as the cell already shows the new position.
        if (entry.sId == cell->statesEntity().sId) {
            entry.displayConfig = cell->statesEntity().displayConfig;
        }
    }
    if (delegate_) {
        delegate_->statesViewIsSwitchButtonClicked(cell);
    }
}
