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

QX_RunSelectShareResController::~QX_RunSelectShareResController() = default;

QX_RunResourcesServer &QX_RunSelectShareResController::shareResServer() {
    if (!shareResServer_) {
        shareResServer_ = QX_RunResourcesServer::defaultResourcesServer();
    }
    return *shareResServer_;
}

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
    pageNow_ = 1;
    dataRequestDataIsAddMore(false);
}

// ---- the list -------------------------------------------------------------------------------------

void QX_RunSelectShareResController::dataRequestDataIsAddMore(bool isAddMore) {
    startLoading();
    QPointer<QX_RunSelectShareResController> self(this);
    // The keyword is one value of the query: "&" or "=" in it cannot add parameters.
    shareResServer().requestShareResDataWithUrl(
        QX_RunResourcesServer::findByShareResourcesPageListUrl(ipRunAddress, userId(), eventId_, keyword_, pageNow_),
        [self, isAddMore](const QX_RunResListResult<QX_RunSelectShareResEntity> &result) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (!QX_ReplyEnvelope::isSuccessStatus(result.status)) {
                return;
            }
            self->shareResView_->setShareResWithEntityArr(result.data, int(TextNumber::integerValue(result.pageNow)),
                                                          int(TextNumber::integerValue(result.totalCount)), isAddMore);
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(kSelectShareNetworkError);
        });
}

void QX_RunSelectShareResController::refreShareResData() {
    pageNow_ = 1;
    dataRequestDataIsAddMore(false);
}

void QX_RunSelectShareResController::loadMoreShareResDataWithPageNow(int pageNow) {
    pageNow_ = pageNow;
    dataRequestDataIsAddMore(true);
}

void QX_RunSelectShareResController::shareResViewDidSelectShareResEntity(const QX_RunSelectShareResEntity &entity) {
    QX_RunResFileOpener::openShareResource(this, entity);
}

// ---- attaching ------------------------------------------------------------------------------------

void QX_RunSelectShareResController::addResources() {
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
                self->showNoticeView(
                    QX_ReplyEnvelope::textOr(result.msg.value_or(QString()), kSelectShareNetworkError));
                return;
            }
            NotificationCenter::defaultCenter().post(kUpdateEventResources);
            // Back to the screen under the keyword screen: the event detail.
            NavigationController *nav = self->navigationController();
            if (!nav) {
                return;
            }
            const QList<ViewController *> stack = nav->viewControllers();
            const qsizetype index = stack.indexOf(self.data());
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
