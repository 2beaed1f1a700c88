/*
 * Checks the look-ups in external.db, the reference database of the bundle: areas, code lists,
 * industries, schools and majors. Most tests read the database of the source tree and compare
 * known rows. Tests that need rows of their own write a small external.db into a sandbox folder
 * and point Container at it. A reset and createDataBase must follow each such switch, because the
 * shared handle keeps the area rows and code lists it has read until it is made again. Look-ups
 * that find nothing give an empty or null result, and the tests pin which one where it matters.
 */
#include "core/refdb/QX_SqliteManager.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <functional>
#include "platform/foundation/SourceTree.h"

namespace {

// Gives each test a new handle on the source tree's database. A test may change the bundle or drop
// the handle, since both are put back around it.
class ReferenceDatabase : public testing::Test {
protected:
    // The bundle is chosen before the reset, so that createDataBase runs with the right folder in
    // place and no rows kept from an earlier test.
    void SetUp() override {
        Container::setBundle(sourceTreeBundleDir());
        QX_SqliteManager::resetDataBase();
        db_ = QX_SqliteManager::shareSqliteManager();
        db_->createDataBase();
    }
    // Drops the handle first, so rows kept from a test's own bundle cannot reach the next test,
    // then restores the usual folder.
    void TearDown() override {
        QX_SqliteManager::resetDataBase();
        Container::setBundle(sourceTreeBundleDir());
    }

    // A bundle of its own holding an external.db made by `sql`.
    static void useBundleWith(const QString &sql) {
        const QString bundle = QDir(Sandbox::homePath()).filePath(QStringLiteral("bundle"));
        QDir().mkpath(bundle);
        // Opening creates external.db in the new folder. The connection is closed before the
        // bundle is switched, so the manager finds a finished file. The ASSERT macros need a
        // function that returns void, which is why the helper hands nothing back.
        SqliteDatabase db;
        ASSERT_TRUE(db.open(QDir(bundle).filePath(QStringLiteral("external.db"))));
        ASSERT_TRUE(db.exec(sql)) << db.lastError().toStdString();
        db.close();
        Container::setBundle(bundle);
        QX_SqliteManager::resetDataBase();
        QX_SqliteManager::shareSqliteManager()->createDataBase();
    }

    // Tests go on using this pointer after resetDataBase, so a reset must drop the handle but
    // leave the manager itself alive.
    QX_SqliteManager *db_ = nullptr;
};

// Pulls one text column out of the rows, chosen by a pointer to member, so a whole list can be
// compared with a QStringList in order.
QStringList names(const QList<QX_SchoolEntity> &rows, QString QX_SchoolEntity::*field) {
    QStringList out;
    for (const auto &row : rows) {
        out.append(row.*field);
    }
    return out;
}

// Sends each place through both directions. Codes nest by length: 44 is the province, 4401 the
// city and 440106 the district, so the six digits alone are enough to find all three names again.
TEST_F(ReferenceDatabase, PlaceTextGivesDistrictCodeAndCodeGivesNamesBack) {
    struct Case {
        const char *place;
        const char *code;
        QStringList shown;
    };
    const Case cases[] = {
        // A district name that occurs once.
        {"广东省,广州市,天河区", "440106", {"广东省", "广州市", "天河区"}},
        // A municipality: the city row is "市辖区", shown as the province name without "市".
        {"北京市,北京,东城区", "110101", {"北京市", "北京", "东城区"}},
        // 朝阳区 exists in Beijing and in Changchun: the city decides; "北京" is searched as "北京市".
        {"北京市,北京,朝阳区", "110105", {"北京市", "北京", "朝阳区"}},
        {"吉林省,长春市,朝阳区", "220104", {"吉林省", "长春市", "朝阳区"}},
        {"上海市,上海,浦东新区", "310115", {"上海市", "上海", "浦东新区"}},
    };
    // The same pair serves both directions, so the text that comes back must equal the text that
    // went in, part by part.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString(QString::fromUtf8(c.place)), QString::fromUtf8(c.code));
        EXPECT_EQ(db_->selecProvinceAndCityAndDistrictNameFromDistrictCode(QString::fromUtf8(c.code)), c.shown);
    }
}

