#include "schedule/resources/QX_RunResourcesDetailController.h"

#include "core/AppDelegate.h"
#include "core/QX_AppRouteTable.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_SendMessageUtil.h"
#include "im/QX_UserBookEntity.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/NavigationController.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "uikit/QX_LoadStateView.h"

#include <QLabel>
#include <QPushButton>

const QString QX_RunResourcesDetailController::kForwardButtonTitle = QStringLiteral("转发");
const QString QX_RunResourcesDetailController::kRefreshMessageAction = QStringLiteral("refreshMessageAction");

namespace {
}  // namespace

QX_RunResourcesDetailController::QX_RunResourcesDetailController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_RunResourcesDetailController::~QX_RunResourcesDetailController() = default;

void QX_RunResourcesDetailController::registerRoute() {
    QX_AppRouteTable::registerRoute(
        QX_RunResFileOpener::kDetailRoute,
        {[] { return new QX_RunResourcesDetailController; },
         {{QStringLiteral("resTitle"), QX_AppRouteTable::ParameterType::Text},
          {QStringLiteral("resourcesId"), QX_AppRouteTable::ParameterType::Text},
          {QStringLiteral("isRequest"), QX_AppRouteTable::ParameterType::Decimal},
          {QStringLiteral("resourceType"), QX_AppRouteTable::ParameterType::Decimal}}});
}

QX_RunResourcesServer &QX_RunResourcesDetailController::resServer() {
    if (!resServer_) {
        resServer_ = QX_RunResourcesServer::defaultResourcesServer();
    }
    return *resServer_;
}

QX_SendMessageUtil &QX_RunResourcesDetailController::sendUtil() {
    if (!sendUtil_) {
        sendUtil_ = std::make_shared<QX_SendMessageUtil>();
    }
    return *sendUtil_;
}

// ---- loading ----------------------------------------------------------------------------------------

void QX_RunResourcesDetailController::configureNavigation() {
    titleLab->setText(resTitle_);
    const int w = screenSize().width();
    buttonDone->setGeometry(w - 55, 29, 50, 25);  // 29.5 on whole points
    buttonDone->setText(kForwardButtonTitle);
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { forwardResources(); });
}

void QX_RunResourcesDetailController::layoutSubviews() {
    resourceDetailView_ = new QX_RunResourceDetailView(
        contentRect(), this);
    resourceDetailView_->setDelegate(this);
    showEntity();
    resourceDetailView_->show();
    if (isRequest_) {
        resourceState_ = makePageState();
    }
}

void QX_RunResourcesDetailController::showEntity() {
    switch (resourceType_) {
    case 0: resourceDetailView_->setResourceValueWithEntity(courseware_.value_or(QX_RunResourcesEntity{})); break;
    case 1: resourceDetailView_->setResourceValueWithEntity(homework_.value_or(QX_RunResHomeworkEntity{})); break;
    case 2:
        resourceDetailView_->setResourceValueWithEntity(shareRes_.value_or(QX_RunSelectShareResEntity{}));
        break;
    default: break;
    }
}

void QX_RunResourcesDetailController::dataRequest() {
    if (!isRequest_) {
        return;
    }
    const QString userId = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    resourceState_->showLoadingUnlessContent();
    QPointer<QX_RunResourcesDetailController> self(this);
    resServer().requestRescourcesDetailWithResId(
        QX_RunResourcesServer::queryresourcesdetailsUrl(ipShareAddress, userId, resourcesId_),
        [self](const QX_RunResourcesEntity &resource) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->courseware_ = resource;
            self->resourceDetailView_->setResourceValueWithEntity(resource);
            self->resourceState_->showContent();
        },
        [self](const QString &failure) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Not an empty resource: while none shows, the page says it failed, a tap asks again.
            self->resourceState_->showFailedUnlessContent([self] {
                if (self) {
                    self->dataRequest();
                }
            });
            self->showNoticeView(failure);
        });
}

// ---- playing ------------------------------------------------------------------------------------

void QX_RunResourcesDetailController::playVideo(const QString &address) {
    const QUrl url = QX_RunResFileOpener::playerUrl(address, QStringLiteral("lomira-mobile2"),
                                                    QStringLiteral("lomira-mobile2"));
    presentViewController(new VideoPlayerView(url), true);
}

// ---- forwarding ---------------------------------------------------------------------------------

void QX_RunResourcesDetailController::forwardResources() {
    auto *picker = new QX_UserBookController(QX_UserBookController::PickRecipient);
    picker->setIsShareRes(true);
    sendUtil();
    // The pick may come after this screen is gone: the block reaches the send utility weakly.
    const std::weak_ptr<QX_SendMessageUtil> util = sendUtil_;
    const QString resourcesId = resourcesId_;
    const QString resTitle = resTitle_;
    picker->setUserBlock([util, resourcesId, resTitle](const std::optional<QX_UserBookEntity> &person,
                                                       QX_UserBookController *from, int,
                                                       const std::optional<QX_EMGroupEntity> &) {
        const std::shared_ptr<QX_SendMessageUtil> sender = util.lock();
        if (person && sender) {
            const QX_MessageUtilModel model = QX_SendMessageUtil::getMessageUtilModelChatType(0, *person);
            // A ";" inside the id or title is replaced, so the title arrives whole as the third field.
            auto message = EMMessage::create(QString(), QString(), QString(),
                                             EMTextMessageBody{QX_MessageFormat::transpondText(resourcesId, resTitle)});
            const auto refresh = [](const QVariantMap &, const EMMessagePtr &) {
                NotificationCenter::defaultCenter().post(kRefreshMessageAction);
            };
            sender->forwardMessageWithChatType(0, message, model, refresh, refresh, refresh);
        }
        if (from && from->navigationController()) {
            from->navigationController()->popViewController(true);
        }
    });
    pushController(picker);
}
