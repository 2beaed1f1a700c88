// The filter bar of the course search on its own: equal buttons with 2-point gaps, one open
// filter at a time with its options, the "不限" tick while a filter was never chosen, a choice
// reporting the four titles, and the area options that stay "不限" and each area once.

#include "TextFit.h"
#include "TrainSearchFixture.h"
#include "training/QX_FindTrainLeadButtons.h"
#include "trade/search/QX_TradeSearchButtonCell.h"
#include "uikit/QX_ImageButton.h"

#include <QLabel>

namespace {

class Recorder final : public QX_FindTrainLeadButtonsDelegate {
public:
    void leadButtonsClickRequestData(const QStringList &titles) override { calls.append(titles); }
    QList<QStringList> calls;
};

const QStringList kTitles{"地区", "价格", "班型", "开课时间"};
const QList<QStringList> kClasses{{"不限"},
                                  {"不限", "价格从低到高", "价格从高到低"},
                                  {"不限", "全日制", "周末班", "晚班", "业余班"},
                                  {"不限", "一周之内", "两周之内", "三周之内", "一个月内", "一月之后"}};

class TrainLeadButtonsTest : public TrainSearchFixture {
protected:
    void SetUp() override {
        TrainSearchFixture::SetUp();
        host_ = new ViewController;
        push(host_);
        bar_ = new QX_FindTrainLeadButtons(QRect(0, 124, 375, 543), QRect(0, 0, 375, 40), kClasses, kTitles, host_);
        bar_->setDelegate(&recorder_);
        bar_->show();
        ui::spin();
    }
    QX_ImageButton *button(int index) const { return bar_->buttons().at(index); }
    // The options the open drop-down shows, with a "*" after the ticked ones.
    QStringList shownOptions() const {
        QStringList shown;
        for (int row = 0; row < bar_->leadTab()->numberOfRows(0); ++row) {
            auto *cell = qobject_cast<QX_TradeSearchButtonCell *>(bar_->leadTab()->cellForRow({0, row}));
            if (cell) {
                shown << cell->titleLabel()->text() + (bar_->isTicked(row) ? "*" : "");
            }
        }
        return shown;
    }
    void choose(const QString &option) {
        const int row = int(bar_->leadArr().indexOf(option));
        ASSERT_GE(row, 0) << option.toStdString();
        ASSERT_TRUE(ui::tap(bar_->leadTab()->cellForRow({0, row})));
        ui::spin();
    }

    ViewController *host_ = nullptr;
    QX_FindTrainLeadButtons *bar_ = nullptr;
    Recorder recorder_;
};

// Four buttons of (W - 6) / 4 with 2 points between them: 78.5 on a 320-point strip.
TEST_F(TrainLeadButtonsTest, ButtonsShareTheStrip) {
    QX_FindTrainLeadButtons narrow(QRect(0, 100, 320, 400), QRect(0, 0, 320, 40), kClasses, kTitles);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(narrow.buttonFrame(i), QRectF(80.5 * i, 0, 78.5, 39)) << i;
    }
    EXPECT_EQ(bar_->geometry(), QRect(0, 124, 375, 40));
    EXPECT_EQ(button(1)->geometry(), QRect(94, 0, 93, 39));
    EXPECT_EQ(button(1)->text(), "价格");
    EXPECT_EQ(button(1)->property("tag").toInt(), 41);
    EXPECT_EQ(button(1)->titleColor(), QColor(Qt::black));
    EXPECT_FALSE(bar_->isOpen());
}

