/*
 * Checks that a simulated phone keyboard follows text focus and reports itself through
 * notifications, as screens rely on it to do. The fixture shows a 375 x 667 window holding a form
 * of inputs and records the keyboard notifications in the order they arrive. A test moves the
 * focus, then compares the recorded names and frames; the "will" notifications come at once, the
 * "did" ones after the slide's 250 ms on the test clock. Because the record keeps growing, tests
 * clear it before a step they want to see alone.
 */
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// One posted keyboard notification with what the screens read from it.
struct KeyboardEvent {
    QString name;
    QRect begin;
    QRect end;
    // In seconds, while the clock is advanced in milliseconds: 0.25 here is the 250 passed to
    // Clock::advance.
    double duration = 0;
    int curve = 0;
};

// A widget of our own that takes input method text, as a custom editor would.
class KeyboardCustomEditor final : public QWidget {
public:
    // A plain QWidget has neither setting by default: the attribute marks it as taking input
    // method text, and the policy lets it take the focus by tab and by click.
    explicit KeyboardCustomEditor(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_InputMethodEnabled);
        setFocusPolicy(Qt::StrongFocus);
    }
};

// A screen with every kind of focusable widget a form has.
class KeyboardFormScreen final : public ViewController {
public:
    // The widget pointers stay null until viewDidLoad has run; after that the widgets belong to
    // the screen as its Qt children.
    QLineEdit *name = nullptr;
    QLineEdit *password = nullptr;
    QLineEdit *readOnly = nullptr;
    QTextEdit *remark = nullptr;
    QTextEdit *readOnlyText = nullptr;
    QPlainTextEdit *notes = nullptr;
    QPushButton *button = nullptr;
    KeyboardCustomEditor *custom = nullptr;

protected:
    // The lowest widgets end at y 410, so the keyboard, whose top is at 667 - 216 = 451, covers
    // none of them.
    void viewDidLoad() override {
        name = new QLineEdit(this);
        name->setGeometry(10, 70, 200, 30);
        password = new QLineEdit(this);
        password->setEchoMode(QLineEdit::Password);
        password->setGeometry(10, 110, 200, 30);
        readOnly = new QLineEdit(QStringLiteral("只读"), this);
        readOnly->setReadOnly(true);
        readOnly->setGeometry(10, 150, 200, 30);
        remark = new QTextEdit(this);
        remark->setGeometry(10, 190, 200, 60);
        readOnlyText = new QTextEdit(this);
        readOnlyText->setReadOnly(true);
        readOnlyText->setGeometry(10, 260, 200, 60);
        notes = new QPlainTextEdit(this);
        notes->setGeometry(10, 330, 200, 40);
        button = new QPushButton(QStringLiteral("确定"), this);
        button->setGeometry(10, 380, 100, 30);
        custom = new KeyboardCustomEditor(this);
        custom->setGeometry(120, 380, 100, 30);
    }
};

// Each test starts with an active window, the keyboard down and an empty record. Slides are timed
// by Clock, but window activation comes from the real event loop, so SetUp has to wait for it.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowMs(1'700'000'000'000);
        // The empty name subscribes to every notification, so other parts' notifications arrive
        // here too and the prefix check drops them.
        NotificationCenter::defaultCenter().addObserver(&owner_, QString(), [this](const Notification &n) {
            if (!n.name.startsWith(QStringLiteral("UIKeyboard"))) {
                return;
            }
            const auto info = n.userInfo;
            events.append({n.name, info.value(Keyboard::kFrameBeginUserInfoKey).toRect(),
                           info.value(Keyboard::kFrameEndUserInfoKey).toRect(),
                           info.value(Keyboard::kAnimationDurationUserInfoKey).toDouble(),
                           info.value(Keyboard::kAnimationCurveUserInfoKey).toInt()});
        });
        window = std::make_unique<Window>(QSize(375, 667));
        screen = new KeyboardFormScreen;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        QApplication::setActiveWindow(window.get());
        // The keyboard answers to focus in an active window, so no test may start earlier. A fatal
        // failure here makes gtest skip the test's body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), ui::scaledMs(5000)));
        events.clear();
    }
    // The window goes first, while the test clock is still set and the observer's record still
    // exists.
    void TearDown() override {
        window.reset();
        Clock::useSystemClock();
    }

    // Comparing this list checks at once which notifications came, how often and in what order.
    [[nodiscard]] QStringList names() const {
        QStringList out;
        for (const KeyboardEvent &e : events) {
            out.append(e.name);
        }
        return out;
    }
    // A failed ASSERT leaves only this helper, not the calling test, whose own checks then run on
    // without the focus.
    void focus(QWidget *widget) {
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }

    QObject owner_;
    QList<KeyboardEvent> events;
    std::unique_ptr<Window> window;
    KeyboardFormScreen *screen = nullptr;
};

