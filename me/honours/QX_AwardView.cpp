#include "me/honours/QX_AwardView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QPointer>

namespace {

const QString kAwardCellId = QStringLiteral("awardcell");
constexpr int kAwardListRowHeight = 60;

QFont awardFont(int size) {
    QFont font;
    font.setPixelSize(size);
    return font;
}

}  // namespace

QX_AwardCell::QX_AwardCell(QWidget *parent) : TableViewCell(kAwardCellId, Style::Default, parent) {
    setBackgroundColor(Qt::white);
    image_ = new QLabel(contentView());
    image_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("awardList")));
    image_->setScaledContents(true);
    awardName_ = new QLabel(contentView());
    awardName_->setFont(awardFont(16));
    awardName_->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));
    awardUnit_ = new QLabel(contentView());
    awardUnit_->setFont(awardFont(14));
    awardUnit_->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    arrow_ = new QLabel(contentView());
    arrow_->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("pushBtnImage")));
    arrow_->setScaledContents(true);
}

void QX_AwardCell::setEntity(const QX_AwardEntity &entity) {
    entity_ = entity;
    awardName_->setText(QX_ObjectJudge::isExistWithString(entity.grantName) ? entity.grantName : QString());
    awardUnit_->setText(QX_ObjectJudge::isExistWithString(entity.grantUnits) ? entity.grantUnits : QString());
}

void QX_AwardCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    image_->setGeometry(10, 10, 40, 40);
    awardName_->setGeometry(QX_KitScreen::lineFrame(QRectF(60, 10, qMax(0, w - 90), 20), awardName_->font()));
    awardUnit_->setGeometry(QX_KitScreen::lineFrame(QRectF(60, 30, qMax(0, w - 90), 20), awardUnit_->font()));
    arrow_->setGeometry(w - 25, 22, 15, 15);
}

QX_AwardView::QX_AwardView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    awardTab_ = new TableView(TableView::Style::Plain, this);
    awardTab_->setGeometry(rect());
    awardTab_->setRowHeight(kAwardListRowHeight);
    // An empty footer: no separators below the last row.
    awardTab_->setTableFooterView(new QWidget);
    awardTab_->registerCell(kAwardCellId, [] { return new QX_AwardCell; });
    awardTab_->setDataSource(this);
    awardTab_->setDelegate(this);
}

void QX_AwardView::setAwardArr(const QList<QX_AwardEntity> &list) {
    awardArr_ = list;
    awardTab_->reloadData();
}

int QX_AwardView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return awardArr_.size();
}

TableViewCell *QX_AwardView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_AwardCell *>(tableView->dequeueReusableCell(kAwardCellId, path));
    if (path.row >= 0 && path.row < awardArr_.size()) {
        cell->setEntity(awardArr_.at(path.row));
    }
    return cell;
}

bool QX_AwardView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    return path.row >= 0 && path.row < awardArr_.size();
}

int QX_AwardView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return kAwardListRowHeight;
}

void QX_AwardView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (delegate_) {
        delegate_->awardViewTableView(tableView, path);
    }
}

QList<TableSwipeAction> QX_AwardView::trailingSwipeActions(TableView *tableView, const IndexPath &path) {
    if (!canEditRow(tableView, path)) {
        return {};
    }
    QPointer<QX_AwardView> self(this);
    return {TableSwipeAction{QStringLiteral("删除"), QColor(255, 59, 48), [self](const IndexPath &row) {
                                 if (self && self->delegate_) {
                                     self->delegate_->deleteAwardWithTableView(self->awardTab_, row);
                                 }
                             }}};
}
