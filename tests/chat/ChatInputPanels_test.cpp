/*
 * Drives the panels that take the keyboard's place under the chat's input bar, with simulated taps
 * and drags, and checks their layout, paging, selection and what they report back. The fixture
 * builds an emoji keyboard with a recording spy as both its data source and its delegate, so a tap
 * travels from a page button or the strip through the keyboard into the spy's fields. The emoji
 * come from a table in the app bundle, which a test may replace before it builds a keyboard and
 * which is put back at the end. Other tests use the dots, the strip, the more panel or the whole
 * input bar directly. Expected positions are worked out for a screen of 375 x 667 with panels 216
 * high, and slides are finished by moving the test clock on, not by waiting.
 */
#include "ChatRenderFixture.h"

#include "chat/KeloEmojiKeyboardView.h"
#include "chat/MessageInputView.h"
#include "chat/KeloEmojiPageView.h"
#include "chat/KeyboardPageControl.h"
#include "chat/MessageInputViewAddMore.h"
#include "chat/UIEaseTabBar.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitButton.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>

#include <functional>
#include <limits>

namespace {

// The input bar's side of the keyboard.
struct EmojiBarSpy : KeloEmojiKeyboardViewDataSource, KeloEmojiKeyboardViewDelegate {
    QPixmap emojiKeyboardViewImageForSelectedCategory(KeloEmojiKeyboardView *, int category) override {
        // Only category 0 has a picture; for another index the keyboard gets a null pixmap.
        return category == 0 ? Images::named(QStringLiteral("keyboard_emotion_emoji.png")) : QPixmap();
    }
    QPixmap emojiKeyboardViewImageForNonSelectedCategory(KeloEmojiKeyboardView *, int category) override {
        return category == 0 ? Images::named(QStringLiteral("keyboard_emotion_emoji.png")) : QPixmap();
    }
    QPixmap backSpaceButtonImageForEmojiKeyboardView(KeloEmojiKeyboardView *) override {
        return Images::named(QStringLiteral("keyboard_emotion_delete"));
    }
    void emojiKeyBoardView(KeloEmojiKeyboardView *, const QString &emoji) override {
        used << emoji;
        // Copied during the callback, because a look at the list after the tap could not tell
        // whether it was updated before or after the delegate was called. Each use overwrites the
        // copy of the one before.
        recentsWhenUsed = KeloEmojiKeyboardView::recentEmojis();
    }
    void emojiKeyBoardViewDidPressBackSpace(KeloEmojiKeyboardView *) override { ++backspaces; }
    void emojiKeyBoardViewDidPressSendButton(KeloEmojiKeyboardView *) override { ++sends; }

    QStringList used;
    QStringList recentsWhenUsed;
    int backspaces = 0;
    int sends = 0;
};

// Keeps the tags in the order of the taps, so a test can check both which item was reported and
// when.
struct MorePanelSpy : viewAddMoreDelegate {
    void addMoreItemClick(QX_KitButton *button) override { tags << UIView_Common::tag(button); }
    QList<qint64> tags;
};

class ChatInputPanelsTest : public chatrender::ChatRenderTest {
protected:
    void TearDown() override {
        // A non-empty saved path is the sign that a test replaced the bundle. The path goes back
        // first, so that the emoji list asked for next is the original bundle's; the list itself
        // is not needed here.
        if (!savedBundle_.isEmpty()) {
            Container::setBundle(savedBundle_);
            (void)KeloEmojiKeyboardView::emojis();
        }
        ChatRenderTest::TearDown();
    }
    // A bundle whose emoji table holds `count` emoji (none at all for -1).
    void useEmojiBundle(int count) {
        // Saved on the first call only: a test that goes from 20 to 21 to -1 would otherwise
        // remember its own temporary bundle as the original.
        if (savedBundle_.isEmpty()) {
            savedBundle_ = Container::bundle();
        }
        // The count is part of the folder name, so tables of different sizes within one test do
        // not overwrite each other.
        const QString bundle = Container::tmp() + QStringLiteral("/bundle%1").arg(count);
        QDir().mkpath(bundle);
        // For -1 the folder is made but stays without a table; 0 would write a table with an empty
        // list, which is another case.
        if (count >= 0) {
            QVariantList emoji;
            // Consecutive code points from U+1F600 give distinct emoji; a count of 21 ends at
            // U+1F614. They lie above U+FFFF, so each takes two UTF-16 units and has to be built
            // from UCS-4.
            for (int i = 0; i < count; ++i) {
                { const char32_t code = char32_t(0x1F600 + i); emoji << QString::fromUcs4(&code, 1); }
            }
            // A failed assertion leaves only this helper, before the bundle is switched; the
            // calling test runs on.
            ASSERT_TRUE(PropertyList::writeFile(bundle + "/emotion_list.plist", QVariantMap{{"emoji", emoji}}));
        }
        Container::setBundle(bundle);
    }
    KeloEmojiKeyboardView *keyboard() {
        // Uses the window already shown, if there is one, so a test can build several keyboards
        // one after the other on the same screen. The panel covers the bottom 216 points, from y =
        // 451.
        ViewController *screen = root_ ? root_ : showWindow();
        auto *view = new KeloEmojiKeyboardView(QRect(0, 667 - 216, 375, 216), &bar_, false, screen);
        view->setDelegate(&bar_);
        view->show();
        ui::processEvents();
        return view;
    }
    // The page's button list includes the backspace, so callers compare only the leading entries
    // with the emoji they expect.
    static QStringList titles(const KeloEmojiPageView *page) {
        QStringList out;
        for (QX_KitButton *button : page->buttons()) {
            out << button->title();
        }
        return out;
    }

