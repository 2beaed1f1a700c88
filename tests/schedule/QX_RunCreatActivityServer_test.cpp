/*
 * Checks the logic behind the event editor without working its screen: the JSON text a save posts,
 * the reading of replies, the query URLs, the checks before a save, the comparisons that decide
 * whether leaving needs a question, and the viewer roles. The rule tests pass hand-built entities
 * to static functions of QX_RunCreatActivityServer. The request tests send through service_ to a
 * TestServer and wait for a handler, because the handlers write into locals of the test by
 * reference. The last test renames a circle in the local store and expects no request.
 */
#include "RunCreatTestSupport.h"
#include "Text.h"
#include "TestServer.h"
#include "Ui.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunUnitEntity.h"
#include "im/QX_EMGroupDB.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Replies are registered under this module, and base() builds the URLs from it. Both have to
// agree, or a request would miss its reply.
const QString kServerTestModule = QStringLiteral("lomira-schedule-mobile2");

// The event id follows from the period id: a period with an id belongs to event 77, a new one has
// neither. accountId stays empty because the writer has to fill it in. The all-day flag comes
// after the repeat days, so an all-day period has to state both.
QX_RunCreatActTimesEntity serverTestPeriod(const QString &id, const QString &place, const QString &begin,
                                           const QString &end, const QString &cycle = QString(),
                                           const QString &allDay = QStringLiteral("0")) {
    QX_RunCreatActTimesEntity p;
    p.eventTimeId = id;
    p.eventId = id.isEmpty() ? QString() : QStringLiteral("77");
    p.isAllDay = allDay;
    p.eventPlace = place;
    p.beginDate = begin;
    p.endDate = end;
    p.cycleValue = cycle;
    return p;
}

// The expected counterpart of serverTestPeriod. The account is fixed at 10001, the user id the
// tests pass to the writer, whatever the entity held.
QJsonObject serverTestPeriodJson(const char *id, const char *eventId, const char *allDay, const QString &place,
                                 const char *begin, const char *end, const char *cycle) {
    return QJsonObject{{"accountId", "10001"}, {"eventTimeId", id},    {"eventId", eventId}, {"isAllDay", allDay},
                       {"eventPlace", place},  {"beginDate", begin},   {"endDate", end},     {"cycleValue", cycle}};
}

}  // namespace

// ---- The "jsonString" writer ------------------------------------------------------------------