// These three regions are found by the short name in the third part and give only the two-digit
// code, such as 81. The way back starts from a full six-digit code, and its first name is the
// short one, 香港 and not 香港特别行政区.
TEST_F(ReferenceDatabase, HongKongMacaoAndTaiwanUseTheirShortNames) {
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("香港特别行政区,香港特别行政区,香港"), "81");
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("澳门特别行政区,澳门特别行政区,澳门"), "82");
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("台湾省,台湾省,台湾"), "71");

    const QStringList hongKong = db_->selecProvinceAndCityAndDistrictNameFromDistrictCode("810101");
    EXPECT_EQ(hongKong, (QStringList{"香港", "香港岛", "中西区"}));
    EXPECT_EQ(db_->selecProvinceAndCityAndDistrictNameFromDistrictCode("820101").first(), "澳门");
    EXPECT_EQ(db_->selecProvinceAndCityAndDistrictNameFromDistrictCode("710101").first(), "台湾");
}

// A place must have exactly three parts, so two or four give the empty text, as does a district
// without a row. On the code side 44010 has only five digits and gives an empty list. For 449999
// neither 4499 nor 449999 has a row, which leaves the name of 44.
TEST_F(ReferenceDatabase, MalformedPlacesAndCodesGiveEmptyResults) {
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("广东省,广州市"), "");
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("广东省,广州市,天河区,多余"), "");
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("广东省,广州市,不存在区"), "");
    EXPECT_TRUE(db_->selecProvinceAndCityAndDistrictNameFromDistrictCode("44010").isEmpty());
    // Unknown parts are skipped: only the names that exist come back.
    EXPECT_EQ(db_->selecProvinceAndCityAndDistrictNameFromDistrictCode("449999"), (QStringList{"广东省"}));
}

TEST_F(ReferenceDatabase, AmbiguousDistrictOutsideTheCityFallsBackToTheLastRowOfThatName) {
    // 鼓楼区 occurs four times, none in Beijing: the last of them in stored order wins.
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("北京市,北京,鼓楼区"), "410204");
    // Inside the named city the city's own district is taken.
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("江苏省,南京市,鼓楼区"), "320106");
    // The same district name under a third city gives a third code, so the named city decides
    // before the row order does.
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("福建省,福州市,鼓楼区"), "350102");
}

TEST_F(ReferenceDatabase, NamePrefixLookupTakesTheLastMatchingRow) {
    // 吉林省 (22) comes before 吉林市 (2202) in stored order.
    EXPECT_EQ(db_->selectAreaCodeWithAreaName("吉林"), "2202");
    // The longer text no longer matches 吉林市, so only the province row is left and its code 22
    // comes back.
    EXPECT_EQ(db_->selectAreaCodeWithAreaName("吉林省"), "22");
    EXPECT_EQ(db_->selectAreaCodeWithAreaName("广州"), "4401");
    EXPECT_EQ(db_->selectAreaCodeWithAreaName("不存在"), "");
}

