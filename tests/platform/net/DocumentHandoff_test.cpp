#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "Sandbox.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class HandoffTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        Application::shared().setDesktopOpener([this](const QUrl &url) {
            handedOver << url;
            return true;
        });
    }
    void TearDown() override {
        delete window;
        Application::reset();
    }
    void showWindow() {
        window = new Window(QSize(375, 667));
        window->setRootViewController(new ViewController);
        window->makeKeyAndVisible();
        ui::processEvents();
    }
    QList<QUrl> handedOver;
    Window *window = nullptr;
};

}  // namespace

TEST_F(HandoffTest, ALocalFileGoesToTheDesktopAndAMissingOneDoesNot) {
    const QString path = QDir(Sandbox::homePath()).filePath(QStringLiteral("作业.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
    file.close();
    Application &app = Application::shared();
    const QUrl existing = QUrl::fromLocalFile(path);
    const QUrl missing = QUrl::fromLocalFile(path + ".gone");
    EXPECT_TRUE(app.canOpenURL(existing));
    EXPECT_TRUE(app.openURL(existing));
    EXPECT_FALSE(app.canOpenURL(missing));
    EXPECT_FALSE(app.openURL(missing));
    EXPECT_FALSE(app.openURL(QUrl::fromLocalFile(Sandbox::homePath()))) << "a folder is no document";
    EXPECT_EQ(handedOver, QList<QUrl>{existing});
    EXPECT_EQ(app.openedURLs().size(), 3);

    app.setDesktopOpener({});
    EXPECT_FALSE(app.openURL(existing)) << "the offscreen desktop opens nothing";
}

TEST_F(HandoffTest, PhoneNumbersShowADialPromptInsteadOfNothing) {
    showWindow();
    Application &app = Application::shared();
    ASSERT_TRUE(app.openURL(QUrl(QStringLiteral("telprompt://029-88661234"))));
    ui::AlertInfo alert = ui::readAlert();
    ASSERT_TRUE(alert.present);
    EXPECT_EQ(alert.title, "029-88661234");
    EXPECT_EQ(alert.actions, (QStringList{"取消", "呼叫"}));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("呼叫")));
    EXPECT_EQ(handedOver, QList<QUrl>{QUrl(QStringLiteral("tel:029-88661234"))});

    ASSERT_TRUE(app.openURL(QUrl(QStringLiteral("tel:138 0000 0000"))));
    EXPECT_EQ(ui::readAlert().title, "138 0000 0000");
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
    EXPECT_EQ(handedOver.size(), 1) << "cancel dials nothing";
    EXPECT_FALSE(ui::readAlert().present);
}

TEST_F(HandoffTest, TextsThatAreNoPhoneNumberAreRefused) {
    showWindow();
    Application &app = Application::shared();
    for (const char *url : {"telprompt://", "tel:", "tel:13800000000;rm -rf", "telprompt://a@b.c",
                            "tel:+86%0A138"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(app.canOpenURL(QUrl(QString::fromLatin1(url))));
        EXPECT_FALSE(app.openURL(QUrl(QString::fromLatin1(url))));
        EXPECT_FALSE(ui::readAlert().present);
    }
    EXPECT_TRUE(handedOver.isEmpty());
}

TEST_F(HandoffTest, WithoutAWindowThereIsNoPromptToShow) {
    EXPECT_FALSE(Application::shared().openURL(QUrl(QStringLiteral("tel:110"))));
    EXPECT_TRUE(Application::shared().canOpenURL(QUrl(QStringLiteral("tel:110"))));
}