TEST(RunCreatWireFormat, EventJsonForNewEditedAndDeletedPeriods) {
    // One event, the period ids removed from it and the object that must come out. The name labels
    // a failure.
    struct Case {
        const char *name;
        QX_RunCreatActEntity event;
        QStringList deleted;
        QJsonObject expected;
    };
    // A new teaching event: names and places trimmed, a remark of spaces dropped, the repeat set
    // kept in picking order, a further period without place, the user id in every period.
    QX_RunCreatActEntity fresh;
    // The spaces at the ends go, the one between the two words stays.
    fresh.eventName = t("  数据结构 实验 ");
    fresh.eventType = t("授课");
    fresh.eventUnit = t("计算机学院");
    // The form holds the reminder as the text of its sheet; the server gets the bare number, "30".
    fresh.remindWay = t("30分钟");
    fresh.remark = QStringLiteral(" \t ");
    fresh.isPublic = "1";
    // The second period arrives in another notation: 2016/07/27T14:00 has to be written as
    // 2016-07-27 14:00. Its blank place becomes an empty string, and "3,1" keeps its order.
    fresh.eventTimeEntity = {serverTestPeriod("", t(" 教学楼A201 "), "2016-07-26 08:00", "2016-07-26 09:00"),
                             serverTestPeriod("", "  ", "2016/07/27T14:00", "2016/08/31T15:30", "3,1")};
    // A foreign account in a period must not reach the server: the writer replaces 999 with the
    // sender's 10001.
    fresh.eventTimeEntity[1].accountId = "999";
    const QJsonObject freshJson{
        {"accountId", "10001"},
        {"delEventTimeids", ""},
        {"eventId", ""},
        {"accountName", ""},
        {"eventName", t("数据结构 实验")},
        {"eventType", "2"},
        {"color", "#5ADBEE"},
        {"eventUnit", t("计算机学院")},
        {"remindWay", "30"},
        {"remark", ""},
        {"eventTimeEntity",
         QJsonArray{serverTestPeriodJson("", "", "0", t("教学楼A201"), "2016-07-26 08:00", "2016-07-26 09:00", ""),
                    serverTestPeriodJson("", "", "0", "", "2016-07-27 14:00", "2016-08-31 15:30", "3,1")}},
        {"isPublic", "1"},
    };

    // A changed event of another owner with two removed periods: ids kept, "无提醒" sent as "".
    QX_RunCreatActEntity edited;
    // The event belongs to account 15, but accountId is written as the sender, 10001. Of the
    // owner, the name alone is kept.
    edited.accountId = "15";
    edited.accountName = t("林晓");
    edited.eventId = "77";
    edited.eventName = t("班会");
    edited.eventType = t("管理");
    edited.eventUnit = t("计算机学院");
    edited.remindWay = t("无提醒");
    edited.remark = t(" 带材料 ");
    edited.isPublic = "0";
    // The last two arguments are both "1" but mean different things: first the repeat day, then
    // the all-day flag.
    edited.eventTimeEntity = {serverTestPeriod("701", t("行政楼101"), "2016-07-25 16:00", "2016-09-26 17:00", "1", "1")};
    const QJsonObject editedJson{
        {"accountId", "10001"},
        {"delEventTimeids", "12,15"},
        {"eventId", "77"},
        {"accountName", t("林晓")},
        {"eventName", t("班会")},
        {"eventType", "1"},
        {"color", "#FFCB41"},
        {"eventUnit", t("计算机学院")},
        {"remindWay", ""},
        {"remark", t("带材料")},
        {"eventTimeEntity",
         QJsonArray{serverTestPeriodJson("701", "77", "1", t("行政楼101"), "2016-07-25 16:00", "2016-09-26 17:00", "1")}},
        {"isPublic", "0"},
    };

    // A type outside the four and no reminder row at all; no period.
    QX_RunCreatActEntity odd;
    // Reminder, remark and organisation are left as null strings and must be written as empty
    // ones, not dropped. A type outside the four gets an empty number, but still a colour, the
    // same as 管理. The missing periods give an empty array.
    odd.eventName = t("其他");
    odd.eventType = t("事件类型");
    odd.isPublic = "0";
    const QJsonObject oddJson{
        {"accountId", "10001"}, {"delEventTimeids", "7"}, {"eventId", ""},   {"accountName", ""},
        {"eventName", t("其他")}, {"eventType", ""},       {"color", "#FFCB41"}, {"eventUnit", ""},
        {"remindWay", ""},      {"remark", ""},           {"eventTimeEntity", QJsonArray{}}, {"isPublic", "0"},
    };

    // The removed ids are passed beside the event, as they are no longer among its periods.
    const Case cases[] = {{"new event", fresh, {}, freshJson},
                          {"edited event", edited, {"12", "15"}, editedJson},
                          {"odd type, one deleted id", odd, {"7"}, oddJson}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the user who saves. It fills accountId in the event and in its
        // periods.
        const QJsonObject written = QX_RunCreatActivityServer::eventJsonObject(c.event, c.deleted, "10001");
        EXPECT_EQ(written, c.expected) << QJsonDocument(written).toJson().toStdString();
        // The form body: one field holding the pretty-printed text of that object.
        const QX_NetworkHandle::Parameters form =
            QX_RunCreatActivityServer::getUploadRunCreatActivityParameter(c.event, c.deleted, "10001");
        // The server expects the event as the text of a single form field and not as a JSON body,
        // so a second field or another name would change the request.
        ASSERT_EQ(form.fields().size(), 1);
        ASSERT_EQ(form.fields().first().first, "jsonString");
        const QString text = form.fields().first().second;
        // Compares text with text. A compact writer would give an equal object but fail here.
        EXPECT_EQ(text, QString::fromUtf8(QJsonDocument(c.expected).toJson(QJsonDocument::Indented)));
        EXPECT_TRUE(text.contains(QLatin1Char('\n')));
    }
}

// The ids stay in the order of removal: 15, 12, 9 is not sorted. An empty list gives an empty
// string without a stray comma, which is what a save with nothing removed sends.
TEST(RunCreatWireFormat, DeletedIdsJoinedInRemovalOrder) {
    EXPECT_EQ(QX_RunCreatActivityServer::getDeleTimesString({}), "");
    EXPECT_EQ(QX_RunCreatActivityServer::getDeleTimesString({"7"}), "7");
    EXPECT_EQ(QX_RunCreatActivityServer::getDeleTimesString({"15", "12", "9"}), "15,12,9");
}

