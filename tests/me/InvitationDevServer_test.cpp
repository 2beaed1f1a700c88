// The invitation against the development server: the first sample account picks the second
// one's code from the album (as in the run: no camera) and is told "邀请成功"; the server records
// it once and refuses the rest: itself, an id of nobody, a second invitation, another session.

#include "MeFixture.h"

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "me/about/InviteFriendViewController.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/qr/QRCodeGenerator.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/InvitationData.h"
#include "AlbumFiles.h"

#include <QPainter>

namespace {

using namespace metest;

const QString kInviteCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");

class InvitationDevServerTest : public MeTest {
protected:
    void SetUp() override {
        MeTest::SetUp();
        session_->idUser = QStringLiteral("10001");
        UserDefaults::standard().setString("cert", kInviteCert10001);
        invitations_.install(server_.server());
    }
    void TearDown() override {
        PhotoAlbum::setSource({});
        MeTest::TearDown();
    }
    // The reply's "status" and "msg" for an invitation of `invited` by `userId`.
    QString invite(const QString &userId, const QString &invited) {
        QX_NetworkHandle handle;
        QString outcome;
        handle.postJSONWithUrl(
            personalBase() + "addinvited.json", {{"userId", userId}, {"invitedUserId", invited}},
            [&](const QJsonValue &reply) {
                const QX_ReplyEnvelope envelope(reply);
                outcome = QString::number(envelope.status()) + ":" + envelope.msg();
            },
            [&] { outcome = QStringLiteral("failed"); });
        EXPECT_TRUE(ui::waitFor([&] { return !outcome.isEmpty(); }, 5000, invited));
        return outcome;
    }

    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    InvitationData invitations_{sessions_};
};

TEST_F(InvitationDevServerTest, TheSecondAccountsCodeFromTheAlbumIsRecordedOnce) {
    // The album of the run: the second account's code as its QR screen draws it.
    QImage photo(200, 200, QImage::Format_RGB32);
    photo.fill(Qt::white);
    {
        QPainter painter(&photo);
        painter.drawImage(0, 0, QRCodeGenerator::image(QStringLiteral("10002"), 200));
    }
    PhotoAlbum::setSource(ui::choosing({photo}));
    show(new ViewController);
    auto *screen = new InviteFriendViewController;
    nav_->pushViewController(screen, false);
    ui::spin();
    EXPECT_EQ(ui::readAlert().message, "没有摄像头或摄像头不可用");
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(ui::tap(QStringLiteral("相册")));
    ASSERT_TRUE(waitForNotice(QStringLiteral("邀请成功")));
    ASSERT_EQ(invitations_.received().size(), 1);
    EXPECT_EQ(invitations_.received().first().userId, "10001");
    EXPECT_EQ(invitations_.received().first().invitedUserId, "10002");

    // The same code again: already invited.
    Clock::advance(2100);
    ui::spin();
    delete window_;
    window_ = nullptr;
    ui::spin();
    show(new ViewController);
    screen = new InviteFriendViewController;
    nav_->pushViewController(screen, false);
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(ui::tap(QStringLiteral("相册")));
    ASSERT_TRUE(waitForNotice(QStringLiteral("邀请失败")));
    EXPECT_EQ(invitations_.received().size(), 1);
}

TEST_F(InvitationDevServerTest, TheServerRefusesWhatNamesNoOtherAccount) {
    struct Case {
        const char *userId;
        const char *invited;
        const char *outcome;
    };
    const Case cases[] = {
        {"10001", "10001", "0:不能邀请自己"},
        {"10001", "99999", "0:该用户不存在"},
        {"10001", "10002x", "0:参数错误"},
        {"10001", "", "0:参数错误"},
        {"10002", "10002", "0:登录已失效，请重新登录"},  // another user than the session's
        {"10001", "10002", "1:邀请成功"},
        {"10001", "10002", "0:该用户已被邀请"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.userId) + " invites " + c.invited);
        EXPECT_EQ(invite(QString::fromUtf8(c.userId), QString::fromUtf8(c.invited)), QString::fromUtf8(c.outcome));
    }
    ASSERT_EQ(invitations_.received().size(), 1);
}

}  // namespace
