#include "ChatRenderFixture.h"
#include "TextFit.h"

#include "chat/EmoticonParagraphView.h"
#include "chat/ImagerViewHelper.h"
#include "chat/NSString_ImagerHelper.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QUrl>

namespace {

struct TokenSplitCase {
    const char *text;
    QStringList parts;
    bool holdsToken;
};

const QColor kImagerGreyForTest(128, 128, 128);

class EmoticonTextTest : public chatrender::ChatRenderTest {};

}  // namespace

TEST(EmoticonTokens, SplitKeepsEveryCharacterAndOnlyPairsAreTokens) {
    const TokenSplitCase cases[] = {
        {"hi[(smile)]there", {"hi", "[(smile)]", "there"}, true},
        {"[(a)][(b)]", {"[(a)]", "[(b)]"}, true},
        {"plain text", {"plain text"}, false},
        {"", {}, false},
        {"[()]", {"[()]"}, true},
        // A closing mark without an opening one is text, not a token.
        {"a)]b", {"a)]b"}, false},
        // An opening mark never closed stays in the text.
        {"a[(b", {"a[(b"}, false},
        // Everything after the first token is kept, closing marks included.
        {"[(a)]b)]c", {"[(a)]", "b)]c"}, true},
        // The token is the pair nearest its closing mark.
        {"[(a[(b)]", {"[(a", "[(b)]"}, true},
        // Marks in the wrong order make no token.
        {")]x[(", {")]x[("}, false},
        {"你好[(H)]，[(laugh)]", {t("你好"), "[(H)]", t("，"), "[(laugh)]"}, true},
    };
    for (const TokenSplitCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(NSString_ImagerHelper::compentSting(text), c.parts) << c.text;
        EXPECT_EQ(NSString_ImagerHelper::compentSting(text).join(QString()), text) << c.text;
        EXPECT_EQ(NSString_ImagerHelper::ifCompentStringWithString(text), c.holdsToken) << c.text;
    }
}

TEST(EmoticonTokens, CharactersKeepEmojiWhole) {
    const QString text = t("a😀b👍🏽");
    EXPECT_EQ(NSString_ImagerHelper::composedCharacters(text), (QStringList{"a", t("😀"), "b", t("👍🏽")}));
    EXPECT_EQ(NSString_ImagerHelper::composedCharacters(t("中文")), (QStringList{t("中"), t("文")}));
}

TEST(EmoticonTokens, MeasuresComeFromTheSharedMeasurer) {
    // One 16-point CJK character: a square of 16 in a line of 24.
    const QSizeF one = NSString_ImagerHelper::contentRectWithStringWithFont(t("中"), 16);
    EXPECT_EQ(one, QSizeF(16, 24));
    // A long text wraps at the screen width − 100 and grows downwards.
    const QSizeF long_ = NSString_ImagerHelper::contentRectWithStringWithFont(QString(200, QChar(0x4E2D)), 16);
    EXPECT_LE(long_.width(), 275);
    EXPECT_GT(long_.height(), one.height() * 5);
}

