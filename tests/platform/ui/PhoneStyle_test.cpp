// How Qt's widgets draw text and scroll bars in the app: plain text unless a screen asks for its
// own markup, wrapping at word boundaries and inside over-long words, "…" where text is left over,
// thin indicators over scroll areas' content, and rows that open wherever their text is tapped.

#include "TextFit.h"
#include "Ui.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/PhoneStyle.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextLayout>

namespace {

const QChar kEllipsis(0x2026);

// The height of `text` wrapped at `width`, as the screens measure a label's box: its lines laid
// out together, each as high as the fonts that draw it.
double wrappedHeight(const QString &text, const QFont &font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

class PhoneStyleTest : public ::testing::Test {
protected:
    PhoneStyleTest() {
        screen.resize(375, 667);
        // The app's text: Noto Sans CJK SC, 14 pixels high.
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(14);
        screen.setFont(font);
        screen.show();
    }
    QLabel *label(const QString &text, const QRect &frame, bool wrap = false) {
        auto *made = new QLabel(text, &screen);
        made->setGeometry(frame);
        made->setWordWrap(wrap);
        made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        made->show();
        ui::spin();
        return made;
    }
    QWidget screen;
};

// Labels the app makes without choosing a format draw what they are given as typed; a screen's
// own markup (rich text chosen on purpose) is still drawn as markup.
TEST_F(PhoneStyleTest, LabelsDrawTheirTextAsTypedUnlessMarkupIsChosen) {
    for (const QString &typed : ui::markupShapedTexts()) {
        SCOPED_TRACE(typed.toStdString());
        QLabel *shown = label(typed, QRect(10, 10, 355, 30));
        EXPECT_EQ(shown->textFormat(), Qt::PlainText);
        EXPECT_EQ(ui::drawnText(shown), typed);
        delete shown;
    }
    QLabel *marked = new QLabel(&screen);
    marked->setTextFormat(Qt::RichText);
    marked->setText(QStringLiteral("<b>粗体</b>"));
    marked->setGeometry(10, 50, 200, 30);
    marked->show();
    ui::spin();
    EXPECT_EQ(marked->textFormat(), Qt::RichText);
    EXPECT_EQ(ui::drawnText(marked), QStringLiteral("粗体"));
    EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
}

// A text wider than its one-line box, or longer than its wrapping box holds, ends in "…" on the
// last line that fits; a word too long for a line breaks inside; "&" is a character.
TEST_F(PhoneStyleTest, TextThatDoesNotFitEndsInAnEllipsis) {
    struct Case {
        const char *what;
        QString text;
        QRect frame;
        bool wrap;
        QStringList drawn;  // empty: checked by its shape below
    };
    const QString noSpaces = QString(200, QLatin1Char('x'));
    const Case cases[] = {
        {"fits", QStringLiteral("价格从高到低"), QRect(0, 0, 100, 22), false, {QStringLiteral("价格从高到低")}},
        {"one line, too wide", QStringLiteral("一二三四五六七八九十"), QRect(0, 0, 100, 22), false,
         {QStringLiteral("一二三四五六…")}},
        {"wraps at words", QStringLiteral("ab cd ef"), QRect(0, 0, 25, 100), true,
         {QStringLiteral("ab "), QStringLiteral("cd "), QStringLiteral("ef")}},
        {"two lines of three", QStringLiteral("一二三四五六七八九十一二三四五六七八九十"), QRect(0, 0, 100, 44), true,
         {QStringLiteral("一二三四五六七"), QStringLiteral("八九十一二三…")}},
        {"a line break in a one-line box", QStringLiteral("第一行\n第二行"), QRect(0, 0, 100, 22), false,
         {QStringLiteral("第一行…")}},
        {"an ampersand", QStringLiteral("R&D"), QRect(0, 0, 100, 22), false, {QStringLiteral("R&D")}},
        {"a long word", noSpaces, QRect(0, 0, 100, 66), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QLabel *shown = label(c.text, c.frame, c.wrap);
        const QStringList drawn = ui::drawnLines(shown);
        if (!c.drawn.isEmpty()) {
            EXPECT_EQ(drawn, c.drawn);
        } else {
            ASSERT_EQ(drawn.size(), 3);
            EXPECT_TRUE(drawn.at(0).startsWith(QStringLiteral("xxxxxxxxxx")));
            EXPECT_TRUE(drawn.at(2).endsWith(kEllipsis));
        }
        EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
        delete shown;
    }

    auto *button = new QPushButton(QStringLiteral("R&D 价格从高到低价格从高到低"), &screen);
    button->setGeometry(0, 0, 100, 30);
    button->show();
    ui::spin();
    EXPECT_TRUE(ui::drawnText(button).startsWith(QStringLiteral("R&D")));
    EXPECT_TRUE(ui::drawnText(button).endsWith(kEllipsis));
    EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
}

// The lines a text is drawn in keep every character of it in order, each line within the box,
// and only the last line ends in "…", where text is left over: for Chinese, English and mixed
// text, trailing spaces, one word longer than a line, line breaks, and boxes of several widths
// and heights.
TEST_F(PhoneStyleTest, FittedLinesKeepEveryCharacterAndEndInAnEllipsisOnlyWhereTextIsLeftOver) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(15);
    const QFontMetricsF metrics(font);
    const QString texts[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running across the wide field"),
        QStringLiteral("明天上午的课改到三楼报告厅，请大家提前十分钟到，带好课本和笔记本电脑。"),
        QStringLiteral("hello from alice, a standard XMPP client 你好，这是一条中英混合的消息 OK?"),
        QStringLiteral("trailing spaces   "),
        QStringLiteral("   leading and   inner   spaces  "),
        QStringLiteral("Supercalifragilisticexpialidocious_and_an_address_www.example.com/a/very/long/path"),
        QStringLiteral("第一行 first line\nsecond 第二行\r\n\nafter an empty line 空行之后"),
        QStringLiteral("R&D <b>x</b> &lt;tag&gt; A & B"),
        // Right to left, and both directions in one line.
        QStringLiteral("مرحبا بكم في مجموعة القراءة الأسبوعية يوم السبت بعد الظهر في المكتبة الرئيسية، الطابق الثاني"),
        QStringLiteral("مرحبا بكم في مجموعة القراءة الأسبوعية(编号:501)"),
        QStringLiteral("ئۇيغۇرچە خەت بىلەن يېزىلغان ئۇچۇر Uyghur text 维吾尔文"),
        QStringLiteral("שלום לכולם, the meeting is at 10:00 בחדר 302"),
    };
    const int widths[] = {20, 60, 100, 225, 355};
    const int heights[] = {22, 44, 66, 1000};
    for (const QString &text : texts) {
        QString joined = text;  // the text without its line breaks
        joined.remove(QStringLiteral("\r\n")).remove(u'\n');
        for (const int width : widths) {
            for (const int height : heights) {
                SCOPED_TRACE(QStringLiteral("%1 in %2x%3").arg(text).arg(width).arg(height).toStdString());
                const QStringList lines = PhoneStyle::fittedLines(text, font, QSize(width, height), true);
                ASSERT_FALSE(lines.isEmpty());
                const int room = std::max(1, int((height + 1) / metrics.height()));
                EXPECT_LE(lines.size(), room);
                for (int i = 0; i + 1 < lines.size(); ++i) {
                    EXPECT_FALSE(lines.at(i).endsWith(kEllipsis)) << "line " << i << ": " << lines.at(i).toStdString();
                }
                for (const QString &line : lines) {
                    // A line is as wide as its glyphs (its trailing spaces take no room); only a
                    // single character may be wider than a box narrower than it.
                    const QString shown = QString(line).remove(QRegularExpression(QStringLiteral("\\s+$")));
                    if (shown.size() > 1) {
                        EXPECT_LE(metrics.horizontalAdvance(shown), width + 0.01) << line.toStdString();
                    }
                }
                const QString drawn = lines.join(QString());
                if (lines.last().endsWith(kEllipsis)) {
                    const QString kept = drawn.chopped(1);
                    EXPECT_TRUE(joined.startsWith(kept)) << drawn.toStdString();
                    EXPECT_LT(kept.size(), joined.size());
                } else {
                    EXPECT_EQ(drawn, joined);
                }
            }
        }
    }
    // Where it all fits, every line is there, none shortened.
    EXPECT_EQ(PhoneStyle::fittedLines(texts[0], font, QSize(225, 1000), true),
              (QStringList{QStringLiteral("The quick brown fox jumps over "), QStringLiteral("the lazy dog and keeps running "),
                           QStringLiteral("across the wide field")}));
}

// Right-to-left text, and lines that hold both directions, draw whole in a label sized for them
// (as a chat bubble or a detail row is): plain and attributed, wrapped at several widths, each
// glyph inside the label. The spaces a wrapped line ends in draw nothing, on whichever side the
// line's direction puts them.
TEST_F(PhoneStyleTest, RightToLeftAndMixedDirectionTextDrawsWholeInALabelSizedForIt) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(16);
    for (const QString &text : ui::rightToLeftTexts()) {
        for (const int width : {120, 200, 260, 355}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(text).arg(width).toStdString());
            const QStringList lines = PhoneStyle::fittedLines(text, font, QSize(width, 10000), true);
            const int height = int(std::ceil(wrappedHeight(text, font, width)));
            QLabel *plain = label(text, QRect(10, 10, width, height), true);
            plain->setFont(font);
            auto *attributed = new AttributedLabel(&screen);
            attributed->setFont(font);
            attributed->setWordWrap(true);
            attributed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            attributed->setGeometry(10, 20 + height, width, height);
            attributed->setAttributedText(text, {{0, 6, QColor(0, 0, 255), true, QStringLiteral("x")}});
            attributed->show();
            ui::spin();
            for (QLabel *shown : {plain, static_cast<QLabel *>(attributed)}) {
                const QString drawn = ui::drawnText(shown);
                EXPECT_FALSE(drawn.contains(kEllipsis)) << drawn.toStdString();
                EXPECT_EQ(ui::drawnLines(shown).size(), lines.size());
                const QRectF ink = ui::drawnInk(shown);
                EXPECT_GE(ink.left(), -0.5) << shown->metaObject()->className();
                EXPECT_LE(ink.right(), width + 0.5) << shown->metaObject()->className();
            }
            EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
            delete plain;
            delete attributed;
        }
    }
}