    EmojiBarSpy bar_;
    // Empty until the first switch of the bundle; TearDown relies on that.
    QString savedBundle_;
};

}  // namespace

// A page has 21 cells, and the last one, index 20, belongs to the backspace. The page count is
// therefore the emoji count divided by 20, rounded up.
TEST_F(ChatInputPanelsTest, EmojiPagesHoldTwentyAndTheBackspace) {
    EXPECT_EQ(KeloEmojiKeyboardView::numberOfPagesForCount(0), 0);
    EXPECT_EQ(KeloEmojiKeyboardView::numberOfPagesForCount(20), 1);
    EXPECT_EQ(KeloEmojiKeyboardView::numberOfPagesForCount(21), 2);

    KeloEmojiKeyboardView *view = keyboard();
    const QStringList all = view->emojiListOfCategory(QStringLiteral("emoji"));
    // With 41 emoji the first two pages are full and a third exists, which the checks on the first
    // page and on the number of page views below need.
    ASSERT_GE(all.size(), 41);
    EXPECT_EQ(view->category(), QStringLiteral("emoji"));
    EXPECT_EQ(view->numberOfPages(), int((all.size() + 19) / 20));
    EXPECT_EQ(view->pageControl()->numberOfPages(), view->numberOfPages());
    // Pages 0 and 1 are ready, with the cells in order and the backspace at the bottom right.
    const QList<KeloEmojiPageView *> pages = view->pageViews();
    // Two views although there are at least three pages: only the page shown and its neighbour are
    // built. On page 0 there is no neighbour to the left.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(titles(pages.first()).mid(0, 20), all.mid(0, 20));
    QX_KitButton *back = pages.first()->backSpaceButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geometry(), pages.first()->cellFrame(20));
    EXPECT_EQ(UIView_Common::tag(back), KeloEmojiPageView::kBackSpaceTag);
    // Geometry: pager above the dots above the 36-point strip.
    const QSizeF dots = view->pageControl()->sizeForNumberOfPages(view->numberOfPages());
    EXPECT_EQ(view->easeTabBar()->geometry(), QRect(0, 180, 375, 36));
    // The pager gets what the strip and the dots leave over; the 20 is 10 points above the dots
    // and 10 below them.
    EXPECT_EQ(view->scrollView()->geometry(), QRect(0, 0, 375, qRound(216 - 36 - dots.height() - 20)));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The dots end at 170, 10
    // points above the strip at 180.
    EXPECT_EQ(view->pageControl()->geometry().bottom() + 1, 216 - 36 - 10);
    // Twenty-one cells in three rows make seven across: 375 / 7 is 53.57, kept as 53.
    EXPECT_EQ(pages.first()->buttonSize(), QSizeF(53, std::floor(view->scrollView()->height() / 3.0)));
    ui::screenshot(QStringLiteral("chat_emoji_keyboard"));
}

