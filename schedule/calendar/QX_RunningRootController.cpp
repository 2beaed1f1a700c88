/*
 * Runs the load cycle of the shown week and opens the screens reached from it. A request takes its
 * dates from the week view, and the reply returns to weekLoaded() or weekFailed() with the start
 * date it was sent for, which is compared with the week then on screen. A successful load replaces
 * the event buttons first and sets the reminders afterwards. Notifications and the week view's
 * delegate calls lead into the same request or push another screen. The week view is created in
 * layoutSubviews(); a request made before that does nothing.
 */
#include "schedule/calendar/QX_RunningRootController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StepTimes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "schedule/calendar/QX_RunActNotificationManager.h"
#include "schedule/calendar/QX_RunCreatActivityController.h"
#include "schedule/calendar/QX_RunDayController.h"
#include "schedule/calendar/QX_RunningCouseDeatilController.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "schedule/detail/QX_RunActivityMsgController.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TabBarItemBadge.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kRunRootBarHeight = 84;
constexpr int kRunRootTabBarHeight = 49;
}  // namespace

QX_RunningRootController::QX_RunningRootController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunningRootController::~QX_RunningRootController() = default;

void QX_RunningRootController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    if (AppDelegate *session = appDelegate()) {
        // The count is set up before it is read; later changes come in through the notification
        // observed below.
        session->setupUnreadMessageCount();
        setUnreadMessageNumber(session->unreadMssageNum);
    }
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("unreadMssageNAction"), [this](const Notification &) {
        if (AppDelegate *session = appDelegate()) {
            setUnreadMessageNumber(session->unreadMssageNum);
        }
    });
    // The notification's content is not used: a post reloads whichever week is shown at that
    // moment.
    center.addObserver(this, QStringLiteral("updateRunningRootData"),
                       [this](const Notification &) { runningRootDataRequest(); });
    center.addObserver(this, QStringLiteral("RunDeleteActLocalNoti"),
                       [this](const Notification &notification) { deleteActNoti(notification); });
}

