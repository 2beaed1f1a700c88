#include "uikit/UIButton_Common.h"
#include "uikit/UILabel_configure.h"
#include "uikit/UIView_Category.h"
#include "uikit/UIView_Common.h"
#include "uikit/UIViewController_DismissKeyboard.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QList<QWidget *> taggedChildren(QWidget *view, qint64 tag) {
    QList<QWidget *> found;
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (UIView_Common::tag(child) == tag) {
            found << child;
        }
    }
    return found;
}

TEST(UIView_Common, FrameSettersChangeOneValue) {
    QWidget view;
    view.setGeometry(10, 20, 30, 40);
    UIView_Common::setX(&view, 5);
    UIView_Category::setY(&view, 6);
    UIView_Common::setWidth(&view, 70);
    UIView_Category::setH(&view, 80);
    EXPECT_EQ(view.geometry(), QRect(5, 6, 70, 80));
    EXPECT_EQ(UIView_Category::x(&view), 5);
    EXPECT_EQ(UIView_Category::h(&view), 80);
    EXPECT_EQ(UIView_Common::frameWithoutNavTab(), QRectF(0, 64, 375, 667 - 113));
    EXPECT_EQ(UIView_Common::frameWithoutNav(), QRectF(0, 64, 375, 667 - 64));
}

TEST(UIView_Common, HairlinesAreReplacedNotStacked) {
    QWidget view;
    view.resize(375, 44);
    UIView_Common::addLineUp(&view, true, true, Qt::red);
    UIView_Common::addLineUp(&view, true, true, Qt::red);
    const auto lines = taggedChildren(&view, UIView_Common::kLineTag);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->y(), 0);
    EXPECT_EQ(lines[1]->geometry().bottom(), 43);
    EXPECT_EQ(lines[0]->palette().color(QPalette::Window), QColor(Qt::red));
    UIView_Common::addLineUp(&view, true, false, Qt::red);
    EXPECT_EQ(taggedChildren(&view, UIView_Common::kLineTag).size(), 1);
    UIView_Common::addLineUp(&view, false, false, Qt::red);
    EXPECT_TRUE(taggedChildren(&view, UIView_Common::kLineTag).isEmpty());

    std::unique_ptr<QWidget> line(UIView_Common::lineViewWithPointYY(99, Qt::blue));
    EXPECT_EQ(line->geometry(), QRect(0, 99, 375, 1));
}

TEST(UIView_Common, RemoveViewWithTagLeavesDeeperDescendants) {
    QWidget view;
    auto *direct = new QWidget(&view);
    auto *holder = new QWidget(&view);
    auto *deep = new QWidget(holder);
    UIView_Common::setTag(direct, 7);
    UIView_Common::setTag(deep, 7);
    auto *untagged = new QWidget(&view);
    UIView_Common::removeViewWithTag(&view, 7);
    EXPECT_EQ(direct->parent(), nullptr);
    EXPECT_EQ(deep->parent(), holder);
    EXPECT_EQ(untagged->parent(), &view);
    UIView_Common::removeViewWithTag(&view, 0);
    EXPECT_EQ(untagged->parent(), &view) << "a view without a tag is not one tagged 0";
}

TEST(UIView_Common, AnimationOptionsShiftKnownCurves) {
    const std::pair<qint64, qint64> cases[] = {{0, 0}, {1, 1 << 16}, {2, 2 << 16}, {3, 3 << 16}, {4, 0}, {7, 0}, {-1, 0}};
    for (const auto &[curve, options] : cases) {
        EXPECT_EQ(UIView_Common::animationOptionsForCurve(curve), options) << curve;
    }
}

TEST(UIView_Common, FactoriesBuildConfiguredViews) {
    QWidget parent;
    QWidget *background = UIView_Common::creatBackLineView(QRectF(0, 10, 375, 8), &parent);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->parent(), &parent);
    EXPECT_EQ(background->geometry(), QRect(0, 10, 375, 8));
    EXPECT_EQ(background->palette().color(QPalette::Window), QColor(237, 236, 243));
    EXPECT_EQ(UIView_Common::creatBackLineView(QRectF(0, 0, 1, 1), nullptr), nullptr);
    EXPECT_EQ(UIView_Common::addConfirmViewWithTitle1(QStringLiteral("a"), QStringLiteral("b")), nullptr);

    std::unique_ptr<QLineEdit> bar(UIView_Common::addSearchBar());
    EXPECT_EQ(bar->geometry(), QRect(0, 64, 375, 50));
    EXPECT_EQ(bar->placeholderText(), QStringLiteral("搜索"));

    std::unique_ptr<QLabel> label(
        UILabel_configure::configureLabelWithFrame(QRect(1, 2, 100, 20), Qt::darkGray, Qt::AlignRight, 13));
    EXPECT_EQ(label->geometry(), QRect(1, 2, 100, 20));
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::darkGray));

    std::unique_ptr<QPushButton> button(UIButton_Common::creatButtonWithFrame(
        QRect(0, 0, 80, 30), QStringLiteral("发布"), QStringLiteral("no-such-image"), QColor(Qt::white)));
    EXPECT_EQ(button->text(), QStringLiteral("发布"));
    EXPECT_EQ(button->geometry(), QRect(0, 0, 80, 30));
    EXPECT_TRUE(button->icon().isNull()) << "a missing bundle image leaves the button without one";
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("#ffffffff")));
    std::unique_ptr<QPushButton> plain(
        UIButton_Common::creatButtonWithFrame(QRect(0, 0, 80, 30), QString(), QString(), std::nullopt));
    EXPECT_FALSE(plain->styleSheet().contains(QStringLiteral("background")));
}

TEST(UIViewController_DismissKeyboard, TapElsewhereOnTheScreenClosesTheKeyboard) {
    QWidget screen;
    screen.resize(375, 667);
    auto *field = new QLineEdit(&screen);
    field->setGeometry(10, 10, 200, 30);
    auto *elsewhere = new QLabel(QStringLiteral("背景"), &screen);
    elsewhere->setGeometry(10, 300, 200, 30);
    UIViewController_DismissKeyboard::setupForDismissKeyboard(&screen);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, ui::scaledMs(5000)));

    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus()) << "a tap in the field itself keeps editing";
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_FALSE(field->hasFocus());

    // Without the keyboard up a tap changes nothing, and the watcher goes with the screen.
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_FALSE(field->hasFocus());
}

}  // namespace
