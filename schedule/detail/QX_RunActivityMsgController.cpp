/*
 * Shows one scheduled event with its resource and homework lists, and runs the actions on it:
 * sign-in, photo upload, file deletion, editing and deleting the event. rootEntity_ names the
 * event from the start, so the lists can be asked for at once; timeEntity_ arrives with
 * dataRequest and periodLoaded, and hasEvent guards the actions that need it. Replies come back
 * asynchronously through a QPointer to the screen. Signs that the event is gone, whether from a
 * reply or a chat group notification, meet in eventVanished, where isDelete_ and deleting_ keep
 * the screen from closing twice or reloading a dead event.
 */
#include "schedule/detail/QX_RunActivityMsgController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_GroupManger.h"
#include "platform/im/EMGroup.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "schedule/calendar/QX_RunCreatActivityController.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/detail/PulicNoticeController.h"
#include "schedule/detail/QX_RunActCheckSignManger.h"
#include "schedule/detail/QX_RunAnalysisResultController.h"
#include "schedule/detail/QX_RunCheckCountResController.h"
#include "schedule/detail/QX_RunClassListController.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_RunHomeworkController.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "schedule/resources/QX_RunResInputSearchController.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QIcon>
#include <QLabel>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {
// Both heard and posted by this screen: a post made after a deletion comes back to
// refreshEventDetail, where isDelete_ stops the reload.
const QString kActMsgUpdateRunningRootData = QStringLiteral("updateRunningRootData");
const QString kActMsgUpdateEventResources = QStringLiteral("UpdateEventResources");
const QString kActMsgUpdateEventHomework = QStringLiteral("UpdateEventHomework");
const QString kActMsgDeleteActLocalNoti = QStringLiteral("RunDeleteActLocalNoti");
const QString kActMsgGroupsChat = QStringLiteral("快信正在火热开中。。。");
// The least page size for a reload after a logged file use; a longer list raises it to its own row
// count.
constexpr int kActMsgBasePageSize = 10;
// As long as every screen's notice.
constexpr double kActMsgClosingNoticeSeconds = 2.0;

bool actMsgPresent(const QString &text) {
    return QX_ObjectJudge::isExistWithString(QVariant(text));
}

