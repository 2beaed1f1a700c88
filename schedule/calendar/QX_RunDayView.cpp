#include "schedule/calendar/QX_RunDayView.h"

#include "platform/foundation/Clock.h"
#include "schedule/calendar/QX_RunDayTabView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UITableView_EmptyData.h"

namespace {
const QString kRunDayFormat = QStringLiteral("yyyy-MM-dd");

// The floating "+": its picture sits 20 points inside each edge.
class QX_RunDayAddButton final : public QX_KitButton {
public:
    using QX_KitButton::QX_KitButton;
    [[nodiscard]] QRectF imageRectForContentRect(const QRectF &contentRect) const override {
        return contentRect.adjusted(20, 20, -20, -20);
    }
};
}  // namespace

QX_RunDayView::QX_RunDayView(const QRect &frame, const QString &dateString, QWidget *parent)
    : QWidget(parent), defaultFrame_(frame), dateStr_(dateString),
      date_(QDate::fromString(dateString, kRunDayFormat)) {
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    dayScrollView_ = new ScrollView(this);
    dayScrollView_->setObjectName(QStringLiteral("dayScrollView"));
    dayScrollView_->setGeometry(0, 0, w, h);
    dayScrollView_->setContentSize(QSize(3 * w, h));
    dayScrollView_->setPagingEnabled(true);
    dayScrollView_->setShowsHorizontalScrollIndicator(false);
    dayScrollView_->setShowsVerticalScrollIndicator(false);
    dayScrollView_->setBounces(false);
    dayScrollView_->setAutoFillBackground(true);
    QPalette palette = dayScrollView_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    dayScrollView_->setPalette(palette);
    dayScrollView_->setDelegate(this);

    QWidget *content = dayScrollView_->contentView();
    lastDayView_ = new QX_RunDayTabView(QRect(0, 0, w, h), content);
    currentDayView_ = new QX_RunDayTabView(QRect(w, 0, w, h), content);
    nextDayView_ = new QX_RunDayTabView(QRect(2 * w, 0, w, h), content);
    dayScrollView_->setContentOffset(QPoint(w, 0));

    addBtn_ = new QX_RunDayAddButton(this);
    addBtn_->setObjectName(QStringLiteral("runDayAddBtn"));
    addBtn_->setGeometry(w - 100, h - 49 - 60, 80, 80);
    addBtn_->setImageNamed(QStringLiteral("blueAdd"));
    addBtn_->raise();
    connect(addBtn_, &QPushButton::clicked, this, [this] { dayViewAddEventBtnClicked(); });
}

void QX_RunDayView::setDateStr(const QString &dateString) {
    dateStr_ = dateString;
}

void QX_RunDayView::setEventArray(const QList<QX_RunningRootEntity> &events) {
    setEventArrWithArr(events, true);
}

void QX_RunDayView::setEventArrWithArr(const QList<QX_RunningRootEntity> &events, bool showNullDataView) {
    for (QX_RunDayTabView *page : {lastDayView_, currentDayView_, nextDayView_}) {
        UITableView_EmptyData::setLoadFailed(page->dayTab(), false);
        page->setEventValueArrs(events, showNullDataView);
    }
}

void QX_RunDayView::setEventsFailed(std::function<void()> retry) {
    // Rows of the day shown stay; a day without any says it failed.
    UITableView_EmptyData::setLoadFailed(currentDayView_->dayTab(), true, std::move(retry));
}

void QX_RunDayView::scrollViewDidEndDecelerating(ScrollView *scrollView) {
    if (scrollView == dayScrollView_) {
        cameToRest();
    }
}

void QX_RunDayView::scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) {
    // A drag released exactly on a page rests without decelerating.
    if (scrollView == dayScrollView_ && !willDecelerate) {
        cameToRest();
    }
}

void QX_RunDayView::cameToRest() {
    const double x = dayScrollView_->contentOffset().x();
    const double w = dayScrollView_->width();
    if (!(x > 1.5 * w || x < 0.5 * w)) {
        return;
    }
    setEventArrWithArr({}, false);
    date_ = date_.addDays(x >= w ? 1 : -1);
    dateStr_ = date_.toString(kRunDayFormat);
    if (dateStrBlock_) {
        dateStrBlock_(dateStr_);
    }
    dayScrollView_->setContentOffset(QPoint(QX_KitScreen::width(), 0));
}

void QX_RunDayView::dayViewAddEventBtnClicked() {
    const QDateTime now = Clock::now();
    const QX_RunCreatTimeEntity::Times times = QX_RunCreatTimeEntity::proposedTimesAt(now.time(), true);
    QX_RunCreatTimeEntity slot;
    slot.staTime = times.staTime;
    slot.stopTime = times.stopTime;
    slot.curDate = now.date().addDays(times.nextDay ? 1 : 0).toString(kRunDayFormat);
    slot.isAllDay = false;
    if (QX_RunDayViewDelegate *target = delegate_.get()) {
        target->addEventButtonClickWithEntity(slot);
    }
}
