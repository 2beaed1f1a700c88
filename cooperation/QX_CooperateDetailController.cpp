/*
 * Shows one cooperation project and its company as two pages side by side under a title switch,
 * with an action bar at the bottom of the project page. layoutSubviews builds the views and must
 * run before dataRequest, which loads the project and asks for the company only once that has
 * succeeded. The project reply fills entity_ and ifCollected_, which later taps on contact and
 * collect read. The project, company and collection requests share one service object made on
 * first use, and their callbacks hold a QPointer because a reply may arrive after the screen is
 * gone.
 */
#include "cooperation/QX_CooperateDetailController.h"

#include "cooperation/QX_CooperateApplyMessageController.h"
#include "cooperation/QX_CooperateServers.h"
#include "core/AppDelegate.h"
#include "core/QX_AppRouteTable.h"
#include "im/QX_ContactRoad.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {
// Shown when opening the chat with the contact person fails, not when the page itself fails to
// load.
const QString kCoopLookUpFailed = QStringLiteral("数据请求失败！");
// As the training pages say it when the course or its organisation cannot be had.
const QString kCoopLoadFailed = QStringLiteral("网络错误！");
const QString kCoopCollectFailed = QStringLiteral("收藏失败！");
// Used in two places: when the loaded project is already applied for, and when the application
// screen reports success.
const QString kCoopApplied = QStringLiteral("已申请");
const QString kCoopUncollectFailed = QStringLiteral("取消失败！");
}  // namespace

QX_CooperateDetailController::QX_CooperateDetailController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_CooperateDetailController::~QX_CooperateDetailController() = default;

// The factory makes the screen without a parent. The parameter names equal the Q_PROPERTY names of
// the class, and both ids are declared as decimal.
void QX_CooperateDetailController::registerRoute() {
    QX_AppRouteTable::registerRoute(QStringLiteral("QX_CooperateDetailController"),
                                    {[] { return new QX_CooperateDetailController; },
                                     {{QStringLiteral("projectId"), QX_AppRouteTable::ParameterType::Decimal},
                                      {QStringLiteral("companyId"), QX_AppRouteTable::ParameterType::Decimal}}});
}

// For project 12 and company 34 the route ends in "projectId=12&companyId=34". The name after "#"
// and the two keys repeat those given in registerRoute, so they have to change together. The ids
// are inserted as they are, without escaping.
QString QX_CooperateDetailController::appRoute(const QString &projectId, const QString &companyId) {
    return QStringLiteral("app://com.brevanto.mobile.technologicalcooperation.ui.CollectInforActivity"
                          "#QX_CooperateDetailController?projectId=%1&companyId=%2")
        .arg(projectId, companyId);
}

// The returned pointer does not own the service; dataManger_ does. Code that must keep the service
// alive takes the shared pointer instead, as applicationBtnAction does.
QX_CooperateServers *QX_CooperateDetailController::dataManger() {
    if (!dataManger_) {
        dataManger_ = std::make_shared<QX_CooperateServers>();
    }
    return dataManger_.get();
}

void QX_CooperateDetailController::configureNavigation() {
    // The order of the titles fixes the indexes: zero scrolls to the project page, one to the
    // company page.
    segment_ = QX_CooperateSegment::inDetailTitle(navView, titleLab, {QStringLiteral("项目"), QStringLiteral("公司")}, this);
}

void QX_CooperateDetailController::layoutSubviews() {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    scrollView_ = new QX_CooperateScrollView(contentRect(), this);
    scrollView_->show();
    // Made after the scroll view, so it is stacked above it where the two overlap. Its top is the
    // screen height less kBarHeight, which puts it flush with the bottom edge.
    acnButtons_ = new QX_CooperateACNButtons(QRect(0, h - QX_CooperateACNButtons::kBarHeight, w,
                                                   QX_CooperateACNButtons::kBarHeight),
                                             this);
    acnButtons_->setDelegate(this);
    acnButtons_->show();
}

void QX_CooperateDetailController::dataRequest() {
    // Without an app delegate the user id is an empty text and the request is still sent.
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    // The company part is asked once the project is here.
    scrollView_->projectState()->showLoading();
    scrollView_->companyState()->showLoading();
    QPointer<QX_CooperateDetailController> self(this);
    dataManger()->requestCooperateDetailDateWithURL(
        QX_CooperateServers::projectDetailsUrl(ipCooperateAddress, me, projectId_),
        [self](const QList<QX_CooperateEntity> &records) {
            if (!self) {
                return;
            }
            // The project is here: it shows at once, and the company page fills when its part
            // comes, without the loading view (back and the title switch stay live meanwhile).
            self->stopLoading();
            self->requestCompany();
            // first() needs a non-empty list, so a success must bring at least one record.
            const QX_CooperateEntity &entity = records.first();
            self->scrollView_->setProjectDetailSubScrollViewWithEntity(entity);
            // Kept as a copy because the list belongs to the reply. Until this has run once, a tap
            // on contact does nothing.
            self->entity_ = entity;
            self->ifCollected_ = entity.collected();
            self->acnButtons_->creatButtonWithIfShowCollectionOnly(entity.overdue(), &entity);
            if (entity.applied()) {
                self->acnButtons_->setApplyButtonTitltWithString(kCoopApplied);
            }
        },
        [self] {
            if (self) {
                self->stopLoading();
                // Neither page is blank: each says the load failed, and a tap asks again.
                const auto retry = [self] {
                    if (self) {
                        self->dataRequest();
                    }
                };
                // Both pages get the same retry: the company is requested only after the project
                // succeeds, so at this point neither has been loaded.
                self->scrollView_->projectState()->showFailed(retry);
                self->scrollView_->companyState()->showFailed(retry);
                self->showNoticeView(kCoopLoadFailed);
            }
        });
}

