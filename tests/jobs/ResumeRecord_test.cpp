// The resume record of "queryownresume.json": the emptiness rule, the date cuts, "市辖区" removed,
// the work kinds, line breaks, "id" into `Id`, and an absent list kept apart from an empty one.

#include "jobs/QX_FindJobMyResumeEntity.h"
#include "platform/foundation/Clock.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QX_FindJobMyResumeEntity parse(const char *json) {
    return QX_FindJobMyResumeEntity::fromReply(QJsonDocument::fromJson(json).object());
}

class ResumeRecordTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 5))); }
    void TearDown() override { Clock::useSystemClock(); }
};

TEST_F(ResumeRecordTest, APartlyFilledReplyLeavesTheOtherPartsAbsent) {
    const auto resume = parse(R"({"skillStrs":"C++,Qt","unknown":1})");
    EXPECT_EQ(resume.skillStrs, "C++,Qt");
    EXPECT_FALSE(resume.spinfoBeans.has_value());
    EXPECT_FALSE(resume.jobBeans.has_value());
    EXPECT_FALSE(resume.educationLists.has_value());
    EXPECT_FALSE(resume.workExperienceLists.has_value());
    EXPECT_FALSE(resume.honorPraiseLists.has_value());

    const auto empty = parse(R"({"educationList":[],"workExperienceList":null,"spinfoBean":[1],"jobBean":"x"})");
    ASSERT_TRUE(empty.educationLists.has_value()) << "an empty list is a list";
    EXPECT_TRUE(empty.educationLists->isEmpty());
    EXPECT_FALSE(empty.workExperienceLists.has_value()) << "a null list counts as absent";
    EXPECT_FALSE(empty.spinfoBeans.has_value()) << "a block of the wrong type counts as absent";
    EXPECT_FALSE(empty.jobBeans.has_value());
}

TEST_F(ResumeRecordTest, ThePersonalBlockByTheEmptinessRuleWithItsCuts) {
    const struct {
        const char *key;
        const char *json;  // the value as JSON
        QString stored;
    } cases[] = {
        {"sex", "1", ""},
        {"sex", R"("   ")", ""},
        {"sex", R"("女")", "女"},
        {"name", R"(" 周远 ")", " 周远 "},
        {"name", "null", ""},
        {"birthDate", R"("1995-03-02 00:00")", "1995-03-02"},
        {"birthDate", R"("2026-03-09 10:20")", "2026-03-09"},  // today stays a date
        {"birthDate", R"("1995")", "1995"},
        {"currentAddress", R"("北京市市辖区东城区")", "北京市东城区"},
        {"birthPlace", R"("上海市市辖区市辖区")", "上海市"},
        {"politicalName", R"("3")", "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.json);
        const QByteArray json = QByteArray(R"({"spinfoBean":{")") + c.key + "\":" + c.json + "}}";
        const auto resume = QX_FindJobMyResumeEntity::fromReply(QJsonDocument::fromJson(json).object());
        ASSERT_TRUE(resume.spinfoBeans.has_value());
        const QX_FindJobSpinfoBeanEntity &p = *resume.spinfoBeans;
        const QString key = QString::fromLatin1(c.key);
        const QString got = key == "sex" ? p.sex : key == "name" ? p.name : key == "birthDate" ? p.birthDate
                          : key == "currentAddress" ? p.currentAddress : key == "birthPlace" ? p.birthPlace
                                                                                                 : p.politicalName;
        EXPECT_EQ(got, c.stored);
    }
}

TEST_F(ResumeRecordTest, TheListsWithTheirConversions) {
    const auto resume = parse(R"({
        "educationList":[{"statusCategory":"1","beginTime":"2015-09-01 00:00","endTime":"2016-07-01 00:00","school":"西北大学"},
                         {"statusCategory":2,"beginTime":"2015"}],
        "workExperienceList":[{"statusCategory":"3","worktimeBegin":"2019-07-01 00:00","responsibilities":"开发<br/>测试</br>上线"},
                              {"statusCategory":"2"},{"statusCategory":"4"},{"statusCategory":"1"},{"statusCategory":""},
                              {"statusCategory":"3abc","experience":"x<br/>y"}],
        "honorPraiseList":[{"id":"7","honorId":"12","grantName":"一等奖"},{"id":7,"honorId":"13"}]})");
    ASSERT_TRUE(resume.educationLists.has_value());
    ASSERT_EQ(resume.educationLists->size(), 2);
    EXPECT_EQ(resume.educationLists->at(0).beginTime, "2015-09-01");
    EXPECT_EQ(resume.educationLists->at(0).endTime, "2016-07-01 00:00");
    EXPECT_EQ(resume.educationLists->at(1).statusCategory, "") << "a number is not a text";
    EXPECT_EQ(resume.educationLists->at(1).beginTime, "2015");

    ASSERT_TRUE(resume.workExperienceLists.has_value());
    QStringList kinds;
    for (const auto &item : *resume.workExperienceLists) {
        kinds << item.statusCategory;
    }
    EXPECT_EQ(kinds, (QStringList{"全职工作", "培训", "兼职工作", "1", "", "全职工作"}));
    EXPECT_EQ(resume.workExperienceLists->at(0).worktimeBegin, "2019-07-01");
    EXPECT_EQ(resume.workExperienceLists->at(0).responsibilities, "开发\n测试\n上线");
    EXPECT_EQ(resume.workExperienceLists->at(5).experience, "x\ny");

    ASSERT_TRUE(resume.honorPraiseLists.has_value());
    EXPECT_EQ(resume.honorPraiseLists->at(0).Id, "7");
    EXPECT_EQ(resume.honorPraiseLists->at(0).honorId, "12");
    EXPECT_EQ(resume.honorPraiseLists->at(1).Id, "") << "an id sent as a number";
}

}  // namespace
