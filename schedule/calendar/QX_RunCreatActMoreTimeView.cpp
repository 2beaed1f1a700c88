#include "schedule/calendar/QX_RunCreatActMoreTimeView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "schedule/calendar/QX_RunCreatActView.h"
#include "uikit/QX_DateSelectedView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const QColor kMoreTimeGrey(180, 180, 180);
const QColor kMoreTimeBlue(52, 141, 254);
const QColor kMoreTimeStripBorder(210, 210, 215);
constexpr int kMoreTimeHeaderHeight = 40;
constexpr int kMoreTimeHeaderSpace = 50;

const char *const kMoreTimeWeekdayNames[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
const char *const kMoreTimeStripTitles[7] = {"日", "一", "二", "三", "四", "五", "六"};

// The leading decimal number of a text; 0 when it starts with something else or is empty.
int moreTimeLeadingNumber(const QString &text) {
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || value > 100000) {
            break;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The number in front of `marker` in a display date, after the previous marker.
int moreTimeNumberBefore(const QString &display, const QString &marker, const QString &previous) {
    const qsizetype end = display.indexOf(marker);
    if (end < 0) {
        return 0;
    }
    qsizetype begin = previous.isEmpty() ? 0 : display.indexOf(previous);
    begin = begin < 0 ? 0 : begin + previous.size();
    return moreTimeLeadingNumber(display.mid(begin, end - begin).trimmed());
}

QDate moreTimeDateOfCode(const QString &code) {
    return QDate(moreTimeLeadingNumber(code.left(4)), moreTimeLeadingNumber(code.mid(5, 2)),
                 moreTimeLeadingNumber(code.mid(8, 2)));
}

// "2016-07-05" → "2016-7-5": one leading zero off month and day.
QString moreTimeWithoutZeros(const QString &date) {
    QStringList parts = date.split(QLatin1Char('-'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() > 1 && parts[i].startsWith(QLatin1Char('0'))) {
            parts[i] = parts[i].mid(1);
        }
    }
    return parts.join(QLatin1Char('-'));
}

QWidget *moreTimeOverlayHost(QWidget *fallback) {
    if (QWidget *key = Application::shared().keyWindow()) {
        return key;
    }
    return fallback ? fallback->window() : nullptr;
}
}  // namespace

QX_RunCreatActMoreTimeView::QX_RunCreatActMoreTimeView(const QRectF &frame, qint64 index, bool isMore,
                                                       QWidget *parent)
    : QWidget(parent), frame_(frame), slotIndex_(index), isMore_(isMore) {
    setGeometry(QX_KitScreen::pixelFrame(frame));
    if (isMore_) {
        buildHeader();
        buildRows(kMoreTimeHeaderSpace);
    } else {
        buildRows(0);
    }
}

QX_RunCreatActView *QX_RunCreatActMoreTimeView::makeRow(double y) {
    auto *row = new QX_RunCreatActView(QRectF(0, y, frame_.width(), kRowHeight), this);
    row->setBackgroundColor(Qt::white);
    return row;
}

void QX_RunCreatActMoreTimeView::buildHeader() {
    const double w = frame_.width();
    timesNameView_ = makeRow(0);
    timesNameView_->setTitleFrame(QRectF(10, 5, 120, 30));
    timeTitle_ = timesNameView_->titleLabel();
    timeTitle_->setObjectName(QStringLiteral("timeTitle"));
    timesNameView_->setRigBtnFrame(QRectF(w - 40, 5, 30, 30));
    deleteBtn_ = timesNameView_->rigBtn();
    deleteBtn_->setObjectName(QStringLiteral("deleteTimes"));
    deleteBtn_->setImageNamed(QStringLiteral("deleteTimes"));
    deleteBtn_->setAccessibleName(QStringLiteral("删除时段"));
    connect(deleteBtn_, &QAbstractButton::clicked, this, [this] { deleteBtnClicked(); });
    setSlotIndex(slotIndex_);
}

void QX_RunCreatActMoreTimeView::buildRows(double top) {
    const double w = frame_.width();
    double y = top;

    // Start date.
    QX_RunCreatActView *startRow = makeRow(y);
    startRow->setBottomLine(true);
    startRow->setTitleFrame(QRectF(10, 5, 80, 30));
    startRow->titleLabel()->setText(QStringLiteral("开始日期"));
    startRow->setRigBtnFrame(QRectF(90, 5, w - 100, 30));
    starDateBtn_ = startRow->rigBtn();
    starDateBtn_->setObjectName(QStringLiteral("starDateBtn"));
    starDateBtn_->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(starDateBtn_, &QAbstractButton::clicked, this, [this] { dateButtonClicked(starDateBtn_); });
    y += kRowHeight;

    // All day, from, to: the two time halves share the width after the toggle.
    QX_RunCreatActView *timeRow = makeRow(y);
    timeRow->setBottomLine(true);
    timeRow->setTitleFrame(QRectF(10, 5, 35, 30));
    timeRow->titleLabel()->setText(QStringLiteral("全天"));
    timeRow->setLeftBtnFrame(QRectF(45, 8, 40, 24));
    isAllDayBtn_ = timeRow->leftBtn();
    isAllDayBtn_->setObjectName(QStringLiteral("isAllDayBtn"));
    isAllDayBtn_->setCheckable(true);
    isAllDayBtn_->setImageNamed(QStringLiteral("isAllDay"));
    isAllDayBtn_->setImageNamed(QStringLiteral("allDay"), QX_KitButton::State::Selected);
    isAllDayBtn_->setAccessibleName(QStringLiteral("全天"));
    connect(isAllDayBtn_, &QAbstractButton::clicked, this, [this] { isAllDayBtnClicked(); });
    const double left = 90;
    const double half = (w - left - 10) / 2;
    timeRow->setMidTilFrame(QRectF(left, 5, 20, 30));
    timeRow->midTilLabel()->setText(QStringLiteral("从"));
    timeRow->setMidBtnFrame(QRectF(left + 20, 5, half - 20, 30));
    startimeBtn_ = timeRow->midBtn();
    startimeBtn_->setObjectName(QStringLiteral("startimeBtn"));
    connect(startimeBtn_, &QAbstractButton::clicked, this, [this] { timeButtonClicked(startimeBtn_); });
    timeRow->setRigTilFrame(QRectF(left + half, 5, 20, 30));
    timeRow->rigTilLabel()->setText(QStringLiteral("到"));
    timeRow->setRigBtnFrame(QRectF(left + half + 20, 5, half - 20, 30));
    stopTimeBtn_ = timeRow->rigBtn();
    stopTimeBtn_->setObjectName(QStringLiteral("stopTimeBtn"));
    stopTimeBtn_->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(stopTimeBtn_, &QAbstractButton::clicked, this, [this] { timeButtonClicked(stopTimeBtn_); });
    for (QX_KitButton *button : {startimeBtn_, stopTimeBtn_}) {
        button->setTitleColor(kMoreTimeGrey, QX_KitButton::State::Disabled);
    }
    y += kRowHeight;

    // Repeat.
    QX_RunCreatActView *repeatRow = makeRow(y);
    repeatRow->setTitleFrame(QRectF(10, 5, 60, 30));
    repeatRow->titleLabel()->setText(QStringLiteral("重复"));
    y += kRowHeight;

    // The weekday strip, Sunday first, seven equal buttons over the whole row.
    repView_ = new QWidget(this);
    repView_->setObjectName(QStringLiteral("repView"));
    repView_->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, y, w, kRowHeight)));
    repView_->setAutoFillBackground(true);
    QPalette stripPalette = repView_->palette();
    stripPalette.setColor(QPalette::Window, Qt::white);
    repView_->setPalette(stripPalette);
    for (int code = 0; code < 7; ++code) {
        const QRectF cell(w * code / 7.0, 0, w / 7.0, kRowHeight);
        auto *button = new QX_KitButton(repView_);
        button->setGeometry(QX_KitScreen::pixelFrame(cell));
        button->setCheckable(true);
        button->setText(QString::fromUtf8(kMoreTimeStripTitles[code]));
        button->setFont(QX_KitScreen::systemFont(12));
        button->setTitleColor(Qt::black);
        button->setTitleColor(Qt::white, QX_KitButton::State::Selected);
        button->setBackgroundColor(Qt::white);
        button->setBorder(0.5, kMoreTimeStripBorder);
        button->setProperty("tag", kWeekdayTagBase + code);
        button->setObjectName(QStringLiteral("weekday%1").arg(code));
        connect(button, &QAbstractButton::clicked, this, [this, button] { weekdayButtonClicked(button); });
        weekdayButtons_.append(button);
    }
    y += kRowHeight;

    // End date: grey and disabled while no weekday is chosen.
    stopDateView_ = makeRow(y);
    stopDateView_->setBottomLine(true);
    stopDateView_->setTitleFrame(QRectF(10, 5, 80, 30));
    stopDateView_->titleLabel()->setText(QStringLiteral("结束日期"));
    stopDateView_->setRigBtnFrame(QRectF(90, 5, w - 100, 30));
    stopDateBtn_ = stopDateView_->rigBtn();
    stopDateBtn_->setObjectName(QStringLiteral("stopDateBtn"));
    stopDateBtn_->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stopDateBtn_->setTitleColor(kMoreTimeGrey, QX_KitButton::State::Disabled);
    connect(stopDateBtn_, &QAbstractButton::clicked, this, [this] { dateButtonClicked(stopDateBtn_); });
    y += kRowHeight;

    // Place.
    QX_RunCreatActView *placeRow = makeRow(y);
    placeRow->setTitleTfFrame(QRectF(10, 5, w - 20, 30));
    addsField_ = placeRow->titleTf();
    addsField_->setObjectName(QStringLiteral("addsField"));
    addsField_->setPlaceholderText(QStringLiteral("添加地点"));
    auto *bar = new QX_KeyboardInputView(QRect(0, 0, QX_KitScreen::width(), 30));
    bar->setKeyBoardDelegate(this);
    bar->attachToInput(addsField_);
    y += kRowHeight + 10;

    // The bottom row, tappable as a whole.
    bottomView_ = makeRow(y);
    bottomView_->setLeftBtnFrame(QRectF(0, 5, w, 30));
    if (isMore_) {
        bottomView_->leftBtn()->setText(QStringLiteral("添加更多时段"));
        bottomView_->setImgViewFrame(QRectF(w * 0.3, 10, 20, 20));
        bottomView_->setImageNamed(QStringLiteral("addMoreTimes"));
    } else {
        bottomView_->leftBtn()->setText(QStringLiteral("更多选项"));
    }
    bottomView_->leftBtn()->setTitleColor(kMoreTimeBlue);
    bottomView_->tap()->setAction([this](QX_KitTapRecognizer *) {
        if (QX_RunCreatActMoreTimeViewDelegate *delegate = delegate_.get()) {
            delegate->addMoreTimes(bottomView_->tap());
        }
    });

    updateStopDateRow();
}

