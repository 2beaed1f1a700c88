/*
 * Runs the screen where public resources are ticked and attached to an event. A list request takes
 * an Ask from the view's paging, sends it to the server and gives the reply back to the view with
 * the same Ask, so the view can tell a current reply from an outdated one. Attaching reads the
 * ticked records from the view, sends their ids, then announces the change and leaves the screen.
 * The layout step has to come before the first data request, because the request dereferences the
 * view that the layout creates.
 */
#include "schedule/resources/QX_RunSelectShareResController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/NavigationController.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "schedule/resources/QX_RunResourcesServer.h"

#include <QLabel>
#include <QPushButton>

const QString QX_RunSelectShareResController::kUpdateEventResources = QStringLiteral("UpdateEventResources");

namespace {
const QString kSelectShareNetworkError = QStringLiteral("网络错误");
const QString kSelectShareNothingTicked = QStringLiteral("至少选择一个资源添加");
}  // namespace

QX_RunSelectShareResController::QX_RunSelectShareResController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Defined here rather than in the header, where QX_RunResourcesServer is only forward declared:
// deleting it through the unique_ptr needs the complete type.
QX_RunSelectShareResController::~QX_RunSelectShareResController() = default;

// Creates the server object on first use and keeps it for later requests. The controller owns it,
// so the returned reference must not outlive the controller.
QX_RunResourcesServer &QX_RunSelectShareResController::shareResServer() {
    if (!shareResServer_) {
        shareResServer_ = QX_RunResourcesServer::defaultResourcesServer();
    }
    return *shareResServer_;
}

// Looked up on each call instead of being stored, so a request carries the id held at that moment.
// It is an empty string when there is no app delegate.
QString QX_RunSelectShareResController::userId() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

void QX_RunSelectShareResController::configureNavigation() {
    titleLab->setText(QStringLiteral("公共资源"));
    buttonDone->setGeometry(screenSize().width() - 55, 29, 50, 25);
    buttonDone->setText(QStringLiteral("确定"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { addResources(); });
}

void QX_RunSelectShareResController::layoutSubviews() {
    shareResView_ = new QX_RunSelectShareResView(
        contentRect(), this);
    shareResView_->setDelegate(this);
    shareResView_->show();
}

void QX_RunSelectShareResController::dataRequest() {
    refreShareResData();
}

// ---- the list -------------------------------------------------------------------------------------

void QX_RunSelectShareResController::dataRequestDataIsAddMore(const QX_ListPaging::Ask &ask) {
    startLoading();
    // The reply may arrive after the screen has been destroyed. The QPointer is then null and each
    // callback returns before touching any member.
    QPointer<QX_RunSelectShareResController> self(this);
    // Shared by a request that fails and a reply whose status is a refusal. It holds its own copy
    // of the Ask, since the reference parameter may be gone by the time it runs.
    const auto failed = [self, ask] {
        if (!self) {
            return;
        }
        self->stopLoading();
        // The view returns false for an Ask it no longer waits for, so an outdated failure raises
        // no notice over a newer list.
        if (self->shareResView_->pageFailed(ask)) {
            self->showNoticeView(kSelectShareNetworkError);
        }
    };
    // The keyword is one value of the query: "&" or "=" in it cannot add parameters.
    shareResServer().requestShareResDataWithUrl(
        QX_RunResourcesServer::findByShareResourcesPageListUrl(ipRunAddress, userId(), eventId_, keyword_, ask.page),
        [self, ask, failed](const QX_RunResListResult<QX_RunSelectShareResEntity> &result) {
            if (!self) {
                return;
            }
            if (!QX_ReplyEnvelope::isSuccessStatus(result.status)) {
                failed();
                return;
            }
            self->stopLoading();
            // Despite its name, totalCount is used as the number of pages. It arrives as text and
            // is converted before the paging compares page numbers with it.
            self->shareResView_->pageCame(ask, result.data, TextNumber::integerValue(result.totalCount));
        },
        failed);
}

void QX_RunSelectShareResController::refreShareResData() {
    // The Ask comes from the paging object, not from a page number kept here, so the controller
    // has no paging state that could drift from the view's.
    dataRequestDataIsAddMore(shareResView_->paging().askAgain());
}

void QX_RunSelectShareResController::loadMoreShareResDataWithPageNow(const QX_ListPaging::Ask &ask) {
    dataRequestDataIsAddMore(ask);
}

void QX_RunSelectShareResController::shareResViewDidSelectShareResEntity(const QX_RunSelectShareResEntity &entity) {
    QX_RunResFileOpener::openShareResource(this, entity);
}

// ---- attaching ------------------------------------------------------------------------------------

void QX_RunSelectShareResController::addResources() {
    // A reference to the view's own list, not a copy. It is read only while the form is built and
    // is not captured by the callbacks, because later ticks can change it.
    const QList<QX_RunSelectShareResEntity> &ticked = shareResView_->selectArr();
    if (ticked.isEmpty()) {
        showNoticeView(kSelectShareNothingTicked);
        return;
    }
    startLoading();
    QPointer<QX_RunSelectShareResController> self(this);
    shareResServer().uploadShareResToEventWithUrl(
        QX_RunResourcesServer::postUrl(ipRunAddress, QStringLiteral("insertEventShareResources.json")),
        QX_RunResourcesServer::insertEventShareResourcesForm(userId(), eventId_,
                                                             QX_RunResourcesServer::getShareResIDWithResArr(ticked)),
        [self](const QX_RunResAttachResult &result) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (!QX_ReplyEnvelope::isSuccessStatus(result.status)) {
                // A refusal shows the message sent with the reply, or the network error text when
                // there is none. The screen stays open with its ticks, so the user can press the
                // button again.
                self->showNoticeView(
                    QX_ReplyEnvelope::textOr(result.msg.value_or(QString()), kSelectShareNetworkError));
                return;
            }
            // Posted only after a successful status, and before the screen is popped.
            NotificationCenter::defaultCenter().post(kUpdateEventResources);
            // Back to the screen under the keyword screen: the event detail.
            NavigationController *nav = self->navigationController();
            if (!nav) {
                return;
            }
            const QList<ViewController *> stack = nav->viewControllers();
            const qsizetype index = stack.indexOf(self.data());
            // With the stack detail, keyword, this screen, the index is 2 and the pop goes to
            // entry 0. At index 1 there is nothing two below, and a screen that is not in the
            // stack gives -1; both cases pop a single screen.
            if (index >= 2) {
                nav->popToViewController(stack.at(index - 2), true);
            } else {
                nav->popViewController(true);
            }
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(kSelectShareNetworkError);
        });
}
