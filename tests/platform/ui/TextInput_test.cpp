/*
 * Sends synthetic input-method events to a line edit, a rich text edit and a plain text edit, then
 * compares what the input's tracker reports with what the widget itself holds. The fixture builds
 * a fresh window for each parameterised test, and the test's integer picks the row of a table that
 * supplies the widget and the functions to set and read its text. Reports from the tracker collect
 * in a list, so tests can check the order of changes as well as the final text. A last test
 * without the fixture checks length cutting on a line edit that is not shown.
 */
#include "Ui.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

// The input method's events, as a Chinese input method sends them while the user spells "zhong"
// and then picks "中".
void sendTextInputPreedit(QWidget *input, const QString &preedit) {
    // The cursor attribute starts at the end of the preedit, so "zhong" puts it at 5; the length 1
    // makes the cursor visible, where 0 would hide it. An empty preedit makes an event that ends
    // the composition without committing text.
    QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                                    int(preedit.size()), 1)});
    // sendEvent delivers before it returns, so callers can check the result on the next line, and
    // the event may live on the stack.
    QApplication::sendEvent(input, &event);
}

// One event can carry both the commit and the next preedit. With the default empty preedit the
// commit closes the composition; with "jia" it commits and leaves a new composition open.
void sendTextInputCommit(QWidget *input, const QString &commit, const QString &nextPreedit = {}) {
    QInputMethodEvent event(nextPreedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(input, &event);
}

// Hides the differences between the widget classes from the tests. The functions of a row cast
// without checking, so they must be given only a widget made by the same row's make.
struct TextInputKind {
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<void(QWidget *, const QString &)> setText;
    std::function<QString(QWidget *)> widgetText;
};

const TextInputKind kTextInputKinds[] = {
    {"QLineEdit", [](QWidget *p) { return new QLineEdit(p); },
     [](QWidget *w, const QString &t) { static_cast<QLineEdit *>(w)->setText(t); },
     [](QWidget *w) { return static_cast<QLineEdit *>(w)->text(); }},
    {"QTextEdit",
     [](QWidget *p) {
         auto *edit = new QTextEdit(p);
         edit->setAcceptRichText(false);
         return edit;
     },
     [](QWidget *w, const QString &t) {
         auto *edit = static_cast<QTextEdit *>(w);
         edit->setPlainText(t);
         // setPlainText leaves the cursor at the start, and both preedit and commit go in at the
         // cursor. Without this move, "ab" followed by "zhong" would read "zhongab".
         // QLineEdit::setText puts the cursor at the end by itself.
         edit->moveCursor(QTextCursor::End);
     },
     [](QWidget *w) { return static_cast<QTextEdit *>(w)->toPlainText(); }},
    {"QPlainTextEdit", [](QWidget *p) { return new QPlainTextEdit(p); },
     [](QWidget *w, const QString &t) {
         auto *edit = static_cast<QPlainTextEdit *>(w);
         edit->setPlainText(t);
         edit->moveCursor(QTextCursor::End);
     },
     [](QWidget *w) { return static_cast<QPlainTextEdit *>(w)->toPlainText(); }},
};

class TextInputTest : public ::testing::TestWithParam<int> {
protected:
    // The window has to be active before the input can really hold the focus, which the focus test
    // relies on. If activation times out, the assertion leaves SetUp early and googletest skips
    // the test body, so the null tracker is not used.
    void SetUp() override {
        screen = std::make_unique<QWidget>();
        screen->resize(375, 667);
        const TextInputKind &kind = kTextInputKinds[GetParam()];
        input = kind.make(screen.get());
        input->setGeometry(10, 10, 300, 60);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get(), ui::scaledMs(5000)));
        input->setFocus();
        tracker = TextInput::of(input);
        // The tracker is also the context object, so the connection ends with it. Each report
        // stores the full text at that moment, composition included.
        QObject::connect(tracker, &TextInput::textChanged, tracker, [this] { seen.append(tracker->text()); });
    }
    [[nodiscard]] const TextInputKind &kind() const { return kTextInputKinds[GetParam()]; }

    // Declared first so that it outlives the screen: an input losing the focus as the screen goes
    // still reports the end of a composition to it.
    QStringList seen;
    // Owns the input too, as its Qt parent, so the raw pointer below must not be deleted
    // separately.
    std::unique_ptr<QWidget> screen;
    QWidget *input = nullptr;
    TextInput *tracker = nullptr;
};

