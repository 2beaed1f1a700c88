/*
 * Drives the request methods of QX_EMSettingServers against a local test server and checks which
 * handler ran, how often, and with what text or records. A SettingCall supplies the handlers and
 * turns whatever arrives into counts and one comparable string, while settingOps lists the
 * requests with a reply and the texts expected for it. The first test runs that whole table
 * through the fixture's run helper, which sends, waits and returns the counts. The other tests
 * cover what the table cannot: odd reply shapes, local database rows, refresh notifications,
 * report codes, and the exact URLs and forms sent. A reply has to be registered on the server
 * before the request that should receive it.
 */
#include "im/QX_EMSettingServers.h"

#include "platform/foundation/NotificationCenter.h"
#include "tests/messages/MessagesFixture.h"

#include <QStringList>

namespace {

// What one request's handlers saw; a null failure text reads "<null>".
struct SettingCall {
    // Counters rather than flags, so that a request answering twice shows up as 2 instead of
    // passing as answered.
    int successes = 0;
    int failures = 0;
    QString failureText;
    QString summary;

    // The waits poll this: it leaves zero as soon as either handler has run, so an unexpected
    // failure ends the wait as quickly as a success.
    [[nodiscard]] int calls() const { return successes + failures; }
    // The handlers made here and below capture this, so the SettingCall must stay alive and in
    // place until its request has answered. A copy of the object receives nothing from handlers
    // made earlier.
    QX_EMSettingServers::Failed failed() {
        return [this](const QString &text) {
            ++failures;
            // Qt compares a null QString equal to an empty one, so without this marker an expected
            // "" could not be told from a null text.
            failureText = text.isNull() ? QStringLiteral("<null>") : text;
        };
    }
    QX_EMSettingServers::Done done() {
        return [this] {
            ++successes;
            summary = QStringLiteral("done");
        };
    }
    // The flag becomes part of the summary, so a row expecting "done" also demands that the
    // handler was given true.
    QX_EMSettingServers::KeptDone kept() {
        return [this](bool keptToo) {
            ++successes;
            summary = keptToo ? QStringLiteral("done") : QStringLiteral("done, not kept");
        };
    }
    // The prefix keeps an empty text ("text:") apart from a handler that never ran, which leaves
    // the summary empty.
    QX_EMSettingServers::TextSuccess text() {
        return [this](const QString &value) {
            ++successes;
            summary = QStringLiteral("text:") + value;
        };
    }
    // Writes the record count, a colon, then id/name pairs. No records read "0:", while one blank
    // record reads "1:/", a difference the friend details test relies on.
    QX_EMSettingServers::FriendList friends() {
        return [this](const QList<QX_UserBookEntity> &records) {
            ++successes;
            QStringList names;
            for (const auto &record : records) {
                names << record.userId + "/" + record.name;
            }
            summary = QString::number(records.size()) + ":" + names.join(',');
        };
    }
};

// One request with its expected outcomes. The endpoint serves both as the route registered on the
// server and as the tail of the URL passed to run, so the two cannot drift apart.
struct SettingOp {
    const char *name;
    const char *endpoint;
    std::function<void(QX_EMSettingServers &servers, const QString &url, SettingCall &call)> run;
    const char *successReply;
    QString successSummary;
    QString failureText;  // refusal and failed request alike
};

// Some rows exist for the type argument alone. deleteGroupWithUrl has the dissolve texts for 0 and
// the leave texts for another value such as 5. The friend request with text has its own success
// text for 0 and 1, but for type 2 an empty success text together with the friend failure text.
QList<SettingOp> settingOps() {
    // The closures below copy this form, because they run after settingOps has returned and its
    // locals are gone.
    const QX_NetworkHandle::Parameters form{{"userId", "12"}, {"type", "1"}};
    const QString none = QStringLiteral("<null>");
    return {
        {"friend details", "queryfrienddetails.json",
         [](auto &s, const QString &url, SettingCall &c) { s.requestEMFriendControllerWithUrl(url, c.friends(), c.failed()); },
         R"({"status":1,"data":{"userId":"25","name":"周远","age":3}})", "1:25/周远", none},
        {"delete friend", "frienddeleversion6.json",
         [](auto &s, const QString &url, SettingCall &c) { s.deleteFriendShipWithUrl(url, "25", c.kept(), c.failed()); },
         R"({"status":1})", "done", none},
        {"doubt", "doubt.json",
         [form](auto &s, const QString &url, SettingCall &c) { s.questionFriendShipWithUrl(url, form, c.done(), c.failed()); },
         R"({"status":1})", "done", none},
        {"pin", "friendsset.json",
         [form](auto &s, const QString &url, SettingCall &c) {
             // The reply holds only a status, so the expected "1/1" shows that the type and the
             // change passed in here are handed back to the success handler.
             s.topAndDisturbAndBlackFriendShipWithUrl(
                 url, form, 1, "1",
                 [&c](int type, const QString &change) {
                     ++c.successes;
                     c.summary = QString::number(type) + "/" + change;
                 },
                 c.failed());
         },
         R"({"status":1})", "1/1", none},
        {"report", "reportfriends.json",
         [form](auto &s, const QString &url, SettingCall &c) { s.upLoadReportMessageWithUrl(url, form, c.done(), c.failed()); },
         R"({"status":1})", "done", none},
        {"circle record", "groupinfo.json",
         [](auto &s, const QString &url, SettingCall &c) {
             s.requestEMGroupControllerWithUrl(
                 url,
                 [&c](const QList<QX_EMGroupEntity> &circles) {
                     ++c.successes;
                     c.summary = QString::number(circles.size()) + ":" + circles.value(0).groupId + "/" +
                                 circles.value(0).groupName + "/" + circles.value(0).other0;
                 },
                 c.failed());
         },
         R"({"status":1,"data":{"circleId":3,"circleName":"羽毛球社","isEventCircle":"0"}})", "1:3/羽毛球社/0", none},
        {"dissolve", "delcircle.json",
         [](auto &s, const QString &url, SettingCall &c) { s.deleteGroupWithUrl(url, 0, c.text(), c.failed()); },
         R"({"status":1})", "text:删除圈子成功!", "删除圈子失败，请稍后再试!"},
        {"leave (any other type)", "exitcirle.json",
         [](auto &s, const QString &url, SettingCall &c) { s.deleteGroupWithUrl(url, 5, c.text(), c.failed()); },
         R"({"status":1})", "text:退出圈子成功!", "退出圈子失败，请稍后再试!"},
        {"circle pin", "updategroupinfo.json",
         [form](auto &s, const QString &url, SettingCall &c) { s.topAndDisturbGroupNewsWithUrl(url, form, c.text(), c.failed()); },
         R"({"status":1})", "text:修改成功", none},
        {"members", "groupmemberlist.json",
         [](auto &s, const QString &url, SettingCall &c) {
             // The three members pin down the displayed name: with only userId 123 it is 100123, a
             // remarkName wins over the realName, and a circleNick wins over the realName.
             s.requestEMGroupMemberListDataSourceWithUrl(
                 url,
                 [&c](const QList<QX_EMGroupMemberEntity> &members) {
                     ++c.successes;
                     QStringList names;
                     for (const auto &member : members) {
                         names << member.nameString();
                     }
                     c.summary = names.join(',');
                 },
                 c.failed());
         },
         R"({"status":1,"data":[{"userId":"123"},{"userId":"5","realName":"甲","remarkName":"乙"},{"userId":"6","circleNick":"丙","realName":"丁"}]})",
         "100123,乙,丙", none},
        {"friend request with text", "sendcheckmsg.json",
         [](auto &s, const QString &url, SettingCall &c) { s.addFriendOrGroupShipRequiredMessageWithUrl(url, 0, c.text(), c.failed()); },
         R"({"status":1})", "text:请求发送成功", "加为好友申请发送失败"},
        {"circle request with text", "sendcheckmsg.json",
         [](auto &s, const QString &url, SettingCall &c) { s.addFriendOrGroupShipRequiredMessageWithUrl(url, 1, c.text(), c.failed()); },
         R"({"status":1})", "text:加入圈子申请发送成功", "加入圈子申请发送失败"},
        {"request with text, type 2", "sendcheckmsg.json",
         [](auto &s, const QString &url, SettingCall &c) { s.addFriendOrGroupShipRequiredMessageWithUrl(url, 2, c.text(), c.failed()); },
         R"({"status":1})", "text:", "加为好友申请发送失败"},
        {"friend request without text", "sendcheckmsg.json",
         [form](auto &s, const QString &url, SettingCall &c) {
             // Type 9 is neither of the values that pick a text in the variant with a message, yet
             // the friend texts are expected here.
             s.addFriendOrGroupShipNotRequiredMessageWithUrl(url, form, 9, c.text(), c.failed());
         },
         R"({"status":1})", "text:申请加入好友成功！", "申请加入好友失败,请稍后再试！"},
        {"circle icon", "updategroupimage.json",
         [form](auto &s, const QString &url, SettingCall &c) {
             // The hex escape ends at the j because j is not a hex digit. A digit or a letter from
             // a to f in that place would be read as part of the escape and change the bytes.
             s.setGroupIconImageWithURLString(url, form, QByteArray("\xff\xd8jpeg"), "file", "20160504101010.jpg", "jpg",
                                              c.done(), c.failed());
         },
         R"({"status":1})", "done", none},
        {"transfer", "transfergroup.json",
         [form](auto &s, const QString &url, SettingCall &c) { s.changeGroupManagerWithUrl(url, form, c.done(), c.failed()); },
         R"({"status":1})", "done", none},
        {"remove member", "exitcirle.json",
         [](auto &s, const QString &url, SettingCall &c) { s.deleteGroupListMemberWithUrl(url, {}, c.done(), c.failed()); },
         R"({"status":1})", "done", none},
        {"find by number", "searchfriends.json",
         [](auto &s, const QString &url, SettingCall &c) {
             // Both elements of the array are expected back, unlike the friend details request,
             // which takes just the first.
             s.requestFriendDataFromTelNubOrBrevantoIdWithUrl(url, c.friends(), c.failed());
         },
         R"({"status":1,"data":[{"userId":"25","name":"周远"},{"userId":"26","name":"王"}]})", "2:25/周远,26/王", none},
        {"apply, friend", "sendcheckmsg.json",
         [](auto &s, const QString &url, SettingCall &c) {
             // The type selects only the texts to expect; the endpoint comes from the URL the
             // caller passes, so each row has to pair the two itself.
             s.applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(url, 0, c.text(), c.failed());
         },
         R"({"status":1})", "text:请求发送成功！", "申请加为好友失败，请稍后再试！"},
        {"apply, join circle", "applyjoingroup.json",
         [](auto &s, const QString &url, SettingCall &c) {
             s.applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(url, 1, c.text(), c.failed());
         },
         R"({"status":1})", "text:加入圈子申请发送成功！", "加入圈子申请发送失败，请稍后再试！"},
        {"apply, invite", "invitenewfriends.json",
         [](auto &s, const QString &url, SettingCall &c) {
             s.applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(url, 2, c.text(), c.failed());
         },
         R"({"status":1})", "text:请求发送成功！", "邀请加入圈子申请发送失败，请稍后再试！"},
        {"apply, type 3", "invitenewfriends.json",
         [](auto &s, const QString &url, SettingCall &c) {
             // Type 3 has no wording of its own. Its failure text must be empty but not null,
             // since a null one would arrive as "<null>" and miss the expected "".
             s.applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(url, 3, c.text(), c.failed());
         },
         R"({"status":1})", "text:", ""},
        {"shield", "stangerseting.json",
         [form](auto &s, const QString &url, SettingCall &c) {
             // The reply carries no type, so the expected "type:1" corresponds to the type field
             // of the form that was sent.
             s.upLoadIsShieldListToDBWithUrl(
                 url, form,
                 [&c](const QVariant &type) {
                     ++c.successes;
                     c.summary = QStringLiteral("type:") + type.toString();
                 },
                 c.failed());
         },
         R"({"status":1})", "type:1", none},
    };
}

class SettingServers : public MessagesFixture {
protected:
    // Sends one request and returns what its handlers saw. A timeout is recorded as a test failure
    // but still returns, with both counters at zero, so callers check the exact counts themselves.
    SettingCall run(const SettingOp &op) {
        SettingCall call;
        op.run(servers_, chatBase() + op.endpoint, call);
        EXPECT_TRUE(ui::waitFor([&] { return call.calls() > 0; }, 5000, op.name));
        // The wait stops at the first answer. This extra round of events gives a wrongful second
        // answer time to arrive while call is still alive, which is what makes the checks for
        // exactly one answer meaningful.
        ui::processEvents(5);
        return call;
    }