// The reply mixes types: ids come as numbers or strings, a field is null, and one array entry is
// no object. Reading turns the number 10001 into "10001" and null into an empty string. Codes and
// times are kept as received, type "2" and seconds included, so whoever compares them with the
// form has to convert.
TEST(RunCreatWireFormat, EventReadFromQueryEventInfoById) {
    const QJsonObject data{
        {"accountId", 10001},
        {"accountName", t("林晓")},
        {"eventName", t("数据结构")},
        {"eventId", "77"},
        {"eventType", "2"},
        {"color", "#5ADBEE"},
        {"eventUnit", QJsonValue::Null},
        {"remindWay", "30"},
        {"remark", t("带课本")},
        {"isPublic", "1"},
        {"courseNo", "KC0001"},
        {"eventTimeEntity",
         QJsonArray{QJsonObject{{"eventTimeId", "701"}, {"eventId", "77"}, {"isAllDay", "0"}, {"eventPlace", "A201"},
                                {"beginDate", "2016-07-25 08:00:00"}, {"endDate", "2016-09-30 09:35:00"},
                                {"cycleValue", "3,1"}, {"runDate", "2016-07-25"}},
                    "not a period",
                    QJsonObject{{"eventTimeId", 702}, {"isAllDay", "1"}}}},
    };
    const QX_RunCreatActEntity event = QX_RunCreatActEntity::fromReply(data);
    EXPECT_EQ(event.accountId, "10001");
    EXPECT_EQ(event.eventName, t("数据结构"));
    EXPECT_EQ(event.eventType, "2");
    EXPECT_TRUE(event.eventUnit.isEmpty());
    EXPECT_EQ(event.remindWay, "30");
    // Of the three entries the plain string is skipped. The incomplete object still counts as a
    // period, with its missing dates empty.
    ASSERT_EQ(event.eventTimeEntity.size(), 2);
    EXPECT_EQ(event.eventTimeEntity[0].beginDate, "2016-07-25 08:00:00");
    EXPECT_EQ(event.eventTimeEntity[0].cycleValue, "3,1");
    EXPECT_EQ(event.eventTimeEntity[1].eventTimeId, "702");
    EXPECT_TRUE(event.eventTimeEntity[1].beginDate.isEmpty());
    // No period array, or one of another shape: no periods.
    EXPECT_TRUE(QX_RunCreatActEntity::fromReply({{"eventName", "x"}}).eventTimeEntity.isEmpty());
    EXPECT_TRUE(QX_RunCreatActEntity::fromReply({{"eventTimeEntity", "x"}}).eventTimeEntity.isEmpty());
}

// ---- Requests -------------------------------------------------------------------------------------

namespace {
// The service is declared after the server, so C++ destroys it first, while the server its
// requests go to still exists.
class RunCreatServiceTest : public ::testing::Test {
protected:
    QString base() const { return server_.moduleUrl(kServerTestModule); }
    TestServer server_;
    QX_RunCreatActivityServer service_;
};
}  // namespace