TEST_F(EmoticonTextTest, OneLineEndsWithOneEllipsisWhateverCrossesTheLimit) {
    // Two letters and a known token: the letters drawn, the picture after them, 18 square, in
    // the middle of the line's height.
    ImagerViewHelper helper(QRectF(0, 0, 200, 20));
    helper.setString(QStringLiteral("ab[(smile)]"));
    std::unique_ptr<QWidget> short_(helper.addImageViews());
    auto *paragraph = qobject_cast<EmoticonParagraphView *>(short_.get());
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->geometry(), QRect(0, 0, 200, 20));
    EXPECT_EQ(ui::drawnLines(paragraph), QStringList{"ab"});
    EXPECT_EQ(paragraph->lineTexts(), QStringList{"ab[(smile)]"});
    ASSERT_EQ(paragraph->pictureRects().size(), 1);
    const QRectF picture = paragraph->pictureRects().first().second;
    EXPECT_EQ(picture.size(), QSizeF(18, 18));
    EXPECT_NEAR(picture.left(), ui::drawnInk(paragraph).right(), 1.5);
    EXPECT_NEAR(picture.center().y(), 10, 1.5);
    EXPECT_NE(paragraph->grab().toImage().pixelColor(picture.center().toPoint()).alpha(), 0) << "the picture is drawn";
    EXPECT_EQ(paragraph->color(), kImagerGreyForTest);
    EXPECT_EQ(paragraph->font().pixelSize(), 14);

    // A text that goes on after a line break shows its first line and "...", whatever follows.
    for (const QString &rest : {QStringLiteral("cd"), QStringLiteral("[(smile)]cd\n").repeated(20000)}) {
        ImagerViewHelper lines(QRectF(0, 0, 200, 20));
        lines.setString(QStringLiteral("ab[(smile)]\n") + rest);
        std::unique_ptr<QWidget> line(lines.addImageViews());
        auto *shown = qobject_cast<EmoticonParagraphView *>(line.get());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->lineTexts(), QStringList{"ab[(smile)]..."});
        EXPECT_EQ(ui::drawnLines(shown), QStringList{"ab..."});
        EXPECT_EQ(shown->pictureRects().size(), 1);
        EXPECT_EQ(ui::textFitProblems(shown), QStringList());
    }

    for (const QString &text : {QString(40, QLatin1Char('w')), QStringLiteral("[(smile)]").repeated(15)}) {
        SCOPED_TRACE(text.toStdString());
        ImagerViewHelper narrow(QRectF(0, 0, 120, 20));
        narrow.setString(text);
        std::unique_ptr<QWidget> line(narrow.addImageViews());
        auto *shown = qobject_cast<EmoticonParagraphView *>(line.get());
        ASSERT_NE(shown, nullptr);
        const QStringList lines = shown->lineTexts();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("..."))) << lines.first().toStdString();
        EXPECT_EQ(lines.first().count(QStringLiteral("...")), 1);
        EXPECT_TRUE(text.startsWith(lines.first().chopped(3)));
        EXPECT_TRUE(ui::drawnText(shown).endsWith(QStringLiteral("...")));
        // The line runs up to its limit (width − 16), the ellipsis whole inside it.
        QRectF drawn = ui::drawnInk(shown);
        for (const auto &[token, rect] : shown->pictureRects()) {
            drawn |= rect;
        }
        EXPECT_GT(drawn.right(), 120 - 16 - 18 - 10);
        EXPECT_LE(drawn.right(), 120 - 16 + 0.5);
    }
}

