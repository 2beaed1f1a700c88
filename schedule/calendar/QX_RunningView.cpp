#include "schedule/calendar/QX_RunningView.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/ScrollView.h"
#include "schedule/calendar/QX_LunarCalendar.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "schedule/calendar/QX_RunningGridView.h"
#include "uikit/QX_ButtonInButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QPainter>

namespace {
const QString kRunSlotCellId = QStringLiteral("runrootcell");
constexpr int kRunSlotCount = 168;
constexpr int kRunAllDayAddTagBase = 1001;

const char *const kRunLunarMonths[12] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "冬月", "腊月"};
const char *const kRunLunarDays[30] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八",
                                       "初九", "初十", "十一", "十二", "十三", "十四", "十五", "十六",
                                       "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三", "廿四",
                                       "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};

// The hour labels of column 0: the text sits on the row's upper line.
class QX_RunningHourLabel final : public QX_KitButton {
public:
    QX_RunningHourLabel(double raise, QWidget *parent) : QX_KitButton(parent), raise_(raise) {}
    [[nodiscard]] QRectF titleRectForContentRect(const QRectF &contentRect) const override {
        return contentRect.adjusted(0, -raise_, 0, 0);
    }

private:
    double raise_ = 0;
};

QColor runLightGrey() { return QColor(170, 170, 170); }
}  // namespace

const QStringList &QX_RunningView::hourTexts() {
    static const QStringList texts = [] {
        QStringList out;
        for (int hour = 0; hour < 24; ++hour) {
            out << QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        }
        out << QStringLiteral("23:59");
        return out;
    }();
    return texts;
}

QString QX_RunningView::chineseCalendarOfDate(const QDate &date) {
    const auto lunar = QX_LunarCalendar::dayOfDate(date);
    if (!lunar) {
        return {};
    }
    return QString::fromUtf8(lunar->day == 1 ? kRunLunarMonths[lunar->month - 1] : kRunLunarDays[lunar->day - 1]);
}

QX_RunningView::QX_RunningView(const QRect &frame, const QDate &firstDate, const QString &firstDateString,
                               QWidget *parent)
    : QWidget(parent), unit_(QX_RunningGeometry::unit(QX_KitScreen::width())), firstDate_(firstDate),
      firstDateStr_(firstDateString) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    buildDateRow();
    buildAllDayStrip();
    buildHourArea();
    calculateTopDateWithFirstDate(firstDate, firstDateString);
}

void QX_RunningView::buildDateRow() {
    const double c = unit_;
    for (int i = 0; i < 7; ++i) {
        const QRectF frame(c * (i + 1) + 5, 5, c - 10, c - 10);
        auto *circle = new QX_TwoTitleButton(QX_RunningGeometry::pixelRect(frame), Qt::black,
                                             QX_RunningGeometry::boldFont(14), runLightGrey(),
                                             QX_RunningGeometry::boldFont(10), this);
        QX_RunningGeometry::setFrame(circle, frame);
        circle->setObjectName(QStringLiteral("topDateBtn"));
        circle->setProperty("tag", 100 + i);
        circle->setCornerRadius((c - 10) / 2);
        auto *tap = new QX_TapGestureRecognizer(circle, [this](QX_KitTapRecognizer *recognizer) {
            topDateBtnClicked(static_cast<QX_TapGestureRecognizer *>(recognizer)->titleBtn());
        });
        tap->setTitleBtn(circle);
        topDateBtnArr_.append(circle);
    }
}

