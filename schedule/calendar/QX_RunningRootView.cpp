#include "schedule/calendar/QX_RunningRootView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StepTimes.h"
#include "schedule/calendar/QX_RunningEventButton.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "schedule/calendar/QX_RunningGridView.h"
#include "uikit/QX_ButtonInButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QPainter>

#include <utility>

namespace {
constexpr int kRunAllDayTagBase = 10000;
constexpr int kRunSpreadMs = 500;
constexpr int kRunAnimationStepMs = 16;
const QString kRunDateFormat = QStringLiteral("yyyy-MM-dd");

// Hundreds of buttons shown, hidden and moved at once: the containers repaint once at the end
// rather than adding every button's rectangle to the dirty region one by one.
class QX_RunningBatchUpdates final {
public:
    // Hiding buttons needs no more. Showing them does: a button shown in a window on screen makes
    // Qt ask the window system where the pointer is (for its enter and leave events), one round
    // trip to the X server per button, 300 for a busy week. With `showsMany` the containers are out
    // of sight meanwhile: a button shown in a hidden container comes up with it, which asks once.
    QX_RunningBatchUpdates(std::initializer_list<QWidget *> widgets, bool showsMany) {
        for (QWidget *widget : widgets) {
            if (widget && widget->updatesEnabled()) {
                widget->setUpdatesEnabled(false);
                widgets_.append(widget);
            }
            if (showsMany && widget && widget->isVisible()) {
                widget->hide();
                hidden_.append(widget);
            }
        }
    }
    ~QX_RunningBatchUpdates() {
        for (QWidget *widget : hidden_) {
            widget->show();
        }
        for (QWidget *widget : widgets_) {
            widget->setUpdatesEnabled(true);
        }
    }
    QX_RunningBatchUpdates(const QX_RunningBatchUpdates &) = delete;
    QX_RunningBatchUpdates &operator=(const QX_RunningBatchUpdates &) = delete;

private:
    QList<QWidget *> widgets_;
    QList<QWidget *> hidden_;
};

// The "+ n" count of a day's further all-day items: a 2-point grey frame, the text centred in
// the whole label (the label is only 9 points high).
class QX_RunningCountLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override {
        Q_UNUSED(event)
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QPen pen(QColor(180, 180, 180));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(Qt::darkGray);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QColor runEventColor(const QString &color) {
    const QColor parsed(QLatin1Char('#') + color.mid(1));
    // A colour that does not read is drawn in the colour of a management event.
    return parsed.isValid() && color.size() == 7 ? parsed : QColor(0xFF, 0xCB, 0x41);
}
}  // namespace

QX_RunningRootView::QX_RunningRootView(const QRect &frame, QWidget *parent)
    : QWidget(parent), unit_(QX_RunningGeometry::unit(QX_KitScreen::width())) {
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    const int screenWidth = QX_KitScreen::width();

    horizontalScrollView_ = new ScrollView(this);
    horizontalScrollView_->setObjectName(QStringLiteral("horizontalScrollView"));
    horizontalScrollView_->setGeometry(0, 0, w, h);
    horizontalScrollView_->setContentSize(QSize(3 * w, h));
    horizontalScrollView_->setPagingEnabled(true);
    horizontalScrollView_->setShowsHorizontalScrollIndicator(false);
    horizontalScrollView_->setShowsVerticalScrollIndicator(false);
    horizontalScrollView_->setBounces(false);
    horizontalScrollView_->setAutoFillBackground(true);
    QPalette palette = horizontalScrollView_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    horizontalScrollView_->setPalette(palette);
    horizontalScrollView_->setDelegate(this);

    const QDate today = Clock::now().date();
    firstDate_ = today.addDays(-(today.dayOfWeek() % 7));
    firstDateStr_ = firstDate_.toString(kRunDateFormat);

    runningView_ = makePage(QRect(w, 0, w, h), firstDate_);
    runningView_->setDelegate(this);
    QPointer<QX_RunningRootView> self(this);
    runningView_->setCellBgLineBlock([self](const QRectF &rect) {
        if (self) {
            self->moveLineToShownGrid(rect);
        }
    });
    lastRunningView_ = makePage(QRect(0, 0, w, h), firstDate_.addDays(-7));
    nextRunningView_ = makePage(QRect(2 * w, 0, w, h), firstDate_.addDays(7));

    addBtn_ = new QX_KitButton(horizontalScrollView_->contentView());
    addBtn_->setObjectName(QStringLiteral("runAddEventBtn"));
    addBtn_->setGeometry(2 * w - 60, h - 60, 40, 40);
    addBtn_->setBackgroundImage(QX_KitScreen::imageNamed(QStringLiteral("blueAdd")));
    connect(addBtn_, &QPushButton::clicked, this, [this] { addEventBtnClicked(); });

    horizontalScrollView_->setContentOffset(QPoint(screenWidth, 0));
}

QX_RunningRootView::~QX_RunningRootView() = default;

QX_RunningView *QX_RunningRootView::makePage(const QRect &frame, const QDate &sunday) {
    return new QX_RunningView(frame, sunday, sunday.toString(kRunDateFormat), horizontalScrollView_->contentView());
}

// ---- Tick ---------------------------------------------------------------------------------------

void QX_RunningRootView::setupLineTimer() {
    invalidateLineTimer();
    timerInt_ = 0;
    refreshLineTimer_ = new RepeatingTimer(1000, true, [this] { refreshLineTimerAction(); }, this);
    refreshLineTimer_->start();
}

void QX_RunningRootView::invalidateLineTimer() {
    if (refreshLineTimer_) {
        refreshLineTimer_->stop();
        refreshLineTimer_->deleteLater();
        refreshLineTimer_ = nullptr;
    }
}

bool QX_RunningRootView::isLineTimerRunning() const {
    return refreshLineTimer_ && refreshLineTimer_->isActive();
}

void QX_RunningRootView::refreshLineTimerAction() {
    if (timerInt_ % 60 == 0) {
        runningView_->reloadGrid();
        hideLineOffToday();
    }
    ++timerInt_;
}

void QX_RunningRootView::moveLineToShownGrid(const QRectF &rect) {
    bgLineRect_ = rect;
    QWidget *grid = runningView_->eventColView();
    if (!bgLineView_) {
        bgLineView_ = new QWidget(grid);
        bgLineView_->setObjectName(QStringLiteral("bgLineView"));
        bgLineView_->setAutoFillBackground(true);
        QPalette palette = bgLineView_->palette();
        QColor line(Qt::darkGray);
        line.setAlphaF(0.7f);
        palette.setColor(QPalette::Window, line);
        bgLineView_->setPalette(palette);
        bgLineView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QX_RunningGeometry::setFrame(bgLineView_, rect);
    bgLineView_->show();
    bgLineView_->raise();
}

void QX_RunningRootView::hideLineOffToday() {
    // The shown page reports the line only when today is in its week; on any other week the
    // line left from an earlier week would mark a time that is not now.
    const QDate today = Clock::now().date();
    if (bgLineView_ && (today < firstDate_ || today > firstDate_.addDays(6))) {
        bgLineView_->hide();
    }
}

// ---- Paging -------------------------------------------------------------------------------------

void QX_RunningRootView::scrollViewDidEndDecelerating(ScrollView *scrollView) {
    if (scrollView == horizontalScrollView_) {
        pagerCameToRest();
    }
}

void QX_RunningRootView::scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) {
    // A drag released exactly on a page rests without decelerating.
    if (scrollView == horizontalScrollView_ && !willDecelerate) {
        pagerCameToRest();
    }
}

void QX_RunningRootView::pagerCameToRest() {
    const double x = horizontalScrollView_->contentOffset().x();
    const double w = width();
    if (!(x > 1.5 * w || x < 0.5 * w)) {
        return;
    }
    StepTimes::mark(QStringLiteral("week: page turned"));
    runningView_->hiddenAddButton();
    removeEventBtnFromSuperview();
    takeAllDaysEventBack();
    if (x > w) {
        setNextWeekTopDateLabelValue();
    } else {
        setLastWeekTopDateLabelValue();
    }
    reloadAllGrids();
    horizontalScrollView_->setContentOffset(QPoint(QX_KitScreen::width(), 0));
}

void QX_RunningRootView::setNextWeekTopDateLabelValue() {
    showWeekOf(firstDate_.addDays(7));
    if (getFirstDateBlock_) {
        getFirstDateBlock_(firstDateStr_);
    }
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewUpdateData();
    }
}

