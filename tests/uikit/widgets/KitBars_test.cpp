#include "KitTestSupport.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KeyboardInputView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_MenuView.h"
#include "uikit/QX_PopRemind.h"
#include "uikit/QX_UISearchBarAndButtonView.h"
#include "WaitLimit.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// A screen that listens to the search header, as a search screen does.
class SearchScreen : public QObject, public QX_UISearchBarButtonViewDelegate {
public:
    void searchBtnAction(QPushButton *button) override {
        searches.append(button ? QStringLiteral("button") : QStringLiteral("keyboard"));
    }
    void searchBtnActionSearchBar(QLineEdit *, const QString &text) override { texts.append(text); }
    QStringList searches;
    QStringList texts;
};

// A delegate that implements only the required search report.
class SearchOnly : public QObject, public QX_UISearchBarButtonViewDelegate {
public:
    void searchBtnAction(QPushButton *) override { ++count; }
    int count = 0;
};

class KeyboardListener : public QObject, public QX_KeyboardInputViewDelegate {
public:
    void dismissInputKeyBoard() override { ++count; }
    int count = 0;
};

class MenuListener : public QObject, public QX_MenuViewDelegate {
public:
    void menuViewClick(qint64 index) override { chosen.append(index); }
    QList<qint64> chosen;
};

class KitBarsTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = kit::makeScreen(); }
    std::unique_ptr<QWidget> screen_;
};

QX_UISearchBarAndButtonView *makeHeader(QWidget *parent) {
    auto *header = new QX_UISearchBarAndButtonView(QRect(0, 20, 375, 44), QRect(10, 7, 290, 30),
                                                   QRect(310, 7, 55, 30), parent);
    header->show();
    return header;
}

TEST_F(KitBarsTest, SearchHeaderReportsTypingKeyboardSearchAndButton) {
    auto *header = makeHeader(screen_.get());
    SearchScreen listener;
    header->setDelegate(&listener);
    EXPECT_EQ(header->searchBar()->placeholderText(), QStringLiteral("输入项目关键字、公司名称"));
    EXPECT_EQ(header->searchBtn()->title(), QStringLiteral("搜索"));
    EXPECT_EQ(header->searchBtn()->backgroundColor(), QColor(52, 141, 254));

    header->searchBar()->setFocus();
    QTest::keyClicks(header->searchBar(), QStringLiteral("java"));
    EXPECT_EQ(listener.texts, (QStringList{"j", "ja", "jav", "java"}));

    QTest::keyClick(header->searchBar(), Qt::Key_Return);
    EXPECT_EQ(listener.searches, QStringList{"keyboard"});
    EXPECT_FALSE(header->searchBar()->hasFocus());

    kit::tap(header->searchBtn());
    EXPECT_EQ(listener.searches, (QStringList{"keyboard", "button"}));
}

TEST_F(KitBarsTest, SearchHeaderCallsOnlyWhatTheDelegateHasAndOutlivesIt) {
    auto *header = makeHeader(screen_.get());
    {
        SearchOnly listener;
        header->setDelegate(&listener);
        QTest::keyClicks(header->searchBar(), QStringLiteral("ab"));
        kit::tap(header->searchBtn());
        EXPECT_EQ(listener.count, 1);
    }
    // The delegate is gone: nothing is called and nothing breaks.
    QTest::keyClicks(header->searchBar(), QStringLiteral("c"));
    kit::tap(header->searchBtn());
    EXPECT_EQ(header->delegate(), nullptr);
}

TEST_F(KitBarsTest, ButtonRestyleIgnoresTheColourGiven) {
    auto *header = makeHeader(screen_.get());
    header->setButtonBackGroundColorWithColor(Qt::red);
    EXPECT_EQ(header->searchBtn()->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(header->searchBtn()->titleColor(), QColor(Qt::black));
    EXPECT_EQ(header->searchBtn()->font().pixelSize(), 14);
}

TEST_F(KitBarsTest, KeyboardBarRidesOnTheKeyboardAndClosesIt) {
    auto *header = makeHeader(screen_.get());
    QX_KeyboardInputView *bar = header->keyboardInputView();
    QApplication::setActiveWindow(screen_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen_.get(), ui::scaledMs(5000)));
    header->searchBar()->clearFocus();
    EXPECT_FALSE(bar->isVisible()) << "no keyboard, no bar over the screen";

    header->searchBar()->setFocus();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // The keyboard reports the bar as part of its frame, so a screen that stays above the frame
    // is not covered by the bar.
    EXPECT_EQ(Keyboard::shared().frameIn(screen_.get()), QRect(0, 667 - 216 - 30, 375, 216 + 30));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 667 - 216 - 30, 375, 30));
    kit::screenshot(screen_.get(), QStringLiteral("uikit-searchheader-keyboardbar"));

    kit::tap(bar->keyboardButton());
    EXPECT_FALSE(header->searchBar()->hasFocus());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(KitBarsTest, KeyboardBarIsScreenWideAndAsksItsDelegate) {
    KeyboardListener listener;
    QX_KeyboardInputView bar(QRect(5, 5, 100, 100));
    EXPECT_EQ(bar.geometry(), QRect(0, 0, 375, 30));
    bar.show();
    kit::tap(bar.keyboardButton());  // no delegate: nothing happens
    bar.setKeyBoardDelegate(&listener);
    kit::tap(bar.keyboardButton());
    EXPECT_EQ(listener.count, 1);
}

