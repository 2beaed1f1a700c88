#include "DetailTestSupport.h"

#include "app/account/QX_ModuleTable.h"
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
const QString kFileActionsFileModule = QStringLiteral("lomira-file-common");
const QString kFileActionsUpload = QStringLiteral("appuploadfile.json");
const QString kFileActionsAttach = QStringLiteral("insertEventResource.json");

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

// Three photos: three uploads, one of them failing; the failure is reported, the two that
// succeeded are attached in one request with their values in reply order, and the list reloads.
TEST_F(RunFileActionsTest, PhotoUploadsAttachTheOnesThatSucceeded) {
    QX_ModuleTable::Table table;
    table.insert(kModule, server_.moduleUrl(kModule));
    table.insert(kFileActionsFileModule, server_.moduleUrl(kFileActionsFileModule));
    ASSERT_TRUE(QX_ModuleTable::write(table));
    openTeaching(QStringLiteral("10001"));
    server_.on(kFileActionsFileModule, kFileActionsUpload, [](const TestServer::Request &request) {
        const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
        const QString name = file ? file->fileName : QString();
        if (name.startsWith(QStringLiteral("bad"))) {
            return schedtest::jsonReply({{"status", 0}, {"msg", "too big"}});
        }
        return schedtest::jsonReply({{"status", 1},
                                     {"data", QJsonObject{{"fileName", name},
                                                          {"filePath", QStringLiteral("/f/") + name},
                                                          {"fileSize", QString::number(file->data.size())}}}});
    });
    server_.on(kModule, kFileActionsAttach, QJsonObject{{"status", 1}});
    const int listed = int(requestsTo(kCoursewareEndpoint).size());
    detail_->getImageArray({QX_PhotoDataModel{"aaa", "20160905102000.jpg"}, QX_PhotoDataModel{"bb", "bad.jpg"},
                            QX_PhotoDataModel{"c", "20160905102001.jpg"}});
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kFileActionsFileModule, kFileActionsUpload).size() == 3; },
                            5000, "uploads"));
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kFileActionsAttach).size() == 1; }, 5000, "attach"));
    ASSERT_TRUE(ui::waitFor([&] { return int(requestsTo(kCoursewareEndpoint).size()) == listed + 1; }, 5000,
                            "reload"));
    spin(8);
    EXPECT_FALSE(schedtest::stillLoading(detail_));
    const TestServer::Request upload = server_.requests(kFileActionsFileModule, kFileActionsUpload).at(0);
    EXPECT_EQ(upload.value("projectName"), QStringLiteral("schedule"));
    EXPECT_EQ(upload.value("fileType"), QStringLiteral("courseware"));
    const TestServer::Request attach = requestsTo(kFileActionsAttach).at(0);
    const QStringList paths = attach.formValue("filePath").split(',');
    EXPECT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths.contains(QStringLiteral("/f/20160905102000.jpg")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/f/20160905102001.jpg")));
    const QStringList names = attach.formValue("fileName").split(',');
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(QStringLiteral("/f/") + names[0], paths[0]) << "values joined in the same reply order";
    EXPECT_EQ(attach.formValue("isShare"), QStringLiteral("0"));
    EXPECT_EQ(attach.formValue("eventId"), QStringLiteral("501"));
    EXPECT_EQ(server_.requests(kFileActionsFileModule, kFileActionsUpload).size(), 3);
    EXPECT_EQ(requestsTo(kFileActionsAttach).size(), 1);
}
