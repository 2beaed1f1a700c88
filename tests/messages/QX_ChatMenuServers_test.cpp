#include "messages/QX_ChatMenuServers.h"

#include "platform/foundation/UserDefaults.h"
#include "tests/messages/MessagesFixture.h"

#include <QJsonArray>

namespace {

struct MenuCall {
    int successes = 0;
    int failures = 0;
    QString failureText;
    QString summary;

    [[nodiscard]] int calls() const { return successes + failures; }
    QX_ChatMenuServers::Failed failed() {
        return [this](const QString &text) {
            ++failures;
            failureText = text.isNull() ? QStringLiteral("<null>") : text;
        };
    }
    QX_ChatMenuServers::TextSuccess text() {
        return [this](const QString &value) {
            ++successes;
            summary = value;
        };
    }
    QX_ChatMenuServers::FriendList people() {
        return [this](const QList<QX_UserBookEntity> &records) {
            ++successes;
            QStringList ids;
            for (const auto &record : records) {
                ids << record.userId;
            }
            summary = ids.join(',');
        };
    }
};

class ChatMenuServers : public MessagesFixture {
protected:
    void wait(MenuCall &call) {
        ASSERT_TRUE(ui::waitFor([&] { return call.calls() > 0; }));
        ui::processEvents(5);
        EXPECT_EQ(call.calls(), 1);
    }
    QStringList storedSwitches() const {
        QStringList out;
        for (const QVariant &value : UserDefaults::standard().arrayForKey("setMessage")) {
            out << value.toString();
        }
        return out;
    }

    QX_ChatMenuServers servers_;
};

// A refused list request is a failure the screen shows, never an empty list.
TEST_F(ChatMenuServers, ListsAnswerOnlyAcceptedRepliesAndFailOtherwise) {
    struct ListOp {
        const char *name;
        const char *endpoint;
        std::function<void(QX_ChatMenuServers &, const QString &, MenuCall &)> run;
        QString refusedText;
        QString unreachableText;
    };
    const ListOp ops[] = {
        {"suggested circles", "searchgroup.json",
         [](auto &s, const QString &url, MenuCall &c) {
             s.dataRequestWithUrl(
                 url,
                 [&c](const QList<QX_EMGroupEntity> &circles) {
                     ++c.successes;
                     QStringList ids;
                     for (const auto &circle : circles) {
                         ids << circle.groupId;
                     }
                     c.summary = ids.join(',');
                 },
                 c.failed());
         },
         "<null>", "<null>"},
        {"people you may know", "searchfriends.json",
         [](auto &s, const QString &url, MenuCall &c) { s.getDataWithFriendURLString(url, true, c.people(), c.failed()); },
         "<null>", "<null>"},
        {"name search", "userexactquery.json",
         [](auto &s, const QString &url, MenuCall &c) {
             s.requestNameSearchWithUrl(
                 url, QX_ChatMenuServers::userexactqueryForm("12", "周", 1, 20),
                 [&c](const QJsonValue &data, qint64 pageCount) {
                     ++c.successes;
                     QStringList ids;
                     for (const QJsonValue &row : data.toArray()) {
                         ids << row.toObject().value("userId").toString();
                     }
                     c.summary = ids.join(',') + "|" + QString::number(pageCount);
                 },
                 c.failed());
         },
         "<null>", "<null>"},
        {"black list", "userbookinfo.json",
         [](auto &s, const QString &url, MenuCall &c) {
             s.requestBlackDataWithUrl(url, QX_ChatMenuServers::blackListForm("12"), c.people(), c.failed());
         },
         "<null>", "<null>"},
        {"phone contacts", "getphonenumquery.json",
         [](auto &s, const QString &url, MenuCall &c) {
             s.getDataWithPhoneNumberURLString(
                 url, {{"13800000001", "周远"}}, QX_ChatMenuServers::getphonenumqueryForm("12", {"13800000001"}),
                 [&c](const QX_PhoneContactsResult &result) {
                     ++c.successes;
                     c.summary = result.letters.join(',');
                 },
                 c.failed());
         },
         "数据请求失败！", "网络异常"},
    };
    const QByteArray people = R"({"status":1,"page":{"pageCount":3},"data":[
        {"userId":"25","circleId":"25","userName":"13800000001","name":"周远"}]})";
    for (const ListOp &op : ops) {
        SCOPED_TRACE(op.name);
        const QString url = chatBase() + op.endpoint;
        server_.on(kChatModule, op.endpoint, people);
        MenuCall ok;
        op.run(servers_, url, ok);
        wait(ok);
        EXPECT_EQ(ok.successes, 1);
        EXPECT_FALSE(ok.summary.isEmpty());

        for (const char *reply : {R"({"status":0,"msg":"请先登录"})", R"({"data":[{"userId":"25"}]})"}) {
            server_.on(kChatModule, op.endpoint, json(reply));
            MenuCall refused;
            op.run(servers_, url, refused);
            wait(refused);
            EXPECT_EQ(refused.failures, 1) << reply;
            EXPECT_EQ(refused.failureText, op.refusedText);
        }
        server_.on(kChatModule, op.endpoint, QByteArray("oops"), 500);
        MenuCall unreachable;
        op.run(servers_, url, unreachable);
        wait(unreachable);
        EXPECT_EQ(unreachable.failures, 1);
        EXPECT_EQ(unreachable.failureText, op.unreachableText);
    }
}