void QX_RunningRootView::setLastWeekTopDateLabelValue() {
    showWeekOf(firstDate_.addDays(-7));
    if (getFirstDateBlock_) {
        getFirstDateBlock_(firstDateStr_);
    }
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewUpdateData();
    }
}

void QX_RunningRootView::showWeekOf(const QDate &sunday) {
    firstDate_ = sunday;
    firstDateStr_ = sunday.toString(kRunDateFormat);
    runningView_->calculateTopDateWithFirstDate(firstDate_, firstDateStr_);
    const QDate previous = firstDate_.addDays(-7);
    const QDate next = firstDate_.addDays(7);
    lastRunningView_->calculateTopDateWithFirstDate(previous, previous.toString(kRunDateFormat));
    nextRunningView_->calculateTopDateWithFirstDate(next, next.toString(kRunDateFormat));
    hideLineOffToday();
}

void QX_RunningRootView::reloadAllGrids() {
    runningView_->reloadGrid();
    lastRunningView_->reloadGrid();
    nextRunningView_->reloadGrid();
}

void QX_RunningRootView::backToCurrentDate() {
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    showWeekOf(today.addDays(-(today.dayOfWeek() % 7)));
    if (getFirstDateBlock_) {
        getFirstDateBlock_(today.toString(kRunDateFormat));
    }
    runningView_->hiddenAddButton();
    removeEventBtnFromSuperview();
    takeAllDaysEventBack();
    reloadAllGrids();
    runningView_->positionTimeLine();
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewUpdateData();
    }
}

