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

// Whether anything opens a file is asked of the desktop (xdg-mime), since its opener reports
// success even when nothing then opens the file; a desktop that cannot say is given the benefit.
TEST(DesktopHandlerTest, TheDesktopsDefaultApplicationDecides) {
    const QString tools = Sandbox::homePath() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(tools));
    const QString file = Sandbox::homePath() + QStringLiteral("/minutes.pdf");
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char *what;
        const char *script;  // null: no xdg-mime at all
        bool opens;
    };
    const Case cases[] = {
        {"an application is named", "#!/bin/sh\n[ \"$3\" = application/pdf ] && echo org.gnome.Evince.desktop\n", true},
        {"none is named", "#!/bin/sh\nexit 0\n", false},
        {"the desktop cannot tell", "#!/bin/sh\nexit 3\n", true},
        {"no xdg-mime", nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(tools + QStringLiteral("/xdg-mime"));
        if (c.script) {
            QFile script(tools + QStringLiteral("/xdg-mime"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(c.script);
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Only the test's folder: the machine's own xdg-mime, if any, stays out of it.
        qputenv("PATH", tools.toLocal8Bit());
        EXPECT_EQ(Application::desktopHasApplicationForFile(file), c.opens);
        qputenv("PATH", path);
    }
}
