// The job service: the request shape of the job list against the loopback server, the job row's
// reading of values and times, the option tables, the city code, the chooser contents and the
// three address forms over the shipped reference database.

#include "ClientRequests.h"
#include "TestServer.h"
#include "Ui.h"
#include "core/AppDelegate.h"
#include "core/refdb/QX_SqliteManager.h"
#include "jobs/QX_FindJobServers.h"
#include "jobs/QX_FindJobViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/SourceTree.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Routes, request addresses and recorded requests are all looked up under this module name, so a
// test that registers an answer and then reads back what was sent must use it in each place.
const QString kHr = QStringLiteral("lomira-hr-mobile2");

// Each test starts from the bundle in the source tree, a freshly reset database and a fixed clock,
// so that area codes and shortened times come out the same on any day.
class FindJobServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Container::setBundle(sourceTreeBundleDir());
        QX_SqliteManager::resetDataBase();
        // Today is 2026-03-09 for the whole test: a row created at "2026-03-09 14:25:00" shows
        // "14:25", one from the day before shows only its date.
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5)));
    }
    void TearDown() override {
        // Routes are taken off after each test, so an answer registered by one test does not serve
        // the next.
        server_.server().clearRoutes();
        QX_SqliteManager::resetDataBase();
    }

    // Both flags are kept apart instead of one result, so a test can check that the one callback
    // ran and that the other did not.
    struct Outcome {
        bool succeeded = false;
        bool failed = false;
        QList<QX_FindJobEntity> jobs;
    };
    // Sends the list request and runs until one of the two callbacks has set its flag. The
    // callbacks write into the local outcome by reference, which is why the wait stands before the
    // return.
    Outcome requestList(QX_FindJobServers &servers, const QString &query = "searchjob.json?keyWord=a") {
        Outcome outcome;
        servers.requestFindJobApplyListWithURL(
            server_.moduleUrl(kHr) + query,
            [&](const QList<QX_FindJobEntity> &jobs) {
                outcome.succeeded = true;
                outcome.jobs = jobs;
            },
            [&] { outcome.failed = true; });
        EXPECT_TRUE(ui::waitFor([&] { return outcome.succeeded || outcome.failed; }, 5000, "job list"));
        return outcome;
    }

    TestServer server_;
};

// Builds a reply row. Its createTime lies on the day the fixture sets, so it is shown as "14:25";
// unknownKey is a field the checks never look for, there to show that an extra key does no harm.
QJsonObject job(const QString &title, const QString &site) {
    return QJsonObject{{"jobTitle", title},
                       {"site", site},
                       {"salaryRange", "面议"},
                       {"jobId", "7"},
                       {"companyId", "201"},
                       {"createTime", "2026-03-09 14:25:00"},
                       {"browseCnt", "12"},
                       {"unknownKey", "x"}};
}