void QX_RunCreatActMoreTimeView::setSlotIndex(qint64 index) {
    slotIndex_ = index;
    if (timeTitle_) {
        timeTitle_->setText(QStringLiteral("时段%1").arg(index + 1));
    }
    if (deleteBtn_) {
        deleteBtn_->setProperty("tag", deleteTag());
    }
}

QX_KitButton *QX_RunCreatActMoreTimeView::weekdayButton(int code) const {
    return weekdayButtons_.value(code);
}

QList<QLineEdit *> QX_RunCreatActMoreTimeView::editArr() const {
    return {addsField_};
}

// ---- Display dates ----------------------------------------------------------------------------

QString QX_RunCreatActMoreTimeView::weekdayName(const QDate &date) {
    if (!date.isValid()) {
        return QString();
    }
    return QString::fromUtf8(kMoreTimeWeekdayNames[date.dayOfWeek() % 7]);
}

QString QX_RunCreatActMoreTimeView::displayDateWithDateString(const QString &date) {
    const QStringList parts = date.trimmed().split(QLatin1Char('-'));
    const QDate day(moreTimeLeadingNumber(parts.value(0)), moreTimeLeadingNumber(parts.value(1)),
                    moreTimeLeadingNumber(parts.value(2)));
    return parts.value(0) + QStringLiteral("年") + parts.value(1) + QStringLiteral("月") + parts.value(2) +
           QStringLiteral("日  ") + weekdayName(day);
}

