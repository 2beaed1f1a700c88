/*
 * Runs the requests behind a trade post's detail and turns their answers into what the page shows.
 * A load begins with detailRequestStarted() and ends in detailShown(), postGone() or the callback
 * from detailFailure(); collectRoad() and contactRoad() serve the taps on the bar. Answers may
 * arrive after the screen has closed, so the callbacks hold QPointers and check them before
 * touching the screen or its view.
 */
#include "trade/detail/QX_TradeDetailController.h"

#include "core/AppDelegate.h"
#include "im/QX_ContactRoad.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "trade/detail/QX_TradeDetailView.h"
#include "trade/service/QX_TradeServer.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QPointer>

const QString QX_TradeDetailController::kReloadMySellData = QStringLiteral("reloadMySellData");
const QString QX_TradeDetailController::kReloadMyBuyData = QStringLiteral("reloadMyBuyData");
const QString QX_TradeDetailController::kPostGone = QStringLiteral("此商品已被删除或下架！");
const QString QX_TradeDetailController::kLoadFailed = QStringLiteral("数据请求失败！");

namespace {
// What an accepted uncollect says when the server's answer has no words.
const QString kUncollectDone = QStringLiteral("取消成功！");
}  // namespace

QX_TradeDetailController::QX_TradeDetailController(Kind kind, QWidget *parent)
    : QX_BaseViewController(parent), kind_(std::move(kind)) {}

// Defined here, where QX_TradeServer is a complete type: the header only declares it, and the
// unique_ptrs in servers_ need the full type to delete it.
QX_TradeDetailController::~QX_TradeDetailController() = default;

void QX_TradeDetailController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

// A null text when there is no session.
QString QX_TradeDetailController::userId() const {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

// Finished services are dropped when the next request is made, while those still running stay
// alive in servers_. The returned pointer is borrowed: use it at once to start the request and do
// not keep it, as a later call may free the service.
QX_TradeServer *QX_TradeDetailController::newServer() {
    std::erase_if(servers_, [](const std::unique_ptr<QX_TradeServer> &server) { return server->isFinished(); });
    servers_.push_back(QX_TradeServer::defaultTradeServer());
    return servers_.back().get();
}

// Until this has run, detailState_ is null, which is why its users test it first.
void QX_TradeDetailController::makeDetailState() {
    detailState_ = makePageState();
}

void QX_TradeDetailController::detailRequestStarted() {
    startLoading();
    if (detailState_) {
        detailState_->showLoadingUnlessContent();
    }
}

void QX_TradeDetailController::detailShown() {
    if (detailState_) {
        detailState_->showContent();
    }
}

void QX_TradeDetailController::postGone() {
    // The screen closes: no failure to retry on the way out.
    detailShown();
    stopLoading();
    showNoticeView(kPostGone);
    // The user may leave or open another screen within the second. Popping only while this screen
    // is on top keeps the timer from closing a different one.
    QPointer<QX_TradeDetailController> self(this);
    Dispatch::after(
        1000,
        [self] {
            if (self && self->navigationController() && self->navigationController()->topViewController() == self) {
                self->navigationController()->popViewController(true);
            }
        },
        this);
}

std::function<void()> QX_TradeDetailController::detailFailure(QX_TradeDetailView *view) {
    QPointer<QX_TradeDetailController> self(this);
    QPointer<QX_TradeDetailView> shown(view);
    return [self, shown] {
        if (!self) {
            return;
        }
        self->stopLoading();
        if (shown) {
            shown->loadFailed();
        }
        // Not a blank page: while no post shows, the page says it failed and a tap asks again.
        if (self->detailState_) {
            // The retry is kept by the page state and may be tapped much later, so it checks the
            // screen again for itself.
            self->detailState_->showFailedUnlessContent([self] {
                if (self) {
                    self->dataRequest();
                }
            });
        }
        self->showNoticeView(kLoadFailed);
    };
}

void QX_TradeDetailController::collectRoad(QX_TradeDetailView *view, const QString &postId,
                                           const QString &viewCollectId, bool viewIsCollected) {
    QPointer<QX_TradeDetailController> self(this);
    QPointer<QX_TradeDetailView> shown(view);
    // Shared end of an accepted collect and uncollect: the flag and the bar change first, then the
    // lists are told to reload and the notice shows. A refused request never gets here, so the old
    // state stays.
    const auto accepted = [self, shown](bool collected, const QString &notice) {
        if (!self) {
            return;
        }
        self->isCollected_ = collected;
        if (shown) {
            shown->setCollected(collected);
        }
        NotificationCenter::defaultCenter().post(self->kind_.reloadNotification);
        self->showNoticeView(notice);
    };
    if (viewIsCollected) {
        QString collectionId = QString(QLatin1String(""));
        // The id from a collect made on this screen wins over the view's, which setCollected()
        // does not renew. For a post loaded with id "7", uncollected and collected again under
        // "9", the view still holds "7" but "9" must be sent.
        if (QX_ObjectJudge::isExistWithString(CollecteId_)) {
            collectionId = CollecteId_;
        } else if (QX_ObjectJudge::isExistWithString(viewCollectId)) {
            collectionId = viewCollectId;
        }
        newServer()->uploadCancelSellCollectWithUrl(
            ipTradeAddress + QStringLiteral("delcollection.json"), {{QStringLiteral("collectionId"), collectionId}},
            [accepted](const QString &msg) { accepted(false, QX_ReplyEnvelope::textOr(msg, kUncollectDone)); },
            [self] {
                if (self) {
                    self->showNoticeView(self->kind_.uncollectFailedNotice);
                }
            });
        return;
    }
    newServer()->uploadSellCollectWithUrl(
        ipTradeAddress + QStringLiteral("addcollection.json"),
        {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId())},
         {QStringLiteral("typeId"), kind_.typeId},
         {QStringLiteral("commodityId"), QX_FormParameters::fieldText(postId)}},
        [self, accepted](const QString &msg) {
            if (self) {
                // For an accepted collect the message is the new collection id, not words to show,
                // so it is kept for a later uncollect and the notice comes from the kind.
                self->CollecteId_ = msg;
                accepted(true, self->kind_.collectedNotice);
            }
        },
        [self] {
            if (self) {
                self->showNoticeView(QStringLiteral("收藏失败"));
            }
        });
}

void QX_TradeDetailController::contactRoad(const QString &tradeUserId, const QX_ContactRoad::Card &card) {
    // The loading sign ends in one of three ways: the look-up fails, openChat() returns false, or
    // the chat covers this screen and viewWillDisappear() stops it.
    startLoading();
    QPointer<QX_TradeDetailController> self(this);
    const bool opening = QX_ContactRoad::openChat(this, ipChatAddress, userId(), tradeUserId, card, [self] {
        if (self) {
            self->stopLoading();
            self->showNoticeView(QStringLiteral("数据请求失败！"));
        }
    });
    if (!opening) {
        // Nobody to write to (no publisher, or a system account): no chat and no card.
        stopLoading();
    }
}

void QX_TradeDetailController::viewWillDisappear(bool animated) {
    Q_UNUSED(animated)
    // The chat opened over this screen.
    stopLoading();
}
