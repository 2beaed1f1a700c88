// The personal information service: the reference-database lists, the area tree and its two
// conversions, the change strings, and the six requests with their replies, good and bad.

#include "MeFixture.h"
#include "Sandbox.h"

#include "me/profile/QX_PersonalServers.h"
#include "platform/foundation/Sqlite.h"

#include <QDir>
#include <QJsonArray>

namespace {

using namespace metest;

struct ServiceOutcome {
    int calls = 0;
    bool success = false;
    QString text;
    QX_MineEntity entity;

    QX_PersonalServers::Failed failed() {
        return [this](const QString &t) {
            ++calls;
            text = t;
        };
    }
    QX_PersonalServers::TextSuccess succeeded() {
        return [this](const QString &t) {
            ++calls;
            success = true;
            text = t;
        };
    }
    QX_PersonalServers::MineSuccess record() {
        return [this](const QX_MineEntity &e) {
            ++calls;
            success = true;
            entity = e;
        };
    }
};

class PersonalServersTest : public MeTest {
protected:
    bool wait(ServiceOutcome &outcome) {
        const bool done = ui::waitFor([&] { return outcome.calls > 0; }, 5000, "service callback");
        ui::spin();
        EXPECT_EQ(outcome.calls, 1);
        return done;
    }

    // A bundle of its own whose external.db holds the area rows of `sql`.
    static void useAreaRows(const QString &sql) {
        const QString bundle = QDir(Sandbox::homePath()).filePath(QStringLiteral("areas-bundle"));
        QDir().mkpath(bundle);
        SqliteDatabase db;
        ASSERT_TRUE(db.open(QDir(bundle).filePath(QStringLiteral("external.db"))));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE com_brevanto_mobile_train_bean_AreaInfo "
                                           "(areaCode TEXT, areaName TEXT, baiduCode TEXT, areaLevel TEXT, "
                                           "parentCode TEXT);") +
                            sql))
            << db.lastError().toStdString();
        db.close();
        Container::setBundle(bundle);
        QX_SqliteManager::resetDataBase();
    }

    QX_PersonalServers service_;
};

const QX_PersonalServers::AreaProvince *provinceNamed(const QX_PersonalServers::AreaTree &tree, const QString &name) {
    for (const auto &province : tree) {
        if (province.name == name) {
            return &province;
        }
    }
    return nullptr;
}

// The tree over the shipped database: provinces in table order, the special regions fixed, the
// municipalities' "市辖区" city named after the province and its "市辖区" districts gone.
TEST_F(PersonalServersTest, AreaTreeOverTheShippedDatabase) {
    const QX_PersonalServers::AreaTree tree = service_.selectAllCityInfo();
    ASSERT_GE(tree.size(), 34);
    EXPECT_EQ(tree.first().name, QStringLiteral("北京市"));
    EXPECT_EQ(tree.at(1).name, QStringLiteral("天津市"));

    const auto *beijing = provinceNamed(tree, QStringLiteral("北京市"));
    ASSERT_NE(beijing, nullptr);
    ASSERT_EQ(beijing->cities.size(), 1);
    EXPECT_EQ(beijing->cities.first().name, QStringLiteral("北京"));
    EXPECT_EQ(beijing->cities.first().districts.first(), QStringLiteral("东城区"));
    EXPECT_FALSE(beijing->cities.first().districts.contains(QStringLiteral("市辖区")));

    struct Special {
        const char *province;
        const char *shortName;
    };
    for (const Special &s : {Special{"香港特别行政区", "香港"}, Special{"澳门特别行政区", "澳门"}, Special{"台湾省", "台湾"}}) {
        SCOPED_TRACE(s.province);
        const auto *region = provinceNamed(tree, QString::fromUtf8(s.province));
        ASSERT_NE(region, nullptr);
        const QX_PersonalServers::AreaCity only{QString::fromUtf8(s.shortName), {QString::fromUtf8(s.shortName)}};
        EXPECT_EQ(region->cities, QList<QX_PersonalServers::AreaCity>{only});
    }

    const auto *shaanxi = provinceNamed(tree, QStringLiteral("陕西省"));
    ASSERT_NE(shaanxi, nullptr);
    EXPECT_EQ(shaanxi->cities.first().name, QStringLiteral("西安市"));
    EXPECT_TRUE(shaanxi->cities.first().districts.contains(QStringLiteral("碑林区")));
}

