/*
 * Checks a two-item switch by building it on a simulated screen, tapping its items and reading
 * back its geometry, its painted pixels and what its delegate heard. SegmentLog turns a delegate
 * call into text holding the kind of call and the index the switch reports at that moment, so a
 * sequence of calls compares as one list. The fixture owns the screen, while the switches are
 * locals parented to it: they are destroyed first and leave the screen's children, so nothing is
 * deleted twice. Taps are aimed through segmentRect(), which keeps them on an item even when the
 * switch has changed its own frame.
 */
#include "uikit/widgets/KitTestSupport.h"

#include "TextFit.h"
#include "uikit/QX_CooperateSegment.h"

#include <QStringList>

namespace {

// What a delegate heard, one entry per call.
class SegmentLog final : public QX_CooperateSegmentDelegate {
public:
    // The index is read from the switch inside the call, so "zero:0" also proves that the
    // selection had already changed when the delegate was told.
    void segmentActionForIndexZeroWithSegments(QX_CooperateSegment *segment) override {
        calls << QStringLiteral("zero:%1").arg(segment->selectedSegmentIndex());
    }
    void segmentActionForIndexOneWithSegments(QX_CooperateSegment *segment) override {
        calls << QStringLiteral("one:%1").arg(segment->selectedSegmentIndex());
    }
    QStringList calls;
};

class CooperateSegmentTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = kit::makeScreen(); }

    // A finger on the middle of one item of the switch.
    static void tapItem(QX_CooperateSegment &segment, int index) {
        kit::tap(&segment, segment.segmentRect(index).center().toPoint());
        kit::spin(1);
    }

    std::unique_ptr<QWidget> screen_;
};

TEST_F(CooperateSegmentTest, AFreshSwitchShowsItsFirstTitleSelectedAndHasToldNobody) {
    SegmentLog log;
    QX_CooperateSegment segment(QRect((375 - 160) / 2, 25, 160, 66), {QStringLiteral("职位"), QStringLiteral("公司")},
                                screen_.get());
    segment.setDelegate(&log);
    segment.show();
    // Two items of 85 need 170, which is 10 more than the 160 asked for; 5 go to each side, so x
    // moves from 107 to 102.
    EXPECT_EQ(segment.geometry(), QRect(102, 25, 170, 66)) << "grown about its middle to its two items";
    EXPECT_EQ(segment.numberOfSegments(), 2);
    EXPECT_EQ(segment.titleForSegment(0), "职位");
    EXPECT_EQ(segment.titleForSegment(1), "公司");
    EXPECT_EQ(segment.selectedSegmentIndex(), 0);
    EXPECT_EQ(segment.widthForSegment(0), 85);
    EXPECT_EQ(segment.widthForSegment(1), 85);
    EXPECT_EQ(segment.tintColor(), QColor(Qt::white));
    EXPECT_EQ(segment.titleFont().pixelSize(), 18);
    // Lets a call that was queued rather than made at once arrive before the log is checked.
    kit::spin(2);
    EXPECT_TRUE(log.calls.isEmpty());
    // On the navigation bar's blue, as the detail screens show it.
    QPalette blue = screen_->palette();
    blue.setColor(QPalette::Window, QColor(52, 141, 254));
    screen_->setPalette(blue);
    kit::screenshot(screen_.get(), QStringLiteral("cooperate-segment"));
}