TEST_F(ChatMenuServers, NameSearchHandsOnThePageCountOrZero) {
    for (const auto &[reply, summary] :
         {std::pair{R"({"status":1,"page":{"pageCount":"4"},"data":[{"userId":"25"}]})", "25|4"},
          std::pair{R"({"status":1,"data":[{"userId":"25"},{"userId":"26"}]})", "25,26|0"},
          std::pair{R"({"status":1,"page":{},"data":[]})", "|0"},
          // A count beyond the 64-bit range is held to its end.
          std::pair{R"({"status":1,"page":{"pageCount":1e300},"data":[]})", "|9223372036854775807"}}) {
        server_.on(kChatModule, "userexactquery.json", json(reply));
        MenuCall call;
        servers_.requestNameSearchWithUrl(
            chatBase() + "userexactquery.json", {},
            [&call](const QJsonValue &data, qint64 pageCount) {
                ++call.successes;
                QStringList ids;
                for (const QJsonValue &row : data.toArray()) {
                    ids << row.toObject().value("userId").toString();
                }
                call.summary = ids.join(',') + "|" + QString::number(pageCount);
            },
            call.failed());
        wait(call);
        EXPECT_EQ(call.summary, summary);
    }
}

TEST_F(ChatMenuServers, PhoneContactsAreGroupedByTheInitialOfTheirContactName) {
    server_.on(kChatModule, "getphonenumquery.json", json(R"({"status":1,"data":[
        {"userName":"13800000001","userId":"25"},
        {"userName":"13800000002","userId":"26"},
        {"userName":"13800000003","userId":"27"},
        {"userName":"13800000004","userId":"28"},
        {"userName":"13800000005","userId":"29"}]})"));
    const QX_ChatMenuServers::ContactPairs pairs{
        {"13800000001", "赵一"}, {"13800000002", "李二"},  {"13800000003", "9号"},
        {"13800000004", "刘四"}, {},                         {"13800000001", "张三"},
    };
    std::optional<QX_PhoneContactsResult> result;
    MenuCall call;
    servers_.getDataWithPhoneNumberURLString(
        chatBase() + "getphonenumquery.json", pairs, QX_ChatMenuServers::getphonenumqueryForm("12", {"13800000001"}),
        [&](const QX_PhoneContactsResult &got) {
            ++call.successes;
            result = got;
        },
        call.failed());
    wait(call);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->letters, (QStringList{"L", "Z", "#"}));
    const auto ids = [](const QList<QX_UserBookEntity> &rows) {
        QStringList out;
        for (const auto &row : rows) {
            out << row.userId;
        }
        return out;
    };
    EXPECT_EQ(ids(result->groups.value("L")), (QStringList{"26", "28"})) << "reply order within a letter";
    EXPECT_EQ(ids(result->groups.value("Z")), QStringList{"25"}) << "the later pair of a number wins";
    EXPECT_EQ(ids(result->groups.value("#")), (QStringList{"27", "29"})) << "a digit, and a number without a name";

    EXPECT_EQ(QX_ChatMenuServers::getPersonNameWithModelNumber("13800000001", pairs), "张三");
    EXPECT_TRUE(QX_ChatMenuServers::getPersonNameWithModelNumber("13900000000", pairs).isNull());

    for (const char *reply : {R"({"status":1,"data":[]})", R"({"status":1})"}) {
        server_.on(kChatModule, "getphonenumquery.json", json(reply));
        MenuCall none;
        servers_.getDataWithPhoneNumberURLString(chatBase() + "getphonenumquery.json", pairs, {},
                                                 [&none](const QX_PhoneContactsResult &) { ++none.successes; },
                                                 none.failed());
        wait(none);
        EXPECT_EQ(none.failureText, "暂无匹配的Brevanto用户") << reply;
    }
}