// An attributed label breaks its lines and ends in "…" exactly as a plain label of the same box
// does, whatever its spans; a tap on a link's characters reports the link, a tap elsewhere goes
// on to the widget under the label.
TEST_F(PhoneStyleTest, AnAttributedLabelDrawsAsAPlainLabelAndItsLinksAnswerTaps) {
    const QString text = QStringLiteral("Read https://www.example.com/averyveryveryverylongsegmentwithoutbreaks and "
                                        "the quick brown fox 你好世界 jumps over the lazy dog");
    const qsizetype link = text.indexOf(QStringLiteral("https"));
    const qsizetype linkLength = text.indexOf(QStringLiteral(" and")) - link;
    for (const int height : {200, 44}) {
        SCOPED_TRACE(height);
        QLabel *plain = label(text, QRect(10, 10, 160, height), true);
        auto *attributed = new AttributedLabel(&screen);
        attributed->setWordWrap(true);
        attributed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        attributed->setGeometry(10, 220, 160, height);
        attributed->setAttributedText(text, {{link, linkLength, QColor(0, 0, 255), true, text.mid(link, linkLength)},
                                             {0, 4, QColor(255, 0, 0)}});
        attributed->show();
        ui::spin();
        EXPECT_EQ(ui::drawnLines(attributed), ui::drawnLines(plain));
        EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
        delete plain;
        delete attributed;
    }

    auto *under = new QPushButton(&screen);
    under->setGeometry(0, 300, 375, 200);
    auto *attributed = new AttributedLabel(under);
    attributed->setWordWrap(true);
    attributed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    attributed->setGeometry(10, 10, 160, 180);
    attributed->setAttributedText(text, {{link, linkLength, QColor(0, 0, 255), true, QStringLiteral("the link")}});
    under->show();
    ui::spin();
    QStringList activated;
    QObject::connect(attributed, &QLabel::linkActivated, attributed, [&activated](const QString &l) { activated << l; });
    int clicks = 0;
    QObject::connect(under, &QPushButton::clicked, under, [&clicks] { ++clicks; });
    // The first line holds "Read " and the link's first letters; the last, none of it.
    const QRectF ink = ui::drawnInk(attributed);
    const QPoint onLink(int(ink.left()) + 60, int(ink.top()) + 6);
    ASSERT_EQ(attributed->linkAt(onLink), QStringLiteral("the link"));
    ASSERT_TRUE(ui::tap(attributed, onLink));
    ui::spin();
    EXPECT_EQ(activated, QStringList{QStringLiteral("the link")});
    EXPECT_EQ(clicks, 0);
    const QPoint onText(int(ink.left()) + 5, int(ink.bottom()) - 6);
    EXPECT_TRUE(attributed->linkAt(onText).isEmpty());
    ASSERT_TRUE(ui::tap(attributed, onText));
    ui::spin();
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(clicks, 1);
}

