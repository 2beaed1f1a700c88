#include "FocusDrawn.h"
#include "Ui.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A screen with a field being typed in and a button that opens an alert.
class OverlayKeysTest : public ::testing::Test {
protected:
    OverlayKeysTest() {
        field = new QLineEdit(root);
        field->setGeometry(20, 100, 200, 30);
        button = new QPushButton(QStringLiteral("打开"), root);
        button->setGeometry(20, 200, 100, 40);
        QObject::connect(button, &QPushButton::clicked, root, [this] {
            ++opened;
            presentAlert();
        });
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        ui::processEvents();
    }

    AlertController *presentAlert(const QString &title = QStringLiteral("是否放弃编辑？")) {
        auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), title);
        alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Default, [this] { ran << "取消"; });
        alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default, [this] { ran << "确定"; });
        window.topPresentedOrRoot()->presentViewController(alert, false);
        ui::processEvents();
        return alert;
    }

    [[nodiscard]] static int alertsUp() {
        int count = 0;
        for (ViewController *vc : ui::keyWindow()->presentedControllers()) {
            count += qobject_cast<AlertController *>(vc) && vc->isVisible();
        }
        return count;
    }

    [[nodiscard]] QWidget *focus() const { return window.focusWidget(); }

    Window window;
    ViewController *root = new ViewController;
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;
    QStringList ran;
    int opened = 0;
};

