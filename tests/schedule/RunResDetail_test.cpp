/*
 * Tests the resource detail screen along two ways of opening it. Through the route, as from a
 * forwarded chat message, it asks the server for the details; through the resource file opener it
 * shows the record it was handed and sends no request. The fixture sets up the modules, routes and
 * a navigation stack, and the tests push screens there and fetch the detail screen back with
 * top(). A gate can hold the server's answer, so that the loading state can be examined before the
 * loaded one. Failed loads with their retry, forwarding to a friend and playing the video are
 * covered too.
 */
#include "tests/im/HubFixture.h"
#include "LoadFailure.h"
#include "ReplyGate.h"

#include "Text.h"
#include "app/QX_AppRoutes.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatRTimeVoiceVideoTypeView.h"
#include "core/QX_AppRouteTable.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "messages/QX_UserBookView.h"
#include "platform/media/VideoPlayerController.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "schedule/resources/QX_RunResourcesDetailController.h"
#include "uikit/QX_LoadStateView.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {

// SetUp enters this name in the module table, and the replies and detailRequests() use it as well,
// so a request sent to another module would not be counted.
const QString kResDetailShareModule = QStringLiteral("lomira-share-mobile2");
const QString kResDetailEndpoint = QStringLiteral("queryresourcesdetails.json");

// A successful answer, marked by status 1; the refused case below uses 0. The values are chosen to
// show what the screen changes: createTime has a time of day, of which only 2016-09-05 is
// displayed, and filePath has an upload/ folder that the player's address lacks.
QJsonObject resDetailReply() {
    return QJsonObject{{"status", 1},
                       {"msg", ""},
                       {"data", QJsonObject{{"createTime", "2016-09-05 10:20:00"},
                                            {"introduce", t("第三章：矩阵的秩与线性方程组的解。")},
                                            {"fileId", "57"},
                                            {"filePath", "http://127.0.0.1:9/lomira-mobile2/upload/v57.mp4"},
                                            {"createUser", t("王建国")}}}};
}

// A null screen or a missing veil counts as not loading, so a wait for the end of loading would
// pass at once. The tests therefore assert that the screen exists before they wait.
bool resDetailLoading(const QX_BaseViewController *screen) {
    const LoadingView *veil = screen ? screen->viewDataLoading() : nullptr;
    return veil && veil->isAnimating();
}


// Starts each test with an empty root screen on the stack and with the gate held. The gate affects
// only a handler that waits on it, as the first test's does; replies registered directly are not
// delayed.
class RunResDetailTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        QX_ModuleTable::Table table;
        for (const QString &module : {QString::fromLatin1(kChatModule), QString::fromLatin1(kScheduleModule),
                                      kResDetailShareModule}) {
            table.insert(module, server_.moduleUrl(module));
        }
        // The table and the routes must be in place before a test opens a screen: openByRoute()
        // looks the detail screen up by its registered name.
        ASSERT_TRUE(QX_ModuleTable::write(table));
        QX_AppRoutes::registerAll();
        // User 25 is the friend whom the tests chat with and forward to.
        addPerson(QStringLiteral("25"), t("周远"));
        addPerson(QStringLiteral("26"), t("李雷"));
        nav_ = new NavigationController(new ViewController);
        window_->setRootViewController(nav_);
        ui::processEvents(4);
    }
    void TearDown() override {
        // If an assertion ends the first test early, its handler may still be waiting at the gate.
        // Releasing it before the base class tears down lets that handler finish; after a normal
        // run this is a second, harmless release.
        gate_->release(kResDetailEndpoint);
        HubFixture::TearDown();
    }

    // The chat with user 25 on top of the stack.
    QX_EMChatMessageController *openChat() {
        auto *chat = new QX_EMChatMessageController(0, t("周远"));
        chat->friendId = QStringLiteral("25");
        nav_->pushViewController(chat, false);
        ui::processEvents(6);
        return chat;
    }
    // Gives null when another kind of screen is on top, so the callers' null checks also prove
    // that the detail screen was really opened.
    QX_RunResourcesDetailController *top() const {
        return qobject_cast<QX_RunResourcesDetailController *>(nav_->topViewController());
    }
    // A missing label yields a text that matches no expectation, so the comparison fails with a
    // readable message instead of a crash.
    QString shown(QLabel *label) const { return label ? label->text() : QStringLiteral("<none>"); }
    QList<TestServer::Request> detailRequests() const {
        return server_.requests(kResDetailShareModule, kResDetailEndpoint);
    }
    // The detail screen for a forwarded resource, opened by the route as the chat opens it.
    QX_RunResourcesDetailController *openByRoute(const QString &id, const QString &title) {
        // The id is passed on as it is, with no check here, so that the screen itself has to deal
        // with a malformed one.
        QX_BaseViewController *screen = QX_AppRouteTable::screenForRoute(
            QStringLiteral("QX_RunResourcesDetailController"),
            {{QStringLiteral("resTitle"), title}, {QStringLiteral("resourcesId"), id}, {QStringLiteral("isRequest"), "1"}});
        nav_->pushViewController(screen, false);
        ui::processEvents(6);
        return top();
    }

    NavigationController *nav_ = nullptr;
    // Shared because the server's handler keeps its own reference. It is held from construction
    // on, so no answer can slip through before the test has looked at the loading state.
    std::shared_ptr<ReplyGate> gate_ = [] {
        auto gate = std::make_shared<ReplyGate>();
        gate->hold(kResDetailEndpoint);
        return gate;
    }();
};

