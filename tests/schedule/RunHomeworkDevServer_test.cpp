// The homework screen against the development server's file store and teaching resources: the
// owner publishes a homework with a photo from the album, and the other sample account reads it.

#include "DetailUploadsDevSupport.h"

#include "schedule/resources/QX_RunCreatHomeworkView.h"
#include "schedule/resources/QX_RunHomeworkController.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "AlbumFiles.h"

#include <QImage>
#include <QLineEdit>

#include <memory>

using schedtest::spin;

namespace {

// Signed in as 10001, the owner of the sample course 501 here, which 10002 has too.
class RunHomeworkDevServerTest : public detailtest::DetailUploadsDevTest {
protected:
    // The lambda answers for one event id at a time: 501 gets its owner, type and members, while
    // other ids get empty facts.
    RunHomeworkDevServerTest()
        : DetailUploadsDevTest([](const QString &eventId) {
              return eventId == QLatin1String("501") ? ResourceData::EventFacts{"10001", "2", {"10002"}}
                                                   : ResourceData::EventFacts{};
          }) {}
};

}  // namespace

TEST_F(RunHomeworkDevServerTest, TheOwnerPublishesAPhotoFromTheAlbumThatTheOtherAccountReads) {
    serveWeeks({});
    showScheduleTab();
    auto *screen = new QX_RunHomeworkController;
    // The event id and both mode flags are set before the push, so the screen has them by the time
    // it is shown.
    screen->setEventId(QStringLiteral("501"));
    screen->setCanEditing(true);
    screen->setIsManger(true);
    nav_->pushViewController(screen, false);
    spin();
    // The name has to come first: with an empty name, choosing a file only brings up a notice and
    // no sheet.
    ASSERT_TRUE(ui::type(screen->homeworkView()->publistHomeworkNameTf(), QStringLiteral("课堂照片")));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    PhotoAlbum::setSource(ui::choosing({picture}));
    ASSERT_TRUE(ui::tap(QStringLiteral("selectHomeworkFile")));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "sheet"));
    ASSERT_TRUE(ui::tapAlertAction(t("照片")));
    ASSERT_TRUE(ui::waitFor([&] { return screen->homeworkView()->homeworkFileArr().size() == 1; }, 5000, "uploaded"));
    // Taken as a copy while the form is still open, because publishing closes the screen and the
    // comparisons at the end need these values.
    const QX_RunHomeworkFileEntity uploaded = screen->homeworkView()->homeworkFileArr().first();
    EXPECT_TRUE(uploaded.filePath.startsWith(QStringLiteral("schedule/homework/"))) << uploaded.filePath.toStdString();
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    ui::screenshot(QStringLiteral("homework-devserver-photo"));

    ASSERT_TRUE(ui::tap(t("完成")));
    // From here on the screen may already be deleted; the pointer is only compared, not followed.
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen; }, 5000, "published and closed"));

    // The other account's window reads the homework with the photo.
    UserDefaults::standard().setString("cert", QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36"));
    QX_RunResourcesServer service;
    QList<QX_RunResHomeworkEntity> titles;
    // Set by the success and the failure callback alike, so a failed request ends the wait at once
    // and then shows up as a wrong count instead of a timeout.
    bool listed = false;
    service.requestClassHomeworkDataWithUrl(
        QX_RunResourcesServer::queryEventFileTitlePageListUrl(server_.moduleUrl(schedtest::kModule), "10002", "501", 1),
        [&](const QX_RunResListResult<QX_RunResHomeworkEntity> &result) {
            titles = result.data;
            listed = true;
        },
        [&] { listed = true; });
    ASSERT_TRUE(ui::waitFor([&] { return listed; }));
    // Three homeworks besides the new one are expected in the list, and the new one comes last.
    ASSERT_EQ(titles.size(), 4);
    EXPECT_EQ(titles.last().title, QStringLiteral("课堂照片"));
    QList<QX_RunHomeworkFileEntity> files;
    bool read = false;
    // The file list is asked for with the title id the server has just listed, which ties the
    // files to the homework published above. On failure the list stays empty and the size check
    // reports it.
    service.queryHomeworkDetail(QX_RunResourcesServer::queryEventFileHomeworkListUrl(server_.moduleUrl(schedtest::kModule),
                                                                                      "10002", "501", titles.last().titleId),
                                [&](const QList<QX_RunHomeworkFileEntity> &list) {
                                    files = list;
                                    read = true;
                                },
                                [&](const QString &) { read = true; });
    ASSERT_TRUE(ui::waitFor([&] { return read; }));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().fileName, uploaded.fileName);
    EXPECT_EQ(files.first().fileSize, uploaded.fileSize);
    // The upload gave a relative path, but the reader gets a full address: schedule/homework/x.jpg
    // comes back as the server's base address followed by
    // /lomira-file-common/upload/schedule/homework/x.jpg. That is why only the name and size are
    // compared for equality, and the path by its beginning.
    EXPECT_TRUE(files.first().filePath.startsWith(server_.baseUrl() + QStringLiteral("/lomira-file-common/upload/schedule/homework/")))
        << files.first().filePath.toStdString();
}
