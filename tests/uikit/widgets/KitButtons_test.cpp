#include "KitTestSupport.h"

#include "platform/foundation/Clock.h"
#include "uikit/IndexPathButton.h"
#include "uikit/QX_ButtonInButton.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_IndexLongPressGestureRecognizer.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_IndexPathSwitch.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class KitButtonsTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = kit::makeScreen(); }
    std::unique_ptr<QWidget> screen_;
};

TEST_F(KitButtonsTest, FieldButtonKeepsItsTitleInTitleRect) {
    QX_FieldButton row(QRect(0, 0, 375, 44), screen_.get());
    row.setTitleRect(QRectF(15, 0, 100, 44));
    row.setTitle(QStringLiteral("一个很长很长很长很长很长很长很长很长的标题"));
    row.show();
    EXPECT_EQ(row.currentTitleRect(), QRectF(15, 0, 100, 44));
    EXPECT_EQ(row.rightTf()->geometry(), QRect(125, 0, 215, 44));
    EXPECT_EQ(row.rightImg()->geometry(), QRect(350, 15, 15, 15));
    EXPECT_FALSE(row.rightTf()->isEnabled());
    EXPECT_EQ(row.rightTf()->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(row.rightImg()->pixmap().isNull()) << "the push arrow picture is in the bundle";

    // A tap on the value field still reaches the row while the field only shows the value.
    int taps = 0;
    QObject::connect(&row, &QAbstractButton::clicked, [&taps] { ++taps; });
    kit::tap(row.rightTf());
    EXPECT_EQ(taps, 1);
}

TEST_F(KitButtonsTest, ImageButtonShowsPartsOnlyWhereItsOwnerPutThem) {
    QX_ImageButton button(QRect(0, 0, 130, 44), screen_.get());
    button.setTitle(QStringLiteral("发布"));
    button.setImageNamed(QStringLiteral("pushBtnImage"));
    EXPECT_TRUE(button.currentImageRect().isEmpty()) << "no image until the rectangle is set";
    button.setImageRect(QRectF(10, 12, 20, 20));
    button.setTitleRect(QRectF(39, 12, 91, 20));
    EXPECT_EQ(button.currentImageRect(), QRectF(10, 12, 20, 20));
    EXPECT_EQ(button.currentTitleRect(), QRectF(39, 12, 91, 20));
    EXPECT_FALSE(button.isSelect());
    button.setIsSelect(true);
    EXPECT_TRUE(button.isSelect());
}

TEST_F(KitButtonsTest, TwoTitleButtonSplitsItsHeightInHalf) {
    QX_TwoTitleButton button(QRect(0, 0, 50, 60), Qt::black, QX_KitScreen::systemFont(14),
                             Qt::gray, QX_KitScreen::systemFont(12), screen_.get());
    EXPECT_EQ(button.topLabel()->geometry(), QRect(0, 0, 50, 30));
    EXPECT_EQ(button.bottomLabel()->geometry(), QRect(0, 30, 50, 30));
    EXPECT_EQ(button.topLabel()->alignment(), Qt::AlignCenter);
    EXPECT_FALSE(button.backgroundImage(QX_KitButton::State::Highlighted).isNull());
}

TEST_F(KitButtonsTest, ButtonInButtonStartsWithTheInnerButtonHidden) {
    QX_ButtonInButton button(QRect(0, 0, 60, 40), screen_.get());
    EXPECT_TRUE(button.insideBtn()->isHidden());
    EXPECT_EQ(button.insideBtn()->size(), QSize(59, 39));
    EXPECT_EQ(button.insideBtn()->backgroundColor().blue(), 255);
}

// One handler for many rows tells them apart by what each control carries.
TEST_F(KitButtonsTest, PayloadCarriersTellTheHandlerWhichRowWasTouched) {
    QList<IndexPath> touched;
    QList<QX_IndexPathButton *> buttons;
    for (int row = 0; row < 3; ++row) {
        auto *button = new QX_IndexPathButton(QRect(10, 10 + 50 * row, 80, 40), screen_.get());
        button->setIndexPath({1, row});
        QObject::connect(button, &QAbstractButton::clicked,
                         [button, &touched] { touched.append(button->indexPath()); });
        button->show();
        buttons.append(button);
    }
    kit::tap(buttons[2]);
    kit::tap(buttons[0]);
    EXPECT_EQ(touched, (QList<IndexPath>{{1, 2}, {1, 0}}));

    QX_IndexPathSwitch toggle(QRect(300, 10, 51, 31), screen_.get());
    toggle.setIndexPath({0, 4});
    toggle.show();
    IndexPath switched{-1, -1};
    QObject::connect(&toggle, &QAbstractButton::toggled, [&] { switched = toggle.indexPath(); });
    kit::tap(&toggle);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(switched, (IndexPath{0, 4}));
}

// The chat row's button keeps its message and its label alive for the handler that reads them.
TEST_F(KitButtonsTest, ChatRowButtonHoldsItsMessageAndLabel) {
    auto chatButton = std::make_unique<IndexPathButton>(QRect(0, 0, 40, 40), screen_.get());
    chatButton->setMessageFriendId(QStringLiteral("100123"));
    chatButton->setIndexPath({0, 3});
    std::weak_ptr<EMMessage> watched;
    {
        EMMessagePtr message =
            EMMessage::create(QStringLiteral("100123"), QStringLiteral("100001"), QStringLiteral("100123"),
                              EMTextMessageBody{QStringLiteral("你好")}, {});
        watched = message;
        chatButton->setMessage(message);
    }
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(chatButton->message(), watched.lock());
    EXPECT_EQ(chatButton->message()->bodyAs<EMTextMessageBody>()->text, QStringLiteral("你好"));
    EXPECT_EQ(chatButton->messageFriendId(), QStringLiteral("100123"));

    // A label of no view lives as long as the button holds it.
    QPointer<QLabel> loose = new QLabel(QStringLiteral("撤回"));
    chatButton->setLabel(loose);
    kit::spin();
    ASSERT_FALSE(loose.isNull());
    EXPECT_EQ(chatButton->label(), loose.data());
    // Taken out of its cell, a held label is the button's to keep.
    auto *cell = new QWidget(screen_.get());
    QPointer<QLabel> inCell = new QLabel(QStringLiteral("链接"), cell);
    chatButton->setLabel(inCell);
    EXPECT_TRUE(loose.isNull());
    inCell->setParent(nullptr);
    delete cell;
    ASSERT_FALSE(inCell.isNull());
    EXPECT_EQ(chatButton->label(), inCell.data());

    chatButton.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(inCell.isNull());

    // A label that stays in its view belongs to the view.
    auto *row = new QWidget(screen_.get());
    QPointer<QLabel> placed = new QLabel(QStringLiteral("状态"), row);
    {
        IndexPathButton statusButton(QRect(0, 0, 40, 40), row);
        statusButton.setLabel(placed);
    }
    EXPECT_FALSE(placed.isNull());
}

TEST_F(KitButtonsTest, GestureRecognizersCarryTheirRow) {
    auto *cell = new QWidget(screen_.get());
    cell->setGeometry(0, 200, 375, 60);
    cell->show();
    QX_KitButton left(QRect(0, 0, 10, 10));
    int taps = 0;
    auto *tapRecognizer = new QX_TapGestureRecognizer(cell, [&](QX_KitTapRecognizer *recognizer) {
        auto *carrier = static_cast<QX_TapGestureRecognizer *>(recognizer);
        taps += carrier->leftBtn() == &left ? 1 : 100;
    });
    tapRecognizer->setLeftBtn(&left);
    kit::tap(cell);
    EXPECT_EQ(taps, 1);

    QList<quint64> pressed;
    auto *longPress = new QX_IndexLongPressGestureRecognizer(cell, [&](QX_KitLongPressRecognizer *r) {
        pressed.append(static_cast<QX_IndexLongPressGestureRecognizer *>(r)->msgType());
    });
    longPress->setMsgType(2);
    Clock::setNowMs(1'700'000'000'000);
    ui::longPress(cell, 500, QPoint(20, 20));
    EXPECT_EQ(pressed, QList<quint64>{2});
    EXPECT_EQ(taps, 1) << "the long press is no tap";
}

TEST_F(KitButtonsTest, ScreenshotShowsEachButtonWithItsParts) {
    auto *row = new QX_FieldButton(QRect(0, 20, 375, 44), screen_.get());
    row->setTitleRect(QRectF(15, 0, 120, 44));
    row->setTitle(QStringLiteral("出生日期"));
    row->rightTf()->setText(QStringLiteral("1998-06-01"));
    auto *image = new QX_ImageButton(QRect(20, 80, 130, 44), screen_.get());
    image->setBackgroundColor(QColor(85, 85, 85));
    image->setTitleColor(Qt::white);
    image->setImageNamed(QStringLiteral("tupian"));
    image->setImageRect(QRectF(9.5, 12, 20, 20));
    image->setTitleRect(QRectF(39, 12, 91, 20));
    image->setTitle(QStringLiteral("我的发布"));
    auto *two = new QX_TwoTitleButton(QRect(170, 80, 60, 50), QColor(34, 34, 34),
                                      QX_KitScreen::systemFont(14), QColor(120, 120, 120),
                                      QX_KitScreen::systemFont(11), screen_.get());
    two->topLabel()->setText(QStringLiteral("周一"));
    two->bottomLabel()->setText(QStringLiteral("6/1"));
    auto *plus = new QX_ButtonInButton(QRect(250, 80, 60, 50), screen_.get());
    plus->setBackgroundColor(QColor(200, 200, 200));
    plus->insideBtn()->show();
    auto *toggle = new QX_IndexPathSwitch(QRect(300, 150, 51, 31), screen_.get());
    toggle->setOn(true);
    for (QWidget *w : std::initializer_list<QWidget *>{row, image, two, plus, toggle}) {
        w->show();
    }
    kit::screenshot(screen_.get(), QStringLiteral("uikit-buttons"));

    const QStringList shown = ui::visibleTexts();
    for (const QString &text : {QStringLiteral("出生日期"), QStringLiteral("我的发布"), QStringLiteral("周一"),
                                QStringLiteral("6/1")}) {
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    EXPECT_EQ(row->rightTf()->text(), QStringLiteral("1998-06-01"));
    EXPECT_TRUE(row->rightTf()->isVisible());
    EXPECT_EQ(image->currentTitleRect(), QRectF(39, 12, 91, 20));
    EXPECT_EQ(two->topLabel()->geometry(), QRect(0, 0, 60, 25));
    EXPECT_EQ(two->bottomLabel()->geometry(), QRect(0, 25, 60, 25));
    // The inner add button leaves the outer one showing as a half-point frame around it.
    EXPECT_TRUE(plus->insideBtn()->isVisible());
    const QImage plusPicture = plus->grab().toImage();
    EXPECT_EQ(plusPicture.pixelColor(30, 0), QColor(200, 200, 200)) << "the outer button's edge";
    EXPECT_EQ(plusPicture.pixelColor(5, 25), QColor(123, 183, 255))
        << "the inner button's face";
    EXPECT_TRUE(toggle->isOn());
}

}  // namespace