void QX_RunningView::buildAllDayStrip() {
    const double c = unit_;
    allDayBgView_ = new QWidget(this);
    allDayBgView_->setObjectName(QStringLiteral("allDayBgView"));
    QX_RunningGeometry::setFrame(allDayBgView_, QRectF(0, c, width(), c));
    for (int k = 0; k < 8; ++k) {
        const QRectF frame(k * c, 0, c, c);
        auto *cell = new QX_ButtonInButton(QX_RunningGeometry::pixelRect(frame), allDayBgView_);
        QX_RunningGeometry::setFrame(cell, frame);
        cell->setProperty("tag", 100 + k);
        cell->setTitleColor(Qt::darkGray);
        cell->setFont(QX_RunningGeometry::boldFont(10));
        cell->setBorder(0.5, QX_RunningGeometry::gridLineColor());
        QX_KitButton *inner = cell->insideBtn();
        if (k == 0) {
            cell->setObjectName(QStringLiteral("allDaySpreadBtn"));
            cell->setTitle(QStringLiteral("全天"));
            inner->setBackgroundColor(Qt::transparent);
            inner->setImageNamed(QStringLiteral("trade_filter_gray_down"));
            QX_RunningGeometry::setFrame(inner, QRectF((c - 10) / 2, c - 10, 10, 10));
            inner->setEnabled(false);
            inner->setAttribute(Qt::WA_TransparentForMouseEvents);
            inner->show();
            connect(cell, &QPushButton::clicked, this, [this, cell] { spreadAllDaysBtnClicked(cell); });
        } else {
            cell->setObjectName(QStringLiteral("allDayCell"));
            inner->setObjectName(QStringLiteral("allDayAddBtn"));
            inner->setProperty("tag", kRunAllDayAddTagBase + k - 1);
            QX_RunningGeometry::setFrame(inner, QRectF(0.5, 0.5, c - 1, c - 1));
            connect(cell, &QPushButton::clicked, this, [this, cell] { allDaysBtnClicked(cell); });
            connect(inner, &QPushButton::clicked, this, [this, k] { allDaysAddBtnClicked(k - 1); });
        }
        allDayEventBtnArr_.append(cell);
    }
}

void QX_RunningView::buildHourArea() {
    const double c = unit_;
    const double w = width();
    verticalScrollView_ = new ScrollView(this);
    verticalScrollView_->setObjectName(QStringLiteral("verticalScrollView"));
    QX_RunningGeometry::setFrame(verticalScrollView_, QRectF(0, 2 * c, w, height() - 2 * c));
    verticalScrollView_->setContentSize(QX_RunningGeometry::pixelRect(QRectF(0, 0, w, 24 * c)).size());
    verticalScrollView_->setShowsVerticalScrollIndicator(false);
    verticalScrollView_->setShowsHorizontalScrollIndicator(false);
    verticalScrollView_->setBounces(false);
    verticalScrollView_->setAutoFillBackground(true);
    QPalette palette = verticalScrollView_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    verticalScrollView_->setPalette(palette);
    QWidget *content = verticalScrollView_->contentView();

    const QStringList &hours = hourTexts();
    for (int r = 0; r < 24; ++r) {
        auto *label = new QX_RunningHourLabel(3.0 / 32.0 * w, content);
        label->setObjectName(QStringLiteral("hourLabel"));
        QX_RunningGeometry::setFrame(label, QRectF(0, r * c, c, c));
        label->setTitle(hours[r]);
        label->setTitleColor(Qt::darkGray);
        label->setFont(QX_RunningGeometry::boldFont(10));
        label->setBorder(0.5, QX_RunningGeometry::gridLineColor());
        // The label only names the row: touches go to the hour area, which scrolls.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    eventColView_ = new QX_RunningGridView(c, content);
    eventColView_->setObjectName(QStringLiteral("eventColView"));
    QX_RunningGeometry::setFrame(eventColView_, QRectF(c, 0, 7 * c, 24 * c));
    eventColView_->setBounces(false);
    eventColView_->setScrollEnabled(false);
    eventColView_->setShowsVerticalScrollIndicator(false);
    eventColView_->setBackgroundColor(Qt::transparent);
    eventColView_->registerCell(kRunSlotCellId, [c] { return new QX_RunningRootCell(c); });
    eventColView_->setDataSource(this);
    eventColView_->setDelegate(this);
    positionTimeLine();
}

void QX_RunningView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    // The line under the date row.
    QPainter painter(this);
    painter.fillRect(QX_RunningGeometry::pixelRect(QRectF(0, unit_ - 0.5, 8 * unit_, 0.5)),
                     QX_RunningGeometry::gridLineColor());
}