// What the desktop's keys do while an alert is up, from a field being typed in: they act on the
// alert only, the field under it keeps its text and its keyboard stays down until the alert goes.
TEST_F(OverlayKeysTest, KeysActOnlyOnTheAlertAndTheFocusComesBack) {
    struct Case {
        const char *name;
        std::function<void()> keys;
        QStringList ran;      // the alert's actions run
        bool alertStaysUp;
    };
    const auto tab = [] { ui::pressKey(Qt::Key_Tab); };
    const QList<Case> cases = {
        {"letters", [] { ui::pressKeys(QStringLiteral("zz")); }, {}, true},
        {"space three times", [] { for (int i = 0; i < 3; ++i) ui::pressKey(Qt::Key_Space); }, {}, true},
        {"Tab stays among the alert's buttons", [&] { for (int i = 0; i < 5; ++i) tab(); }, {}, true},
        {"Backtab too", [] { ui::pressKey(Qt::Key_Backtab, Qt::ShiftModifier); }, {}, true},
        {"Enter gives the default action", [] { ui::pressKey(Qt::Key_Return); }, {"确定"}, false},
        {"keypad Enter too", [] { ui::pressKey(Qt::Key_Enter, Qt::KeypadModifier); }, {"确定"}, false},
        {"Escape gives the cancel", [] { ui::pressKey(Qt::Key_Escape); }, {"取消"}, false},
        {"Tab then space press the first button", [&] { tab(); ui::pressKey(Qt::Key_Space); }, {"取消"}, false},
        {"Tab twice then Enter press the second", [&] { tab(); tab(); ui::pressKey(Qt::Key_Return); }, {"确定"}, false},
        {"Tab three times comes round to the first",
         [&] { tab(); tab(); tab(); ui::pressKey(Qt::Key_Return); }, {"取消"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        field->clear();
        ASSERT_TRUE(ui::type(field, QStringLiteral("abc")));
        ASSERT_TRUE(Keyboard::shared().isVisible());
        AlertController *alert = presentAlert();
        EXPECT_TRUE(alert->isAncestorOf(focus()) || focus() == alert);
        EXPECT_FALSE(Keyboard::shared().isVisible()) << "the field under the alert gives up its keyboard";

        c.keys();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
        EXPECT_EQ(alertsUp(), c.alertStaysUp ? 1 : 0);
        if (c.alertStaysUp) {
            EXPECT_TRUE(alert->isAncestorOf(focus()) || focus() == alert) << "the focus stays in the alert";
            EXPECT_FALSE(Keyboard::shared().isVisible());
            ASSERT_TRUE(alert->tapAction(QStringLiteral("取消")));
            ui::processEvents();
        }
        EXPECT_EQ(focus(), field) << "the field has the focus again";
        EXPECT_TRUE(Keyboard::shared().isVisible());
        ui::pressKeys(QStringLiteral("d"));
        EXPECT_EQ(field->text(), QStringLiteral("abcd"));
        ui::spin();
    }
}

// A button tapped before keeps the focus; space and Enter behind the alert it opened repeat
// nothing, so alerts never stack, and the focus goes back to the button once it is gone.
TEST_F(OverlayKeysTest, KeysNeverStackAlertsFromTheButtonBehind) {
    ASSERT_TRUE(ui::tap(button));
    ASSERT_EQ(opened, 1);
    for (int i = 0; i < 3; ++i) {
        ui::pressKey(Qt::Key_Space);
    }
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(alertsUp(), 0) << "Enter gave the alert's default action";
    EXPECT_EQ(ran, QStringList{"确定"});
    EXPECT_EQ(focus(), button);

    // An alert over an alert: each gives the focus back to what had it.
    AlertController *first = presentAlert();
    ui::pressKey(Qt::Key_Tab);
    QWidget *firstButton = focus();
    ASSERT_TRUE(first->isAncestorOf(firstButton));
    presentAlert(QStringLiteral("第二个"));
    EXPECT_EQ(alertsUp(), 2);
    ui::pressKey(Qt::Key_Escape);
    EXPECT_EQ(alertsUp(), 1);
    EXPECT_EQ(focus(), firstButton);
    ui::pressKey(Qt::Key_Escape);
    EXPECT_EQ(alertsUp(), 0);
    EXPECT_EQ(focus(), button);
    EXPECT_EQ(opened, 1);
}

// The program puts the focus under an open alert (a reply that focuses a field): the alert keeps
// the keys, and the field gets the focus once the alert is gone.
TEST_F(OverlayKeysTest, AFocusGivenUnderTheAlertWaitsForIt) {
    AlertController *alert = presentAlert();
    field->setFocus(Qt::OtherFocusReason);
    ui::pressKeys(QStringLiteral("x"));
    EXPECT_EQ(field->text(), QString());
    ASSERT_TRUE(ui::waitFor([&] { return alert->isAncestorOf(focus()) || focus() == alert; }));
    ui::pressKey(Qt::Key_Escape);
    EXPECT_EQ(ran, QStringList{"取消"});
    EXPECT_EQ(focus(), field);
}

// Sheets: Escape cancels, Enter gives the one default action; with several choices Enter does
// nothing and Tab reaches them; a destructive action is never the default.
TEST_F(OverlayKeysTest, SheetsAndAlertsChooseTheirEnterAndEscapeActions) {
    using Style = AlertController::ActionStyle;
    struct Action {
        const char *title;
        Style style;
    };
    struct Case {
        AlertController::Style style;
        QList<Action> actions;
        const char *enter;   // "" when Enter gives nothing
        const char *escape;
    };
    const QList<Case> cases = {
        {AlertController::Style::ActionSheet, {{"退出登录", Style::Default}, {"取消", Style::Cancel}}, "退出登录", "取消"},
        {AlertController::Style::ActionSheet,
         {{"拍照", Style::Default}, {"从相册选择", Style::Default}, {"取消", Style::Cancel}}, "", "取消"},
        {AlertController::Style::Alert, {{"删除", Style::Destructive}, {"取消", Style::Cancel}}, "取消", "取消"},
        {AlertController::Style::Alert, {{"确定", Style::Default}}, "确定", "确定"},
        {AlertController::Style::ActionSheet, {{"男", Style::Default}, {"女", Style::Default}}, "", ""},
    };
    for (const Case &c : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            ran.clear();
            auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), c.style);
            QStringList titles;
            for (const Action &a : c.actions) {
                const QString title = QString::fromUtf8(a.title);
                titles << title;
                sheet->addAction(title, a.style, [this, title] { ran << title; });
            }
            SCOPED_TRACE((titles.join(u' ') + (key == Qt::Key_Return ? " Enter" : " Escape")).toStdString());
            sheet->presentOnKeyWindow();
            ui::processEvents();
            ui::pressKey(key);
            const QString expected = QString::fromUtf8(key == Qt::Key_Return ? c.enter : c.escape);
            EXPECT_EQ(ran, expected.isEmpty() ? QStringList() : QStringList{expected});
            EXPECT_EQ(alertsUp(), expected.isEmpty() ? 1 : 0);
            if (expected.isEmpty()) {
                // Tab reaches the choices, and Enter presses the one with the focus.
                ui::pressKey(Qt::Key_Tab);
                ui::pressKey(Qt::Key_Return);
                EXPECT_EQ(ran, QStringList{titles.first()});
            }
            ui::spin();
        }
    }
}