TEST_F(ChatInputPanelsTest, TwentyEmojiMakeOnePageWithoutDotsAndTwentyOneMakeTwo) {
    // The table has to be in place before the keyboard is built, here and in the two cases that
    // follow.
    useEmojiBundle(20);
    KeloEmojiKeyboardView *one = keyboard();
    EXPECT_EQ(one->numberOfPages(), 1);
    EXPECT_EQ(one->pageControl()->intrinsicContentSize().height(), 0);
    delete one;

    useEmojiBundle(21);
    KeloEmojiKeyboardView *two = keyboard();
    EXPECT_EQ(two->numberOfPages(), 2);
    const QList<KeloEmojiPageView *> pages = two->pageViews();
    ASSERT_EQ(pages.size(), 2);
    // The order of the page views is not relied on; the second page is the one further right.
    KeloEmojiPageView *second = pages.at(1)->x() > pages.at(0)->x() ? pages.at(1) : pages.at(0);
    EXPECT_EQ(second->buttons().size(), 2) << "one emoji and the backspace";
    EXPECT_EQ(second->buttons().first()->geometry(), second->cellFrame(0));
    // The backspace keeps the last cell however few emoji the page holds: here cells 1 to 19 stay
    // empty between the two buttons.
    EXPECT_EQ(second->backSpaceButton()->geometry(), second->cellFrame(20));
    delete two;

    useEmojiBundle(-1);
    KeloEmojiKeyboardView *none = keyboard();
    EXPECT_EQ(none->numberOfPages(), 0);
    EXPECT_TRUE(none->pageViews().isEmpty());
}

TEST_F(ChatInputPanelsTest, UsedEmojiGoToTheRecentListFirst) {
    KeloEmojiKeyboardView *view = keyboard();
    KeloEmojiPageView *page = view->pageViews().first();
    const QString first = page->buttons().at(0)->title();
    const QString second = page->buttons().at(1)->title();
    // Before the third tap the list reads second, first. That tap moves the first emoji back to
    // the front without listing it twice, so the spy would have seen the old order if the list
    // were updated after the callback.
    ui::tap(page->buttons().at(0));
    ui::tap(page->buttons().at(1));
    ui::tap(page->buttons().at(0));
    EXPECT_EQ(bar_.used, (QStringList{first, second, first}));
    EXPECT_EQ(bar_.recentsWhenUsed, (QStringList{first, second})) << "recorded before the bar hears of it";
    EXPECT_EQ(KeloEmojiKeyboardView::recentEmojis(), (QStringList{first, second}));

    // With the two tapped emoji these make 53 different entries for a list that holds 50. The
    // oldest three drop out: both tapped ones and e0, which leaves e50 down to e1.
    for (int i = 0; i < 51; ++i) {
        view->setInRecentsEmoji(QStringLiteral("e%1").arg(i));
    }
    const QStringList recents = KeloEmojiKeyboardView::recentEmojis();
    EXPECT_EQ(recents.size(), 50);
    EXPECT_EQ(recents.first(), QStringLiteral("e50"));
    EXPECT_EQ(recents.last(), QStringLiteral("e1"));
    UserDefaults::reset();
    EXPECT_EQ(KeloEmojiKeyboardView::recentEmojis().size(), 50) << "kept in the settings";

    ui::tap(page->backSpaceButton());
    EXPECT_EQ(bar_.backspaces, 1);
    ui::tap(view->easeTabBar()->sendButton());
    EXPECT_EQ(bar_.sends, 1);
}

TEST_F(ChatInputPanelsTest, SwipingPagesMovesTheDotsAndTheDotsMoveThePages) {
    KeloEmojiKeyboardView *view = keyboard();
    // The drag goes to page 1 and the tap on the dots to page 2, so a third page must exist.
    ASSERT_GE(view->numberOfPages(), 3);
    ScrollView *pager = view->scrollView();
    ui::dragScrollView(pager, QPoint(375, 0));
    ui::processEvents();
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(pager->contentOffset().x(), 375);
    // Dividing a view's x by the page width gives its page number. The numbers are sorted because
    // views may be reused for other pages in no fixed order; on a middle page both neighbours are
    // in place.
    QList<int> placed;
    for (KeloEmojiPageView *page : view->pageViews()) {
        placed << page->x() / 375;
    }
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (QList<int>{0, 1, 2}));

    // A tap right of the dots' middle steps one page on.
    KeyboardPageControl *dots = view->pageControl();
    ui::tap(dots, QPoint(dots->width() - 1, dots->height() / 2));
    ui::processEvents();
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(pager->contentOffset().x(), 750);
    const QStringList expected = view->emojiTextsForPage(2);
    // Stays false when no view lies at x = 750, so a page that was never put in place fails the
    // test just as wrong emoji do. Only the leading titles are compared, since the backspace comes
    // after them.
    bool shown = false;
    for (KeloEmojiPageView *page : view->pageViews()) {
        if (page->x() == 750) {
            shown = titles(page).mid(0, expected.size()) == expected;
        }
    }
    EXPECT_TRUE(shown);
}

