/*
 * Shows a dimmed full-screen overlay with a card of wheels for a date or, when dateViewType_ is 1,
 * a time, and hands the chosen text to a callback. Wheels repeat their values; wrap turns a row
 * into a value, and midNum gives the offset added when a row is selected. The day wheel depends on
 * the year and month wheels, so those are placed first. A selection updates the held numbers and
 * then the text that sureAction passes on. Cancelling, or the end of the bound screen, goes
 * through removeNow.
 */
#include "uikit/QX_DateSelectedView.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenBound.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerView.h"
#include "uikit/QX_KitScreen.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// Each wheel holds its values fifty times over, leaving room to spin either way: 45 years make
// 2250 rows, 12 months make 600.
constexpr int kCopies = 50;
constexpr double kDateWheelRowHeight = 50;
constexpr int kFadeMs = 350;

// Modulo that stays in 0..n-1 for negative values too.
qint32 wrap(qint64 value, qint32 n) {
    // Keeps an empty range from dividing by zero.
    if (n <= 0) {
        return 0;
    }
    // The remainder takes the sign of the dividend: -1 % 45 is -1, which then becomes 44.
    const qint64 r = value % n;
    return qint32(r < 0 ? r + n : r);
}

}  // namespace

// The rectangle passed in is ignored, since initViews covers the whole screen. initData has to run
// before the reload because the row titles read its arrays.
QX_DateSelectedView::QX_DateSelectedView(const QRect &, QWidget *parent) : QWidget(parent) {
    initViews();
    initData();
    picker_->reloadAllComponents();
    // Today on the wheels.
    const QDateTime now = Clock::now().toLocalTime();
    year_ = nowYear_;
    month_ = now.date().month();
    day_ = now.date().day();
    hour_ = now.time().hour();
    miniute_ = now.time().minute();
    picker_->selectRow(midNum(45), 0, true);
    picker_->selectRow(month_ - 1 + midNum(12), 1, true);
    // The number of days comes from the year and month wheels, so both are set before this reload
    // and before a day is selected.
    picker_->reloadComponent(2);
    picker_->selectRow(day_ - 1 + midNum(daysInSelectMonth()), 2, true);
    updateDateString();
    updateTimeString();
    Overlay::install(this, {[this] { sureAction(); }, [this] { cancelAction(); }});
}

