// The signature editor: the starting text and its counter, the 30-character cut for typing,
// pasting and a Chinese composition, and the save with its notifications.

#include "MeFixture.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "me/profile/QX_SignatureController.h"
#include "me/profile/QX_SignatureView.h"
#include "platform/ui/TextInput.h"
#include "uikit/QX_PlaceholderTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTextDocument>

#include <cmath>

namespace {

using namespace metest;

// Sends one event that carries only preedit text, so the letters show in the field while nothing
// has entered its document yet. The Cursor attribute puts the caret after the last letter, and its
// length of 1 keeps the caret visible. sendEvent delivers before it returns, so an event on the
// stack is enough.
void signaturePreedit(QWidget *input, const QString &preedit) {
    QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1)});
    QApplication::sendEvent(input, &event);
}

// Ends the composition the way picking a candidate does: the empty preedit takes the letters away
// and the commit string goes in at the caret, both in the same event.
void signatureCommit(QWidget *input, const QString &commit) {
    QInputMethodEvent event(QString(), {});
    event.setCommitString(commit);
    QApplication::sendEvent(input, &event);
}

class SignatureTest : public MeTest {
protected:
    // The composition test switches the keyboard to Chinese. Putting it back here, and not at the
    // end of that test, also covers a run that left early at a failed ASSERT.
    void TearDown() override {
        ui::useEnglishKeyboard();
        MeTest::TearDown();
    }
    // Pushes the editor onto a plain root page, so the stack holds two pages and a closed editor
    // shows as a stack of one. show() has to come first because the push goes through nav_, and
    // the text is set before the push so that the page opens with it.
    QX_SignatureController *openEditor(const QString &start) {
        show(new ViewController);
        editor_ = new QX_SignatureController;
        editor_->setSignatureStr(start);
        nav_->pushViewController(editor_, false);
        ui::spin();
        return editor_;
    }
    [[nodiscard]] QX_PlaceholderTextView *field() const { return editor_->signView()->textView(); }
    [[nodiscard]] QString counter() const { return editor_->signView()->countLab()->text(); }
    [[nodiscard]] QString text() const { return editor_->signView()->text(); }
    // Typed and pasted text goes in at the caret, so the caret is moved behind the existing text.
    // The move also drops a selection, which the new text would otherwise replace.
    void focusAtEnd() {
        field()->setFocus();
        field()->moveCursor(QTextCursor::End);
        ui::spin();
    }

    // Set by openEditor(), which must run before field(), counter() or text(), as they use the
    // pointer unchecked. Tests that delete the window in a loop open a new editor before they use
    // it again.
    QX_SignatureController *editor_ = nullptr;
};