TEST_F(EmoticonTextTest, SeveralLinesAreOneParagraphThatRecordsItsSize) {
    // System font 16: "o" 9.6875, "k" 8.828125, "中" 16 wide; a line of them 24 high. Lines
    // start at 8 and hold 219.75 points (0.65 × 375 − 8, less 8 on either side).
    ImagerViewHelper helper(QRectF(0, 0, 300, 300));
    EXPECT_EQ(helper.getLabelWidth(), 0);
    helper.setString(QStringLiteral("ok[(smile)]"));
    std::unique_ptr<QWidget> line(helper.addImageViewsInMoreLines());
    EXPECT_EQ(helper.getLabelHeight(), 3);
    EXPECT_EQ(helper.getLabelWidth(), 46.515625);
    auto *paragraph = qobject_cast<EmoticonParagraphView *>(line.get());
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->geometry(), QRect(0, 0, 284, 284));
    EXPECT_TRUE(paragraph->findChildren<QWidget *>().isEmpty()) << "one paragraph, no widget per character";
    EXPECT_EQ(paragraph->lineTexts(), QStringList{"ok[(smile)]"});
    ASSERT_EQ(paragraph->paragraph().pictures().size(), 1);
    EXPECT_EQ(paragraph->paragraph().pictures().first().rect, QRectF(26.515625, 2, 20, 20));
    EXPECT_EQ(paragraph->font().pixelSize(), 16);
    EXPECT_EQ(paragraph->color(), QColor(Qt::black));

    // 40 characters: 13 to a line, the picture after the last.
    helper.setString(QString(40, QChar(0x4E2D)) + QStringLiteral("[(smile)]"));
    std::unique_ptr<QWidget> wrapped(helper.addImageViewsInMoreLines());
    EXPECT_EQ(helper.getLabelHeight(), 75);
    EXPECT_EQ(helper.getLabelWidth(), 243.75);
    paragraph = qobject_cast<EmoticonParagraphView *>(wrapped.get());
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->lineTexts(),
              (QStringList{QString(13, QChar(0x4E2D)), QString(13, QChar(0x4E2D)), QString(13, QChar(0x4E2D)),
                           QString(1, QChar(0x4E2D)) + QStringLiteral("[(smile)]")}));
    QList<double> lineTops;
    for (const EmoticonParagraph::Line &line : paragraph->paragraph().lines()) {
        EXPECT_EQ(line.box.x(), 8);
        lineTops << line.box.y();
    }
    EXPECT_EQ(lineTops, (QList<double>{0, 24, 48, 72}));

    // Without a token the layout is empty and the recorded size stays.
    helper.setString(QStringLiteral("no token )] here"));
    std::unique_ptr<QWidget> empty(helper.addImageViewsInMoreLines());
    EXPECT_EQ(qobject_cast<EmoticonParagraphView *>(empty.get()), nullptr);
    EXPECT_TRUE(empty->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(helper.getLabelHeight(), 75);
}

TEST_F(EmoticonTextTest, ParagraphDrawsItsLinesAndPictures) {
    ImagerViewHelper helper(QRectF(0, 0, 300, 120));
    helper.setString(QStringLiteral("[(smile)]") + QString(20, QChar(0x4E2D)));
    std::unique_ptr<QWidget> view(helper.addImageViewsInMoreLines());
    const QImage picture = view->grab().toImage();
    // Ink of the characters in a band: dark pixels between x and x + width at band top y.
    const auto inkIn = [&picture](const QRect &area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                dark += qGray(picture.pixel(x, y)) < 100 && qAlpha(picture.pixel(x, y)) > 200;
            }
        }
        return dark;
    };
    // First line: the picture at (8, 3), then 12 characters from 28 in the band at 3 + 4.
    EXPECT_GT(inkIn(QRect(30, 7, 180, 15)), 100);
    // Second line: the other 8 characters from 8, one line (24) lower.
    EXPECT_GT(inkIn(QRect(8, 31, 120, 15)), 50);
    EXPECT_EQ(inkIn(QRect(140, 31, 100, 15)), 0) << "the second line holds 8 characters";
    EXPECT_EQ(inkIn(QRect(0, 60, 284, 44)), 0) << "nothing below the last line";
    const QColor centre = picture.pixelColor(18, 13);
    EXPECT_NE(centre.alpha(), 0) << "the picture is drawn";
    ui::screenshot(QStringLiteral("emoticon_paragraph"), view.get());
}

