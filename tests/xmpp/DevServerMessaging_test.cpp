// The development server toward the messaging server, as the development run starts it: what it
// says of an option it does not take and when it cannot claim a circle's room, the circles of a
// run folder used again, what the messaging server makes of the system's word to a person who has
// no messaging account, and an event a user made: its circle renamed with it, roll calls
// answered while live, not when a phone catches one up after it ended, and its screens on a
// member's phone closing when the event goes.
#include "tests/xmpp/TwoPhonesFixture.h"
#include "tools/devserver/messaging/MessagingComponent.h"

#include <QFileInfo>

namespace {

using namespace two_phones;

// The first circle of the sample, whose room another owner holds rights in when the development
// server starts (a run folder used again after the messaging component's address changed: the
// rooms an earlier component made).
const QString kTakenCircle = QStringLiteral("1000000000001");

class DevServerTakenRoom : public TwoPhones {
protected:
    void beforeDevServer() override {
        MessagingComponent earlier(componentSettingsOf(*prosody_));
        ASSERT_TRUE(earlier.connectToServer());
        ASSERT_TRUE(earlier.createCircle(kTakenCircle, QStringLiteral("旧的房间"), {}));
        XmlElement grant(QStringLiteral("iq"));
        grant.setAttr(QStringLiteral("type"), QStringLiteral("set"));
        grant.setAttr(QStringLiteral("to"), roomOf(kTakenCircle));
        grant.addChild(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/muc#admin"))
            .addChild(QStringLiteral("item"))
            .setAttr(QStringLiteral("affiliation"), QStringLiteral("owner"))
            .setAttr(QStringLiteral("jid"), QStringLiteral("110003@") + prosody_->domain());
        ASSERT_TRUE(earlier.request(grant));
        earlier.close();
    }
    // The room's name as the messaging server describes it.
    QString roomName(const QString &groupId) {
        auto client = outsideClient(QStringLiteral("110001"), EMAccountRule::passwordForAccount(QStringLiteral("110001")));
        if (!client) {
            return {};
        }
        client->send(QStringLiteral("<iq type='get' id='info-1' to='%1'><query xmlns='http://jabber.org/protocol/disco#info'/></iq>")
                         .arg(roomOf(groupId)));
        ui::waitFor([&] { return !client->received(QStringLiteral("iq"), QStringLiteral("id"), QStringLiteral("info-1")).isEmpty(); },
                    kTwoPhonesAnswerMs, QStringLiteral("the room's description"));
        const QList<XmlElement> answers = client->received(QStringLiteral("iq"), QStringLiteral("id"), QStringLiteral("info-1"));
        const XmlElement *query = answers.isEmpty() ? nullptr
                                                    : answers.first().child(QStringLiteral("query"),
                                                                            QStringLiteral("http://jabber.org/protocol/disco#info"));
        const XmlElement *identity = query ? query->child(QStringLiteral("identity")) : nullptr;
        return identity ? identity->attr(QStringLiteral("name")) : QString();
    }
};

// The start names the circle whose room it could not claim, says why and what to do; the room is
// left as its owner made it.
TEST_F(DevServerTakenRoom, TheStartNamesTheCirclesItCouldNotClaimAndWhatToDo) {
    const QString said = devServerErrors();
    EXPECT_TRUE(said.contains(QStringLiteral("could not claim the rooms of the circles 软件工程 2101 班 (1000000000001):")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Start a new run folder (scripts/run without --home)"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("1000000000002"))) << "the other circles are the component's";

    // The taken room is left as it was; the component's own rooms carry their circles' names.
    EXPECT_EQ(roomName(kTakenCircle), QStringLiteral("旧的房间"));
    EXPECT_EQ(roomName(QStringLiteral("1000000000002")), QStringLiteral("羽毛球社"));
}

using DevServerPeople = TwoPhones;

// 林晓 asks 赵敏, who has no messaging account here, to be friends: the app's server takes the
// request and tells 赵敏 as the system (a command for her red dot). The messaging server refuses
// that word cleanly, without an error of its own, and the development server goes on.
TEST_F(DevServerPeople, TheSystemsWordToAPersonWithoutAMessagingAccountIsNoServerError) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    const QString asked = lin.ask(QStringLiteral("post sendcheckmsg.json userId=10001 friendIdList=10005 content=你好"));
    EXPECT_TRUE(asked.startsWith(QStringLiteral("post 1|"))) << asked.toStdString();
    // The component's next word after it still goes through: the development server's notice.
    const QJsonObject notice = devMessaging(QStringLiteral("notice"), {{QStringLiteral("to"), QStringLiteral("110001")}});
    EXPECT_EQ(notice.value(QLatin1String("status")).toInt(), 1) << QJsonDocument(notice).toJson().constData();
    QString systemChat;
    EXPECT_TRUE(ui::waitFor(
        [&] { return (systemChat = lin.ask(QStringLiteral("chat 100000"))).contains(QStringLiteral("这是一条来自开发服务器的系统通知")); },
        kTwoPhonesAnswerMs, QStringLiteral("the notice after it")))
        << systemChat.toStdString();
    EXPECT_EQ(prosodyLog(), QString()) << prosodyLog().toStdString();
    EXPECT_FALSE(devServerErrors().contains(QStringLiteral("did not take"))) << devServerErrors().toStdString();
    EXPECT_EQ(lin.quit(), 0);
}

// The development run stands on the sample campus: the phones get a position fix. 林晓 has made
// an activity today (as the editor saves one); her phone makes a group of it and puts 周远 into it,
// and the event's circle reaches 周远's phone.
class DevServerEvents : public TwoPhones {
protected:
    void beforeDevServer() override {
        environment_.insert(QStringLiteral("BREVANTO_DEVLATITUDE"), QStringLiteral("34.2466"));
        environment_.insert(QStringLiteral("BREVANTO_DEVLONGITUDE"), QStringLiteral("108.9836"));
    }
    struct Made {
        QString eventId;
        QString eventTimeId;
        QString circle;   // its messaging group
        QString groupId;  // its one group, with 周远 in it
    };
    // The form of 林晓's activity (or event of `type`) of today at 10:00 as her event editor saves
    // it: a new one (`made` empty), or hers again under another name.
    QList<QPair<QString, QString>> activityForm(const QString &name, const Made &made = {},
                                                const QString &type = QStringLiteral("4")) {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QJsonObject event{{"accountId", "10001"},
                                {"eventId", made.eventId},
                                {"eventName", name},
                                {"eventType", type},
                                {"eventTimeEntity", QJsonArray{QJsonObject{{"eventTimeId", made.eventTimeId},
                                                                           {"isAllDay", "0"},
                                                                           {"eventPlace", QStringLiteral("南门")},
                                                                           {"beginDate", today + QStringLiteral(" 10:00")},
                                                                           {"endDate", today + QStringLiteral(" 11:00")},
                                                                           {"cycleValue", ""}}}}};
        return {{QStringLiteral("jsonString"), QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact))}};
    }
    // 林晓's new activity of today, with its period and its circle as her detail loads them.
    Made madeActivity(const QString &name, const QString &type = QStringLiteral("4")) {
        Made made;
        const QJsonObject saved =
            devServerPost(QStringLiteral("lomira-schedule-mobile2/insertEventInfo.json"), activityForm(name, {}, type));
        EXPECT_EQ(saved.value(QLatin1String("status")).toInt(), 1) << QJsonDocument(saved).toJson().constData();
        made.eventId = saved.value(QLatin1String("data")).toObject().value(QLatin1String("eventId")).toString();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QJsonObject week = devServerPost(QStringLiteral("lomira-schedule-mobile2/eventInfoListByWeek.json"),
                                               {{QStringLiteral("userId"), QStringLiteral("10001")},
                                                {QStringLiteral("startDate"), today},
                                                {QStringLiteral("endDate"), today}});
        for (const QJsonValue &row : week.value(QLatin1String("data")).toArray()) {
            if (row.toObject().value(QLatin1String("eventId")).toString() == made.eventId) {
                made.eventTimeId = row.toObject().value(QLatin1String("eventTimeId")).toString();
            }
        }
        EXPECT_FALSE(made.eventTimeId.isEmpty());
        const QJsonObject period = devServerPost(QStringLiteral("lomira-schedule-mobile2/queryEventTimeByTimeId.json"),
                                                 {{QStringLiteral("userId"), QStringLiteral("10001")},
                                                  {QStringLiteral("eventTimeId"), made.eventTimeId}});
        made.circle = period.value(QLatin1String("data")).toObject().value(QLatin1String("easemobGroupId")).toString();
        return made;
    }
    // The activity, with 周远 put into its one group by 林晓's phone; his phone holds its circle.
    Made activityWithZhou(Phone &lin, Phone &zhou, const QString &name = QStringLiteral("周末爬山"),
                          const QString &type = QStringLiteral("4")) {
        Made made = madeActivity(name, type);
        EXPECT_FALSE(made.circle.isEmpty());
        EXPECT_EQ(lin.ask(QStringLiteral("post lomira-schedule-mobile2/insertGroupInfo.json userId=10001 eventId=%1 "
                                         "unitName= groupName=一组")
                              .arg(made.eventId)),
                  QStringLiteral("post 1|创建成功|"));
        const QJsonArray groups = postedData(lin.ask(QStringLiteral("post lomira-schedule-mobile2/findByGroupList.json "
                                                                    "userId=10001 eventId=") +
                                                     made.eventId))
                                      .toArray();
        EXPECT_EQ(groups.size(), 1);
        made.groupId = groups.first().toObject().value(QLatin1String("groupId")).toString();
        EXPECT_EQ(lin.ask(QStringLiteral("post lomira-schedule-mobile2/insertMemberByGroupInfo.json userId=10001 eventId=%1 "
                                         "groupId=%2 accountIds=10002")
                              .arg(made.eventId, made.groupId)),
                  QStringLiteral("post 1|添加成功|"));
        EXPECT_TRUE(zhou.waitFor(QStringLiteral("circle ") + made.circle, QStringLiteral("circle ") + name));
        return made;
    }
    // 林晓 starts a roll call on the event, as her detail screen's 查签到 posts it.
    static void startRollCall(Phone &lin, const Made &made, const QString &uuid) {
        EXPECT_EQ(lin.ask(QStringLiteral("post lomira-schedule-mobile2/insertAttenceByowner.json accountId=10001 eventId=%1 "
                                         "uuid=%2 longitude=108.983600 latitude=34.246600 eventTimeId=%3")
                              .arg(made.eventId, uuid, made.eventTimeId)),
                  QStringLiteral("post 1|点名已开始|"));
    }
    // The roll call's results as 林晓's results screen asks for them.
    static QJsonObject results(Phone &lin, const QString &uuid) {
        return postedData(lin.ask(QStringLiteral("post lomira-schedule-mobile2/findByAttencePageList.json uuid=") + uuid +
                                  QStringLiteral(" groupId= pageNow=1 pageSize=500")))
            .toObject();
    }
    // Waits until the roll call counts 周远 present.
    static bool waitUntilPresent(Phone &lin, const QString &uuid) {
        QJsonObject got;
        const bool present = ui::waitFor(
            [&] { return (got = results(lin, uuid)).value(QLatin1String("normalCnt")).toInt() == 1; },
            kTwoPhonesAnswerMs, QStringLiteral("周远's answer counted"));
        EXPECT_TRUE(present) << QJsonDocument(got).toJson().constData();
        return present;
    }
};

// The development server sends 周远 the roll call, his phone answers it with its position by
// itself, and 林晓's results count him present.
TEST_F(DevServerEvents, ARollCallOnAnEventAUserMadeIsAnsweredByTheMembersPhone) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const Made made = activityWithZhou(lin, zhou);
    ASSERT_FALSE(HasFailure());
    const QString uuid = QStringLiteral("5C2E9A71-3B4D-4F6E-8A1C-0D9E7F2B6A34");
    startRollCall(lin, made, uuid);
    EXPECT_TRUE(waitUntilPresent(lin, uuid));
    EXPECT_EQ(results(lin, uuid).value(QLatin1String("absenceCnt")).toInt(), 0);
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 周远's phone is off while 林晓 calls the roll. Started again after the roll call's 30 seconds, it
// catches the command up and leaves it unanswered: he stays absent, and an answer sent now is
// refused. A roll call while his phone is on is answered as ever.
TEST_F(DevServerEvents, ARollCallThePhoneCaughtUpAfterItEndedIsNotAnswered) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &off = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const Made made = activityWithZhou(lin, off);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(off.quit(), 0);