// Status 1 (a number or the text "1") gives the rows in reply order with shortened places; any
// other status, a reply of another shape or a failed request gives the failure, without a value.
TEST_F(FindJobServersTest, JobListRequestShape) {
    QX_FindJobServers servers;
    struct Case {
        const char *what;
        QByteArray body;
        int httpStatus;
        bool succeeds;
        int rows;
    };
    // The first address names a province, a city and a district, the second a municipality and a
    // district; both are checked by value further down, after the table of reply shapes.
    const QByteArray two = QJsonDocument(QJsonObject{
        {"status", 1},
        {"data", QJsonObject{{"list", QJsonArray{job("Java开发", "陕西省西安市雁塔区科技路10号"),
                                                 job("测试", "北京市朝阳区")}}}}}).toJson();
    // With status 1 a missing or misshapen list counts as success with no rows. The error status
    // case carries a row on purpose, to show that a failure hands none over, and the HTTP 500 case
    // sends the good body, to show that the HTTP status alone is enough to fail.
    const QList<Case> cases{
        {"two rows", two, 200, true, 2},
        {"status as text", R"({"status":"1","data":{"list":[{"jobTitle":"a"}]}})", 200, true, 1},
        {"no list", R"({"status":1,"data":{}})", 200, true, 0},
        {"list not a list", R"({"status":1,"data":{"list":{"jobTitle":"a"}}})", 200, true, 0},
        {"data a list", R"({"status":1,"data":[{"jobTitle":"a"}]})", 200, true, 0},
        {"error status", R"({"status":0,"msg":"参数错误","data":{"list":[{"jobTitle":"a"}]}})", 200, false, 0},
        {"status missing", R"({"data":{"list":[]}})", 200, false, 0},
        {"not JSON", "<html>", 200, false, 0},
        {"HTTP 500", two, 500, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass registers the same endpoint again, and the new answer must take the place of
        // the one before. The service object stays the same throughout, so a failure must not
        // affect the request after it.
        server_.on(kHr, "searchjob.json", c.body, c.httpStatus);
        const Outcome outcome = requestList(servers);
        EXPECT_EQ(outcome.succeeded, c.succeeds);
        // Together with the line before, this demands exactly one kind of callback: success
        // without failure, or failure without success.
        EXPECT_EQ(outcome.failed, !c.succeeds);
        EXPECT_EQ(outcome.jobs.size(), c.rows);
    }
    // The last case left the endpoint answering with HTTP 500, so the good reply has to be
    // registered again.
    server_.on(kHr, "searchjob.json", two);
    const Outcome outcome = requestList(servers, "searchjob.json?keyWord=%E8%BD%AF&site=6101");
    ASSERT_EQ(outcome.jobs.size(), 2);
    EXPECT_EQ(outcome.jobs.at(0).jobTitle, "Java开发");
    // 西安市 loses its last character, 雁塔区 is kept whole and the street is dropped: "西安" + "-" +
    // "雁塔区".
    EXPECT_EQ(outcome.jobs.at(0).site, "西安-雁塔区");
    EXPECT_EQ(outcome.jobs.at(0).createTime, "14:25");
    // The municipality's city row is "市辖区", which this address does not hold: the district alone.
    EXPECT_EQ(outcome.jobs.at(1).site, "朝阳区");
    // The server has also recorded the requests of the table above, so only the last one belongs
    // to this call.
    const auto sent = server_.requests(kHr, "searchjob.json");
    EXPECT_EQ(sent.last().method, "GET");
    // The query must arrive as it was written. Encoding it a second time would turn "%E8" into
    // "%25E8".
    EXPECT_EQ(sent.last().query, "keyWord=%E8%BD%AF&site=6101");
}

// Anything but a text with a non-space character is the empty text; times are cut by today,
// shorter texts kept whole.
TEST_F(FindJobServersTest, JobRowReadsTextsAndTimes) {
    // One row for each kind of odd value: a number, blanks only, null, an array, and a text with
    // spaces around it. The number 12 is not turned into "12", and the title keeps its outer
    // spaces because only a wholly blank text is emptied.
    const QX_FindJobEntity entity = QX_FindJobEntity::fromReply(QJsonObject{
        {"jobId", 12}, {"browseCnt", "   "}, {"companyName", QJsonValue::Null}, {"jobTitle", " 前端 "},
        {"salaryRange", QJsonArray{}}, {"createTime", "2026-03-08 09:00:00"}});
    EXPECT_EQ(entity.jobId, "");
    EXPECT_EQ(entity.browseCnt, "");
    EXPECT_EQ(entity.companyName, "");
    EXPECT_EQ(entity.jobTitle, " 前端 ");
    EXPECT_EQ(entity.salaryRange, "");
    EXPECT_EQ(entity.createTime, "2026-03-08");
    struct Case {
        const char *time;
        const char *shown;
    };
    // A time of today needs its 16 characters up to the minutes to be cut to "14:25". "2026-03-09
    // 14" has 13 and stays whole, as do the 10 of a bare date and the 7 of "2026-03". A full time
    // of another day is cut to its first 10 characters.
    for (const Case &c : {Case{"2026-03-09 14:25:00", "14:25"}, Case{"2026-03-09 14:25", "14:25"},
                          Case{"2026-03-09 14", "2026-03-09 14"}, Case{"2026-03-09", "2026-03-09"},
                          Case{"2026-03", "2026-03"}, Case{"2025-12-31 23:59:59", "2025-12-31"}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(QX_FindJobEntity::fromReply(QJsonObject{{"createTime", c.time}}).createTime, QString::fromUtf8(c.shown));
    }
}

TEST_F(FindJobServersTest, CodeTables) {
    EXPECT_EQ(QX_FindJobServers::getfindJobKindTypeButtonMessage().value("title").toString(), "选择工作类型");
    EXPECT_EQ(QX_FindJobServers::getfindJobKindTypeButtonMessage().value("name").toStringList().join(' '), "全职 兼职 实习");
    // The order of the names matters: the position in this list is the index that the look-ups
    // below return and that the search address sends as updateTime.
    EXPECT_EQ(QX_FindJobServers::getfindJobPushDateButtonMessage().value("name").toStringList().join(' '),
              "不限 最近三天 最近一周 最近两周 最近一月 最近两月");
    EXPECT_EQ(QX_FindJobServers::getfindJobKindTypeButtonIndextWithString("实习"), 2);
    EXPECT_EQ(QX_FindJobServers::getfindJobKindTypeButtonIndextWithString("全职"), 0);
    // A text that is not in the table gives the largest signed 64-bit value. Zero could not serve
    // for that, since it is the index of the first entry, 全职.
    EXPECT_EQ(QX_FindJobServers::getfindJobKindTypeButtonIndextWithString("不限"), 9223372036854775807LL);
    EXPECT_EQ(QX_FindJobServers::getfindJobPushDateButtonIndxtMessageWithString("不限"), 0);
    EXPECT_EQ(QX_FindJobServers::getfindJobPushDateButtonIndxtMessageWithString("最近两月"), 5);
    // The comparison is exact: one trailing space is enough for the entry not to be found.
    EXPECT_EQ(QX_FindJobServers::getfindJobPushDateButtonIndxtMessageWithString("最近两月 "), 9223372036854775807LL);
    // Counted from zero like the other tables, so 3000元以下 at index 1 is the second entry. 面议
    // appears in job rows as a salary but is no entry of this table.
    EXPECT_EQ(QX_FindJobServers::getfindJobBeansMoneyIndxtMessageWithString("3000元以下"), 1);
    EXPECT_EQ(QX_FindJobServers::getfindJobBeansMoneyIndxtMessageWithString("10000元以上"), 5);
    EXPECT_EQ(QX_FindJobServers::getfindJobBeansMoneyIndxtMessageWithString("面议"), 9223372036854775807LL);
}

// The last area whose name begins with the text; "" for a blank name without a look-up.
TEST_F(FindJobServersTest, CityCodeByPrefixLastRowWins) {
    QX_FindJobServers servers;
    struct Case {
        const char *name;
        const char *code;
    };
    // The name may be given with or without its ending: 西安 and 西安市 both give 6101. The characters
    // % and _ are wildcards in an SQL LIKE pattern; here they must count as plain text that begins
    // no area name, otherwise % would match every row and give the code of the last one.
    for (const Case &c : {Case{"西安", "6101"}, Case{"西安市", "6101"}, Case{"长安", "610116"},
                          Case{"雁塔区", "610113"}, Case{"不存在的地方", ""}, Case{"", ""}, Case{"   ", ""},
                          Case{"%", ""}, Case{"_", ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(servers.getCityCordeWithCityName(QString::fromUtf8(c.name)), QString::fromUtf8(c.code));
    }
}

TEST_F(FindJobServersTest, AddressForms) {
    QX_FindJobServers servers;
    struct Case {
        const char *address;
        const char *list;
        const char *jobDetail;
        const char *company;
    };
    // The list form is city, dash, district. The job detail form keeps everything after the city,
    // and the company form has no dash and no spaces. With a city alone the list form ends in its
    // dash and the detail form repeats the whole address after it. With no known area the detail
    // form returns the address as it is, while the other two are empty.
    for (const Case &c : {
             Case{"陕西省西安市雁塔区科技路10号", "西安-雁塔区", "西安-雁塔区科技路10号", "西安雁塔区科技路10号"},
             Case{"西安市 雁塔区 科技路 10号", "西安-雁塔区", "西安-雁塔区 科技路 10号", "西安雁塔区科技路10号"},
             Case{"雁塔区科技路", "雁塔区", "雁塔区科技路", "雁塔区科技路"},
             Case{"西安市", "西安-", "西安-西安市", "西安"},
             Case{"火星基地", "", "火星基地", ""},
             Case{"", "", "", ""},
         }) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(servers.interceptionAddress(address), QString::fromUtf8(c.list));
        EXPECT_EQ(servers.interceptionAddressForJobDetail(address), QString::fromUtf8(c.jobDetail));
        EXPECT_EQ(servers.interceptionAddressForCommpanyDetail(address), QString::fromUtf8(c.company));
    }
}

// The list and company forms as their definition reads them, walking every area row in table
// order: the oracle of the narrowed walks the service takes.
QString withoutMarkIfCity(const QString &name) {
    // The test is whether 市 stands anywhere in the name, but what is cut is the last character,
    // whatever it is: 西安市 becomes 西安. An empty name holds no 市 and comes back unchanged.
    return name.contains(QStringLiteral("市")) ? name.chopped(1) : name;
}

// Later rows overwrite the city and district found by earlier ones, so the last match in table
// order wins. The narrowed walk has to keep that order to give the same answer.
QString wholeTableListForm(const QString &address, const QList<QX_CityEntity> &areas) {
    const QString districts = QStringLiteral("市辖区");
    QString result;
    QString city;
    QString district;
    for (const QX_CityEntity &area : areas) {
        // Every string contains the empty string, so a row without a name would match each address
        // if it were not passed over here.
        if (area.areaName.isEmpty() || !address.contains(area.areaName)) {
            continue;
        }
        if (area.areaLevel == "2") {
            QString candidate = area.areaName;
            // A municipality's city row is the placeholder 市辖区, so the city name is taken from the
            // address itself. "北京市市辖区东城区东长安街1号" splits into "北京市" and "东城区东长安街1号", which gives
            // "北京-东城区东长安街1号" with the street included. The address "市辖区" alone splits into two
            // empty pieces and gives just "-".
            if (area.areaName.contains(districts)) {
                const QStringList pieces = address.split(districts);
                const QString first = withoutMarkIfCity(pieces.first());
                district = QString(pieces.last()).remove(districts);
                result = first + "-" + district;
                candidate = first;
            }
            city = withoutMarkIfCity(candidate);
        }
        if (area.areaLevel == "3") {
            // A level 3 row may hold the placeholder as well; if that is its whole name, the
            // district becomes empty.
            district = QString(area.areaName).remove(districts);
        }
    }
    // A result made from the placeholder wins over what other rows found. Otherwise the district
    // stands alone when no city matched, and a city without a district keeps its dash, as in
    // "西安-".
    return !result.isEmpty() ? result : city.isEmpty() ? district : city + "-" + district;
}

// Joins the city, the district and the text after the district without a dash. The rest is set
// only by a level 3 row, so for "西安市" the answer is just "西安".
QString wholeTableCompanyForm(const QString &address, const QList<QX_CityEntity> &areas) {
    QString city;
    QString district;
    QString rest;
    for (const QX_CityEntity &area : areas) {
        if (area.areaName.isEmpty() || !address.contains(area.areaName)) {
            continue;
        }
        if (area.areaLevel == "2") {
            city = withoutMarkIfCity(area.areaName);
        }
        if (area.areaLevel == "3") {
            district = QString(area.areaName).remove(QStringLiteral("市辖区"));
            // The rest starts after the last place where the district's name occurs, so anything
            // between an earlier occurrence and that one is left out.
            rest = address.mid(address.lastIndexOf(area.areaName) + area.areaName.size());
        }
    }
    QString joined = city + district + rest;
    // Spaces go after the joining, so those inside the rest are removed too: " 科技路 10号" ends up as
    // "科技路10号".
    return joined.remove(QLatin1Char(' '));
}

// The rows of a reply, and the list and company forms, are shortened walking only the areas whose
// first character the address holds (an index of the table made once): that gives what the walk
// over the whole table gives, for the table's own names put together every way and for the cases
// above.
TEST_F(FindJobServersTest, AddressFormsEqualTheWholeTableWalk) {
    QX_FindJobServers servers;
    const QList<QX_CityEntity> areas = servers.sqliteManager()->selectCityInfo();
    // With an empty or tiny table both walks would find next to nothing and agree without proving
    // anything.
    ASSERT_GT(areas.size(), 3000);
    QStringList addresses{"陕西省西安市雁塔区科技路10号", "北京市市辖区东城区东长安街1号", "上海市市辖区浦东新区", "西安市",
                          "雁塔区科技路", "火星基地", "", " ", "市辖区", "市辖区市辖区"};
    // Every seventh area is joined with two others picked by multiplying the index and wrapping it
    // at the table's size, which keeps them in range. For i = 7 the others start from 228 and 124.
    // The picks are fixed, so a failing address comes back on the next run.
    for (int i = 0; i < areas.size(); i += 7) {
        const QX_CityEntity &a = areas.at(i);
        const QX_CityEntity &b = areas.at((i * 31 + 11) % areas.size());
        const QX_CityEntity &c = areas.at((i * 17 + 5) % areas.size());
        // The last of the three forms puts the first character of one name before the tail of
        // another. It leads the index to areas whose first character is there although the full
        // name may not be, so the full name still has to be compared.
        addresses << a.areaName + b.areaName + "路" + QString::number(i) + "号" << b.areaName + " " + a.areaName
                  << c.areaName.left(1) + a.areaName.mid(1) + c.areaName;
    }
    // All addresses go into one reply, so the row at position i belongs to the address at position
    // i.
    QJsonArray list;
    for (const QString &address : addresses) {
        list.append(QJsonObject{{"site", address}});
    }
    const QList<QX_FindJobEntity> rows =
        QX_FindJobServers::jobsFromReply(QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", list}}}}, areas);
    ASSERT_EQ(rows.size(), addresses.size());
    // These two answers are written out by hand, so an error shared by the service and the oracle
    // would still show.
    EXPECT_EQ(rows.at(0).site, "西安-雁塔区");
    EXPECT_EQ(rows.at(1).site, "北京-东城区东长安街1号");
    for (int i = 0; i < addresses.size(); ++i) {
        const QString &address = addresses.at(i);
        SCOPED_TRACE(address.toStdString());
        const QString listForm = wholeTableListForm(address, areas);
        // The same address is shortened by the reply reading, by the static function over the
        // given rows and by the service over its own database. All three must agree with the
        // oracle.
        EXPECT_EQ(rows.at(i).site, listForm);
        EXPECT_EQ(QX_FindJobServers::interceptionAddress(address, areas), listForm);
        EXPECT_EQ(servers.interceptionAddress(address), listForm);
        EXPECT_EQ(QX_FindJobServers::interceptionAddressForCommpanyDetail(address, areas),
                  wholeTableCompanyForm(address, areas));
        EXPECT_EQ(servers.interceptionAddressForCommpanyDetail(address), wholeTableCompanyForm(address, areas));
    }
}

// The index of the area rows is kept for the list it was made from: another list, or the same list
// changed after it was used, is shortened against its own rows, never against the rows before.
TEST_F(FindJobServersTest, AddressFormsFollowTheRowsGiven) {
    const auto area = [](const char *code, const char *name, const char *level) {
        QX_CityEntity row;
        row.areaCode = QString::fromUtf8(code);
        row.areaName = QString::fromUtf8(name);
        row.areaLevel = QString::fromUtf8(level);
        return row;
    };
    const QList<QX_CityEntity> xian{area("6101", "西安市", "2"), area("610113", "雁塔区", "3")};
    const QList<QX_CityEntity> xianyang{area("6104", "咸阳市", "2"), area("610402", "秦都区", "3")};
    // A Qt list copy shares its rows with the original until one of them is written to, so at
    // first this is the same data as the 西安 rows under another list object.
    QList<QX_CityEntity> changing = xian;
    struct Case {
        const char *what;
        // Pointers, so that the service is handed the lists themselves. The changes further down
        // are then made to the very list it used last.
        const QList<QX_CityEntity> *areas;
        const char *address;
        const char *list;
        const char *company;
    };
    // The second case gives the 西安 address right after the 西安 rows were used, but with the 咸阳
    // rows. An index left over from the first case would still find 西安-雁塔区, where the right answer
    // is empty.
    const Case first[] = {
        {"西安 rows", &xian, "西安市雁塔区科技路10号", "西安-雁塔区", "西安雁塔区科技路10号"},
        {"咸阳 rows", &xianyang, "西安市雁塔区科技路10号", "", ""},
        {"咸阳 rows, 咸阳 address", &xianyang, "咸阳市秦都区人民西路20号", "咸阳-秦都区", "咸阳秦都区人民西路20号"},
        {"a copy of the 西安 rows", &changing, "西安市雁塔区科技路10号", "西安-雁塔区", "西安雁塔区科技路10号"},
    };
    for (const Case &c : first) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QX_FindJobServers::interceptionAddress(QString::fromUtf8(c.address), *c.areas), QString::fromUtf8(c.list));
        EXPECT_EQ(QX_FindJobServers::interceptionAddressForCommpanyDetail(QString::fromUtf8(c.address), *c.areas),
                  QString::fromUtf8(c.company));
    }
    // The copy used last is changed in place: its district now is 碑林区.
    changing[1] = area("610103", "碑林区", "3");
    EXPECT_EQ(QX_FindJobServers::interceptionAddress(QStringLiteral("西安市碑林区南大街55号"), changing),
              QStringLiteral("西安-碑林区"));
    // 雁塔区 is no longer among the rows, so only the city matches and the district after the dash is
    // empty.
    EXPECT_EQ(QX_FindJobServers::interceptionAddress(QStringLiteral("西安市雁塔区科技路10号"), changing),
              QStringLiteral("西安-"));
    // Appending changes the number of rows and leaves the earlier ones as they were, so the new
    // district must be found even though the old rows look the same.
    changing.append(area("610113", "雁塔区", "3"));
    EXPECT_EQ(QX_FindJobServers::interceptionAddressForCommpanyDetail(QStringLiteral("西安市雁塔区科技路10号"), changing),
              QStringLiteral("西安雁塔区科技路10号"));
    // With no rows at all nothing matches and the form is empty, although the call before had an
    // index full of areas.
    EXPECT_EQ(QX_FindJobServers::interceptionAddress(QStringLiteral("西安市雁塔区科技路10号"), {}), QString());
}

TEST_F(FindJobServersTest, ChooserContentsAndJoins) {
    QX_FindJobServers servers;
    const QX_FindJobChooserContent none = servers.getfindProfessionButtonMessageWithCurrentString("不限");
    EXPECT_EQ(none.hints, QStringList{"  最多可选择三项"});
    // Without this the loop below would pass on an empty chooser.
    ASSERT_FALSE(none.rows.isEmpty());
    for (const QX_FindJobSchoolEntity &row : none.rows) {
        // The flag reads the other way round from what one may expect: true means the row is not
        // chosen, false means it is. With 不限 no row is chosen.
        EXPECT_TRUE(row.ifMakeFlage) << row.schoolName.toStdString();
    }
    // The current choice arrives as names joined by commas, and each named row comes back with its
    // flag false.
    const QX_FindJobChooserContent two =
        servers.getfindProfessionButtonMessageWithCurrentString("互联网/IT,教育/培训");
    QStringList chosen;
    for (const QX_FindJobSchoolEntity &row : two.rows) {
        if (!row.ifMakeFlage) {
            chosen << row.schoolName;
        }
    }
    EXPECT_EQ(chosen, (QStringList{"互联网/IT", "教育/培训"}));

    // Positions belong to an industry, so with 不限 there is nothing to list and only the hint is
    // filled.
    const QX_FindJobChooserContent positionsNone = servers.getfindJobChooseJobWithCurrentIString("不限", "");
    EXPECT_EQ(positionsNone.hints, QStringList{"  最多可选择五项"});
    EXPECT_TRUE(positionsNone.rows.isEmpty());
    const QX_FindJobChooserContent positions =
        servers.getfindJobChooseJobWithCurrentIString("互联网/IT", "软件工程师,测试工程师");
    ASSERT_GE(positions.rows.size(), 2);
    EXPECT_EQ(positions.rows.first().schoolName, "软件工程师");
    EXPECT_FALSE(positions.rows.first().ifMakeFlage);
    EXPECT_TRUE(positions.rows.at(1).ifMakeFlage);

    EXPECT_EQ(QX_FindJobServers::showCurrentIndustryStringWithSeletedEntity({}), "不限");
    // The names are joined in the order given: 教育/培训 with code 105 stays ahead of 互联网/IT with code
    // 101.
    EXPECT_EQ(QX_FindJobServers::showCurrentIndustryStringWithSeletedEntity(
                  {QX_FindJobSchoolEntity{"教育/培训", "105", {}, false}, QX_FindJobSchoolEntity{"互联网/IT", "101", {}, false}}),
              "教育/培训,互联网/IT");
    EXPECT_EQ(servers.getIndustryCodeStrs({"互联网/IT", "教育/培训"}), "101,105");
}

// The search URL: each value encoded on its own, the "?&" start kept.
TEST_F(FindJobServersTest, SearchUrlTable) {
    QX_FindJobServers servers;
    struct Case {
        const char *what;
        QString keyword;
        QString site;
        QString type;
        QString industry;
        QString date;
        QString query;
    };
    // A null string, which is not the same as the empty one: null means that no site was stored
    // and falls back to 6101, while an empty site is sent as empty. The first and last cases
    // differ only in this.
    const QString none;
    // Names become table positions, as 兼职 to 1 and 最近两月 to 5, and industries become codes joined
    // by a comma, which is sent as %2C. A keyword of blanks is sent empty. In "C&C=1/2?" each
    // separator is encoded, or the server would read the text after & as a new parameter.
    for (const Case &c : {
             Case{"defaults, no stored code", "", none, "全职", "不限", "不限",
                  "&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0"},
             Case{"软件", "软件", "6101", "全职", "不限", "不限",
                  "&keyWord=%E8%BD%AF%E4%BB%B6&site=6101&jobCategory=0&industry=&updateTime=0"},
             Case{"spaces", "   ", "6101", "兼职", "不限", "最近两月",
                  "&keyWord=&site=6101&jobCategory=1&industry=&updateTime=5"},
             Case{"two industries", "", "610113", "实习", "互联网/IT,教育/培训", "最近一周",
                  "&keyWord=&site=610113&jobCategory=2&industry=101%2C105&updateTime=2"},
             Case{"keyword with separators", "C&C=1/2?", "6101", "全职", "不限", "不限",
                  "&keyWord=C%26C%3D1%2F2%3F&site=6101&jobCategory=0&industry=&updateTime=0"},
             Case{"picker header without a place", "", "", "全职", "不限", "不限",
                  "&keyWord=&site=&jobCategory=0&industry=&updateTime=0"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QX_FindJobViewController::searchJobUrl("http://h/lomira-hr-mobile2/", c.keyword, c.site, c.type,
                                                         c.industry, c.date, servers),
                  "http://h/lomira-hr-mobile2/searchjob.json?" + c.query);
    }
    // "定位失败" chosen in the picker: no area begins with it, the site goes empty.
    EXPECT_EQ(servers.getCityCordeWithCityName("定位失败"), "");
}

}  // namespace