// Sizes are given for a screen 375 points wide and scaled to the real width. At 375 the card is
// 295 x 200, and its height is used up by the title (30), the wheels (130) and the buttons (40).
void QX_DateSelectedView::initViews() {
    const double scale = QX_KitScreen::width() / 375.0;
    setGeometry(QRect(QPoint(0, 0), QX_KitScreen::size()));

    daterContentView_ = new QWidget(this);
    daterContentView_->setObjectName(QStringLiteral("daterContentView"));
    const QRectF card(40 * scale, 200 * scale, (375 - 80) * scale, 200 * scale);
    daterContentView_->setGeometry(card.toRect());
    daterContentView_->setAutoFillBackground(true);
    QPalette white = daterContentView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    daterContentView_->setPalette(white);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), card.size()), 8, 8);
    // The mask clips the card's children too, so the title bar and the buttons follow the rounded
    // corners.
    daterContentView_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    const int cardWidth = daterContentView_->width();

    daterLab_ = new QLabel(QStringLiteral("选择日期"), daterContentView_);
    daterLab_->setObjectName(QStringLiteral("daterLab"));
    const int titleHeight = qRound(30 * scale);
    daterLab_->setGeometry(0, 0, cardWidth, titleHeight);
    daterLab_->setAlignment(Qt::AlignCenter);
    daterLab_->setFont(QX_KitScreen::systemFont(14));
    daterLab_->setAutoFillBackground(true);
    QPalette title = daterLab_->palette();
    title.setColor(QPalette::Window, QX_KitScreen::accentBlue());
    title.setColor(QPalette::WindowText, QX_KitScreen::rgb(34, 34, 34));
    daterLab_->setPalette(title);

    picker_ = new QX_KitPickerView(daterContentView_);
    picker_->setObjectName(QStringLiteral("datePickerWheels"));
    const int wheelsHeight = qRound(130 * scale);
    picker_->setGeometry(qRound(20 * scale), titleHeight,
                         qRound(QX_KitScreen::width() - 120 * scale), wheelsHeight);
    picker_->setTitleFont(QX_KitScreen::systemFont(16));
    QX_KitPickerView::DataSource source;
    // Read at each call, so a change of mode needs a reload of the wheels but no new data source.
    source.numberOfComponents = [this] { return dateViewType_ == 1 ? 2 : 3; };
    source.numberOfRowsInComponent = [this](int component) { return numberOfRows(component); };
    source.titleForRow = [this](int row, int component) { return titleForRow(row, component); };
    source.rowHeightForComponent = [](int) { return kDateWheelRowHeight; };
    source.didSelectRow = [this](int row, int component) { didSelectRow(row, component); };
    picker_->setDataSource(source);

    const int buttonsTop = titleHeight + wheelsHeight;
    const int buttonHeight = qRound(40 * scale);
    // The right button takes the odd pixel: a card 295 wide gives 147 and 148.
    const int half = cardWidth / 2;
    cancelBtn_ = new QX_KitButton(QRect(0, buttonsTop, half, buttonHeight), daterContentView_);
    sureBtn_ = new QX_KitButton(QRect(half, buttonsTop, cardWidth - half, buttonHeight),
                                daterContentView_);
    cancelBtn_->setTitle(QStringLiteral("取 消"));
    sureBtn_->setTitle(QStringLiteral("确 定"));
    for (QX_KitButton *button : {cancelBtn_, sureBtn_}) {
        button->setBackgroundColor(QX_KitScreen::accentBlue());
        // A custom button's default title colour.
        button->setTitleColor(Qt::white);
        button->setFont(QX_KitScreen::systemFont(15));
    }
    connect(cancelBtn_, &QAbstractButton::clicked, this, &QX_DateSelectedView::cancelAction);
    connect(sureBtn_, &QAbstractButton::clicked, this, &QX_DateSelectedView::sureAction);
    auto *line = new QWidget(daterContentView_);
    line->setGeometry(half, buttonsTop, 1, buttonHeight);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, Qt::white);
    line->setPalette(linePalette);
}

void QX_DateSelectedView::initData() {
    const QDateTime now = Clock::now().toLocalTime();
    const QLocale english(QStringLiteral("en_US"));
    nowYear_ = english.toString(now, QStringLiteral("yyyy")).toInt();
    yearArr_.clear();
    // The list starts at this year, runs 40 years on and ends with the four years before it: 41 +
    // 4 = 45 entries. A year's index is therefore its distance from nowYear_ wrapped by 45; two
    // years back is -2, index 43.
    for (int i = 0; i <= 40; ++i) {
        yearArr_.append(QString::number(nowYear_ + i));
    }
    for (int i = 4; i >= 1; --i) {
        yearArr_.append(QString::number(nowYear_ - i));
    }
    hourArr_.clear();
    for (int i = 0; i < 24; ++i) {
        hourArr_.append(QString::asprintf("%02d", i));
    }
    miniuteArr_.clear();
    for (int i = 0; i < 60; ++i) {
        miniuteArr_.append(QString::asprintf("%02d", i));
    }
    dayArr1_ = {QStringLiteral("31"), QStringLiteral("28"), QStringLiteral("31"), QStringLiteral("30"),
                QStringLiteral("31"), QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("31"),
                QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("30"), QStringLiteral("31")};
    // The same month lengths for a leap year; only February, index 1, differs.
    dayArr2_ = dayArr1_;
    dayArr2_[1] = QStringLiteral("29");
}

// Reads the wheels, not year_ and month_, so a caller must select those rows first. A negative row
// counts as the first. The year 2000 is a leap year, 2100 is not.
qint32 QX_DateSelectedView::daysInSelectMonth() const {
    const int yearRow = qMax(0, picker_->selectedRowInComponent(0));
    const int monthRow = qMax(0, picker_->selectedRowInComponent(1));
    const qint32 y = yearArr_.value(wrap(yearRow, 45)).toInt();
    const int monthIndex = wrap(monthRow, 12);
    const bool leap = (y % 400 == 0) || (y % 4 == 0 && y % 100 != 0);
    return (leap ? dayArr2_ : dayArr1_).value(monthIndex).toInt();
}