QString QX_RunCreatActMoreTimeView::dateStringWithDisplayDate(const QString &display) {
    const int year = moreTimeNumberBefore(display, QStringLiteral("年"), QString());
    const int month = moreTimeNumberBefore(display, QStringLiteral("月"), QStringLiteral("年"));
    const int day = moreTimeNumberBefore(display, QStringLiteral("日"), QStringLiteral("月"));
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString QX_RunCreatActMoreTimeView::weekdayNameOfDisplayDate(const QString &display) {
    const qsizetype space = display.lastIndexOf(QLatin1Char(' '));
    return space < 0 ? QString() : display.mid(space + 1);
}

QString QX_RunCreatActMoreTimeView::startDateCode() const {
    return dateStringWithDisplayDate(starDateBtn_->text());
}

QString QX_RunCreatActMoreTimeView::stopDateCode() const {
    return dateStringWithDisplayDate(stopDateBtn_->text());
}

// ---- Fills ------------------------------------------------------------------------------------

void QX_RunCreatActMoreTimeView::getCreatActMoreTimesViewWith(const std::optional<QX_RunCreatTimeEntity> &slot,
                                                              const QString &defaultPlace) {
    if (slot) {
        const QString display = displayDateWithDateString(slot->curDate);
        starDateBtn_->setText(display);
        stopDateBtn_->setText(display);
        startimeBtn_->setText(slot->staTime);
        stopTimeBtn_->setText(slot->stopTime);
    }
    addsField_->setText(defaultPlace);
    if (slot && slot->isAllDay) {
        setAllDay(true);
    }
}

void QX_RunCreatActMoreTimeView::getModifyActMoreTimesViewWith(const std::optional<QX_RunCreatActTimesEntity> &period,
                                                               const QString &defaultPlace) {
    if (!period) {
        // A period the user adds while changing a stored event: today (tomorrow when the next
        // half hour is midnight), never a time past the end of the day.
        const QDateTime now = Clock::now();
        const QX_RunCreatTimeEntity::Times times = QX_RunCreatTimeEntity::proposedTimesAt(now.time(), true);
        const QDate day = times.nextDay ? now.date().addDays(1) : now.date();
        const QString display = displayDateWithDateString(day.toString(QStringLiteral("yyyy-MM-dd")));
        starDateBtn_->setText(display);
        stopDateBtn_->setText(display);
        startimeBtn_->setText(times.staTime);
        stopTimeBtn_->setText(times.stopTime);
        addsField_->setText(defaultPlace);
        return;
    }
    loadedPeriod_ = period;
    starDateBtn_->setText(displayDateWithDateString(moreTimeWithoutZeros(period->beginDate.left(10))));
    startimeBtn_->setText(period->beginDate.mid(11, 5));
    stopDateBtn_->setText(displayDateWithDateString(moreTimeWithoutZeros(period->endDate.left(10))));
    stopTimeBtn_->setText(period->endDate.mid(11, 5));
    for (const QString &piece : period->cycleValue.split(QLatin1Char(','))) {
        const QString code = piece.trimmed();
        if (code.isEmpty()) {
            continue;
        }
        repArr_.append(code);
        bool ok = false;
        const int number = code.toInt(&ok);
        if (ok && number >= 0 && number < 7) {
            setWeekdayChosen(weekdayButtons_.at(number), true);
        }
    }
    updateStopDateRow();
    addsField_->setText(period->eventPlace);
    if (moreTimeLeadingNumber(period->isAllDay.trimmed()) == 1) {
        setAllDay(true);
    }
}

// ---- Reading ----------------------------------------------------------------------------------

bool QX_RunCreatActMoreTimeView::isAllDay() const {
    return isAllDayBtn_->isChecked();
}

QX_RunCreatActTimesEntity QX_RunCreatActMoreTimeView::collectPeriod() const {
    QX_RunCreatActTimesEntity period;
    period.isAllDay = isAllDay() ? QStringLiteral("1") : QStringLiteral("0");
    period.eventPlace = addsField_->text();
    const QString start = startDateCode();
    period.beginDate = start + QLatin1Char(' ') + startimeBtn_->text().left(5);
    const QString endDay = repArr_.isEmpty() ? start : stopDateCode();
    period.endDate = endDay + QLatin1Char(' ') + stopTimeBtn_->text().left(5);
    period.cycleValue = repArr_.join(QLatin1Char(','));
    return period;
}

bool QX_RunCreatActMoreTimeView::repeatDateIsAllow() const {
    if (repArr_.isEmpty()) {
        return true;
    }
    int w = 0;
    const QString name = weekdayNameOfDisplayDate(starDateBtn_->text());
    for (int code = 0; code < 7; ++code) {
        if (name == QString::fromUtf8(kMoreTimeWeekdayNames[code])) {
            w = code;
        }
    }
    const QDate start = moreTimeDateOfCode(startDateCode());
    const QDate stop = moreTimeDateOfCode(stopDateCode());
    const qint64 d = start.isValid() && stop.isValid() ? start.daysTo(stop) : 0;
    if (d >= 6) {
        return true;
    }
    QStringList allowed;
    for (qint64 k = 0; k <= d; ++k) {
        allowed << QString::number((w + k) % 7);
    }
    for (const QString &code : repArr_) {
        if (!allowed.contains(code)) {
            return false;
        }
    }
    return true;
}

// ---- User actions -----------------------------------------------------------------------------

void QX_RunCreatActMoreTimeView::dismissInputKeyBoard() {
    addsField_->clearFocus();
}

void QX_RunCreatActMoreTimeView::dismissFormKeyboards() {
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *form = dynamic_cast<QX_KeyboardInputViewDelegate *>(w)) {
            form->dismissInputKeyBoard();
            break;
        }
    }
    dismissInputKeyBoard();
}