    const QString missed = QStringLiteral("9A4E2C7B-1D3F-4B6A-8E5C-7F0B2D9A1C36");
    startRollCall(lin, made, missed);
    QElapsedTimer since;
    since.start();
    // Something the system says after it, which his phone takes in after the roll call.
    const QJsonObject notice = devMessaging(QStringLiteral("notice"), {{QStringLiteral("to"), QStringLiteral("110002")},
                                                                      {QStringLiteral("text"), QStringLiteral("点名之后的通知")}});
    EXPECT_EQ(notice.value(QLatin1String("status")).toInt(), 1) << QJsonDocument(notice).toJson().constData();
    // The roll call is over once its 30 seconds have passed.
    ASSERT_TRUE(ui::waitFor([&] { return since.hasExpired(31 * 1000); }, 60 * 1000, QStringLiteral("the roll call's end")));

    Phone &zhou = start(QStringLiteral("zhou"));
    QString systemChat;
    EXPECT_TRUE(ui::waitFor(
        [&] { return (systemChat = zhou.ask(QStringLiteral("chat 100000"))).contains(QStringLiteral("点名之后的通知")); },
        kTwoPhonesAnswerMs, QStringLiteral("the notice after the roll call")))
        << systemChat.toStdString();
    // An answer now is refused, and the phone did not send one.
    EXPECT_EQ(zhou.ask(QStringLiteral("post lomira-schedule-mobile2/insertAttenceBymember.json accountId=10002 eventId= "
                                      "eventTimeId= longitude=108.983600 latitude=34.246600 uuid=") +
                       missed),
              QStringLiteral("post 0|点名已结束|"));

