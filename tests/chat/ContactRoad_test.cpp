/*
 * Drives the way from a contact's user id to an open single chat against a stub server. The id is
 * first turned into an account; an id that has none, or that is the signed-in user's own, ends in
 * false with no request. Otherwise a searchfriends look-up decides: a person found puts the chat
 * on the origin's navigation stack, anything else runs the failure callback and leaves the origin
 * on top. Two counters and the top of the stack record the outcome. Replies come through the event
 * loop, so the tests wait for a change before they check what must not have happened.
 */
#include "tests/im/HubFixture.h"

#include "chat/QX_EMChatMessageController.h"
#include "im/QX_ContactRoad.h"
#include "platform/im/EMChatManager.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/ClientRequests.h"

#include <QUrlQuery>

namespace {

// A detail screen of another area: the chat opens on its navigation stack.
class ContactRoadTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        origin_ = new ViewController;
        nav_ = new NavigationController(origin_);
        window_->setRootViewController(nav_);
        ui::processEvents();
    }
    void TearDown() override {
        // Events still queued are handled while the window and its stack exist, before the base
        // fixture takes them down.
        ui::processEvents();
        HubFixture::TearDown();
    }

    QString chatBase() const { return server_.moduleUrl(kChatModule); }

    // Opens the road to `contactUserId`; counts the failures.
    bool open(const QString &contactUserId, const std::optional<QX_ContactRoad::Card> &card = std::nullopt) {
        // The signed-in user is 12 throughout. The result only tells whether a look-up was
        // started; how it ended shows later in opened_ or failures_.
        return QX_ContactRoad::openChat(origin_, chatBase(), QStringLiteral("12"), contactUserId, card,
                                        [this] { ++opened_; }, [this] { ++failures_; });
    }
    QX_EMChatMessageController *openedChat() const {
        // Null while any other kind of screen is on top, which lets the tests use it as their wait
        // condition.
        return qobject_cast<QX_EMChatMessageController *>(nav_->topViewController());
    }
    // The look-up's query as the chat module received it.
    QUrlQuery lookUpQuery() const {
        const auto asked = server_.requests(kChatModule, "searchfriends.json");
        // With no request received the query is empty, so a comparison on it fails instead of
        // last() being called on an empty list.
        return asked.isEmpty() ? QUrlQuery() : QUrlQuery(asked.last().query);
    }

    ViewController *origin_ = nullptr;
    NavigationController *nav_ = nullptr;
    int failures_ = 0;
    int opened_ = 0;
};

// The account is the id's number plus 100000, not a prefix put before its text: 25 gives 100025,
// and 007 gives 100007 because leading zeros do not count. The largest id accepted has 18 digits;
// its sum with 100000 has 19 and still fits a signed 64-bit integer. Signs, spaces and full-width
// digits are refused rather than trimmed or converted.
TEST_F(ContactRoadTest, OnlyAPositiveDecimalIdThatIsNoSystemAccountHasAnAccount) {
    const struct {
        QString id;
        QString account;
    } cases[] = {
        {"25", "100025"},
        {"007", "100007"},
        {"999999999999999999", "1000000000000099999"},
        {"", ""},
        {QString(), ""},
        {"0", ""},
        {"000", ""},
        {"-25", ""},
        {"+25", ""},
        {" 25", ""},
        {"25 ", ""},
        {"25abc", ""},
        {"abc", ""},
        {QStringLiteral("２５"), ""},
        {"1000000000000000000", ""},  // 19 digits
        {"100", ""},                  // account 100100: a system sender
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(QX_ContactRoad::accountForContactUserId(c.id), c.account);
        EXPECT_EQ(QX_ContactRoad::hasAccount(c.id), !c.account.isEmpty());
    }
}