// The page count the server sends as text; one beyond the range of int gives its nearest end.
int pageCountOfText(const QString &text) {
    // The clamp has to come before the cast: 3000000000 becomes 2147483647, while a bare cast to a
    // 32-bit int would give -1294967296.
    return int(std::clamp<qint64>(TextNumber::integerValue(text), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}
}  // namespace

const QString QX_RunActivityMsgController::kLoadFailed = QStringLiteral("数据获取失败！");
const QString QX_RunActivityMsgController::kEventDeleted = QStringLiteral("该事件已被删除！");
const QString QX_RunActivityMsgController::kNotMember = QStringLiteral("您不是该事件的成员");
const QString QX_RunActivityMsgController::kDeleteFailed = QStringLiteral("删除事件失败！");
const QString QX_RunActivityMsgController::kNetworkError = QStringLiteral("网络错误！");

// Wires the sign-in manager's two callbacks. Failures are handled by the step that failed: a
// groups failure leaves the screen, while a location failure or an ordinary request refusal leaves
// it open with a notice.
QX_RunActivityMsgController::QX_RunActivityMsgController(QWidget *parent)
    : QX_BaseViewController(parent), signManger_(new QX_RunActCheckSignManger(this)) {
    // The manager is this screen's child: it calls back only while the screen exists.
    signManger_->stepFaildBlock = [this](QX_RunActCheckSignManger::SignStep step, const QString &message) {
        switch (step) {
        case QX_RunActCheckSignManger::SignStep::Groups:
            // The refusal text is first checked for news that the event is gone, because that has
            // its own notice, its own delayed close and a refresh of other screens. An ordinary
            // refusal goes on to the pop below.
            if (const auto gone = QX_RunCreatActivityServer::goneRefusal(message);
                gone != QX_RunCreatActivityServer::Gone::No) {
                eventVanished(gone);
                break;
            }
            // The screen closes with this refusal: its own notice would go with it, so the
            // window shows the text over the screen it returns to.
            if (QWidget *window = Application::shared().keyWindow()) {
                NoticeView *notice = NoticeView::showText(window, message, kActMsgClosingNoticeSeconds);
                // The notice lies on the window over the screen returned to, so clicks must pass
                // through it for that screen to be usable at once.
                notice->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            if (NavigationController *nav = navigationController()) {
                nav->popViewController(true);
            }
            break;
        case QX_RunActCheckSignManger::SignStep::Location:
            showNoticeView(QStringLiteral("定位失败..."));
            break;
        case QX_RunActCheckSignManger::SignStep::Request:
            // The same check as for the groups step, but an ordinary refusal here keeps the screen
            // open, so its own notice is enough.
            if (const auto gone = QX_RunCreatActivityServer::goneRefusal(message);
                gone != QX_RunCreatActivityServer::Gone::No) {
                eventVanished(gone);
                break;
            }
            showNoticeView(message);
            break;
        }
    };
    // One callback serves both roles: rollCall false is a member's own sign-in and ends with a
    // notice, true is a roll call that goes on to the results screen with its groups and uuid.
    signManger_->acceptedBlock = [this](bool rollCall, const QList<QX_RunClassEntity> &groups, const QString &uuid) {
        if (!rollCall) {
            showNoticeView(QStringLiteral("签到成功"));
            return;
        }
        showNoticeView(QStringLiteral("查签到成功"));
        auto *results = new QX_RunCheckCountResController;
        results->setUuid(uuid);
        results->setClassArr(groups);
        pushController(results);
    };
}

QX_RunActivityMsgController::~QX_RunActivityMsgController() {
    // The observers added in viewDidLoad capture a bare this, so they have to be gone before the
    // object is; a later post would otherwise call into a destroyed screen.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Loading -----------------------------------------------------------------------------------

void QX_RunActivityMsgController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    // The request reads its paging from actDetailView_, so layoutSubviews must have built that
    // view by this point. It needs the id in rootEntity_ alone and does not wait for the period.
    requestResourcesData();
    // The homework list is loaded at the start for event type "2" alone. The type is read from
    // rootEntity_ because timeEntity_ may still be empty.
    if (rootEntity_.eventType == QLatin1String("2")) {
        requestHomeworkData();
    }
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // These three names let other screens ask for a reload of one part: the period, the resources
    // or the homework.
    center.addObserver(this, kActMsgUpdateRunningRootData, [this](const Notification &) { refreshEventDetail(); });
    center.addObserver(this, kActMsgUpdateEventResources, [this](const Notification &) { requestResourcesData(); });
    center.addObserver(this, kActMsgUpdateEventHomework, [this](const Notification &) { requestHomeworkData(); });
    // Heard also while screens of the event cover this one: they close with it.
    center.addObserver(this, QX_GroupManger::kLeftCircle, [this](const Notification &note) {
        const int reason = note.userInfo.value(QStringLiteral("reason")).toInt();
        if (closesForEndedCircle(note.userInfo.value(QStringLiteral("groupId")).toString(), reason)) {
            // closesForEndedCircle lets two reasons through, destroyed and removed, so whatever is
            // not destroyed here means the user was taken out.
            eventVanished(reason == EMGroupLeaveReasonDestroyed ? QX_RunCreatActivityServer::Gone::Deleted
                                                                : QX_RunCreatActivityServer::Gone::NotMember);
        }
    });
}

void QX_RunActivityMsgController::configureNavigation() {
    titleLab->setText(QStringLiteral("事件详情"));
    showMenuButton([this] { layoutActMenuView(); });
    // The "selected" property holds whether the menu is open; layoutActMenuView reads it to decide
    // between opening and closing.
    buttonDone->setProperty("selected", false);
    // Edit and delete act on the loaded event: the menu waits for it.
    buttonDone->setEnabled(false);
}

void QX_RunActivityMsgController::layoutSubviews() {
    // A starting value until periodLoaded works out the real type from the period's event type,
    // its account and the user.
    detailType_ = 2;
    actDetailView_ = new QX_RunActivityDetailView(contentRect(),
                                                  rootEntity_.eventType, userId(), this);
    actDetailView_->setDetailDelegate(this);
    actDetailView_->setDataResourcesDelegate(this);
    actDetailView_->show();
    // The event's header, its buttons and its lists wait under the page's load state until the
    // period came: what they open needs the event.
    pageState_ = makePageState();
}

void QX_RunActivityMsgController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

// Gives an empty id when there is no application delegate, so callers need no null check of their
// own.
QString QX_RunActivityMsgController::userId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

// Fetched at first use and kept, so requests from this screen go through the same server object;
// resServer does likewise for files.
QX_RunCreatActivityServer &QX_RunActivityMsgController::detailActServer() {
    if (!detailActServer_) {
        detailActServer_ = QX_RunCreatActivityServer::defaultCreatActServer();
    }
    return *detailActServer_;
}

QX_RunResourcesServer &QX_RunActivityMsgController::resServer() {
    if (!resServer_) {
        resServer_ = QX_RunResourcesServer::defaultResourcesServer();
    }
    return *resServer_;
}

void QX_RunActivityMsgController::dataRequest() {
    // Both ways of ending the event post the root data notification, which this screen hears
    // itself. Without this return it would ask for an event already known to be gone.
    if (isDelete_) {
        return;
    }
    startLoading();
    // On a reload the content already shown stays visible; the page's loading state is for a
    // screen that has none yet.
    pageState_->showLoadingUnlessContent();
    // The reply may come after the screen was closed. The QPointer is null by then and the
    // callbacks do nothing.
    QPointer<QX_RunActivityMsgController> self(this);
    detailActServer().requestRunEventTimeDetailWithUrl(
        QX_RunCreatActivityServer::queryEventTimeByTimeIdUrl(ipRunAddress, userId(), rootEntity_.eventTimeId),
        [self](const QString &status, const QX_RunEventTimeEntity &period) {
            if (self) {
                self->periodLoaded(status, period);
            }
        },
        [self] {
            if (self) {
                self->periodFailed();
            }
        },
        [self](QX_RunCreatActivityServer::Gone gone) {
            // The server says the period or its event is no more (deleted, or the user taken out
            // of its groups).
            if (self) {
                self->stopLoading();
                self->eventVanished(gone);
            }
        });
}

// Reached both when the request fails and when a reply carries a status other than success, so the
// two look the same to the user.
void QX_RunActivityMsgController::periodFailed() {
    stopLoading();
    // What shows stays; a period that never came is not a page of empty rows: the page says it
    // failed, and a tap asks again.
    QPointer<QX_RunActivityMsgController> self(this);
    pageState_->showFailedUnlessContent([self] {
        if (self) {
            self->dataRequest();
        }
    });
    showNoticeView(kLoadFailed);
}

// timeEntity_ is filled by periodLoaded after its checks, so an event id in it means a period has
// arrived. Actions that pass timeEntity_ on return early without it.
bool QX_RunActivityMsgController::hasEvent() const {
    return actMsgPresent(timeEntity_.eventId);
}

// Either id may match, since rootEntity_ knows the event before the period is loaded. The presence
// test comes first so that an empty id does not equal the unset one in timeEntity_.
bool QX_RunActivityMsgController::isDetailOf(const QString &eventId) const {
    return actMsgPresent(eventId) && (eventId == rootEntity_.eventId || eventId == timeEntity_.eventId);
}

// The group id is known once the period has loaded. The presence test keeps a notification without
// a group id from matching a timeEntity_ that has none either.
bool QX_RunActivityMsgController::closesForEndedCircle(const QString &imGroupId, int reason) const {
    // The user leaving the circle of their own accord leaves the event as it was.
    return (reason == EMGroupLeaveReasonDestroyed || reason == EMGroupLeaveReasonBeRemoved) &&
           actMsgPresent(imGroupId) && imGroupId == timeEntity_.easemobGroupId;
}

// The common end for an event that no longer exists for this user: mark, tell the user, refresh
// other screens, then close after a second. A second call finds isDelete_ set and returns, so one
// notice and one close result however many replies report it.
void QX_RunActivityMsgController::eventVanished(QX_RunCreatActivityServer::Gone gone) {
    // While the user's own deletion is on its way, the circle's end and a reload that finds the
    // event gone are its doing: its answer closes the screen, without news of a deletion.
    if (isDelete_ || deleting_ || gone == QX_RunCreatActivityServer::Gone::No) {
        return;
    }
    // Has to be set before the post below, because this screen observes that same notification and
    // dataRequest checks the flag.
    isDelete_ = true;
    // The notice goes on the window because it lasts two seconds and the screen closes after one;
    // as the screen's own child it would vanish halfway.
    if (QWidget *host = window()) {
        NoticeView *notice = NoticeView::showText(
            host, gone == QX_RunCreatActivityServer::Gone::NotMember ? kNotMember : kEventDeleted,
            kActMsgClosingNoticeSeconds);
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    NotificationCenter::defaultCenter().post(kActMsgUpdateRunningRootData);
    QPointer<QX_RunActivityMsgController> self(this);
    // The delay of 1000 ms leaves time to read the notice over the event. The screen may be closed
    // by hand meanwhile, hence the check of self.
    Dispatch::after(
        1000,
        [self] {
            if (self) {
                self->closeWithItsScreens();
            }
        },
        this);
}

// Pops to the screen below this one, which also takes away those stacked above it. In a stack of
// list, this screen and homework, the index is 1 and the pop goes to entry 0. As the root (0) or
// outside the stack (-1) there is nothing to return to, and nothing happens.
void QX_RunActivityMsgController::closeWithItsScreens() {
    NavigationController *nav = navigationController();
    const QList<ViewController *> stack = nav ? nav->viewControllers() : QList<ViewController *>();
    const qsizetype index = stack.indexOf(this);
    if (index > 0) {
        nav->popToViewController(stack.at(index - 1), true);
    }
}

void QX_RunActivityMsgController::refreshEventDetail() {
    dataRequest();
}

// The order of the checks matters: a failed status says nothing about the event and offers a
// retry, while a successful reply without an event id is taken as a deleted event and closes the
// screen. timeEntity_ changes after both, so a bad reply leaves the last good period in place.
void QX_RunActivityMsgController::periodLoaded(const QString &status, const QX_RunEventTimeEntity &period) {
    if (!QX_ReplyEnvelope::isSuccessStatus(status)) {
        periodFailed();
        return;
    }
    stopLoading();
    if (!actMsgPresent(period.eventId)) {
        eventVanished(QX_RunCreatActivityServer::Gone::Deleted);
        return;
    }
    timeEntity_ = period;
    pageState_->showContent();
    buttonDone->setEnabled(true);
    QX_RunCreatActivityServer::upDatGroupNameWithGroupId(period.circleId, period.eventName);
    detailType_ = QX_RunCreatActivityServer::getActDetailType(period.eventType, period.accountId, userId());

    // Rights are worked out afresh for each loaded period: management is assumed, then withdrawn
    // for detail types 1, 3 and 6, for a period without an account, and for a system period.
    isManger_ = true;
    if (detailType_ == 1 || detailType_ == 3 || detailType_ == 6 || !actMsgPresent(period.accountId) ||
        period.isSystem == QLatin1String("1")) {
        buttonDone->hide();
        isManger_ = false;
    }
    // A system period owned by account "0" gets the menu button back after the block above hid it,
    // so this test must come second. isManger_ stays false, and ifSystmeCouse_ makes the menu
    // offer deletion alone.
    if (actMsgPresent(period.isSystem) && actMsgPresent(period.accountId) && period.isSystem == QLatin1String("1") &&
        period.accountId == QLatin1String("0")) {
        ifSystmeCouse_ = true;
        buttonDone->show();
    }
    actDetailView_->setDetailViewType(detailType_, timeEntity_, isManger_);
    // A roll call under way sends the reloaded period's role and ids when its fix comes.
    fillSignManger();
}

// ---- Lists -------------------------------------------------------------------------------------

void QX_RunActivityMsgController::requestResourcesPage(const QX_ListPaging::Ask &ask) {
    // Kept outside the ask because refreshViewWhenCellChickViewlog saves it before a reload and
    // the reply puts it back.
    paNow_ = ask.page;
    QPointer<QX_RunActivityMsgController> self(this);
    // Shared by a failed request and a refusing reply. It holds the ask so the view can tell which
    // page failed, and the view's answer decides whether a notice is shown.
    const auto failed = [self, ask] {
        if (!self) {
            return;
        }
        // A refresh after a logged use that did not come leaves the rows where they are.
        self->isRefresh_ = false;
        if (self->actDetailView_->pageFailed(ask, 0)) {
            self->showNoticeView(kLoadFailed);
        }
    };
    resServer().requestEventResourcesDataWithUrl(
        QX_RunResourcesServer::findByResourcesPageListUrl(ipRunAddress, userId(), rootEntity_.eventId, paNow_,
                                                          pageSize_),
        [self, ask, failed](const QX_RunResListResult<QX_RunResourcesEntity> &result) {
            if (!self) {
                return;
            }
            // The status comes before the rows: a refusal goes to listRefused, which tells a
            // vanished event from an ordinary failure, and no rows reach the view.
            if (!QX_ReplyEnvelope::isSuccessStatus(result.status)) {
                self->listRefused(result.msg, failed);
                return;
            }
            if (!self->actDetailView_->pageCame(ask, result.data, pageCountOfText(result.totalCount))) {
                return;  // a page of the list before it was asked again
            }
            // Ends the reload begun by resFileRecordCountWithFileId. That request overwrote paNow_
            // with its own page, so the saved number and scroll position are restored, and this
            // must follow pageCame, since the offset belongs to the new rows.
            if (self->isRefresh_) {
                self->paNow_ = self->currentPaNow_;
                self->actDetailView_->setContentOffset(self->currentOffset_);
                self->isRefresh_ = false;
            }
        },
        failed);
}

// The homework twin of requestResourcesPage, with its own page number. It sends no page size and
// restores no scroll position, so the view's answer to pageCame is not needed.
void QX_RunActivityMsgController::requestHomeworkPage(const QX_ListPaging::Ask &ask) {
    homePaNow_ = ask.page;
    QPointer<QX_RunActivityMsgController> self(this);
    const auto failed = [self, ask] {
        if (self && self->actDetailView_->pageFailed(ask, 1)) {
            self->showNoticeView(kLoadFailed);
        }
    };
    resServer().requestClassHomeworkDataWithUrl(
        QX_RunResourcesServer::queryEventFileTitlePageListUrl(ipRunAddress, userId(), rootEntity_.eventId,
                                                              homePaNow_),
        [self, ask, failed](const QX_RunResListResult<QX_RunResHomeworkEntity> &result) {
            if (!self) {
                return;
            }
            if (!QX_ReplyEnvelope::isSuccessStatus(result.status)) {
                self->listRefused(result.msg, failed);
                return;
            }
            self->actDetailView_->pageCame(ask, result.data, pageCountOfText(result.totalCount));
        },
        failed);
}

// The failure handler is passed in because each list has its own view index and ask; it runs only
// if the refusal does not mean the event is gone.
void QX_RunActivityMsgController::listRefused(const QString &msg, const std::function<void()> &failed) {
    // A list refused because the event is gone (deleted, or the user taken out of its people)
    // says so and closes, as the period's reload does; any other refusal is the list's failure.
    if (const auto gone = QX_RunCreatActivityServer::goneRefusal(msg); gone != QX_RunCreatActivityServer::Gone::No) {
        eventVanished(gone);
        return;
    }
    failed();
}

void QX_RunActivityMsgController::requestResourcesData() {
    // An ordinary reload drops a pending scroll restoration; otherwise its reply would jump to an
    // offset saved for an earlier list.
    isRefresh_ = false;
    requestResourcesPage(actDetailView_->paging(0).askAgain());
}

void QX_RunActivityMsgController::requestHomeworkData() {
    requestHomeworkPage(actDetailView_->paging(1).askAgain());
}

// Index 0 is the resource list and 1 the homework list, the same numbers that paging and
// pageFailed take. Other indexes are ignored.
void QX_RunActivityMsgController::refreshResourcesDataWithPageIndex(int pageIndex) {
    isRefresh_ = false;
    if (pageIndex == 1) {
        requestHomeworkData();
    } else if (pageIndex == 0) {
        requestResourcesData();
    }
}

// Loads the page the view asks for rather than starting the list again, so the ask is passed on
// unchanged for the view to match with its reply.
void QX_RunActivityMsgController::refreshResourcesMoreDataWithPageNow(const QX_ListPaging::Ask &ask, int pageIndex) {
    isRefresh_ = false;
    if (pageIndex == 1) {
        requestHomeworkPage(ask);
    } else if (pageIndex == 0) {
        requestResourcesPage(ask);
    }
}

void QX_RunActivityMsgController::refreshViewWhenCellChickViewlog() {
    if (rootEntity_.eventType == QLatin1String("4")) {
        return;
    }
    // Must be read before the request below, which sets paNow_ to the page it asks for.
    currentPaNow_ = paNow_;
    // One page as long as the rows shown, so the list comes back whole and later pages of that
    // size follow on from it.
    pageSize_ = qMax<qint64>(kActMsgBasePageSize, actDetailView_->coursewareArr().size());
    requestResourcesPage(actDetailView_->paging(0).askFirst());
}

// Records the use of a file, then reloads the resource list in place once the server has the
// record. The failure callback is empty, so a record that fails leaves the screen as it is,
// without a notice.
void QX_RunActivityMsgController::resFileRecordCountWithFileId(const QString &fileId, const QString &type) {
    QPointer<QX_RunActivityMsgController> self(this);
    resServer().uploadRunResCountWithUrl(
        QX_RunResourcesServer::postUrl(ipRunAddress, QStringLiteral("insertEventResourceOperateLog.json")),
        QX_RunResourcesServer::insertEventResourceOperateLogForm(userId(), fileId, type),
        [self](const QString &) {
            if (!self) {
                return;
            }
            // The offset is taken before the reload replaces the rows. The flag is set here and
            // the reload bypasses requestResourcesData, which would clear it.
            self->currentOffset_ = self->actDetailView_->contentOffset();
            self->isRefresh_ = true;
            self->refreshViewWhenCellChickViewlog();
        },
        {});
}

void QX_RunActivityMsgController::openDocumentWithPath(const QString &path, const QString &displayName) {
    // The returned controller is kept in docController_. The screen passes itself as well, and
    // answers the preview question in documentInteractionControllerViewControllerForPreview.
    docController_ =
        QX_RunResFileOpener::handOnDownloadedFile(path, displayName, this, this, navView ? navView->pos() : QPoint());
}

ViewController *QX_RunActivityMsgController::documentInteractionControllerViewControllerForPreview(
    DocumentInteractionController *controller) {
    Q_UNUSED(controller)
    return this;
}

void QX_RunActivityMsgController::didSelectResourcesCellEntity(const QX_RunActDetailRecord &record, int pageIndex) {
    // Homework opens read-only and takes its event id from timeEntity_, so it needs a loaded
    // period. Courseware below needs the record alone and opens without one.
    if (pageIndex == 1) {
        if (!hasEvent()) {
            return;
        }
        // The record is a variant; get_if gives null when its kind does not fit the list index,
        // and then nothing opens.
        if (const auto *homework = std::get_if<QX_RunResHomeworkEntity>(&record)) {
            auto *screen = new QX_RunHomeworkController;
            screen->setHomeworkEntity(*homework);
            screen->setEventId(timeEntity_.eventId);
            screen->setCanEditing(false);
            screen->setIsManger(isManger_);
            pushController(screen);
        }
        return;
    }
    if (pageIndex != 0) {
        return;
    }
    if (const auto *courseware = std::get_if<QX_RunResourcesEntity>(&record)) {
        QPointer<QX_RunActivityMsgController> self(this);
        // The opener calls back with the file id, which starts the use record and through it the
        // reload that keeps the scroll position.
        QX_RunResFileOpener::openCourseware(this, *courseware, [self](const QString &fileId) {
            if (self) {
                self->resFileRecordCountWithFileId(fileId, QStringLiteral("1"));
            }
        });
    }
}

// Opens the same screen as a homework row, but editable and without a homework entity, so it
// starts empty for this event.
void QX_RunActivityMsgController::addHomework() {
    if (!hasEvent()) {
        return;
    }
    auto *screen = new QX_RunHomeworkController;
    screen->setEventId(timeEntity_.eventId);
    screen->setCanEditing(true);
    pushController(screen);
}

void QX_RunActivityMsgController::browseActImgs(const QStringList &images, int curIndex) {
    auto *browser = new LTPhotoBrowser;
    browser->setImages(images);
    browser->setCurrentImageIndex(curIndex);
    browser->show();
}

void QX_RunActivityMsgController::remindUser() {
    showNoticeView(QStringLiteral("您不能删除该资源！"));
}

void QX_RunActivityMsgController::detailGroupsChat() {
    showNoticeView(kActMsgGroupsChat);
}

// ---- Roll call and sign-in --------------------------------------------------------------------

void QX_RunActivityMsgController::fillSignManger() {
    signManger_->activityType = unsigned(detailType_);
    signManger_->activityEntity = timeEntity_;
    signManger_->eventTimeId = rootEntity_.eventTimeId;
    signManger_->userId = userId();
    signManger_->ipRunAddress = ipRunAddress;
}

void QX_RunActivityMsgController::detailTakeCall() {
    if (!hasEvent()) {
        return;
    }
    // The manager has to hold the event, the user and the addresses before checkSignCount, which
    // starts the sign-in; its outcome returns through the callbacks set in the constructor.
    fillSignManger();
    signManger_->view = this;
    signManger_->loadView = viewDataLoading();
    signManger_->checkSignCount();
}

// The sign-in state lives in the manager. This accessor and the four after it forward to it, so
// there is no second copy to keep in step.
const QList<QX_RunClassEntity> &QX_RunActivityMsgController::classArr() const {
    return signManger_->classArr();
}

const QString &QX_RunActivityMsgController::lng() const {
    return signManger_->lng();
}

const QString &QX_RunActivityMsgController::lat() const {
    return signManger_->lat();
}

const QString &QX_RunActivityMsgController::uuid() const {
    return signManger_->uuid();
}

LocationService *QX_RunActivityMsgController::locationService() const {
    return signManger_->locationService();
}

// ---- Adding photos -----------------------------------------------------------------------------

void QX_RunActivityMsgController::takePhotoFromcamera() {
    presentPhotoPicker(QX_PhotoViewController::Camera);
}

void QX_RunActivityMsgController::takePhotoFromPhotoAlbum() {
    presentPhotoPicker(QX_PhotoViewController::Album);
}

void QX_RunActivityMsgController::presentPhotoPicker(int photoType) {
    // Photos are attached to the event after the upload, so the picker does not open until the
    // period is loaded.
    if (!hasEvent()) {
        return;
    }
    auto *picker = new QX_PhotoViewController(photoType, 5, this);
    picker->setDelegate(this);
    picker->presentPhotoViewController();
}

// Uploads the picked photos one request each, then attaches those that succeeded in a single
// second request. With three photos of which one fails, outstanding goes 3, 2, 1, 0 and two files
// are attached; if every upload fails, the loading view stops and nothing is attached.
void QX_RunActivityMsgController::getImageArray(const QList<QX_PhotoDataModel> &imageArr) {
    if (imageArr.isEmpty()) {
        return;
    }
    struct Batch {
        int outstanding = 0;
        QList<QX_RunResImgDataEntity> uploaded;
    };
    // Shared by the callbacks of the whole batch and alive until the last of them is released,
    // long after this method has returned.
    auto batch = std::make_shared<Batch>();
    // The full count is set before the first upload starts, so an early answer cannot bring it to
    // zero while others are still to be sent.
    batch->outstanding = int(imageArr.size());
    QPointer<QX_RunActivityMsgController> self(this);
    // The loading view runs until the last upload of the batch answered.
    const auto answered = [self, batch] {
        // The count goes down before self is looked at, so it stays right whatever became of the
        // screen.
        if (--batch->outstanding > 0 || !self) {
            return;
        }
        self->stopLoading();
        if (!batch->uploaded.isEmpty()) {
            self->uploadImgResDataWithImgArr(batch->uploaded);
        }
    };
    startLoading();
    const QString url = QX_RunResourcesServer::postUrl(ipCommonAddress, QStringLiteral("appuploadfile.json"));
    for (const QX_PhotoDataModel &photo : imageArr) {
        resServer().uploadResourcesImgWithUrl(
            url, QX_RunResourcesServer::appuploadfileForm(QStringLiteral("courseware")), photo.imgData,
            QStringLiteral("file"), photo.imgName, QStringLiteral("jpg"),
            [batch, answered](const QJsonObject &data) {
                // The file is added before answered runs; the other way round, the last photo of a
                // batch would miss the attaching request. The list is in order of answers, which
                // may differ from the order of picking.
                batch->uploaded << QX_RunResImgDataEntity::fromReply(data);
                answered();
            },
            [self, answered](const QString &text) {
                Q_UNUSED(text)
                if (self) {
                    // Shown for each photo that fails, while the rest of the batch goes on.
                    self->showNoticeView(QStringLiteral("网络错误"));
                }
                answered();
            });
    }
}

void QX_RunActivityMsgController::uploadImgResDataWithImgArr(const QList<QX_RunResImgDataEntity> &files) {
    // getImageArray stopped the loading view just before calling here, so it is started again for
    // the attaching request. The list is reloaded after success, since the new rows come from the
    // server.
    startLoading();
    QPointer<QX_RunActivityMsgController> self(this);
    resServer().uploadResourcesDataWithUrl(
        QX_RunResourcesServer::postUrl(ipRunAddress, QStringLiteral("insertEventResource.json")),
        QX_RunResourcesServer::insertEventResourceForm(userId(), rootEntity_.eventId, files),
        [self] {
            if (self) {
                self->stopLoading();
                self->requestResourcesData();
            }
        },
        [self](const QString &text) {
            // A refusal says why in the server's words (the photos stay unattached).
            if (self) {
                self->stopLoading();
                self->showNoticeView(QX_ReplyEnvelope::textOr(text, kNetworkError));
            }
        });
}

// ---- Deleting files ----------------------------------------------------------------------------

void QX_RunActivityMsgController::delCourseWare(const QX_RunResourcesEntity &record, int row) {
    // The server goes first: the row and the local copy are removed after it confirmed, so a
    // refusal leaves both in place and shows its text.
    startLoading();
    QPointer<QX_RunActivityMsgController> self(this);
    resServer().deleteCoursewareWithUrl(
        QX_RunResourcesServer::deleteEventResourceUrl(ipRunAddress, userId(), record.eventSourseId),
        [self, record, row] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The record is passed along with the row because the list may have changed while the
            // request was under way.
            self->actDetailView_->removeCoursewareRow(record, row);
            self->_deleteLocalCoursewareResourceWith(record, row, true);
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}

void QX_RunActivityMsgController::delHomework(const QX_RunResHomeworkEntity &record, int row) {
    startLoading();
    QPointer<QX_RunActivityMsgController> self(this);
    resServer().deleteHomeworkWithUrl(
        QX_RunResourcesServer::deleteEventFileTitleInfoUrl(ipRunAddress, userId(), record.titleId),
        [self, record, row] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->actDetailView_->removeHomeworkRow(record, row);
            // Unlike courseware, homework is also asked for again from the server; removing the
            // row first keeps the deleted entry from showing until that reply comes.
            self->requestHomeworkData();
            self->_deleteLocalHomeworkResourceWith(record, row, true);
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}

void QX_RunActivityMsgController::_deleteLocalCoursewareResourceWith(const QX_RunResourcesEntity &record, int row,
                                                                     bool eventMuster) {
    // The row is not needed: the local file is found by the record's path.
    Q_UNUSED(row)
    deleteLocalCopy(record.downloadPath, eventMuster);
}

void QX_RunActivityMsgController::_deleteLocalHomeworkResourceWith(const QX_RunResHomeworkEntity &record, int row,
                                                                   bool eventMuster) {
    Q_UNUSED(row)
    deleteLocalCopy(record.filePath, eventMuster);
}

// Removes the downloaded file and redraws the rows. eventMuster decides what a missing file means:
// true, as after a deletion on the server, stays silent, since the file may never have been
// downloaded; false tells the user.
void QX_RunActivityMsgController::deleteLocalCopy(const QString &address, bool eventMuster) {
    QPointer<QX_RunActivityMsgController> self(this);
    QX_DonwloadManager manager;
    manager.deleteLocalFileWithFilePath(address, [self, eventMuster](bool removed) {
        if (!self || !self->actDetailView_) {
            return;
        }
        if (removed) {
            self->actDetailView_->reloadRows();
        } else if (!eventMuster) {
            self->showNoticeView(QStringLiteral("下载的文件不存在！"));
            // The rows are redrawn 1.5 seconds after the notice. Screen and view are checked again
            // because either may be gone by then.
            Dispatch::after(1500, [self] {
                if (self && self->actDetailView_) {
                    self->actDetailView_->reloadRows();
                }
            }, self);
        }
    });
}

// ---- Groups, scores and notices ----------------------------------------------------------------

void QX_RunActivityMsgController::detailMemberManage() {
    if (!hasEvent()) {
        return;
    }
    // The groups screen gets the detail type and the system course flag as periodLoaded worked
    // them out, so both screens treat the user in the same role.
    auto *groups = new QX_RunClassListController;
    groups->setActivityType(unsigned(detailType_));
    groups->setTimeEntity(timeEntity_);
    groups->setIfSystmeCouse(ifSystmeCouse_);
    pushController(groups);
}

void QX_RunActivityMsgController::detailResultAnalyse() {
    if (!hasEvent()) {
        return;
    }
    pushController(QX_RunAnalysisResultController::scoreScreenForDetailType(unsigned(detailType_), timeEntity_,
                                                                            ifSystmeCouse_));
}

void QX_RunActivityMsgController::detailAnnounce() {
    if (!hasEvent()) {
        return;
    }
    auto *notices = new PulicNoticeController;
    notices->setDetailType(unsigned(detailType_));
    notices->setEventId(timeEntity_.eventId);
    pushController(notices);
}

void QX_RunActivityMsgController::SelectShareResources() {
    if (!hasEvent()) {
        return;
    }
    auto *search = new QX_RunResInputSearchController;
    search->setEventId(timeEntity_.eventId);
    pushController(search);
}

// ---- Menu, edit and delete ---------------------------------------------------------------------

QX_RunActDetailMenuView *QX_RunActivityMsgController::shownMenu() const {
    for (QX_RunActDetailMenuView *menu : {menuView_.data(), SyetmeDeleMView_.data()}) {
        if (menu && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

// Builds the menu that suits the event at its first opening: deletion alone for a system course,
// edit and delete otherwise. Closing resets the pointer, so the next opening builds it anew with
// the current content rectangle.
QX_RunActDetailMenuView *QX_RunActivityMsgController::menuForCurrentEvent() {
    const QRect frame = contentRect();
    if (ifSystmeCouse_) {
        if (!SyetmeDeleMView_) {
            SyetmeDeleMView_ = new QX_RunActDetailMenuView(frame, {QStringLiteral("删除")}, {QStringLiteral("shoucang")}, this);
            SyetmeDeleMView_->setDelegate(this);
            // A system course's "删除" deletes at once, asking nothing: never Enter's.
            Overlay::markDestructive(SyetmeDeleMView_->buttons().value(0));
        }
        return SyetmeDeleMView_;
    }
    if (!menuView_) {
        menuView_ = new QX_RunActDetailMenuView(frame, {QStringLiteral("编辑"), QStringLiteral("删除")},
                                                {QStringLiteral("wodeyuyue"), QStringLiteral("shoucang")}, this);
        menuView_->setDelegate(this);
    }
    return menuView_;
}

void QX_RunActivityMsgController::layoutActMenuView() {
    if (buttonDone->property("selected").toBool()) {
        // A reference to the member, so that setting it to null below clears the screen's own
        // pointer and not a copy.
        QPointer<QX_RunActDetailMenuView> &shown = ifSystmeCouse_ ? SyetmeDeleMView_ : menuView_;
        if (shown) {
            // Hidden at once, because deleteLater waits for the event loop and the menu would stay
            // visible until then.
            shown->hide();
            shown->deleteLater();
            shown = nullptr;
        }
        buttonDone->setProperty("selected", false);
        return;
    }
    QX_RunActDetailMenuView *menu = menuForCurrentEvent();
    menu->show();
    menu->raise();
    buttonDone->setProperty("selected", true);
}

void QX_RunActivityMsgController::disappearMenuView() {
    // Cleared together with the menu; left set, the next press of the button would try to close a
    // menu that is gone instead of opening one.
    buttonDone->setProperty("selected", false);
    if (menuView_) {
        // deleteLater rather than delete, so that a menu whose own click led here is not destroyed
        // in the middle of its handler.
        menuView_->deleteLater();
        menuView_ = nullptr;
    }
}

void QX_RunActivityMsgController::modifyActivity() {
    if (!hasEvent()) {
        return;
    }
    // A system course is not editable from here: the call is turned into a deletion, the one entry
    // its menu holds.
    if (ifSystmeCouse_) {
        delegateActivity();
        return;
    }
    auto *editor = new QX_RunCreatActivityController;
    editor->setIsModify(true);
    editor->setEventID(timeEntity_.eventId);
    editor->setEventTimeID(timeEntity_.eventTimeId);
    // A pushed editor belongs to the navigation stack. Without a navigation controller nobody
    // would take it over, so it is deleted here.
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(editor, true);
    } else {
        delete editor;
    }
}

// Deleting takes two requests. The event's details come first, because the ids of all its periods
// are needed afterwards to cancel their local reminders, and this screen knows one period alone.
// The loading view started here runs on into deleteActTimeParts.
void QX_RunActivityMsgController::delegateActivity() {
    if (!hasEvent()) {
        return;
    }
    startLoading();
    QPointer<QX_RunActivityMsgController> self(this);
    detailActServer().requestRunEventDetailWithUrl(
        QX_RunCreatActivityServer::queryEventInfoByIdUrl(ipRunAddress, userId(), rootEntity_.eventId),
        [self](const QString &, const QX_RunCreatActEntity &event) {
            if (!self) {
                return;
            }
            QStringList timeIds;
            for (const QX_RunCreatActTimesEntity &period : event.eventTimeEntity) {
                timeIds << period.eventTimeId;
            }
            self->deleteActTimeParts(timeIds);
        },
        [self] {
            // Nothing was deleted: the screen says so rather than nothing at all.
            if (self) {
                self->stopLoading();
                self->showNoticeView(kDeleteFailed);
            }
        });
}

void QX_RunActivityMsgController::deleteActTimeParts(const QStringList &timeIds) {
    // Without period ids the deletion is not sent; the loading view left running by
    // delegateActivity has to be stopped here.
    if (timeIds.isEmpty()) {
        stopLoading();
        showNoticeView(kDeleteFailed);
        return;
    }
    QPointer<QX_RunActivityMsgController> self(this);
    // A copy for the callback, so that the notification names the event the request was sent for.
    const QString eventId = rootEntity_.eventId;
    // Set before the request leaves: the chat group may be reported destroyed before the answer
    // arrives, and eventVanished must then keep quiet.
    deleting_ = true;
    detailActServer().deleteRunActivityWithUrl(
        QX_RunCreatActivityServer::deleteEventInfoUrl(ipRunAddress),
        QX_RunCreatActivityServer::deleteParameters(userId(), eventId),
        [self, timeIds, eventId](const QString &status) {
            if (!self) {
                return;
            }
            // Reset on either outcome, so that after a failed deletion the screen again reacts
            // when the event vanishes for another reason.
            self->deleting_ = false;
            self->stopLoading();
            if (!QX_ReplyEnvelope::isSuccessStatus(status)) {
                self->showNoticeView(kDeleteFailed);
                return;
            }
            // Set before the posts below, since the root data notification comes back to this
            // screen and would start a reload of the deleted event.
            self->isDelete_ = true;
            QVariantList periods;
            for (const QString &id : timeIds) {
                periods.append(id);
            }
            NotificationCenter &center = NotificationCenter::defaultCenter();
            // Carries the ids of the event's periods along with the event id, so that a listener
            // can find the reminder of each period.
            center.post(kActMsgDeleteActLocalNoti, nullptr,
                        {{QStringLiteral("userInfo"), periods}, {QStringLiteral("eventID"), eventId}});
            center.post(kActMsgUpdateRunningRootData);
            // Checked once more because observers of the two posts may have closed and destroyed
            // this screen.
            if (self) {
                if (NavigationController *nav = self->navigationController()) {
                    nav->popViewController(true);
                }
            }
        },
        [self] {
            if (self) {
                // A request that got no answer clears the flag too; otherwise eventVanished would
                // stay silent for as long as the screen is open.
                self->deleting_ = false;
                self->stopLoading();
                self->showNoticeView(kNetworkError);
            }
        });
}