    const QString live = QStringLiteral("2F8B6D14-7A0C-4E93-B5D1-3C6A9E0F4B72");
    startRollCall(lin, made, live);
    ASSERT_TRUE(waitUntilPresent(lin, live));
    const QJsonObject late = results(lin, missed);
    EXPECT_EQ(late.value(QLatin1String("normalCnt")).toInt(), 0) << QJsonDocument(late).toJson().constData();
    EXPECT_EQ(late.value(QLatin1String("absenceCnt")).toInt(), 1);
    // His phone sent one answer, to the live roll call (the other is the refused one above), and
    // told him of it.
    EXPECT_EQ(devServerLog().count(QStringLiteral("insertAttenceBymember.json")), 2) << devServerLog().toStdString();
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("noticed"), QStringLiteral("noticed 1|已发送您的位置用于摇一摇点名")));
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 周远 has his teaching event open, and over its detail 成员, 公告, a homework or the event's 群聊
// (opened from 成员), when 林晓 deletes the event or takes him out of its group. Every screen of
// the event closes at once, back to his week, and he is told why once: "该事件已被删除！" or "您不是
// 该事件的成员", no word of the circle's end from the chat.
TEST_F(DevServerEvents, AnEventThatGoesClosesEveryScreenOfItWithItsWordsOnce) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const QString homework = QStringLiteral("第一次作业");
    struct Case {
        const char *what;
        QStringList taps;   // from the detail, each tap and the screen it brings on top
        QStringList tops;
        QString title;      // the title of the screen on top then
        bool deleted;       // else 周远 is taken out of the event's group
    };
    const QString groups = QStringLiteral("top QX_RunClassListController");
    const QString chat = QStringLiteral("top chat ");
    const Case cases[] = {
        {"成员, deleted", {QStringLiteral("成员")}, {groups}, QStringLiteral("班组"), true},
        {"公告, taken out", {QStringLiteral("公告")}, {QStringLiteral("top PulicNoticeController")}, QStringLiteral("公告"), false},
        {"a homework, deleted", {QStringLiteral("作业"), homework},
         {QStringLiteral("top QX_RunActivityMsgController"), QStringLiteral("top QX_RunHomeworkController")}, homework, true},
        {"群聊, taken out", {QStringLiteral("成员"), QStringLiteral("群聊")}, {groups, chat}, QString(), false},
        {"成员, taken out", {QStringLiteral("成员")}, {groups}, QStringLiteral("班组"), false},
        {"公告, deleted", {QStringLiteral("公告")}, {QStringLiteral("top PulicNoticeController")}, QStringLiteral("公告"), true},
        {"a homework, taken out", {QStringLiteral("作业"), homework},
         {QStringLiteral("top QX_RunActivityMsgController"), QStringLiteral("top QX_RunHomeworkController")}, homework, false},
        {"群聊, deleted", {QStringLiteral("成员"), QStringLiteral("群聊")}, {groups, chat}, QString(), true},
    };
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("数据结构%1").arg(++made);
        const Made event = activityWithZhou(lin, zhou, name, QStringLiteral("2"));
        ASSERT_FALSE(event.groupId.isEmpty());
        ASSERT_EQ(lin.ask(QStringLiteral("post lomira-schedule-mobile2/insertEventFileTitleInfo.json accountId=10001 "
                                         "eventId=%1 title=%2 description= fileName= fileSize= filePath= isShare=0")
                              .arg(event.eventId, homework)),
                  QStringLiteral("post 1|发布成功|"));

        ASSERT_EQ(zhou.ask(QStringLiteral("week ") + name), QStringLiteral("top QX_RunActivityMsgController"));
        for (qsizetype i = 0; i < c.taps.size(); ++i) {
            // A button of the detail takes the finger once the event came.
            ASSERT_TRUE(zhou.waitForPrefix(QStringLiteral("touch ") + c.taps.at(i), c.tops.at(i)));
        }
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("loading"), QStringLiteral("loading 0")));
        if (!c.title.isEmpty()) {
            EXPECT_EQ(zhou.ask(QStringLiteral("title")), QStringLiteral("title ") + c.title);
        }
        const QStringList before = zhou.ask(QStringLiteral("noticed")).section(QLatin1Char('|'), 1).split(
            QLatin1Char('|'), Qt::SkipEmptyParts);

        if (c.deleted) {
            ASSERT_EQ(lin.ask(QStringLiteral("post lomira-schedule-mobile2/deleteEventInfo.json userId=10001 eventId=") +
                              event.eventId),
                      QStringLiteral("post 1|删除成功|"));
        } else {
            ASSERT_EQ(lin.ask(QStringLiteral("post lomira-schedule-mobile2/upadteMemberList.json userId=10001 eventId=%1 "
                                             "groupId=%2 accountIds=10002")
                                  .arg(event.eventId, event.groupId))
                          .section(QLatin1Char('|'), 0, 0),
                      QStringLiteral("post 1"));
        }
        EXPECT_TRUE(zhou.waitFor(QStringLiteral("stack"), QStringLiteral("stack QX_RunningRootController")));
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("loading"), QStringLiteral("loading 0")));
        const QStringList after = zhou.ask(QStringLiteral("noticed")).section(QLatin1Char('|'), 1).split(
            QLatin1Char('|'), Qt::SkipEmptyParts);
        EXPECT_EQ(after.mid(before.size()),
                  QStringList{c.deleted ? QStringLiteral("该事件已被删除！") : QStringLiteral("您不是该事件的成员")});
    }
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 林晓 renames her activity in the editor: its circle takes the new name on the server, and both
// phones' circle lists (圈子设置, the chat's title) call it so.
TEST_F(DevServerEvents, ARenamedEventsCircleIsRenamedOnBothPhones) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const Made made = activityWithZhou(lin, zhou);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(lin.waitFor(QStringLiteral("circle ") + made.circle, QStringLiteral("circle 周末爬山")));

    const QJsonObject saved = devServerPost(QStringLiteral("lomira-schedule-mobile2/insertEventInfo.json"),
                                            activityForm(QStringLiteral("周日登山"), made));
    EXPECT_EQ(saved.value(QLatin1String("status")).toInt(), 1) << QJsonDocument(saved).toJson().constData();
    EXPECT_TRUE(lin.waitFor(QStringLiteral("circle ") + made.circle, QStringLiteral("circle 周日登山")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("circle ") + made.circle, QStringLiteral("circle 周日登山")));
    EXPECT_FALSE(devServerErrors().contains(QStringLiteral("did not take"))) << devServerErrors().toStdString();
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// A run folder used again: the messaging server keeps the rooms of the run before, the room of an
// event deleted then among them (destroyed). A new event of the new run gets a circle of its own,
// never the id of that room.
TEST_F(DevServerEvents, ARunFolderUsedAgainGivesANewEventACircleOfItsOwn) {
    const Made before = madeActivity(QStringLiteral("周末爬山"));
    ASSERT_FALSE(before.circle.isEmpty());
    const QJsonObject deleted = devServerPost(QStringLiteral("lomira-schedule-mobile2/deleteEventInfo.json"),
                                              {{QStringLiteral("userId"), QStringLiteral("10001")},
                                               {QStringLiteral("eventId"), before.eventId}});
    ASSERT_EQ(deleted.value(QLatin1String("status")).toInt(), 1) << QJsonDocument(deleted).toJson().constData();
    devServer_.terminate();
    ASSERT_TRUE(devServer_.waitForFinished(kTwoPhonesStartMs));

    startDevServer();
    ASSERT_FALSE(HasFatalFailure());
    const Made after = madeActivity(QStringLiteral("周日登山"));
    EXPECT_FALSE(after.circle.isEmpty());
    EXPECT_GT(after.circle.toLongLong(), before.circle.toLongLong());
    EXPECT_FALSE(devServerErrors().contains(QStringLiteral("did not take"))) << devServerErrors().toStdString();
}

