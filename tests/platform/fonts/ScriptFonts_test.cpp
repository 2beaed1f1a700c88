#include "Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

namespace {

// The glyphs that stand for characters no font of the fallback has: empty boxes ("tofu").
QStringList missingGlyphs(const QString &text, const QFont &font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList missing;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) {
                missing << run.rawFont().familyName();
            }
        }
    }
    return missing;
}

}  // namespace

// Text in the scripts people write on campus draws in the app's font and its fallbacks, each
// letter with a glyph of its own, never as an empty box.
TEST(ScriptFontsTest, EveryScriptPeopleWriteHasGlyphs) {
    QFont font = QApplication::font();
    font.setPixelSize(17);
    const std::pair<const char *, QString> texts[] = {
        {"Thai", QStringLiteral("สวัสดีครับ ยินดีต้อนรับสู่ชมรมอ่านหนังสือ")},
        {"Arabic", QStringLiteral("مرحبا بكم في مجموعة القراءة")},
        {"Uyghur", QStringLiteral("ئۇيغۇرچە خەت بىلەن يېزىلغان ئۇچۇر")},
        {"Hebrew", QStringLiteral("שלום לכולם")},
        {"Devanagari", QStringLiteral("नमस्ते, पुस्तकालय में आपका स्वागत है")},
        {"Cyrillic", QStringLiteral("Привет, библиотека")},
        {"Greek", QStringLiteral("Γειά σου, βιβλιοθήκη")},
    };
    QString all;
    for (const auto &[script, text] : texts) {
        EXPECT_EQ(missingGlyphs(text, font), QStringList()) << script;
        all += text + u'\n';
    }
    QLabel shown(all.trimmed());
    shown.setFont(font);
    shown.setStyleSheet(QStringLiteral("background: white; color: black;"));
    shown.resize(375, 220);
    shown.show();
    ui::spin();
    QDir().mkpath(ui::artifactsDir());
    shown.grab().save(ui::artifactsDir() + QStringLiteral("/script_fonts.png"));
}
