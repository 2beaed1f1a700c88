/*
 * Checks how a share is answered and recorded when the client app is missing, the content is
 * missing, the platform is unregistered or a library is connected. SocialShare keeps its
 * registration and records between calls, so the fixture resets it on both sides of a test. A test
 * builds ShareParams, sends them to one platform through shareOnce, and reads the states and error
 * the callback gathered.
 */
#include "platform/share/ShareParams.h"
#include "platform/share/SocialShare.h"

#include "Ui.h"

#include <gtest/gtest.h>

namespace {

const QList<int> kShareRegistered = {SocialShare::SinaWeibo, SocialShare::Wechat, SocialShare::QQ, SocialShare::QQSpace,
                                     SocialShare::WechatSession, SocialShare::WechatTimeline, SocialShare::QQFriend};

// states keeps arrival order, while error is overwritten by each callback and ends as the one that
// came with the last state.
struct ShareOutcome {
    QList<SocialShare::ResponseState> states;
    SocialShare::Error error;
};

// Sends one share and runs the event loop so that its states arrive. The callback writes into the
// local outcome by reference, so it must have run for the last time before this function returns.
ShareOutcome shareOnce(int platform, const ShareParams &params) {
    ShareOutcome outcome;
    SocialShare::share(platform, params, [&](SocialShare::ResponseState state, const SocialShare::Error &error) {
        outcome.states << state;
        outcome.error = error;
    });
    EXPECT_TRUE(outcome.states.isEmpty()) << "states come from the event loop";
    ui::processEvents();
    return outcome;
}

// The invitation as the about screen builds it, for all five platforms.
ShareParams shareInvitation() {
    const QString text = QStringLiteral("我周围的人都在用Brevanto，就等你了");
    const QString title = QStringLiteral("把校园装进口袋");
    const QString image = QStringLiteral("http://127.0.0.1:8080/lomira-entry-mobile/upload/brevantohomepage/brevantologo.png");
    const QString link = QStringLiteral("http://127.0.0.1:8080/lomira-schedule-web/appdownload.html");
    ShareParams params;
    params.setupWeChatParams(text, title, link, {}, image, ShareParams::Auto, SocialShare::WechatSession);
    params.setupWeChatParams(text, title, link, {}, image, ShareParams::Auto, SocialShare::WechatTimeline);
    params.setupQQParams(text, title, link, {}, image, ShareParams::Auto, SocialShare::QQFriend);
    params.setupQQParams(text, title, link, {}, image, ShareParams::Auto, SocialShare::QQSpace);
    // Weibo alone gets the link appended to its text, which is why the last record in the first
    // test ends with the URL.
    params.setupSinaWeiboShareParams(text + link, title, image, link, 0, 0, {}, ShareParams::Auto);
    return params;
}

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        SocialShare::reset();
        // The empty third argument connects no libraries, so a registered platform that has
        // content still fails for want of a client.
        SocialShare::registerApp(QStringLiteral("dev-share-app-key"), kShareRegistered, {}, {});
    }
    void TearDown() override { SocialShare::reset(); }
};

}  // namespace

TEST_F(ShareTest, EveryPlatformReportsTheMissingClientAndIsRecorded) {
    const ShareParams params = shareInvitation();
    struct Case {
        int platform;
        QString description;
    };
    const Case cases[] = {
        {SocialShare::WechatSession, "尚未安装客户端"},
        {SocialShare::WechatTimeline, "尚未安装客户端"},
        {SocialShare::QQFriend, "尚未安装QQ或者QQ空间客户端"},
        {SocialShare::QQSpace, "尚未安装QQ或者QQ空间客户端"},
        {SocialShare::SinaWeibo, "尚未安装客户端"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform);
        const ShareOutcome outcome = shareOnce(c.platform, params);
        // Comparing the whole list shows that a failing share still begins, and that nothing
        // follows Fail.
        EXPECT_EQ(outcome.states, (QList<SocialShare::ResponseState>{SocialShare::ResponseState::Begin,
                                                                  SocialShare::ResponseState::Fail}));
        EXPECT_EQ(outcome.error.code, SocialShare::kErrorClientNotInstalled);
        EXPECT_EQ(outcome.error.description, c.description);
    }
    // Failed shares are recorded too, in the order sent, so records[i] belongs to cases[i]: 2 is
    // QQFriend and 4 is SinaWeibo. The size is asserted first because the indexing below would
    // otherwise run past the end.
    const QList<SocialShare::Record> records = SocialShare::shareRecords();
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[0].platform, SocialShare::WechatSession);
    EXPECT_EQ(records[0].content->title, "把校园装进口袋");
    EXPECT_EQ(records[0].content->image, params.contentFor(SocialShare::WechatSession)->image);
    EXPECT_EQ(records[2].content->url, "http://127.0.0.1:8080/lomira-schedule-web/appdownload.html");
    EXPECT_EQ(records[4].content->text,
              "我周围的人都在用Brevanto，就等你了http://127.0.0.1:8080/lomira-schedule-web/appdownload.html");
}

