#include "TextFit.h"
#include "KitTestSupport.h"

#include "uikit/NSString_Common.h"
#include "uikit/QX_DynamicLabel.h"
#include "uikit/QX_ImageLabelView.h"
#include "uikit/QX_ImgWordView.h"
#include "uikit/QX_InsertUILabel.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_LabelView.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/QX_TapLabelView.h"

namespace {

class KeywordListener : public QObject, public QX_DynamicLabelDelegate {
public:
    void clickLabelWithLabelTitle(const QString &title) override { tapped.append(title); }
    QStringList tapped;
};

class TapListener : public QObject, public QX_TapLabelViewDelegate {
public:
    void tapLabelAction() override { ++taps; }
    int taps = 0;
};

class KitLabelsTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = kit::makeScreen(); }
    std::unique_ptr<QWidget> screen_;
};

// Keyword buttons are their text's width plus 20 points. A Chinese character of the 14-point
// system font is 14 points wide, so "计算机" makes a 62-point button and "软件工程师" a 90-point one.
TEST_F(KitLabelsTest, KeywordRowsWrapAtThreeHundredPoints) {
    const QStringList keywords = {"计算机", "市场营销", "会计", "软件工程师", "设计"};
    QX_DynamicLabel label(QRect(0, 100, 300, 0), screen_.get());
    label.layoutLabelViewWithTitles(keywords);
    label.show();
    const QList<QX_KitButton *> buttons = label.keywordButtons();
    ASSERT_EQ(buttons.size(), keywords.size());
    // 15-point margins and gaps; "软件工程师" would end at 246 + 90 = 336 > 300: a new row.
    const QList<QRect> frames = {QRect(15, 15, 62, 25), QRect(92, 15, 76, 25), QRect(183, 15, 48, 25),
                                 QRect(15, 55, 90, 25), QRect(120, 55, 48, 25)};
    for (int i = 0; i < keywords.size(); ++i) {
        EXPECT_EQ(buttons[i]->geometry(), frames[i]) << i;
        EXPECT_EQ(buttons[i]->title(), keywords[i]);
    }
    EXPECT_EQ(label.geometry(), QRect(0, 100, 300, 95));
}

TEST_F(KitLabelsTest, FourKeywordsOfAHundredAndEighteenPointsMakeTwoRows) {
    // Seven characters: 98 + 20 = 118 points; two fit a 300-point row (15 + 118 + 15 + 118 = 266),
    // a third would end at 281 + 118 = 399.
    const QString word = QStringLiteral("七个字的关键词");
    QX_DynamicLabel label(QRect(0, 0, 300, 0), screen_.get());
    label.layoutLabelViewWithTitles({word, word, word, word});
    const auto buttons = label.keywordButtons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0]->geometry(), QRect(15, 15, 118, 25));
    EXPECT_EQ(buttons[1]->geometry(), QRect(148, 15, 118, 25));
    EXPECT_EQ(buttons[2]->geometry(), QRect(15, 55, 118, 25));
    EXPECT_EQ(buttons[3]->geometry(), QRect(148, 55, 118, 25));
    EXPECT_EQ(label.height(), 95);
}

TEST_F(KitLabelsTest, KeywordWiderThanTheViewStartsOnTheSecondRow) {
    QX_DynamicLabel label(QRect(0, 0, 300, 0), screen_.get());
    label.layoutLabelViewWithTitles({QString(30, QChar(u'长')), QString(10000, QChar(u'长'))});
    label.show();
    const auto buttons = label.keywordButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->pos(), QPoint(15, 55));
    // As wide as a row between the margins, the keyword ending in "…" inside it.
    EXPECT_EQ(buttons[0]->width(), 270);
    EXPECT_EQ(buttons[1]->geometry(), QRect(15, 95, 270, 25));
    EXPECT_TRUE(ui::drawnText(buttons[1]).endsWith(QStringLiteral("…")));
    EXPECT_EQ(ui::textFitProblems(screen_.get()), QStringList());
    EXPECT_EQ(label.height(), 135);
}