TEST_F(RunResDetailTest, AForwardedResourceTappedInTheChatOpensItsDetail) {
    // Copied to a local so that the handler captures the gate itself and not the fixture through
    // this.
    std::shared_ptr<ReplyGate> gate = gate_;
    server_.on(kResDetailShareModule, kResDetailEndpoint, [gate](const TestServer::Request &) {
        gate->waitWhileHeld(kResDetailEndpoint);
        LoopbackServer::Reply reply;
        reply.body = QJsonDocument(resDetailReply()).toJson(QJsonDocument::Compact);
        return reply;
    });
    openChat();
    // The text has three fields parted by ";": a marker, the resource id 57 and the title. The id
    // must turn up in the query below, and the title on the screen before the details arrive.
    service_->deliverTextMessage(kPeer, kMe, t("transpond@Vedio;57;线性代数第三章"), singleExt("25", t("周远")));
    settle();
    QList<QX_EMChatRTimeVoiceVideoTypeView *> bubbles = ui::findAll<QX_EMChatRTimeVoiceVideoTypeView>();
    ASSERT_EQ(bubbles.size(), 1);
    ASSERT_TRUE(ui::tap(bubbles.first()));
    ui::processEvents(6);

    QX_RunResourcesDetailController *detail = top();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains(t("线性代数第三章")));
    EXPECT_EQ(detail->forwardButton()->text(), t("转发"));
    // The request has now reached the server while its answer is still held, so the checks up to
    // the release see the loading state without a race.
    ASSERT_TRUE(ui::waitFor([&] { return detailRequests().size() == 1; }));
    EXPECT_EQ(detailRequests().first().queryValue("userId"), "12");
    EXPECT_EQ(detailRequests().first().queryValue("resourcesId"), "57");

    // Until the answer arrives the lines carry only their prefixes and the preview its placeholder.
    QX_RunResourceDetailView *view = detail->resourceDetailView();
    EXPECT_EQ(shown(view->publishDateLab()), t("发布时间："));
    EXPECT_EQ(shown(view->sourceLab()), t("来源："));
    EXPECT_EQ(view->previewImage()->image().toImage(), Images::named("default_vedio_image.jpg").toImage());
    // Without this, a missing placeholder file would go unnoticed: two null images compare equal.
    EXPECT_FALSE(Images::named("default_vedio_image.jpg").isNull());
    ui::screenshot("resource-detail-loading");

    gate_->release(kResDetailEndpoint);
    ASSERT_TRUE(ui::waitFor([&] { return !resDetailLoading(detail); }));
    ui::processEvents(4);
    EXPECT_EQ(shown(view->publishDateLab()), t("发布时间：2016-09-05"));
    EXPECT_EQ(shown(view->sourceLab()), t("来源：王建国"));
    EXPECT_EQ(shown(view->introDetailLab()), t("第三章：矩阵的秩与线性方程组的解。"));
    // The details carry no preview address: the placeholder stays.
    EXPECT_EQ(view->previewImage()->image().toImage(), Images::named("default_vedio_image.jpg").toImage());
    ui::screenshot("resource-detail");

    // The preview plays the fetched video, its address rewritten for the video server.
    ASSERT_TRUE(ui::tap(view->playButton()));
    ui::processEvents(4);
    auto *player = qobject_cast<VideoPlayerView *>(detail->presentedViewController());
    ASSERT_NE(player, nullptr);
    // The file name v57.mp4 is kept, the upload/ folder is dropped and the folder before it is
    // replaced by the video server's.
    EXPECT_EQ(player->player()->source().toString(QUrl::FullyEncoded),
              "http://127.0.0.1:9/lomira-video/v57.mp4");
    detail->dismissViewController(false);
}


