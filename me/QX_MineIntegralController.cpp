#include "me/QX_MineIntegralController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "me/QX_MineIntegralRulesControll.h"
#include "me/QX_MineIntegralServers.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_ObjectJudge.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace {

// The personal service of one total request. It belongs to the application until its reply has
// been handled, so a total that arrives after the screen was left still reaches the opener.
class IntegralTotalRequest final : public QObject {
public:
    explicit IntegralTotalRequest(QObject *parent) : QObject(parent) {}
    QX_PersonalServers servers;
};

}  // namespace

QX_MineIntegralController::QX_MineIntegralController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_MineIntegralController::~QX_MineIntegralController() = default;

QX_MineIntegralServers *QX_MineIntegralController::integralServers() {
    if (!integralServers_) {
        integralServers_ = std::make_unique<QX_MineIntegralServers>();
    }
    return integralServers_.get();
}

void QX_MineIntegralController::viewDidLoad() {
    pageNow_ = 1;
    QX_BaseViewController::viewDidLoad();
}

void QX_MineIntegralController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_MineIntegralController::viewWillDisappear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(false);
    }
}

void QX_MineIntegralController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的积分"));
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_MineIntegralController::layoutSubviews() {
    integralView_ = new QX_MineIntegralView(contentRect(), this);
    integralView_->setDelegate(this);
    integralView_->show();
    dataMineRequest();
}

void QX_MineIntegralController::dataMineRequest() {
    const AppDelegate *session = appDelegate();
    const QString url = QX_UrlQuery::checkedUrlWithEndpoint(
        ipMineAddress, QStringLiteral("querypersonalinformationv161111.json"),
        {{QStringLiteral("userId"), session ? session->idUser : QString(), QX_UrlQuery::Kind::Id}});
    startLoading();
    auto *request = new IntegralTotalRequest(QCoreApplication::instance());
    QPointer<QX_MineIntegralController> self(this);
    QPointer<QX_MineIntegralView> view(integralView_);
    request->servers.requestMineRootDataWithUrl(
        url,
        [request, self, view, block = integralBlock_](const QX_MineEntity &entity) {
            request->deleteLater();
            if (self) {
                self->stopLoading();
            }
            if (!QX_ObjectJudge::isExistWithString(entity.reserve01)) {
                return;
            }
            if (block) {
                block(entity.reserve01);
            }
            if (view) {
                view->setIntegralStr(entity.reserve01);
            }
        },
        [request, self](const QString &text) {
            request->deleteLater();
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
        });
}

void QX_MineIntegralController::dataRequest() {
    refreshIntegralData();
}

void QX_MineIntegralController::requestMineIntegralDataisAddMore(const QX_ListPaging::Ask &ask) {
    pageNow_ = ask.page;
    const AppDelegate *session = appDelegate();
    const QString url = QX_UrlQuery::checkedUrlWithEndpoint(
        ipMineAddress, QStringLiteral("queryusercreditdetail.json"),
        {{QStringLiteral("userId"), session ? session->idUser : QString(), QX_UrlQuery::Kind::Id},
         {QStringLiteral("pageNow"), QString::number(pageNow_), QX_UrlQuery::Kind::Id},
         {QStringLiteral("pageSize"), QString::fromLatin1(kPageSize), QX_UrlQuery::Kind::Id}});
    startLoading();
    QPointer<QX_MineIntegralController> self(this);
    integralServers()->requestMineIntegralDataWithUrl(
        url,
        [self, ask](const QX_MineIntegralPage &page) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->integralView_->setIntegralValueWithDataArr(ask, page.dataArr, page.totalPages.toLongLong());
        },
        [self, ask](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (self->integralView_->integralPageFailed(ask)) {
                self->showNoticeView(text);
            }
        });
}

void QX_MineIntegralController::refreshIntegralData() {
    requestMineIntegralDataisAddMore(integralView_->paging().askAgain());
}

void QX_MineIntegralController::refreshIntegralMoreDataWithPageNow(const QX_ListPaging::Ask &ask) {
    requestMineIntegralDataisAddMore(ask);
}

void QX_MineIntegralController::markBtnClick() {
    auto *rules = new QX_MineIntegralRulesControll;
    rules->setTitleStr(QStringLiteral("积分规则"));
    pushController(rules);
}