TEST_F(EmoticonTextTest, AVeryLongTextWithAnEmoticonShowsWhatItsBubbleHolds) {
    // One picture, then 12 characters on the first line and 13 on each further line, 24 high:
    // 1,000 points hold 41 lines, the last 12 characters and "…".
    const QString text = QStringLiteral("[(cool)]") + QString(100'000, QChar(0x4E2D));
    ImagerViewHelper helper(QRectF(0, 0, 300, 300));
    helper.setString(text);
    std::unique_ptr<QWidget> view(helper.addImageViewsInMoreLines());
    auto *paragraph = qobject_cast<EmoticonParagraphView *>(view.get());
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(helper.getLabelHeight(), 963);
    const QStringList lines = paragraph->lineTexts();
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines.first(), QStringLiteral("[(cool)]") + QString(12, QChar(0x4E2D)));
    EXPECT_EQ(lines.at(1), QString(13, QChar(0x4E2D)));
    EXPECT_EQ(lines.last(), QString(12, QChar(0x4E2D)) + QChar(0x2026));
    EXPECT_TRUE(paragraph->paragraph().elided());
    EXPECT_EQ(paragraph->paragraph().lines().last().box.y(), 960);
    EXPECT_EQ(paragraph->paragraph().height(), 984);
    // The bubble and the row are measured by the same layout, taken from the cache.
    EXPECT_EQ(QX_EMChatMessageTableViewCell::getLabelSizeWithString(text), QSizeF(235.75, 976));
    EXPECT_EQ(QX_EMChatMessageHeightCell::getLabelSizeWithString(text, {}), QSizeF(235.75, 1015));
    EXPECT_EQ(EmoticonParagraph::of(text, ImagerViewHelper::bubbleShape()).get(), &paragraph->paragraph());

    // Opened in a chat: the bubble's text is one view holding no label, drawn to its "…".
    ViewController *screen = showWindow();
    auto *list = new QX_EMChatMessageView(QRectF(0, 64, 375, 667 - 113), 0,
                                          {messages_.text(text), messages_.text(QStringLiteral("after"))}, screen);
    list->show();
    ui::processEvents();
    auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(list->chatTableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->cellView(), nullptr);
    EXPECT_EQ(cell->cellView()->height(), 996);
    ASSERT_EQ(cell->findChildren<EmoticonParagraphView *>().size(), 1);
    EXPECT_LT(cell->findChildren<QLabel *>().size(), 5) << "no label per character";
    const QStringList drawn = ui::drawnLines(cell->findChildren<EmoticonParagraphView *>().first());
    ASSERT_EQ(drawn.size(), 41);
    EXPECT_EQ(drawn.last(), QString(12, QChar(0x4E2D)) + QChar(0x2026));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    list->chatTableView()->scrollToRow({0, 1}, TableView::ScrollPosition::Bottom, false);
    ui::processEvents();
    ui::screenshot(QStringLiteral("emoticon_long_text_end"));
}

TEST_F(EmoticonTextTest, BannerLineIsWhiteAndPlacedAtItsX) {
    ImagerViewHelper helper(QRectF(0, 0, 150, 20));
    helper.setString(QStringLiteral("[(H)]") + t("新消息"));
    std::unique_ptr<QWidget> line(helper.addImageViewsWithOnrige_x(30, 13));
    EXPECT_EQ(line->geometry().topLeft(), QPoint(30, 0));
    auto *paragraph = qobject_cast<EmoticonParagraphView *>(line.get());
    ASSERT_NE(paragraph, nullptr);
    ASSERT_EQ(paragraph->pictureRects().size(), 1);
    EXPECT_EQ(paragraph->pictureRects().first().second.size(), QSizeF(16, 16));
    EXPECT_EQ(ui::drawnLines(paragraph), QStringList{t("新消息")});
    EXPECT_EQ(paragraph->color(), QColor(Qt::white));
    EXPECT_EQ(paragraph->font().pixelSize(), 13);
}