TEST_F(KitLabelsTest, KeywordTapReportsItsTextOnlyToADelegate) {
    QX_DynamicLabel label(QRect(0, 0, 300, 0), screen_.get());
    label.layoutLabelViewWithTitles({"Java", "前端"});
    label.show();
    kit::tap(label.keywordButtons()[1]);  // no delegate: nothing happens
    KeywordListener listener;
    label.setDelegate(&listener);
    kit::tap(label.keywordButtons()[1]);
    EXPECT_EQ(listener.tapped, QStringList{"前端"});

    label.cleanSubviews();
    kit::spin();
    EXPECT_TRUE(label.keywordButtons().isEmpty());
    label.layoutLabelViewWithTitles({});
    EXPECT_TRUE(label.keywordButtons().isEmpty());
}

TEST_F(KitLabelsTest, PlaceholderFollowsTheText) {
    QX_PlaceholderTextView text(QRect(10, 10, 300, 100), QStringLiteral("请输入描述"), 14, screen_.get());
    text.show();
    QLabel *placeholder = text.placeholderLabel();
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_EQ(placeholder->pos(), QPoint(5, 5));

    text.setFocus();
    QTest::keyClicks(&text, QStringLiteral("ab"));
    EXPECT_TRUE(placeholder->isHidden());
    QTest::keyClick(&text, Qt::Key_Backspace);
    QTest::keyClick(&text, Qt::Key_Backspace);
    EXPECT_FALSE(placeholder->isHidden());

    text.setText(QStringLiteral("在代码里设置"));
    EXPECT_TRUE(placeholder->isHidden());
    text.setText(QString());
    EXPECT_FALSE(placeholder->isHidden());
}

TEST_F(KitLabelsTest, LabelViewPutsTheTitleAfterTheTag) {
    QX_LabelView empty(QRect(0, 0, 300, 20), QRectF(10, 0, 80, 20), QRectF(90, 0, 210, 20), 14,
                       Qt::black, screen_.get());
    empty.setTagString(QString());
    empty.setTitleString(QStringLiteral("地址"));
    EXPECT_EQ(empty.titleRect().x(), 10) << "an empty tag leaves the title at the tag's x";

    QX_LabelView view(QRect(0, 0, 300, 20), QRectF(10, 0, 80, 20), QRectF(90, 0, 210, 20), 14,
                      Qt::black, screen_.get());
    view.setTagString(QStringLiteral("地址："));
    const double tagRight = view.tagRect().right();
    view.setTitleString(QString(60, QChar(u'长')));
    EXPECT_DOUBLE_EQ(view.titleRect().x(), tagRight);
    EXPECT_GT(view.titleRect().height(), 40) << "a long title wraps";
    EXPECT_EQ(view.height(), qCeil(view.maxY()));
    EXPECT_DOUBLE_EQ(view.maxY(), view.titleRect().bottom());
}

TEST_F(KitLabelsTest, ImgWordViewFitsTheCaptionUnlessTold) {
    const QString longCaption(80, QChar(u'字'));
    QX_ImgWordView fitted(QRect(0, 0, 375, 20), QRectF(30, 0, 200, 20), QStringLiteral("地点"),
                          QRectF(5, 2, 16, 16), QStringLiteral("tupian"), screen_.get());
    EXPECT_EQ(fitted.height(), 20);
    fitted.setTitle(longCaption);
    EXPECT_GT(fitted.titleLabel()->height(), 20);
    EXPECT_EQ(fitted.height(), fitted.titleLabel()->geometry().bottom() + 1);

    QX_ImgWordView unfit(QRect(0, 0, 375, 20), QRectF(30, 0, 200, 20), QStringLiteral("地点"),
                         QRectF(5, 2, 16, 16), QStringLiteral("tupian"), screen_.get());
    unfit.setIsUnFit(true);
    unfit.setTitle(longCaption);
    EXPECT_EQ(unfit.titleLabel()->geometry(), QRect(30, 0, 200, 20));
    EXPECT_EQ(unfit.height(), 20);
}

TEST_F(KitLabelsTest, TapLabelReportsTaps) {
    QX_TapLabelView label(QRect(10, 10, 120, 30), QStringLiteral("+屏蔽公司"), screen_.get());
    label.show();
    kit::tap(&label);  // no delegate yet
    TapListener listener;
    label.setDelegate(&listener);
    kit::tap(&label);
    EXPECT_EQ(listener.taps, 1);
}

