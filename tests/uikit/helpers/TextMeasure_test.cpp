#include "uikit/NSString_Common.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_Common.h"
#include "uikit/UIView_ViewStringRect.h"
#include "TextFit.h"
#include "platform/ui/PhoneStyle.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QWidget>

#include "platform/ui/AttributedLabel.h"

#include <cmath>
#include "Text.h"

namespace {


double oneLine(const QFont &font) {
    return TextMeasure::boundingSize(t("中"), font, QSizeF(1000, 1000), TextMeasure::UsesLineFragmentOrigin).height();
}

TEST(TextMeasure, UsesTheNotoSansCjkSystemFontAtPixelSizes) {
    const QFont font = TextMeasure::systemFont(14);
    EXPECT_EQ(QFontInfo(font).family(), t("Noto Sans CJK SC"));
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_TRUE(TextMeasure::boldSystemFont(16).bold());
    EXPECT_EQ(TextMeasure::boldSystemFont(16).pixelSize(), 16);
}

// A line on whole pixel rows: the part above the baseline and the part below it each rounded up
// (Noto Sans CJK at 14 reaches 16.23 above and 4.03 below), never less than the line itself; only
// the first line counts.
TEST(TextMeasure, PixelLineHeightCoversTheRowsTheLineReaches) {
    const QFont font = TextMeasure::systemFont(14);
    EXPECT_EQ(TextMeasure::pixelLineHeight(t("中"), font), 22);
    EXPECT_EQ(TextMeasure::pixelLineHeight(t("中\n中\n中"), font), 22);
    EXPECT_GE(TextMeasure::pixelLineHeight(t("中"), font), oneLine(font));
}

TEST(TextMeasure, ChineseWrapsPerCharacterWithinTheWidth) {
    const QFont font = TextMeasure::systemFont(14);
    const double line = oneLine(font);
    const double glyph = TextMeasure::boundingSize(t("中"), font, QSizeF(1000, 1000), TextMeasure::NoOptions).width();
    ASSERT_GT(glyph, 0);
    const int perLine = static_cast<int>(std::floor(100 / glyph));
    const QString text(30, QChar(0x4E2D));
    const QSizeF box = TextMeasure::boundingSize(text, font, QSizeF(100, 1000), TextMeasure::UsesLineFragmentOrigin);
    const int lines = (30 + perLine - 1) / perLine;
    EXPECT_NEAR(box.height(), lines * line, 0.01);
    EXPECT_LE(box.width(), 100);
    EXPECT_NEAR(box.width(), perLine * glyph, 0.5);

    // A Latin word too long for the line is broken anywhere, never wider than the box.
    const QSizeF word = TextMeasure::boundingSize(QString(80, u'w'), font, QSizeF(100, 1000),
                                                  TextMeasure::UsesLineFragmentOrigin);
    EXPECT_LE(word.width(), 100);
    EXPECT_GT(word.height(), 2 * line);

    // Line breaks start new lines; without line fragments only the first line counts.
    EXPECT_NEAR(TextMeasure::boundingSize(t("a\nb\r\nc"), font, QSizeF(300, 1000), TextMeasure::UsesLineFragmentOrigin)
                    .height(),
                3 * line, 0.01);
    EXPECT_NEAR(TextMeasure::boundingSize(t("a\nb"), font, QSizeF(300, 1000), TextMeasure::NoOptions).height(), line,
                0.01);
    // Lines that do not fit the box height are left out (one line always counts).
    EXPECT_NEAR(TextMeasure::boundingSize(text, font, QSizeF(100, 2.5 * line), TextMeasure::UsesLineFragmentOrigin)
                    .height(),
                2 * line, 0.01);
    EXPECT_NEAR(TextMeasure::boundingSize(text, font, QSizeF(100, 1), TextMeasure::UsesLineFragmentOrigin).height(),
                line, 0.01);
    EXPECT_EQ(TextMeasure::boundingSize(QString(), font, QSizeF(100, 100), TextMeasure::UsesLineFragmentOrigin),
              QSizeF(0, 0));
}

// Sizes are kept by text, font, box and options: a measure asked again with any one of them
// different is that measure's own, never the one kept for the others.
TEST(TextMeasure, KeptSizesAnswerOnlyTheirOwnFontBoxAndOptions) {
    TextMeasure::clearCache();
    const QString text(12, QChar(0x4E2D));
    const QFont regular = TextMeasure::systemFont(14);
    QFont bold = regular;
    bold.setBold(true);
    QFont larger = regular;
    larger.setPixelSize(28);
    QFont italic = regular;
    italic.setItalic(true);
    const QSizeF wide(1000, 1000);
    const auto measure = [&](const QFont &font, const QSizeF &box, TextMeasure::Options options) {
        return TextMeasure::boundingSize(text, font, box, options);
    };
    const QSizeF first = measure(regular, wide, TextMeasure::UsesLineFragmentOrigin);
    ASSERT_GT(first.width(), 0);
    // Twelve glyphs of 14 px on one line; the larger face doubles them.
    EXPECT_NEAR(first.width(), 168, 1);
    EXPECT_NEAR(measure(larger, wide, TextMeasure::UsesLineFragmentOrigin).width(), 336, 2);
    EXPECT_EQ(measure(regular, wide, TextMeasure::UsesLineFragmentOrigin), first);
    // The narrow box wraps the same text onto more lines; without fragments it stays one line.
    const QSizeF narrow = measure(regular, QSizeF(60, 1000), TextMeasure::UsesLineFragmentOrigin);
    EXPECT_LE(narrow.width(), 60);
    EXPECT_GE(narrow.height(), 3 * first.height());
    EXPECT_EQ(measure(regular, QSizeF(60, 1000), TextMeasure::NoOptions).height(), first.height());
    // A box too low for a second line keeps one.
    EXPECT_EQ(measure(regular, QSizeF(60, first.height() * 1.5), TextMeasure::UsesLineFragmentOrigin).height(),
              first.height());
    // Each font is measured as itself: the bold and italic faces keep their own sizes too.
    const QSizeF boldSize = measure(bold, wide, TextMeasure::UsesLineFragmentOrigin);
    EXPECT_GT(boldSize.width(), 0);
    EXPECT_EQ(measure(bold, wide, TextMeasure::UsesLineFragmentOrigin), boldSize);
    EXPECT_GT(measure(italic, wide, TextMeasure::UsesLineFragmentOrigin).width(), 0);
    EXPECT_EQ(measure(regular, wide, TextMeasure::UsesLineFragmentOrigin), first);
}

TEST(TextMeasure, PlatformSizeIsRoundedUpAndClamped) {
    const QFont font = TextMeasure::systemFont(15);
    const QString text = t("今天下午三点在图书馆三楼开会，请大家准时参加。Please bring your notes.");
    struct Case {
        QSizeF max;
    } const cases[] = {{QSizeF(200, 1000)}, {QSizeF(200, 30)}, {QSizeF(1000, 1000)}, {QSizeF(50, 1000)}};
    for (const Case &c : cases) {
        const QSizeF size = NSString_Common::sizeWithFont(text, font, c.max);
        EXPECT_EQ(size.width(), std::floor(size.width()));
        EXPECT_EQ(size.height(), std::floor(size.height()));
        EXPECT_LE(size.width(), c.max.width());
        EXPECT_LE(size.height(), c.max.height());
        const QSizeF exact = TextMeasure::boundingSize(text, font, c.max,
                                                       TextMeasure::UsesLineFragmentOrigin | TextMeasure::UsesFontLeading);
        EXPECT_EQ(size.width(), std::min(std::ceil(exact.width()), c.max.width()));
    }
    EXPECT_EQ(NSString_Common::sizeWithFont(QString(), font, QSizeF(100, 100)), QSizeF(0, 0));
}

TEST(TextMeasure, CountLengthWrapsAtTheScreenWidth) {
    const QFont font = TextMeasure::systemFont(14);
    const double shortWidth = NSString_Common::countLength(t("标签"), font);
    EXPECT_GT(shortWidth, 0);
    EXPECT_LT(shortWidth, 40);
    EXPECT_EQ(shortWidth,
              UIView_ViewStringRect::getRectWithStringStringFontWithLabelHeight(t("标签"), font, 20).width());
    const double longWidth = NSString_Common::countLength(QString(60, QChar(0x4E2D)), font);
    EXPECT_LE(longWidth, TextMeasure::screenWidth());
    EXPECT_GT(longWidth, TextMeasure::screenWidth() - 14);
}

TEST(TextMeasure, LabelBoxes) {
    const QFont font = TextMeasure::systemFont(14);
    const double line = oneLine(font);
    for (const char *absent : {"", "   ", " \t "}) {
        EXPECT_EQ(UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(t(absent), font, 200), QSizeF(0, 0))
            << '"' << absent << '"';
    }
    EXPECT_EQ(UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(QString(), font, 200), QSizeF(0, 0));
    EXPECT_NEAR(UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(t("\n"), font, 200).height(), line, 0.01)
        << "a line break is present text";
    EXPECT_NEAR(UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(t("一\n二"), font, 200).height(),
                2 * line, 0.01);

    const QString longText(40, QChar(0x4E2D));
    const QSizeF truncated = UIView_ViewStringRect::getRetureFlageRectWithString(longText, font, 120);
    EXPECT_EQ(truncated.width(), 120);
    EXPECT_NEAR(truncated.height(), line, 0.01);
    EXPECT_NEAR(UIView_ViewStringRect::getRetureFlageRectWithString(t("一\n二"), font, 120).height(), line, 0.01);

    QLabel label;
    label.resize(100, 10);
    const float height = UIView_Common::autoHeight(longText, &label, font);
    EXPECT_GT(height, 3 * line - 0.01);
    EXPECT_EQ(label.height(), qRound(height));
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(label.font(), font);
}

// A box as wide and as high as a text was measured for holds it: the label painter wraps the text
// in it into the same lines, so nothing ends in "…". So too where a line's last letter reaches
// past its advance (Arabic letters do) and where lines read right to left or hold both directions.
TEST(TextMeasure, ABoxOfTheMeasuredSizeHoldsTheWholeText) {
    const QStringList texts = ui::rightToLeftTexts() + ui::wordedTexts() + ui::tallMarkTexts() + ui::tallLineTexts() +
                              QStringList{t("明天上午的课改到三楼报告厅，请大家提前十分钟到，带好课本和笔记本电脑。")};
    for (const double size : {14.0, 17.0}) {
        const QFont font = TextMeasure::systemFont(size);
        for (const QString &text : texts) {
            for (const int width : {150, 220, 330}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2, %3").arg(text).arg(size).arg(width).toStdString());
                const QSizeF measured =
                    TextMeasure::boundingSize(text, font, QSizeF(width, 10000), TextMeasure::UsesLineFragmentOrigin);
                EXPECT_LE(measured.width(), width);
                const QSize box(int(std::ceil(measured.width())), int(std::ceil(measured.height())));
                const QStringList lines = PhoneStyle::fittedLines(text, font, box, true);
                EXPECT_FALSE(lines.last().endsWith(QChar(0x2026))) << lines.join(u'|').toStdString();
                EXPECT_EQ(lines.join(QString()), text);
            }
        }
    }
}

// Texts whose marks stand above or below their fonts' line (a Devanagari vowel sign over the
// headline, a Tibetan stack, Thai tone marks, Vietnamese stacked accents), in a label as wide and as
// tall as the text was measured for (as a chat bubble or a detail row is), top-aligned and centred,
// plain and attributed (a link over its first word): the label draws the whole text, every glyph
// inside it; and a one-line label as tall as pixelLineHeight holds its line's glyphs.
TEST(TextMeasure, ALabelOfTheMeasuredSizeDrawsTallMarksWholeAndInside) {
    QWidget screen;
    screen.resize(414, 1200);
    screen.show();
    const QFont font = TextMeasure::systemFont(15);
    for (const QString &text : ui::tallMarkTexts() + ui::tallLineTexts()) {
        for (const int width : {150, 220, 330}) {
            for (const Qt::Alignment vertical : {Qt::AlignTop, Qt::AlignVCenter}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2%3").arg(text).arg(width).arg(vertical == Qt::AlignTop ? "" : ", centred").toStdString());
                const QSizeF measured =
                    TextMeasure::boundingSize(text, font, QSizeF(width, 10000), TextMeasure::UsesLineFragmentOrigin);
                const QRect frame(10, 10, int(std::ceil(measured.width())), int(std::ceil(measured.height())));
                auto *plain = new QLabel(text, &screen);
                auto *attributed = new AttributedLabel(&screen);
                // A link over the first word, as the app's links and names stand between words.
                attributed->setAttributedText(text, {{0, text.indexOf(u' '), QColor(0, 0, 255), true, QStringLiteral("x")}});
                int top = frame.top();
                for (QLabel *label : {plain, static_cast<QLabel *>(attributed)}) {
                    label->setFont(font);
                    label->setWordWrap(true);
                    label->setAlignment(Qt::AlignLeft | vertical);
                    label->setGeometry(frame.translated(0, top - frame.top()));
                    label->show();
                    top += frame.height() + 10;
                }
                ui::spin();
                for (QLabel *label : {plain, static_cast<QLabel *>(attributed)}) {
                    EXPECT_FALSE(ui::drawnText(label).contains(QChar(0x2026)))
                        << label->metaObject()->className() << ": " << ui::drawnText(label).toStdString();
                }
                EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
                delete plain;
                delete attributed;
            }
        }
        SCOPED_TRACE(text.toStdString());
        auto *line = new QLabel(text, &screen);
        line->setFont(font);
        line->setGeometry(10, 10, 394, int(TextMeasure::pixelLineHeight(text, font)));
        line->show();
        ui::spin();
        EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
        delete line;
    }
}

}  // namespace
