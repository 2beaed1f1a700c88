#pragma once

#include "core/QX_BaseViewController.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_ContactRoad.h"
#include "uikit/QX_LoadStateView.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QX_TradeDetailView;
class QX_TradeServer;

// What the sell and ask-to-buy post details share: the load with its outcomes, collecting and
// uncollecting the post behind the bar's 收藏, and contacting the publisher by a chat card
// behind its 联系. The kind of post decides the request's type, the texts and the notification.
class QX_TradeDetailController : public QX_BaseViewController {
    Q_OBJECT
public:
    static const QString kReloadMySellData;  // "reloadMySellData"
    static const QString kReloadMyBuyData;   // "reloadMyBuyData"
    static const QString kPostGone;          // "此商品已被删除或下架！"
    static const QString kLoadFailed;        // "数据请求失败！"

    ~QX_TradeDetailController() override;

    // Set by openers of the user's own lists; the screen decides from the loaded record instead.
    void setIsMyTrade(bool isMyTrade) { isMyTrade_ = isMyTrade; }
    [[nodiscard]] bool isMyTrade() const { return isMyTrade_; }
    // The collection id of the last accepted collect on this screen.
    [[nodiscard]] QString CollecteId() const { return CollecteId_; }
    [[nodiscard]] bool isCollected() const { return isCollected_; }
    // The page's load state over the detail area (made with the detail view).
    [[nodiscard]] QX_LoadStateView *detailState() const { return detailState_; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    struct Kind {
        QString typeId;                // "1" sell, "2" ask-to-buy
        QString collectedNotice;       // shown after an accepted collect
        QString uncollectFailedNotice; // shown when an uncollect did not happen
        QString reloadNotification;    // posted after an accepted collect or uncollect
    };
    QX_TradeDetailController(Kind kind, QWidget *parent);

    [[nodiscard]] QString userId() const;
    // A service object for one request, kept until the screen goes.
    [[nodiscard]] QX_TradeServer *newServer();
    // A post the server no longer has: the notice, and the screen closes itself a second later.
    void postGone();
    // The post's page state over the detail area: the loading sign until the first post shows, and
    // a failure with a retry (dataRequest()) when none did. Made once the detail view is.
    void makeDetailState();
    // The detail request goes out: the loading view, and the loading sign while no post shows.
    void detailRequestStarted();

    // The answer to the detail request: `show` gets a post of status 1; any other status means
    // the post is gone; a failed request says so (kLoadFailed) and leaves `view` without its bar,
    // the page saying it failed while no post shows.
    template <class Post>
    [[nodiscard]] std::function<void(const Post &, qint64)> detailAnswer(std::function<void(const Post &)> show) {
        QPointer<QX_TradeDetailController> self(this);
        return [self, show = std::move(show)](const Post &post, qint64 status) {
            if (!self) {
                return;
            }
            if (!QX_ReplyEnvelope::isSuccessStatus(status)) {
                self->postGone();
                return;
            }
            show(post);
            self->detailShown();
            self->stopLoading();
        };
    }
    [[nodiscard]] std::function<void()> detailFailure(QX_TradeDetailView *view);
    // One tap on 收藏: uncollects when the view counts the post as collected, else collects.
    void collectRoad(QX_TradeDetailView *view, const QString &postId, const QString &viewCollectId,
                     bool viewIsCollected);
    // One tap on 联系: the publisher's chat opens with the post's card sent first; "数据请求失败！"
    // when the look-up fails. A publisher without a messaging account gets nothing.
    void contactRoad(const QString &tradeUserId, const QX_ContactRoad::Card &card);

private:
    void detailShown();

    Kind kind_;
    QPointer<QX_LoadStateView> detailState_;
    QString CollecteId_;
    bool isCollected_ = false;
    bool isMyTrade_ = false;
    std::vector<std::unique_ptr<QX_TradeServer>> servers_;
};