TEST_F(KitLabelsTest, InsetLabelDrawsItsTextInset) {
    QX_InsertUILabel label(QRect(0, 0, 375, 40), screen_.get());
    EXPECT_EQ(label.textRectForBounds(QRect(0, 0, 100, 40), 1), QRect(10, 5, 355, 30));
    EXPECT_EQ(label.drawTextRect(), QRect(15, 5, 355, 30));
}

TEST_F(KitLabelsTest, ScreenshotShowsEveryLabelWhereItBelongs) {
    auto *keywords = new QX_DynamicLabel(QRect(0, 10, 300, 0), screen_.get());
    keywords->layoutLabelViewWithTitles({"计算机", "市场营销", "会计", "软件工程师", "设计", "Java"});
    auto *tag = new QX_LabelView(QRect(0, 160, 375, 20), QRectF(15, 0, 100, 20),
                                 QRectF(115, 0, 260, 20), 14, QColor(51, 51, 51), screen_.get());
    tag->setTagString(QStringLiteral("机构地址："));
    tag->setTitleString(QStringLiteral("江苏省南京市玄武区中山路一号科技大厦十二层"));
    auto *tap = new QX_TapLabelView(QRect(15, 230, 150, 30), QStringLiteral("+屏蔽公司"), screen_.get());
    auto *inset = new QX_InsertUILabel(QRect(0, 270, 375, 40), screen_.get());
    inset->setText(QStringLiteral("热门城市"));
    inset->setAutoFillBackground(true);
    auto *placeholder = new QX_PlaceholderTextView(QRect(15, 320, 345, 80),
                                                   QStringLiteral("请输入商品描述"), 14, screen_.get());
    placeholder->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid #ddd; }"));
    auto *word = new QX_ImgWordView(QRect(0, 410, 375, 20), QRectF(35, 0, 320, 20),
                                    QStringLiteral("南京市鼓楼区汉口路22号"), QRectF(15, 2, 16, 16),
                                    QStringLiteral("tupian"), screen_.get());
    word->setTitleSize(14);
    auto *menuRow = new QX_ImageLabelView(QRect(15, 450, 130, 44), screen_.get());
    menuRow->setAutoFillBackground(true);
    QPalette dark = menuRow->palette();
    dark.setColor(QPalette::Window, QColor(85, 85, 85));
    menuRow->setPalette(dark);
    menuRow->rightLabel()->setText(QStringLiteral("发起群聊"));
    for (QWidget *w : std::initializer_list<QWidget *>{keywords, tag, tap, inset, placeholder, word, menuRow}) {
        w->show();
    }
    kit::screenshot(screen_.get(), QStringLiteral("uikit-labels"));

    // Six keywords in two rows ("软件工程师" opens the second one).
    ASSERT_EQ(keywords->keywordButtons().size(), 6);
    EXPECT_EQ(keywords->keywordButtons()[3]->pos(), QPoint(15, 55));
    EXPECT_EQ(keywords->keywordButtons()[5]->y(), 55);
    EXPECT_EQ(keywords->height(), 95);
    // The 21-character address does not fit beside its 70-point tag on one line: it wraps.
    EXPECT_EQ(tag->tagLabel()->text(), QStringLiteral("机构地址："));
    EXPECT_EQ(tag->titleLabel()->x(), qRound(tag->tagRect().right()));
    EXPECT_GT(tag->height(), 30) << "two lines";
    const QStringList shown = ui::visibleTexts();
    for (const QString &text : {QStringLiteral("+屏蔽公司"), QStringLiteral("热门城市"), QStringLiteral("请输入商品描述"),
                                QStringLiteral("南京市鼓楼区汉口路22号"), QStringLiteral("发起群聊")}) {
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    EXPECT_TRUE(placeholder->placeholderLabel()->isVisible());
    EXPECT_EQ(menuRow->grab().toImage().pixelColor(125, 2), QColor(85, 85, 85));
}

}  // namespace