// Both items, their outline and its rounded corners lie inside the switch, whatever frame the
// screen gives it: the white border shows down both ends of the switch on the bar's blue.
TEST_F(CooperateSegmentTest, TheItemsAndTheirWholeOutlineLieInsideTheSwitch) {
    QPalette blue = screen_->palette();
    blue.setColor(QPalette::Window, QColor(52, 141, 254));
    screen_->setPalette(blue);
    screen_->setAutoFillBackground(true);
    const struct {
        const char *name;
        QRect frame;
        QStringList titles;
    } cases[] = {{"a detail's title", QRect((375 - 160) / 2, 25, 160, 66), {"项目", "公司"}},
                 {"the trade home", QRect(87, 20, 200, 20), {"出售", "求购"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QX_CooperateSegment segment(c.frame, c.titles, screen_.get());
        segment.show();
        kit::spin(1);
        const QRectF items = segment.segmentRect(0).united(segment.segmentRect(1));
        EXPECT_EQ(items.width(), 170);
        EXPECT_TRUE(QRectF(segment.rect()).contains(items)) << items.left() << ".." << items.right();
        // QRect centres are whole numbers: the frame 107..266 and the grown 102..271 both give
        // 186.
        EXPECT_EQ(segment.geometry().center().x(), c.frame.center().x()) << "still centred where it was put";
        // Measured with QRectF, which does not round, so an odd change in height may shift the
        // centre by half a point.
        EXPECT_NEAR(QRectF(segment.geometry()).center().y(), QRectF(c.frame).center().y(), 0.5);
        // Every title whole inside its item's outline, the bottoms of its glyphs too.
        const QRectF ink = ui::drawnInk(&segment);
        EXPECT_TRUE(items.adjusted(1, 1, -1, -1).contains(ink))
            << "clear of the outline: " << ink.top() << ".." << ink.bottom() << " in " << items.height();
        EXPECT_EQ(ui::textFitProblems(&segment), QStringList());
        const QString drawn = ui::drawnText(&segment);
        EXPECT_TRUE(drawn.contains(c.titles.at(0)) && drawn.contains(c.titles.at(1))) << drawn.toStdString();
        // The end columns of the outline, half way down: white on the blue.
        const QImage painted = screen_->grab().toImage();
        // Half way down, the rounded corners cannot reach the columns that are sampled.
        const int middle = segment.y() + int(items.height() / 2);
        const int left = segment.x() + int(items.left());
        // The right edge of a QRectF lies just past its last column, hence the minus one.
        const int right = segment.x() + int(items.right()) - 1;
        // The bar's own red is 52 and white's is 255, so 200 tells border from background even
        // when the line is blended a little.
        EXPECT_GT(painted.pixelColor(left, middle).red(), 200) << "left border";
        EXPECT_GT(painted.pixelColor(right, middle).red(), 200) << "right border";
        EXPECT_EQ(painted.pixelColor(right + 2, middle), QColor(52, 141, 254)) << "the bar beyond it";
    }
}

TEST_F(CooperateSegmentTest, TheSwitchTellsItsDelegateOnlyOfARealChange) {
    const struct {
        const char *name;
        QList<int> taps;
        QStringList calls;
    } cases[] = {
        {"the other item, then back", {1, 0}, {"one:1", "zero:0"}},
        {"the selected item again", {0, 0}, {}},
        {"the other item twice", {1, 1}, {"one:1"}},
    };
    // A new switch per case starts at index 0, which is why the taps {0, 0} leave the log empty
    // and {1, 1} leaves one entry.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SegmentLog log;
        QX_CooperateSegment segment(QRect(20, 25, 200, 20), {QStringLiteral("出售"), QStringLiteral("求购")},
                                    screen_.get());
        segment.setDelegate(&log);
        segment.show();
        for (int index : c.taps) {
            tapItem(segment, index);
        }
        EXPECT_EQ(log.calls, c.calls);
    }
}

TEST_F(CooperateSegmentTest, ASwitchWithoutADelegateStillChangesButCallsNothing) {
    QX_CooperateSegment segment(QRect(20, 25, 200, 20), {QStringLiteral("课程"), QStringLiteral("机构")}, screen_.get());
    segment.show();
    tapItem(segment, 1);
    EXPECT_EQ(segment.selectedSegmentIndex(), 1);

    // A delegate set later hears the next change only.
    SegmentLog log;
    // The change to item 1 came before the delegate was set and is not replayed, so the log holds
    // just the tap back to item 0.
    segment.setDelegate(&log);
    tapItem(segment, 0);
    EXPECT_EQ(log.calls, QStringList{"zero:0"});
}

}  // namespace
