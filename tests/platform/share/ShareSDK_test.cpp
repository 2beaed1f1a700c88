#include "platform/share/ShareParams.h"
#include "platform/share/ShareSDK.h"

#include "Ui.h"

#include <gtest/gtest.h>

namespace {

const QList<int> kShareRegistered = {ShareSDK::SinaWeibo, ShareSDK::Wechat, ShareSDK::QQ, ShareSDK::QQSpace,
                                     ShareSDK::WechatSession, ShareSDK::WechatTimeline, ShareSDK::QQFriend};

struct ShareOutcome {
    QList<ShareSDK::ResponseState> states;
    ShareSDK::Error error;
};

ShareOutcome shareOnce(int platform, const ShareParams &params) {
    ShareOutcome outcome;
    ShareSDK::share(platform, params, [&](ShareSDK::ResponseState state, const ShareSDK::Error &error) {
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
    params.setupWeChatParams(text, title, link, {}, image, ShareParams::Auto, ShareSDK::WechatSession);
    params.setupWeChatParams(text, title, link, {}, image, ShareParams::Auto, ShareSDK::WechatTimeline);
    params.setupQQParams(text, title, link, {}, image, ShareParams::Auto, ShareSDK::QQFriend);
    params.setupQQParams(text, title, link, {}, image, ShareParams::Auto, ShareSDK::QQSpace);
    params.setupSinaWeiboShareParams(text + link, title, image, link, 0, 0, {}, ShareParams::Auto);
    return params;
}

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShareSDK::reset();
        ShareSDK::registerApp(QStringLiteral("dev-share-app-key"), kShareRegistered, {}, {});
    }
    void TearDown() override { ShareSDK::reset(); }
};

}  // namespace

TEST_F(ShareTest, EveryPlatformReportsTheMissingClientAndIsRecorded) {
    const ShareParams params = shareInvitation();
    struct Case {
        int platform;
        QString description;
    };
    const Case cases[] = {
        {ShareSDK::WechatSession, "尚未安装客户端"},
        {ShareSDK::WechatTimeline, "尚未安装客户端"},
        {ShareSDK::QQFriend, "尚未安装QQ或者QQ空间客户端"},
        {ShareSDK::QQSpace, "尚未安装QQ或者QQ空间客户端"},
        {ShareSDK::SinaWeibo, "尚未安装客户端"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform);
        const ShareOutcome outcome = shareOnce(c.platform, params);
        EXPECT_EQ(outcome.states, (QList<ShareSDK::ResponseState>{ShareSDK::ResponseState::Begin,
                                                                  ShareSDK::ResponseState::Fail}));
        EXPECT_EQ(outcome.error.code, ShareSDK::kErrorClientNotInstalled);
        EXPECT_EQ(outcome.error.description, c.description);
    }
    const QList<ShareSDK::Record> records = ShareSDK::shareRecords();
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[0].platform, ShareSDK::WechatSession);
    EXPECT_EQ(records[0].content->title, "把校园装进口袋");
    EXPECT_EQ(records[0].content->image, params.contentFor(ShareSDK::WechatSession)->image);
    EXPECT_EQ(records[2].content->url, "http://127.0.0.1:8080/lomira-schedule-web/appdownload.html");
    EXPECT_EQ(records[4].content->text,
              "我周围的人都在用Brevanto，就等你了http://127.0.0.1:8080/lomira-schedule-web/appdownload.html");
}

TEST_F(ShareTest, UnregisteredPlatformsAndMissingContentFailWithTheirOwnReason) {
    ShareParams onlyWeibo;
    onlyWeibo.setupSinaWeiboShareParams("t", "t", {}, {}, 0, 0, {}, ShareParams::Text);
    EXPECT_EQ(shareOnce(ShareSDK::QQFriend, onlyWeibo).error.code, ShareSDK::kErrorNoContent);
    EXPECT_EQ(shareOnce(99, shareInvitation()).error.code, ShareSDK::kErrorNotRegistered);
    ShareSDK::reset();
    EXPECT_EQ(shareOnce(ShareSDK::SinaWeibo, onlyWeibo).error.code, ShareSDK::kErrorNotRegistered);
}

TEST_F(ShareTest, FamilyEntriesServeTheirSubPlatforms) {
    ShareParams params;
    params.setupWeChatParams("正文", "标题", "http://a/b", {}, {}, ShareParams::WebPage, ShareSDK::Wechat);
    EXPECT_EQ(params.contentFor(ShareSDK::WechatTimeline)->title, "标题");
    EXPECT_FALSE(params.contentFor(ShareSDK::QQFriend));
}

TEST_F(ShareTest, AStandInClientDecidesTheOutcome) {
    const ShareParams params = shareInvitation();
    ShareSDK::setClientForTesting(ShareSDK::WechatSession,
                                  [](int, const ShareContent &) { return ShareSDK::ResponseState::Success; });
    ShareSDK::setClientForTesting(ShareSDK::QQFriend,
                                  [](int, const ShareContent &) { return ShareSDK::ResponseState::Cancel; });
    EXPECT_EQ(shareOnce(ShareSDK::WechatSession, params).states.last(), ShareSDK::ResponseState::Success);
    EXPECT_EQ(shareOnce(ShareSDK::QQFriend, params).states.last(), ShareSDK::ResponseState::Cancel);
    EXPECT_EQ(shareOnce(ShareSDK::QQSpace, params).error.code, ShareSDK::kErrorClientNotInstalled);
}