// The day wheel's length changes with the month: 30 days make 1500 rows, 28 make 1400. It must be
// reloaded whenever the year or month wheel moves.
int QX_DateSelectedView::numberOfRows(int component) const {
    if (dateViewType_ == 1) {
        return component == 0 ? 24 * kCopies : (component == 1 ? 60 * kCopies : 0);
    }
    switch (component) {
    case 0:
        return 45 * kCopies;
    case 1:
        return 12 * kCopies;
    case 2:
        return daysInSelectMonth() * kCopies;
    default:
        return 0;
    }
}

QString QX_DateSelectedView::titleForRow(int row, int component) const {
    if (dateViewType_ == 1) {
        if (component == 0) {
            return QStringLiteral("%1时").arg(hourArr_.value(wrap(row, 24)));
        }
        return QStringLiteral("%1分").arg(miniuteArr_.value(wrap(row, 60)));
    }
    switch (component) {
    case 0:
        return QStringLiteral("%1年").arg(yearArr_.value(wrap(row, 45)));
    case 1:
        return QStringLiteral("%1月").arg(wrap(row, 12) + 1);
    default:
        return QStringLiteral("%1日").arg(wrap(row, daysInSelectMonth()) + 1);
    }
}

// Reloads the day wheel for the month now on the wheels and keeps the held day if it exists there:
// day 31 in a 30-day month selects 30. day_ itself is left alone; didSelectRow reads it back
// afterwards.
void QX_DateSelectedView::placeDayWheel() {
    picker_->reloadComponent(2);
    const qint32 days = daysInSelectMonth();
    const qint32 target = day_ > days ? days : day_;
    picker_->selectRow(target + midNum(days) - 1, 2, false);
}

// Turns the row into its value and moves the wheel, without animation, to the same value at the
// midNum offset, so that repeated spins don't run out of rows. This needs midNum(n) to be a
// multiple of n, or wrap would give another value.
void QX_DateSelectedView::didSelectRow(int row, int component) {
    if (dateViewType_ == 1) {
        if (component == 0) {
            const qint32 v = wrap(row, 24);
            picker_->selectRow(v + midNum(24), 0, false);
            hour_ = v;
        } else if (component == 1) {
            const qint32 v = wrap(row, 60);
            picker_->selectRow(v + midNum(60), 1, false);
            miniute_ = v;
        }
        updateTimeString();
        return;
    }
    if (component == 0) {
        const int jumped = wrap(row, 45) + midNum(45);
        picker_->selectRow(jumped, 0, false);
        year_ = yearArr_.value(wrap(jumped, 45)).toInt();
        // Must follow the year's selection: leaving a leap year can shorten February from 29 to 28
        // days.
        placeDayWheel();
    } else if (component == 1) {
        picker_->selectRow(wrap(row, 12) + midNum(12), 1, false);
        placeDayWheel();
        month_ = wrap(picker_->selectedRowInComponent(1), 12) + 1;
    } else if (component == 2) {
        const qint32 days = daysInSelectMonth();
        picker_->selectRow(wrap(row, days) + midNum(days), 2, false);
    }
    // Read back for all three wheels, so a day shortened by placeDayWheel also reaches
    // dateString_.
    day_ = wrap(picker_->selectedRowInComponent(2), daysInSelectMonth()) + 1;
    updateDateString();
}

void QX_DateSelectedView::updateDateString() {
    dateString_ = QString::asprintf("%d-%02d-%02d", year_, month_, day_);
}

void QX_DateSelectedView::updateTimeString() {
    timeString_ = QString::asprintf("%02d:%02d", hour_, miniute_);
}

void QX_DateSelectedView::showInView(QWidget *view, bool animated) {
    if (!view) {
        return;
    }
    // It belongs to the screen that opened it (the window's front screen when placed on the
    // window), and goes when that screen goes.
    QWidget *screen = ScreenBound::screenOf(view);
    // setParent hides the widget, so show() has to come after it.
    setParent(view);
    raise();
    show();
    // Bound only when the screen is something other than the window itself.
    if (screen && screen != view->window()) {
        ScreenBound::bind(this, screen, [this] { removeNow(); });
    }
    if (animated) {
        fadeIn();
    }
}