// The place filter of the jobs and trade requests: a name's area code, and none for a blank name
// (which begins every area name and would give the table's last row) or a name of no area.
TEST_F(ReferenceDatabase, PlaceFilterGivesTheAreaCodeOfANameAndNoneForABlankOne) {
    struct Case {
        const char *name;
        const char *code;
    };
    // 吉林 gives 2202 here as well, the last row with that prefix. The tab and newline cases show
    // that blank covers other whitespace than spaces. The percent sign has to be taken literally,
    // because as a wildcard it would match the area names and return a code.
    for (const Case &c : {Case{"西安", "6101"}, Case{"广州", "4401"}, Case{"吉林", "2202"}, Case{"不存在", ""},
                          Case{"", ""}, Case{"   ", ""}, Case{"\t", ""}, Case{" \n ", ""}, Case{"%", ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db_->areaCodeOfPlace(QString::fromUtf8(c.name)), QString::fromUtf8(c.code));
    }
    // A null name must still give an empty text that is not null. The comparisons above cannot
    // show this, since QString treats null and empty as equal.
    EXPECT_FALSE(db_->areaCodeOfPlace(QString()).isNull());
}

TEST_F(ReferenceDatabase, SingleValueLookupsTakeTheLastOfSeveralRowsAndListsKeepStoredOrder) {
    // Code 5 is stored twice with 0 between, so the last match (丙) differs from the first (乙), and
    // a list that was sorted or stripped of repeated codes would fail.
    useBundleWith(
        "CREATE TABLE com_brevanto_mobile_personal_bean_certificate (id TEXT, display_name TEXT);"
        "INSERT INTO com_brevanto_mobile_personal_bean_certificate VALUES ('5','乙'),('0','甲'),('5','丙');");
    // Fetched again after the reset inside useBundleWith.
    auto *db = QX_SqliteManager::shareSqliteManager();
    EXPECT_EQ(db->queryCertificateStringWithCertificateCode("5"), "丙");
    EXPECT_EQ(db->queryCertificateType(), (QStringList{"乙", "甲", "丙"}));
    // A null QString also equals the empty text, so this pins only that no name is found.
    EXPECT_EQ(db->queryCertificateStringWithCertificateCode("9"), "");
    // A table the file lacks gives the empty result.
    EXPECT_TRUE(db->queryNationType().isEmpty());
    // This look-up gives null, not just an empty text, when it has no row to read.
    EXPECT_TRUE(db->selectJobIndustryCodeFromIndustry("互联网/IT").isNull());
}

TEST_F(ReferenceDatabase, AreaListsFollowTheCodeNesting) {
    const QList<QX_SchoolEntity> provinces = db_->selectAllProvince();
    // ASSERT stops the test here when the list is wrong, because first() and last() must not be
    // called on an empty list.
    ASSERT_EQ(provinces.size(), 34);
    // Provinces carry their name and code in schoolName and schoolCode. The city rows below use
    // areaName and areaCode instead and leave schoolName null, so the two kinds of list cannot be
    // read alike.
    EXPECT_EQ(provinces.first().schoolName, "北京市");
    EXPECT_EQ(provinces.first().schoolCode, "11");
    EXPECT_EQ(provinces.last().schoolName, "澳门特别行政区");

    const QStringList guangdong = db_->selectCityFromePorviceCode("44");
    EXPECT_EQ(guangdong.size(), 21);
    EXPECT_EQ(guangdong.first(), "广州市");
    // A municipality has a single city row with the generic name 市辖区, and this list returns it as
    // stored.
    EXPECT_EQ(db_->selectCityFromePorviceCode("11"), (QStringList{"市辖区"}));

    // The argument is a province code, whatever the method's name suggests. The rows must agree in
    // names and order with the plain list from selectCityFromePorviceCode.
    const QList<QX_SchoolEntity> cities = db_->selectCitysWithProvinceName("44");
    EXPECT_EQ(names(cities, &QX_SchoolEntity::areaName), guangdong);
    EXPECT_EQ(cities.first().areaCode, "4401");
    EXPECT_TRUE(cities.first().schoolName.isNull());

    // Here too the argument is a code, that of the city.
    const QList<QX_SchoolEntity> districts = db_->selectDistrictWithCityName("4401");
    EXPECT_TRUE(names(districts, &QX_SchoolEntity::areaName).contains("天河区"));
    EXPECT_EQ(names(districts, &QX_SchoolEntity::areaName), db_->selectAearNameWithCityName("4401"));
    for (const auto &d : districts) {
        // The prefix alone would also accept the city row 4401 itself. The length of six is what
        // limits the list to districts.
        EXPECT_TRUE(d.areaCode.startsWith("4401") && d.areaCode.size() == 6) << d.areaCode.toStdString();
    }

    const QList<QX_CityEntity> all = db_->selectCityInfo();
    const QList<QX_CityEntity> levelTwo = db_->selectAllCityLevelInfo();
    // The sizes are lower bounds, so the area table can grow without breaking the test.
    EXPECT_GT(all.size(), 3000);
    EXPECT_GT(levelTwo.size(), 300);
    for (const auto &c : levelTwo) {
        // ASSERT ends the test at the first wrong row instead of reporting hundreds of them.
        ASSERT_EQ(c.areaLevel, "2");
        ASSERT_EQ(c.areaCode.size(), 4);
    }
    EXPECT_EQ(db_->selecCityNameFromCityCode("4401"), "广州市");
    // The stored name of 1101 is 市辖区, but this look-up gives the municipality's name. It keeps the
    // 市 that selecProvinceAndCityAndDistrictNameFromDistrictCode drops from its city part.
    EXPECT_EQ(db_->selecCityNameFromCityCode("1101"), "北京市");
    EXPECT_TRUE(db_->selecCityNameFromCityCode("9999").isNull());
}

TEST_F(ReferenceDatabase, CodeListsAndTheirTwoWayLookups) {
    const QStringList nations = db_->queryNationType();
    // Checked before first() and last(), which need a list that is not empty.
    ASSERT_EQ(nations.size(), 56);
    EXPECT_EQ(nations.first(), "汉族");
    EXPECT_EQ(nations.last(), "基诺族");
    // Codes are text and not numbers: the leading zero in 08 must survive both directions.
    EXPECT_EQ(db_->queryNationCodeWithNationName("壮族"), "08");
    EXPECT_EQ(db_->queryNationNameWithNationCode("08"), "壮族");

    // The profile form checks numbers by these certificate codes.
    EXPECT_EQ(db_->queryCertificateCodeWithCertificateString("身份证"), "0");
    EXPECT_EQ(db_->queryCertificateCodeWithCertificateString("护照"), "1");
    EXPECT_EQ(db_->queryCertificateCodeWithCertificateString("港澳身份证"), "6");
    EXPECT_EQ(db_->queryCertificateStringWithCertificateCode("1"), "护照");

    EXPECT_EQ(db_->queryEducationType().first(), "博士研究生");
    EXPECT_EQ(db_->queryEducationCodeWithEducationString("大学本科"), "21");
    EXPECT_EQ(db_->queryEducationStringWithEducationCode("21"), "大学本科");
    // A code without a row comes back unchanged; a blank one gives the empty text.
    EXPECT_EQ(db_->queryEducationStringWithEducationCode("本科在读"), "本科在读");
    EXPECT_EQ(db_->queryEducationStringWithEducationCode("  "), "");

    EXPECT_EQ(db_->querypoliticalType().last(), "群众");
    EXPECT_EQ(db_->querypoliticalCodeWithpoliticalString("共青团员"), "03");
    EXPECT_EQ(db_->querypoliticalStringWithpoliticalCode("01"), "中共党员");
    // An unknown political code gives the empty text, unlike an unknown education code, which is
    // handed back as it came.
    EXPECT_EQ(db_->querypoliticalStringWithpoliticalCode("99"), "");
}

// Code length tells the levels apart: two digits for a heading such as 01, three for an industry
// such as 101, five for a position such as 10101. A position starts with the code of its industry.
TEST_F(ReferenceDatabase, IndustriesAndTheirPositions) {
    const QList<QX_FindJobSchoolEntity> industries = db_->selectIndustryData();
    ASSERT_GE(industries.size(), 4);
    for (const auto &i : industries) {
        // The flag is set on each row of this list and clear on the positions checked below, so it
        // separates the two kinds of row.
        EXPECT_TRUE(i.ifMakeFlage);
    }
    // Display order: the row for every industry, a heading, then the industries under it.
    EXPECT_EQ(industries.at(0).codeNo, "100");
    EXPECT_EQ(industries.at(0).schoolName, "全部行业");
    EXPECT_EQ(industries.at(1).codeNo, "01");
    EXPECT_EQ(industries.at(1).schoolName, "信息技术");
    EXPECT_EQ(industries.at(2).codeNo, "101");
    EXPECT_EQ(industries.at(2).schoolName, "互联网/IT");
    // No code is a prefix of another, so a position belongs to exactly one row.
    for (const auto &a : industries) {
        for (const auto &b : industries) {
            // Skips the comparison of a row with itself, as a code is always a prefix of itself.
            if (a.codeNo != b.codeNo) {
                EXPECT_FALSE(b.codeNo.startsWith(a.codeNo)) << a.codeNo.toStdString() << " " << b.codeNo.toStdString();
            }
        }
    }
    EXPECT_EQ(db_->selectJobIndustryCodeFromIndustry("教育/培训"), "105");
    EXPECT_EQ(db_->selectJobIndustryNameFromIndustryCode("101"), "互联网/IT");
    // As with the industry code above, a missing row gives null.
    EXPECT_TRUE(db_->selectJobIndustryNameFromIndustryCode("99").isNull());
    // Headings and the row "100" have no positions.
    EXPECT_TRUE(db_->selectJobPostion({"全部行业", "信息技术"}).isEmpty());

    // The unknown name stands between two real ones, so the test also shows that it is skipped and
    // does not end the search.
    const QList<QX_FindJobSchoolEntity> positions = db_->selectJobPostion({"互联网/IT", "没有的行业", "金融/银行/保险"});
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first().codeNo, "10101");
    EXPECT_EQ(positions.first().schoolName, "软件工程师");
    // The first industry's positions, then the second's; an unknown name adds nothing.
    bool inSecond = false;
    for (const auto &p : positions) {
        EXPECT_FALSE(p.ifMakeFlage);
        EXPECT_EQ(p.codeNo.size(), 5) << p.codeNo.toStdString();
        if (p.codeNo.startsWith("103")) {
            inSecond = true;
        } else {
            EXPECT_FALSE(inSecond) << "positions of the industries are interleaved";
            EXPECT_TRUE(p.codeNo.startsWith("101")) << p.codeNo.toStdString();
        }
    }
    // Without this check the loop would also pass if the second industry gave no positions at all.
    EXPECT_TRUE(inSecond);
    EXPECT_EQ(db_->selectJobCodeFromJobName(positions.first().schoolName), positions.first().codeNo);
    EXPECT_TRUE(db_->selectJobPostion({}).isEmpty());
}