// The tree from one read of the area table is the tree the reader's prefix queries give, one
// per province and one per city, over every province of the shipped database.
TEST_F(PersonalServersTest, AreaTreeAgreesWithThePrefixQueries) {
    const QX_PersonalServers::AreaTree tree = service_.selectAllCityInfo();
    QX_SqliteManager *db = service_.sqlMgr();
    QStringList provinces;
    for (const QX_SchoolEntity &province : db->selectAllProvince()) {
        provinces << province.schoolName;
    }
    QStringList treeProvinces;
    for (const auto &province : tree) {
        treeProvinces << province.name;
    }
    EXPECT_EQ(treeProvinces, provinces);
    int compared = 0;
    for (const QX_SchoolEntity &province : db->selectAllProvince()) {
        const auto *built = provinceNamed(tree, province.schoolName);
        ASSERT_NE(built, nullptr);
        if (province.schoolName.endsWith(QStringLiteral("特别行政区")) || province.schoolName == QStringLiteral("台湾省")) {
            continue;
        }
        const QList<QX_SchoolEntity> cities = db->selectCitysWithProvinceName(province.schoolCode);
        ASSERT_EQ(built->cities.size(), cities.size()) << province.schoolName.toStdString();
        for (qsizetype i = 0; i < cities.size(); ++i) {
            QStringList districts = db->selectAearNameWithCityName(cities.at(i).areaCode);
            if (!districts.isEmpty() && districts.first() == QStringLiteral("市辖区")) {
                districts.removeAll(QStringLiteral("市辖区"));
            }
            EXPECT_EQ(built->cities.at(i).districts, districts) << cities.at(i).areaName.toStdString();
            ++compared;
        }
    }
    EXPECT_GT(compared, 300);
}

// Rows the shipped database does not have: two cities of one name in one province both stay
// with their own districts; a "市辖区" district that is not the first stays; a blank city and a
// row of no level are skipped.
TEST_F(PersonalServersTest, AreaTreeKeepsTwoCitiesOfOneName) {
    useAreaRows(QStringLiteral(
        "INSERT INTO com_brevanto_mobile_train_bean_AreaInfo VALUES "
        "('33','浙江省','','1','0'),('3301','杭州市','','2','33'),('330101','上城区','','3','3301'),"
        "('3302','杭州市','','2','33'),('330201','余杭区','','3','3302'),('330202','市辖区','','3','3302'),"
        "('3303','','','2','33'),('99','无级别','','','0');"));
    const QX_PersonalServers::AreaTree tree = service_.selectAllCityInfo();
    ASSERT_EQ(tree.size(), 1);
    const QList<QX_PersonalServers::AreaCity> expected{
        {QStringLiteral("杭州市"), {QStringLiteral("上城区")}},
        {QStringLiteral("杭州市"), {QStringLiteral("余杭区"), QStringLiteral("市辖区")}},
    };
    EXPECT_EQ(tree.first().cities, expected);
}

TEST_F(PersonalServersTest, AreaTreeIsEmptyWithoutADatabase) {
    const QString bundle = QDir(Sandbox::homePath()).filePath(QStringLiteral("no-db"));
    QDir().mkpath(bundle);
    Container::setBundle(bundle);
    QX_SqliteManager::resetDataBase();
    EXPECT_TRUE(service_.selectAllCityInfo().isEmpty());
    EXPECT_TRUE(service_.selectAllCertificateType().isEmpty());
    EXPECT_TRUE(service_.getHistoryCityCode(QStringLiteral("610103"), QStringLiteral("陕西省西安市碑林区")).isEmpty());
}