// A field not being edited shows a long value from its start, ending in "…"; while edited it
// scrolls as a field does.
TEST_F(PhoneStyleTest, AFieldAtRestShowsItsTextWholeOrEndingInAnEllipsis) {
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight}) {
        auto *field = new QLineEdit(QStringLiteral("陕西省西安市雁塔区科技路10号创业广场"), &screen);
        field->setAlignment(alignment | Qt::AlignVCenter);
        field->setFrame(false);
        field->setGeometry(10, 10, 150, 30);
        field->setEnabled(false);
        field->show();
        ui::spin();
        const QString drawn = ui::drawnText(field);
        EXPECT_TRUE(drawn.startsWith(QStringLiteral("陕西省西安市"))) << drawn.toStdString();
        EXPECT_TRUE(drawn.endsWith(kEllipsis)) << drawn.toStdString();
        EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
        field->setText(QStringLiteral("雁塔区"));
        ui::spin();
        EXPECT_EQ(ui::drawnText(field), QStringLiteral("雁塔区"));
        delete field;
    }
}

// A field at rest holding right-to-left or mixed-direction text too long for it shows its start
// and "…", every glyph inside the field: a signature "把校园装进口袋，" followed by Arabic showed a
// single Arabic letter cut at the field's edge and no "…".
TEST_F(PhoneStyleTest, AFieldAtRestShowsMixedDirectionTextEndingInAnEllipsis) {
    QStringList texts = ui::rightToLeftTexts();
    texts.prepend(QStringLiteral("把校园装进口袋，لنذهب إلى المكتبة معًا"));
    for (const QString &text : texts) {
        for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight}) {
            SCOPED_TRACE(text.toStdString() + (alignment == Qt::AlignLeft ? " left" : " right"));
            auto *field = new QLineEdit(text, &screen);
            field->setAlignment(alignment | Qt::AlignVCenter);
            field->setFrame(false);
            field->setReadOnly(true);
            field->setFocusPolicy(Qt::NoFocus);  // a row's value, never typed in
            field->setGeometry(10, 10, 110, 30);
            field->show();
            ui::spin();
            // Whole or its beginning and "…" (in reading order), each glyph inside the field.
            EXPECT_TRUE(ui::drawnText(field).contains(kEllipsis)) << ui::drawnText(field).toStdString();
            EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
            delete field;
        }
    }
}