TEST_F(ReferenceDatabase, SchoolsDepartmentsAndMajors) {
    // This look-up gives one row for the full name, and that row carries the area's name as well
    // as its code.
    const QList<QX_SchoolEntity> tsinghua = db_->selectSchoolCodeWithSchoolName("清华大学");
    ASSERT_EQ(tsinghua.size(), 1);
    EXPECT_EQ(tsinghua.first().schoolCode, "10003");
    EXPECT_EQ(tsinghua.first().areaCode, "1101");
    EXPECT_EQ(tsinghua.first().areaName, "北京市");

    // Part of the name is enough here, and both the set of schools and their order are pinned.
    EXPECT_EQ(names(db_->selectSchoolDataWithSchoolName("华南"), &QX_SchoolEntity::schoolName),
              (QStringList{"华南理工大学", "华南师范大学"}));
    // With an empty filter the name and area searches must agree on the number of rows.
    EXPECT_EQ(db_->selectSchoolDataWithSchoolName("").size(), db_->selectSchoolDataWithAreaName("").size());
    const QList<QX_SchoolEntity> guangzhou = db_->selectSchoolDataWithAreaName("4401");
    EXPECT_TRUE(names(guangzhou, &QX_SchoolEntity::schoolName).contains("中山大学"));

    const QList<QX_SchoolEntity> departments = db_->selectDepartmentDataWithSchoolCode("10003");
    ASSERT_FALSE(departments.isEmpty());
    EXPECT_TRUE(departments.first().departmentName.size() > 0);
    // Department rows leave the school's name null, so a caller has to keep the school it asked
    // for.
    EXPECT_TRUE(departments.first().schoolName.isNull());
    // An empty school code must give no departments rather than those of every school.
    EXPECT_TRUE(db_->selectDepartmentDataWithSchoolCode("").isEmpty());

    const QList<QX_SchoolEntity> majors = db_->selectProfessionDataWithProfessionName("工程");
    EXPECT_TRUE(names(majors, &QX_SchoolEntity::majorName).contains("软件工程"));
    for (const auto &m : majors) {
        // The text may stand anywhere in the name: 软件工程 is found by its ending.
        EXPECT_TRUE(m.majorName.contains("工程"));
        EXPECT_FALSE(m.majorCode.isEmpty());
    }
}