TEST_F(ChatInputPanelsTest, TheStripSelectsOnceAndSends) {
    UIEaseTabBar bar(QRect(0, 0, 375, 36), {Images::named("keyboard_emotion_emoji.png"), QPixmap()},
                     {QPixmap(), QPixmap()});
    int changes = 0;
    bar.setSelectedIndexChangedBlock([&changes](UIEaseTabBar *) { ++changes; });
    EXPECT_EQ(bar.selectedIndex(), -1);
    EXPECT_EQ(bar.numOfTabs(), 2);
    // Selecting from code does not call the block: the count is still 0 after this call and a tap
    // on the same tab.
    bar.setSelectedIndex(0);
    EXPECT_EQ(bar.tabButtons().at(0)->backgroundColor(), QColor(0xe5, 0xe5, 0xe5));
    EXPECT_EQ(bar.tabButtons().at(1)->geometry(), QRect(60, 0, 60, 36));
    // The send button has the width of a tab and sits at the right edge: 375 - 60 = 315.
    EXPECT_EQ(bar.sendButton()->geometry(), QRect(315, 0, 60, 36));
    EXPECT_EQ(bar.sendButton()->title(), QStringLiteral("发送"));
    EXPECT_EQ(bar.sendButton()->backgroundColor(), QColor(0x17, 0x71, 0xF8));
    bar.show();
    ui::processEvents();
    ui::tap(bar.tabButtons().at(0));
    EXPECT_EQ(changes, 0) << "the selected tab ignores taps";
    ui::tap(bar.tabButtons().at(1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bar.selectedIndex(), 1);
    EXPECT_EQ(bar.tabButtons().at(0)->backgroundColor(), QColor(Qt::transparent));
}

TEST_F(ChatInputPanelsTest, KeyboardWaitsBelowTheKeyWindowAndSlidesUp) {
    showWindow();
    auto *box = new QTextEdit(root_);
    box->setGeometry(45, 667 - 43, 250, 36);
    box->show();
    box->setFocus();
    auto *view = new KeloEmojiKeyboardView(QRect(0, 0, 375, 216), &bar_, false);
    // The view was built without a parent; this call makes it a child of the window and parks it
    // at y = 667, just out of sight, so that it can slide in.
    view->showInKeyWindow();
    EXPECT_EQ(view->parentWidget(), window_.data());
    EXPECT_EQ(view->geometry(), QRect(0, 667, 375, 216));
    // What the input bar does when its emoji button opens the panel.
    box->clearFocus();
    bool done = false;
    view->slideToY(667 - 216, 250, [&done] { done = true; });
    // The slide takes 250 ms, so moving the clock on by 300 carries it past its end, where the
    // callback runs.
    Clock::advance(300);
    ui::processEvents();
    EXPECT_TRUE(done);
    EXPECT_EQ(view->y(), 667 - 216);
    EXPECT_FALSE(box->hasFocus());
    ui::screenshot(QStringLiteral("chat_emoji_keyboard_in_window"));
}

namespace {

// Of the pictures `names`, the one `button` draws: the drawing it is nearest, pixel by pixel, to
// that of a button like it showing that picture.
QString drawnPicture(QPushButton *button, const QStringList &names) {
    // Both drawings are brought to the same format so that their pixels can be compared directly.
    const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QString nearest;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QString &name : names) {
        // The probe has the same parent, geometry, flatness and icon size as the button, which
        // leaves the picture as the main difference between the two drawings. It is destroyed at
        // the end of each pass, which also takes it off the parent.
        QPushButton probe(button->parentWidget());
        probe.setGeometry(button->geometry());
        probe.setFlat(button->isFlat());
        probe.setIcon(QIcon(Images::named(name)));
        probe.setIconSize(button->iconSize());
        const QImage like = probe.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (like.size() != drawn.size()) {
            continue;
        }
        qint64 distance = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = like.pixel(x, y);
                // Adds up the differences in red, green and blue and leaves alpha out. Equal
                // pixels add 0, a black one against a white one 765.
                distance += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            }
        }
        // On a tie the earlier name wins. If no probe could be compared, the result stays empty
        // and matches none of the names.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = name;
        }
    }
    return nearest;
}

}  // namespace

