#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"
#include "schedule/calendar/QX_RunningEventLayout.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/calendar/QX_RunningView.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QX_KitButton;
class QX_RunningEventButton;
class QX_TwoTitleButton;
class RepeatingTimer;

class QX_RunningRootViewDelegate {
public:
    virtual ~QX_RunningRootViewDelegate() = default;
    virtual void runningRootViewTopDateButtonClicked(QX_TwoTitleButton *circle) { Q_UNUSED(circle) }
    virtual void runningRootViewAddEventButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) { Q_UNUSED(slot) }
    virtual void runningRootViewAllDaysAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) {
        Q_UNUSED(slot)
    }
    virtual void runningRootViewItemAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) { Q_UNUSED(slot) }
    virtual void runningRootViewEventButtonClickedWithEntity(const QX_RunningRootEntity &occurrence) {
        Q_UNUSED(occurrence)
    }
    // The shown week changed (paging, "今天"): load it.
    virtual void runningRootViewUpdateData() {}
};

// The body of the schedule tab: three week pages side by side in a horizontal pager (previous,
// shown and next week), paging by whole weeks and always resting on the middle page. It lays one
// button per occurrence of the shown week over the middle page, splits the day column of
// overlapping occurrences, spreads and folds the all-day strip, keeps the one-second tick that
// redraws the grid once a minute and the single current-time line, and carries the floating
// add button. Every request goes to its delegate, the schedule screen.
class QX_RunningRootView final : public QWidget, public ScrollViewDelegate, public QX_RunningViewDelegate {
    Q_OBJECT
public:
    using WeekFirstDateBlock = std::function<void(const QString &date)>;

    explicit QX_RunningRootView(const QRect &frame, QWidget *parent = nullptr);
    ~QX_RunningRootView() override;

    // Lays the occurrences of the shown week out over the middle page (buttons already on the
    // page stay: the screen removes them first).
    void setRunEventArr(const QList<QX_RunningRootEntity> &events);
    // Removes the occurrence buttons and the all-day count labels from the middle page.
    void removeEventBtnFromSuperview();
    // Back to the week of today.
    void backToCurrentDate();
    // The one-second tick: the middle page's grid is reloaded on the first tick and every 60th.
    void setupLineTimer();
    void invalidateLineTimer();
    [[nodiscard]] bool isLineTimerRunning() const;
    // Spreads the all-day strip to the rows of the fullest day, and folds it back to one row;
    // both animated over 0.5 seconds.
    void spreadAllDaysEventFrameWithArray();
    void takeAllDaysEventBack();
    // The month callback: called with a "yyyy-MM-dd" text each time the shown week changes.
    void getWeekFirstDateStringWithBlock(WeekFirstDateBlock block) { getFirstDateBlock_ = std::move(block); }

    void setDelegate(QX_RunningRootViewDelegate *delegate) { delegate_ = delegate; }

    // The occurrence at a button's position (nothing when the button no longer maps to one).
    [[nodiscard]] std::optional<QX_RunningRootEntity> addRepeatEventBtn(QX_RunningEventButton *button) const;

    [[nodiscard]] QDate firstDate() const { return firstDate_; }
    [[nodiscard]] QString firstDateStr() const { return firstDateStr_; }
    [[nodiscard]] ScrollView *horizontalScrollView() const { return horizontalScrollView_; }
    [[nodiscard]] QX_RunningView *runningView() const { return runningView_; }
    [[nodiscard]] QX_RunningView *lastRunningView() const { return lastRunningView_; }
    [[nodiscard]] QX_RunningView *nextRunningView() const { return nextRunningView_; }
    [[nodiscard]] QX_KitButton *addBtn() const { return addBtn_; }
    [[nodiscard]] const QList<QX_RunningRootEntity> &runEventArr() const { return runEventArr_; }
    [[nodiscard]] QList<QX_RunningEventButton *> eventBtnArr() const;
    [[nodiscard]] QList<QX_RunningEventButton *> notAllDayEventBtnArr() const;
    [[nodiscard]] QList<QX_RunningEventButton *> allDaysEventArr() const;
    // The all-day count labels on the middle page, Sunday first among the days that have one.
    [[nodiscard]] QList<QLabel *> allDayCountLabels() const;
    [[nodiscard]] QWidget *bgLineView() const { return bgLineView_; }
    [[nodiscard]] QRectF bgLineRect() const { return bgLineRect_; }
    [[nodiscard]] int timerInt() const { return timerInt_; }

    // Pager.
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;

    // Requests of the middle page.
    void runningViewTopDateButtonClicked(QX_TwoTitleButton *circle) override;
    void runningViewSpreadAllDaysBtnClicked(QX_ButtonInButton *cell) override;
    void runningViewAllDaysAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) override;
    void runningViewItemAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) override;

private:
    struct FrameStep {
        QPointer<QWidget> widget;
        QRectF from;
        QRectF to;
    };
    void pagerCameToRest();
    void setNextWeekTopDateLabelValue();
    void setLastWeekTopDateLabelValue();
    void showWeekOf(const QDate &sunday);
    void reloadAllGrids();
    void refreshLineTimerAction();
    void addEventBtnClicked();
    void eventButtonClicked(QX_RunningEventButton *button);
    void moveLineToShownGrid(const QRectF &rect);
    void hideLineOffToday();
    void configureEventButtonWithFrame(QX_RunningEventButton *button, const QRectF &frame,
                                       const QX_RunningRootEntity &entity, bool isRepeat);
    void setAllDayStripHeight(double height, bool spread);
    void animateFrames(QList<FrameStep> steps, std::function<void()> done);
    void finishAnimation();
    [[nodiscard]] QX_RunningView *makePage(const QRect &frame, const QDate &sunday);
    [[nodiscard]] QX_RunningEventButton *dequeueEventButton(bool allDay);

    double unit_ = 0;
    QDate firstDate_;
    QString firstDateStr_;
    int timerInt_ = 0;
    ScrollView *horizontalScrollView_ = nullptr;
    QX_RunningView *runningView_ = nullptr;
    QX_RunningView *lastRunningView_ = nullptr;
    QX_RunningView *nextRunningView_ = nullptr;
    QX_KitButton *addBtn_ = nullptr;
    RepeatingTimer *refreshLineTimer_ = nullptr;
    QList<QX_RunningRootEntity> runEventArr_;
    QList<QPointer<QX_RunningEventButton>> eventBtnArr_;
    QList<QPointer<QX_RunningEventButton>> notAllDayEventBtnArr_;
    QList<QPointer<QX_RunningEventButton>> allDaysEventArr_;
    int allDayMaxCount_ = 0;
    // Buttons taken off the middle page, hidden, kept for the next layout.
    QList<QPointer<QX_RunningEventButton>> timedButtonPool_;
    QList<QPointer<QX_RunningEventButton>> allDayButtonPool_;
    QWidget *bgLineView_ = nullptr;
    QRectF bgLineRect_;
    WeakDelegate<QX_RunningRootViewDelegate> delegate_;
    WeekFirstDateBlock getFirstDateBlock_;
    // The running spread or fold.
    RepeatingTimer *animationTimer_ = nullptr;
    QList<FrameStep> animationSteps_;
    std::function<void()> animationDone_;
    qint64 animationStartMs_ = 0;
};
