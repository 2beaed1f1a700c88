#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"
#include "schedule/calendar/QX_RunningRootCell.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <functional>

class QX_ButtonInButton;
class QX_KitButton;
class QX_RunningGridView;
class QX_TwoTitleButton;
class ScrollView;

class QX_RunningViewDelegate {
public:
    virtual ~QX_RunningViewDelegate() = default;
    // A date circle was tapped; the circle is disabled until the receiver enables it again.
    virtual void runningViewTopDateButtonClicked(QX_TwoTitleButton *circle) { Q_UNUSED(circle) }
    // Cell 0 of the all-day strip ("全天") was tapped.
    virtual void runningViewSpreadAllDaysBtnClicked(QX_ButtonInButton *cell) { Q_UNUSED(cell) }
    virtual void runningViewAllDaysAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) { Q_UNUSED(slot) }
    virtual void runningViewItemAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) { Q_UNUSED(slot) }
};

// One week of the schedule grid without its occurrences: seven date circles with the day of
// the month and the lunar day name, the all-day strip ("全天" and one cell per day), the hour
// labels and the 7 × 24 slot grid, with the elapsed part of today shaded and the current-time
// line in the current hour. Column 0 holds the hour labels, columns 1 to 7 Sunday to Saturday;
// every column and hour row is c = screen width / 8.
class QX_RunningView final : public QWidget,
                             public CollectionViewDataSource,
                             public CollectionViewDelegate,
                             public QX_RunningRootCellDelegate {
    Q_OBJECT
public:
    using LineBlock = std::function<void(const QRectF &rect)>;

    // "00:00" … "23:00" and "23:59": row r starts at entry r and ends at entry r + 1.
    [[nodiscard]] static const QStringList &hourTexts();
    // The lunar name of a date in the Chinese calendar: the month's name on its first day
    // ("正月" … "腊月"; a leap month is named like the ordinary one), else the day's ("初二" …
    // "三十"); empty outside the lunar years 1900 to 2100.
    [[nodiscard]] static QString chineseCalendarOfDate(const QDate &date);

    QX_RunningView(const QRect &frame, const QDate &firstDate, const QString &firstDateString,
                   QWidget *parent = nullptr);

    // Refills the dates and circles for the week starting on `firstDate` (a Sunday).
    void calculateTopDateWithFirstDate(const QDate &firstDate, const QString &firstDateString);
    // Scrolls the hour area so that the current hour is the fourth visible row where it can.
    void positionTimeLine();
    // Hides the "+" of the slot and of the all-day cell tapped last.
    void hiddenAddButton();
    // Reloads the slot grid: shading and current-time line are computed again.
    void reloadGrid();

    // The shade rule for one slot; returns whether the shade stays hidden.
    bool calculateCurrentTimeLineWithDateString(const QString &dateString, const QString &timeString,
                                                QX_RunningRootCell *currentCell);

    [[nodiscard]] QDate firstDate() const { return firstDate_; }
    [[nodiscard]] QString firstDateStr() const { return firstDateStr_; }
    [[nodiscard]] const QList<QX_TwoTitleButton *> &topDateBtnArr() const { return topDateBtnArr_; }
    [[nodiscard]] const QStringList &topDateArr() const { return topDateArr_; }
    [[nodiscard]] QWidget *allDayBgView() const { return allDayBgView_; }
    [[nodiscard]] const QList<QX_ButtonInButton *> &allDayEventBtnArr() const { return allDayEventBtnArr_; }
    [[nodiscard]] ScrollView *verticalScrollView() const { return verticalScrollView_; }
    [[nodiscard]] QX_RunningGridView *eventColView() const { return eventColView_; }
    [[nodiscard]] int currentItemIndex() const { return currentItemIndex_; }
    [[nodiscard]] double unit() const { return unit_; }

    void setDelegate(QX_RunningViewDelegate *delegate) { delegate_ = delegate; }
    void setCellBgLineBlock(LineBlock block) { cellBgLineBlock_ = std::move(block); }

    // Collection view data source and delegate of the slot grid.
    [[nodiscard]] int numberOfItems(CollectionView *view, int section) override;
    [[nodiscard]] CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override;
    void didSelectItem(CollectionView *view, const IndexPath &path) override;
    // The slot's "+".
    void runningRootCellAddButtonClicked(QX_KitButton *button, QX_RunningRootCell *cell) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildDateRow();
    void buildAllDayStrip();
    void buildHourArea();
    void topDateBtnClicked(QX_TwoTitleButton *circle);
    void allDaysBtnClicked(QX_ButtonInButton *cell);
    void allDaysAddBtnClicked(int index);
    void spreadAllDaysBtnClicked(QX_ButtonInButton *cell);
    [[nodiscard]] QX_RunningRootCell *visibleCell(int item) const;
    void configureCell(QX_RunningRootCell *cell, int item);

    double unit_ = 0;
    QDate firstDate_;
    QString firstDateStr_;
    QList<QX_TwoTitleButton *> topDateBtnArr_;
    QStringList topDateArr_;
    QWidget *allDayBgView_ = nullptr;
    QList<QX_ButtonInButton *> allDayEventBtnArr_;
    ScrollView *verticalScrollView_ = nullptr;
    QX_RunningGridView *eventColView_ = nullptr;
    int currentItemIndex_ = -1;
    QPointer<QX_ButtonInButton> currentAllDaysBtn_;
    WeakDelegate<QX_RunningViewDelegate> delegate_;
    LineBlock cellBgLineBlock_;
    // "Now" of the reload in progress: one reading of the clock for all 168 slots.
    QDateTime gridNow_;
};
