// The honours screens against the development server: the sample honours with their pictures in
// the file store (one answering 404), an honour added with two album pictures showing in the next
// list, and the server's checks of owner and attachment.

#include "MeFixture.h"

#include "me/honours/QX_AwardController.h"
#include "me/honours/QX_AwardDetailController.h"
#include "me/honours/QX_AwardServers.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/HonourData.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitButton.h"
#include "AlbumFiles.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using namespace metest;

const QString kHonourCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");
const QString kHonourCert10002 = QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36");

class HonoursDevServerTest : public MeTest {
protected:
    void SetUp() override {
        MeTest::SetUp();
        signIn("10001", kHonourCert10001);
        files_.install(server_.server());
        honours_.install(server_.server());
    }
    void TearDown() override {
        PhotoAlbum::setSource({});
        MeTest::TearDown();
    }
    void signIn(const QString &user, const QString &cert) {
        session_->idUser = user;
        UserDefaults::standard().setString("cert", cert);
    }
    // A change through the service as the signed-in user; the reply's text or the failure text.
    QString post(const QString &endpoint, const QX_NetworkHandle::Parameters &form) {
        QX_AwardServers service;
        QString text;
        bool done = false;
        service.deleteAwardWithUrl(
            personalBase() + endpoint, form, [&](const QString &t) { text = QStringLiteral("ok:") + t, done = true; },
            [&](const QString &t) { text = t, done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, endpoint));
        return text;
    }
    // Whether a GET of `url` is answered with a file (2xx) rather than refused.
    bool served(const QString &url) {
        HttpClient client;
        int outcome = -1;
        client.getRaw(url, {}, [&](const QByteArray &) { outcome = 1; }, [&] { outcome = 0; });
        ui::waitFor([&] { return outcome >= 0; }, 5000, url);
        return outcome == 1;
    }

    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    QTemporaryDir folder_;
    FileStore files_{folder_.path(), sessions_};
    HonourData honours_{devServerDataDir(), sessions_, &files_};
};

TEST_F(HonoursDevServerTest, SampleHonoursWithTheirPictures) {
    const auto list = honours_.honours("10001");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).pictures.size(), 4);
    ASSERT_EQ(list.at(1).pictures.size(), 1);

    show(new ViewController);
    auto *screen = new QX_AwardController;
    nav_->pushViewController(screen, false);
    ASSERT_TRUE(ui::waitFor([&] { return screen->awardView()->awardArr().size() == 3; }, 5000, "sample list"));
    const QX_AwardEntity first = screen->awardView()->awardArr().first();
    EXPECT_EQ(first.grantName, QStringLiteral("校级三好学生"));
    ASSERT_EQ(first.grantPicList.size(), 4);
    EXPECT_TRUE(served(first.grantPicList.at(0).toObject().value("grantPic").toString()));
    const QString gone = screen->awardView()->awardArr().at(1).grantPicList.at(0).toObject().value("grantPic").toString();
    EXPECT_TRUE(gone.contains("upload/"));
    EXPECT_FALSE(served(gone)) << "this picture answers 404";
}

TEST_F(HonoursDevServerTest, AnHonourAddedWithTwoAlbumPicturesShowsInTheList) {
    show(new ViewController);
    auto *editor = new QX_AwardDetailController(true);
    nav_->pushViewController(editor, false);
    ui::spin();
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    PhotoAlbum::setSource(ui::choosing({picture, picture}));
    ASSERT_TRUE(ui::tap(editor->awardView()->addImgBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("从相册选择")));
    ASSERT_TRUE(ui::waitFor([&] { return editor->uploadImgArr().size() == 2 && editor->runningUploads() == 0; }, 5000,
                            "two uploads"));
    ui::spin();
    ASSERT_TRUE(ui::type(editor->awardView()->row(QX_AwardDetailView::Name)->rightTf(), "志愿服务奖"));
    ASSERT_TRUE(ui::type(editor->awardView()->row(QX_AwardDetailView::Unit)->rightTf(), "团委"));
    editor->awardView()->setText(QX_AwardDetailView::Time, "2018-03-01");
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "saved"));
    const auto list = honours_.honours("10001");
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.first().name, QStringLiteral("志愿服务奖"));
    EXPECT_EQ(list.first().pictures.size(), 2);
}

// Another user's honour, picture or upload is refused; so is a path never uploaded.
TEST_F(HonoursDevServerTest, TheServerRefusesWhatIsNotTheUsersOwn) {
    const QString ownHonour = honours_.honours("10001").first().id;
    const QString ownPicture = honours_.honours("10001").first().pictures.first().id;
    const QString otherHonour = honours_.honours("10002").first().id;
    const QString otherPicture = honours_.honours("10002").first().pictures.first().id;
    EXPECT_EQ(post("delhonor.json", {{"userId", "10001"}, {"honorId", otherHonour}}), QStringLiteral("收获不存在"));
    EXPECT_EQ(post("delhonorpic.json", {{"userId", "10001"}, {"picId", otherPicture}}), QStringLiteral("图片不存在"));
    EXPECT_EQ(post("updategrant.json", {{"userId", "10001"}, {"grantId", otherHonour}, {"attachment", ""},
                                        {"grantTime", "2016-01-01"}, {"grantUnits", "U"}, {"grantName", "N"},
                                        {"grantLevel", ""}, {"ranking", ""}}),
              QStringLiteral("收获不存在"));
    EXPECT_EQ(post("addhonor.json", {{"userId", "10001"}, {"attachment", "personal/honor/1/honour-1.png"},
                                     {"grantTime", "2016-01-01"}, {"grantUnits", "U"}, {"grantName", "N"},
                                     {"grantLevel", ""}, {"ranking", ""}}),
              QStringLiteral("附件无效"));
    EXPECT_NE(post("delhonor.json", {{"userId", "10002"}, {"honorId", ownHonour}}), QStringLiteral("ok:删除成功"))
        << "a request naming another user than the session's";
    EXPECT_EQ(honours_.honours("10001").size(), 3);
    EXPECT_EQ(honours_.honours("10002").size(), 1);
    EXPECT_EQ(post("delhonorpic.json", {{"userId", "10001"}, {"picId", ownPicture}}), QStringLiteral("ok:删除成功"));
    EXPECT_EQ(honours_.honours("10001").first().pictures.size(), 3);
}

}  // namespace