TEST_F(ReferenceDatabase, TypedQuotesAndWildcardsMatchOnlyThemselves) {
    // The first three texts would change a statement if they were pasted into it. The last two are
    // the LIKE wildcards: % stands for any text and _ for any one character. Each must be compared
    // as plain text, which matches no row.
    const QString attacks[] = {
        "' OR '1'='1",
        "清华大学' --",
        "x'; DROP TABLE com_brevanto_mobile_softschedule_bean_SchoolInfo; --",
        "%",
        "_",
    };
    for (const QString &text : attacks) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(db_->selectSchoolDataWithSchoolName(text).isEmpty());
        EXPECT_TRUE(db_->selectSchoolCodeWithSchoolName(text).isEmpty());
        EXPECT_TRUE(db_->selectProfessionDataWithProfessionName(text).isEmpty());
        EXPECT_TRUE(db_->selectDistrictWithCityName(text).isEmpty());
        EXPECT_EQ(db_->queryNationCodeWithNationName(text), "");
        EXPECT_EQ(db_->selectAreaCodeWithAreaName(text), "");
    }
    // Pasted into a bracketed condition, this text would close the bracket and make the condition
    // true for all rows. As a value it is simply no province code.
    EXPECT_TRUE(db_->selectCityFromePorviceCode("44) or (1=1").isEmpty());
    // The database is untouched.
    EXPECT_EQ(db_->selectSchoolCodeWithSchoolName("清华大学").size(), 1);
}

