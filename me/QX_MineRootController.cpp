#include "me/QX_MineRootController.h"

#include "account/QX_SetupController.h"
#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "me/QX_MineIntegralController.h"
#include "me/status/QX_StatesController.h"
#include "me/honours/QX_AwardController.h"
#include "me/profile/QX_PersonalController.h"
#include "me/profile/QX_PersonalServers.h"
#include "me/tags/QX_SkillAndHobbyController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

const QString QX_MineRootController::kCompletenessMessage = QStringLiteral(
    "1.个人资料完整度60%以下，求职和找导师的申请不会被对方看到\n2.完整度越高，好友和课程推荐准确率越高\n"
    "3.完善基本信息、个人状态、我的收获均可提升完整度");

QX_MineRootController::QX_MineRootController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_MineRootController::~QX_MineRootController() = default;

QX_PersonalServers *QX_MineRootController::perServers() {
    if (!perServers_) {
        perServers_ = std::make_unique<QX_PersonalServers>();
    }
    return perServers_.get();
}

void QX_MineRootController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    QPointer<QX_MineRootController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("queryPersonalInfo"),
                                                    [self](const Notification &) {
                                                        if (self) {
                                                            self->dataRequest();
                                                        }
                                                    });
}

void QX_MineRootController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(false);
    }
}

void QX_MineRootController::configureNavigation() {
    titleLab->setText(QStringLiteral("自信"));
    // A tab's root has nowhere to go back to.
    backBgBtn->hide();
}

void QX_MineRootController::layoutSubviews() {
    mineView_ = new QX_MineRootView(contentRect().adjusted(0, 0, 0, -UIView_Common::kTabBarHeight), this);
    mineView_->setDelegate(this);
    mineView_->show();
    QX_FormScrollView::wrap(mineView_);
}

void QX_MineRootController::dataRequest() {
    const AppDelegate *session = appDelegate();
    // The user id comes from the session; one that is not a decimal id gives no URL, and the
    // request fails without reaching the server.
    const QString url = QX_UrlQuery::checkedUrlWithEndpoint(
        ipMineAddress, QStringLiteral("querypersonalinformationv161111.json"),
        {{QStringLiteral("userId"), session ? session->idUser : QString(), QX_UrlQuery::Kind::Id}});
    startLoading();
    QPointer<QX_MineRootController> self(this);
    perServers()->requestMineRootDataWithUrl(
        url,
        [self](const QX_MineEntity &entity) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (AppDelegate *session = self->appDelegate()) {
                session->myPortrait = entity.headPortrait;
                session->myName = entity.fullName;
            }
            self->mineEntity_ = entity;
            self->mineView_->mineViewGetValueWithEntity(entity);
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
        });
}

void QX_MineRootController::push(ViewController *screen, bool hidesBottomBar) {
    screen->setHidesBottomBarWhenPushed(hidesBottomBar);
    pushController(screen);
}

void QX_MineRootController::mineViewHeadButtonClicked(QWidget *sender) {
    Q_UNUSED(sender)
    auto *page = new QX_PersonalController;
    page->setMineEntity(mineEntity_);
    push(page, false);
}

void QX_MineRootController::mineViewTypeButtonClicked(qint64 kind) {
    switch (kind) {
    case 0:
        push(new QX_StatesController, true);
        break;
    case 1:
        push(new QX_AwardController, true);
        break;
    case 2:
        push(new QX_SkillAndHobbyController(0), true);
        break;
    case 3:
        push(new QX_SkillAndHobbyController(1), true);
        break;
    case 4:
        push(new QX_SetupController, true);
        break;
    case 10:
        showCompletenessAlert();
        break;
    case 11: {
        auto *points = new QX_MineIntegralController;
        // The points screen outlives nothing of the root: the root is the tab's root.
        QPointer<QX_MineRootView> view(mineView_);
        points->setIntegralBlock([view](const QString &total) {
            if (view) {
                view->setPointsTotal(total);
            }
        });
        push(points, true);
        break;
    }
    default:
        break;
    }
}

void QX_MineRootController::showCompletenessAlert() {
    auto *alert = AlertController::alertControllerWithTitle(QString(), kCompletenessMessage,
                                                            AlertController::Style::Alert);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default);
    presentViewController(alert, true);
}

void QX_MineRootController::mineViewPortraitClicked() {
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    const QSize screen = screenSize();
    const int w = screen.width();
    auto *zoom = new QX_IconTapScrollView(QRect(w, 0, w, screen.height()), mineView_->mineEntity().headPortrait, window);
    QPointer<QX_IconTapScrollView> guard(zoom);
    zoom->removeViewWithBlock([guard, w] {
        if (guard) {
            guard->setGeometry(w, 0, 0, 0);
        }
    });
    zoom->show();
    zoom->raise();
    ViewAnimation::animate(zoom, "geometry", QRect(0, 0, w, screen.height()), 500);
}
