#include "ChatRenderFixture.h"

#include "chat/ImagerViewHelper.h"
#include "chat/NSString_ImagerHelper.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "platform/ui/ImageView.h"

#include <QLabel>

namespace {

struct TokenSplitCase {
    const char *text;
    QStringList parts;
    bool holdsToken;
};

QList<QLabel *> emoticonLabels(QWidget *view) {
    return view->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
}

QList<ImageView *> emoticonPictures(QWidget *view) {
    return view->findChildren<ImageView *>(Qt::FindDirectChildrenOnly);
}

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
    // Two letters and a known token: two labels and one picture.
    ImagerViewHelper helper(QRectF(0, 0, 200, 20));
    helper.setString(QStringLiteral("ab[(smile)]"));
    std::unique_ptr<QWidget> short_(helper.addImageViews());
    EXPECT_EQ(emoticonLabels(short_.get()).size(), 2);
    ASSERT_EQ(emoticonPictures(short_.get()).size(), 1);
    EXPECT_FALSE(emoticonPictures(short_.get()).first()->image().isNull());
    EXPECT_EQ(emoticonPictures(short_.get()).first()->geometry(), QRect(int(emoticonLabels(short_.get())[1]->geometry().right() + 1), 0, 18, 18));

    for (const QString &text : {QString(40, QLatin1Char('w')), QStringLiteral("[(smile)]").repeated(15)}) {
        ImagerViewHelper narrow(QRectF(0, 0, 120, 20));
        narrow.setString(text);
        std::unique_ptr<QWidget> line(narrow.addImageViews());
        QList<QWidget *> children = line->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(children.isEmpty());
        auto *last = qobject_cast<QLabel *>(children.last());
        ASSERT_NE(last, nullptr) << text.toStdString();
        EXPECT_EQ(last->text(), QStringLiteral("..."));
        int ellipses = 0;
        for (QLabel *label : emoticonLabels(line.get())) {
            ellipses += label->text() == QStringLiteral("...");
        }
        EXPECT_EQ(ellipses, 1);
        EXPECT_GE(last->geometry().x(), 120 - 16);
    }
}

TEST_F(EmoticonTextTest, SeveralLinesRecordTheirSize) {
    ImagerViewHelper helper(QRectF(0, 0, 300, 300));
    EXPECT_EQ(helper.getLabelWidth(), 0);
    helper.setString(QStringLiteral("ok[(smile)]"));
    std::unique_ptr<QWidget> line(helper.addImageViewsInMoreLines());
    EXPECT_EQ(helper.getLabelHeight(), 3);
    // 8 in front, "o" (9.6875) and "k" (8.828125) of the 16-point font, the 20-point emoticon.
    EXPECT_DOUBLE_EQ(helper.getLabelWidth(), 46.515625);
    EXPECT_EQ(emoticonPictures(line.get()).size(), 1);

    helper.setString(QString(40, QChar(0x4E2D)) + QStringLiteral("[(smile)]"));
    std::unique_ptr<QWidget> wrapped(helper.addImageViewsInMoreLines());
    EXPECT_GT(helper.getLabelHeight(), 25);
    // 65 % of the 375-point screen.
    EXPECT_DOUBLE_EQ(helper.getLabelWidth(), 243.75);
    // Every character stays left of the line limit's end (243.75 less 26, plus one).
    for (QLabel *label : emoticonLabels(wrapped.get())) {
        EXPECT_LE(label->geometry().x(), 218.75);
    }

    // Without a token the layout is empty and the recorded size stays.
    const double before = helper.getLabelHeight();
    helper.setString(QStringLiteral("no token )] here"));
    std::unique_ptr<QWidget> empty(helper.addImageViewsInMoreLines());
    EXPECT_TRUE(empty->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(helper.getLabelHeight(), before);
}

TEST_F(EmoticonTextTest, BannerLineIsWhiteAndPlacedAtItsX) {
    ImagerViewHelper helper(QRectF(0, 0, 150, 20));
    helper.setString(QStringLiteral("[(H)]") + t("新消息"));
    std::unique_ptr<QWidget> line(helper.addImageViewsWithOnrige_x(30, 13));
    EXPECT_EQ(line->geometry().topLeft(), QPoint(30, 0));
    EXPECT_EQ(emoticonPictures(line.get()).first()->size(), QSize(16, 16));
    const QList<QLabel *> labels = emoticonLabels(line.get());
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels.first()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(labels.first()->font().pixelSize(), 13);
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
    const QString html = QX_EMChatTextTypeView::appendString(text, NSString_Common::isUrlText(text));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(html.contains(QStringLiteral("file:///etc/passwd\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&amp;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://a.example.com/p?q=1\"")));
    EXPECT_EQ(html.count(QStringLiteral("<a ")), 1);

    QX_EMChatTextTypeView view(QRectF(6.5, 5, 240, 80), 0, false);
    view.setEMChatMessageTabCellViewWithMessage(messages_.text(text));
    ASSERT_NE(view.urlView(), nullptr);
    EXPECT_EQ(view.urlView()->textFormat(), Qt::RichText);
    EXPECT_EQ(view.urlView()->geometry().topLeft(), QPoint(10, 5));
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
    Application::shared().setDesktopOpener({});
}

TEST_F(EmoticonTextTest, LayoutWrapsWhereTheBubbleIsMeasured) {
    // Two letters and ten pictures end between the character limit and the picture limit: no new
    // line in the layout, as in the size the bubble is given, so no line falls outside the bubble.
    const QString text = QStringLiteral("ab") + QStringLiteral("[(smile)]").repeated(10);
    ImagerViewHelper helper(QRectF(0, 0, 300, 300));
    helper.setString(text);
    std::unique_ptr<QWidget> layout(helper.addImageViewsInMoreLines());
    EXPECT_EQ(helper.getLabelHeight(), QX_EMChatMessageTableViewCell::getLabelSizeWithString(text).height() - 13);
    for (const QString &longer : {QStringLiteral("[(smile)]").repeated(30), QString(30, QChar(0x4E2D)) + "[(H)]"}) {
        helper.setString(longer);
        std::unique_ptr<QWidget> lines(helper.addImageViewsInMoreLines());
        EXPECT_EQ(helper.getLabelHeight(), QX_EMChatMessageTableViewCell::getLabelSizeWithString(longer).height() - 13);
    }
}