// The order counts: the frame change is announced before the show or the hide, in the "will" pair
// and in the "did" pair alike. So events[1] of a "will" pair is the show or hide itself.
const QStringList kKeyboardWillShow{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification"};
const QStringList kKeyboardDidShow{"UIKeyboardDidChangeFrameNotification", "UIKeyboardDidShowNotification"};
const QStringList kKeyboardWillHide{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification"};
const QStringList kKeyboardDidHide{"UIKeyboardDidChangeFrameNotification", "UIKeyboardDidHideNotification"};

TEST_F(KeyboardTest, FocusShowsTheKeyboardAndResigningHidesItWithFramesAndDuration) {
    Keyboard &keyboard = Keyboard::shared();
    EXPECT_FALSE(keyboard.isVisible());
    focus(screen->name);
    // Window coordinates: the shown keyboard spans y 451 to 667, and the hidden one keeps its size
    // but lies just under the window's bottom edge.
    const QRect up(0, 667 - 216, 375, 216);
    const QRect below(0, 667, 375, 216);
    ASSERT_EQ(names(), kKeyboardWillShow);
    for (const KeyboardEvent &e : events) {
        EXPECT_EQ(e.begin, below) << e.name.toStdString();
        EXPECT_EQ(e.end, up) << e.name.toStdString();
        EXPECT_DOUBLE_EQ(e.duration, 0.25);
        EXPECT_EQ(e.curve, 7);
    }
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.input(), screen->name);
    EXPECT_EQ(window->keyboardFrame(), up);

    // The did-notifications follow when the slide has run.
    events.clear();
    // One millisecond short of the 250 ms slide, to show that the "did" pair comes neither early
    // nor late.
    Clock::advance(249);
    EXPECT_TRUE(events.isEmpty());
    Clock::advance(1);
    EXPECT_EQ(names(), kKeyboardDidShow);

    // From one input to another the keyboard stays where it is: nothing to report.
    events.clear();
    focus(screen->remark);
    focus(screen->notes);
    Clock::advance(1000);
    EXPECT_TRUE(events.isEmpty()) << names().join(", ").toStdString();
    EXPECT_EQ(keyboard.input(), screen->notes);

    screen->notes->clearFocus();
    ASSERT_EQ(names(), kKeyboardWillHide);
    EXPECT_EQ(events[1].begin, up);
    EXPECT_EQ(events[1].end, below);
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_TRUE(window->keyboardFrame().isEmpty());
    Clock::advance(250);
    // The record was not cleared after the hide began, so it holds both pairs.
    EXPECT_EQ(names(), kKeyboardWillHide + kKeyboardDidHide);
}

TEST_F(KeyboardTest, WhichWidgetsBringUpTheKeyboard) {
    struct Case {
        const char *what;
        std::function<QWidget *(KeyboardFormScreen *)> widget;
        bool keyboard;
    };
    // Editable text widgets count as text inputs, the custom one included; read-only ones and the
    // button can take the focus but leave the keyboard down.
    const Case cases[] = {
        {"line edit", [](KeyboardFormScreen *s) { return s->name; }, true},
        {"password field", [](KeyboardFormScreen *s) { return s->password; }, true},
        {"text edit", [](KeyboardFormScreen *s) { return s->remark; }, true},
        {"plain text edit", [](KeyboardFormScreen *s) { return s->notes; }, true},
        {"own input-method widget", [](KeyboardFormScreen *s) { return s->custom; }, true},
        {"read-only line edit", [](KeyboardFormScreen *s) { return s->readOnly; }, false},
        {"read-only text edit", [](KeyboardFormScreen *s) { return s->readOnlyText; }, false},
        {"button", [](KeyboardFormScreen *s) { return s->button; }, false},
    };
    for (const Case &c : cases) {
        QWidget *widget = c.widget(screen);
        focus(widget);
        EXPECT_EQ(Keyboard::shared().isVisible(), c.keyboard) << c.what;
        EXPECT_EQ(Keyboard::isTextInput(widget), c.keyboard) << c.what;
        widget->clearFocus();
        EXPECT_FALSE(Keyboard::shared().isVisible()) << c.what;
    }
    // Focus going from a field to a button takes the keyboard down.
    focus(screen->name);
    // The clock has not moved since the field got the focus, so only the show's "will" pair is
    // dropped here and no "did" pair can follow it into the record.
    events.clear();
    focus(screen->button);
    EXPECT_EQ(names(), kKeyboardWillHide);
}

// The clock stands still between focusing and resigning, so the hide begins before the show has
// finished. The show's "did" pair is then never posted, even after 1000 ms, four times the slide.
TEST_F(KeyboardTest, AnOvertakenSlideReportsOnlyWhereItEnded) {
    focus(screen->name);
    screen->name->clearFocus();
    Clock::advance(1000);
    EXPECT_EQ(names(), kKeyboardWillShow + kKeyboardWillHide + kKeyboardDidHide);
}

TEST_F(KeyboardTest, TheKeyboardStaysDockedWhenTheWindowChangesSize) {
    focus(screen->name);
    Clock::advance(250);
    events.clear();
    window->resize(414, 736);
    // A keyboard that is already up only changes its frame, so no show notification is expected.
    // The frame goes from top 451 and height 216 to top 736 - 226 = 510 and height 226.
    ASSERT_EQ(names(), QStringList{"UIKeyboardWillChangeFrameNotification"});
    EXPECT_EQ(events[0].begin, QRect(0, 667 - 216, 375, 216));
    EXPECT_EQ(events[0].end, QRect(0, 736 - 226, 414, 226)) << "a wider phone has a taller keyboard";
    EXPECT_EQ(window->keyboardFrame(), QRect(0, 736 - 226, 414, 226));
    Clock::advance(250);
    EXPECT_EQ(names(), (QStringList{"UIKeyboardWillChangeFrameNotification",
                                    "UIKeyboardDidChangeFrameNotification"}));
}

TEST_F(KeyboardTest, AnAccessoryBarRidesOnTheKeysAndCountsInTheFrame) {
    auto *bar = new QWidget(screen);
    bar->setObjectName(QStringLiteral("accessoryBar"));
    bar->resize(375, 30);
    Keyboard::setInputAccessoryView(screen->name, bar);
    EXPECT_FALSE(bar->isVisible()) << "no keyboard, no bar";

    focus(screen->name);
    // Keys and bar make one frame: top 667 - 216 - 30 = 421, height 216 + 30 = 246. The bar takes
    // the upper 30 of it, as a child of the window instead of the screen.
    const QRect withBar(0, 667 - 216 - 30, 375, 246);
    ASSERT_EQ(names(), kKeyboardWillShow);
    EXPECT_EQ(events[1].end, withBar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 667 - 216 - 30, 375, 30));
    EXPECT_EQ(bar->parentWidget(), window.get());

    // The next input has no bar: the keyboard frame shrinks to the keys.
    events.clear();
    focus(screen->remark);
    ASSERT_EQ(names(), QStringList{"UIKeyboardWillChangeFrameNotification"});
    EXPECT_EQ(events[0].begin, withBar);
    EXPECT_EQ(events[0].end, QRect(0, 667 - 216, 375, 216));
    EXPECT_FALSE(bar->isVisible());

    focus(screen->name);
    EXPECT_TRUE(bar->isVisible());
    Keyboard::shared().dismiss();
    EXPECT_FALSE(screen->name->hasFocus());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardTest, ScreensLayOutAgainstTheReportedFrame) {
    // A list that keeps its bottom above the keyboard, as the search screens do.
    auto *list = new QWidget(screen);
    list->setGeometry(0, 64, 375, 667 - 64);
    list->setStyleSheet(QStringLiteral("background: rgb(220, 235, 255);"));
    list->setAttribute(Qt::WA_StyledBackground);
    // Behind the form's widgets, so that the list does not cover them.
    list->lower();
    list->show();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // This one notification is posted for showing and for hiding, so a single observer handles
    // both ways.
    center.addObserver(list, Keyboard::kWillChangeFrameNotification, [list, this](const Notification &n) {
        const QRect keyboard = n.userInfo.value(Keyboard::kFrameEndUserInfoKey).toRect();
        // With the keyboard up its top is 451, giving a height of 451 - 64 = 387; when it hides,
        // the end frame's top is 667 and the list gets its full 603 back.
        const int bottom = qMin(window->height(), keyboard.top());
        list->setGeometry(0, 64, 375, bottom - 64);
    });
    focus(screen->notes);
    EXPECT_EQ(list->geometry(), QRect(0, 64, 375, 667 - 216 - 64));
    ui::screenshot(QStringLiteral("platform-keyboard-up"), window.get());
    screen->notes->clearFocus();
    EXPECT_EQ(list->geometry(), QRect(0, 64, 375, 667 - 64));
}