TEST_F(PersonalServersTest, HistoryCityTriples) {
    struct Case {
        const char *code;
        const char *text;
        QStringList triple;
    };
    const Case cases[] = {
        {"999999", "北京市东城区", {"北京市", "北京", "东城区"}},
        {"", "重庆市万州区", {"重庆市", "重庆", "万州区"}},
        {"810000", "香港特别行政区", {"香港特别行政区", "香港", "香港"}},
        {"", "台湾省", {"台湾省", "台湾", "台湾"}},
        // No special name: the code decides.
        {"610103", "陕西省西安市碑林区", {"陕西省", "西安市", "碑林区"}},
        {"110101", "", {"北京市", "北京", "东城区"}},
        {"", "陕西省西安市碑林区", {}},
        {"61010", "陕西省西安市碑林区", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(service_.getHistoryCityCode(QString::fromUtf8(c.code), QString::fromUtf8(c.text)), c.triple);
    }
}

TEST_F(PersonalServersTest, AreaSectionCodes) {
    struct Case {
        QString code;
        QString section;
    };
    const Case cases[] = {
        {"ABCDEF", "AB,ABCD,ABCDEF"}, {"610103", "61,6101,610103"}, {"ABCDE", "AB,ABCD,ABCDE"},
        {"ABCD", "AB,AB,ABCD"},       {"AB", "AB,AB,AB"},           {"", ""},
        {QString(), ""},              {"   ", ""},                  {"(null)", ""},
        {"A", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(QX_PersonalServers::getAreaSectionCodeWithDistrictCode(c.code), c.section);
    }
}

TEST_F(PersonalServersTest, NameListsComeInTableOrder) {
    const QStringList certificates = service_.selectAllCertificateType();
    ASSERT_FALSE(certificates.isEmpty());
    EXPECT_EQ(certificates.first(), QStringLiteral("身份证"));
    EXPECT_EQ(certificates.at(1), QStringLiteral("护照"));
    EXPECT_FALSE(service_.selectAllPoliticalType().isEmpty());
    EXPECT_FALSE(service_.selectAllNationType().isEmpty());
    EXPECT_FALSE(service_.selectAllEducationType().isEmpty());
}

TEST_F(PersonalServersTest, ChangeStrings) {
    QX_MineEntity person;
    person.fullName = QStringLiteral("林晓");
    person.sex = QStringLiteral("男");
    EXPECT_EQ(QX_PersonalServers::appendPersonalStringWithEntity(person), QStringLiteral("林晓男"));
    person.fullName = QStringLiteral("  ");
    EXPECT_EQ(QX_PersonalServers::appendPersonalStringWithEntity(person), QStringLiteral("男"));

    QX_MineEntity basic;
    basic.certificateTypeName = QStringLiteral("身份证");
    basic.certificateNumber = QStringLiteral("11010119900307001X");
    basic.birthDate = QStringLiteral("1990-03-07");
    basic.personalPhone = QStringLiteral("13800000000");
    basic.mail = QStringLiteral(" ");
    basic.politicalStatusName = QStringLiteral("群众");
    basic.maritalStatusName = QStringLiteral("未婚");
    basic.nationName = QStringLiteral("汉族");
    basic.highestEducationName = QStringLiteral("本科");
    basic.liveAreaName = QStringLiteral("北京市市辖区东城区");
    basic.liveStreet = QStringLiteral("长安街");
    basic.birthPlaceName = QStringLiteral("陕西省西安市");
    basic.birthStreet = QString();
    EXPECT_EQ(QX_PersonalServers::appendBasicInfoStringWithEntity(basic),
              QStringLiteral("身份证11010119900307001X1990-03-0713800000000群众未婚汉族本科北京市东城区长安街陕西省西安市"));
}

// Every request goes out as the caller built it: the GETs with their URL, the updates as forms
// in the caller's order, the portrait as a multipart body with the form field and one file part.
TEST_F(PersonalServersTest, RequestsGoOutAsBuilt) {
    server_.on(kPersonalModule, "querypersonalinformationv161111.json",
               ok(QJsonObject{{"userId", "25"}, {"fullName", "林晓"}, {"reserve02", 100}, {"unknownKey", "x"}}));
    ServiceOutcome get;
    service_.requestMineRootDataWithUrl(personalBase() + "querypersonalinformationv161111.json?userId=25", get.record(),
                                        get.failed());
    ASSERT_TRUE(wait(get));
    EXPECT_TRUE(get.success);
    EXPECT_EQ(get.entity.fullName, QStringLiteral("林晓"));
    EXPECT_EQ(get.entity.reserve02, QStringLiteral("100"));
    EXPECT_TRUE(get.entity.reserve01.isNull());
    ASSERT_EQ(sent("querypersonalinformationv161111.json").size(), 1);
    EXPECT_EQ(sent("querypersonalinformationv161111.json").first().method, QStringLiteral("GET"));
    EXPECT_EQ(sent("querypersonalinformationv161111.json").first().query, QStringLiteral("userId=25"));

    server_.on(kPersonalModule, "uploadheadportrait.json", ok({}, "http://img.example/new.jpg"));
    ServiceOutcome upload;
    service_.uploadPersonalHeadImageWithUrl(personalBase() + "uploadheadportrait.json", {{"userId", "25"}},
                                            QX_PhotoDataModel{QByteArray("JPEGDATA"), "20260309080005.jpg"},
                                            upload.succeeded(), upload.failed());
    ASSERT_TRUE(wait(upload));
    EXPECT_EQ(upload.text, QStringLiteral("http://img.example/new.jpg"));
    const auto uploads = sent("uploadheadportrait.json");
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_EQ(uploads.first().parts.size(), 2);
    EXPECT_EQ(uploads.first().parts.at(0).name, QStringLiteral("userId"));
    EXPECT_EQ(uploads.first().parts.at(0).data, QByteArray("25"));
    EXPECT_EQ(uploads.first().parts.at(1).name, QStringLiteral("file"));
    EXPECT_EQ(uploads.first().parts.at(1).fileName, QStringLiteral("20260309080005.jpg"));
    EXPECT_EQ(uploads.first().parts.at(1).contentType, QStringLiteral("jpg"));
    EXPECT_EQ(uploads.first().parts.at(1).data, QByteArray("JPEGDATA"));

    using Update = void (QX_PersonalServers::*)(const QString &, const QX_NetworkHandle::Parameters &,
                                                QX_PersonalServers::TextSuccess, QX_PersonalServers::Failed);
    struct Case {
        const char *endpoint;
        Update update;
    };
    for (const Case &c : {Case{"updatepersonmsg.json", &QX_PersonalServers::updatePersonalMessageWithUrl},
                          Case{"updatesignature.json", &QX_PersonalServers::updateSignatureWithUrl},
                          Case{"updatepersonalinformationv160519.json", &QX_PersonalServers::updateBasicInfoWithUrl}}) {
        SCOPED_TRACE(c.endpoint);
        server_.on(kPersonalModule, c.endpoint, QJsonObject{{"status", "1"}, {"msg", "保存成功"}});
        ServiceOutcome outcome;
        (service_.*c.update)(personalBase() + c.endpoint, {{"userId", "25"}, {"b", "2"}, {"a", "1"}},
                             outcome.succeeded(), outcome.failed());
        ASSERT_TRUE(wait(outcome));
        EXPECT_TRUE(outcome.success);
        EXPECT_EQ(outcome.text, QStringLiteral("保存成功"));
        ASSERT_EQ(sent(c.endpoint).size(), 1);
        EXPECT_EQ(formOf(sent(c.endpoint).first()), (QStringList{"userId=25", "b=2", "a=1"}));
    }
}

// Bad replies to every request end in the failure text, never in a success or a crash.
TEST_F(PersonalServersTest, BadRepliesEndInTheFailureText) {
    struct Reply {
        const char *what;
        QByteArray body;
        int httpStatus;
        const char *text;  // the failure text; null: success
    };
    const Reply replies[] = {
        {"status 0 with msg", R"({"status":0,"msg":"用户不存在"})", 200, "用户不存在"},
        {"status as text 0", R"({"status":"0","msg":"拒绝"})", 200, "拒绝"},
        {"status 2", R"({"status":2,"msg":"维护中"})", 200, "维护中"},
        {"status missing", R"({"msg":"无状态"})", 200, "无状态"},
        {"status an object", R"({"status":{},"msg":"坏"})", 200, "坏"},
        {"a list", R"([1,2])", 200, "数据请求失败！"},
        {"not JSON", "<html>", 200, "数据请求失败！"},
        {"HTTP 500", R"({"status":1})", 500, "数据请求失败！"},
        {"status as text 1, data missing", R"({"status":"1","msg":"m"})", 200, nullptr},
        {"data a list", R"({"status":1,"msg":"m","data":[1]})", 200, nullptr},
        {"numbers for texts", R"({"status":1,"msg":5,"data":{"fullName":7,"userId":[1]}})", 200, nullptr},
    };
    const QStringList endpoints{"querypersonalinformationv161111.json", "uploadheadportrait.json",
                                "updatepersonmsg.json", "updatesignature.json", "updatepersonalinformationv160519.json"};
    for (const Reply &r : replies) {
        for (const QString &endpoint : endpoints) {
            SCOPED_TRACE(std::string(r.what) + " / " + endpoint.toStdString());
            server_.on(kPersonalModule, endpoint, r.body, r.httpStatus);
            ServiceOutcome outcome;
            const QString url = personalBase() + endpoint;
            if (endpoint.startsWith("query")) {
                service_.requestMineRootDataWithUrl(url + "?userId=25", outcome.record(), outcome.failed());
            } else if (endpoint.startsWith("upload")) {
                service_.uploadPersonalHeadImageWithUrl(url, {{"userId", "25"}}, {QByteArray("x"), "a.jpg"},
                                                        outcome.succeeded(), outcome.failed());
            } else {
                service_.updateSignatureWithUrl(url, {{"userId", "25"}}, outcome.succeeded(), outcome.failed());
            }
            ASSERT_TRUE(wait(outcome));
            EXPECT_EQ(outcome.success, r.text == nullptr);
            if (r.text) {
                EXPECT_EQ(outcome.text, QString::fromUtf8(r.text));
            }
        }
    }
}

TEST_F(PersonalServersTest, NumbersAndOddShapesFillTheRecordAsText) {
    server_.on(kPersonalModule, "querypersonalinformationv161111.json",
               QByteArray(R"({"status":1,"data":{"userId":25,"reserve01":120,"fullName":null,"signature":["a"]}})"));
    ServiceOutcome get;
    service_.requestMineRootDataWithUrl(personalBase() + "querypersonalinformationv161111.json?userId=25", get.record(),
                                        get.failed());
    ASSERT_TRUE(wait(get));
    EXPECT_EQ(get.entity.userId, QStringLiteral("25"));
    EXPECT_EQ(get.entity.reserve01, QStringLiteral("120"));
    EXPECT_TRUE(get.entity.fullName.isNull());
    EXPECT_EQ(get.entity.signature, QStringLiteral(""));
}

// A request that cannot reach the server (no URL) fails with the service's text.
TEST_F(PersonalServersTest, NoUrlFailsWithoutARequest) {
    ServiceOutcome outcome;
    service_.requestMineRootDataWithUrl(QString(), outcome.record(), outcome.failed());
    ASSERT_TRUE(wait(outcome));
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.text, QStringLiteral("数据请求失败！"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

}  // namespace
