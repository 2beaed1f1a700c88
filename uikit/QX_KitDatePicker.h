#pragma once

#include <QDateTime>
#include <QLocale>
#include <QWidget>

class QCalendarWidget;
class QTimeEdit;

// The platform's date picker: a date (calendar), a time of day, or both, in a given locale. It
// keeps a full date and time; each mode changes only its own part, so the other part of the
// date it was given survives.
class QX_KitDatePicker : public QWidget {
    Q_OBJECT
public:
    // The platform's modes, with its numbering (1 = date only).
    enum class Mode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

    explicit QX_KitDatePicker(Mode mode = Mode::DateAndTime, QWidget *parent = nullptr);

    [[nodiscard]] Mode datePickerMode() const { return mode_; }
    [[nodiscard]] QDateTime date() const { return date_; }
    void setDate(const QDateTime &date);
    void setLocale(const QLocale &locale);

    [[nodiscard]] QCalendarWidget *calendar() const { return calendar_; }
    [[nodiscard]] QTimeEdit *timeEdit() const { return timeEdit_; }

signals:
    void dateChanged(const QDateTime &date);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();

    Mode mode_;
    QDateTime date_;
    QCalendarWidget *calendar_ = nullptr;
    QTimeEdit *timeEdit_ = nullptr;
};