void QX_RunningRootController::configureNavigation() {
    const int width = screenSize().width();
    const double c = width / 8.0;
    navView->setGeometry(0, 0, width, kRunRootBarHeight);
    // A first title from the clock; once the week view exists, its callback replaces it with the
    // month of the date it reports.
    titleLab->setText(Clock::now().toString(QStringLiteral("yyyy-MM")));
    cancelBtn->hide();
    backBgBtn->show();
    backBgBtn->setIcon(QIcon(QX_KitScreen::imageNamed(QStringLiteral("runingSearchPic"))));
    // Image insets top 11.5, left 17, bottom 11.5, right 7.5 of the 44-point button.
    backBgBtn->setIconSize(QSize(20, 21));
    backBgBtn->setToolTip(QStringLiteral("搜索课程"));
    buttonDone->setText(QStringLiteral("今天"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { runningRootAddEventBtnClicked(); });
    const char *const names[7] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(QString::fromUtf8(names[i]), this);
        label->setObjectName(QStringLiteral("weekdayLabel"));
        // The first of the eight columns stays free, in line with the strip left of the day
        // columns. On a 375-point screen c is 46.875, so the labels start at 46.875 and the last
        // one at 328.125.
        label->setGeometry(QRectF(c * (i + 1), contentRect().top(), c, 20).toRect());
        label->setAlignment(Qt::AlignCenter);
        label->setFont(QX_RunningGeometry::boldFont(14));
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
}

void QX_RunningRootController::layoutSubviews() {
    const QSize screen = screenSize();
    runRootView_ = new QX_RunningRootView(
        QRect(0, kRunRootBarHeight, screen.width(), contentRect().height() - kRunRootTabBarHeight - 20), this);
    runRootView_->setDelegate(this);
    // The callback is kept apart from the controller's lifetime by a guarded pointer to the label.
    // It cuts a "yyyy-MM-dd" text to its first seven characters, "yyyy-MM".
    QPointer<QLabel> title(titleLab);
    runRootView_->getWeekFirstDateStringWithBlock([title](const QString &date) {
        if (title) {
            title->setText(date.left(7));
        }
    });
}

void QX_RunningRootController::dataRequest() {
    startLoading();
    runningRootDataRequest();
}

int QX_RunningRootController::weekRequestsUnderWay() const {
    // Reads the pointer directly instead of calling runServers(), so that asking for the count
    // does not create the object.
    return runServers_ ? runServers_->requestsUnderWay() : 0;
}

QX_RunningRootServers &QX_RunningRootController::runServers() {
    // Created on first use and then kept, so successive week requests go through one object and
    // its count covers them together.
    if (!runServers_) {
        runServers_ = std::make_unique<QX_RunningRootServers>();
    }
    return *runServers_;
}

QX_RunActNotificationManager &QX_RunningRootController::runActNiti() {
    if (!runActNiti_) {
        runActNiti_ = std::make_unique<QX_RunActNotificationManager>();
    }
    return *runActNiti_;
}

void QX_RunningRootController::runningRootDataRequest() {
    // A notification can ask for a load at any time after viewDidLoad(), and without the week view
    // there are no dates to ask for.
    if (!runRootView_) {
        return;
    }
    const QStringList &dates = runRootView_->runningView()->topDateArr();
    const QString startDate = dates.value(0);
    // On an empty list this asks for position -1, for which value() returns an empty string
    // instead of failing.
    const QString endDate = dates.value(dates.size() - 1);
    const AppDelegate *session = appDelegate();
    const QString url = QX_RunningRootServers::eventInfoListByWeekUrl(
        ipRunAddress, session ? session->idUser : QString(), startDate, endDate);
    // The reply may arrive after the screen is gone, so the callbacks hold a guarded pointer. They
    // also keep their own copy of the start date, which paging to another week cannot change.
    QPointer<QX_RunningRootController> self(this);
    StepTimes::mark(QStringLiteral("week: request"));
    runServers().requestRunningEventDataWithUrl(
        url,
        [self, startDate](const QList<QX_RunningRootEntity> &events) {
            if (self) {
                self->weekLoaded(startDate, events);
            }
        },
        [self, startDate](const QString &text) {
            if (self) {
                self->weekFailed(startDate, text);
            }
        });
}

void QX_RunningRootController::weekLoaded(const QString &startDate, const QList<QX_RunningRootEntity> &events) {
    // Runs before the date check, so a reply that is then dropped still ends the loading state.
    stopLoading();
    // A reply for a week the user has paged away from belongs to no page on screen.
    if (startDate != runRootView_->runningView()->topDateArr().value(0)) {
        return;
    }
    StepTimes::mark(QStringLiteral("week: %1 records").arg(events.size()));
    // The old buttons go before the new list is handed over; otherwise buttons of the previous
    // load could stand among the new ones or refer to events no longer in the list.
    runRootView_->removeEventBtnFromSuperview();
    runRootView_->runningView()->reloadGrid();
    runRootView_->setRunEventArr(events);
    StepTimes::mark(QStringLiteral("week: laid out"));
    // The dates go along with the events because an empty list alone would not tell which days
    // were loaded.
    runActNiti().addEventRemindWithEventArr(events, runRootView_->runningView()->topDateArr());
    StepTimes::mark(QStringLiteral("week: reminders set"));
    StepTimes::markAfterNextPaint(window(), QStringLiteral("week: on screen"));
}

void QX_RunningRootController::weekFailed(const QString &startDate, const QString &text) {
    stopLoading();
    // A failure for a week no longer on screen shows no notice and leaves the events of the
    // present week in place.
    if (startDate != runRootView_->runningView()->topDateArr().value(0)) {
        return;
    }
    showNoticeView(text);
    // The week's list is emptied, and so is the grid: no button is left that maps to nothing.
    runRootView_->removeEventBtnFromSuperview();
    runRootView_->setRunEventArr({});
}

void QX_RunningRootController::addEventRemindWithEventArr(const QList<QX_RunningRootEntity> &events) {
    // Passes events without week dates, unlike the call in weekLoaded().
    runActNiti().addEventRemindWithEventArr(events);
}

void QX_RunningRootController::deleteActNoti(const Notification &notification) {
    const QString eventId = notification.userInfo.value(QStringLiteral("eventID")).toString();
    // One event id comes with a list of periods, and each period is cancelled by its own call. A
    // missing or unsuitable entry gives an empty list, and nothing is cancelled.
    const QVariantList periods = notification.userInfo.value(QStringLiteral("userInfo")).toList();
    for (const QVariant &period : periods) {
        runActNiti().deleteActivityPeriodNotifications(eventId, period.toString());
    }
}

void QX_RunningRootController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(false);
    }
    // Before the week view exists there is nothing to refresh, though the tab bar has already been
    // brought back.
    if (!runRootView_) {
        return;
    }
    runRootView_->runningView()->hiddenAddButton();
    // Appearing again sends no week request from here; a screen that changed events has to post
    // "updateRunningRootData" to get them loaded.
    runRootView_->runningView()->reloadGrid();
    // Pairs with invalidateLineTimer() in viewWillDisappear(), which ties the timer to the time
    // the screen is showing.
    runRootView_->setupLineTimer();
    runRootView_->takeAllDaysEventBack();
}

