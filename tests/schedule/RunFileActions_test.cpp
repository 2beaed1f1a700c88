#include "DetailTestSupport.h"

#include "schedule/resources/QX_DonwloadManager.h"

#include <QDir>
#include <QFile>

using detailtest::DetailScreenTest;
using detailtest::kCoursewareEndpoint;
using detailtest::kModule;
using detailtest::occurrence;
using detailtest::period;
using schedtest::spin;

namespace {

const QString kFileActionsDeleteCourseware = QStringLiteral("deleteEventResource.json");
const QString kFileActionsDeleteHomework = QStringLiteral("deleteEventFileTitleInfo.json");

class RunFileActionsTest : public DetailScreenTest {
protected:
    void openTeaching(const QString &ownerId) {
        servePeriod(period(QStringLiteral("2"), ownerId));
        serveCourseware(3, QStringLiteral("http://127.0.0.1:9/files/x.pdf"));
        serveHomework(2);
        showDetail(occurrence(QStringLiteral("2")));
        ASSERT_TRUE(waitForLoad());
        ASSERT_TRUE(ui::waitFor([&] { return view()->coursewareArr().size() == 3; }, 5000, "courseware"));
        spin();
    }
    // A downloaded copy of `address` in the download folder.
    static QString keepCopy(const QString &address) {
        QX_DonwloadManager().createCacheDirectory();
        const QString path = QX_DonwloadManager::localFilePath(address);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pdf");
        return path;
    }
};

}  // namespace

// A manager's delete: the row goes only when the server agrees, with the downloaded copy; a
// refusal keeps the row and shows the server's text.
TEST_F(RunFileActionsTest, DeletingCoursewareWaitsForTheServer) {
    openTeaching(QStringLiteral("10001"));
    const QX_RunResourcesEntity second = view()->coursewareArr().at(1);
    const QString copy = keepCopy(second.downloadPath);

    server_.on(kModule, kFileActionsDeleteCourseware, QJsonObject{{"status", 0}, {"msg", "无权删除"}});
    detail_->delCourseWare(second, 1);
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(t("无权删除")); }, 5000, "refusal"));
    EXPECT_EQ(view()->coursewareArr().size(), 3);
    EXPECT_TRUE(QFile::exists(copy));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }, 5000, "notice gone"));

    server_.on(kModule, kFileActionsDeleteCourseware, QJsonObject{{"status", 1}, {"msg", "ok"}});
    detail_->delCourseWare(second, 1);
    ASSERT_TRUE(ui::waitFor([&] { return view()->coursewareArr().size() == 2; }, 5000, "deleted"));
    const TestServer::Request sent = requestsTo(kFileActionsDeleteCourseware).last();
    EXPECT_EQ(sent.queryValue("accountId"), QStringLiteral("10001"));
    EXPECT_EQ(sent.queryValue("fileIds"), second.eventSourseId);
    EXPECT_FALSE(view()->coursewareArr().contains(second));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(list()->visibleCells().size(), 2);
}

TEST_F(RunFileActionsTest, DeletingHomeworkReloadsItsFirstPage) {
    openTeaching(QStringLiteral("10001"));
    ASSERT_TRUE(ui::waitFor([&] { return view()->homeWorkArr().size() == 2; }, 5000, "homework"));
    const QX_RunResHomeworkEntity first = view()->homeWorkArr().at(0);
    const int listed = int(requestsTo(detailtest::kHomeworkEndpoint).size());
    server_.on(kModule, kFileActionsDeleteHomework, QJsonObject{{"status", 1}});
    detail_->delHomework(first, 0);
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(detailtest::kHomeworkEndpoint).size() == listed + 1; }, 5000,
                            "reload"));
    EXPECT_EQ(requestsTo(kFileActionsDeleteHomework).at(0).queryValue("titleId"), first.titleId);
    EXPECT_EQ(requestsTo(detailtest::kHomeworkEndpoint).last().queryValue("pageNow"), QStringLiteral("1"));
}

// A member's swipe removes only the downloaded copy; without one the notice says so.
TEST_F(RunFileActionsTest, AMembersSwipeRemovesOnlyTheLocalCopy) {
    openTeaching(QStringLiteral("20002"));
    const QX_RunResourcesEntity first = view()->coursewareArr().at(0);
    const QString copy = keepCopy(first.downloadPath);
    detail_->_deleteLocalCoursewareResourceWith(first, 0, false);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(view()->coursewareArr().size(), 3);
    EXPECT_TRUE(requestsTo(kFileActionsDeleteCourseware).isEmpty());
    spin();
    EXPECT_TRUE(ui::visibleNotices().isEmpty());

    detail_->_deleteLocalCoursewareResourceWith(first, 0, false);
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("下载的文件不存在！")); }, 5000, "missing"));
    EXPECT_EQ(view()->coursewareArr().size(), 3);
}