// The type is stored first because the reload asks the data source for the new mode's wheels. Rows
// are selected after the reload, from the values held, so switching modes keeps both date and
// time.
void QX_DateSelectedView::setDateViewType(qint64 type) {
    dateViewType_ = type;
    if (type == 1) {
        daterLab_->setText(QStringLiteral("选择时间"));
        picker_->reloadAllComponents();
        picker_->selectRow(hour_ + midNum(24), 0, true);
        picker_->selectRow(miniute_ + midNum(60), 1, true);
        updateTimeString();
    } else if (type == 0) {
        daterLab_->setText(QStringLiteral("选择日期"));
        // Back from time mode the wheels are date wheels again, on the date held.
        picker_->reloadAllComponents();
        picker_->selectRow(year_ - nowYear_ + midNum(45), 0, true);
        picker_->selectRow(month_ - 1 + midNum(12), 1, true);
        placeDayWheel();
    }
}

// A zero part is replaced by today's, cut from the yyyy-MM-dd text at positions 0, 5 and 8. The
// rows selected are those of the date wheels. The last argument is ignored.
void QX_DateSelectedView::setSelectYear(qint32 year, qint32 month, qint32 day, bool) {
    const QString today = NSDate_Common::nowTime(QStringLiteral("yyyy-MM-dd"));
    year_ = year != 0 ? year : today.mid(0, 4).toInt();
    month_ = month != 0 ? month : today.mid(5, 2).toInt();
    day_ = day != 0 ? day : today.mid(8).toInt();
    updateDateString();
    picker_->selectRow(midNum(45) + (year_ - nowYear_), 0, true);
    picker_->selectRow(month_ + midNum(12) - 1, 1, true);
    picker_->reloadComponent(2);
    picker_->selectRow(day_ + midNum(daysInSelectMonth()) - 1, 2, true);
}

// Values out of range wrap round: hour 25 becomes 1, minute -1 becomes 59. The seconds are held
// but are not part of timeString_. The rows selected are those of the time wheels.
void QX_DateSelectedView::setSelectHour(qint32 hour, qint32 miniute, qint32 second, bool) {
    hour_ = wrap(hour, 24);
    miniute_ = wrap(miniute, 60);
    second_ = wrap(second, 60);
    updateTimeString();
    picker_->selectRow(hour_ + midNum(24), 0, true);
    picker_->selectRow(miniute_ + midNum(60), 1, true);
}

void QX_DateSelectedView::cancelAction() { removeNow(); }

void QX_DateSelectedView::sureAction() {
    if (!date_) {
        return;
    }
    // Called through a copy, so the callback may replace date_ or remove the view while it runs.
    // This method does not close the view itself.
    auto block = date_;
    block(dateViewType_ == 1 ? timeString_ : dateString_);
}

// Can be reached from the cancel button, the bound screen's end and a finished fade-out; removed_
// lets only the first act. Deletion is deferred so that a click handler still running on this view
// can return.
void QX_DateSelectedView::removeNow() {
    if (removed_) {
        return;
    }
    removed_ = true;
    hide();
    deleteLater();
}

void QX_DateSelectedView::fadeIn() {
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    // The view may be deleted before the animation ends; the QPointer is then null and the
    // callback does nothing.
    QPointer<QX_DateSelectedView> self(this);
    ViewAnimation::animate(effect, "opacity", 1.0, kFadeMs, [self] {
        if (self) {
            // Fully shown: drop the effect so the card paints directly.
            self->setGraphicsEffect(nullptr);
        }
    });
}

// Removes the view only once the opacity has reached 0.
void QX_DateSelectedView::fadeOut() {
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1);
    setGraphicsEffect(effect);
    QPointer<QX_DateSelectedView> self(this);
    ViewAnimation::animate(effect, "opacity", 0.0, kFadeMs, [self] {
        if (self) {
            self->removeNow();
        }
    });
}

void QX_DateSelectedView::mousePressEvent(QMouseEvent *event) {
    // Touches outside the card do nothing (and reach nothing below).
    event->accept();
}

void QX_DateSelectedView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Alpha 77 of 255 is about 30 percent black.
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
}