TEST_F(ContactRoadTest, AnIdWithoutAnAccountOpensNothingAndAsksNobody) {
    for (const QString &id : {QStringLiteral(""), QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("x1"),
                              QStringLiteral("100")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(open(id));
    }
    // Requests travel asynchronously, so an empty list means something only once whatever was sent
    // has arrived. The count on the client's side below covers the same ground from the other end.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_EQ(ClientRequests::sentTo(server_.port()), 0);
    EXPECT_EQ(failures_, 0) << "the caller offers its fallback; the road reports no failure";
    EXPECT_EQ(nav_->topViewController(), origin_);
}

TEST_F(ContactRoadTest, AFoundPersonOpensASingleChatWithoutAMessage) {
    // Here the person comes as a bare object, in the card test as a list of one; the look-up takes
    // both.
    server_.on(kChatModule, "searchfriends.json",
               ok(QJsonObject{{"userId", "25"}, {"name", "陈伟"}, {"isFriends", "0"}, {"disturb", ""}}));
    ASSERT_TRUE(open(QStringLiteral("25")));
    ASSERT_TRUE(ui::waitFor([&] { return openedChat() != nullptr; }));
    QX_EMChatMessageController *chat = openedChat();
    EXPECT_EQ(chat->friendId, "25");
    EXPECT_EQ(chat->vcTitles, "陈伟");
    EXPECT_EQ(chat->friendViewType, 1u) << "not a friend";
    EXPECT_TRUE(chat->chatOtherPart);
    const QUrlQuery query = lookUpQuery();
    EXPECT_EQ(query.queryItemValue("userId"), "12");
    // The search is made by account, not by user id: 25 + 100000 = 100025. One row on one page is
    // enough, since an account stands for one person.
    EXPECT_EQ(query.queryItemValue("searchValue"), "100025");
    EXPECT_EQ(query.queryItemValue("pageNo"), "1");
    EXPECT_EQ(query.queryItemValue("pageSize"), "1");
    // The reply's empty disturb is stored in the user book as "0".
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("25").disturb, "0");
    // A message sent late would be missed without this, and the check for none would pass too
    // early.
    settle();
    EXPECT_TRUE(stored(kPeer).isEmpty()) << "no card: nothing is sent";
    EXPECT_EQ(failures_, 0);
    EXPECT_EQ(opened_, 1);
}

TEST_F(ContactRoadTest, ACardGoesToThePersonBeforeTheChatOpens) {
    server_.on(kChatModule, "searchfriends.json",
               ok(QJsonArray{QJsonObject{{"userId", "25"}, {"name", "陈伟"}, {"isFriends", "1"}}}));
    ASSERT_TRUE(open(QStringLiteral("25"), QX_ContactRoad::Card{QStringLiteral("智能灌溉"), QStringLiteral("预算:5000元"),
                                                                 QStringLiteral("http://img/p.png"),
                                                                 QStringLiteral("app://QX_CooperateDetailController?projectId=3")}));
    ASSERT_TRUE(ui::waitFor([&] { return openedChat() != nullptr; }));
    settle();
    const QList<EMMessagePtr> sent = stored(kPeer);
    ASSERT_EQ(sent.size(), 1);
    // The card travels in the message's extension, as a list with one map that holds its title and
    // url.
    const QVariantList links = sent.first()->ext.value("fmt@fmt").toList();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().toMap().value("title").toString(), "智能灌溉");
    EXPECT_EQ(links.first().toMap().value("url").toString(), "app://QX_CooperateDetailController?projectId=3");
}

TEST_F(ContactRoadTest, ACallerMayLeaveOutTheOpeningsWord) {
    server_.on(kChatModule, "searchfriends.json", ok(QJsonObject{{"userId", "25"}, {"name", "陈伟"}}));
    // The one callback given counts failures, so it must stay silent when the chat opens.
    ASSERT_TRUE(QX_ContactRoad::openChat(origin_, chatBase(), QStringLiteral("12"), QStringLiteral("25"), std::nullopt,
                                         [this] { ++failures_; }));
    ASSERT_TRUE(ui::waitFor([&] { return openedChat() != nullptr; }));
    EXPECT_EQ(failures_, 0);
}