void QX_RunCreatActMoreTimeView::setAllDay(bool on) {
    isAllDayBtn_->setChecked(on);
    // The times keep their texts and are still collected.
    startimeBtn_->setEnabled(!on);
    stopTimeBtn_->setEnabled(!on);
}

void QX_RunCreatActMoreTimeView::isAllDayBtnClicked() {
    dismissFormKeyboards();
    // The button has already flipped its checked state.
    setAllDay(isAllDayBtn_->isChecked());
}

void QX_RunCreatActMoreTimeView::setWeekdayChosen(QX_KitButton *button, bool chosen) {
    button->setChecked(chosen);
    button->setBackgroundColor(chosen ? kMoreTimeBlue : QColor(Qt::white));
}

void QX_RunCreatActMoreTimeView::updateStopDateRow() {
    const bool repeating = !repArr_.isEmpty();
    stopDateBtn_->setEnabled(repeating);
    if (QLabel *label = stopDateView_->titleLabel()) {
        label->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: %1; }")
                                 .arg(repeating ? QStringLiteral("black") : kMoreTimeGrey.name()));
    }
}

void QX_RunCreatActMoreTimeView::weekdayButtonClicked(QX_KitButton *button) {
    dismissFormKeyboards();
    const QString code = QString::number(button->property("tag").toInt() - kWeekdayTagBase);
    // The click has already toggled the button: its checked state is the new choice.
    const bool chosen = button->isChecked();
    setWeekdayChosen(button, chosen);
    if (chosen) {
        repArr_.append(code);
    } else {
        repArr_.removeAll(code);
    }
    if (repArr_.isEmpty()) {
        stopDateBtn_->setText(starDateBtn_->text());
        if (stopTimeBtn_->text() < startimeBtn_->text()) {
            NotificationCenter::defaultCenter().post(QStringLiteral("RunSelectTimeNoti"));
            stopTimeBtn_->setText(startimeBtn_->text());
        }
    }
    updateStopDateRow();
}