// Open, switch, close again without a call; the untouched filter ticks "不限"; a choice names
// the button, closes the bar and reports the four titles; after it the choice is ticked.
TEST_F(TrainLeadButtonsTest, OneOpenFilterAndTheTicks) {
    ASSERT_TRUE(ui::tap(button(1)));
    EXPECT_TRUE(bar_->isOpen());
    EXPECT_EQ(bar_->geometry(), QRect(0, 124, 375, 543));
    EXPECT_EQ(bar_->leadTab()->geometry(), QRect(0, 41, 375, 502));
    EXPECT_EQ(button(1)->titleColor(), QColor::fromRgbF(1, 0.5f, 0));
    EXPECT_TRUE(button(1)->isSelect());
    EXPECT_EQ(shownOptions(), (QStringList{"不限*", "价格从低到高", "价格从高到低"}));

    ASSERT_TRUE(ui::tap(button(2)));
    EXPECT_EQ(shownOptions(), (QStringList{"不限*", "全日制", "周末班", "晚班", "业余班"}));
    EXPECT_EQ(button(1)->titleColor(), QColor(Qt::black));
    EXPECT_FALSE(button(1)->isSelect());

    ASSERT_TRUE(ui::tap(button(2)));
    EXPECT_FALSE(bar_->isOpen());
    EXPECT_EQ(bar_->geometry(), QRect(0, 124, 375, 40));
    EXPECT_TRUE(recorder_.calls.isEmpty()) << "closing chooses nothing";

    ASSERT_TRUE(ui::tap(button(1)));
    choose("价格从低到高");
    EXPECT_FALSE(bar_->isOpen());
    EXPECT_EQ(bar_->geometry(), QRect(0, 124, 375, 40));
    ASSERT_EQ(recorder_.calls.size(), 1);
    EXPECT_EQ(recorder_.calls.at(0), (QStringList{"地区", "价格从低到高", "班型", "开课时间"}));
    EXPECT_EQ(button(1)->text(), "价格从低到高");
    ASSERT_TRUE(ui::tap(button(1)));
    EXPECT_EQ(shownOptions(), (QStringList{"不限", "价格从低到高*", "价格从高到低"}));
    choose("不限");
    EXPECT_EQ(button(1)->text(), "价格") << "a filter set to no choice shows its name";
    ASSERT_TRUE(ui::tap(button(1)));
    EXPECT_EQ(shownOptions(), (QStringList{"不限*", "价格从低到高", "价格从高到低"}));
    choose("不限");
    EXPECT_EQ(recorder_.calls.last(), (QStringList{"地区", "不限", "班型", "开课时间"}));
}

// On every phone each button's title is drawn clear of its arrow, inside the button: the names, and
// the long choices, which end in "…" where the button cannot hold them. On a 320-point phone
// "开课时间" touched its arrow, and at 375 "价格从低…" did.
TEST_F(TrainLeadButtonsTest, EachTitleStandsClearOfItsArrowOnEveryPhone) {
    for (const int width : {320, 375, 414}) {
        SCOPED_TRACE(width);
        QWidget screen;
        screen.resize(width, 500);
        QX_FindTrainLeadButtons bar(QRect(0, 0, width, 500), QRect(0, 0, width, 40), kClasses, kTitles, &screen);
        screen.show();
        ui::spin();
        const auto clearOfArrows = [&](const QStringList &shown) {
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                QX_ImageButton *b = bar.buttons().at(i);
                const QString drawn = ui::drawnText(b);
                EXPECT_TRUE(drawn == shown.at(i) || (drawn.endsWith(QChar(0x2026)) && shown.at(i).startsWith(drawn.chopped(1))))
                    << drawn.toStdString();
                const QRectF ink = ui::drawnInk(b);
                EXPECT_GE(b->imageRect().left() - ink.right(), 3) << "a gap before the arrow";
                EXPECT_GE(ink.left(), 0);
                EXPECT_LE(b->imageRect().right(), b->width());
            }
        };
        clearOfArrows(kTitles);
        const QStringList choices{"价格从低到高", "业余班", "一个月内"};
        for (int i = 1; i < 4; ++i) {
            ASSERT_TRUE(ui::tap(bar.buttons().at(i)));
            const int row = int(bar.leadArr().indexOf(choices.at(i - 1)));
            ASSERT_TRUE(ui::tap(bar.leadTab()->cellForRow({0, row})));
            ui::spin();
        }
        clearOfArrows({"地区", "价格从低到高", "业余班", "一个月内"});
        ui::screenshot(QStringLiteral("train-lead-buttons-%1").arg(width), &screen);
    }
}

// Area updates keep "不限" first and each area once, however often they come; an open area list
// shows the new options; no names change nothing.
TEST_F(TrainLeadButtonsTest, AreaOptionsStayOncePerArea) {
    const QStringList districts{"新城区", "碑林区", "莲湖区"};
    bar_->getValueUpdateDataWith(districts, 0);
    ASSERT_TRUE(ui::tap(button(0)));
    EXPECT_EQ(shownOptions(), (QStringList{"不限*", "新城区", "碑林区", "莲湖区"}));
    bar_->getValueUpdateDataWith(districts, 0);
    bar_->getValueUpdateDataWith({"碑林区", "雁塔区", "雁塔区"}, 0);
    EXPECT_EQ(shownOptions(), (QStringList{"不限*", "碑林区", "雁塔区"}));
    bar_->getValueUpdateDataWith({}, 0);
    EXPECT_EQ(bar_->classes(0), (QStringList{"不限", "碑林区", "雁塔区"}));
    choose("雁塔区");
    EXPECT_EQ(recorder_.calls.last(), (QStringList{"雁塔区", "价格", "班型", "开课时间"}));
}

}  // namespace