// ---- Layout -------------------------------------------------------------------------------------

void QX_RunningRootView::setRunEventArr(const QList<QX_RunningRootEntity> &events) {
    runEventArr_ = events;
    eventBtnArr_.clear();
    allDaysEventArr_.clear();
    notAllDayEventBtnArr_.clear();
    const QX_RunningEventLayout layout(events, runningView_->topDateArr(), unit_);
    QWidget *strip = runningView_->allDayBgView();
    const QX_RunningBatchUpdates batch({strip, runningView_->eventColView()}, events.size() > 1);
    const QList<QX_RunningEventLayout::Placement> &placements = layout.placements();
    for (qsizetype p = 0; p < events.size(); ++p) {
        const QX_RunningEventLayout::Placement &placement = placements[p];
        QX_RunningEventButton *button = dequeueEventButton(placement.allDay);
        configureEventButtonWithFrame(button, placement.frame, events[p], !placement.titled);
        button->setTitleBottomReserve(0);
        if (placement.allDay) {
            button->setTag(kRunAllDayTagBase + int(p));
            button->setTitleTopInset(-5);
            allDaysEventArr_.append(button);
        } else {
            button->setTag(0);
            button->setTitleTopInset(0);
            notAllDayEventBtnArr_.append(button);
        }
        button->raise();
        button->show();
        eventBtnArr_.append(button);
    }
    if (bgLineView_) {
        QX_RunningGeometry::setFrame(bgLineView_, bgLineRect_);
        bgLineView_->raise();
    }

    const double c = unit_;
    const QList<int> counts = layout.calculateNumberOfEvent();
    for (int i = 0; i < 7; ++i) {
        if (counts[i] < 2) {
            continue;
        }
        auto *label = new QX_RunningCountLabel(QStringLiteral("+ %1").arg(counts[i] - 1), strip);
        label->setObjectName(QStringLiteral("allDayCountLabel"));
        QX_RunningGeometry::setFrame(label, QRectF(c * (i + 1) + 2.5, c - 10, c - 5, 9));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(QX_RunningGeometry::boldFont(8));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->show();
        // The day's event in the folded row keeps its text above the count.
        for (QX_RunningEventButton *button : allDaysEventArr_) {
            const QRectF frame = button->frame();
            if (frame.y() < c && frame.x() < c * (i + 2) - 1 && frame.right() > c * (i + 1) + 1) {
                button->setTitleBottomReserve(12);
            }
        }
    }
    allDayMaxCount_ = layout.calculateAllDaysMaxCount();
    QX_ButtonInButton *cell0 = runningView_->allDayEventBtnArr().value(0);
    if (cell0) {
        cell0->setEnabled(allDayMaxCount_ >= 2);
        cell0->insideBtn()->setVisible(allDayMaxCount_ >= 2);
    }
}

void QX_RunningRootView::configureEventButtonWithFrame(QX_RunningEventButton *button, const QRectF &frame,
                                                       const QX_RunningRootEntity &entity, bool isRepeat) {
    QString text;
    if (entity.eventUnit.isEmpty()) {
        text = QStringLiteral("%1\n%2\n%3").arg(entity.eventName, entity.realName, entity.eventPlace);
    } else {
        text = QStringLiteral("%1\n%2(%3)\n%4").arg(entity.eventName, entity.realName, entity.eventUnit,
                                                     entity.eventPlace);
    }
    button->setFrame(frame);
    button->setBackgroundColor(runEventColor(entity.color));
    button->setText(isRepeat ? QString() : text);
}

