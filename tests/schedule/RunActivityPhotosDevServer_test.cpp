// An activity's photos against the development server as `devserver` runs it (the schedule, the
// file store and the teaching resources, an event's people from the schedule): a member adds a
// photo from the album under 活动时刻 and it is listed first for everyone, and an activity a user
// makes starts with no photos but its own.

#include "DetailUploadsDevSupport.h"
#include "ScheduleDevServerSupport.h"
#include "TextFit.h"

#include "platform/media/PhotoAlbum.h"
#include "schedule/resources/QX_RunResourcesCell.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "AlbumFiles.h"

#include <QImage>
#include <QLabel>

#include <optional>

using detailtest::kModule;
using schedtest::spin;

namespace {

// Thursday 15 September 2016; its week runs from Sunday the 11th to Saturday the 17th.
const QDate kPhotosToday(2016, 9, 15);
const QDate kPhotosSunday(2016, 9, 11);

// Signed in as 10001 (林晓), a member of 10002's activity 羽毛球训练.
class RunActivityPhotosDevServer : public detailtest::DetailUploadsDevTest {
protected:
    // As `devserver` links them: an event's owner, type, people and whether a user made it.
    RunActivityPhotosDevServer()
        : DetailUploadsDevTest([this](const QString &eventId) {
              return ResourceData::EventFacts{schedule_.ownerOf(eventId), schedule_.typeOf(eventId),
                                              schedule_.attendeesOf(eventId), schedule_.madeByUser(eventId)};
          }) {}
    void SetUp() override {
        DetailUploadsDevTest::SetUp();
        schedule_.install(server_.server());
    }
    QString base() const { return server_.moduleUrl(kModule); }
    std::optional<QX_RunningRootEntity> occurrence(const QString &userId, const QString &name) {
        return schedtest::devOccurrence(base(), userId, kPhotosSunday, name);
    }
    // The event's photos and files as its detail lists them (first page of 50).
    QList<QX_RunResourcesEntity> listed(const QString &userId, const QString &eventId) {
        QX_RunResourcesServer service;
        QList<QX_RunResourcesEntity> out;
        bool done = false;
        service.requestEventResourcesDataWithUrl(
            QX_RunResourcesServer::findByResourcesPageListUrl(base(), userId, eventId, 1, 50),
            [&](const QX_RunResListResult<QX_RunResourcesEntity> &result) {
                out = result.data;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "the list"));
        return out;
    }
    // "ok" or the refusal's words of deleting a file as the detail deletes it.
    QString remove(const QString &userId, const QString &fileId) {
        QX_RunResourcesServer service;
        QString answer;
        service.deleteCoursewareWithUrl(QX_RunResourcesServer::deleteEventResourceUrl(base(), userId, fileId),
                                        [&] { answer = QStringLiteral("ok"); }, [&](const QString &text) { answer = text; });
        EXPECT_TRUE(ui::waitFor([&] { return !answer.isEmpty(); }, 5000, "the deletion"));
        return answer;
    }

    ScheduleData schedule_{kPhotosToday};
};

}  // namespace

TEST_F(RunActivityPhotosDevServer, AMemberAddsAPhotoFromTheAlbumUnderTheActivitysMoments) {
    const std::optional<QX_RunningRootEntity> shown = occurrence("10001", t("羽毛球训练"));
    ASSERT_TRUE(shown.has_value());
    showDetail(*shown);
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(detail_->detailType(), 6);
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 3; }, 5000, "the photos"));
    EXPECT_EQ(view()->sectionTitle(), t("活动时刻"));

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    PhotoAlbum::setSource(ui::choosing({picture}));
    ASSERT_TRUE(ui::tap(QStringLiteral("addMoreBtn")));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "the add sheet"));
    ASSERT_TRUE(ui::tapAlertAction(t("照片")));
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 4; }, 5000, "the photo listed"));
    ASSERT_TRUE(server_.waitUntilAllHandled());
    spin();
    EXPECT_EQ(ui::visibleNotices(), QStringList());
    ui::screenshot("event_detail_member_photo");

    // Listed first, as the member's, for the owner too; the member may take it away again, not
    // the owner's.
    const QList<QX_RunResourcesEntity> owners = listed("10002", shown->eventId);
    ASSERT_EQ(owners.size(), 4);
    EXPECT_EQ(owners.first().accountId, "10001");
    EXPECT_TRUE(owners.first().fileName.endsWith(".jpg")) << owners.first().fileName.toStdString();
    auto *row = qobject_cast<QX_RunResourcesCell *>(list()->cellForRow({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ui::drawnText(row->nameLabel()), owners.first().fileName);
    EXPECT_EQ(remove("10001", owners.at(1).eventSourseId), t("无权删除该资源"));
    EXPECT_EQ(remove("10001", owners.first().eventSourseId), "ok");
    EXPECT_EQ(listed("10002", shown->eventId).size(), 3);
}

// A user's new activity lists nothing until photos are added to it; the sample's keeps its three.
TEST_F(RunActivityPhotosDevServer, ANewActivityShowsOnlyItsOwnPhotos) {
    ASSERT_EQ(schedtest::saveDevActivity(base(), "10001", t("周末爬山")), "1");
    const std::optional<QX_RunningRootEntity> made = occurrence("10001", t("周末爬山"));
    ASSERT_TRUE(made.has_value());
    EXPECT_TRUE(listed("10001", made->eventId).isEmpty());
    EXPECT_EQ(listed("10001", occurrence("10001", t("羽毛球训练")).value_or(QX_RunningRootEntity{}).eventId).size(), 3);
}