void QX_RunCreatActMoreTimeView::showPicker(QX_KitButton *button, bool timeMode) {
    dismissFormKeyboards();
    QWidget *host = moreTimeOverlayHost(this);
    if (!host) {
        return;
    }
    auto *picker = new QX_DateSelectedView(QRect(QPoint(0, 0), host->size()));
    picker->setDateViewType(timeMode ? 1 : 0);
    if (timeMode) {
        const QString text = button->text();
        picker->setSelectHour(moreTimeLeadingNumber(text.mid(0, 2)), moreTimeLeadingNumber(text.mid(3, 2)), 0, false);
    } else {
        const QDate day = moreTimeDateOfCode(dateStringWithDisplayDate(button->text()));
        picker->setSelectYear(day.isValid() ? day.year() : 0, day.isValid() ? day.month() : 0,
                              day.isValid() ? day.day() : 0, false);
    }
    QPointer<QX_RunCreatActMoreTimeView> self(this);
    QPointer<QX_KitButton> target(button);
    QPointer<QX_DateSelectedView> guard(picker);
    picker->getResultStringWithBlock([self, target, guard, timeMode](const QString &text) {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
        if (!self || !target) {
            return;
        }
        if (timeMode) {
            self->pickedTime(target, text);
        } else {
            self->pickedDate(target, text);
        }
    });
    dateSelectedView_ = picker;
    picker->showInView(host, true);
}