QX_RunningEventButton *QX_RunningRootView::dequeueEventButton(bool allDay) {
    QList<QPointer<QX_RunningEventButton>> &pool = allDay ? allDayButtonPool_ : timedButtonPool_;
    while (!pool.isEmpty()) {
        if (QX_RunningEventButton *button = pool.takeLast()) {
            return button;
        }
    }
    QWidget *parent = allDay ? runningView_->allDayBgView() : static_cast<QWidget *>(runningView_->eventColView());
    auto *button = new QX_RunningEventButton(parent);
    button->setObjectName(QStringLiteral("runEventBtn"));
    connect(button, &QPushButton::clicked, this, [this, button] { eventButtonClicked(button); });
    return button;
}

void QX_RunningRootView::removeEventBtnFromSuperview() {
    QWidget *strip = runningView_->allDayBgView();
    const QX_RunningBatchUpdates batch({strip, runningView_->eventColView()}, false);
    for (QObject *child : strip->children()) {
        if (auto *label = qobject_cast<QLabel *>(child)) {
            label->hide();
            label->deleteLater();
        } else if (auto *button = qobject_cast<QX_RunningEventButton *>(child);
                   button && button->tag() >= kRunAllDayTagBase && !button->isHidden()) {
            button->hide();
            allDayButtonPool_.append(button);
        }
    }
    for (QObject *child : runningView_->eventColView()->children()) {
        if (auto *button = qobject_cast<QX_RunningEventButton *>(child); button && !button->isHidden()) {
            button->hide();
            timedButtonPool_.append(button);
        }
    }
}

