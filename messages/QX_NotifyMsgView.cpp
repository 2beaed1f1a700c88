#include "messages/QX_NotifyMsgView.h"

#include "messages/QX_TestMessageCell.h"
#include "uikit/QX_IndexPathButton.h"

QX_NotifyMsgView::QX_NotifyMsgView(const QRect &frame, Records records, QWidget *parent)
    : QWidget(parent), records_(std::move(records)) {
    setGeometry(frame);
    tableView_ = new TableView(TableView::Style::Plain, this);
    tableView_->setObjectName(QStringLiteral("notifyMsgTable"));
    tableView_->setGeometry(0, 0, frame.width(), frame.height());
    tableView_->setRowHeight(QX_TestMessageCell::kRowHeight);
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setBounces(false);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
}

void QX_NotifyMsgView::renovateDataView(const QStringList &messageIds, const QList<QX_NotifyMsgEntity> &records) {
    messageIds_ = messageIds;
    *records_ = records;
    tableView_->reloadData();
}

int QX_NotifyMsgView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(records_->size());
}

TableViewCell *QX_NotifyMsgView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_TestMessageCell *>(tableView->dequeueReusableCell(QX_TestMessageCell::kIdentifier));
    if (!cell) {
        cell = new QX_TestMessageCell;
        connect(cell->agreeButton(), &QPushButton::clicked, this,
                [this, button = cell->agreeButton()] { agreeBtnClicked(button); });
    }
    cell->relayoutWithModel(records_->at(path.row));
    cell->agreeButton()->setIndexPath(path);
    return cell;
}

bool QX_NotifyMsgView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return true;
}

void QX_NotifyMsgView::commitEditingStyle(TableView *tableView, const IndexPath &path) {
    if (delegate_ && path.row < records_->size()) {
        delegate_->notiMsgViewDeleteWithTableView(tableView, path, *records_);
    }
}

void QX_NotifyMsgView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, false);
    if (delegate_) {
        delegate_->_didSelectRowAtIndexPath(path, tagNum_);
    }
}

void QX_NotifyMsgView::agreeBtnClicked(QX_IndexPathButton *button) {
    if (delegate_) {
        delegate_->notiMsgViewAgreeButtonClicked(button);
    }
}
