#include "PersonScreenFixture.h"

#include "messages/QX_EMBSwitchView.h"
#include "messages/QX_EMSADButtonView.h"
#include "platform/ui/ImageView.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

struct SwitchRowRecorder : QX_EMBSwitchViewDelegate {
    void _switchsAction(QX_EMBSwitch *switchs) override { switches.append(switchs->isOn()); }
    void _buttonTapAction(QX_EMBSwitchView *row) override { taps.append(row->tag()); }
    QList<bool> switches;
    QList<int> taps;
};

struct ActionBlockRecorder : QX_EMSADButtonViewDelegate {
    void sendFriendMessageAction() override { presses.append("upper"); }
    void deleteFriendAction() override { presses.append("lower"); }
    QStringList presses;
};

class SwitchRowTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        showStack();
        host_ = new QWidget(nav_->topViewController());
        host_->setGeometry(0, 0, 375, 667);
        host_->show();
    }
    QWidget *host_ = nullptr;
};

TEST_F(SwitchRowTest, ARowIsScreenWideFiftyHighWhateverTheFrame) {
    auto *row = new QX_EMBSwitchView(QRect(7, 120, 40, 300), t("修改备注"), host_);
    EXPECT_EQ(row->geometry(), QRect(7, 120, 375, 50));
    EXPECT_EQ(row->titleLabels()->text(), t("修改备注"));
    EXPECT_TRUE(row->rightView()->isHidden());
    EXPECT_TRUE(row->switchs()->isHidden());
    EXPECT_FALSE(row->isRowEnabled());
}

TEST_F(SwitchRowTest, TapsReachTheDelegateOnlyFromAnEnabledRowWithoutVisibleSwitch) {
    SwitchRowRecorder recorder;
    auto *plain = new QX_EMBSwitchView(QRect(0, 0, 0, 0), t("个性签名"), host_);
    plain->setTag(1);
    plain->setDelegate(&recorder);
    auto *tappable = new QX_EMBSwitchView(QRect(0, 60, 0, 0), t("修改备注"), host_);
    tappable->setTag(100);
    tappable->setRowEnabled(true);
    tappable->setDelegate(&recorder);
    auto *switched = new QX_EMBSwitchView(QRect(0, 120, 0, 0), t("聊天置顶"), host_);
    switched->setTag(200);
    switched->setRowEnabled(true);
    switched->switchs()->show();
    switched->setDelegate(&recorder);
    for (QWidget *row : {static_cast<QWidget *>(plain), static_cast<QWidget *>(tappable), static_cast<QWidget *>(switched)}) {
        row->show();
    }

    ASSERT_TRUE(ui::tap(plain));
    ASSERT_TRUE(ui::tap(tappable));
    ASSERT_TRUE(ui::tap(switched, QPoint(30, 25)));
    EXPECT_EQ(recorder.taps, (QList<int>{100})) << "the disabled row and the switch row report no tap";

    ASSERT_TRUE(ui::tap(switched->switchs()));
    EXPECT_EQ(recorder.switches, (QList<bool>{true}));
    // A state the owner sets is not reported.
    switched->switchs()->setOn(false);
    EXPECT_EQ(recorder.switches, (QList<bool>{true}));
}

TEST_F(SwitchRowTest, ADelegateThatAnswersNothingGetsNothing) {
    QX_EMBSwitchViewDelegate silent;
    auto *row = new QX_EMBSwitchView(QRect(0, 0, 0, 0), t("举报此人"), host_);
    row->setRowEnabled(true);
    row->setDelegate(&silent);
    row->show();
    const int screens = int(nav_->viewControllers().size());
    const QImage before = host_->grab().toImage();
    EXPECT_TRUE(ui::tap(row));
    // Nothing opens, nothing is asked or told, and the row looks as it did.
    EXPECT_EQ(int(nav_->viewControllers().size()), screens);
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    EXPECT_EQ(row->titleLabels()->text(), t("举报此人"));
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(host_->grab().toImage(), before);
}

// The person view type selects the action block's buttons.
TEST_F(SwitchRowTest, PersonButtonSetsTable) {
    struct Case {
        int type;
        bool upperShown;
        const char *lower;
        int lowerY;
    };
    const Case cases[] = {{0, true, "删除好友", 70}, {1, true, "加为好友", 70}, {2, true, "删除好友", 70},
                          {3, true, "加为好友", 70}, {4, false, "删除好友", 10}, {7, true, "删除好友", 70}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto *block = new QX_EMSADButtonView(QRect(0, 200, 375, 130), c.type, host_);
        block->show();
        EXPECT_EQ(!block->dispatchBtn()->isHidden(), c.upperShown);
        EXPECT_EQ(block->dispatchBtn()->text(), t("发送消息"));
        EXPECT_EQ(block->deleteBtn()->text(), t(c.lower));
        EXPECT_EQ(block->deleteBtn()->geometry(), QRect(10, c.lowerY, 355, 50));
        EXPECT_EQ(block->deleteBtn()->property("tag").toInt(), 1004);
        delete block;
    }
}

TEST_F(SwitchRowTest, CircleButtonSetsTable) {
    struct Case {
        int type;
        const char *upper;
        const char *lower;  // null: hidden
    };
    const Case cases[] = {{0, "一起聊", "退出圈子"}, {1, "一起聊", "退出圈子"}, {2, "一起聊", nullptr},
                          {3, "一起聊", nullptr},    {4, "申请加入", nullptr},  {5, "发送消息", "删除好友"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto *block = new QX_EMSADButtonView(QRect(0, 200, 375, 130), 0, host_);
        block->setGroupButtonTitleAndFrameWithGroupViewType(c.type);
        block->show();
        EXPECT_EQ(block->dispatchBtn()->text(), t(c.upper));
        EXPECT_EQ(block->deleteBtn()->isVisible(), c.lower != nullptr);
        if (c.lower) {
            EXPECT_EQ(block->deleteBtn()->text(), t(c.lower));
        }
        delete block;
    }
}

TEST_F(SwitchRowTest, ABlackListedPersonsSingleButtonReportsTheLowerPress) {
    ActionBlockRecorder recorder;
    auto *block = new QX_EMSADButtonView(QRect(0, 200, 375, 130), 4, host_);
    block->setDelegate(&recorder);
    block->show();
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除好友"))));
    EXPECT_EQ(recorder.presses, QStringList{"lower"});
}

}  // namespace