std::optional<QX_RunningRootEntity> QX_RunningRootView::addRepeatEventBtn(QX_RunningEventButton *button) const {
    for (qsizetype p = 0; p < eventBtnArr_.size(); ++p) {
        if (eventBtnArr_[p] == button) {
            // A button outlives its list after a failed reload only until the screen removes it;
            // a position past the list opens nothing.
            if (p < runEventArr_.size()) {
                return runEventArr_[p];
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void QX_RunningRootView::eventButtonClicked(QX_RunningEventButton *button) {
    const std::optional<QX_RunningRootEntity> occurrence = addRepeatEventBtn(button);
    if (!occurrence) {
        return;
    }
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewEventButtonClickedWithEntity(*occurrence);
    }
}

QList<QX_RunningEventButton *> QX_RunningRootView::eventBtnArr() const {
    QList<QX_RunningEventButton *> out;
    for (const auto &button : eventBtnArr_) {
        out.append(button.data());
    }
    return out;
}

QList<QX_RunningEventButton *> QX_RunningRootView::notAllDayEventBtnArr() const {
    QList<QX_RunningEventButton *> out;
    for (const auto &button : notAllDayEventBtnArr_) {
        out.append(button.data());
    }
    return out;
}

QList<QX_RunningEventButton *> QX_RunningRootView::allDaysEventArr() const {
    QList<QX_RunningEventButton *> out;
    for (const auto &button : allDaysEventArr_) {
        out.append(button.data());
    }
    return out;
}

QList<QLabel *> QX_RunningRootView::allDayCountLabels() const {
    QList<QLabel *> out;
    for (QObject *child : runningView_->allDayBgView()->children()) {
        auto *label = qobject_cast<QLabel *>(child);
        if (label && !label->isHidden() && label->objectName() == QLatin1String("allDayCountLabel")) {
            out.append(label);
        }
    }
    return out;
}

// ---- All-day strip ------------------------------------------------------------------------------

void QX_RunningRootView::runningViewSpreadAllDaysBtnClicked(QX_ButtonInButton *cell) {
    if (qFuzzyCompare(QX_RunningGeometry::frameOf(cell).height(), unit_)) {
        spreadAllDaysEventFrameWithArray();
    } else {
        takeAllDaysEventBack();
    }
}

void QX_RunningRootView::spreadAllDaysEventFrameWithArray() {
    setAllDayStripHeight(qMax(1, allDayMaxCount_) * unit_, true);
}

void QX_RunningRootView::takeAllDaysEventBack() {
    setAllDayStripHeight(unit_, false);
}

void QX_RunningRootView::setAllDayStripHeight(double height, bool spread) {
    const double c = unit_;
    const double w = width();
    QX_RunningView *page = runningView_;
    QWidget *strip = page->allDayBgView();
    QList<FrameStep> steps;
    auto step = [&steps](QWidget *widget, const QRectF &to) {
        steps.append({widget, QX_RunningGeometry::frameOf(widget), to});
    };
    step(strip, QRectF(0, c, w, height));
    const QList<QX_ButtonInButton *> &cells = page->allDayEventBtnArr();
    for (qsizetype k = 0; k < cells.size(); ++k) {
        step(cells[k], QRectF(k * c, 0, c, height));
        if (k == 0) {
            step(cells[k]->insideBtn(), QRectF((c - 10) / 2, height - 10, 10, 10));
        } else {
            step(cells[k]->insideBtn(), QRectF(0.5, 0.5, c - 1, height - 1));
        }
    }
    if (!cells.isEmpty()) {
        cells[0]->insideBtn()->setImageNamed(spread ? QStringLiteral("trade_filter_gray_up")
                                                    : QStringLiteral("trade_filter_gray_down"));
    }
    const double bottom = c + height;
    step(page->verticalScrollView(), QRectF(0, bottom, w, page->height() - bottom));
    QPointer<QWidget> stripGuard(strip);
    animateFrames(steps, [stripGuard, spread] {
        if (!stripGuard) {
            return;
        }
        for (QObject *child : stripGuard->children()) {
            if (auto *label = qobject_cast<QLabel *>(child)) {
                label->setVisible(!spread);
            }
        }
    });
}

void QX_RunningRootView::animateFrames(QList<FrameStep> steps, std::function<void()> done) {
    finishAnimation();
    animationSteps_ = std::move(steps);
    animationDone_ = std::move(done);
    animationStartMs_ = Clock::nowMs();
    animationTimer_ = new RepeatingTimer(
        kRunAnimationStepMs, true,
        [this] {
            const double progress = qMin(1.0, double(Clock::nowMs() - animationStartMs_) / kRunSpreadMs);
            if (progress >= 1.0) {
                finishAnimation();
                return;
            }
            for (const FrameStep &s : animationSteps_) {
                if (s.widget) {
                    const QRectF &a = s.from;
                    const QRectF &b = s.to;
                    QX_RunningGeometry::setFrame(s.widget, QRectF(a.x() + (b.x() - a.x()) * progress,
                                                                  a.y() + (b.y() - a.y()) * progress,
                                                                  a.width() + (b.width() - a.width()) * progress,
                                                                  a.height() + (b.height() - a.height()) * progress));
                }
            }
        },
        this);
    animationTimer_->start();
}

void QX_RunningRootView::finishAnimation() {
    if (animationTimer_) {
        animationTimer_->stop();
        animationTimer_->deleteLater();
        animationTimer_ = nullptr;
    }
    const QList<FrameStep> steps = std::exchange(animationSteps_, {});
    for (const FrameStep &s : steps) {
        if (s.widget) {
            QX_RunningGeometry::setFrame(s.widget, s.to);
        }
    }
    if (auto done = std::exchange(animationDone_, {})) {
        done();
    }
}

// ---- Requests of the middle page ----------------------------------------------------------------

void QX_RunningRootView::addEventBtnClicked() {
    const QDateTime now = Clock::now();
    const QX_RunCreatTimeEntity::Times times = QX_RunCreatTimeEntity::proposedTimesAt(now.time(), true);
    QX_RunCreatTimeEntity slot;
    slot.curDate = QX_RunCreatTimeEntity::dayWithoutLeadingZeros(now.date().addDays(times.nextDay ? 1 : 0));
    slot.staTime = times.staTime;
    slot.stopTime = times.stopTime;
    slot.isAllDay = false;
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewAddEventButtonClickedWithEntity(slot);
    }
}

void QX_RunningRootView::runningViewTopDateButtonClicked(QX_TwoTitleButton *circle) {
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewTopDateButtonClicked(circle);
    }
}

void QX_RunningRootView::runningViewAllDaysAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) {
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewAllDaysAddButtonClickedWithEntity(slot);
    }
}

void QX_RunningRootView::runningViewItemAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) {
    if (QX_RunningRootViewDelegate *target = delegate_.get()) {
        target->runningRootViewItemAddButtonClickedWithEntity(slot);
    }
}
