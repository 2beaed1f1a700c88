#include "FullDisk.h"
#include "Unwritable.h"
#include "TextFit.h"
#include "SettingsFixture.h"

#include "account/QX_AccountController.h"
#include "account/QX_LoginController.h"
#include "account/QX_SetupServers.h"
#include "me/about/QX_AboutController.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/EMService.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TabBar.h"
#include "uikit/QX_FieldButton.h"

#include <QApplication>
#include <QLineEdit>
#include <optional>

class SettingsScreen : public SettingsTest {};

TEST_F(SettingsScreen, ReachedFromTheMeTabWithItsRowsAndHiddenTabBar) {
    QX_SetupController *settings = openSettings();
    ASSERT_NE(settings, nullptr);
    QX_SetupView *view = settings->setupView();
    EXPECT_EQ(view->geometry(), QRect(0, 65, 375, 602));
    EXPECT_EQ(view->accountSecurityBtn()->geometry(), QRect(0, 0, 375, 50));
    EXPECT_EQ(view->clearCacheBtn()->geometry(), QRect(0, 51, 375, 50));
    EXPECT_EQ(view->aboutBrevantoBtn()->geometry(), QRect(0, 102, 375, 50));
    EXPECT_EQ(view->exitBtn()->geometry(), QRect(15, 167, 345, 50));
    const QStringList texts = ui::visibleTexts();
    for (const char *text : {"设置", "账号安全", "清除缓存", "关于", "退出登录"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    auto *root = qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController());
    EXPECT_TRUE(root->isTabBarHidden());
    ui::screenshot("settings_screen");
    EXPECT_EQ(ui::textFitProblems(), QStringList());

    ASSERT_TRUE(ui::tap("关于"));
    auto *about = qobject_cast<QX_AboutController *>(meNav_->topViewController());
    ASSERT_NE(about, nullptr);
    const QStringList aboutTexts = ui::visibleTexts();
    for (const char *text : {"关于Brevanto", "Brevanto：1.0.0", "分享给好友", "邀请好友", "意见反馈", "关于我们"}) {
        EXPECT_TRUE(aboutTexts.contains(QString::fromUtf8(text))) << text;
    }
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_EQ(about->aboutView()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_TRUE(root->isTabBarHidden());
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("backBgBtn")));
    ui::processEvents();
    ASSERT_TRUE(ui::tap("账号安全"));
    EXPECT_NE(qobject_cast<QX_AccountController *>(meNav_->topViewController()), nullptr);
    meNav_->popToRootViewController(false);
    ui::processEvents();
    EXPECT_FALSE(root->isTabBarHidden()) << "the me tab's root shows the bar again";
}

TEST_F(SettingsScreen, EmptyCacheHasNothingToClear) {
    fillImageCache(0);
    QX_SetupController *settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->setupView()->clearCacheBtn()->rightTf()->text(), "暂无缓存");
    ASSERT_TRUE(ui::tap("清除缓存"));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "没有要清理的缓存");
    EXPECT_EQ(alert.actions, QStringList{"确定"});
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(ui::visibleAlert(), nullptr);
}

TEST_F(SettingsScreen, CancelKeepsTheCacheAndConfirmClearsItAndTheRowText) {
    fillImageCache(512);
    QX_SetupController *settings = openSettings();
    ASSERT_NE(settings, nullptr);
    QLineEdit *size = settings->setupView()->clearCacheBtn()->rightTf();
    EXPECT_EQ(size->text(), "缓存0.50KB");

    ASSERT_TRUE(ui::tap("清除缓存"));
    ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, "清除缓存0.50KB");
    EXPECT_EQ(alert.message, "确定要清除缓存吗?");
    EXPECT_EQ(alert.actions, (QStringList{"取消", "确定"}));
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    EXPECT_EQ(ImageLoader::shared().diskSize(), 512);
    EXPECT_EQ(size->text(), "缓存0.50KB");

    ASSERT_TRUE(ui::tap("清除缓存"));
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    alert = ui::readAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "清除成功");
    EXPECT_EQ(ImageLoader::shared().diskSize(), 0);
    EXPECT_EQ(size->text(), "暂无缓存");
}

TEST_F(SettingsScreen, CancellingTheLogoutSheetKeepsTheUserSignedIn) {
    ASSERT_NE(openSettings(), nullptr);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("exitBtn")));
    const ui::AlertInfo sheet = ui::readAlert();
    EXPECT_EQ(ui::visibleAlert()->preferredStyle(), AlertController::Style::ActionSheet);
    EXPECT_EQ(sheet.title, "");
    EXPECT_EQ(sheet.actions, (QStringList{"退出登录", "取消"}));
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::processEvents();
    EXPECT_NE(qobject_cast<QX_SetupController *>(meNav_->topViewController()), nullptr);
    EXPECT_TRUE(QX_UserLoginEntity::unarchive().has_value());
    EXPECT_TRUE(EMClient::sharedClient()->isLoggedIn());
    EXPECT_EQ(session_->idUser, "10001");
}

