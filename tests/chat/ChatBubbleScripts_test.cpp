// Texts of scripts whose marks stand above or below their font's line, in a chat's bubbles on
// phones of three widths: what the bubble draws, whether it fits, and what a tap on it opens.

#include "tests/im/HubFixture.h"

#include "TextFit.h"
#include "tests/chat/ChatOnAPhone.h"
#include "chat/QX_ChatWholeTextController.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "uikit/TextMeasure.h"

#include <QFontMetricsF>
#include <QLabel>

namespace {

const QChar kEllipsis(0x2026);

class ChatBubbleScripts : public HubFixture {
protected:
    void TearDown() override {
        ui::setPhoneSize(QSize(375, 667));
        HubFixture::TearDown();
    }
};

// Devanagari (its vowel signs above the headline), Thai (tone marks stacked over vowels) and Arabic
// with its vowel marks, each a short message and one longer than a bubble holds (1,000 points),
// received in a chat on phones 320, 375 and 414 points wide: a short one is drawn whole, its last
// line at the bubble's bottom (no empty line left under it), and a tap on it opens nothing; a long
// one fills the bubble to its last line, which ends in "…", and a tap opens 全文 with the whole
// text. No glyph reaches past its label.
TEST_F(ChatBubbleScripts, TallMarksShowWholeOrEndInAnEllipsisThatOpensTheWholeText) {
    const QString devanagari =
        QStringLiteral("पुस्तकालय में शनिवार दोपहर को पढ़ने वाले समूह की बैठक होगी कृपया अपनी नोटबुक साथ लाएं");
    const QString thai =
        QStringLiteral("ห้องสมุดจะเปิดให้บริการในวันเสาร์ตอนบ่ายสำหรับกลุ่มอ่านหนังสือ กรุณานำสมุดบันทึกของท่านมาด้วย");
    const QString arabic =
        QStringLiteral("سَيُعْقَدُ اجْتِمَاعُ مَجْمُوعَةِ الْقِرَاءَةِ فِي الْمَكْتَبَةِ يَوْمَ السَّبْتِ بَعْدَ الظُّهْرِ");
    const auto repeated = [](const QString &sentence) {
        QString text;
        while (text.size() < 3000) {
            text += sentence + QLatin1Char(' ');
        }
        return text.trimmed();
    };
    const struct {
        const char *what;
        QString text;
        bool whole;
    } cases[] = {
        {"Devanagari", devanagari, true},
        {"Thai", thai, true},
        {"Arabic with marks", arabic, true},
        {"long Devanagari", repeated(devanagari), false},
        {"long Thai", repeated(thai), false},
        {"long Arabic with marks", repeated(arabic), false},
    };
    const double halfLine = QFontMetricsF(TextMeasure::systemFont(15)).height() / 2;
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        QX_EMChatMessageController *chat = openChatOnAPhone(*window_, phone);
        NavigationController *nav = chat->navigationController();
        const qsizetype first = chat->chatListView()->datasource().size();
        for (const auto &c : cases) {
            service_->deliverTextMessage(kPeer, kMe, c.text, singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
        }
        settle();
        ASSERT_EQ(chat->chatListView()->datasource().size(), first + qsizetype(std::size(cases)));
        TableView *table = chat->chatListView()->chatTableView();
        for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
            const auto &c = cases[i];
            SCOPED_TRACE(QStringLiteral("%1 at %2 wide").arg(QLatin1String(c.what)).arg(phone.width()).toStdString());
            const int row = int(first + i);
            table->scrollToRow({0, row}, TableView::ScrollPosition::Bottom, false);
            ui::processEvents();
            auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, row}));
            ASSERT_NE(cell, nullptr);
            QLabel *label = cell->cellView()->textView()->contentView();
            ASSERT_NE(label, nullptr);
            ASSERT_FALSE(ui::drawnLines(label).isEmpty());
            const QRectF ink = ui::drawnInk(label);
            EXPECT_LT(label->height() - ink.bottom(), halfLine) << "an empty line under the text";
            // The harness reads the drawn lines in the text's order: the whole text, or its
            // beginning and one "…".
            EXPECT_EQ(ui::textFitProblems(), QStringList());
            EXPECT_EQ(ui::drawnText(label).count(kEllipsis), c.whole ? 0 : 1) << ui::drawnText(label).toStdString();
            ASSERT_TRUE(ui::tap(label, QPoint(label->width() / 2, label->height() - 8)));
            ui::processEvents();
            auto *whole = qobject_cast<QX_ChatWholeTextController *>(nav->topViewController());
            if (c.whole) {
                EXPECT_EQ(whole, nullptr) << "a text shown whole opens nothing";
                continue;
            }
            ASSERT_NE(whole, nullptr) << "a text ending in … opens 全文";
            EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("全文")));
            EXPECT_EQ(whole->textLabel()->text(), c.text);
            EXPECT_EQ(ui::textFitProblems(), QStringList());
            ui::screenshot(QStringLiteral("ChatBubbleScripts_whole_%1_%2").arg(i).arg(phone.width()));
            nav->popViewController(false);
            ui::processEvents();
        }
        table->scrollToRow({0, int(first)}, TableView::ScrollPosition::Top, false);
        ui::processEvents();
        ui::screenshot(QStringLiteral("ChatBubbleScripts_%1").arg(phone.width()));
    }
}

}  // namespace
