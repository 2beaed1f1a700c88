/*
 * Keeps one local QDateTime behind a calendar, a time edit or both, built once in the constructor
 * from the mode. A user's edit flows from the child's change signal into a copy of date_ with only
 * that child's part replaced, and dateChanged announces it when the value differs. setDate goes
 * the other way and blocks the children's signals, so code that sets a date gets no dateChanged
 * back.
 */
#include "uikit/QX_KitDatePicker.h"

#include "platform/foundation/Clock.h"
#include "uikit/QX_KitScreen.h"

#include <QCalendarWidget>
#include <QTimeEdit>

QX_KitDatePicker::QX_KitDatePicker(Mode mode, QWidget *parent)
    : QWidget(parent), mode_(mode), date_(Clock::now().toLocalTime()) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    if (mode_ == Mode::Date || mode_ == Mode::DateAndTime) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("datePickerCalendar"));
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar_->setFont(QX_KitScreen::systemFont(13));
        // Set before the signal is connected, so the starting date is not announced as a change.
        calendar_->setSelectedDate(date_.date());
        connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
            QDateTime changed = date_;
            changed.setDate(calendar_->selectedDate());
            if (changed != date_) {
                date_ = changed;
                emit dateChanged(date_);
            }
        });
    }
    // DateAndTime passes both tests and gets both children; Time and CountDownTimer leave
    // calendar_ null. Later code tests the pointers, not the mode.
    if (mode_ != Mode::Date) {
        timeEdit_ = new QTimeEdit(this);
        timeEdit_->setObjectName(QStringLiteral("datePickerTime"));
        timeEdit_->setDisplayFormat(mode_ == Mode::CountDownTimer ? QStringLiteral("H:mm")
                                                                  : QStringLiteral("HH:mm"));
        timeEdit_->setAlignment(Qt::AlignCenter);
        timeEdit_->setFont(QX_KitScreen::systemFont(20));
        timeEdit_->setTime(date_.time());
        connect(timeEdit_, &QTimeEdit::timeChanged, this, [this](QTime time) {
            // Minutes come from the picker; seconds of the given date stay.
            QDateTime changed = date_;
            // With 10:15:42 held, choosing 11:20 gives 11:20:42; milliseconds become zero.
            changed.setTime(QTime(time.hour(), time.minute(), date_.time().second()));
            if (changed != date_) {
                date_ = changed;
                emit dateChanged(date_);
            }
        });
    }
    layoutParts();
}

void QX_KitDatePicker::setDate(const QDateTime &date) {
    // An invalid date is ignored and the old one stays.
    if (!date.isValid()) {
        return;
    }
    date_ = date.toLocalTime();
    if (calendar_) {
        const QSignalBlocker block(calendar_);
        calendar_->setSelectedDate(date_.date());
    }
    if (timeEdit_) {
        // Unblocked, a time with milliseconds would reach the handler above, which drops them, and
        // be emitted as a change.
        const QSignalBlocker block(timeEdit_);
        timeEdit_->setTime(date_.time());
    }
}

void QX_KitDatePicker::setLocale(const QLocale &locale) {
    QWidget::setLocale(locale);
    if (calendar_) {
        calendar_->setLocale(locale);
        // Another first day of the week moves every day to another column, but the calendar keeps
        // its highlight on the old cell (the day before or after the one it holds): selecting the
        // day again puts the highlight on the day "完成" gives.
        const QSignalBlocker block(calendar_);
        calendar_->setSelectedDate(date_.date());
    }
    if (timeEdit_) {
        timeEdit_->setLocale(locale);
    }
}

void QX_KitDatePicker::resizeEvent(QResizeEvent *) { layoutParts(); }

void QX_KitDatePicker::layoutParts() {
    const int w = width();
    const int h = height();
    if (calendar_ && timeEdit_) {
        // At height 240 the calendar takes 200 and the time edit runs from 204 to 236, leaving 4
        // pixels above and below it.
        calendar_->setGeometry(0, 0, w, h - 40);
        timeEdit_->setGeometry(w / 4, h - 36, w / 2, 32);
    } else if (calendar_) {
        calendar_->setGeometry(0, 0, w, h);
    } else if (timeEdit_) {
        timeEdit_->setGeometry(w / 4, (h - 40) / 2, w / 2, 40);
    }
}
