#include "schedule/calendar/QX_RunDayTabView.h"

#include "schedule/calendar/QX_RunDayCell.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
const QString kRunDayCellId = QStringLiteral("DayCellID");
}  // namespace

QX_RunDayTabView::QX_RunDayTabView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    dayTab_ = new TableView(TableView::Style::Plain, this);
    dayTab_->setObjectName(QStringLiteral("dayTab"));
    dayTab_->setGeometry(0, 0, frame.width(), frame.height());
    dayTab_->setShowsVerticalScrollIndicator(false);
    dayTab_->setRowHeight(kRowHeight);
    dayTab_->setBackgroundColor(Qt::white);
    dayTab_->setTableFooterView(new QWidget);
    dayTab_->setDataSource(this);
    dayTab_->setDelegate(this);
}

void QX_RunDayTabView::setEventValueArrs(const QList<QX_RunningRootEntity> &events, bool showNullData) {
    if (events.isEmpty() && showNullData) {
        if (!nullDataImgView_) {
            const double pageWidth = width();
            const double side = pageWidth * 7 / 8;
            auto *picture = new QLabel(dayTab_);
            picture->setObjectName(QStringLiteral("nullDataImgView"));
            QX_RunningGeometry::setFrame(picture, QRectF((pageWidth - side) / 2,
                                                         (height() - 44 - 200 - side / 2) / 2, side, side / 2));
            const QPixmap image = QX_KitScreen::imageNamed(QStringLiteral("nullDayEventData"));
            picture->setPixmap(image.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            picture->setAlignment(Qt::AlignCenter);
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            nullDataImgView_ = picture;
        }
        nullDataImgView_->show();
        nullDataImgView_->raise();
    } else if (nullDataImgView_) {
        delete nullDataImgView_;
    }
    eventArr_ = events;
    dayTab_->reloadData();
}

int QX_RunDayTabView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(eventArr_.size());
}

int QX_RunDayTabView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return kRowHeight;
}

TableViewCell *QX_RunDayTabView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_RunDayCell *>(tableView->dequeueReusableCell(kRunDayCellId));
    if (!cell) {
        cell = new QX_RunDayCell(kRunDayCellId, kRowHeight);
    }
    cell->cleanRunDayCell();
    if (path.row >= 0 && path.row < eventArr_.size()) {
        cell->getValueWithEventEntity(&eventArr_[path.row]);
    }
    return cell;
}

void QX_RunDayTabView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (path.row < 0 || path.row >= eventArr_.size()) {
        return;
    }
    if (QX_RunDayTabViewDelegate *target = delegates_.get()) {
        target->didSelectDayCellWithEvent(eventArr_[path.row]);
    }
}
