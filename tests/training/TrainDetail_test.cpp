// The course detail screen: what it asks for when it opens and what it shows of the answer.

#include "TrainFixture.h"

#include "training/QX_FIndTrainDetailViewCotroller.h"

namespace {

using namespace traintest;

QJsonObject courseDetail() {
    return QJsonObject{{"courseName", "初级会计实务"},   {"companyName", "西安启航培训学校"},
                       {"coursePrice", "1200"},           {"beginTime", "2026-04-01 09:00:00"},
                       {"classType", "周末班"},           {"contactAccountId", "25"},
                       {"companyTel", "029-88881234"},    {"isEnroll", "0"},
                       {"isCollect", "0"},                {"collectId", ""}};
}

class TrainDetailTest : public TrainTest {
protected:
    QX_FIndTrainDetailViewCotroller *open(const QJsonObject &courseReply) {
        server_.on(kTrainModule, "querycoursedetails.json", json(courseReply));
        server_.on(kHrModule, "companydetails.json", json(QJsonObject{{"status", 1}, {"data", QJsonObject{}}}));
        auto *detail = new QX_FIndTrainDetailViewCotroller;
        detail->setTrainId("5");
        detail->setCompanyId("31");
        push(detail);
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        return detail;
    }
};

TEST_F(TrainDetailTest, OpeningAsksForTheCourseOfTheUserAndShowsIt) {
    QX_FIndTrainDetailViewCotroller *detail = open(QJsonObject{{"status", 1}, {"data", courseDetail()}});
    const QList<TestServer::Request> course = asked("querycoursedetails.json");
    ASSERT_EQ(course.size(), 1);
    EXPECT_EQ(course.first().method, "GET");
    EXPECT_EQ(course.first().queryValue("userId"), "12");
    EXPECT_EQ(course.first().queryValue("courseId"), "5");
    ASSERT_TRUE(detail->trainCoureseEntity().has_value());
    EXPECT_TRUE(ui::visibleTexts().contains("初级会计实务"));
    EXPECT_FALSE(loadingShown(detail));
}

TEST_F(TrainDetailTest, ACourseThatDidNotComeShowsTheNetworkError) {
    const QByteArray bodies[] = {R"({"status":0,"msg":"no"})", R"({"status":"x","data":[]})", "oops"};
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        server_.on(kTrainModule, "querycoursedetails.json", body);
        auto *detail = new QX_FIndTrainDetailViewCotroller;
        detail->setTrainId("5");
        push(detail);
        EXPECT_EQ(takeNotice(), "网络错误！");
        EXPECT_FALSE(detail->trainCoureseEntity().has_value());
        EXPECT_FALSE(loadingShown(detail));
        nav_->popViewController(false);
        ui::spin();
    }
}

}  // namespace