// A desktop's keys while the sign-out sheet is up act on it only: space three times opens no
// second sheet behind it (退出登录 keeps the focus from its tap), and Escape is 取消: the user
// stays signed in and the focus is back on 退出登录.
TEST_F(SettingsScreen, KeysWhileTheLogoutSheetIsUpActOnItOnly) {
    ASSERT_NE(openSettings(), nullptr);
    auto *exit = ui::find<QPushButton>("exitBtn");
    ASSERT_TRUE(ui::tap(exit));
    for (int i = 0; i < 3; ++i) {
        ui::pressKey(Qt::Key_Space);
    }
    EXPECT_EQ(ui::findAll<AlertController>().size(), 1) << "one sheet, one dimming";
    ui::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(ui::findAll<AlertController>().isEmpty());
    EXPECT_NE(qobject_cast<QX_SetupController *>(meNav_->topViewController()), nullptr);
    EXPECT_TRUE(EMClient::sharedClient()->isLoggedIn());
    EXPECT_EQ(session_->idUser, "10001");
    EXPECT_EQ(QApplication::focusWidget(), exit);
}

TEST_F(SettingsScreen, LogoutEmptiesTheRecordKeepsTablesAndSettingsAndShowsTheLoginScreen) {
    ASSERT_NE(openSettings(), nullptr);
    Application::shared().setApplicationIconBadgeNumber(5);
    session_->unreadMssageNum = QStringLiteral("5");
    session_->qualifiedResume = true;  // this user's resume passed its check
    const QString recordPath = Container::documentsFile("userLogin.plist");
    const QString tablePath = Container::documentsFile("modulesFile.plist");

    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("exitBtn")));
    ASSERT_TRUE(ui::tapAlertAction("退出登录"));

    EXPECT_TRUE(onLoginScreen()) << "the root is switched without waiting for the sign-out";
    EXPECT_TRUE(QFile::exists(recordPath));
    EXPECT_FALSE(QX_UserLoginEntity::unarchive().has_value()) << "an empty archive over the record";
    EXPECT_TRUE(QFile::exists(tablePath));
    EXPECT_TRUE(QX_ModuleTable::read().has_value());
    for (const char *key : {"cert", "userName", "welcome", "Newguide"}) {
        EXPECT_TRUE(UserDefaults::standard().objectForKey(QString::fromLatin1(key)).isValid()) << key;
    }
    EXPECT_EQ(UserDefaults::standard().stringForKey("cert"), "CERT-1");
    EXPECT_EQ(UserDefaults::standard().stringForKey("userName"), "13800000000");
    // The signed-out user's id no longer acts; the rest of the session waits for the next login.
    EXPECT_TRUE(session_->idUser.isNull());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(session_->unreadMssageNum.isNull());
    EXPECT_FALSE(session_->qualifiedResume) << "the next user's resume is checked again";
    EXPECT_EQ(session_->myName, "林晓");
    EXPECT_EQ(session_->phoneNumber, "13800000000");
    ASSERT_TRUE(waitForSignOut());
    ui::processEvents();
    EXPECT_TRUE(ui::visibleNotices().isEmpty());

    // A position post after the logout carries no user: it is not sent.
    server_.clearRequests();
    session_->sendPointToSurvice();
    ui::processEvents();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());

    // The next start shows the login screen.
    session_.reset();
    launch();
    EXPECT_TRUE(onLoginScreen());
}