TEST_F(RunCreatServiceTest, EventLoadSendsEncodedIdsAndHandsBackStatusAndRecord) {
    // The status is a string here and a number in other tests. Both must reach the handler as "1".
    server_.on(kServerTestModule, "queryEventInfoById.json",
               QJsonObject{{"status", "1"}, {"data", QJsonObject{{"eventId", "77"}, {"eventName", t("班会")}}}});
    QString status;
    QX_RunCreatActEntity event;
    bool done = false;
    // Both handlers set done, so the wait ends on a failure too. An empty status then shows what
    // happened instead of a timeout.
    service_.requestRunEventDetailWithUrl(
        QX_RunCreatActivityServer::queryEventInfoByIdUrl(base(), "10001", "77"),
        [&](const QString &s, const QX_RunCreatActEntity &e) {
            status = s;
            event = e;
            done = true;
        },
        [&] { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_EQ(status, "1");
    EXPECT_EQ(event.eventName, t("班会"));
    const TestServer::Request request = server_.lastRequest();
    EXPECT_TRUE(request.enciphered);
    EXPECT_EQ(request.method, "GET");
    // The ids appear in the query as plain digits, the user first.
    EXPECT_EQ(request.query, "userId=10001&eventId=77");

    // A refusal without status reaches the success handler as "0" with an empty record.
    server_.on(kServerTestModule, "queryEventInfoById.json", QJsonObject{{"msg", t("事件不存在")}});
    // Cleared before the second request, since the wait would otherwise end at once with the old
    // result. Status and event still hold "1" and 班会, so the checks below prove that the handler
    // overwrote them.
    done = false;
    service_.requestRunEventDetailWithUrl(
        QX_RunCreatActivityServer::queryEventInfoByIdUrl(base(), "10001", "78"),
        [&](const QString &s, const QX_RunCreatActEntity &e) {
            status = s;
            event = e;
            done = true;
        },
        [&] { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_EQ(status, "0");
    EXPECT_EQ(event, QX_RunCreatActEntity{});
}

TEST_F(RunCreatServiceTest, QueryUrlsCarryOnlyDecimalIds) {
    // The function name is joined directly to the base, so the base has to end with a slash.
    EXPECT_EQ(QX_RunCreatActivityServer::queryEventTimeByTimeIdUrl("http://h/m/", "10001", "3001"),
              "http://h/m/queryEventTimeByTimeId.json?userId=10001&eventTimeId=3001");
    EXPECT_EQ(QX_RunCreatActivityServer::queryteachschoolUrl("http://h/m/", "10001"),
              "http://h/m/queryteachschool.json?userId=10001");
    EXPECT_EQ(QX_RunCreatActivityServer::insertEventInfoUrl("http://h/m/"), "http://h/m/insertEventInfo.json");
    // An id that is not a run of digits would change the query: no URL, and the request fails
    // without reaching the server.
    for (const QString &id : {QStringLiteral("77&userId=1"), QStringLiteral(""), QStringLiteral("7 7"), t("７７")}) {
        EXPECT_TRUE(QX_RunCreatActivityServer::queryEventInfoByIdUrl(base(), "10001", id).isEmpty()) << id.toStdString();
        // The same ids are tried as the user id, because both values go into the query.
        EXPECT_TRUE(QX_RunCreatActivityServer::queryEventInfoByIdUrl(base(), id, "77").isEmpty()) << id.toStdString();
    }
    bool failed = false;
    // An empty URL must end in the failure handler. If neither handler were called, a screen
    // waiting for the reply would hang.
    service_.requestRunEventDetailWithUrl(QX_RunCreatActivityServer::queryEventInfoByIdUrl(base(), "10001", "7&x=1"),
                                          [](const QString &, const QX_RunCreatActEntity &) {}, [&] { failed = true; });
    ASSERT_TRUE(ui::waitFor([&] { return failed; }));
    // The refusal happens before sending: the server has seen no request at all in this test.
    EXPECT_EQ(server_.requests().size(), 0);
}

TEST_F(RunCreatServiceTest, OrganisationsInReplyOrderWithDuplicates) {
    // The second row has no school and yields no entry. The fourth repeats the first and is kept,
    // so the result has three names in the order of the rows.
    server_.on(kServerTestModule, "queryteachschool.json",
               QJsonObject{{"status", 1},
                           {"data", QJsonArray{QJsonObject{{"statusId", "1"}, {"school", t("计算机学院")}},
                                               QJsonObject{{"statusId", "2"}, {"statusTime", "2016"}},
                                               QJsonObject{{"statusId", "3"}, {"school", t("创新实验室")}},
                                               QJsonObject{{"statusId", "4"}, {"school", t("计算机学院")}}}}});
    QStringList units;
    QString status;
    service_.requestUnitWithUrl(
        QX_RunCreatActivityServer::queryteachschoolUrl(base(), "10001"),
        [&](const QString &s, const QStringList &u) {
            status = s;
            units = u;
        },
        [] {});
    // The failure handler is empty here, so a failed request shows up as a timeout of this wait.
    ASSERT_TRUE(ui::waitFor([&] { return !status.isEmpty(); }));
    EXPECT_EQ(status, "1");
    EXPECT_EQ(units, (QStringList{t("计算机学院"), t("创新实验室"), t("计算机学院")}));
}

TEST_F(RunCreatServiceTest, PeriodDetailAndDeleteAndFailedRequest) {
    server_.on(kServerTestModule, "queryEventTimeByTimeId.json",
               QJsonObject{{"status", 1},
                           {"data", QJsonObject{{"eventTimeId", "3001"}, {"circleId", "55"}, {"easemobGroupId", "g9"},
                                                {"isSystem", "0"}, {"beginTime", "08:00"}}}});
    QX_RunEventTimeEntity period;
    service_.requestRunEventTimeDetailWithUrl(
        QX_RunCreatActivityServer::queryEventTimeByTimeIdUrl(base(), "10001", "3001"),
        [&](const QString &, const QX_RunEventTimeEntity &p) { period = p; }, [] {});
    // The period id serves as the signal, since it is empty until the success handler has stored
    // the record.
    ASSERT_TRUE(ui::waitFor([&] { return !period.eventTimeId.isEmpty(); }));
    EXPECT_EQ(period.circleId, "55");
    EXPECT_EQ(period.easemobGroupId, "g9");
    EXPECT_EQ(period.beginTime, "08:00");
    EXPECT_EQ(server_.lastRequest().query, "userId=10001&eventTimeId=3001");

    server_.on(kServerTestModule, "deleteEventInfo.json", QJsonObject{{"status", 1}});
    QString status;
    // Deleting is a POST with the ids in the form and not in the URL. The field list is compared
    // in order, the user before the event.
    service_.deleteRunActivityWithUrl(QX_RunCreatActivityServer::deleteEventInfoUrl(base()),
                                      QX_RunCreatActivityServer::deleteParameters("10001", "77"),
                                      [&](const QString &s) { status = s; }, [] {});
    ASSERT_TRUE(ui::waitFor([&] { return !status.isEmpty(); }));
    EXPECT_EQ(status, "1");
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.method, "POST");
    const QList<QPair<QString, QString>> fields{{"userId", "10001"}, {"eventId", "77"}};
    EXPECT_EQ(request.form, fields);

    // The body is HTML with an HTTP error. It must reach the failure handler and not pass as a
    // reply without status, which would arrive in the success handler as "0".
    server_.on(kServerTestModule, "insertEventInfo.json", QByteArray("<html>busy</html>"), 503, "text/html");
    bool failed = false;
    bool succeeded = false;
    service_.uploadRunCreatActivityWithUrl(QX_RunCreatActivityServer::insertEventInfoUrl(base()),
                                           {{"jsonString", "{}"}}, [&](const QString &) { succeeded = true; },
                                           [&] { failed = true; });
    // Waits for either handler, so a wrong success is reported as such by the two checks below and
    // not as a timeout.
    ASSERT_TRUE(ui::waitFor([&] { return failed || succeeded; }));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded);
}

// ---- Rules ------------------------------------------------------------------------------------

namespace {
// A valid teaching event collected from a form: main period plus `further` further periods.
QX_RunCreatActEntity serverTestValidEvent(int further = 0) {
    QX_RunCreatActEntity e;
    e.eventName = t("数据结构");
    e.eventType = t("授课");
    e.eventUnit = t("计算机学院");
    e.isPublic = "0";
    e.eventTimeEntity.append(serverTestPeriod("", "A201", "2016-07-26 08:00", "2016-07-26 09:00"));
    // The further periods have no place on purpose, since a place is required for the main period
    // alone.
    for (int i = 0; i < further; ++i) {
        e.eventTimeEntity.append(serverTestPeriod("", "", "2016-07-27 08:00", "2016-07-27 09:00"));
    }
    return e;
}
}  // namespace

// Runs checkSave, which takes the repeat-day results first and collects the event through a
// callback. If a repeat-day result is false, the callback is not run and nothing after it is
// checked. Otherwise the order is name, type, periods, main place, end times and organisation. The
// cases prove part of this order by breaking two things at once.
TEST(RunCreatRules, SaveValidationRefusesInOrder) {
    struct Case {
        const char *name;
        bool mainAllowed;
        // One result per further period, in order. The length also decides how many further
        // periods the event gets.
        QList<bool> furtherAllowed;
        std::function<void(QX_RunCreatActEntity &)> change;
        // Problems with an end time go to hint, the others to notices. The screen shows the hint
        // lower down, so the two must not be mixed up.
        QStringList notices;
        QString hint;
        // Whether checkSave is expected to call the collecting callback. It is false for the
        // failed repeat days.
        bool collected;
    };
    const auto none = [](QX_RunCreatActEntity &) {};
    // A main period on its own is reported without the word 主时段, and with further periods the word
    // is added. When the main and a further period both fail, the main one alone is named. The
    // second further period gives two notices, the numbered one and the general one, but none
    // about the cleared name, because the event is not collected.
    const Case cases[] = {
        {"passes", true, {}, none, {}, {}, true},
        {"further period without place passes", true, {true}, none, {}, {}, true},
        {"main repeat days, alone", false, {}, none, {t("重复星期未在起止日期范围内！")}, {}, false},
        {"main repeat days, with further", false, {false}, none, {t("主时段重复星期未在起止日期范围内！")}, {}, false},
        {"second further period's repeat days", true, {true, false},
         [](QX_RunCreatActEntity &e) { e.eventName.clear(); },
         {t("时段2的重复星期未在起止日期范围内！"), t("重复星期未在起止日期范围内！")}, {}, false},
        {"name of spaces", true, {}, [](QX_RunCreatActEntity &e) { e.eventName = "   "; }, {t("请输入事件名称！")}, {}, true},
        {"no type", true, {}, [](QX_RunCreatActEntity &e) { e.eventType.clear(); e.eventName = "x"; },
         {t("请输入事件类型！")}, {}, true},
        {"type placeholder", true, {}, [](QX_RunCreatActEntity &e) { e.eventType = t("事件类型"); },
         {t("请输入事件类型！")}, {}, true},
        {"no period", true, {}, [](QX_RunCreatActEntity &e) { e.eventTimeEntity.clear(); }, {t("请输入时段！")}, {}, true},
        {"main place blank", true, {}, [](QX_RunCreatActEntity &e) { e.eventTimeEntity[0].eventPlace = " \t"; },
         {t("请输入地点！")}, {}, true},
        {"main end equals start", true, {},
         [](QX_RunCreatActEntity &e) { e.eventTimeEntity[0].endDate = e.eventTimeEntity[0].beginDate; },
         {}, t("请确认主时段结束时间!"), true},
        {"second further end equals start (before the organisation)", true, {true, true},
         [](QX_RunCreatActEntity &e) {
             // Entry 0 is the main period, so entry 2 is the second further one and the hint says
             // 时段2. The organisation is cleared as well, to show that the end times are checked
             // before it.
             e.eventTimeEntity[2].endDate = e.eventTimeEntity[2].beginDate;
             e.eventUnit.clear();
         },
         {}, t("请确认时段2结束时间!"), true},
        {"teaching without organisation", true, {}, [](QX_RunCreatActEntity &e) { e.eventUnit = " "; },
         {t("创建授课时,请输入组织(单位)!")}, {}, true},
        {"management without organisation", true, {},
         [](QX_RunCreatActEntity &e) {
             // The notice names the type of the event, so 管理 needs a case of its own beside 授课.
             e.eventType = t("管理");
             e.eventUnit.clear();
         },
         {t("创建管理时,请输入组织(单位)!")}, {}, true},
        {"self-study without organisation passes", true, {},
         [](QX_RunCreatActEntity &e) {
             // Self-study has no organisation row in the form, so an empty organisation must not
             // block it.
             e.eventType = t("自学");
             e.eventUnit.clear();
         },
         {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Builds as many further periods as there are results, so that results and periods belong
        // together by position.
        QX_RunCreatActEntity event = serverTestValidEvent(int(c.furtherAllowed.size()));
        c.change(event);
        bool built = false;
        QX_RunCreatActEntity collected;
        const QX_RunCreatActivityServer::SaveCheck check = QX_RunCreatActivityServer::checkSave(
            c.mainAllowed, c.furtherAllowed,
            [&] {
                // Notes that the callback ran. checkSave returns no such information itself, apart
                // from the record it hands out.
                built = true;
                return event;
            },
            &collected);
        EXPECT_EQ(check.notices, c.notices);
        EXPECT_EQ(check.hint, c.hint);
        // passed() has to mean that both lists of complaints are empty; a hint alone refuses the
        // save too.
        EXPECT_EQ(check.passed(), c.notices.isEmpty() && c.hint.isEmpty());
        EXPECT_EQ(built, c.collected);
        // The record handed out is compared just when the callback ran. It must be the event as
        // collected, even if a later check refused it.
        if (built) {
            EXPECT_EQ(collected, event);
        }
    }
}

// The second argument is the position: 0 is the main period, other numbers are further ones and
// appear in the text. The same blank place is refused at 0 and accepted at 3. The text is compared
// exactly, and the exclamation mark of the place message is half-width here but full-width in the
// notices of checkSave.
TEST(RunCreatRules, PeriodValidity) {
    const QX_RunCreatActTimesEntity ok = serverTestPeriod("", "A201", "2016-07-26 08:00", "2016-07-26 09:00");
    QX_RunCreatActTimesEntity noPlace = ok;
    noPlace.eventPlace = "  ";
    QX_RunCreatActTimesEntity same = ok;
    same.endDate = same.beginDate;
    // Blank place and equal times together: at position 4 the place does not matter, so the
    // message about the end time must come out.
    QX_RunCreatActTimesEntity sameNoPlace = same;
    sameNoPlace.eventPlace.clear();
    EXPECT_EQ(QX_RunCreatActivityServer::getTimeIsValidityWithTimeEntity(ok, 0), "");
    EXPECT_EQ(QX_RunCreatActivityServer::getTimeIsValidityWithTimeEntity(noPlace, 0), t("请输入地点!"));
    EXPECT_EQ(QX_RunCreatActivityServer::getTimeIsValidityWithTimeEntity(same, 0), t("请确认主时段结束时间!"));
    EXPECT_EQ(QX_RunCreatActivityServer::getTimeIsValidityWithTimeEntity(noPlace, 3), "");
    EXPECT_EQ(QX_RunCreatActivityServer::getTimeIsValidityWithTimeEntity(sameNoPlace, 4), t("请确认时段4结束时间!"));
}

TEST(RunCreatRules, ModifiedCheckComparesAcrossTheTwoFormats) {
    // As loaded: minutes, type code, seconds on the times.
    QX_RunCreatActEntity loaded;
    loaded.eventName = t("数据结构");
    loaded.eventType = "2";
    loaded.eventUnit = t("计算机学院");
    loaded.remindWay = "30";
    loaded.remark = "";
    loaded.isPublic = "1";
    loaded.eventTimeEntity = {serverTestPeriod("701", "A201", "2016-07-25 08:00:00", "2016-09-30 09:35:00", "1,3")};
    // As the untouched form collects it.
    QX_RunCreatActEntity form = loaded;
    form.eventType = t("授课");
    form.remindWay = t("30分钟");
    // A null QString compares equal to an empty one, so a remark that was not touched is no
    // change.
    form.remark = QString();
    form.eventTimeEntity[0].beginDate = "2016-07-25 08:00";
    form.eventTimeEntity[0].endDate = "2016-09-30 09:35";

    struct Case {
        const char *name;
        // Receives both sides, because some cases need another loaded value as well, such as an
        // event without a reminder.
        std::function<void(QX_RunCreatActEntity &loaded, QX_RunCreatActEntity &form)> change;
        bool modified;
    };
    // A blank reminder, 无提醒 and a panel that was not opened mean the same, so changing between
    // them is no edit. The name is compared with its spaces, although the writer trims it. Repeat
    // days are compared as text, so "3,1" against "1,3" counts as a change. The type is left out:
    // 授课 turned into 管理 alone gives false.
    const Case cases[] = {
        {"untouched", [](auto &, auto &) {}, false},
        {"blank reminder against 无提醒", [](auto &l, auto &f) { l.remindWay = ""; f.remindWay = t("无提醒"); }, false},
        {"no panel against a blank reminder", [](auto &l, auto &f) { l.remindWay = ""; f.remindWay = QString(); }, false},
        {"reminder changed", [](auto &, auto &f) { f.remindWay = t("60分钟"); }, true},
        {"reminder dropped", [](auto &, auto &f) { f.remindWay = t("无提醒"); }, true},
        {"one period more", [](auto &, auto &f) { f.eventTimeEntity.append(f.eventTimeEntity[0]); }, true},
        {"one period less", [](auto &, auto &f) { f.eventTimeEntity.clear(); }, true},
        {"name with spaces only differs", [](auto &, auto &f) { f.eventName += " "; }, true},
        {"remark typed", [](auto &, auto &f) { f.remark = "x"; }, true},
        {"public switched off", [](auto &, auto &f) { f.isPublic = "0"; }, true},
        {"place changed", [](auto &, auto &f) { f.eventTimeEntity[0].eventPlace = "B102"; }, true},
        {"start moved", [](auto &, auto &f) { f.eventTimeEntity[0].beginDate = "2016-07-25 08:30"; }, true},
        {"end date moved", [](auto &, auto &f) { f.eventTimeEntity[0].endDate = "2016-09-29 09:35"; }, true},
        {"all day switched on", [](auto &, auto &f) { f.eventTimeEntity[0].isAllDay = "1"; }, true},
        {"repeat days reordered", [](auto &, auto &f) { f.eventTimeEntity[0].cycleValue = "3,1"; }, true},
        {"type not compared", [](auto &, auto &f) { f.eventType = t("管理"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for every case, so one change cannot leak into the next.
        QX_RunCreatActEntity l = loaded;
        QX_RunCreatActEntity f = form;
        c.change(l, f);
        // The loaded event is the first argument and the form the second. Swapping them would put
        // the wrong notation on each side.
        EXPECT_EQ(QX_RunCreatActivityServer::isModifyActWithDefaultEntity(l, f), c.modified);
    }
}

TEST(RunCreatRules, UnsavedInputCheckAgainstTheSlot) {
    // Date and hour lack their leading zeros on purpose. "2016-7-6" with "8:00" must match the
    // form's 2016-07-06 08:00, or an untouched form would ask before closing.
    const QX_RunCreatTimeEntity slot{"2016-7-6", "8:00", "09:00", false};
    // Reminder and remark are left as null strings, the state before the panel is opened.
    QX_RunCreatActEntity untouched;
    untouched.eventName = "";
    untouched.eventType = "";
    untouched.eventUnit = "";
    untouched.isPublic = "0";
    untouched.eventTimeEntity = {serverTestPeriod("", "", "2016-07-06 08:00", "2016-07-06 09:00")};

    struct Case {
        const char *name;
        std::function<void(QX_RunCreatActEntity &)> change;
        bool entered;
    };
    // Opening the panel turns the null strings into empty ones and does not count as input.
    // Choosing 无提醒 does count, unlike in the check for a modified event, where it equals a blank
    // reminder. A name of spaces counts as no name. Times, all-day flag and number of periods are
    // measured against the slot.
    const Case cases[] = {
        {"as the slot filled it (slot without zeros)", [](auto &) {}, false},
        {"a name", [](auto &e) { e.eventName = "x"; }, true},
        {"a name of spaces", [](auto &e) { e.eventName = "  "; }, false},
        {"a type", [](auto &e) { e.eventType = t("自学"); }, true},
        {"an organisation", [](auto &e) { e.eventUnit = t("计算机学院"); }, true},
        {"无提醒 chosen", [](auto &e) { e.remindWay = t("无提醒"); }, true},
        {"panel opened, nothing chosen", [](auto &e) { e.remindWay = ""; e.remark = ""; }, false},
        {"a remark", [](auto &e) { e.remark = "x"; }, true},
        {"public", [](auto &e) { e.isPublic = "1"; }, true},
        {"a place", [](auto &e) { e.eventTimeEntity[0].eventPlace = "A"; }, true},
        {"a repeat day", [](auto &e) { e.eventTimeEntity[0].cycleValue = "2"; }, true},
        {"all day on", [](auto &e) { e.eventTimeEntity[0].isAllDay = "1"; }, true},
        {"start moved", [](auto &e) { e.eventTimeEntity[0].beginDate = "2016-07-06 08:30"; }, true},
        {"end moved a day", [](auto &e) { e.eventTimeEntity[0].endDate = "2016-07-07 09:00"; }, true},
        {"a second period", [](auto &e) { e.eventTimeEntity.append(e.eventTimeEntity[0]); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QX_RunCreatActEntity e = untouched;
        c.change(e);
        // True means that leaving would lose input, so the editor has to ask first.
        EXPECT_EQ(QX_RunCreatActivityServer::isSubmitActWithCreatActEntity(slot, e), c.entered);
    }
    // An all-day slot left alone.
    QX_RunCreatActEntity allDay = untouched;
    // The flag is compared with the slot and not with "0". An event opened from an all-day slot is
    // therefore untouched while the flag is on, although the same flag counts as input in the
    // table above.
    allDay.eventTimeEntity[0].isAllDay = "1";
    EXPECT_FALSE(QX_RunCreatActivityServer::isSubmitActWithCreatActEntity({"2016-07-06", "08:00", "09:00", true}, allDay));
}

TEST(RunCreatRules, ViewerRoles) {
    struct Case {
        const char *type;
        const char *owner;
        const char *user;
        int role;
    };
    // Types 1, 2 and 4 give one role to the owner and another to everyone else: 0 or 1, 2 or 3, 5
    // or 6. Type 3, unknown types and a blank user all end in role 4. An empty owner is treated
    // like "0": user 15 gets 6, while user 0 gets 5.
    const Case cases[] = {
        {"1", "15", "15", 0}, {"1", "16", "15", 1}, {"2", "15", "15", 2}, {"2", "16", "15", 3},
        {"3", "15", "15", 4}, {"3", "16", "15", 4}, {"4", "15", "15", 5}, {"4", "", "15", 6},
        {"4", "", "0", 5},    {"7", "15", "15", 4}, {"", "15", "15", 4},  {"1", "15", "", 4},
        {"2", "15", " ", 4},  {"4", "15", "", 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QX_RunCreatActivityServer::getActDetailType(c.type, c.owner, c.user), c.role)
            << c.type << " / " << c.owner << " / " << c.user;
    }
}

// ---- The circle's local name ------------------------------------------------------------------

namespace {
// Takes its setup from the editor's fixture, which also supplies the server_ used to show that
// nothing was sent.
class RunCreatCircleNameTest : public runcreattest::EditorTest {};
}  // namespace

TEST_F(RunCreatCircleNameTest, RenamesOnlyThatCircleLocally) {
    // The stores are shared across the program, so rows left by an earlier test could answer the
    // lookups below. The reset at the end keeps the two circles out of later tests.
    QX_StoreDB::resetAllShared();
    QX_EMGroupDB *store = QX_EMGroupDB::defaultEMGroupDB();
    QX_EMGroupEntity circle;
    circle.groupId = "55";
    circle.easemobGroupId = "g55";
    circle.groupName = t("旧名");
    store->insertGroupModel(circle);
    // Reuses the variable for a second circle. Both ids change, so this adds a row beside 55 and
    // does not overwrite it.
    circle.groupId = "56";
    circle.easemobGroupId = "g56";
    circle.groupName = t("别的圈");
    store->insertGroupModel(circle);
    // Takes the group id, not the easemob id, and finds the store by itself, so the test has to
    // look at the default store as well.
    QX_RunCreatActivityServer::upDatGroupNameWithGroupId("55", t("数据结构"));
    EXPECT_EQ(store->getOnegroupListModelWithGroupId("55").groupName, t("数据结构"));
    // The second circle is there to catch an update that touches more than the row asked for.
    EXPECT_EQ(store->getOnegroupListModelWithGroupId("56").groupName, t("别的圈"));
    EXPECT_EQ(server_.requests().size(), 0);
    QX_StoreDB::resetAllShared();
}