void QX_RunCreatActMoreTimeView::timeButtonClicked(QX_KitButton *button) {
    showPicker(button, true);
}

void QX_RunCreatActMoreTimeView::dateButtonClicked(QX_KitButton *button) {
    showPicker(button, false);
}

void QX_RunCreatActMoreTimeView::pickedTime(QX_KitButton *button, const QString &time) {
    button->setText(time);
    const QString start = startimeBtn_->text();
    const QString end = stopTimeBtn_->text();
    const bool error = repArr_.isEmpty() ? end < start : (!(stopDateCode() > startDateCode()) && end < start);
    if (!error) {
        return;
    }
    if (button == stopTimeBtn_) {
        NotificationCenter::defaultCenter().post(QStringLiteral("RunSelectTimeNoti"));
    }
    stopTimeBtn_->setText(start);
}

void QX_RunCreatActMoreTimeView::pickedDate(QX_KitButton *button, const QString &date) {
    button->setText(displayDateWithDateString(moreTimeWithoutZeros(date)));
    if (!(stopDateCode() < startDateCode())) {
        return;
    }
    if (button == stopDateBtn_) {
        NotificationCenter::defaultCenter().post(QStringLiteral("RunSelectDateNoti"));
    }
    stopDateBtn_->setText(starDateBtn_->text());
    if (stopTimeBtn_->text() < startimeBtn_->text()) {
        stopTimeBtn_->setText(startimeBtn_->text());
    }
}

void QX_RunCreatActMoreTimeView::deleteBtnClicked() {
    dismissFormKeyboards();
    const qint64 tag = deleteTag();
    auto *sheet = AlertController::alertControllerWithTitle(QStringLiteral("确定删除"), QString(),
                                                            AlertController::Style::ActionSheet);
    QPointer<QX_RunCreatActMoreTimeView> self(this);
    sheet->addAction(QStringLiteral("删除"), AlertController::ActionStyle::Destructive, [self, tag] {
        if (self) {
            if (QX_RunCreatActMoreTimeViewDelegate *delegate = self->delegate_.get()) {
                delegate->moreViewdeleteMoreTimes(tag);
            }
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}
