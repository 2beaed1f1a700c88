// The me tab's screens against the development server's personal module: the sample record,
// saves that show in the next query, the portrait kept in the file store, and the session check.

#include "MeFixture.h"

#include "me/QX_MineRootController.h"
#include "me/profile/QX_BasicInfoController.h"
#include "me/profile/QX_PersonalController.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/media/PhotoAlbum.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/PersonalData.h"
#include "uikit/QX_FieldButton.h"
#include "AlbumFiles.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

using namespace metest;

// Drives the real controllers and QX_PersonalServers against FileStore and PersonalData installed
// on the fixture's server, so replies come from module code and not from canned answers. A save
// travels from a screen or the service over a request into PersonalData, and query() then reads it
// back with a new request, which keeps the checks independent of what a screen still holds. Both
// modules share one DevSessions, and SetUp must set the user and cert before a test sends
// anything.
const QString kDevCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");

class PersonalDevServerTest : public MeTest {
protected:
    void SetUp() override {
        MeTest::SetUp();
        session_->idUser = QStringLiteral("10001");
        UserDefaults::standard().setString("cert", kDevCert10001);
        files_.install(server_.server());
        personal_.install(server_.server());
    }
    void TearDown() override {
        // The album source is set statically, so a picture chosen in one test would otherwise
        // still be offered to the next.
        PhotoAlbum::setSource({});
        MeTest::TearDown();
    }
    // The record as the me tab's service reads it now.
    QX_MineEntity query() {
        // Turns the callback request into a plain return value by waiting for either callback.
        // ASSERT macros cannot be used in a function that returns a value, so a failed or
        // timed-out request is recorded by EXPECT and yields a blank entity, and the caller's
        // comparisons then fail without reading an empty optional.
        QX_PersonalServers service;
        std::optional<QX_MineEntity> record;
        QString failure;
        service.requestMineRootDataWithUrl(
            personalBase() + "querypersonalinformationv161111.json?userId=10001",
            [&record](const QX_MineEntity &e) { record = e; }, [&failure](const QString &t) { failure = t; });
        EXPECT_TRUE(ui::waitFor([&] { return record || !failure.isEmpty(); }, 5000, "record"));
        EXPECT_EQ(failure, QString());
        return record.value_or(QX_MineEntity{});
    }

    // Declaration order matters from here on: files_ needs the folder's path and the sessions, and
    // personal_ takes the address of files_. Destruction runs in reverse, so the temporary folder
    // is removed last.
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    QTemporaryDir folder_;
    FileStore files_{folder_.path(), sessions_};
    PersonalData personal_{devServerDataDir(), sessions_, &files_, devReferenceDatabasePath()};
};

TEST_F(PersonalDevServerTest, TheMeTabShowsTheSampleRecord) {
    auto *root = new QX_MineRootController;
    show(root);
    ASSERT_TRUE(ui::waitFor([root] { return root->mineEntity().has_value(); }, 5000, "record"));
    ui::spin();
    EXPECT_EQ(root->mineView()->name()->text(), QStringLiteral("林晓"));
    EXPECT_EQ(root->mineView()->brevantoNum()->text(), QStringLiteral("Brevanto号：110001"));
    EXPECT_EQ(root->mineView()->integrityBtn()->text(), QStringLiteral("85%\n个人资料完成度"));
    EXPECT_EQ(root->mineView()->integBtn()->text(), QStringLiteral("120\n积分"));
    EXPECT_EQ(root->mineEntity()->headPortrait, server_.baseUrl() + "/lomira-personal-mobile2/portrait-10001.png");
}