TEST_F(ChatMenuServers, SwitchValuesBeyondTheIntegerRangeAreHeldToIt) {
    server_.on(kChatModule, "queryuserstatus.json",
               json(R"({"status":1,"data":{"isMessageRemind":1e30,"isReceveStranger":-1e300,"isVerify":0.5}})"));
    MenuCall call;
    servers_.getSelfStatusWithIpChatAddress(chatBase(), "12", call.text(), call.failed());
    wait(call);
    EXPECT_EQ(call.summary, "请求成功");
    EXPECT_EQ(storedSwitches(), (QStringList{"9223372036854775807", "0", "-9223372036854775808"}));
}

TEST_F(ChatMenuServers, StatusQueryStoresTheSwitchesInTheirOrder) {
    server_.on(kChatModule, "queryuserstatus.json",
               json(R"({"status":1,"data":{"isMessageRemind":1,"isReceveStranger":0,"isVerify":"1"}})"));
    MenuCall call;
    servers_.getSelfStatusWithIpChatAddress(chatBase(), "12", call.text(), call.failed());
    wait(call);
    EXPECT_EQ(call.summary, "请求成功");
    EXPECT_EQ(storedSwitches(), (QStringList{"1", "1", "0"}));
    EXPECT_EQ(QX_ChatMenuServers::storedSetMessage(), (QStringList{"1", "1", "0"}));
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.endpoint, "queryuserstatus.json");
    EXPECT_EQ(request.formValue("userId"), "12");
    EXPECT_EQ(servers_.ipChatUrl(), chatBase());
    EXPECT_EQ(servers_.idUser(), "12");

    server_.on(kChatModule, "queryuserstatus.json", json(R"({"status":0,"data":{"isMessageRemind":0}})"));
    MenuCall refused;
    servers_.getSelfStatusWithIpChatAddress(chatBase(), "12", refused.text(), refused.failed());
    wait(refused);
    EXPECT_EQ(refused.failureText, "请求失败");
    EXPECT_EQ(storedSwitches(), (QStringList{"1", "1", "0"})) << "a refusal stores nothing";

    server_.on(kChatModule, "queryuserstatus.json", QByteArray("x"), 500);
    MenuCall unreachable;
    servers_.getSelfStatusWithIpChatAddress(chatBase(), "12", unreachable.text(), unreachable.failed());
    wait(unreachable);
    EXPECT_EQ(unreachable.failureText, "网络异常");
}

