// The development server's training module as the training service meets it: the search's
// filters, sorting and paging, a booking and a collection seen in the user's lists and in the
// course detail, removing the collection by the id its answer carried, the organisation from the
// jobs module, and the trial video's rewritten address answered with the sample clip.

#include "TestServer.h"
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/JobData.h"
#include "tools/devserver/lib/ResourceData.h"
#include "tools/devserver/lib/TrainData.h"
#include "training/QX_FindTrainSearchServer.h"

#include <QDir>
#include <QFile>
#include <httplib.h>

#include <gtest/gtest.h>

namespace {

// One fixed moment serves both the client's Clock and the modules' time callbacks. Expectations
// that depend on time, such as course 7004 having ended, therefore hold on whatever day the tests
// run.
const QDateTime kTrainNow(QDate(2026, 3, 9), QTime(8, 0, 5));

// GoogleTest builds a new fixture object for each test, so the server, sessions and modules are
// constructed afresh. Requests go from service_ over HTTP to the modules installed on server_. The
// helpers below turn those asynchronous answers into plain return values.
class TrainDevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clock is global state that outlives the fixture, so TearDown has to put the system clock
        // back or later tests would inherit this moment.
        Clock::setNow(kTrainNow);
        sessions_ = std::make_shared<DevSessions>(devServerDataDir());
        // The 40 is the course count that the unfiltered search expects as its total; changing it
        // shifts the table of totals and the expected ids.
        data_ = std::make_unique<TrainData>(sessions_, 40, [] { return kTrainNow; });
        data_->install(server_.server());
        // It shares sessions_ with the training module and answers the organisation request, which
        // goes to a module other than base().
        jobs_ = std::make_unique<JobData>(sessions_, devReferenceDatabasePath(), 24, [] { return kTrainNow; });
        jobs_->install(server_.server());
        // The callback returns default event facts because these tests ask this module only for
        // the sample clip.
        resources_ = std::make_unique<ResourceData>(devServerDataDir(), [](const QString &) {
            return ResourceData::EventFacts{};
        });
        resources_->install(server_.server());
    }
    void TearDown() override { Clock::useSystemClock(); }

    QString base() const { return server_.moduleUrl(TrainData::kModule); }

    // One request through the service; the result of its success callback, nothing on failure.
    std::optional<QX_FindTrainDataDict> wait(const std::function<void(QX_FindTrainSearchServer &,
                                                                      QX_FindTrainSearchServer::Success,
                                                                      QX_FindTrainSearchServer::Failed)> &send) {
        // Two variables are needed because both callbacks end the wait but only success fills the
        // result: done with an empty out means the request failed.
        std::optional<QX_FindTrainDataDict> out;
        bool done = false;
        send(
            *service_,
            [&](const QX_FindTrainDataDict &dict) {
                out = dict;
                done = true;
            },
            [&] { done = true; });
        // This has to be EXPECT, since ASSERT macros return without a value and cannot be used in
        // a function that returns one. After a timeout the test is marked failed and the caller
        // gets an empty optional.
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "answer"));
        return out;
    }
    QX_FindTrainDataDict search(const QString &user, const QString &keyWord, const QX_FindTrainSearchServer::SearchCodes &codes,
                                int page) {
        const auto out = wait([&](auto &s, auto ok, auto fail) {
            s.requestSearchFindtrainDataWithUrl(QX_FindTrainSearchServer::searchTrainUrl(base(), user, keyWord, codes, page),
                                                ok, fail);
        });
        // A search must always be answered, so a failed request is reported here. The other
        // helpers fall back silently to a default dictionary, leaving it to the caller's
        // comparisons to notice.
        EXPECT_TRUE(out.has_value());
        return out.value_or(QX_FindTrainDataDict{});
    }
    // The form's type selects the action: "3" books and "2" collects. A refusal still arrives
    // through the success callback, with status "0" and a text in msg. The endpoint name is
    // appended directly, so base() must end with a slash.
    QX_FindTrainDataDict operate(const QX_FormParameters &form, const char *endpoint = "addoperate.json") {
        const auto out = wait([&](auto &s, auto ok, auto fail) {
            s.requestFindtrainApplyAndCollectWithUrl(base() + endpoint, form, ok, fail);
        });
        return out.value_or(QX_FindTrainDataDict{});
    }
    QX_FindTrainDataDict course(const QString &user, const QString &courseId) {
        return wait([&](auto &s, auto ok, auto fail) {
                   s.requestFindtrainCoureseDataWithUrl(QX_FindTrainSearchServer::courseDetailUrl(base(), user, courseId), ok,
                                                        fail);
               }).value_or(QX_FindTrainDataDict{});
    }
    QX_FindTrainDataDict booked(const QString &user, int page = 1) {
        return wait([&](auto &s, auto ok, auto fail) {
                   s.requestFindtrainMyDataWithUrl(QX_FindTrainSearchServer::myApplyUrl(base(), user, page), ok, fail);
               }).value_or(QX_FindTrainDataDict{});
    }
    // Unlike the booking list, which packs user and page into its URL, this request passes them as
    // separate parameters. Both lists are read from myDataArr, whereas search results are in
    // dataArr.
    QX_FindTrainDataDict collected(const QString &user, int page = 1) {
        return wait([&](auto &s, auto ok, auto fail) {
                   s.requestFindtrainMyCollectDataWithUrl(base() + "querycollect.json",
                                                          QX_FindTrainSearchServer::myCollectParameters(user, page), ok, fail);
               }).value_or(QX_FindTrainDataDict{});
    }
    static QStringList ids(const QX_FindTrainDataDict &dict) {
        QStringList out;
        for (const QX_FindTrainEntity &row : dict.dataArr) {
            out << row.tid;
        }
        return out;
    }

    TestServer server_;
    std::unique_ptr<QX_FindTrainSearchServer> service_ = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    std::shared_ptr<DevSessions> sessions_;
    std::unique_ptr<TrainData> data_;
    std::unique_ptr<JobData> jobs_;
    std::unique_ptr<ResourceData> resources_;
};