void QX_RunningView::calculateTopDateWithFirstDate(const QDate &firstDate, const QString &firstDateString) {
    Q_UNUSED(firstDateString)
    topDateArr_.clear();
    const QDate today = Clock::now().date();
    for (int i = 0; i < 7; ++i) {
        const QDate day = firstDate.addDays(i);
        topDateArr_.append(day.toString(QStringLiteral("yyyy-MM-dd")));
        QX_TwoTitleButton *circle = topDateBtnArr_[i];
        circle->topLabel()->setText(day.toString(QStringLiteral("dd")));
        circle->bottomLabel()->setText(chineseCalendarOfDate(day));
        const bool isToday = day == today;
        QPalette top = circle->topLabel()->palette();
        top.setColor(QPalette::WindowText, isToday ? Qt::white : Qt::black);
        circle->topLabel()->setPalette(top);
        QPalette bottom = circle->bottomLabel()->palette();
        bottom.setColor(QPalette::WindowText, isToday ? Qt::white : runLightGrey());
        circle->bottomLabel()->setPalette(bottom);
        circle->setBackgroundColor(isToday ? QX_RunningGeometry::todayColor() : QColor(Qt::white));
        circle->setProperty("isToday", isToday);
    }
}

void QX_RunningView::positionTimeLine() {
    const double c = unit_;
    const double visible = height() - 2 * c;
    double y = (Clock::now().time().hour() - 3) * c;
    if (y + visible > 24 * c) {
        y = 24 * c - visible;
    }
    if (y < 0) {
        y = 0;
    }
    verticalScrollView_->setContentOffset(QPoint(0, qRound(y)), true);
}

void QX_RunningView::hiddenAddButton() {
    if (QX_RunningRootCell *cell = visibleCell(currentItemIndex_)) {
        cell->addBtn()->hide();
    }
    currentItemIndex_ = -1;
    if (currentAllDaysBtn_) {
        currentAllDaysBtn_->insideBtn()->hide();
    }
    currentAllDaysBtn_ = nullptr;
}

void QX_RunningView::reloadGrid() {
    gridNow_ = Clock::now();
    // Once every slot is on screen the cells are brought up to date where they stand, which
    // is what a reload gives without taking 168 cells down and putting them up again.
    const QList<CollectionViewCell *> cells = eventColView_->visibleCells();
    if (cells.size() == kRunSlotCount) {
        for (CollectionViewCell *visible : cells) {
            auto *cell = static_cast<QX_RunningRootCell *>(visible);
            configureCell(cell, cell->item());
        }
    } else {
        eventColView_->reloadData();
    }
    gridNow_ = QDateTime();
}

QX_RunningRootCell *QX_RunningView::visibleCell(int item) const {
    if (item < 0) {
        return nullptr;
    }
    return qobject_cast<QX_RunningRootCell *>(eventColView_->cellForItem(IndexPath{0, item}));
}

int QX_RunningView::numberOfItems(CollectionView *view, int section) {
    Q_UNUSED(view)
    Q_UNUSED(section)
    return kRunSlotCount;
}

CollectionViewCell *QX_RunningView::cellForItem(CollectionView *view, const IndexPath &path) {
    auto *cell = qobject_cast<QX_RunningRootCell *>(view->dequeueReusableCell(kRunSlotCellId, path));
    if (!cell) {
        return nullptr;
    }
    configureCell(cell, path.item());
    return cell;
}

void QX_RunningView::configureCell(QX_RunningRootCell *cell, int item) {
    cell->setItem(item);
    cell->setDelegate(this);
    cell->addBtn()->setVisible(item == currentItemIndex_);
    const QString date = topDateArr_.value(item % 7);
    const QString time = hourTexts().value(item / 7);
    cell->bgView()->setHidden(calculateCurrentTimeLineWithDateString(date, time, cell));
}

