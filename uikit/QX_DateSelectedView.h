#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QX_KitButton;
class QX_KitPickerView;

// A full-screen overlay with a small card: a title bar, endless wheels and "取 消" / "确 定". In
// date mode three wheels (year, month, day) give "yyyy-MM-dd"; in time mode two wheels (hour,
// minute) give "HH:mm". While it is up it holds the keyboard (Overlay): Enter is "确 定", Escape
// "取 消". Every wheel repeats its values 50 times and, after each pick, jumps back
// without animation to the same value in the middle copy, so it can be spun either way forever.
class QX_DateSelectedView : public QWidget {
    Q_OBJECT
public:
    using DateBlock = std::function<void(const QString &text)>;

    explicit QX_DateSelectedView(const QRect &frame = {}, QWidget *parent = nullptr);

    void showInView(QWidget *view, bool animated);
    void setDateViewType(qint64 type);
    [[nodiscard]] qint64 dateViewType() const { return dateViewType_; }
    void setSelectYear(qint32 year, qint32 month, qint32 day, bool animated);
    void setSelectHour(qint32 hour, qint32 miniute, qint32 second, bool animated);
    void getResultStringWithBlock(DateBlock block) { date_ = std::move(block); }

    void cancelAction();
    void sureAction();
    void fadeIn();
    void fadeOut();

    [[nodiscard]] qint32 daysInSelectMonth() const;
    [[nodiscard]] static qint32 midNum(qint32 n) { return 25 * n; }

    [[nodiscard]] qint32 year() const { return year_; }
    [[nodiscard]] qint32 month() const { return month_; }
    [[nodiscard]] qint32 day() const { return day_; }
    [[nodiscard]] qint32 hour() const { return hour_; }
    [[nodiscard]] qint32 miniute() const { return miniute_; }
    [[nodiscard]] qint32 second() const { return second_; }
    [[nodiscard]] qint32 nowYear() const { return nowYear_; }
    [[nodiscard]] QString dateString() const { return dateString_; }
    [[nodiscard]] QString timeString() const { return timeString_; }
    [[nodiscard]] QStringList yearArr() const { return yearArr_; }

    [[nodiscard]] QWidget *daterContentView() const { return daterContentView_; }
    [[nodiscard]] QLabel *daterLab() const { return daterLab_; }
    [[nodiscard]] QX_KitPickerView *picker() const { return picker_; }
    [[nodiscard]] QX_KitButton *cancelBtn() const { return cancelBtn_; }
    [[nodiscard]] QX_KitButton *sureBtn() const { return sureBtn_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initViews();
    void initData();
    [[nodiscard]] int numberOfRows(int component) const;
    [[nodiscard]] QString titleForRow(int row, int component) const;
    void didSelectRow(int row, int component);
    // Puts the day wheel on `day_`, or on the month's last day when the month is shorter.
    void placeDayWheel();
    void updateDateString();
    void updateTimeString();
    void removeNow();

    QWidget *daterContentView_ = nullptr;
    QLabel *daterLab_ = nullptr;
    QX_KitPickerView *picker_ = nullptr;
    QX_KitButton *cancelBtn_ = nullptr;
    QX_KitButton *sureBtn_ = nullptr;
    qint32 nowYear_ = 0;
    QStringList dayArr1_;
    QStringList dayArr2_;
    QStringList yearArr_;
    QStringList hourArr_;
    QStringList miniuteArr_;
    qint32 year_ = 0;
    qint32 month_ = 1;
    qint32 day_ = 1;
    qint32 hour_ = 0;
    qint32 miniute_ = 0;
    qint32 second_ = 0;
    qint64 dateViewType_ = 0;
    QString dateString_;
    QString timeString_;
    DateBlock date_;
    bool removed_ = false;
};
