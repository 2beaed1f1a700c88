/*
 * Runs the day screen around one piece of shared state, dateString_, which names the day on show.
 * Paging in the day view, the "今天" button and the updateRunningRootData notification each end in
 * runningDayDataRequest(), which reads that string, asks the server for the day and hands the rows
 * or the failure to the day view. The string therefore has to be updated before a request starts.
 * The delegate calls for adding an event or choosing a row push the editor or the detail screen.
 */
#include "schedule/calendar/QX_RunDayController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "schedule/calendar/QX_RunCreatActivityController.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "schedule/detail/QX_RunActivityMsgController.h"
#include "uikit/NSDate_Common.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_RunDayController::QX_RunDayController(QWidget *parent) : QX_BaseViewController(parent) {}

// Defined here, where QX_RunningRootServers is a complete type, as the unique_ptr needs to delete
// it.
QX_RunDayController::~QX_RunDayController() = default;

void QX_RunDayController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("updateRunningRootData"),
                                                    [this](const Notification &) { runningDayDataRequest(); });
}

void QX_RunDayController::configureNavigation() {
    showTitle();
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("今天"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { runningDayBackToToday(); });
}

void QX_RunDayController::showTitle() {
    titleLab->setText(NSDate_Common::deleteZeroCharDateWithDateString(dateString_));
}

void QX_RunDayController::layoutSubviews() {
    dayView_ = new QX_RunDayView(contentRect(), dateString_, this);
    dayView_->setDelegate(this);
    // The three pages take their own delegate, separate from the day view's, so each is connected
    // here.
    for (QX_RunDayTabView *page : {dayView_->lastDayView(), dayView_->currentDayView(), dayView_->nextDayView()}) {
        page->setDelegates(this);
    }
    QPointer<QX_RunDayController> self(this);
    dayView_->setDateStrBlock([self](const QString &dateString) {
        if (!self) {
            return;
        }
        // The new day is stored first because both the title and the request read it.
        self->dateString_ = dateString;
        self->showTitle();
        self->runningDayDataRequest();
    });
}

void QX_RunDayController::dataRequest() {
    runningDayDataRequest();
}

// Answers 0 before the first request instead of creating the server object just to ask it.
int QX_RunDayController::weekRequestsUnderWay() const {
    return runServers_ ? runServers_->requestsUnderWay() : 0;
}

QX_RunningRootServers &QX_RunDayController::runServers() {
    if (!runServers_) {
        runServers_ = std::make_unique<QX_RunningRootServers>();
    }
    return *runServers_;
}

void QX_RunDayController::runningDayDataRequest() {
    const AppDelegate *session = appDelegate();
    // A copy of the day travels with the request, so the reply can be compared with whatever day
    // is on screen when it arrives.
    const QString day = dateString_;
    // The same day is passed as start and end, which narrows the week query to one day. Without a
    // session the user id is left empty.
    const QString url = QX_RunningRootServers::eventInfoListByWeekUrl(
        ipRunAddress, session ? session->idUser : QString(), day, day);
    QPointer<QX_RunDayController> self(this);
    runServers().requestRunningEventDataWithUrl(
        url,
        [self, day](const QList<QX_RunningRootEntity> &events) {
            // A reply for a day the user has already left is dropped: each change of day asks
            // again, and the rows belong to the day on screen.
            if (self && self->dateString_ == day) {
                self->dayView_->setEventArray(events);
            }
        },
        [self, day](const QString &text) {
            // A failure for a day already left is dropped too, so its notice does not appear over
            // another day's rows.
            if (self && self->dateString_ == day) {
                // The handler given to the view asks for the day on screen when it runs, not for
                // the day that failed.
                self->dayView_->setEventsFailed([self] {
                    if (self) {
                        self->runningDayDataRequest();
                    }
                });
                self->showNoticeView(text);
            }
        });
}

// Does not check whether today is already showing, so pressing the button there simply reloads the
// day.
void QX_RunDayController::runningDayBackToToday() {
    date_ = Clock::now().date();
    dateString_ = date_.toString(QStringLiteral("yyyy-MM-dd"));
    showTitle();
    // The view's text and date are set as a pair from the same clock reading, so they cannot name
    // different days around midnight.
    dayView_->setDateStr(dateString_);
    dayView_->setDate(date_);
    runningDayDataRequest();
}

void QX_RunDayController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_RunDayController::addEventButtonClickWithEntity(const QX_RunCreatTimeEntity &slot) {
    auto *editor = new QX_RunCreatActivityController;
    // The slot and the create mode are set before the push, so the editor has both by the time it
    // is on screen.
    editor->setCreatTime(slot);
    editor->setIsModify(false);
    pushController(editor);
}

void QX_RunDayController::didSelectDayCellWithEvent(const QX_RunningRootEntity &occurrence) {
    auto *detail = new QX_RunActivityMsgController;
    detail->setRootEntity(occurrence);
    pushController(detail);
}