TEST_F(EmoticonTextTest, TextViewChoosesEmoticonsLinksOrPlainText) {
    struct TextViewCase {
        const char *text;
        bool emoticons;
        bool link;
    };
    const TextViewCase cases[] = {
        {"hello", false, false},
        {"see )] here", false, false},
        {"visit www.example.com now", false, true},
        {"[(smile)] www.example.com", true, false},
    };
    for (const TextViewCase &c : cases) {
        QX_EMChatTextTypeView view(QRectF(6.5, 5, 240, 60), 0, false);
        view.setEMChatMessageTabCellViewWithMessage(messages_.text(QString::fromUtf8(c.text)));
        EXPECT_EQ(view.emoticonView() != nullptr, c.emoticons) << c.text;
        EXPECT_EQ(view.urlView() != nullptr, c.link) << c.text;
        EXPECT_EQ(view.contentView() != nullptr, !c.emoticons && !c.link) << c.text;
        if (view.contentView()) {
            EXPECT_EQ(view.contentView()->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(view.contentView()->font().pixelSize(), 15);
            EXPECT_EQ(view.contentView()->textFormat(), Qt::PlainText);
        }
    }
}

TEST_F(EmoticonTextTest, PeerMarkupIsShownAsTextAndOnlyFoundAddressesAreLinks) {
    const QString text = QStringLiteral("<b>bold</b> <a href=\"file:///etc/passwd\">x</a> & https://a.example.com/p?q=1");
    const QList<AttributedLabel::Span> spans =
        QX_EMChatTextTypeView::appendString(text, NSString_Common::isUrlText(text));
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans.first().link, QStringLiteral("https://a.example.com/p?q=1"));
    EXPECT_EQ(text.mid(spans.first().start, spans.first().length), QStringLiteral("https://a.example.com/p?q=1"));
    EXPECT_TRUE(spans.first().underline);

    ViewController *screen = showWindow();
    auto *view = new QX_EMChatTextTypeView(QRectF(20, 100, 240, 80), 0, false, screen);
    view->setEMChatMessageTabCellViewWithMessage(messages_.text(text));
    view->show();
    ui::processEvents();
    ASSERT_NE(view->urlView(), nullptr);
    EXPECT_EQ(view->urlView()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->urlView()->text(), text);
    EXPECT_EQ(view->urlView()->geometry().topLeft(), QPoint(10, 5));
    EXPECT_EQ(ui::drawnLines(view->urlView()).join(QString()), text);
}

// A link in a text, in English, Chinese or both, with an address longer than a line: the text
// wraps where any text wraps (between words, inside a word too long for the line), every
// character is drawn inside the label the bubble measured, with no room left below, and the link
// opens from any of its lines.
TEST_F(EmoticonTextTest, ALinkTextWrapsLikeAnyTextAndItsLinkStaysALink) {
    struct Case {
        QString text;
        QString link;
    };
    const Case cases[] = {
        {QStringLiteral("see https://www.example.com/averyveryveryverylongsegmentwithoutanybreakopportunityatall?q=1 now"),
         QStringLiteral("https://www.example.com/averyveryveryverylongsegmentwithoutanybreakopportunityatall?q=1")},
        {QStringLiteral("The quick brown fox www.example.com jumps over the lazy dog and keeps running across the wide field"),
         QStringLiteral("www.example.com")},
        {QStringLiteral("资料在 www.campus-files.com/notes/week12/chapter3/exercises/answers 下载，截止周五 & <b>勿转</b>"),
         QStringLiteral("www.campus-files.com/notes/week12/chapter3/exercises/answers")},
    };
    QList<QUrl> opened;
    Application::shared().setDesktopOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    ViewController *screen = showWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto *view = new QX_EMChatTextTypeView(QRectF(20, 100, 240, 300), 0, false, screen);
        view->setEMChatMessageTabCellViewWithMessage(messages_.text(c.text));
        view->show();
        ui::processEvents();
        AttributedLabel *label = view->urlView();
        ASSERT_NE(label, nullptr);
        const QStringList lines = ui::drawnLines(label);
        EXPECT_GT(lines.size(), 1);
        EXPECT_EQ(lines.join(QString()), c.text);
        EXPECT_EQ(ui::textFitProblems(view), QStringList());
        const QRectF ink = ui::drawnInk(label);
        EXPECT_LE(ink.right(), label->width() + 0.5);
        EXPECT_LT(label->height() - ink.bottom(), QFontMetricsF(label->font()).height());
        // Every line of the link opens it.
        int linkLines = 0;
        for (int y = 0; y < label->height(); ++y) {
            for (int x = 0; x < label->width(); x += 2) {
                if (label->linkAt(QPoint(x, y)) == c.link) {
                    opened.clear();
                    ASSERT_TRUE(ui::tap(label, QPoint(x, y)));
                    ui::processEvents();
                    ASSERT_EQ(opened.size(), 1);
                    EXPECT_EQ(opened.first(), QUrl(QX_EMChatTextTypeView::openableUrl(c.link)));
                    ++linkLines;
                    y += int(QFontMetricsF(label->font()).height()) - 1;
                    break;
                }
            }
        }
        EXPECT_GE(linkLines, 1);
        delete view;
    }
    Application::shared().setDesktopOpener({});
}