bool QX_RunningView::calculateCurrentTimeLineWithDateString(const QString &dateString, const QString &timeString,
                                                            QX_RunningRootCell *currentCell) {
    const QDate slotDay = QDate::fromString(dateString, QStringLiteral("yyyy-MM-dd"));
    const int slotHour = timeString.section(QLatin1Char(':'), 0, 0).toInt();
    const QDateTime now = gridNow_.isValid() ? gridNow_ : Clock::now();
    const QDate today = now.date();
    const int hour = now.time().hour();
    const double cw = currentCell->unit();
    const double ch = currentCell->unit();
    if (slotDay < today || (slotDay == today && slotHour < hour)) {
        currentCell->setBgViewFrame(QRectF(0, 0, cw, ch));
        currentCell->bgLineView()->hide();
        return false;
    }
    if (slotDay == today && slotHour == hour) {
        const int steps = now.time().minute() / 5 + 1;
        const QRectF shade(0, 0, cw, steps * ch / 12.0);
        currentCell->setBgViewFrame(shade);
        const QRectF line(0, shade.height() - shade.width() / 12.0, shade.width(), shade.width() / 12.0);
        currentCell->setBgLineViewFrame(line);
        currentCell->bgLineView()->show();
        if (cellBgLineBlock_) {
            currentCell->bgLineView()->hide();
            const int item = currentCell->item();
            const QPointF origin((item % 7) * unit_, (item / 7) * unit_);
            cellBgLineBlock_(line.translated(origin));
        }
        return false;
    }
    currentCell->bgLineView()->hide();
    return true;
}

void QX_RunningView::didSelectItem(CollectionView *view, const IndexPath &path) {
    Q_UNUSED(view)
    if (currentAllDaysBtn_) {
        currentAllDaysBtn_->insideBtn()->hide();
    }
    currentItemIndex_ = path.item();
    for (CollectionViewCell *visible : eventColView_->visibleCells()) {
        if (auto *cell = qobject_cast<QX_RunningRootCell *>(visible)) {
            cell->addBtn()->setVisible(cell->item() == currentItemIndex_);
        }
    }
}

void QX_RunningView::runningRootCellAddButtonClicked(QX_KitButton *button, QX_RunningRootCell *cell) {
    Q_UNUSED(button)
    const int column = cell->item() % 7;
    const int row = cell->item() / 7;
    QX_RunCreatTimeEntity slot;
    slot.curDate = QX_RunCreatTimeEntity::dayWithoutLeadingZeros(
        QDate::fromString(topDateArr_.value(column), QStringLiteral("yyyy-MM-dd")));
    slot.staTime = hourTexts().value(row);
    slot.stopTime = hourTexts().value(row + 1);
    slot.isAllDay = false;
    if (QX_RunningViewDelegate *target = delegate_.get()) {
        target->runningViewItemAddButtonClickedWithEntity(slot);
    }
}

void QX_RunningView::topDateBtnClicked(QX_TwoTitleButton *circle) {
    if (!circle) {
        return;
    }
    circle->setEnabled(false);
    if (QX_RunningViewDelegate *target = delegate_.get()) {
        target->runningViewTopDateButtonClicked(circle);
    }
}

void QX_RunningView::allDaysBtnClicked(QX_ButtonInButton *cell) {
    if (QX_RunningRootCell *slot = visibleCell(currentItemIndex_)) {
        slot->addBtn()->hide();
    }
    currentAllDaysBtn_ = cell;
    for (int k = 1; k < allDayEventBtnArr_.size(); ++k) {
        allDayEventBtnArr_[k]->insideBtn()->setVisible(allDayEventBtnArr_[k] == cell);
    }
}

void QX_RunningView::allDaysAddBtnClicked(int index) {
    const QX_RunCreatTimeEntity::Times times = QX_RunCreatTimeEntity::proposedTimesAt(Clock::now().time(), false);
    QX_RunCreatTimeEntity slot;
    slot.curDate = QX_RunCreatTimeEntity::dayWithoutLeadingZeros(
        QDate::fromString(topDateArr_.value(index), QStringLiteral("yyyy-MM-dd")));
    slot.staTime = times.staTime;
    slot.stopTime = times.stopTime;
    slot.isAllDay = true;
    if (QX_RunningViewDelegate *target = delegate_.get()) {
        target->runningViewAllDaysAddButtonClickedWithEntity(slot);
    }
}

void QX_RunningView::spreadAllDaysBtnClicked(QX_ButtonInButton *cell) {
    if (QX_RunningViewDelegate *target = delegate_.get()) {
        target->runningViewSpreadAllDaysBtnClicked(cell);
    }
}