// A scroll area's bar lies over its content, thin, and takes no width from it.
TEST_F(PhoneStyleTest, ScrollAreasShowAThinIndicatorOverTheirContent) {
    auto *area = new QScrollArea(&screen);
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(0, 0, 375, 300);
    auto *content = new QWidget;
    content->resize(375, 1000);
    area->setWidget(content);
    area->show();
    auto *text = new QTextEdit(&screen);
    text->setFrameShape(QFrame::NoFrame);
    text->setGeometry(0, 300, 375, 100);
    text->setPlainText(QStringLiteral("行\n").repeated(40));
    text->show();
    ui::spin();
    EXPECT_EQ(area->viewport()->width(), 375);
    EXPECT_EQ(text->viewport()->width(), 375);
    EXPECT_LE(area->verticalScrollBar()->width(), 6);
}

// The text of a row is no target of its own: a tap on it selects the row, whatever the text.
TEST_F(PhoneStyleTest, ATapOnARowsTextOpensTheRow) {
    struct Rows final : TableViewDataSource, TableViewDelegate {
        QList<int> selected;
        int numberOfRows(TableView *, int) override { return int(ui::markupShapedTexts().size()); }
        TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
            TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("row"));
            if (!cell) {
                cell = new TableViewCell(QStringLiteral("row"));
            }
            cell->textLabel()->setText(ui::markupShapedTexts().at(path.row));
            return cell;
        }
        int heightForRow(TableView *, const IndexPath &) override { return 44; }
        void didSelectRow(TableView *, const IndexPath &path) override { selected.append(path.row); }
    } rows;
    TableView table(TableView::Style::Plain, &screen);
    table.setGeometry(screen.rect());
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    ui::spin();
    QList<int> expected;
    for (TableViewCell *cell : table.visibleCells()) {
        const int row = table.indexPathForCell(cell).row;
        SCOPED_TRACE(row);
        QLabel *title = cell->textLabel();
        EXPECT_EQ(ui::drawnText(title), ui::markupShapedTexts().at(row));
        const QRectF ink = ui::drawnInk(title);
        ASSERT_FALSE(ink.isEmpty());
        ASSERT_TRUE(ui::tap(title, ink.center().toPoint()));
        ui::spin();
        expected.append(row);
    }
    EXPECT_EQ(rows.selected, expected);
}

}  // namespace