    // GoogleTest builds a new fixture for each test, so this object is shared by the requests
    // within one test but not between tests.
    QX_EMSettingServers servers_;
};

// Each operation is sent five times: one agreed reply, three refusals and one failed request. In
// each case exactly one handler may run, exactly once.
TEST_F(SettingServers, EveryOperationAnswersEachKindOfReplyWithItsOwnTexts) {
    for (const SettingOp &op : settingOps()) {
        SCOPED_TRACE(op.name);
        // Registering the same endpoint again further down replaces this reply, so the order of
        // registering and running matters.
        server_.on(kChatModule, op.endpoint, json(op.successReply));
        const SettingCall ok = run(op);
        EXPECT_EQ(ok.successes, 1);
        EXPECT_EQ(ok.failures, 0);
        EXPECT_EQ(ok.summary, op.successSummary);

        // The server's own words never reach the screen.
        for (const char *reply : {R"({"status":0,"msg":"对方已不是好友","data":{"userId":"25"}})",
                                  R"({"msg":"对方已不是好友","data":[]})", R"({"status":2})"}) {
            // The three replies are status 0 with a message and data, no status at all, and the
            // unfamiliar status 2. Having data does not help: without status 1 the request counts
            // as refused.
            SCOPED_TRACE(reply);
            server_.on(kChatModule, op.endpoint, json(reply));
            const SettingCall refused = run(op);
            EXPECT_EQ(refused.successes, 0);
            EXPECT_EQ(refused.failures, 1);
            EXPECT_EQ(refused.failureText, op.failureText);
        }

        // Here the request itself fails, with a 502 and a body that is not JSON. The caller must
        // get the same text as for a refusal.
        server_.on(kChatModule, op.endpoint, QByteArray("<html>busy</html>"), 502, "text/html");
        const SettingCall unreachable = run(op);
        EXPECT_EQ(unreachable.successes, 0);
        EXPECT_EQ(unreachable.failures, 1);
        EXPECT_EQ(unreachable.failureText, op.failureText);
    }
}

TEST_F(SettingServers, FriendDetailsTakeAnObjectOrTheFirstElementAndFindByNumberMayBeEmpty) {
    // With two elements the first one wins. Null data, an empty array and missing data each still
    // succeed with one blank record, hence "1:/" and not "0:".
    const struct {
        const char *reply;
        QString summary;
    } cases[] = {
        {R"({"status":1,"data":[{"userId":"25","name":"周远"},{"userId":"26"}]})", "1:25/周远"},
        {R"({"status":1,"data":null})", "1:/"},
        {R"({"status":1,"data":[]})", "1:/"},
        {R"({"status":1})", "1:/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        server_.on(kChatModule, "queryfrienddetails.json", json(c.reply));
        // A new object for each case, so the wait cannot be satisfied by the count left from the
        // case before.
        SettingCall call;
        servers_.requestEMFriendControllerWithUrl(chatBase() + "queryfrienddetails.json", call.friends(), call.failed());
        ASSERT_TRUE(ui::waitFor([&] { return call.calls() > 0; }));
        EXPECT_EQ(call.summary, c.summary);
    }
    // The search differs from the details request on the same empty array: it returns no records
    // instead of one blank record.
    server_.on(kChatModule, "searchfriends.json", json(R"({"status":1,"data":[]})"));
    SettingCall none;
    servers_.requestFriendDataFromTelNubOrBrevantoIdWithUrl(chatBase() + "searchfriends.json", none.friends(),
                                                            none.failed());
    ASSERT_TRUE(ui::waitFor([&] { return none.calls() > 0; }));
    EXPECT_EQ(none.successes, 1) << "nobody found is an answer, not a failure";
    EXPECT_EQ(none.summary, "0:");
}

TEST_F(SettingServers, DeletingAFriendRemovesTheRowOnlyWhenTheServerAgreed) {
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    // The row has to exist before either request, otherwise the final check for a missing row
    // would hold without any deletion.
    book->insertUserBookEntity(person("25", "周远"));
    // The refusal is tried first because the agreed request removes the row that this half needs
    // to find untouched.
    server_.on(kChatModule, "frienddeleversion6.json", json(R"({"status":0})"));
    SettingCall refused;
    servers_.deleteFriendShipWithUrl(chatBase() + "frienddeleversion6.json", "25", refused.kept(), refused.failed());
    ASSERT_TRUE(ui::waitFor([&] { return refused.calls() > 0; }));
    EXPECT_EQ(book->getOneUserBookModelWithUserId("25").name, "周远");

    server_.on(kChatModule, "frienddeleversion6.json", json(R"({"status":1})"));
    SettingCall agreed;
    servers_.deleteFriendShipWithUrl(chatBase() + "frienddeleversion6.json", "25", agreed.kept(), agreed.failed());
    ASSERT_TRUE(ui::waitFor([&] { return agreed.calls() > 0; }));
    // Looking up a missing row gives an entity with a null userId, and that is how these tests
    // recognise that no row is there.
    EXPECT_TRUE(book->getOneUserBookModelWithUserId("25").userId.isNull());
}

// Follows one circle through a rejected update, an accepted update and a deletion. posts is a
// running total, so it must grow by one at each step, even when the row did not change.
TEST_F(SettingServers, CircleRowsChangeAndTheCircleListIsToldEveryTime) {
    int posts = 0;
    // Declared after posts, so it is destroyed before the counter that the observer's lambda
    // refers to.
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, "refreshGroupList", [&](const Notification &) { ++posts; });
    QX_EMGroupDB *circles = QX_EMGroupDB::defaultEMGroupDB();
    QX_EMGroupEntity row;
    row.groupId = "3";
    row.easemobGroupId = "g3";
    row.groupName = "旧名";
    // Written straight to the database, not through servers_, so it adds nothing to posts: the
    // first update below expects a total of 1.
    circles->insertGroupModel(row);

    // easemobGroupId is left unset. The update must then keep the old name in the row and still
    // post the notification.
    QX_EMGroupEntity withoutImId;
    withoutImId.groupId = "3";
    withoutImId.groupName = "没有IM号";
    servers_.updateGroupId("3", withoutImId);
    EXPECT_EQ(circles->getOnegroupListModelWithGroupId("3").groupName, "旧名");
    EXPECT_EQ(posts, 1);

    // Copied from row to carry over easemobGroupId "g3", without which the new name would not be
    // stored.
    QX_EMGroupEntity renamed = row;
    renamed.groupName = "新名";
    servers_.updateGroupId("3", renamed);
    EXPECT_EQ(circles->getOnegroupListModelWithGroupId("3").groupName, "新名");
    EXPECT_EQ(posts, 2);

    servers_.deleteGroupFromDBWithGroupId("3");
    EXPECT_TRUE(circles->getOnegroupListModelWithGroupId("3").groupId.isNull());
    EXPECT_EQ(posts, 3);
}

TEST_F(SettingServers, FriendRowsAndFlags) {
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    QX_UserBookEntity loud = person("25", "周远");
    loud.disturb = "1";
    servers_.addFriendEntityToDBWithFriendEntity(loud);
    EXPECT_EQ(book->getOneUserBookModelWithUserId("25").disturb, "1");
    // Same id as the row above but with no disturb set here, so the second insert must replace the
    // whole row and not keep the earlier "1".
    QX_UserBookEntity quiet = person("25", "周远（新）");
    servers_.addFriendEntityToDBWithFriendEntity(quiet);
    EXPECT_EQ(book->getOneUserBookModelWithUserId("25").disturb, "0") << "replaced, with a missing disturb as 0";
    EXPECT_EQ(book->getOneUserBookModelWithUserId("25").name, "周远（新）");

    // The row is read back only after all three setters have run, so a setter that reset a column
    // written before it would be noticed.
    servers_.updateFriendIdWithStickString("25", "1");
    servers_.updateFriendIdWithDisturbListString("25", "1");
    servers_.updateFriendIdWithblackListString("25", "1");
    const QX_UserBookEntity updated = book->getOneUserBookModelWithUserId("25");
    EXPECT_EQ(updated.stick, "1");
    EXPECT_EQ(updated.disturb, "1");
    EXPECT_EQ(updated.blacklist, "1");

    // The two questions differ on unclear values. judgeFriendShipWithFriendId says no only for "0"
    // or a missing row, so "" and "2" count as friends, while getIsFriendFlageWithFriendId says
    // yes only for "1".
    const struct {
        const char *id;
        const char *isFriends;  // nullptr: no row
        bool friendship;
        bool friendFlag;
    } cases[] = {{"31", "1", true, true}, {"32", "0", false, false}, {"33", "", true, false},
                 {"34", "2", true, false}, {"35", nullptr, false, false}};
    for (const auto &c : cases) {
        // Id 35 gets no row at all, which is a different case from id 33, whose row exists with an
        // empty value.
        if (c.isFriends) {
            book->insertUserBookEntity(person(c.id, "x", c.isFriends));
        }
        EXPECT_EQ(servers_.judgeFriendShipWithFriendId(c.id), c.friendship) << c.id;
        EXPECT_EQ(servers_.getIsFriendFlageWithFriendId(c.id), c.friendFlag) << c.id;
    }

    QX_UserBookEntity shielded = person("40", QString());
    shielded.realName = "赵";
    shielded.imager = "http://img/40.png";
    // The row is looked up below under "40", the id given to the entity, so the second argument
    // plays no part in the key. Its name comes from realName, as the entity was built with a null
    // name.
    servers_.setIsShieldStatueWithStatue("1", "ignored", shielded);
    servers_.setIsShieldStatueWithStatue("0", "ignored", shielded);
    const QX_EMIsShieldEntity row = QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName("40");
    EXPECT_EQ(row.isShield, "0") << "the later state replaces the row";
    EXPECT_EQ(row.realName, "赵");
    EXPECT_EQ(row.headPortrait, "http://img/40.png");
}

// Checks both ways out of the report form: confirming, which needs at least one reason, and
// leaving, which hands back the text entered so far.
TEST_F(SettingServers, ReportCodesFollowTheSelectionOrder) {
    // Codes keep the order of selection and are not sorted: 其它 then 色情低俗 gives "8,1". The leave
    // text is the selected reasons followed by the typed content with no separator, so 其它, 色情低俗
    // and x become 其它色情低俗x.
    const struct {
        QStringList selected;
        QString content;
        QString codes;  // empty: refused
        QString leaveCheck;
    } cases[] = {
        {{"违法", "广告骚扰"}, "他发广告", "6,2", "违法广告骚扰他发广告"},
        {{"其它"}, "", "8", "其它"},
        {{"其它", "色情低俗"}, "x", "8,1", "其它色情低俗x"},
        {{}, "只写了字", "", "只写了字"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected.join('+').toStdString());
        QString codes;
        QString content;
        QString failure;
        // Nothing waits for events here, so one of the two handlers has to run before the call
        // returns.
        servers_.confirmReportButtonActionWithContentText(
            c.content, c.selected,
            [&](const QString &reportCodes, const QString &text) {
                codes = reportCodes;
                content = text;
            },
            [&](const QString &text) { failure = text; });
        if (c.codes.isEmpty()) {
            // Typed text alone is not enough: with no reason selected the report is refused, and
            // codes must still be empty because the success handler did not run.
            EXPECT_EQ(failure, "请选择举报理由");
            EXPECT_TRUE(codes.isEmpty());
        } else {
            EXPECT_EQ(codes, c.codes);
            EXPECT_EQ(content, c.content);
        }
        QString leave;
        // Leaving has no refusal: the case without a reason still hands back its typed text.
        servers_.cancelConfirmReportButtonActionWithContentText(c.content, c.selected,
                                                               [&](const QString &text) { leave = text; });
        EXPECT_EQ(leave, c.leaveCheck);
    }
}

TEST_F(SettingServers, RequestUrlsAndFormsAreExact) {
    const QString base = chatBase();
    using S = QX_EMSettingServers;
    // Queries are compared as sent, so field order and percent-encoding count: "138 0000&x=1" must
    // become 138%200000%26x%3D1, and the comma in "25,26" becomes %2C. Fields without a value stay
    // in the query, as friendId does when leaving a circle, where type is 0; removing a member
    // fills it in and sends type 1.
    const struct {
        QString url;
        QString endpoint;
        QString query;
    } gets[] = {
        {S::queryfrienddetailsUrl(base, "12", "25"), "queryfrienddetails.json", "userId=12&friendId=25"},
        {S::searchfriendsByMemberNumberUrl(base, "12", "100025", 100), "searchfriends.json",
         "userId=12&searchValue=100025&findUserType=&pageNo=1&pageSize=100"},
        {S::searchfriendsByNumberUrl(base, "12", "138 0000&x=1"), "searchfriends.json",
         "userId=12&searchValue=138%200000%26x%3D1&findUserType=0&pageNo=1&pageSize=100"},
        {S::frienddeleversion6Url(base, "12", "25"), "frienddeleversion6.json", "userId=12&friendId=25"},
        {S::groupinfoUrl(base, "12", "3"), "groupinfo.json", "userId=12&groupId=3"},
        {S::queryothercircleUrl(base, "12", "3"), "queryothercircle.json", "userId=12&circleId=3"},
        {S::delcircleUrl(base, "3", "12", "1000000000003"), "delcircle.json",
         "circleId=3&userId=12&easemobCircleId=1000000000003"},
        {S::exitcirleLeaveUrl(base, "3", "12"), "exitcirle.json", "groupId=3&userId=12&friendId=&type=0"},
        {S::exitcirleRemoveMemberUrl(base, "3", "12", "25"), "exitcirle.json", "groupId=3&userId=12&friendId=25&type=1"},
        {S::groupmemberlistUrl(base, "12", "3"), "groupmemberlist.json", "userId=12&groupId=3"},
        {S::sendcheckmsgUrl(base, "12", "25", "你好&userId=1"), "sendcheckmsg.json",
         "userId=12&friendIdList=25&content=%E4%BD%A0%E5%A5%BD%26userId%3D1"},
        {S::applyjoingroupUrl(base, "12", "3", "我是林晓"), "applyjoingroup.json",
         "userId=12&circleId=3&context=%E6%88%91%E6%98%AF%E6%9E%97%E6%99%93"},
        {S::invitenewfriendsUrl(base, "3", "12", "25,26", "来"), "invitenewfriends.json",
         "groupId=3&userId=12&friendIdList=25%2C26&content=%E6%9D%A5"},
    };
    // Answers whatever endpoint is asked for, since the rows below go to many different ones and
    // only the request matters here.
    server_.server().setFallback([](const TestServer::Request &) {
        TestServer::Reply reply;
        reply.body = R"({"status":1})";
        return reply;
    });
    for (const auto &g : gets) {
        SCOPED_TRACE(g.endpoint.toStdString());
        // An empty string is how the builders reject their input, so stop before sending such a
        // URL.
        ASSERT_FALSE(g.url.isEmpty());
        // Forgets the previous row's request, so lastRequest cannot return a stale one.
        server_.clearRequests();
        SettingCall call;
        // The member list request serves only as a carrier that sends any URL as a GET. Either
        // answer ends the wait, because the reply is not under test.
        servers_.requestEMGroupMemberListDataSourceWithUrl(g.url, [&](const auto &) { ++call.successes; }, call.failed());
        ASSERT_TRUE(ui::waitFor([&] { return call.calls() > 0; }));
        const TestServer::Request request = server_.lastRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.endpoint, g.endpoint);
        EXPECT_EQ(request.query, g.query);
    }
    // A typed text stays one value, whatever it holds.
    server_.clearRequests();
    // The message imitates further parameters. After decoding, content must hold the whole text,
    // and friendIdList must still be 25 and not the 9 inside the message.
    SettingCall typed;
    servers_.addFriendOrGroupShipRequiredMessageWithUrl(S::sendcheckmsgUrl(base, "12", "25", "hi&userId=1&friendIdList=9"),
                                                        0, typed.text(), typed.failed());
    ASSERT_TRUE(ui::waitFor([&] { return typed.calls() > 0; }));
    EXPECT_EQ(server_.lastRequest().queryValue("content"), "hi&userId=1&friendIdList=9");
    EXPECT_EQ(server_.lastRequest().queryValue("userId"), "12");
    EXPECT_EQ(server_.lastRequest().queryValue("friendIdList"), "25");