// A focused input deleted with the row around it (a list made again): a screen that lays itself
// out when the keyboard goes walks its widgets, and must not meet the row's half-emptied children.
TEST_F(KeyboardTest, AnInputDeletedWithItsRowHidesTheKeyboardOnceTheRowIsGone) {
    auto *row = new QWidget(screen);
    row->setGeometry(0, 420, 375, 80);
    new QWidget(row);  // deleted first, so the field goes while its row's list has an empty place
    auto *field = new QTextEdit(row);
    field->setGeometry(10, 10, 200, 60);
    row->show();
    // Turns null when the row is destroyed, so the observer can record whether the row still stood
    // when the hide was announced.
    QPointer<QWidget> watched(row);
    QList<bool> rowAliveAtHide;
    NotificationCenter::defaultCenter().addObserver(&owner_, Keyboard::kWillHideNotification, [&](const Notification &) {
        rowAliveAtHide.append(!watched.isNull());
        (void)screen->findChildren<QWidget *>();  // what a layout pass may do
    });
    focus(field);
    events.clear();
    delete row;
    // The hide need not come inside the delete, so the event loop gets time to run. The single
    // false expected below also means that it was announced exactly once.
    ASSERT_TRUE(ui::waitFor([&] { return names() == kKeyboardWillHide; }));
    EXPECT_EQ(rowAliveAtHide, QList<bool>{false});
    EXPECT_EQ(Keyboard::shared().input(), nullptr);
}