TEST_F(ShareTest, UnregisteredPlatformsAndMissingContentFailWithTheirOwnReason) {
    // Only Weibo has content here, so QQFriend, which is registered, can fail for no reason but
    // its missing content.
    ShareParams onlyWeibo;
    onlyWeibo.setupSinaWeiboShareParams("t", "t", {}, {}, 0, 0, {}, ShareParams::Text);
    EXPECT_EQ(shareOnce(SocialShare::QQFriend, onlyWeibo).error.code, SocialShare::kErrorNoContent);
    // The invitation sets up no content for 99 either, so this also shows that a missing
    // registration is reported ahead of missing content.
    EXPECT_EQ(shareOnce(99, shareInvitation()).error.code, SocialShare::kErrorNotRegistered);
    SocialShare::reset();
    EXPECT_EQ(shareOnce(SocialShare::SinaWeibo, onlyWeibo).error.code, SocialShare::kErrorNotRegistered);
}

TEST_F(ShareTest, FamilyEntriesServeTheirSubPlatforms) {
    ShareParams params;
    // Content set for the Wechat family is found under WechatTimeline, and does not leak into the
    // QQ family.
    params.setupWeChatParams("正文", "标题", "http://a/b", {}, {}, ShareParams::WebPage, SocialShare::Wechat);
    EXPECT_EQ(params.contentFor(SocialShare::WechatTimeline)->title, "标题");
    EXPECT_FALSE(params.contentFor(SocialShare::QQFriend));
}

// A share goes to the client app a connected library reaches: the platform's own library first,
// else one of its family's. A library that reaches none (the app's own, here) leaves the platform
// without a client.
TEST_F(ShareTest, TheClientAppAConnectedLibraryReachesDecidesTheOutcome) {
    const auto answering = [](SocialShare::ResponseState state) -> SocialShare::Client {
        return [state](int, const ShareContent &) { return state; };
    };
    SocialShare::registerApp(QStringLiteral("dev-share-app-key"), kShareRegistered,
                             [&](int platform) -> QList<SocialShare::Library> {
                                 switch (platform) {
                                 case SocialShare::WechatSession:
                                     return {{"WXApi", answering(SocialShare::ResponseState::Success)}};
                                 // QQFriend has no case of its own and falls back to these:
                                 // TencentOAuth has no client and is passed over, so
                                 // QQApiInterface answers Cancel.
                                 case SocialShare::QQ:
                                     return {{"TencentOAuth", {}},
                                             {"QQApiInterface", answering(SocialShare::ResponseState::Cancel)}};
                                 // QQSpace's own library answers Fail, which wins over the QQ
                                 // family's Cancel.
                                 case SocialShare::QQSpace:
                                     return {{"QZoneApi", answering(SocialShare::ResponseState::Fail)}};
                                 case SocialShare::SinaWeibo:
                                     return {{"WeiboSDK", {}}};
                                 default:
                                     return {};
                                 }
                             },
                             {});
    const ShareParams params = shareInvitation();
    EXPECT_EQ(shareOnce(SocialShare::WechatSession, params).states.last(), SocialShare::ResponseState::Success);
    // The library of WechatSession does not serve its sibling: neither WechatTimeline nor the
    // Wechat family has one.
    EXPECT_EQ(shareOnce(SocialShare::WechatTimeline, params).error.code, SocialShare::kErrorClientNotInstalled);
    EXPECT_EQ(shareOnce(SocialShare::QQFriend, params).states.last(), SocialShare::ResponseState::Cancel);
    const ShareOutcome space = shareOnce(SocialShare::QQSpace, params);
    EXPECT_EQ(space.states.last(), SocialShare::ResponseState::Fail);
    EXPECT_EQ(space.error.code, SocialShare::kErrorClientFailed);
    EXPECT_EQ(space.error.description, "分享失败");
    EXPECT_EQ(shareOnce(SocialShare::SinaWeibo, params).error.code, SocialShare::kErrorClientNotInstalled);
    // Libraries are listed by name even when they reach no client.
    EXPECT_EQ(SocialShare::connectedLibraries(SocialShare::QQ), (QStringList{"TencentOAuth", "QQApiInterface"}));
    EXPECT_EQ(SocialShare::connectedLibraries(SocialShare::SinaWeibo), QStringList{"WeiboSDK"});
}