// A resource that did not come is not an empty resource: the page says it failed, and a tap asks
// again and shows it (an id that makes no query keeps failing without asking anything).
TEST_F(RunResDetailTest, RefusedOrFailedDetailsSayTheirTextAndATapAsksAgain) {
    struct Case {
        const char *what;
        QString id;
        QJsonObject reply;  // empty: no route, the request fails
        // False when the id must be stopped before a request is made; the count then has to stay 0
        // on the first load and on the retry.
        bool sent;
        QString notice;
    };
    const QList<Case> cases = {
        {"refused", "58", QJsonObject{{"status", 0}, {"msg", t("资源不存在")}}, true, t("资源不存在")},
        {"no JSON object", "59", QJsonObject{}, true, t("数据请求失败！")},
        // An id that is not a decimal number never reaches the server's query.
        {"id from a crafted message", "57&userId=99", QJsonObject{}, false, t("数据请求失败！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        if (c.reply.isEmpty()) {
            // An empty reply in the table stands for this body: the server does answer, but not
            // with JSON. The request is therefore still counted.
            server_.on(kResDetailShareModule, kResDetailEndpoint, QByteArray("<html>"));
        } else {
            server_.on(kResDetailShareModule, kResDetailEndpoint, c.reply);
        }
        QX_RunResourcesDetailController *detail = openByRoute(c.id, t("课件"));
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(ui::waitFor([&] { return !resDetailLoading(detail); }));
        ui::processEvents(4);
        // Compares the whole list, so a second notice or one left over from the case before would
        // fail here.
        EXPECT_EQ(ui::visibleNotices(), QStringList{c.notice});
        // Put into a query unescaped, 57&userId=99 would read as id 57 plus a second userId. The
        // expected count for it is 0.
        EXPECT_EQ(detailRequests().size(), c.sent ? 1 : 0);
        EXPECT_EQ(shown(detail->resourceDetailView()->publishDateLab()), t("发布时间："));
        QAbstractButton *retry = ui::shownPageFailure(detail->resourceState());
        ASSERT_NE(retry, nullptr);
        ui::screenshot("resource-detail-failed");
        // Hidden by hand so that it cannot linger into the next case, which expects exactly one
        // notice.
        detail->viewNetError()->hideNotice();

        // Registered for the malformed id too. Its retry still fails although a good answer is
        // ready, which shows that the id is the cause and not the server.
        server_.on(kResDetailShareModule, kResDetailEndpoint, resDetailReply());
        ASSERT_TRUE(ui::tap(retry));
        ASSERT_TRUE(ui::waitFor([&] { return !resDetailLoading(detail); }));
        ui::processEvents(4);
        if (c.sent) {
            // The failed load plus the retry.
            EXPECT_EQ(detailRequests().size(), 2);
            EXPECT_FALSE(detail->resourceState()->isVisible());
            EXPECT_EQ(shown(detail->resourceDetailView()->sourceLab()), t("来源：王建国"));
        } else {
            EXPECT_EQ(detailRequests().size(), 0);
            EXPECT_NE(ui::shownPageFailure(detail->resourceState()), nullptr);
            detail->viewNetError()->hideNotice();
        }
        nav_->popViewController(false);
        ui::processEvents(4);
    }
}

TEST_F(RunResDetailTest, ForwardingSendsTheResourceToTheFriendPicked) {
    server_.on(kResDetailShareModule, kResDetailEndpoint, resDetailReply());
    // The callback writes to this list by reference, and the test reads the number of posts from
    // its size.
    QStringList refreshes;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, QStringLiteral("refreshMessageAction"),
                                                    [&](const Notification &) { refreshes << "refresh"; });
    // A title holding ";" cannot shift the fields of the forwarded text.
    QX_RunResourcesDetailController *detail = openByRoute(QStringLiteral("57"), t("第三章;矩阵"));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(ui::waitFor([&] { return !resDetailLoading(detail); }));
    ASSERT_TRUE(ui::tap(detail->forwardButton()));
    ui::processEvents(6);
    auto *picker = qobject_cast<QX_UserBookController *>(nav_->topViewController());
    ASSERT_NE(picker, nullptr);
    // The picker has to be in its recipient mode with the sharing flag set, and without the group
    // button, so that the choice here is a single friend.
    EXPECT_EQ(picker->vcTypes(), int(QX_UserBookController::PickRecipient));
    EXPECT_TRUE(picker->isShareRes());
    EXPECT_FALSE(picker->userBookView()->groupButton()->isVisible());

    // The friend's row, then "发送".
    QX_UserBookTableViewCell *row = nullptr;
    for (QX_UserBookTableViewCell *cell : ui::findAll<QX_UserBookTableViewCell>()) {
        if (cell->userNameLabel()->text() == t("周远")) {
            row = cell;
        }
    }
    // Stays null if no row bears the friend's name; tapping would then have no target.
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(ui::tap(row));
    // Tapping the row only brings up a question; the message goes out with this action.
    ASSERT_TRUE(ui::tapAlertAction(t("发送")));
    ui::processEvents(6);
    EXPECT_EQ(nav_->topViewController(), detail) << "the picker is popped";
    // At least one, not exactly one: the service may already have answered while events were
    // processed, and then the second post is in as well. After settle() the number must be exactly
    // 2.
    EXPECT_GE(refreshes.size(), 1) << "posted once the send has started";
    settle();
    EXPECT_EQ(refreshes.size(), 2) << "and once more when the service answered";

    ASSERT_FALSE(service_->routedMessages().isEmpty());
    const EMMessagePtr sent = service_->routedMessages().last();
    EXPECT_EQ(sent->to, kPeer);
    EXPECT_EQ(sent->chatType, EMChatTypeChat);
    ASSERT_NE(sent->bodyAs<EMTextMessageBody>(), nullptr);
    // The ";" inside the title has become the full-width "；". Splitting at ";" thus still gives
    // three fields: marker, 57 and the whole title.
    EXPECT_EQ(sent->bodyAs<EMTextMessageBody>()->text, t("transpond@Vedio;57;第三章；矩阵"));
    QStringList keys = sent->ext.keys();
    // Sorted to match the expected list, which is in alphabetical order. The comparison is exact,
    // so adding or dropping a key in the extension fails here.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"attribute", "fromId", "fromImage", "fromName", "fromToId", "groupImage",
                                 "groupName", "groupRealName"}));
    // The sender is the same id 12 that the details request carries as userId; the receiver is the
    // friend picked.
    EXPECT_EQ(sent->ext.value("fromId").toString(), "12");
    EXPECT_EQ(sent->ext.value("fromToId").toString(), "25");
}