TEST_F(TrainDevServerTest, FiltersNarrowTheCoursesAndPagesHoldTen) {
    // The codes are city, price order, class type and begin time. A longer city code narrows a
    // shorter one it starts with: "61" finds 36 courses, "6101" 30 and "610113" 5. Pages are the
    // total divided by ten, rounded up, so 36 gives 4 and 0 gives 0.
    const struct {
        const char *keyWord;
        QX_FindTrainSearchServer::SearchCodes codes;
        int total;
        int pages;
    } cases[] = {
        {"", {"", "", "", ""}, 40, 4},
        {"", {"6101", "0", "0", "0"}, 30, 3},
        {"", {"61", "", "", ""}, 36, 4},
        {"", {"610113", "", "", ""}, 5, 1},
        {"", {"", "", "2", ""}, 10, 1},
        {"", {"", "", "", "1"}, 4, 1},
        {"", {"", "", "", "4"}, 18, 2},
        {"", {"", "", "", "5"}, 16, 2},
        {"会计", {"", "", "", ""}, 4, 1},
        {"秦岭", {"6101", "", "", ""}, 5, 1},
        {"火星", {"", "", "", ""}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.keyWord) + " " + c.codes.city.toStdString() + " " + c.codes.classType.toStdString() +
                     " " + c.codes.beginTime.toStdString());
        int seen = 0;
        // Five pages reach one past the largest page count in the table, so a page beyond the end
        // must come back empty yet still report the totals. For 36 courses the rows add up as 10 +
        // 10 + 10 + 6 + 0.
        for (int page = 1; page <= 5; ++page) {
            const QX_FindTrainDataDict dict = search("10001", QString::fromUtf8(c.keyWord), c.codes, page);
            EXPECT_EQ(dict.totalCount, QString::number(c.total));
            EXPECT_EQ(dict.pageCount, QString::number(c.pages));
            EXPECT_LE(dict.dataArr.size(), 10);
            seen += int(dict.dataArr.size());
        }
        EXPECT_EQ(seen, c.total);
    }
    // Counts alone would miss wrong rows or a wrong order, so this fixes the exact five ids behind
    // the "610113" case.
    const QX_FindTrainDataDict yanta = search("10001", "", {"610113", "", "", ""}, 1);
    EXPECT_EQ(ids(yanta), (QStringList{"7001", "7012", "7017", "7028", "7033"}));
}