TEST_F(ReferenceDatabase, NoHandleMissingFileOrDamagedFileGiveEmptyResults) {
    // From here there is no handle. The look-ups must cope with that and give empty results
    // without createDataBase being called first.
    QX_SqliteManager::resetDataBase();
    EXPECT_TRUE(db_->selectAllProvince().isEmpty());
    EXPECT_EQ(db_->selectAreaCodeWithAreaRealNameString("广东省,广州市,天河区"), "");

    const QString bundle = QDir(Sandbox::homePath()).filePath(QStringLiteral("emptybundle"));
    QDir().mkpath(bundle);
    Container::setBundle(bundle);
    QX_SqliteManager::resetDataBase();
    // Makes a handle while the folder holds no external.db. The look-ups, not this call, have to
    // deal with the missing file.
    db_->createDataBase();
    EXPECT_TRUE(db_->queryNationType().isEmpty());
    // With no row to be found, the education look-up still hands its code back, here because there
    // is no file.
    EXPECT_EQ(db_->queryEducationStringWithEducationCode("21"), "21");

    QFile damaged(QDir(bundle).filePath(QStringLiteral("external.db")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 4096 equal bytes lack the header of an SQLite file, so the file exists but cannot be read as
    // a database. The handle is not made again: the next look-ups meet the damaged file with the
    // one made before it existed.
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    EXPECT_TRUE(db_->selectSchoolDataWithSchoolName("大学").isEmpty());
    EXPECT_TRUE(db_->selecProvinceAndCityAndDistrictNameFromDistrictCode("440106").isEmpty());
}

// The area table is read once for the handle and kept (the bundle's file is read-only): a row
// written into the file afterwards shows only once the handle is made again. A read that found no
// file is not kept.
TEST_F(ReferenceDatabase, AreaRowsAreReadOnceForTheHandle) {
    const QString bundle = QDir(Sandbox::homePath()).filePath(QStringLiteral("areabundle"));
    QDir().mkpath(bundle);
    Container::setBundle(bundle);
    QX_SqliteManager::resetDataBase();
    QX_SqliteManager *db = QX_SqliteManager::shareSqliteManager();
    db->createDataBase();
    // Reads once while the file is missing. If this empty result were kept, the comparison with
    // two rows further down would fail, as no reset comes between.
    EXPECT_TRUE(db->selectCityInfo().isEmpty());

    SqliteDatabase file;
    // Creates the file after the handle was made. This second connection stays open to add a row
    // later.
    ASSERT_TRUE(file.open(QDir(bundle).filePath(QStringLiteral("external.db"))));
    ASSERT_TRUE(file.exec("CREATE TABLE com_brevanto_mobile_train_bean_AreaInfo "
                          "(areaCode TEXT, areaName TEXT, baiduCode TEXT, areaLevel TEXT);"
                          "INSERT INTO com_brevanto_mobile_train_bean_AreaInfo VALUES "
                          "('61','陕西省','','1'),('6101','西安市','233','2');"))
        << file.lastError().toStdString();
    // Joins the four columns into one text, so a single comparison checks every field and the
    // order. An empty baiduCode shows as two colons in a row, as in 61:陕西省::1.
    const auto namesOf = [](const QList<QX_CityEntity> &rows) {
        QStringList out;
        for (const QX_CityEntity &row : rows) {
            out.append(row.areaCode + ":" + row.areaName + ":" + row.baiduCode + ":" + row.areaLevel);
        }
        return out;
    };
    const QStringList two{"61:陕西省::1", "6101:西安市:233:2"};
    // The first read that finds the table, and so the one whose rows are kept.
    EXPECT_EQ(namesOf(db->selectCityInfo()), two);

    ASSERT_TRUE(file.exec("INSERT INTO com_brevanto_mobile_train_bean_AreaInfo VALUES ('610113','雁塔区','','3');"));
    EXPECT_EQ(namesOf(db->selectCityInfo()), two);
    // The new row has level 3, so this list would be the same with or without it. The line pins
    // the filter on level 2.
    EXPECT_EQ(namesOf(db->selectAllCityLevelInfo()), QStringList{"6101:西安市:233:2"});
    // The other lookups still read the file.
    EXPECT_EQ(db->selectAreaCodeWithAreaName("雁塔"), "610113");

    // The reset drops the kept rows, so the next read must return all three.
    QX_SqliteManager::resetDataBase();
    db->createDataBase();
    EXPECT_EQ(namesOf(db->selectCityInfo()), (QStringList{"61:陕西省::1", "6101:西安市:233:2", "610113:雁塔区::3"}));
    file.close();
}

// The four code lists are kept as the area rows are; the two-way look-ups still read the file.
TEST_F(ReferenceDatabase, CodeListsAreReadOnceForTheHandle) {
    useBundleWith(
        "CREATE TABLE com_brevanto_mobile_personal_bean_certificate (id TEXT, display_name TEXT);"
        "INSERT INTO com_brevanto_mobile_personal_bean_certificate VALUES ('0','身份证');"
        "CREATE TABLE com_brevanto_mobile_personal_bean_NationSelectBean (id TEXT, display_name TEXT);"
        "INSERT INTO com_brevanto_mobile_personal_bean_NationSelectBean VALUES ('01','汉族');"
        "CREATE TABLE com_brevanto_mobile_personal_bean_educational (id TEXT, display_name TEXT);"
        "INSERT INTO com_brevanto_mobile_personal_bean_educational VALUES ('21','大学本科');"
        "CREATE TABLE com_brevanto_mobile_personal_bean_politics (id TEXT, display_name TEXT);"
        "INSERT INTO com_brevanto_mobile_personal_bean_politics VALUES ('01','中共党员');");
    auto *db = QX_SqliteManager::shareSqliteManager();
    // One row for each code list: the table, the values to add, the call that reads the list, and
    // its content before and after a new handle. The lambdas hold the manager's pointer and are
    // called again after the reset, so the manager must outlive it.
    struct Case {
        const char *table;
        const char *added;
        std::function<QStringList()> list;
        QStringList before;
        QStringList after;
    };
    const Case cases[] = {
        {"com_brevanto_mobile_personal_bean_certificate", "('1','护照')", [db] { return db->queryCertificateType(); },
         {"身份证"}, {"身份证", "护照"}},
        {"com_brevanto_mobile_personal_bean_NationSelectBean", "('02','蒙古族')", [db] { return db->queryNationType(); },
         {"汉族"}, {"汉族", "蒙古族"}},
        {"com_brevanto_mobile_personal_bean_educational", "('31','大专')", [db] { return db->queryEducationType(); },
         {"大学本科"}, {"大学本科", "大专"}},
        {"com_brevanto_mobile_personal_bean_politics", "('03','共青团员')", [db] { return db->querypoliticalType(); },
         {"中共党员"}, {"中共党员", "共青团员"}},
    };
    // This first pass fills the kept lists and has to come before the inserts. Otherwise the new
    // rows would be in the first read and nothing could be shown.
    for (const Case &c : cases) {
        EXPECT_EQ(c.list(), c.before) << c.table;
    }
    SqliteDatabase file;
    ASSERT_TRUE(file.open(QDir(Container::bundle()).filePath(QStringLiteral("external.db"))));
    for (const Case &c : cases) {
        // Both placeholders are filled in one call, with the table name first and the bracketed
        // values second.
        ASSERT_TRUE(file.exec(QStringLiteral("INSERT INTO %1 VALUES %2;").arg(c.table, c.added)));
    }
    file.close();
    // The file now has two rows in each table, yet each list must still show one.
    for (const Case &c : cases) {
        EXPECT_EQ(c.list(), c.before) << c.table;
    }
    // In the same state the single look-up finds the new row, so it reads the file and not the
    // kept list.
    EXPECT_EQ(db->queryCertificateStringWithCertificateCode("1"), "护照");
    QX_SqliteManager::resetDataBase();
    db->createDataBase();
    for (const Case &c : cases) {
        EXPECT_EQ(c.list(), c.after) << c.table;
    }
}

TEST_F(ReferenceDatabase, CreateDataBaseKeepsOneHandleForEveryInstance) {
    // Built directly and not through shareSqliteManager, to show that the handle belongs to the
    // class and not to one instance.
    QX_SqliteManager other;
    EXPECT_EQ(other.createDataBase(), db_->createDataBase());
    // The handle is closed both before and after a look-up, so a look-up opens the file only for
    // its own time. This is why other tests can write to the file between two calls.
    EXPECT_FALSE(db_->createDataBase()->isOpen());
    EXPECT_EQ(other.selectAreaCodeWithAreaName("广州"), "4401");
    EXPECT_FALSE(db_->createDataBase()->isOpen());
}

}  // namespace