// Basic information and a portrait saved through the screens come back in the next query, the
// area names looked up from the codes.
TEST_F(PersonalDevServerTest, SavedBasicInformationAndPortraitComeBack) {
    // A root lies under the pushed page, so a stack of one controller later means that the page
    // closed itself after saving.
    show(new ViewController);
    auto *basic = new QX_BasicInfoController;
    nav_->pushViewController(basic, false);
    ASSERT_TRUE(waitForSent("querypersonalinformationv160614.json"));
    // The request having been sent is not enough; the record must have arrived before its fields
    // are read and edited.
    ASSERT_TRUE(ui::waitFor([basic] { return basic->mineEntity().has_value(); }, 5000, "loaded"));
    EXPECT_EQ(basic->basicInfoView()->text(QX_BasicInfoView::LiveAddress), QStringLiteral("陕西省西安市碑林区 南大街12号"));
    basic->basicInfoView()->setText(QX_BasicInfoView::PersonalPhone, QStringLiteral("13912345678"));
    basic->basicInfoView()->setText(QX_BasicInfoView::HighestEducation, QStringLiteral("博士研究生"));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(ui::waitFor([this] { return nav_->viewControllers().size() == 1; }, 5000, "saved"));

    auto *page = new QX_PersonalController;
    nav_->pushViewController(page, false);
    ui::spin();
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    PhotoAlbum::setSource(ui::choosing({photo}));
    ASSERT_TRUE(ui::tap(page->personalView()->headBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("从相册选择")));
    ASSERT_TRUE(waitForSent("uploadheadportrait.json"));
    // The upload's reply must be handled before query() runs, since waitForSent only shows that
    // the request went out.
    ui::waitFor([page] { return !page->viewDataLoading() || !page->viewDataLoading()->isAnimating(); }, 5000, "uploaded");

    const QX_MineEntity record = query();
    EXPECT_EQ(record.personalPhone, QStringLiteral("13912345678"));
    // The screen was given the name, yet the record holds a code: "博士研究生" is kept as "11" and
    // comes back with both.
    EXPECT_EQ(record.highestEducation, QStringLiteral("11"));
    EXPECT_EQ(record.highestEducationName, QStringLiteral("博士研究生"));
    EXPECT_EQ(record.liveAreaCode, QStringLiteral("610103"));
    EXPECT_EQ(record.liveAreaName, QStringLiteral("陕西省西安市碑林区"));
    EXPECT_EQ(record.liveStreet, QStringLiteral("南大街12号"));
    // A shorter code names a larger area: 6101 gives "陕西省西安市", while 610103 above also names the
    // district, "碑林区".
    EXPECT_EQ(record.birthPlace, QStringLiteral("6101"));
    EXPECT_EQ(record.birthPlaceName, QStringLiteral("陕西省西安市"));
    EXPECT_TRUE(record.headPortrait.startsWith(server_.baseUrl() + "/lomira-file-common/upload/"));
    // The address alone would not prove that the picture was kept, so it is resolved in the store
    // and its size checked.
    const std::optional<FileStore::Stored> stored = files_.find(record.headPortrait);
    ASSERT_TRUE(stored.has_value());
    EXPECT_GT(stored->size, 0);
}

TEST_F(PersonalDevServerTest, NameSexAndSignatureUpdates) {
    QX_PersonalServers service;
    int done = 0;
    // Counts successes and failures alike, so reaching 2 only means that both requests ended; the
    // record read afterwards shows whether they worked.
    const auto count = [&done](const QString &) { ++done; };
    service.updatePersonalMessageWithUrl(personalBase() + "updatepersonmsg.json",
                                         {{"userId", "10001"}, {"fullName", "林小晓"}}, count, count);
    service.updateSignatureWithUrl(personalBase() + "updatesignature.json", {{"userId", "10001"}, {"signature", ""}},
                                   count, count);
    ASSERT_TRUE(ui::waitFor([&] { return done == 2; }));
    const QX_MineEntity record = query();
    EXPECT_EQ(record.fullName, QStringLiteral("林小晓"));
    // The form carried no sex, and a field left out must keep its value, whereas the signature
    // sent as empty text is cleared.
    EXPECT_EQ(record.sex, QStringLiteral("女"));
    EXPECT_EQ(record.signature, QString());
}

// A request that names another user than the session's is refused and changes nothing.
TEST_F(PersonalDevServerTest, AnotherUsersRecordIsRefused) {
    QX_PersonalServers service;
    QString failure;
    service.updateSignatureWithUrl(personalBase() + "updatesignature.json", {{"userId", "10002"}, {"signature", "x"}},
                                   {}, [&failure](const QString &t) { failure = t; });
    ASSERT_TRUE(ui::waitFor([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, QStringLiteral("登录已失效，请重新登录"));
    // Read from the module directly, because query() asks only for user 10001.
    EXPECT_EQ(personal_.record("10002").value("signature").toString(), QStringLiteral("每天进步一点点"));
}

}  // namespace
