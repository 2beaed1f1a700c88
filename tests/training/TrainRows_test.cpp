// The course rows of the search results and of the user's lists: the price in red as "¥%@元"
// (U+00A5) or, for an ended course, "课程已结束" with every text in grey; the view count on the
// search row only; no picture; a reused row painted for its new course.

#include "TrainSearchFixture.h"
#include "training/QX_FindTrainCell.h"
#include "training/QX_FindTrainMyCell.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPointer>

namespace {

class TrainRowsTest : public TrainSearchFixture {};

QColor colourOf(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

// A label stands on its frame: the same left edge and width, its text centred on the frame's
// middle (a label taller than its frame keeps its line whole).
void expectOnFrame(const QLabel *label, const QRectF &frame) {
    EXPECT_EQ(label->geometry().x(), frame.x()) << label->text().toStdString();
    EXPECT_EQ(label->geometry().width(), frame.width()) << label->text().toStdString();
    EXPECT_NEAR(QRectF(label->geometry()).center().y(), frame.center().y(), 1.0) << label->text().toStdString();
    EXPECT_GE(label->geometry().height(), label->fontMetrics().height()) << label->text().toStdString();
}

const QColor kRed = QColor::fromRgbF(1, 0, 0);
const QColor kEndedGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);

// Each row filled with an ended course and then, reused, with a running one: the texts, the
// colours and the frames of both; the user's row (emptied with clearAction between the fills)
// makes its labels afresh.
TEST_F(TrainRowsTest, EndedAndRunningCoursesOnBothRows) {
    QX_FindTrainEntity ended = QX_FindTrainEntity::fromReply(course(1, "会计实务", "1"));
    QX_FindTrainEntity running = QX_FindTrainEntity::fromReply(course(2, "Java 入门"));
    running.coursePrice = "2680";
    running.browseCnt.clear();
    QX_FindTrainMyEntity myEnded = QX_FindTrainMyEntity::fromReply(course(1, "会计实务", "1"));
    QX_FindTrainMyEntity myRunning = QX_FindTrainMyEntity::fromReply(course(2, "Java 入门", " "));
    myRunning.coursePrice = "2680";

    QX_FindTrainCell search(QStringLiteral("cellID"));
    QX_FindTrainMyCell mine(QStringLiteral("myApplyCell"));
    search.resize(375, 80);
    mine.resize(375, 80);
    EXPECT_EQ(search.size(), QSize(375, 80));
    search.getValueForFindTrainCell(ended);
    mine.getValueForFindTrainCell(myEnded);
    struct Case {
        const char *what;
        QX_FindTrainRowCell *cell;
        QRect priceFrame;
    };
    for (const Case &c : {Case{"search row", &search, QRect(175, 20, 185, 13)},
                          Case{"my row", &mine, QRect(175, 58, 185, 13)}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell->titleLable()->text(), "会计实务");
        expectOnFrame(c.cell->titleLable(), QRect(20, 9, 363, 16));
        EXPECT_EQ(c.cell->subtitleLable()->text(), "西安启航职业培训学校");
        expectOnFrame(c.cell->subtitleLable(), QRect(20, 40, 345, 13));
        EXPECT_EQ(c.cell->typeLable()->text(), "周末班");
        expectOnFrame(c.cell->typeLable(), QRect(20, 61, 100, 13));
        EXPECT_EQ(c.cell->coursePriceLable()->text(), "课程已结束");
        expectOnFrame(c.cell->coursePriceLable(), c.priceFrame);
        for (QLabel *label : {c.cell->titleLable(), c.cell->subtitleLable(), c.cell->typeLable(),
                              c.cell->coursePriceLable()}) {
            EXPECT_EQ(colourOf(label), kEndedGrey) << label->text().toStdString();
        }
        EXPECT_TRUE(c.cell->findChildren<ImageView *>().isEmpty()) << "rows show no picture";
    }
    ASSERT_NE(search.browseLable(), nullptr);
    EXPECT_EQ(search.browseLable()->text(), "浏览56次");
    expectOnFrame(search.browseLable(), QRect(175, 58, 185, 13));
    EXPECT_EQ(colourOf(search.browseLable()), kEndedGrey);
    EXPECT_EQ(mine.browseLable(), nullptr);

    // Reused: the search row is filled again as it is; the user's row is emptied first.
    const QPointer<QLabel> oldTitle = mine.titleLable();
    search.getValueForFindTrainCell(running);
    mine.clearAction();
    EXPECT_EQ(mine.titleLable(), nullptr);
    EXPECT_TRUE(oldTitle.isNull()) << "the old labels are gone";
    mine.getValueForFindTrainCell(myRunning);
    EXPECT_NE(mine.titleLable(), nullptr);
    for (QX_FindTrainRowCell *cell : {static_cast<QX_FindTrainRowCell *>(&search), static_cast<QX_FindTrainRowCell *>(&mine)}) {
        EXPECT_EQ(cell->coursePriceLable()->text(), QString::fromUtf8("\u00a52680元"));
        EXPECT_EQ(colourOf(cell->coursePriceLable()), kRed);
        EXPECT_EQ(colourOf(cell->titleLable()), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        EXPECT_EQ(colourOf(cell->subtitleLable()), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
        EXPECT_EQ(colourOf(cell->typeLable()), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    }
    EXPECT_EQ(search.browseLable()->text(), "浏览次") << "a missing count";
    EXPECT_EQ(colourOf(search.browseLable()), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
}

}  // namespace