// A choice that cannot be undone is never Enter's, with the focus on it or not: Enter gives the
// cancel there. The keys' first stop, whichever key brings them in, is the cancel; Space presses
// what they reached, the destructive choice too.
TEST_F(OverlayKeysTest, EnterNeverMakesAChoiceThatCannotBeUndone) {
    using Style = AlertController::ActionStyle;
    struct Action {
        const char *title;
        Style style;
    };
    struct Layout {
        const char *name;
        AlertController::Style style;
        QList<Action> actions;
        const char *cancel;
        const char *destructive;
        const char *enter;  // Enter's without a focus: the one harmless default, else the cancel
    };
    const QList<Layout> layouts = {
        {"a sheet, the destructive choice first", AlertController::Style::ActionSheet,
         {{"确定", Style::Destructive}, {"取消", Style::Cancel}}, "取消", "确定", "取消"},
        {"an alert with its cancel on the left", AlertController::Style::Alert,
         {{"取消", Style::Cancel}, {"确认删除", Style::Destructive}}, "取消", "确认删除", "取消"},
        {"an alert whose way out is its left button", AlertController::Style::Alert,
         {{"取消", Style::Default}, {"确定", Style::Destructive}}, "取消", "确定", "取消"},
        {"a sheet with other choices before", AlertController::Style::ActionSheet,
         {{"拍照", Style::Default}, {"删除", Style::Destructive}, {"取消", Style::Cancel}}, "取消", "删除", "拍照"},
    };
    const auto tabTo = [this](const QString &title) {
        for (int i = 0; i < 4 && !(qobject_cast<QPushButton *>(focus()) &&
                                   static_cast<QPushButton *>(focus())->text() == title);
             ++i) {
            ui::pressKey(Qt::Key_Tab);
        }
        auto *reached = qobject_cast<QPushButton *>(focus());
        return reached && reached->text() == title;
    };
    enum class Gives { Enter, Cancel, Destruction };
    struct Keys {
        const char *name;
        std::function<void(const QString &destructive)> press;
        Gives gives;
    };
    const QList<Keys> presses = {
        {"Enter", [](const QString &) { ui::pressKey(Qt::Key_Return); }, Gives::Enter},
        {"Tab then Enter",
         [](const QString &) {
             ui::pressKey(Qt::Key_Tab);
             ui::pressKey(Qt::Key_Return);
         },
         Gives::Cancel},
        {"Tab to the destructive choice then Enter",
         [&](const QString &destructive) {
             ASSERT_TRUE(tabTo(destructive));
             ui::pressKey(Qt::Key_Return);
         },
         Gives::Cancel},
        {"Tab to it then keypad Enter",
         [&](const QString &destructive) {
             ASSERT_TRUE(tabTo(destructive));
             ui::pressKey(Qt::Key_Enter, Qt::KeypadModifier);
         },
         Gives::Cancel},
        {"Tab to it then Space",
         [&](const QString &destructive) {
             ASSERT_TRUE(tabTo(destructive));
             ui::pressKey(Qt::Key_Space);
         },
         Gives::Destruction},
    };
    for (const Layout &layout : layouts) {
        const QString cancel = QString::fromUtf8(layout.cancel);
        const QString destructive = QString::fromUtf8(layout.destructive);
        const auto present = [&] {
            auto *sheet = AlertController::alertControllerWithTitle(QString(), QStringLiteral("确定吗？"), layout.style);
            for (const Action &a : layout.actions) {
                const QString title = QString::fromUtf8(a.title);
                sheet->addAction(title, a.style, [this, title] { ran << title; });
            }
            sheet->presentOnKeyWindow();
            ui::processEvents();
            return sheet;
        };
        // The first stop, by Tab, Backtab or an arrow.
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier},
                                             std::pair{Qt::Key_Backtab, Qt::ShiftModifier},
                                             std::pair{Qt::Key_Down, Qt::NoModifier},
                                             std::pair{Qt::Key_Up, Qt::NoModifier}}) {
            SCOPED_TRACE(std::string(layout.name) + ", first stop of the key " + std::to_string(int(key)));
            ran.clear();
            present();
            ui::pressKey(key, modifiers);
            auto *first = qobject_cast<QPushButton *>(focus());
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->text(), cancel);
            EXPECT_TRUE(ui::drawnFocused(first));
            ui::pressKey(Qt::Key_Escape);
            EXPECT_EQ(ran, QStringList{cancel});
            ui::spin();
        }
        for (const Keys &keys : presses) {
            SCOPED_TRACE(std::string(layout.name) + ", " + keys.name);
            ran.clear();
            present();
            keys.press(destructive);
            ui::spin();
            const QString expected = keys.gives == Gives::Destruction ? destructive
                                     : keys.gives == Gives::Enter     ? QString::fromUtf8(layout.enter)
                                                                      : cancel;
            EXPECT_EQ(ran, QStringList{expected});
            EXPECT_EQ(alertsUp(), 0);
            ui::spin();
        }
    }
}