TEST_F(KitBarsTest, MenuHeightAndChosenIndex) {
    MenuListener listener;
    QPointer<QX_MenuView> menu = new QX_MenuView(QRect(0, 64, 375, 603),
                                                 {"发布", "我的发布", "我的收藏"},
                                                 {"tupian", "tupian", "tupian"}, screen_.get());
    menu->setDelegagte(&listener);
    menu->show();
    EXPECT_EQ(menu->backView()->geometry(), QRect(375 - 130, 0, 130, 135));
    ASSERT_EQ(menu->buttons().size(), 3);
    EXPECT_EQ(menu->buttons()[2]->geometry(), QRect(0, 90, 130, 44));
    EXPECT_EQ(menu->buttons()[2]->imageRect(), QRectF((130 * 0.3 - 20) * 0.5, 12, 20, 20));
    kit::screenshot(screen_.get(), QStringLiteral("uikit-menuview"));

    kit::tap(menu->buttons()[2]);
    EXPECT_EQ(listener.chosen, QList<qint64>{2});
    kit::spin();
    EXPECT_TRUE(menu.isNull());
}

TEST_F(KitBarsTest, MenuTapOutsideThePanelOnlyRemovesIt) {
    MenuListener listener;
    QPointer<QX_MenuView> menu =
        new QX_MenuView(QRect(0, 64, 375, 603), {"发布", "收藏"}, {"tupian"}, screen_.get());
    menu->setDelegagte(&listener);
    menu->show();
    kit::tap(menu, QPoint(50, 300));
    kit::spin();
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(listener.chosen.isEmpty());
}

class PopRemindTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = new Window;
        root_ = new ViewController;
        edit_ = new ViewController;
        navigation_ = new NavigationController(root_);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        navigation_->pushViewController(edit_, false);
        kit::spin();
    }
    void TearDown() override {
        window_->hide();
        window_->deleteLater();
        kit::spin();
        Application::reset();
    }
    QPointer<Window> window_;
    NavigationController *navigation_ = nullptr;
    ViewController *root_ = nullptr;
    QPointer<ViewController> edit_;
};

TEST_F(PopRemindTest, WithoutEditsGoesBackAtOnce) {
    QX_PopRemind::popRemindWithIsEditing(false, edit_);
    kit::spin();
    EXPECT_EQ(navigation_->topViewController(), root_);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(PopRemindTest, WithEditsAsksAndCancelKeepsTheScreen) {
    QX_PopRemind::popRemindWithIsEditing(true, edit_);
    kit::spin();
    auto *alert = qobject_cast<AlertController *>(edit_->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(alert->message(), QStringLiteral("您是否放弃编辑？"));
    EXPECT_EQ(alert->actionTitles(), (QStringList{"取消", "确定"}));
    kit::screenshot(window_, QStringLiteral("uikit-popremind"));
    EXPECT_TRUE(alert->tapAction(QStringLiteral("取消")));
    kit::spin();
    EXPECT_EQ(navigation_->topViewController(), edit_.data());
}

TEST_F(PopRemindTest, ConfirmGoesBackWithTheGivenMessage) {
    QX_PopRemind::popRemindWithIsEditing(true, edit_, QStringLiteral("放弃发布？"));
    kit::spin();
    auto *alert = qobject_cast<AlertController *>(edit_->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QStringLiteral("放弃发布？"));
    EXPECT_TRUE(alert->tapAction(QStringLiteral("确定")));
    kit::spin();
    EXPECT_EQ(navigation_->topViewController(), root_);
}

}  // namespace
