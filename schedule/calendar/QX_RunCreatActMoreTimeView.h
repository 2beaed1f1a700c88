#pragma once

#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunCreatActTimesEntity.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"
#include "uikit/QX_DateSelectedView.h"
#include "uikit/QX_KeyboardInputView.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QX_KitButton;
class QX_RunCreatActView;
class QX_TapGestureRecognizer;

class QX_RunCreatActMoreTimeViewDelegate {
public:
    virtual ~QX_RunCreatActMoreTimeViewDelegate() = default;
    // The bottom row was tapped; the recognizer's leftBtn is the row's button ("更多选项" or
    // "添加更多时段").
    virtual void addMoreTimes(QX_TapGestureRecognizer *tap) { Q_UNUSED(tap) }
    // The user confirmed deleting this further period; `tag` is its delete tag.
    virtual void moreViewdeleteMoreTimes(qint64 tag) { Q_UNUSED(tag) }
};

// The editor of one period inside the event form: start date, all-day toggle, start and end
// time, the weekday strip of the weekly repeat, end date, place, and a bottom row that opens the
// more-options panel (main period, "更多选项") or adds a period (further period, "添加更多时段").
// A further period also has a header "时段n" with a delete button.
//
// The editor keeps its texts consistent while the user picks: an end date never lies before the
// start date, and an end time before the start time (on the same date, or without repeat days)
// snaps back to the start time; "RunSelectDateNoti" / "RunSelectTimeNoti" tell the screen when
// the user's own pick was undone. Dates show as display dates ("2016年7月26日  星期二").
class QX_RunCreatActMoreTimeView : public QWidget, public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMainHeight = 300;
    static constexpr int kMoreHeight = 350;
    static constexpr int kRowHeight = 40;
    static constexpr int kDeleteTagBase = 1000;
    static constexpr int kWeekdayTagBase = 5000;

    // `isMore` NO builds a main-period editor, YES a further-period editor at position `index`
    // among the further periods (0-based).
    QX_RunCreatActMoreTimeView(const QRectF &frame, qint64 index, bool isMore, QWidget *parent = nullptr);

    // Create fill from a tapped slot (none leaves the dates and times empty).
    void getCreatActMoreTimesViewWith(const std::optional<QX_RunCreatTimeEntity> &slot, const QString &defaultPlace);
    // Modify fill from a stored period, which the editor stays paired with; without one, a new
    // period of today from the current time rounded up to the half hour, one hour long.
    void getModifyActMoreTimesViewWith(const std::optional<QX_RunCreatActTimesEntity> &period,
                                       const QString &defaultPlace);

    // Whether the chosen repeat days occur between the start and the end date.
    [[nodiscard]] bool repeatDateIsAllow() const;

    // Closes the keyboard of the place field.
    void dismissInputKeyBoard() override;

    void setDelegate(QX_RunCreatActMoreTimeViewDelegate *delegate) { delegate_ = delegate; }

    // Renumbers a further period: header "时段<index + 1>", delete tag 1000 + 10 × index.
    void setSlotIndex(qint64 index);
    [[nodiscard]] qint64 slotIndex() const { return slotIndex_; }
    [[nodiscard]] bool isMore() const { return isMore_; }
    [[nodiscard]] qint64 deleteTag() const { return kDeleteTagBase + 10 * slotIndex_; }

    // The stored period this editor was filled from, if any.
    [[nodiscard]] const std::optional<QX_RunCreatActTimesEntity> &loadedPeriod() const { return loadedPeriod_; }

    [[nodiscard]] bool isAllDay() const;
    // The period as the form collects it (ids are the form's to set).
    [[nodiscard]] QX_RunCreatActTimesEntity collectPeriod() const;

    // Sub-views.
    [[nodiscard]] QX_RunCreatActView *timesNameView() const { return timesNameView_; }
    [[nodiscard]] QLabel *timeTitle() const { return timeTitle_; }
    [[nodiscard]] QX_KitButton *deleteBtn() const { return deleteBtn_; }
    [[nodiscard]] QX_KitButton *starDateBtn() const { return starDateBtn_; }
    [[nodiscard]] QX_KitButton *stopDateBtn() const { return stopDateBtn_; }
    [[nodiscard]] QX_KitButton *startimeBtn() const { return startimeBtn_; }
    [[nodiscard]] QX_KitButton *stopTimeBtn() const { return stopTimeBtn_; }
    [[nodiscard]] QX_KitButton *isAllDayBtn() const { return isAllDayBtn_; }
    [[nodiscard]] QWidget *repView() const { return repView_; }
    [[nodiscard]] QX_KitButton *weekdayButton(int code) const;
    [[nodiscard]] const QStringList &repArr() const { return repArr_; }
    [[nodiscard]] QX_RunCreatActView *stopDateView() const { return stopDateView_; }
    [[nodiscard]] QLineEdit *addsField() const { return addsField_; }
    [[nodiscard]] QList<QLineEdit *> editArr() const;
    [[nodiscard]] QX_RunCreatActView *bottomView() const { return bottomView_; }
    [[nodiscard]] QX_DateSelectedView *dateSelectedView() const { return dateSelectedView_; }

    // User actions (what the taps run).
    void isAllDayBtnClicked();
    void timeButtonClicked(QX_KitButton *button);
    void dateButtonClicked(QX_KitButton *button);
    void weekdayButtonClicked(QX_KitButton *button);
    void deleteBtnClicked();

    // Display dates: "2016-7-26" (month and day as given) → "2016年7月26日  星期二"; back to
    // "2016-07-26" (zero-padded); the weekday name after the last space. Missing parts read as
    // empty texts and 0.
    [[nodiscard]] static QString displayDateWithDateString(const QString &date);
    [[nodiscard]] static QString dateStringWithDisplayDate(const QString &display);
    [[nodiscard]] static QString weekdayNameOfDisplayDate(const QString &display);
    [[nodiscard]] static QString weekdayName(const QDate &date);

private:
    QX_RunCreatActView *makeRow(double y);
    void buildHeader();
    void buildRows(double top);
    void setAllDay(bool on);
    void setWeekdayChosen(QX_KitButton *button, bool chosen);
    void updateStopDateRow();
    void dismissFormKeyboards();
    void showPicker(QX_KitButton *button, bool timeMode);
    void pickedTime(QX_KitButton *button, const QString &time);
    void pickedDate(QX_KitButton *button, const QString &date);
    [[nodiscard]] QString startDateCode() const;
    [[nodiscard]] QString stopDateCode() const;

    WeakDelegate<QX_RunCreatActMoreTimeViewDelegate> delegate_;
    QRectF frame_;
    qint64 slotIndex_ = 0;
    bool isMore_ = false;
    std::optional<QX_RunCreatActTimesEntity> loadedPeriod_;

    QX_RunCreatActView *timesNameView_ = nullptr;
    QLabel *timeTitle_ = nullptr;
    QX_KitButton *deleteBtn_ = nullptr;
    QX_KitButton *starDateBtn_ = nullptr;
    QX_KitButton *stopDateBtn_ = nullptr;
    QX_KitButton *startimeBtn_ = nullptr;
    QX_KitButton *stopTimeBtn_ = nullptr;
    QX_KitButton *isAllDayBtn_ = nullptr;
    QWidget *repView_ = nullptr;
    QList<QX_KitButton *> weekdayButtons_;
    QStringList repArr_;
    QX_RunCreatActView *stopDateView_ = nullptr;
    QLineEdit *addsField_ = nullptr;
    QX_RunCreatActView *bottomView_ = nullptr;
    QPointer<QX_DateSelectedView> dateSelectedView_;
};