// Any overlay's destructive control, in a menu without a cancel: the keys start at its first
// control that destroys nothing, and Enter on the destructive one gives the overlay's cancel.
TEST_F(OverlayKeysTest, AMenusDestructiveItemIsNeverEntersEither) {
    auto *menu = new QWidget(root);
    menu->setGeometry(root->rect());
    auto *remove = new QPushButton(QStringLiteral("删除"), menu);
    remove->setGeometry(20, 100, 200, 40);
    auto *copy = new QPushButton(QStringLiteral("复制"), menu);
    copy->setGeometry(20, 140, 200, 40);
    QObject::connect(remove, &QPushButton::clicked, root, [this] { ran << "删除"; });
    QObject::connect(copy, &QPushButton::clicked, root, [this] { ran << "复制"; });
    Overlay::markDestructive(remove);
    Overlay::install(menu, {.enter = [this] { ran << "enter"; }, .escape = [this, menu] {
                                ran << "closed";
                                menu->hide();
                            }});
    menu->show();
    ui::processEvents();
    ui::pressKey(Qt::Key_Tab);
    EXPECT_EQ(focus(), copy);
    ui::pressKey(Qt::Key_Tab);
    EXPECT_EQ(focus(), remove);
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(ran, QStringList{"closed"});
    EXPECT_FALSE(menu->isVisible());
    delete menu;
}

// The loading veil answers no key and takes no focus, yet keeps the keys from the screen it
// covers; the field being typed in takes them again once it is gone.
TEST_F(OverlayKeysTest, TheLoadingVeilKeepsKeysFromTheScreen) {
    ASSERT_TRUE(ui::type(field, QStringLiteral("ab")));
    auto *veil = new LoadingView;
    veil->startAnimation(root);
    ui::processEvents();
    EXPECT_EQ(Overlay::coveringOverlay(field), veil);
    ui::pressKeys(QStringLiteral("zz"));
    ui::pressKey(Qt::Key_Tab);
    ui::pressKey(Qt::Key_Space);
    ui::pressKey(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(focus(), field);
    veil->stopAnimation();
    EXPECT_EQ(Overlay::coveringOverlay(field), nullptr);
    ui::pressKeys(QStringLiteral("c"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

// The arrows move the focus among the alert's own buttons, whichever button they start from, and
// the button they reached is drawn focused; once the alert is gone the focus is where it was
// before it, not where an arrow went.
TEST_F(OverlayKeysTest, ArrowsStayInsideTheAlertAndTheFocusGoesBackWhereItWas) {
    ASSERT_TRUE(ui::tap(button));
    ASSERT_EQ(alertsUp(), 1);
    auto *alert = qobject_cast<AlertController *>(window.presentedControllers().last());
    ASSERT_NE(alert, nullptr);
    ui::pressKey(Qt::Key_Tab);
    auto *first = qobject_cast<QPushButton *>(focus());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("取消"));
    EXPECT_TRUE(ui::drawnFocused(first)) << "the first stop of Tab shows its focus";
    ui::pressKey(Qt::Key_Tab);
    auto *second = qobject_cast<QPushButton *>(focus());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("确定"));
    EXPECT_TRUE(ui::drawnFocused(second));
    EXPECT_FALSE(ui::drawnFocused(first)) << "only the control with the focus is drawn so";

    struct Step {
        Qt::Key key;
        QPushButton *reached;
    };
    const Step steps[] = {{Qt::Key_Right, first}, {Qt::Key_Down, second}, {Qt::Key_Up, first},
                          {Qt::Key_Left, second}, {Qt::Key_Down, first},  {Qt::Key_Right, second}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.reached->text().toStdString() + " after the key " + std::to_string(int(step.key)));
        ui::pressKey(step.key);
        ui::spin();
        EXPECT_EQ(focus(), step.reached);
        EXPECT_TRUE(ui::drawnFocused(step.reached));
    }
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(alertsUp(), 1);

    ui::pressKey(Qt::Key_Escape);
    ui::spin();
    EXPECT_EQ(ran, QStringList{"取消"});
    EXPECT_EQ(alertsUp(), 0);
    EXPECT_EQ(focus(), button) << "the focus is back on the button that opened the alert";
    EXPECT_FALSE(ui::drawnFocused(button));
}

}  // namespace