TEST_F(ContactRoadTest, ALookUpThatFindsNobodyFailsWithoutARowOrAChat) {
    // The last cases of the table carry a usable person, yet a refusal, a status that is no number
    // or an HTTP 500 must still fail: data alone is not enough.
    const struct {
        const char *name;
        QByteArray body;
        int http = 200;
    } cases[] = {
        {"no data", R"({"status":1,"msg":""})"},
        {"null data", R"({"status":1,"data":null})"},
        {"an empty object", R"({"status":1,"data":{}})"},
        {"an empty list", R"({"status":1,"data":[]})"},
        {"a list of a number", R"({"status":1,"data":[7]})"},
        {"data of another type", R"({"status":1,"data":"25"})"},
        {"a person without an id", R"({"status":1,"data":{"name":"陈伟"}})"},
        {"a refusal", R"({"status":0,"msg":"查无此人","data":{"userId":"25"}})"},
        {"status as text", R"({"status":"abc","data":{"userId":"25"}})"},
        {"not JSON", "<html>"},
        {"HTTP 500", R"({"status":1,"data":{"userId":"25"}})", 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only failures_ starts again in each round. opened_ and the user book are left as they
        // are, so a single wrong opening or row shows in all later rounds too.
        failures_ = 0;
        server_.on(kChatModule, "searchfriends.json", c.body, c.http);
        ASSERT_TRUE(open(QStringLiteral("25")));
        ASSERT_TRUE(ui::waitFor([&] { return failures_ > 0; }));
        // A few more rounds of events give a second failure call or a late push the chance to show
        // before the counts are checked.
        ui::processEvents(4);
        EXPECT_EQ(failures_, 1);
        EXPECT_EQ(opened_, 0);
        EXPECT_EQ(nav_->topViewController(), origin_) << "no chat with nobody";
        EXPECT_TRUE(book()->getAllUserBookModelsByUserId().isEmpty()) << "no blank user-book row";
    }
}

TEST_F(ContactRoadTest, TheEntryItselfFailsOnAnAcceptedEmptyLookUp) {
    server_.on(kChatModule, "searchfriends.json", QByteArray(R"({"status":1,"data":{}})"));
    auto *chat = new QX_EMChatMessageController(0, QString());
    int pushed = 0;
    int failed = 0;
    // Calls the chat's own entry without openChat() in front, so the refusal of an empty person is
    // shown to lie in the entry itself.
    QX_EMChatMessageController::pushFromOtherController(
        chat, QX_ContactRoad::lookUpUrl(chatBase(), "12", "25"), [&](QX_EMChatMessageController *) { ++pushed; },
        [&] { ++failed; }, {}, {}, {}, {}, true);
    ASSERT_TRUE(ui::waitFor([&] { return failed > 0; }));
    settle();
    EXPECT_EQ(pushed, 0);
    EXPECT_TRUE(book()->getAllUserBookModelsByUserId().isEmpty());
    EXPECT_TRUE(stored(kPeer).isEmpty()) << "no card to nobody";
    // The chat was never pushed, so no navigation stack has taken it and the test still has to
    // delete it.
    delete chat;
}

// The signed-in user (12) is nobody to contact, however the id is written: nothing is looked up
// or opened and no callback runs; the caller has nothing to fall back to.
TEST_F(ContactRoadTest, TheSignedInUserIsNobodyToContact) {
    const struct {
        QString me;
        QString contact;
        bool self;
    } cases[] = {{"12", "12", true}, {"12", "012", true}, {"012", "12", true}, {"12", "13", false},
                 {"", "12", false},  {"abc", "12", false}, {"12", "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE((c.me + "/" + c.contact).toStdString());
        // Ids are compared as numbers, so 12 and 012 are the same user. An empty or non-numeric id
        // matches nobody.
        EXPECT_EQ(QX_ContactRoad::isSelf(c.me, c.contact), c.self);
    }
    EXPECT_FALSE(open(QStringLiteral("012")));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
    // Neither counter ever goes below zero, so a sum of 0 means that neither callback ran.
    EXPECT_EQ(failures_ + opened_, 0);
    EXPECT_EQ(nav_->topViewController(), origin_);
}

}  // namespace