TEST_F(SignatureTest, StartingTextAndCounter) {
    struct Case {
        const char *what;
        QString start;
        QString shown;
        const char *count;
    };
    const QString thirty(30, QChar(u'字'));
    const QString thirtyFive(35, QChar(u'字'));
    // The counter is 30 minus the length in UTF-16 units. In the last row 好 takes one unit and the
    // emoji two, so 30 - 3 = 27. The row's placeholder and a blank text open as an empty field,
    // while 35 characters are kept whole and give -5.
    const Case cases[] = {
        {"the row's placeholder", QStringLiteral("这家伙很懒，还没有个性签名"), QString(), "30"},
        {"blank", QStringLiteral("   "), QString(), "30"},
        {"thirty", thirty, thirty, "0"},
        {"longer from the server", thirtyFive, thirtyFive, "-5"},
        {"an emoji counts two", QStringLiteral("好😀"), QStringLiteral("好😀"), "27"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openEditor(c.start);
        EXPECT_EQ(text(), c.shown);
        EXPECT_EQ(counter(), QString::fromUtf8(c.count));
        // Only this start drives the counter below zero, so here the page itself is searched for
        // "-5" as well as the label's text.
        if (c.start == thirtyFive) {
            EXPECT_FALSE(ui::screenshot("signature_negative_counter").isEmpty());
            EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("-5")));
        }
        // Each case gets a window of its own. The pointer is cleared at once so that no later step
        // meets the deleted window.
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// A signature the server holds, far longer than 30 characters, shows whole: every line of it in
// the field, which grows with it (the page scrolls), and the counter below the text, never over it.
TEST_F(SignatureTest, ALongSignatureShowsWholeAndTheCounterCoversNoneOfIt) {
    // The sentence has 48 characters, so eight copies make 384 and the cut leaves 307. The counter
    // then reads 30 - 307 = -277.
    const QString start = QStringLiteral("把校园装进口袋 keep the campus in your pocket, 每天进步一点点。").repeated(8).left(307);
    ASSERT_EQ(start.size(), 307);
    openEditor(start);
    EXPECT_EQ(text(), start);
    EXPECT_EQ(counter(), QStringLiteral("-277"));
    QWidget *shown = field()->viewport();
    // The document's height is a fraction, so it is rounded up: a last line that reaches partly
    // into a pixel row still counts as text.
    const int textHeight = int(std::ceil(field()->document()->size().height()));
    EXPECT_LE(textHeight, shown->height()) << "the field holds the whole text";
    // The rectangle starts at the viewport's corner but takes the document's height, so it covers
    // the text itself and not the free space below it.
    const QRect text(ui::rectInWindow(shown).topLeft(), QSize(shown->width(), textHeight));
    const QRect count = ui::rectInWindow(editor_->signView()->countLab());
    EXPECT_FALSE(text.intersects(count)) << "the counter stands clear of the text";
    EXPECT_EQ(ui::drawnText(editor_->signView()->countLab()), QStringLiteral("-277"));
    // The finger brings the counter into view, below the last line.
    ui::scrollIntoView(editor_->signView()->countLab());
    EXPECT_TRUE(ui::showsAboveKeyboard(editor_->signView()->countLab()));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("signature_long_from_the_server");
}

TEST_F(SignatureTest, TypingAndPastingAreCutToThirty) {
    // The field starts exactly full, so a single typed letter is already one too many and must
    // vanish.
    openEditor(QString(30, QLatin1Char('a')));
    focusAtEnd();
    ui::type(field(), "b");
    ui::spin();
    EXPECT_EQ(text(), QString(30, QLatin1Char('a')));
    EXPECT_EQ(counter(), QStringLiteral("0"));

    field()->clear();
    ui::spin();
    EXPECT_EQ(counter(), QStringLiteral("30"));
    // The pasted letter differs from the one used before, so leftovers of the first half cannot
    // pass for the result. Of the 40 letters, 30 stay and the counter is back at 0.
    QApplication::clipboard()->setText(QString(40, QLatin1Char('x')));
    focusAtEnd();
    field()->paste();
    ui::spin();
    EXPECT_EQ(text(), QString(30, QLatin1Char('x')));
    EXPECT_EQ(counter(), QStringLiteral("0"));
}

// Under Chinese input a composition may run past 30 while it is picked; the commit is cut.
TEST_F(SignatureTest, CompositionIsCutOnlyOnceCommitted) {
    ui::useChineseKeyboard();
    openEditor(QString(28, QChar(u'字')));
    focusAtEnd();
    signaturePreedit(field(), QStringLiteral("zhongguoren"));
    ui::spin();
    // 28 characters and the 11 letters being composed make 39. The editor's own text() leaves the
    // composition out, so the counter stays at 30 - 28 = 2.
    EXPECT_EQ(TextInput::currentText(field()).size(), 39);
    EXPECT_EQ(text(), QString(28, QChar(u'字')));
    EXPECT_EQ(counter(), QStringLiteral("2"));
    // Three characters are committed with room for two, so the third is dropped.
    signatureCommit(field(), QStringLiteral("中国人"));
    ui::spin();
    EXPECT_EQ(text(), QString(28, QChar(u'字')) + QStringLiteral("中国"));
    EXPECT_EQ(counter(), QStringLiteral("0"));
}

// A loaded signature over 30 goes back whole when untouched; blanks go as the empty text. The
// personal page hears the text first, then the me tab, then the editor closes.
TEST_F(SignatureTest, SaveSendsTheTextAndNotifiesInOrder) {
    struct Case {
        const char *what;
        QString start;
        QString sent;
    };
    const QString thirtyFive(35, QChar(u'字'));
    for (const Case &c : {Case{"long and untouched", thirtyFive, thirtyFive}, Case{"spaces", QStringLiteral("  x"), QString()}}) {
        SCOPED_TRACE(c.what);
        openEditor(c.start);
        // The start text with leading spaces only marks this case. The field is then overwritten
        // with four blanks, which must be sent as an empty value.
        if (c.start.startsWith(QLatin1Char(' '))) {
            field()->setPlainText(QStringLiteral("    "));
        }
        QStringList heard;
        QObject owner;
        for (const char *name : {"SignatureNotification", "queryPersonalInfo"}) {
            NotificationCenter::defaultCenter().addObserver(
                &owner, QString::fromLatin1(name), [&heard, this](const Notification &note) {
                    // Each entry holds the name, the text sent along and whether the editor was
                    // still on top at that moment. That last part proves that both notifications
                    // come before the editor closes. queryPersonalInfo carries no text, hence the
                    // two colons in a row in the expected entry.
                    heard << note.name + QLatin1Char(':') + note.userInfo.value(QStringLiteral("object")).toString() +
                                 (nav_->topViewController() == editor_ ? QStringLiteral(":open") : QStringLiteral(":closed"));
                });
        }
        server_.on(kPersonalModule, "updatesignature.json", ok({}, QStringLiteral("修改成功")));
        // The server serves both cases, so the earlier requests are dropped here. Otherwise
        // first() below could return the save of the case before.
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
        ASSERT_TRUE(waitForSent("updatesignature.json"));
        ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "editor closed"));
        EXPECT_EQ(formOf(sent("updatesignature.json").first()), (QStringList{"userId=25", "signature=" + c.sent}));
        EXPECT_EQ(heard, (QStringList{"SignatureNotification:" + c.sent + ":open", "queryPersonalInfo::open"}));
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

TEST_F(SignatureTest, RefusedSaveKeepsTheEditorAndCancelNeverAsks) {
    openEditor(QStringLiteral("旧的"));
    focusAtEnd();
    ui::type(field(), "abc");
    // The server now refuses the save with a text of its own, which must reach the user while the
    // editor stays open with the typed letters.
    server_.on(kPersonalModule, "updatesignature.json", refused(QStringLiteral("含有敏感词")));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(waitForNotice(QStringLiteral("含有敏感词")));
    EXPECT_EQ(nav_->topViewController(), editor_);
    EXPECT_EQ(text(), QStringLiteral("旧的abc"));
    // The text differs from the loaded one at this point, yet cancelling closes the page without a
    // question.
    ASSERT_TRUE(ui::tap(QStringLiteral("cancelBtn")));
    ui::spin();
    EXPECT_EQ(ui::visibleAlert(), nullptr);
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    // Waits for requests still on their way before counting, or a late one would be missed. The
    // one that counts is the refused save.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent("updatesignature.json").size(), 1);
}

}  // namespace