TEST_P(TextInputTest, TheCompositionIsPartOfTheTextUntilCommitted) {
    kind().setText(input, QStringLiteral("ab"));
    // Drops whatever setting "ab" reported, so that the list compared below starts with the first
    // preedit.
    seen.clear();
    EXPECT_FALSE(tracker->isComposing());

    sendTextInputPreedit(input, QStringLiteral("zh"));
    sendTextInputPreedit(input, QStringLiteral("zhong"));
    EXPECT_TRUE(tracker->isComposing());
    EXPECT_TRUE(TextInput::isComposing(input));
    EXPECT_EQ(tracker->markedText(), QStringLiteral("zhong"));
    EXPECT_EQ(tracker->text(), QStringLiteral("abzhong"));
    EXPECT_EQ(tracker->committedText(), QStringLiteral("ab"));
    EXPECT_EQ(kind().widgetText(input), QStringLiteral("ab")) << "Qt keeps the composition out of its text";

    sendTextInputCommit(input, QStringLiteral("中"));
    EXPECT_FALSE(tracker->isComposing());
    EXPECT_EQ(tracker->text(), QStringLiteral("ab中"));
    EXPECT_EQ(kind().widgetText(input), QStringLiteral("ab中"));
    EXPECT_EQ(seen, (QStringList{"abzh", "abzhong", "ab中"})) << "one report per change, composition included";

    // A composition given up leaves the text as it was.
    sendTextInputPreedit(input, QStringLiteral("g"));
    sendTextInputPreedit(input, QString());
    EXPECT_EQ(seen, (QStringList{"abzh", "abzhong", "ab中", "ab中g", "ab中"}));
}

TEST_P(TextInputTest, TheTypingCutWaitsForTheCommit) {
    // A 15-unit field, cut on every change as the name fields are.
    QObject::connect(tracker, &TextInput::textChanged, tracker, [this] { tracker->cutToLength(15); });
    // Fills the field to one unit under the limit. The six letters of the composition then take it
    // to 20, which must stay whole until the commit.
    ui::type(input, QStringLiteral("abcdefghijklmn"));  // 14
    sendTextInputPreedit(input, QStringLiteral("guojia"));
    EXPECT_EQ(tracker->text(), QStringLiteral("abcdefghijklmnguojia")) << "not cut while composing";
    EXPECT_FALSE(tracker->cutToLength(15));

    // The commit makes 14 + 2 = 16 units, so the connected handler cuts one and only the first of
    // the two characters stays.
    sendTextInputCommit(input, QStringLiteral("国家"));
    EXPECT_EQ(kind().widgetText(input), QStringLiteral("abcdefghijklmn国"));
    EXPECT_EQ(tracker->text(), QStringLiteral("abcdefghijklmn国"));

    // A commit that starts the next composition at once: still composing, still not cut.
    kind().setText(input, QStringLiteral("abcdefghijklmn"));
    // The committed text is exactly 15 units here, and 18 with "jia". The next commit brings it to
    // 16 and the cut finally happens.
    sendTextInputCommit(input, QStringLiteral("国"), QStringLiteral("jia"));
    EXPECT_TRUE(tracker->isComposing());
    EXPECT_EQ(tracker->text(), QStringLiteral("abcdefghijklmn国jia"));
    sendTextInputCommit(input, QStringLiteral("家"));
    EXPECT_EQ(kind().widgetText(input), QStringLiteral("abcdefghijklmn国"));
}

TEST_P(TextInputTest, TheWidgetsOwnChangeSignalSeesTheCompositionState) {
    // Screens often listen to the widget itself; a commit that opens a new composition arrives
    // there while the widget takes the commit in.
    QList<bool> composingAtChange;
    auto record = [&] { composingAtChange.append(TextInput::isComposing(input)); };
    // Each class declares its own textChanged, with no common base signal to connect to, hence one
    // branch per class.
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        QObject::connect(line, &QLineEdit::textChanged, tracker, record);
    } else if (auto *text = qobject_cast<QTextEdit *>(input)) {
        QObject::connect(text, &QTextEdit::textChanged, tracker, record);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(input)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, tracker, record);
    }
    sendTextInputPreedit(input, QStringLiteral("guo"));
    sendTextInputCommit(input, QStringLiteral("国"), QStringLiteral("j"));
    sendTextInputCommit(input, QStringLiteral("家"));
    ASSERT_FALSE(composingAtChange.isEmpty());
    // Only the first and last entries are checked, so the test does not depend on how often each
    // widget signals. The first change must see a composition open, and the last, from the commit
    // with no new preedit, must see none.
    EXPECT_TRUE(composingAtChange.first());
    EXPECT_FALSE(composingAtChange.last());
}

TEST_P(TextInputTest, TextSetByTheProgramOrLosingTheFocusEndsTheComposition) {
    sendTextInputPreedit(input, QStringLiteral("zhong"));
    // Setting the text in mid-composition replaces everything: "zhong" is dropped and does not
    // join the new text.
    kind().setText(input, QStringLiteral("新"));
    EXPECT_FALSE(tracker->isComposing());
    EXPECT_EQ(tracker->text(), QStringLiteral("新"));

    sendTextInputPreedit(input, QStringLiteral("wen"));
    EXPECT_TRUE(tracker->isComposing());
    input->clearFocus();
    EXPECT_FALSE(tracker->isComposing());
    // The last report is the text without "wen", so losing the focus discards the composition
    // rather than committing it.
    EXPECT_EQ(seen.last(), QStringLiteral("新"));
}

