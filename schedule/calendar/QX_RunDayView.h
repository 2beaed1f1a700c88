#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"
#include "schedule/calendar/QX_RunningRootEntity.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>

class QX_KitButton;
class QX_RunDayTabView;

class QX_RunDayViewDelegate {
public:
    virtual ~QX_RunDayViewDelegate() = default;
    virtual void addEventButtonClickWithEntity(const QX_RunCreatTimeEntity &slot) { Q_UNUSED(slot) }
};

// The paging body of the day view: three day pages side by side, always resting on the middle
// one; a swipe past half a page moves one calendar day, and the floating "+" proposes a new
// event today.
class QX_RunDayView final : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    using DateStrBlock = std::function<void(const QString &dateString)>;

    QX_RunDayView(const QRect &frame, const QString &dateString, QWidget *parent = nullptr);

    // Shows the list on all three pages (the empty-day picture allowed).
    void setEventArray(const QList<QX_RunningRootEntity> &events);
    // The day's events did not come: the day shown keeps its rows, or says so instead of looking
    // empty, and a tap on that text runs `retry`.
    void setEventsFailed(std::function<void()> retry);
    void setEventArrWithArr(const QList<QX_RunningRootEntity> &events, bool showNullDataView);

    [[nodiscard]] QString dateStr() const { return dateStr_; }
    void setDateStr(const QString &dateString);
    [[nodiscard]] QDate date() const { return date_; }
    void setDate(const QDate &date) { date_ = date; }

    void setDelegate(QX_RunDayViewDelegate *delegate) { delegate_ = delegate; }
    void setDateStrBlock(DateStrBlock block) { dateStrBlock_ = std::move(block); }

    [[nodiscard]] ScrollView *dayScrollView() const { return dayScrollView_; }
    [[nodiscard]] QX_RunDayTabView *lastDayView() const { return lastDayView_; }
    [[nodiscard]] QX_RunDayTabView *currentDayView() const { return currentDayView_; }
    [[nodiscard]] QX_RunDayTabView *nextDayView() const { return nextDayView_; }
    [[nodiscard]] QX_KitButton *addBtn() const { return addBtn_; }

    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;

private:
    void cameToRest();
    void dayViewAddEventBtnClicked();

    QRect defaultFrame_;
    QString dateStr_;
    QDate date_;
    ScrollView *dayScrollView_ = nullptr;
    QX_RunDayTabView *lastDayView_ = nullptr;
    QX_RunDayTabView *currentDayView_ = nullptr;
    QX_RunDayTabView *nextDayView_ = nullptr;
    QX_KitButton *addBtn_ = nullptr;
    WeakDelegate<QX_RunDayViewDelegate> delegate_;
    DateStrBlock dateStrBlock_;
};