TEST_F(KeyboardTest, FocusFollowsThePhonesFirstResponder) {
    // Activating the window gave the focus to nothing, not to its first field.
    EXPECT_EQ(QApplication::focusWidget(), window.get());
    EXPECT_FALSE(Keyboard::shared().isVisible());

    // Resigning hands the focus back to the window.
    focus(screen->name);
    screen->name->clearFocus();
    EXPECT_EQ(QApplication::focusWidget(), window.get());

    // Another window becomes active and this one again: the field that had the keyboard has it
    // again, as an app coming back to the foreground.
    focus(screen->remark);
    QWidget other;
    other.resize(100, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, ui::scaledMs(5000)));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), ui::scaledMs(5000)));
    EXPECT_EQ(Keyboard::shared().input(), screen->remark);

    // The field's screen goes off screen: the field resigns instead of passing the focus on to a
    // field of the next screen.
    events.clear();
    auto *next = new KeyboardFormScreen;
    window->setRootViewController(next);
    EXPECT_EQ(names(), kKeyboardWillHide);
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // The new screen's fields exist only after its viewDidLoad, so this check needs the swap to
    // have loaded its view.
    EXPECT_FALSE(next->name->hasFocus());
}

// Works without the fixture, whose window is already active before a test can set any focus.
TEST(KeyboardPending, AFieldFocusedBeforeItsWindowShowsGetsTheKeyboardOnActivation) {
    Window window(QSize(375, 667));
    auto *screen = new KeyboardFormScreen;
    window.setRootViewController(screen);
    // Creates the fields now; until then notes is null and could not be given the focus.
    screen->loadViewIfNeeded();
    // In a window not yet active Qt only remembers this widget as the one to focus; it gets the
    // real focus, and with it the keyboard, on activation.
    screen->notes->setFocus();
    window.makeKeyAndVisible();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, ui::scaledMs(5000)));
    EXPECT_EQ(Keyboard::shared().input(), screen->notes);
    EXPECT_EQ(window.keyboardFrame(), QRect(0, 667 - 216, 375, 216));
}

TEST_F(KeyboardTest, AFocusedInputGetsItsCompositionTracker) {
    focus(screen->name);
    // Preedit text with nothing committed: QLineEdit::text() would still be empty, whereas
    // currentText counts the unfinished "zhong". The test sets up no tracking itself; focusing the
    // field has to be enough.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(screen->name, &composing);
    EXPECT_TRUE(TextInput::isComposing(screen->name));
    EXPECT_EQ(TextInput::currentText(screen->name), QStringLiteral("zhong"));
}

}  // namespace