TEST_F(TrainDevServerTest, PricesSortBothWaysAndEndedCoursesSaySo) {
    const QX_FindTrainDataDict rising = search("10001", "", {"6101", "1", "", ""}, 1);
    // An assertion stops the test here because first() on an empty list is undefined.
    ASSERT_EQ(rising.dataArr.size(), 10);
    EXPECT_EQ(rising.dataArr.first().tid, "7001");
    EXPECT_EQ(rising.dataArr.first().coursePrice, "600");
    for (int i = 1; i < rising.dataArr.size(); ++i) {
        // Prices arrive as text and are compared as numbers, since as strings "1000" would sort
        // before "600". Equal neighbours are allowed.
        EXPECT_LE(rising.dataArr.at(i - 1).coursePrice.toInt(), rising.dataArr.at(i).coursePrice.toInt());
    }
    const QX_FindTrainDataDict falling = search("10001", "", {"6101", "2", "", ""}, 1);
    EXPECT_EQ(falling.dataArr.first().tid, "7035");
    EXPECT_EQ(falling.dataArr.first().coursePrice, "4780");

    const QX_FindTrainDataDict first = search("10001", "", {"", "", "", ""}, 1);
    ASSERT_EQ(first.dataArr.size(), 10);
    // Position 3 is tied to its id first, so the overdue flag is checked on the same course whose
    // booking is refused as ended in the next test.
    EXPECT_EQ(first.dataArr.at(3).tid, "7004");
    EXPECT_EQ(first.dataArr.at(3).isOverdue, "1");
    EXPECT_EQ(first.dataArr.at(0).isOverdue, "0");
    EXPECT_EQ(first.dataArr.at(1).classType, "周末班");
}

TEST_F(TrainDevServerTest, ABookingAndACollectionShowInTheListsAndTheDetail) {
    // The empty list is the baseline that makes the later count of 1 attributable to this booking.
    EXPECT_EQ(booked("10001").totalCount, "0");
    const QX_FindTrainDataDict booking = operate({{"userId", "10001"}, {"courseId", "7003"}, {"type", "3"}});
    EXPECT_EQ(booking.status, "1");
    const QX_FindTrainDataDict again = operate({{"userId", "10001"}, {"courseId", "7003"}, {"type", "3"}});
    EXPECT_EQ(again.status, "0");
    EXPECT_EQ(again.msg, "您已经预约过了");
    EXPECT_EQ(operate({{"userId", "10001"}, {"courseId", "7004"}, {"type", "3"}}).status, "0");  // ended

    const QX_FindTrainDataDict list = booked("10001");
    EXPECT_EQ(list.totalCount, "1");
    ASSERT_EQ(list.myDataArr.size(), 1);
    EXPECT_EQ(list.myDataArr.first().courseId, "7003");
    EXPECT_EQ(list.myDataArr.first().companyId, "501");
    // Bookings belong to one user: the second account still sees none.
    EXPECT_EQ(booked("10002").totalCount, "0");

    const QX_FindTrainDataDict collecting = operate({{"userId", "10001"}, {"courseId", "7001"}, {"type", "2"}});
    ASSERT_EQ(collecting.status, "1");
    // On a successful collection msg carries the new collection's id, while for a refused booking
    // the same field carries the message. The status must be asserted before msg is used as an id.
    const QString collectId = collecting.msg;
    EXPECT_FALSE(collectId.isEmpty());
    const QX_FindTrainDataDict detail = course("10001", "7001");
    EXPECT_EQ(detail.status, "1");
    EXPECT_EQ(detail.entity.isCollect, "1");
    EXPECT_EQ(detail.entity.collectId, collectId);
    // Collecting and booking are separate marks: 7001 is collected but not booked, and 7003 below
    // is booked.
    EXPECT_EQ(detail.entity.isEnroll, "0");
    EXPECT_EQ(course("10001", "7003").entity.isEnroll, "1");
    EXPECT_EQ(course("10002", "7001").entity.isCollect, "0");
    EXPECT_EQ(collected("10001").myDataArr.size(), 1);

    // Only the owner's own id removes a collection.
    EXPECT_EQ(operate({{"userId", "10002"}, {"oId", collectId}}, "deloperate.json").status, "0");
    // The refused attempt by the other user has to come first; once the owner has removed the
    // collection, a "0" would prove nothing about ownership.
    EXPECT_EQ(operate({{"userId", "10001"}, {"oId", collectId}}, "deloperate.json").status, "1");
    EXPECT_EQ(collected("10001").totalCount, "0");
    EXPECT_EQ(course("10001", "7001").entity.isCollect, "0");
}

