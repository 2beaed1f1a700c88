// The course rows of the search results and of the user's lists: the price in red as "¥%@元"
// (U+00A5) or, for an ended course, "课程已结束" with every text in grey; the view count on the
// search row only; no picture; a reused row painted for its new course.

#include "TextFit.h"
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
    // The name keeps inside the row, and on the search row clear of the price beside it
    // ("课程已结束" is 70 wide, ending at 360).
    struct Case {
        const char *what;
        QX_FindTrainRowCell *cell;
        QRect priceFrame;
        QRect titleFrame;
    };
    for (const Case &c : {Case{"search row", &search, QRect(175, 20, 185, 13), QRect(20, 9, 260, 16)},
                          Case{"my row", &mine, QRect(175, 58, 185, 13), QRect(20, 9, 335, 16)}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell->titleLable()->text(), "会计实务");
        expectOnFrame(c.cell->titleLable(), c.titleFrame);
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
    EXPECT_EQ(search.browseLable()->text(), "") << "a missing count shows nothing";
    EXPECT_EQ(colourOf(search.browseLable()), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
}

// Whatever the server wrote, a row shows it as typed and within the row: a long course name
// ends in "…" before the price, markup stays text, and no text runs over another.
TEST_F(TrainRowsTest, LongAndMarkupShapedTextsStayWholeOrEndInAnEllipsis) {
    QWidget screen;
    screen.resize(375, 160);
    auto *search = new QX_FindTrainCell(QStringLiteral("cellID"));
    auto *mine = new QX_FindTrainMyCell(QStringLiteral("myApplyCell"));
    search->setParent(&screen);
    mine->setParent(&screen);
    search->setGeometry(0, 0, 375, 80);
    mine->setGeometry(0, 80, 375, 80);
    screen.show();
    QStringList names = ui::markupShapedTexts() + ui::wordedTexts() + ui::tallMarkTexts();
    names << QStringLiteral("注册会计师全科精讲班（含历年真题解析与模拟考试）") << QString(10000, QChar(0x73ed));
    for (const QString &name : names) {
        SCOPED_TRACE(name.left(40).toStdString());
        QX_FindTrainEntity row = QX_FindTrainEntity::fromReply(course(1, "x"));
        row.courseName = name;
        row.companyName = name;
        row.classType = name;
        row.coursePrice = QStringLiteral("99999999");
        row.browseCnt = QStringLiteral("123456789");
        QX_FindTrainMyEntity myRow = QX_FindTrainMyEntity::fromReply(course(1, "x"));
        myRow.courseName = name;
        myRow.companyName = name;
        myRow.classType = name;
        myRow.coursePrice = QStringLiteral("99999999");
        search->getValueForFindTrainCell(row);
        mine->getValueForFindTrainCell(myRow);
        ui::spin();
        for (QX_FindTrainRowCell *cell : {static_cast<QX_FindTrainRowCell *>(search), static_cast<QX_FindTrainRowCell *>(mine)}) {
            const QString drawn = ui::drawnText(cell->titleLable());
            EXPECT_TRUE(drawn == name || (drawn.endsWith(QStringLiteral("…")) && name.startsWith(drawn.chopped(1))))
                << drawn.toStdString();
        }
        EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
    }
    EXPECT_FALSE(ui::screenshot(QStringLiteral("training-rows-long-values"), &screen).isEmpty());
}

}  // namespace
