// The window's two layers: the call's views stay over the app's whatever the app adds, raises or
// presents later; each layer presents and dismisses on its own; the app's dialogs step aside while
// the call's layer shows.

#include "Ui.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

namespace {

class WindowLayersTest : public ::testing::Test {
protected:
    WindowLayersTest() {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        call = new QWidget(&window);
        call->setObjectName(QStringLiteral("call"));
        call->setGeometry(window.rect());
        Window::setLayer(call, Window::Layer::Call);
        call->show();
        call->raise();
        ui::processEvents();
    }

    // The window's children on screen, bottom first, by object name.
    [[nodiscard]] QStringList stack() const {
        QStringList names;
        for (QObject *child : window.children()) {
            auto *view = qobject_cast<QWidget *>(child);
            if (view && !view->isWindow() && view->isVisible() && !view->objectName().isEmpty()) {
                names << view->objectName();
            }
        }
        return names;
    }

    static AlertController *alert(const QString &name, QStringList *ran) {
        auto *sheet = AlertController::alertControllerWithTitle(name, QString());
        sheet->setObjectName(name);
        sheet->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, [ran, name] { *ran << name; });
        return sheet;
    }

    Window window;
    ViewController *root = new ViewController;
    QWidget *call = nullptr;
    QStringList ran;
};

TEST_F(WindowLayersTest, WhatTheAppAddsRaisesOrPresentsLaterStaysUnderTheCall) {
    root->setObjectName(QStringLiteral("root"));
    auto *panel = new QWidget(&window);
    panel->setObjectName(QStringLiteral("panel"));
    panel->show();
    panel->raise();
    ui::processEvents();
    EXPECT_EQ(stack(), (QStringList{"root", "panel", "call"}));

    AlertController *appAlert = alert(QStringLiteral("appAlert"), &ran);
    appAlert->presentOnKeyWindow();
    auto *later = new QWidget;
    later->setObjectName(QStringLiteral("later"));
    later->setParent(&window);
    later->show();
    ui::processEvents();
    EXPECT_EQ(stack(), (QStringList{"root", "panel", "appAlert", "later", "call"}));
    panel->raise();
    EXPECT_EQ(stack(), (QStringList{"root", "appAlert", "later", "panel", "call"}));

    // The call presents over itself; the app's next alert goes under the call's layer, and into
    // the app's end of the modal stack.
    AlertController *callAlert = alert(QStringLiteral("callAlert"), &ran);
    AlertController::presentFromView(call, callAlert, false);
    AlertController *nextAppAlert = alert(QStringLiteral("nextAppAlert"), &ran);
    root->presentViewController(nextAppAlert, false);
    ui::processEvents();
    EXPECT_EQ(stack(), (QStringList{"root", "appAlert", "later", "panel", "nextAppAlert", "call", "callAlert"}));
    EXPECT_EQ(window.presentedControllers(), (QList<ViewController *>{appAlert, nextAppAlert, callAlert}));
    EXPECT_EQ(Window::layerOf(callAlert->findChild<QPushButton *>()), Window::Layer::Call);
    EXPECT_EQ(root->presentedViewController(), appAlert) << "the call's alert is not the app's";
    EXPECT_EQ(callAlert->presentingViewController(), nextAppAlert);

    // The call's alert answered: the app's stay, in their order.
    ASSERT_TRUE(callAlert->tapAction(QStringLiteral("确定")));
    ui::spin();
    EXPECT_EQ(ran, QStringList{"callAlert"});
    EXPECT_EQ(window.presentedControllers(), (QList<ViewController *>{appAlert, nextAppAlert}));
    EXPECT_TRUE(nextAppAlert->isVisible());

    // The app's first alert goes, and takes the app's alert over it, never the call's.
    AlertController *secondCallAlert = alert(QStringLiteral("secondCallAlert"), &ran);
    AlertController::presentFromView(call, secondCallAlert, false);
    root->dismissViewController(false);
    ui::spin();
    EXPECT_EQ(window.presentedControllers(), (QList<ViewController *>{secondCallAlert}));
    EXPECT_TRUE(secondCallAlert->isVisible());
    EXPECT_EQ(secondCallAlert->presentingViewController(), root);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_TRUE(secondCallAlert->tapAction(QStringLiteral("确定")));
    ui::spin();
    EXPECT_TRUE(window.presentedControllers().isEmpty());
    EXPECT_EQ(ran, (QStringList{"callAlert", "secondCallAlert"}));
}

// A dialog of the app (a window of its own, as the album is) steps aside while the call's layer
// shows, with the keys going to the window, and comes back after.
TEST_F(WindowLayersTest, TheAppsDialogsStepAsideForTheCall) {
    call->hide();
    ui::processEvents();
    auto *dialog = new QDialog(root);
    int finished = 0;
    QObject::connect(dialog, &QDialog::finished, dialog, [&] { ++finished; });
    dialog->open();
    ui::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    call->show();
    ui::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &window) << "the keys go to the call";
    call->hide();
    ui::processEvents();
    EXPECT_TRUE(dialog->isVisible()) << "the dialog is back after the call";
    EXPECT_EQ(finished, 0) << "nothing answered it meanwhile";
    dialog->accept();
    EXPECT_EQ(finished, 1);
    delete dialog;
}

}  // namespace