// A sign-out that cannot end the session says so and stays signed in, with nothing written: the
// user record cannot be written (a folder where it goes), or messaging's stored sign-in cannot be
// removed (its file or its folder immutable), which would sign the account in again by itself at
// the next start behind the login screen. The next start is signed in as before.
TEST_F(SettingsScreen, ASignOutThatCannotEndTheSessionSaysSoAndStaysSignedIn) {
    ASSERT_NE(openSettings(), nullptr);
    const QString recordPath = Container::documentsFile("userLogin.plist");
    const QString signInPath = Container::appData() + "/im/signin.json";
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray record = bytesOf(recordPath);
    const QByteArray signIn = bytesOf(signInPath);
    ASSERT_FALSE(record.isEmpty());
    ASSERT_FALSE(signIn.isEmpty());
    struct Case {
        const char *what;
        QString path;
        bool folderInstead;  // a folder where the file goes, else the path made immutable
    };
    const Case cases[] = {
        {"a folder where the user record goes", recordPath, true},
        {"an immutable sign-in record", signInPath, false},
        {"a messaging folder that takes no change", Container::appData() + "/im", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Unwritable> unwritable;
        if (c.folderInstead) {
            ASSERT_TRUE(QFile::remove(c.path));
            ASSERT_TRUE(QDir().mkpath(c.path));
        } else {
            unwritable.emplace(c.path);
            ASSERT_TRUE(unwritable->holds());
        }
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>("exitBtn")));
        ASSERT_TRUE(ui::tapAlertAction("退出登录"));
        EXPECT_EQ(takeNotice(), "退出失败，请重试！");
        EXPECT_NE(qobject_cast<QX_SetupController *>(meNav_->topViewController()), nullptr);
        EXPECT_NE(qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController()), nullptr);
        EXPECT_EQ(session_->idUser, "10001");
        ui::processEvents();
        EXPECT_TRUE(EMClient::sharedClient()->isLoggedIn());
        unwritable.reset();
        if (c.folderInstead) {
            ASSERT_TRUE(QDir(c.path).removeRecursively());
            ASSERT_TRUE(AtomicFile::save(recordPath, record));
        }
        EXPECT_EQ(bytesOf(recordPath), record);
        EXPECT_EQ(bytesOf(signInPath), signIn);
    }

    // The process ends; the next one starts signed in, and messaging signs in for the same user.
    session_.reset();
    Application::reset();
    QX_EMChatManager::reset();
    EMClient::resetSharedClient();
    launch();
    EXPECT_TRUE(tabRootIsTheRoot());
    EXPECT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->isLoggedIn(); }, 5000, "messaging signed in"));
    EXPECT_EQ(EMClient::sharedClient()->currentUsername(), "110001");
}

// The disk filled up: a sign-out cannot write the signed-out record and says so (the user stays
// signed in), and the next start, on the same full disk, starts signed in with everything the
// session keeps as it was. The chats' store cannot open as usual there (its log's index has no
// room): the 快信 tab shows the chats the phone holds below the band that says new messages are not
// being saved, as it does when the disk fills up while the app runs, and once there is room the
// store opens by itself and the band goes, without a tap.
TEST_F(SettingsScreen, AFullDiskKeepsTheSessionThroughASignOutAndAStartAndTheChatsSaySo) {
    for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
        server_.on("lomira-chat-mobile2", endpoint, QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonArray()}});
    }
    ASSERT_NE(openSettings(), nullptr);
    EMService::defaultService()->deliverTextMessage("110002", "110001", QStringLiteral("周末去爬山吗"));
    ASSERT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->chatManager()->getAllConversations().size() == 1; },
                            5000, "the chat stored"));
    const QStringList kept = {Container::preferences() + "/settings.plist", Container::documentsFile("userLogin.plist"),
                              Container::documentsFile("modulesFile.plist"), Container::appData() + "/im/signin.json"};
    const auto contents = [&kept] {
        QList<QByteArray> all;
        for (const QString &path : kept) {
            QFile file(path);
            all.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return all;
    };
    const QList<QByteArray> before = contents();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        ASSERT_FALSE(before[i].isEmpty()) << kept[i].toStdString();
    }

    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("exitBtn")));
    ASSERT_TRUE(ui::tapAlertAction("退出登录"));
    const QString signOutNotice = takeNotice();
    // The process ends; the next one starts on the same full disk (the messaging service, the
    // other side, goes on).
    session_.reset();
    Application::reset();
    QX_EMChatManager::reset();
    EMClient::resetSharedClient();
    launch();
    const bool signedIn = tabRootIsTheRoot();
    auto *root = qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController());
    if (root) {
        root->setSelectedIndex(1);
    }
    const auto band = [] { return ui::find<QLabel>("notKeptNotice"); };
    const bool said = ui::waitFor([&] { return band() && band()->isVisible(); }, 5000, "the band");
    const bool listed = ui::waitFor([] { return ui::visibleTexts().contains(QStringLiteral("周末去爬山吗")); }, 5000,
                                    "the chats the phone holds");
    const QString bandText = said ? ui::drawnText(band()) : QString();
    const QStringList fit = ui::textFitProblems();
    const bool retryShown = ui::find<QWidget>("EMloginTypeView") != nullptr;
    const QList<QByteArray> after = contents();
    disk.release();
    EXPECT_EQ(signOutNotice, "退出失败，请重试！");
    ASSERT_TRUE(signedIn);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << kept[i].toStdString();
    }
    ASSERT_TRUE(said);
    EXPECT_TRUE(listed);
    EXPECT_EQ(bandText, QStringLiteral("存储空间不足，新消息未能保存"));
    EXPECT_EQ(fit, QStringList());
    EXPECT_FALSE(retryShown);

    // Room again: the store opens by itself, and the band goes.
    ASSERT_TRUE(ui::waitFor([&] { return !band() || !band()->isVisible(); }, 10000, "the band gone"));
    EXPECT_FALSE(EMClient::sharedClient()->store()->isWaitingForRoom());
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("周末去爬山吗")));
    EXPECT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->isLoggedIn(); }, 5000, "messaging signed in"));
}