TEST_F(TrainDevServerTest, TheDetailNamesTheOtherAccountOrTheTelephoneAndItsOrganisationAnswers) {
    const QX_FindTrainDataDict withContact = course("10001", "7001");
    // The contact is whichever of the two accounts is not asking, so 10001 is given 10002 and the
    // reverse.
    EXPECT_EQ(withContact.entity.contactAccountId, "10002");
    EXPECT_EQ(course("10002", "7001").entity.contactAccountId, "10001");
    // A course without a contact account leaves the id empty, and the company telephone is there
    // instead.
    const QX_FindTrainDataDict without = course("10001", "7002");
    EXPECT_EQ(without.entity.contactAccountId, "");
    EXPECT_EQ(without.entity.companyTel, "029-86104444");
    EXPECT_EQ(course("10001", "9999").status, "0");

    const auto org = wait([&](auto &s, auto ok, auto fail) {
        s.requestFindtrainOrgDataWithUrl(
            QX_FindTrainSearchServer::orgDetailUrl(server_.moduleUrl("lomira-hr-mobile2"), "503"),
            ok, fail);
    });
    // Dereferencing an empty optional is undefined, so a failed request must end the test here.
    ASSERT_TRUE(org.has_value());
    EXPECT_EQ(org->status, "1");
    // Two modules supply this name, the course detail and the organisation answer, and they must
    // agree for course 7001 and company 503.
    EXPECT_EQ(org->dataEntity.companyName, withContact.entity.companyName);
    EXPECT_EQ(org->dataEntity.companyName, "秦岭教育咨询有限公司");
}

TEST_F(TrainDevServerTest, TheTrialVideoPlaysTheSampleClipAtItsRewrittenAddress) {
    const QX_FindTrainDataDict detail = course("10001", "7001");
    EXPECT_EQ(detail.entity.videoPath, server_.baseUrl() + "/lomira-mobile2/upload/train/trial-7001.mp4");
    EXPECT_EQ(course("10001", "7002").entity.videoPath, "");
    // The player does not request the stored address: /lomira-mobile2/upload/train/ becomes
    // /lomira-video/train/, with the file name kept.
    const QUrl played = QX_RunResFileOpener::playerUrl(detail.entity.videoPath, "lomira-mobile2", "lomira-mobile2");
    EXPECT_EQ(played.toString(), server_.baseUrl() + "/lomira-video/train/trial-7001.mp4");
    // The expected bytes come from demo.mp4, although the requested name is trial-7001.mp4.
    // Asserting that it opens keeps the final comparison from running against an empty read.
    QFile clip(QDir(devServerDataDir()).filePath("lomira-mobile2/upload/demo.mp4"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    httplib::Client client("127.0.0.1", server_.port());
    // The client is already bound to host and port, so only the path of the rewritten address is
    // passed.
    const auto reply = client.Get(played.path().toStdString());
    // The result is false when no response arrived, and it must be tested before reply-> is used.
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(QByteArray::fromStdString(reply->body), clip.readAll());
}

}  // namespace