// An accepted change is a success, whatever the follow-up status read does.
TEST_F(ChatMenuServers, AnAcceptedSwitchChangeSucceedsAndStoresWhatWasSent) {
    server_.on(kChatModule, "setting.json", json(R"({"status":1})"));
    server_.on(kChatModule, "queryuserstatus.json", QByteArray("down"), 503);

    // No status query was made on this instance: the change still counts.
    MenuCall fresh;
    servers_.setMsgActionWithURLStr(chatBase() + "setting.json", QX_ChatMenuServers::settingForm("12", false, true, true),
                                    fresh.text(), fresh.failed());
    wait(fresh);
    EXPECT_EQ(fresh.summary, "修改成功");
    EXPECT_EQ(storedSwitches(), (QStringList{"0", "1", "1"}));
    const TestServer::Request sent = server_.requests(kChatModule, "setting.json").value(0);
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{
                             {"userId", "12"}, {"newMessage", "0"}, {"textingMsg", "1"}, {"unfamiliarMsg", "1"}}));

    // After a status query, the server's answer is read again and wins.
    server_.on(kChatModule, "queryuserstatus.json",
               json(R"({"status":1,"data":{"isMessageRemind":1,"isReceveStranger":1,"isVerify":1}})"));
    MenuCall status;
    servers_.getSelfStatusWithIpChatAddress(chatBase(), "12", status.text(), status.failed());
    wait(status);
    server_.on(kChatModule, "queryuserstatus.json",
               json(R"({"status":1,"data":{"isMessageRemind":1,"isReceveStranger":0,"isVerify":0}})"));
    server_.clearRequests();
    MenuCall change;
    servers_.setMsgActionWithURLStr(chatBase() + "setting.json", QX_ChatMenuServers::settingForm("12", true, false, false),
                                    change.text(), change.failed());
    wait(change);
    EXPECT_EQ(change.summary, "修改成功");
    ASSERT_TRUE(server_.waitForRequests(2));
    ASSERT_TRUE(ui::waitFor([&] { return storedSwitches() == QStringList({"1", "0", "0"}); }));

    server_.on(kChatModule, "setting.json", json(R"({"status":0})"));
    MenuCall refused;
    servers_.setMsgActionWithURLStr(chatBase() + "setting.json", QX_ChatMenuServers::settingForm("12", false, false, false),
                                    refused.text(), refused.failed());
    wait(refused);
    EXPECT_EQ(refused.failureText, "修改失败");
    server_.on(kChatModule, "setting.json", QByteArray("x"), 500);
    MenuCall unreachable;
    servers_.setMsgActionWithURLStr(chatBase() + "setting.json", {}, unreachable.text(), unreachable.failed());
    wait(unreachable);
    EXPECT_EQ(unreachable.failureText, "网络异常");
    EXPECT_EQ(storedSwitches(), (QStringList{"1", "0", "0"})) << "a change that failed leaves the settings";
}

TEST_F(ChatMenuServers, RequestUrlsAndForms) {
    const QString base = chatBase();
    EXPECT_EQ(QX_ChatMenuServers::searchgroupSuggestedUrl(base, "12"),
              base + "searchgroup.json?userId=12&groupType=1&pageNow=1&pageSize=10");
    EXPECT_EQ(QX_ChatMenuServers::searchfriendsSuggestedUrl(base, "12"),
              base + "searchfriends.json?userId=12&findUserType=1&pageNow=1&pageSize=25");
    EXPECT_TRUE(QX_ChatMenuServers::searchgroupSuggestedUrl(base, "12 ").isEmpty());
    using Fields = QList<QPair<QString, QString>>;
    EXPECT_EQ(QX_ChatMenuServers::userexactqueryForm("12", "周", 2, 25).fields(),
              (Fields{{"userId", "12"},
                                            {"areaCode", ""},
                                            {"school", ""},
                                            {"department", ""},
                                            {"professional", ""},
                                            {"realName", "周"},
                                            {"pageNow", "2"},
                                            {"pageSize", "25"}}));
    EXPECT_EQ(QX_ChatMenuServers::searchfriendsPageForm("12", 3).fields(),
              (Fields{{"userId", "12"}, {"findUserType", "1"}, {"pageNow", "3"}, {"pageSize", "25"}}));
    EXPECT_EQ(QX_ChatMenuServers::getphonenumqueryForm("12", {"13800000001", "15900000002"}).fields(),
              (Fields{{"userId", "12"}, {"userNameList", "13800000001,15900000002"}}));
    EXPECT_EQ(QX_ChatMenuServers::blackListForm("12").fields(),
              (Fields{{"userId", "12"}, {"userType", "1"}}));
}

}  // namespace
