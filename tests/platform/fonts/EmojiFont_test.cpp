#include "Ui.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>

namespace {

// Pixels whose channels lie far apart: black text on white has none, colour emoji many.
int colouredPixels(const QImage &image) {
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80) {
                ++coloured;
            }
        }
    }
    return coloured;
}

// `text` in a label with the app's font (as every text view has it) at 32 pixels.
QImage rendered(const QString &text) {
    QLabel label(text);
    QFont font = label.font();
    font.setPixelSize(32);
    label.setFont(font);
    label.setStyleSheet(QStringLiteral("background: white; color: black;"));
    label.resize(260, 60);
    label.show();
    if (!QTest::qWaitForWindowExposed(&label, ui::scaledMs(5000))) {
        ADD_FAILURE() << "label not shown";
        return {};
    }
    return label.grab().toImage();
}

}  // namespace

// Emoji in texts (chat messages, user names) render in colour, not as black outlines or empty
// boxes: each one on its own, the faces too, beside Chinese text.
TEST(EmojiFontTest, EachEmojiRendersInColourInATextView) {
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")));
    for (const QString &emoji : {QStringLiteral("😀"), QStringLiteral("😂"), QStringLiteral("🙏"),
                                 QStringLiteral("🎉"), QStringLiteral("👍"), QStringLiteral("🐱")}) {
        SCOPED_TRACE(emoji.toStdString());
        EXPECT_GT(colouredPixels(rendered(QStringLiteral("好的") + emoji)), 100);
    }
    EXPECT_EQ(colouredPixels(rendered(QStringLiteral("好的，明天见"))), 0) << "plain text stays black on white";
    QDir().mkpath(ui::artifactsDir());
    rendered(QStringLiteral("好的😀😂🙏🎉👍")).save(ui::artifactsDir() + QStringLiteral("/emoji_text.png"));
}