TEST_F(EmoticonTextTest, TappedLinksOpenWithASchemeInFront) {
    EXPECT_EQ(QX_EMChatTextTypeView::openableUrl("www.example.com"), "http://www.example.com");
    EXPECT_EQ(QX_EMChatTextTypeView::openableUrl("https://example.com/a"), "https://example.com/a");
    EXPECT_EQ(QX_EMChatTextTypeView::openableUrl("ftp://files.example.com"), "ftp://files.example.com");

    QList<QUrl> opened;
    Application::shared().setDesktopOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    ViewController *screen = showWindow();
    auto *view = new QX_EMChatTextTypeView(QRectF(20, 100, 300, 60), 0, false, screen);
    view->setEMChatMessageTabCellViewWithMessage(messages_.text(QStringLiteral("example.com is ours")));
    view->show();
    ui::processEvents();
    ASSERT_NE(view->urlView(), nullptr);
    // A finger on the link's first letters.
    ui::tap(view->urlView(), QPoint(8, view->urlView()->height() / 2 - 2));
    ui::processEvents();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl("http://example.com"));

    // The link is the whole host the reader sees, not the first letters of its ending.
    auto *other = new QX_EMChatTextTypeView(QRectF(20, 200, 300, 60), 0, false, screen);
    other->setEMChatMessageTabCellViewWithMessage(messages_.text(QStringLiteral("evil.example is theirs")));
    other->show();
    ui::processEvents();
    ASSERT_NE(other->urlView(), nullptr);
    ui::tap(other->urlView(), QPoint(8, other->urlView()->height() / 2 - 2));
    ui::processEvents();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QUrl("http://evil.example"));
    Application::shared().setDesktopOpener({});
}

TEST_F(EmoticonTextTest, LayoutWrapsWhereTheBubbleIsMeasured) {
    // "a" 9 and "b" 9.875 wide, then ten pictures of 20: 218.875 points, within a line's 219.75,
    // so there is no second line in the layout nor in the bubble's size.
    const QString text = QStringLiteral("ab") + QStringLiteral("[(smile)]").repeated(10);
    ImagerViewHelper helper(QRectF(0, 0, 300, 300));
    helper.setString(text);
    std::unique_ptr<QWidget> layout(helper.addImageViewsInMoreLines());
    EXPECT_EQ(helper.getLabelHeight(), 3);
    EXPECT_EQ(QX_EMChatMessageTableViewCell::getLabelSizeWithString(text), QSizeF(231.875, 16));
    EXPECT_EQ(QX_EMChatMessageHeightCell::getLabelSizeWithString(text, {}), QSizeF(231.875, 55));
    EXPECT_EQ(QX_EMChatMessageHeightCell::getLabelSizeWithString(text, QStringLiteral("09:00")), QSizeF(231.875, 75));

    // Thirty pictures: ten to a line (an eleventh would reach 220), each line as tall as a line of
    // text (24).
    const QString pictures = QStringLiteral("[(smile)]").repeated(30);
    helper.setString(pictures);
    std::unique_ptr<QWidget> lines(helper.addImageViewsInMoreLines());
    EXPECT_EQ(helper.getLabelHeight(), 51);
    EXPECT_EQ(QX_EMChatMessageTableViewCell::getLabelSizeWithString(pictures), QSizeF(235.75, 64));
    EXPECT_EQ(qobject_cast<EmoticonParagraphView *>(lines.get())->lineTexts(),
              (QStringList{QStringLiteral("[(smile)]").repeated(10), QStringLiteral("[(smile)]").repeated(10),
                           QStringLiteral("[(smile)]").repeated(10)}));
}