// The input language follows what the user types with: a Chinese input method's composition (or
// the Chinese it commits) makes it "zh-Hans" and keeps it so while digits and punctuation go by;
// Latin letters typed on the keys make it "en-US" again.
TEST_P(TextInputTest, TheInputLanguageFollowsTheInputMethod) {
    // The language belongs to the shared keyboard and outlasts a single test, so it is reset here
    // and again at the end. Resetting before the connection below keeps this change out of the
    // count.
    ui::useEnglishKeyboard();
    int changes = 0;
    QObject::connect(&Keyboard::shared(), &Keyboard::primaryLanguageChanged, tracker, [&changes] { ++changes; });
    EXPECT_EQ(tracker->primaryLanguage(), "en-US");
    QTest::keyClicks(input, QStringLiteral("ab"));
    EXPECT_EQ(tracker->primaryLanguage(), "en-US");
    EXPECT_EQ(changes, 0);

    sendTextInputPreedit(input, QStringLiteral("zhong"));
    EXPECT_EQ(tracker->primaryLanguage(), "zh-Hans") << "while composing";
    sendTextInputCommit(input, QStringLiteral("中"));
    EXPECT_FALSE(tracker->isComposing());
    EXPECT_EQ(tracker->primaryLanguage(), "zh-Hans") << "after the commit, with no marked text";
    QTest::keyClicks(input, QStringLiteral("1,"));
    EXPECT_EQ(Keyboard::shared().primaryLanguage(), "zh-Hans") << "digits and punctuation pass through";
    // The one change came with the preedit; the commit, the digit and the comma added none.
    EXPECT_EQ(changes, 1);

    QTest::keyClicks(input, QStringLiteral("x"));
    EXPECT_EQ(tracker->primaryLanguage(), "en-US");
    sendTextInputCommit(input, QStringLiteral("ok"));
    EXPECT_EQ(tracker->primaryLanguage(), "en-US") << "a commit of Latin text is no Chinese input";
    sendTextInputCommit(input, QStringLiteral("学校"));
    EXPECT_EQ(tracker->primaryLanguage(), "zh-Hans") << "Chinese committed without a composition";
    // The three changes are the preedit to Chinese, the typed "x" back to English, and the direct
    // commit to Chinese. Committing "ok" changed nothing.
    EXPECT_EQ(changes, 3);
    ui::useEnglishKeyboard();
}

// Range leaves out its end, so this gives the indexes 0, 1 and 2. It must grow with the table, or
// a new row would go untested.
INSTANTIATE_TEST_SUITE_P(Kinds, TextInputTest, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // The row's name becomes the end of the test's name, so it must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(kTextInputKinds[info.param].name);
                         });

TEST(TextInputCut, CountsUtf16UnitsAndNeverSplitsAPair) {
    QLineEdit edit;
    TextInput *tracker = TextInput::of(&edit);
    // The limit counts UTF-16 units. "ab" plus the emoji is 4 units, and a limit of 3 would fall
    // inside the pair, so the whole emoji goes and 2 units remain. With "a" before it, the pair
    // ends exactly at 3 and is kept.
    struct Case {
        QString text;
        int limit;
        QString kept;
    };
    const QString smile = QStringLiteral("😀");  // two UTF-16 units
    const Case cases[] = {
        {QStringLiteral("一二三"), 3, QStringLiteral("一二三")},
        {QStringLiteral("一二三四"), 3, QStringLiteral("一二三")},
        {QStringLiteral("ab") + smile, 3, QStringLiteral("ab")},
        {QStringLiteral("ab") + smile, 4, QStringLiteral("ab") + smile},
        {QStringLiteral("a") + smile + QStringLiteral("b"), 3, QStringLiteral("a") + smile},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const Case &c : cases) {
        edit.setText(c.text);
        const bool cut = tracker->cutToLength(c.limit);
        EXPECT_EQ(edit.text(), c.kept) << c.text.toStdString() << " / " << c.limit;
        // The result is true only when the text really got shorter; text exactly at the limit
        // gives false.
        EXPECT_EQ(cut, c.kept != c.text) << c.text.toStdString() << " / " << c.limit;
    }
    EXPECT_EQ(TextInput::of(&edit), tracker) << "one tracker per input";
    EXPECT_FALSE(TextInput::isComposing(nullptr));
    EXPECT_EQ(TextInput::of(nullptr), nullptr);
}

}  // namespace