// The endpoints the file of --failing-endpoints lists answer HTTP 500 while they are listed; the
// file is read at each request, so a run makes a failure and ends it by editing the file.
TEST(DevServerOptions, AListedEndpointFailsWhileItIsListed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString failing = folder.filePath(QStringLiteral("failing-endpoints"));
    const QString portFile = folder.filePath(QStringLiteral("port"));
    QProcess server;
    server.start(ui::builtProgram(QStringLiteral("devserver")),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile,
                  QStringLiteral("--failing-endpoints"), failing});
    ASSERT_TRUE(server.waitForStarted(kTwoPhonesStartMs));
    ASSERT_TRUE(ui::waitFor([&] { return QFileInfo(portFile).size() > 0; }, kTwoPhonesStartMs, "the server listening"));
    QFile port(portFile);
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::fromUtf8(port.readAll()).trimmed();
    QNetworkAccessManager network;
    const auto status = [&](const QString &path) {
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(base + QLatin1Char('/') + path)));
        ui::waitFor([reply] { return reply->isFinished(); }, kTwoPhonesAnswerMs, path);
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        delete reply;
        return code;
    };
    const QString circles = QStringLiteral("lomira-chat-mobile2/grouplist.json?userId=10001");
    const QString friends = QStringLiteral("lomira-chat-mobile2/userbookinfo.json?userId=10001&userType=2");
    EXPECT_EQ(status(circles), 200) << "no file: nothing fails";
    const auto list = [&](const QByteArray &lines) {
        QFile file(failing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
    };
    list("lomira-trade-mobile2/x.json\n  lomira-chat-mobile2/grouplist.json \n");
    EXPECT_EQ(status(circles), 500);
    EXPECT_EQ(status(friends), 200);
    list("");
    EXPECT_EQ(status(circles), 200);
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(kTwoPhonesStartMs));
}

// An option the development server does not take is named, with the usage, and it stops.
TEST(DevServerOptions, AnOptionItDoesNotTakeIsNamed) {
    struct Case {
        QStringList arguments;
        QString said;
    };
    const Case cases[] = {
        {{QStringLiteral("--frobnicate")}, QStringLiteral("devserver: --frobnicate: unknown option")},
        {{QStringLiteral("--port")}, QStringLiteral("devserver: --port: needs a value")},
        {{QStringLiteral("--port"), QStringLiteral("99999")},
         QStringLiteral("devserver: --port: takes a port number from 0 to 65535")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess server;
        server.start(ui::builtProgram(QStringLiteral("devserver")), c.arguments);
        ASSERT_TRUE(server.waitForFinished(kTwoPhonesStartMs));
        EXPECT_EQ(server.exitCode(), 2);
        const QString said = QString::fromUtf8(server.readAllStandardError());
        EXPECT_EQ(said.section(QLatin1Char('\n'), 0, 0), c.said);
        EXPECT_TRUE(said.contains(QStringLiteral("usage: devserver")));
    }
}

}  // namespace