void QX_RunningRootController::viewWillDisappear(bool animated) {
    Q_UNUSED(animated)
    if (runRootView_) {
        runRootView_->invalidateLineTimer();
    }
}

// configureNavigation() gives the bar's back button the search icon, so this override pushes a
// screen instead of leaving the present one.
void QX_RunningRootController::backClick() {
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(new QX_RunningCouseDeatilController, true);
    }
}

// Adds no event despite its name: it is the click handler of the "今天" button and returns the week
// view to the current date.
void QX_RunningRootController::runningRootAddEventBtnClicked() {
    runRootView_->backToCurrentDate();
}

void QX_RunningRootController::setUnreadMessageNumber(const QString &number) {
    TabBarController *tabs = tabBarController();
    // Without a tab bar controller the number is dropped, not stored for later.
    if (!tabs) {
        return;
    }
    if (QX_TabBarItemBadge *badge = QX_TabBarItemBadge::messageNL(tabs->tabBar(), 1)) {
        badge->setUnReadMessageNumberWithNumber(number);
    }
}

void QX_RunningRootController::runningRootViewTopDateButtonClicked(QX_TwoTitleButton *circle) {
    const int tag = circle->property("tag").toInt();
    // Tags 100 to 106 stand for the seven dates, so 103 reads position 3, the Wednesday of a week
    // that starts on Sunday. A tag outside that range gives an empty date and opens nothing.
    const QString date = runRootView_->runningView()->topDateArr().value(tag - 100);
    // Done ahead of the empty-date check, so the circle can be tapped again on either path.
    circle->setEnabled(true);
    if (date.isEmpty()) {
        return;
    }
    auto *day = new QX_RunDayController;
    day->setDateString(date);
    pushController(day);
}

// The common end of the three "add" requests. The slot and the flag for a new event are set before
// the push, so the editor has them when it is shown.
void QX_RunningRootController::pushCreateScreen(const QX_RunCreatTimeEntity &slot) {
    auto *editor = new QX_RunCreatActivityController;
    editor->setCreatTime(slot);
    editor->setIsModify(false);
    pushController(editor);
}

void QX_RunningRootController::runningRootViewAddEventButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) {
    pushCreateScreen(slot);
}

void QX_RunningRootController::runningRootViewAllDaysAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) {
    pushCreateScreen(slot);
}

void QX_RunningRootController::runningRootViewItemAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) {
    pushCreateScreen(slot);
}

void QX_RunningRootController::runningRootViewEventButtonClickedWithEntity(const QX_RunningRootEntity &occurrence) {
    auto *detail = new QX_RunActivityMsgController;
    detail->setRootEntity(occurrence);
    pushController(detail);
}

void QX_RunningRootController::runningRootViewUpdateData() {
    // Loads without startLoading(), unlike dataRequest(), so a reload asked for by the week view
    // does not start the loading state.
    runningRootDataRequest();
}