// The input bar's emoji button shows what a tap on it will do: the emoji picture while a tap opens
// the emoji panel, the keyboard's while the panel is open and a tap brings the keyboard back;
// whatever closes the panel (the text box tapped, the more panel, a close) gives the emoji picture
// back, and the next tap on it shows the panel.
TEST_F(ChatInputPanelsTest, TheEmojiButtonShowsWhatATapOnItDoes) {
    ViewController *screen = showWindow();
    MessageInputView *bar = MessageInputView::shareMessageInputView(QStringLiteral("25"), 0, {}, screen);
    bar->show();
    bar->showKeyWindow();
    ui::processEvents();
    const QString emoji = QStringLiteral("sk (8)");
    const QString keyboard = QStringLiteral("sk (10)");
    const auto shown = [&] { return drawnPicture(bar->btnEmoji(), {emoji, keyboard}); };
    // Finishes a running slide before positions and focus are read.
    const auto settle = [] {
        Clock::advance(300);
        ui::processEvents();
    };
    const int panelUp = 667 - 216;
    ASSERT_EQ(shown(), emoji);

    // One action and the state it must lead to. A step starts from where the one before it left
    // the bar, so the order of the table matters.
    struct Step {
        const char *what;
        std::function<void()> act;
        QString picture;
        bool panelShown;
        bool typing;  // the text box has the keyboard
    };
    // The actions are lambdas returning nothing, as ASSERT_TRUE requires; a failed one ends only
    // that action, and the checks after it still run.
    const Step steps[] = {
        {"the emoji button", [&] { ASSERT_TRUE(ui::tap(bar->btnEmoji())); }, keyboard, true, false},
        {"the text box", [&] { ASSERT_TRUE(ui::tap(bar->keyboardViewText())); }, emoji, false, true},
        {"the emoji button again", [&] { ASSERT_TRUE(ui::tap(bar->btnEmoji())); }, keyboard, true, false},
        {"the emoji button, back to the keyboard", [&] { ASSERT_TRUE(ui::tap(bar->btnEmoji())); }, emoji, false,
         true},
        {"the emoji button from the keyboard", [&] { ASSERT_TRUE(ui::tap(bar->btnEmoji())); }, keyboard, true, false},
        {"the more button", [&] { ASSERT_TRUE(ui::tap(bar->btnAddMore())); }, emoji, false, false},
        {"the emoji button from the more panel", [&] { ASSERT_TRUE(ui::tap(bar->btnEmoji())); }, keyboard, true,
         false},
        {"a close (a tap on the list)", [&] { bar->resignKeyboardFirstResponder(); }, emoji, false, false},
        {"the emoji button after the close", [&] { ASSERT_TRUE(ui::tap(bar->btnEmoji())); }, keyboard, true, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle();
        EXPECT_EQ(shown(), step.picture);
        // A closed panel is not removed but parked at the bottom edge of the screen, y = 667; an
        // open one starts at 451.
        EXPECT_EQ(bar->keboardViewEmoji()->y(), step.panelShown ? panelUp : 667);
        // With the emoji panel open the bar rests directly on top of it. In the other states its
        // place is not checked here.
        if (step.panelShown) {
            EXPECT_EQ(bar->y(), panelUp - MessageInputView::kBarHeight);
        }
        // The more panel and a close leave both the emoji panel hidden and the text box without
        // focus, so the two flags are not opposites.
        EXPECT_EQ(bar->keyboardViewText()->hasFocus(), step.typing);
    }
    ui::screenshot(QStringLiteral("chat_emoji_button_keyboard_picture"));
}

TEST_F(ChatInputPanelsTest, PageControlClampsStepsAndDrawsItsOwnPictures) {
    KeyboardPageControl control;
    control.resize(120, 36);
    EXPECT_EQ(control.indicatorDiameter(), 7);
    EXPECT_EQ(control.indicatorMargin(), 9);
    EXPECT_EQ(control.minHeight(), 36);
    control.setNumberOfPages(3);
    // Three dots of 7 points with two gaps of 9 between them: 39 wide, 7 high.
    EXPECT_EQ(control.sizeForNumberOfPages(3), QSizeF(2 * 9 + 3 * 7, 7));
    // Out of range values are clamped, not refused: with three pages 5 becomes 2 and -1 becomes 0,
    // and a negative page count becomes 0.
    control.setCurrentPage(5);
    EXPECT_EQ(control.currentPage(), 2);
    control.setCurrentPage(-1);
    EXPECT_EQ(control.currentPage(), 0);
    control.setNumberOfPages(-4);
    EXPECT_EQ(control.numberOfPages(), 0);

    // Whatever picture is given, the other pages use the control's own.
    control.setPageIndicatorImage(Images::named("keyboard_page_selected"));
    // Equal cache keys mean the very same pixmap, not merely one that looks alike.
    EXPECT_EQ(control.pageIndicatorImage().cacheKey(), Images::named("keyboard_page_unsel").cacheKey());
    control.setPageIndicatorMaskImage(Images::named("tupian"));
    EXPECT_EQ(control.pageIndicatorMaskImage().cacheKey(), Images::named("keyboard_page_sel").cacheKey());
    control.setCurrentPageIndicatorImage(Images::named("keyboard_page_selected"));
    // Once pictures are set, the size measured is 8 x 8 instead of the plain dot's 7.
    EXPECT_EQ(control.measuredIndicatorSize(), QSizeF(8, 8));

    // One page with hidesForSinglePage draws nothing and asks for no height.
    KeyboardPageControl single;
    single.setNumberOfPages(1);
    single.setHidesForSinglePage(true);
    EXPECT_EQ(single.intrinsicContentSize().height(), 0);
    single.resize(60, 20);
    const QImage nothing = single.grab().toImage();
    bool drawn = false;
    for (int x = 0; x < nothing.width(); ++x) {
        for (int y = 0; y < nothing.height(); ++y) {
            // A pixel counts as drawn only if it is neither fully transparent nor in the window's
            // background colour, since a grab may come back with either as its blank.
            drawn |= qAlpha(nothing.pixel(x, y)) > 0 && nothing.pixel(x, y) != single.palette().color(QPalette::Window).rgba();
        }
    }
    EXPECT_FALSE(drawn);
}

TEST_F(ChatInputPanelsTest, PageControlDrawsTheCurrentDotGreyWithoutATint) {
    ViewController *screen = showWindow();
    auto *control = new KeyboardPageControl(QRect(100, 300, 80, 20), screen);
    control->setNumberOfPages(3);
    control->setCurrentPage(1);
    control->show();
    ui::processEvents();
    // The area grabbed is exactly the control's, so the control's own coordinates for a dot can be
    // used on the image unchanged.
    const QImage image = window_->grab(QRect(100, 300, 80, 20)).toImage();
    const QRectF dot = control->pageRects().value(1);
    // value() gives an empty rectangle for a missing page, and the centre of that would test an
    // arbitrary pixel.
    ASSERT_FALSE(dot.isEmpty());
    EXPECT_EQ(QColor(image.pixel(dot.center().toPoint())).rgb() & 0xffffff, 0x787878u);
    EXPECT_EQ(control->rectForPageIndicator(1).x(), control->pageRects().value(1).x());
}

TEST_F(ChatInputPanelsTest, PageControlTapsStepJumpAndDefer) {
    ViewController *screen = showWindow();
    auto *control = new KeyboardPageControl(QRect(100, 300, 120, 36), screen);
    control->setNumberOfPages(3);
    control->setCurrentPage(2);
    control->show();
    ui::processEvents();
    QSignalSpy changed(control, &KeyboardPageControl::valueChanged);
    // The control is 120 wide, so x = 115 is right of the middle and asks for the next page. There
    // is none after page 2, yet the tap is still reported once.
    ui::tap(control, QPoint(115, 18));
    EXPECT_EQ(control->currentPage(), 2) << "the last page stays";
    EXPECT_EQ(changed.count(), 1);
    ui::tap(control, QPoint(5, 18));
    EXPECT_EQ(control->currentPage(), 1);

    control->setTapBehavior(KeyboardPageControl::TapJump);
    ui::processEvents();
    // In jump mode the tap must hit the dot itself, so its place is taken from the control. From
    // page 1, a tap on the first dot leads to page 0.
    const QRectF first = control->pageRects().value(0);
    ui::tap(control, first.center().toPoint());
    EXPECT_EQ(control->currentPage(), 0);

    // While display is deferred, a tap changes the current page at once but the dots go on showing
    // the old one, here 0, until they are told to update.
    control->setDefersCurrentPageDisplay(true);
    ui::tap(control, control->pageRects().value(2).center().toPoint());
    EXPECT_EQ(control->currentPage(), 2);
    EXPECT_EQ(control->displayedPage(), 0);
    control->updateCurrentPageDisplay();
    EXPECT_EQ(control->displayedPage(), 2);

    control->setName(QStringLiteral("最近"), 2);
    // Pages count from 0 in code but from 1 in the spoken text, so page 2 is read as the third of
    // three.
    EXPECT_EQ(control->accessibilityValue(), QStringLiteral("最近 - 第3页，共3页"));

    ScrollView pager;
    pager.resize(100, 50);
    pager.setContentSize(QSize(300, 50));
    // The pager is 100 wide, so page 1 starts at offset 100. In the other direction an offset of
    // 210, slightly past the start of page 2, still gives page 2.
    control->setCurrentPage(1);
    control->setScrollViewContentOffsetForCurrentPage(&pager, false);
    EXPECT_EQ(pager.contentOffset(), QPoint(100, 0));
    pager.setContentOffset(QPoint(210, 0));
    control->updatePageNumberForScrollView(&pager);
    EXPECT_EQ(control->currentPage(), 2);
}

TEST_F(ChatInputPanelsTest, MorePanelItemsForSingleAndCircleChats) {
    // Four items of 50 in a row leave 120 of 320 points for five gaps: 24 each. The columns then
    // start 74 apart, at 24, 98, 172 and 246. At a width of 375 the same sum gives 35.
    EXPECT_FLOAT_EQ(MessageInputViewAddMore::spacingForWidth(320), 24);
    MessageInputViewAddMore narrow(QRect(0, 0, 320, 216), true);
    QList<QPoint> places;
    QStringList names;
    QList<qint64> tags;
    for (MessageInputViewAddMoreItem *item : narrow.items()) {
        places << item->geometry().topLeft();
        names << item->title();
        tags << UIView_Common::tag(item);
        EXPECT_EQ(item->size(), QSize(50, 50));
    }
    EXPECT_EQ(places, (QList<QPoint>{{24, 25}, {98, 25}, {172, 25}, {246, 25}, {24, 116}, {98, 116}, {172, 116}, {246, 116}}));
    EXPECT_EQ(names, (QStringList{t("相机"), t("图片"), t("位置"), t("小视频"), t("语音聊天"), t("视频聊天"), t("名片"), t("文件")}));
    EXPECT_EQ(tags, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));

    ViewController *screen = showWindow();
    auto *circle = new MessageInputViewAddMore(QRect(0, 667 - 216, 375, 216), false, screen);
    MorePanelSpy spy;
    circle->setDelegae(&spy);
    circle->show();
    ui::processEvents();
    // The panel built with false has five items instead of eight. Tags name the item and not its
    // position: the card is fifth here but keeps tag 8.
    ASSERT_EQ(circle->items().size(), 5);
    MessageInputViewAddMoreItem *card = circle->items().last();
    EXPECT_EQ(card->title(), t("名片"));
    EXPECT_EQ(UIView_Common::tag(card), 8);
    // The fifth item starts the second row, so it is back in the first column.
    EXPECT_EQ(card->geometry().topLeft(), QPoint(qRound(35.0), 116));
    EXPECT_EQ(card->titleLabel()->text(), t("名片"));
    // The title is drawn below the item's 50 x 50 square, outside the item's own rectangle.
    EXPECT_GT(card->titleLabel()->geometry().top(), card->geometry().bottom());
    ui::tap(card);
    ui::tap(circle->items().first());
    EXPECT_EQ(spy.tags, (QList<qint64>{8, 1}));
    // Removed before the next panel takes the same place on the screen.
    delete circle;

    auto *single = new MessageInputViewAddMore(QRect(0, 667 - 216, 375, 216), true, screen);
    single->show();
    ui::processEvents();
    ui::screenshot(QStringLiteral("chat_more_panel"));
}