    // Ids are rejected rather than encoded: an ampersand, an empty id, a semicolon and a trailing
    // space each give an empty URL. Free text such as the searched number above is encoded
    // instead.
    for (const QString &bad : {S::queryfrienddetailsUrl(base, "12", "25&x"), S::groupinfoUrl(base, "", "3"),
                               S::sendcheckmsgUrl(base, "12", "25;26", "x"),
                               S::searchfriendsByMemberNumberUrl(base, "12", "100025 ", 1)}) {
        EXPECT_TRUE(bad.isEmpty()) << bad.toStdString();
    }

    // Paired by index with builtForms below, so both arrays must keep the same order. Null strings
    // passed to the builders still produce their field with an empty value, as groupId does in the
    // report form and content in the message form.
    const QX_NetworkHandle::Parameters expectedForms[] = {
        {{"userId", "12"}, {"circleId", "3"}, {"doubtUserId", "25"}},
        {{"userId", "12"}, {"friendId", "25"}, {"isStick", "1"}, {"isDisturb", "0"}, {"isBlack", "0"}},
        {{"userId", "12"}, {"friendId", "25"}, {"setType", "5"}, {"set", "0"}},
        {{"userId", "12"}, {"groupId", ""}, {"friendId", "25"}, {"reportReason", "6,2"}, {"context", "广告"}},
        {{"userId", "12"}, {"groupId", "3"}, {"chartTop", "1"}, {"chartMsgDisturb", "0"}},
        {{"userId", "12"}, {"friendIdList", "25"}, {"content", ""}},
        {{"userId", "12"}, {"groupId", "3"}},
        {{"newUserId", "25"}, {"userId", "12"}, {"groupId", "3"}},
        {{"userId", "12"}, {"friendId", "25"}, {"type", "1"}},
    };
    const QX_NetworkHandle::Parameters builtForms[] = {
        S::doubtForm("12", "3", "25"),
        S::friendssetForm("12", "25", "1", "0", "0"),
        S::blackfriendversion6OffForm("12", "25"),
        S::reportfriendsForm("12", QString(), "25", "6,2", "广告"),
        S::updategroupinfoForm("12", "3", "1", "0"),
        S::sendcheckmsgForm("12", "25", QString()),
        S::updategroupimageForm("12", "3"),
        S::transfergroupForm("25", "12", "3"),
        S::stangersetingForm("12", "25", 1),
    };
    // The bound comes from builtForms alone, so a form added there needs its expected entry at the
    // same index.
    for (size_t i = 0; i < std::size(builtForms); ++i) {
        EXPECT_EQ(builtForms[i].fields(), expectedForms[i].fields()) << "every field, in its order: " << i;
    }
    // A form reaches the server field by field; the multipart upload carries its one file part.
    server_.clearRequests();
    SettingCall icon;
    servers_.setGroupIconImageWithURLString(S::postUrl(base, "updategroupimage.json"), S::updategroupimageForm("12", "3"),
                                            QByteArray("\xff\xd8jpeg"), "file", "20160504101010.jpg", "jpg",
                                            icon.done(), icon.failed());
    ASSERT_TRUE(ui::waitFor([&] { return icon.calls() > 0; }));
    const TestServer::Request upload = server_.lastRequest();
    // Two form fields plus one file make three parts, with the fields first in their order. This
    // is an ASSERT because the indexed reads below need those parts to exist.
    ASSERT_EQ(upload.parts.size(), 3);
    EXPECT_EQ(upload.parts.at(0).name, "userId");
    EXPECT_EQ(upload.parts.at(1).name, "groupId");
    EXPECT_EQ(upload.value("userId"), "12");
    EXPECT_EQ(upload.value("groupId"), "3");
    // part returns a pointer, which must be checked before the next line reads through it.
    ASSERT_NE(upload.part("file"), nullptr);
    EXPECT_EQ(upload.part("file")->fileName, "20160504101010.jpg");
}

}  // namespace