// Runs after each successful project load and again from its own retry. The reply only fills the
// company page; entity_ stays the project's record, so the number dialled by contactBtnAction
// comes from the project reply.
void QX_CooperateDetailController::requestCompany() {
    scrollView_->companyState()->showLoading();
    QPointer<QX_CooperateDetailController> self(this);
    dataManger()->requestCooperateCommpanyDetailDateWithURL(
        QX_CooperateServers::companyDetailsUrl(ipJobAddress, companyId_),
        [self](const QList<QX_CooperateEntity> &records) {
            if (self) {
                self->scrollView_->setCommanyDetailSubScrollViewWithEntity(records.first());
            }
        },
        [self] {
            if (self) {
                // Retries the company part alone, so the project page already on show is not
                // loaded again.
                self->scrollView_->companyState()->showFailed([self] {
                    if (self) {
                        self->requestCompany();
                    }
                });
                self->showNoticeView(kCoopLoadFailed);
            }
        });
}

void QX_CooperateDetailController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController()) {
        // Done on each appearance, in addition to the flag set in the constructor.
        tabs->setTabBarHidden(true);
    }
}

void QX_CooperateDetailController::segmentActionForIndexZeroWithSegments(QX_CooperateSegment *) {
    acnButtons_->show();
    scrollView_->setContentOffset(QPoint(0, 0), false);
}

void QX_CooperateDetailController::segmentActionForIndexOneWithSegments(QX_CooperateSegment *) {
    acnButtons_->hide();
    // The company page starts one screen width to the right: on a screen 375 wide the offset is
    // (375, 0). The bar is hidden here because its actions concern the project.
    scrollView_->setContentOffset(QPoint(QX_KitScreen::width(), 0), false);
}

void QX_CooperateDetailController::applicationBtnAction(QX_ImageButton *) {
    auto *apply = new QX_CooperateApplyMessageController;
    apply->setProjectId(projectId_);
    (void)dataManger();
    // The dataManger() call above makes the service if nothing has needed it yet, so the pointer
    // handed over is not null.
    apply->setDataManger(dataManger_);
    QPointer<QX_CooperateDetailController> self(this);
    // Changes only the button's title; entity_ keeps the flag it was loaded with until the next
    // load.
    apply->setApplied([self] {
        if (self) {
            self->acnButtons_->setApplyButtonTitltWithString(kCoopApplied);
        }
    });
    pushController(apply);
}

void QX_CooperateDetailController::collectBtnAction(QX_ImageButton *) {
    // Fixed at the moment of the tap, so the reply is handled according to the request that was
    // sent. With ifCollected_ true, removing is true, delcollect.json is called, and success sets
    // ifCollected_ to false.
    const bool removing = ifCollected_;
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // The file name is appended directly, so the configured address has to end with a slash.
    const QString url =
        ipCooperateAddress + (removing ? QStringLiteral("delcollect.json") : QStringLiteral("addcollect.json"));
    QPointer<QX_CooperateDetailController> self(this);
    dataManger()->upLoadCollectionCooperateCommpanyDetailDateWithURL(
        url, QX_CooperateServers::projectForm(me, projectId_),
        [self, removing](const QJsonObject &) {
            if (!self) {
                return;
            }
            if (removing) {
                self->acnButtons_->setDisCollectButtonIamgeWhenDisCollectionSuccessed();
            } else {
                self->acnButtons_->setCollectButtonIamgeWhenCollectionSuccessed();
            }
            self->ifCollected_ = !removing;
            // Posted only after the server has agreed and the flag is updated, so an observer that
            // reads ifCollected() gets the new state.
            NotificationCenter::defaultCenter().post(QString::fromLatin1(kCollectionChanged));
        },
        [self, removing](const QString &msg) {
            // The button keeps its look: nothing changed on the server.
            if (self) {
                self->showNoticeView(
                    QX_CooperateServers::refusalText(msg, removing ? kCoopUncollectFailed : kCoopCollectFailed));
            }
        });
}

void QX_CooperateDetailController::contactBtnAction(QX_ImageButton *) {
    if (!entity_) {
        return;
    }
    // A contact id that names no account (absent, not a positive number, a system account) is no
    // contact person: the company is dialled instead.
    if (!QX_ContactRoad::hasAccount(entity_->contactUserId)) {
        QX_MakeCallManger::makeCallNoticeToBack(entity_->companyTel, this);
        return;
    }
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    const QX_ContactRoad::Card card{entity_->projectName, QStringLiteral("预算:%1元").arg(entity_->budget),
                                    DeploymentConfig::webHostAddress(QString::fromLatin1(kCardImagePath)),
                                    appRoute(projectId_, companyId_)};
    // Starts before openChat, so that a callback has a loading view to stop. When openChat returns
    // false, the check at the end stops it instead.
    startLoading();
    QPointer<QX_CooperateDetailController> self(this);
    const bool opening = QX_ContactRoad::openChat(
        this, ipChatAddress, me, entity_->contactUserId, card,
        [self] {
            if (self) {
                self->stopLoading();
            }
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(kCoopLookUpFailed);
        });
    if (!opening) {
        stopLoading();  // the project is the user's own: the road said so
    }
}