// Opened from the public resources, the screen shows the record it was given and asks nothing.
TEST_F(RunResDetailTest, APublicResourceShowsWithoutARequest) {
    // Two values probe the display: uploadTime has no day and must appear unchanged as 2016-03,
    // and introduce is three spaces, which must appear as an empty text.
    QX_RunSelectShareResEntity resource;
    resource.resourceId = QStringLiteral("9001");
    resource.fileName = t("导论.mp4");
    resource.filePath = QStringLiteral("http://127.0.0.1:9/lomira-mobile/upload/intro.mp4");
    resource.uploadTime = QStringLiteral("2016-03");
    resource.fileSource = t("计算机学院");
    resource.introduce = QStringLiteral("   ");
    // The opener starts from a screen that is already on the stack, and the detail screen is then
    // expected on top of it.
    auto *host = new QX_BaseViewController;
    nav_->pushViewController(host, false);
    ui::processEvents(4);
    QX_RunResFileOpener::openShareResource(host, resource);
    ui::processEvents(6);
    QX_RunResourcesDetailController *detail = top();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->resourceType(), 2);
    QX_RunResourceDetailView *view = detail->resourceDetailView();
    EXPECT_EQ(shown(view->publishDateLab()), t("发布时间：2016-03"));
    // The source line is filled from fileSource here, whereas fetched details fill it from
    // createUser.
    EXPECT_EQ(shown(view->sourceLab()), t("来源：计算机学院"));
    EXPECT_EQ(shown(view->introDetailLab()), QString());
    EXPECT_TRUE(detailRequests().isEmpty());
    ASSERT_TRUE(ui::tap(view->playButton()));
    ui::processEvents(4);
    auto *player = qobject_cast<VideoPlayerView *>(detail->presentedViewController());
    ASSERT_NE(player, nullptr);
    // Only "lomira-mobile2" is rewritten here; "upload/" goes.
    EXPECT_EQ(player->player()->source().toString(QUrl::FullyEncoded), "http://127.0.0.1:9/lomira-mobile/intro.mp4");
    detail->dismissViewController(false);
}

}  // namespace
