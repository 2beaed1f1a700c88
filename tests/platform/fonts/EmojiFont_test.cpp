#include "Ui.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>
#include <QTest>

// Emoji in texts (the chat's emoji keyboard, user names) render in colour, not as empty boxes.
TEST(EmojiFontTest, ColourEmojiRenderInALabel) {
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")));
    QLabel label(QStringLiteral("好的😀🎉👍"));
    QFont font = label.font();
    font.setPixelSize(32);
    label.setFont(font);
    label.setStyleSheet(QStringLiteral("background: white; color: black;"));
    label.resize(260, 60);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label, ui::scaledMs(5000)));
    const QString path = ui::screenshot(QStringLiteral("emoji_text"), &label);
    ASSERT_FALSE(path.isEmpty());
    const QImage shot = label.grab().toImage();
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80) {
                ++coloured;
            }
        }
    }
    EXPECT_GT(coloured, 200) << "black text on white has no coloured pixels; emoji do";
}
