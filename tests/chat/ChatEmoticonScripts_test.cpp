// Texts of several scripts with an emoticon among their words, in a chat's bubbles on phones of
// three widths and in the conversation list's summary line: where the lines break, how each line
// reads, where the picture stands in it, and whether it all shows inside its bubble.

#include "tests/im/HubFixture.h"

#include "ScrollGestures.h"
#include "TextFit.h"
#include "tests/chat/ChatOnAPhone.h"
#include "tests/chat/EmoticonReading.h"
#include "chat/EmoticonParagraphView.h"
#include "chat/ImagerViewHelper.h"
#include "chat/QX_ChatWholeTextController.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneStyle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "uikit/TextMeasure.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace {

using emoticonreading::Piece;
using emoticonreading::isMark;
using emoticonreading::readLine;
using emoticonreading::shownLines;
using emoticonreading::withoutSpaces;

const QString kToken = QStringLiteral("[(cool)]");

// Whether a line that begins at `at` in `text` cuts a Myanmar syllable: it begins with a consonant
// that an asat (U+103A, after a dot below, U+1037, where there is one) kills or a virama (U+1039)
// stacks under, which belong to the syllable before, or with a letter stacked after a virama.
bool startsInsideAMyanmarSyllable(const QString &text, qsizetype at) {
    const auto myanmar = [](QChar c) { return c.unicode() >= 0x1000 && c.unicode() <= 0x109F; };
    if (at <= 0 || at >= text.size() || !myanmar(text.at(at)) || !myanmar(text.at(at - 1))) {
        return false;
    }
    qsizetype next = at + 1;
    while (next < text.size() && text.at(next) == QChar(0x1037)) {
        ++next;
    }
    const bool closesTheOneBefore =
        next < text.size() && (text.at(next) == QChar(0x103A) || text.at(next) == QChar(0x1039));
    return text.at(at - 1) == QChar(0x1039) || (text.at(at).isLetter() && closesTheOneBefore);
}

// A Myanmar announcement whose lines Qt would break inside a syllable at a bubble's width on each
// of the three phones.
const QString kMyanmar = QStringLiteral(
    "စာကြည့်တိုက်တွင် စနေနေ့ ညနေပိုင်းတွင် စာဖတ်အသင်း အစည်းအဝေး ကျင်းပပါမည် "
    "မင်္ဂလာပါ ကမ္ဘာ့စာပေ ဆွေးနွေးပွဲသို့ ကြွရောက်ပါရန် လေးစားစွာ ဖိတ်ကြားအပ်ပါသည်");

// Texts of the scripts Qt breaks by dictionary or not at all between spaces (Thai by its words,
// Khmer and Lao only at spaces, a word longer than a line where the line ends) and of Korean,
// which a label breaks at its spaces only.
const QString kKhmer = QStringLiteral(
    "ការប្រជុំក្រុមអានសៀវភៅនឹងធ្វើឡើងនៅថ្ងៃសៅរ៍ពេលរសៀលនៅបណ្ណាល័យជាន់ទីពីរ សូមយកសៀវភៅកត់ត្រារបស់អ្នកមកជាមួយផង");
const QString kLao = QStringLiteral(
    "ກອງປະຊຸມກຸ່ມອ່ານປຶ້ມຈະຈັດຂຶ້ນໃນວັນເສົາຕອນບ່າຍຢູ່ຫ້ອງສະໝຸດຊັ້ນສອງ ກະລຸນານຳປຶ້ມບັນທຶກຂອງທ່ານມານຳ");
const QString kThai = QStringLiteral(
    "การประชุมกลุ่มอ่านหนังสือจะจัดขึ้นในวันเสาร์ตอนบ่ายที่ห้องสมุดชั้นสอง กรุณานำสมุดบันทึกของคุณมาด้วย");
const QString kKorean = QStringLiteral(
    "도서관 독서 모임은 토요일 오후에 이층에서 열립니다 공책을 꼭 가져오시기 바랍니다 감사합니다");

struct ScriptCase {
    const char *what;
    QString text;
    bool rightToLeft;
};

class ChatEmoticonScripts : public HubFixture {
protected:
    void TearDown() override {
        ui::setPhoneSize(QSize(375, 667));
        HubFixture::TearDown();
    }

    QX_EMChatMessageController *openChat(QSize phone) { return openChatOnAPhone(*window_, phone); }
    void deliver(const QString &text) {
        service_->deliverTextMessage(kPeer, kMe, text, singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    }

    // Checks what the bubble of `text` shows: `lines` are its lines as read.
    static void checkReading(const ScriptCase &c, const QList<QList<Piece>> &lines) {
        ASSERT_FALSE(lines.isEmpty());
        QString read;
        qsizetype at = 0;  // where in the text the next line begins
        const QString text = c.text;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("line %1").arg(i + 1).toStdString());
            const QString line = readLine(lines.at(i), c.rightToLeft);
            ASSERT_FALSE(line.isEmpty());
            EXPECT_FALSE(line.at(0).isSpace()) << "a line starts with a space: " << line.toStdString();
            EXPECT_FALSE(isMark(line.at(0))) << "a line starts with a mark of the letter before it: "
                                             << line.toStdString();
            EXPECT_NE(line.back(), QChar(0x094D)) << "a conjunct split after its virama: " << line.toStdString();
            EXPECT_NE(line.back(), QChar(0x1039)) << "a stack split after its virama: " << line.toStdString();
            // The line is the text's next words, and it ends where a line may end (the text's
            // script says where: between words, around the picture, between Chinese characters).
            while (at < text.size() && text.at(at).isSpace()) {
                ++at;
            }
            qsizetype end = at;
            for (qsizetype k = 0; k < line.size() && end < text.size();) {
                if (text.at(end).isSpace() && !line.at(k).isSpace()) {
                    ++end;
                    continue;
                }
                EXPECT_EQ(text.at(end), line.at(k)) << "line " << line.toStdString() << " reads other than the text";
                if (text.at(end) != line.at(k)) {
                    return;
                }
                ++end;
                ++k;
            }
            if (i + 1 < lines.size()) {
                const bool atPicture = text.mid(end - kToken.size(), kToken.size()) == kToken ||
                                       text.mid(end).trimmed().startsWith(kToken);
                QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
                qsizetype next = end;
                while (next < text.size() && text.at(next).isSpace()) {
                    ++next;
                }
                breaks.setPosition(next);
                EXPECT_TRUE(atPicture || breaks.isAtBoundary())
                    << "line breaks inside a word: \"" << text.mid(std::max<qsizetype>(0, end - 6), 6).toStdString()
                    << "|" << text.mid(end, 6).toStdString() << "\"";
                EXPECT_FALSE(startsInsideAMyanmarSyllable(text, next))
                    << "line breaks inside a syllable: \"" << text.mid(std::max<qsizetype>(0, next - 6), 6).toStdString()
                    << "|" << text.mid(next, 6).toStdString() << "\"";
            }
            read += line;
            at = end;
        }
        EXPECT_EQ(withoutSpaces(read), withoutSpaces(text)) << "the whole text, in its order, the picture in its place";
    }
};

// Devanagari (vowel signs, conjuncts joined by a virama), Thai (tone marks over vowels), Arabic (a
// right-to-left paragraph), English with long words and Chinese, each with an emoticon among its
// words, received in a chat on phones 320, 375 and 414 points wide. Each bubble's lines break only
// where the script lets a line break, no line starts with a space or a mark, every line reads
// in the paragraph's direction with the picture where the token stands in the text, and the whole
// text shows inside the bubble as measured, with no empty line under it.
TEST_F(ChatEmoticonScripts, LinesBreakBetweenWordsAndReadInOrderAroundThePicture) {
    const ScriptCase cases[] = {
        {"Devanagari",
         QStringLiteral("पुस्तकालय में शनिवार दोपहर को पढ़ने वाले समूह की बैठक[(cool)] होगी कृपया अपनी नोटबुक "
                        "और स्वाध्याय की पुस्तकें साथ लाएं"),
         false},
        {"Thai",
         QStringLiteral("ห้องสมุดจะเปิดให้บริการในวันเสาร์ตอนบ่าย[(cool)]สำหรับกลุ่มอ่านหนังสือ "
                        "กรุณานำสมุดบันทึกของท่านมาด้วย"),
         false},
        {"Arabic",
         QStringLiteral("مرحبا بكم[(cool)] في مجموعة القراءة الأسبوعية يوم السبت بعد الظهر في المكتبة الرئيسية"),
         true},
        {"English",
         QStringLiteral("Please bring the extraordinarily comprehensive[(cool)] documentation to tomorrow's "
                        "internationalization workshop"),
         false},
        {"Chinese",
         QStringLiteral("明天下午三点在图书馆三楼报告厅开会[(cool)]，请大家提前十分钟到场，带上笔记本和上周的讲义。"),
         false},
        {"Myanmar", kMyanmar.left(43) + kToken + kMyanmar.mid(43), false},
    };
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        QX_EMChatMessageController *chat = openChat(phone);
        const qsizetype first = chat->chatListView()->datasource().size();
        for (const ScriptCase &c : cases) {
            deliver(c.text);
        }
        settle();
        ASSERT_EQ(chat->chatListView()->datasource().size(), first + qsizetype(std::size(cases)));
        TableView *table = chat->chatListView()->chatTableView();
        for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
            const ScriptCase &c = cases[i];
            SCOPED_TRACE(QStringLiteral("%1 at %2 wide").arg(QLatin1String(c.what)).arg(phone.width()).toStdString());
            const int row = int(first + i);
            table->scrollToRow({0, row}, TableView::ScrollPosition::Bottom, false);
            ui::processEvents();
            auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, row}));
            ASSERT_NE(cell, nullptr);
            QX_EMChatTextTypeView *textView = cell->cellView()->textView();
            ASSERT_NE(textView, nullptr);
            auto *paragraph = qobject_cast<EmoticonParagraphView *>(textView->emoticonView());
            ASSERT_NE(paragraph, nullptr);

            const QList<QList<Piece>> lines = shownLines(paragraph, 10);
            EXPECT_GT(lines.size(), 1) << "the text wraps";
            checkReading(c, lines);
            // A right-to-left paragraph's lines stand flush with its right side, a left-to-right
            // one's with its left.
            double leftmost = 1e9;
            double rightmost = -1e9;
            for (const QList<Piece> &line : lines) {
                leftmost = std::min(leftmost, line.first().left);
                rightmost = std::max(rightmost, line.last().right);
            }
            const double side = c.rightToLeft ? lines.first().last().right : lines.first().first().left;
            EXPECT_NEAR(side, c.rightToLeft ? rightmost : leftmost, 1.5) << "lines flush with the paragraph's start";

            // Everything drawn shows inside the bubble's text, as it was measured: nothing cut,
            // the pictures inside it, no empty line under the last.
            EXPECT_EQ(ui::textFitProblems(), QStringList());
            QRectF drawn = ui::drawnInk(paragraph);
            for (const auto &[token, rect] : paragraph->pictureRects()) {
                drawn |= rect;
            }
            QWidget *bubble = cell->cellView();
            const QRectF inBubble(paragraph->mapTo(bubble, drawn.topLeft()), drawn.size());
            const QRectF textBox(textView->mapTo(bubble, QPointF(0, 0)), QSizeF(textView->size()));
            EXPECT_GE(inBubble.left(), textBox.left() - 0.5);
            EXPECT_GE(inBubble.top(), textBox.top() - 0.5);
            EXPECT_LE(inBubble.right(), textBox.right() + 0.5);
            EXPECT_LE(inBubble.bottom(), bubble->height() + 0.5) << "past the bubble";
            const double halfLine = QFontMetricsF(paragraph->font()).height() / 2;
            EXPECT_LT(bubble->height() - inBubble.bottom(), halfLine) << "an empty line under the text";
        }
        table->scrollToRow({0, int(first)}, TableView::ScrollPosition::Top, false);
        ui::processEvents();
        ui::screenshot(QStringLiteral("ChatEmoticonScripts_%1").arg(phone.width()));
    }
}

// A token changes nothing of where a script lets a line break: a bubble's lines of a text with an
// emoticon at its end break where a label's lines of the same text without it break, at the
// bubble's width on each phone (Myanmar only between syllables, Devanagari, Arabic and Korean
// between words, Thai between the words of its dictionary, Khmer and Lao at their spaces, a long
// word where the line ends), the last line with the picture after it.
TEST_F(ChatEmoticonScripts, ATokenLeavesTheLineBreaksOfTheTextBesideIt) {
    const ScriptCase cases[] = {
        {"Myanmar", kMyanmar, false},
        {"Chinese", QStringLiteral("明天下午三点在图书馆三楼报告厅开会，请大家提前十分钟到场，带上笔记本和上周的讲义，不见不散。"), false},
        {"English", QStringLiteral("Please bring the extraordinarily comprehensive documentation to tomorrow's "
                                   "internationalization workshop in the library"), false},
        {"long word", QStringLiteral("see Pneumonoultramicroscopicsilicovolcanoconiosisandsupercalifragilistic now"), false},
        {"Devanagari", QStringLiteral("पुस्तकालय में शनिवार दोपहर को पढ़ने वाले समूह की बैठक होगी कृपया अपनी नोटबुक साथ लाएं"), false},
        {"Arabic", QStringLiteral("مرحبا بكم في مجموعة القراءة الأسبوعية يوم السبت بعد الظهر في المكتبة الرئيسية"), true},
        {"Hebrew", QStringLiteral("ברוכים הבאים לקבוצת הקריאה השבועית ביום שבת אחר הצהריים בספרייה המרכזית"), true},
        {"Khmer", kKhmer, false},
        {"Lao", kLao, false},
        {"Thai", kThai, false},
        {"Korean", kKorean, false},
    };
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        ui::setPhoneSize(phone);
        // A label's box is whole points wide: the bubble's lines at its width less the fraction.
        EmoticonParagraph::Shape shape = ImagerViewHelper::bubbleShape();
        shape.lineWidth = std::floor(shape.lineWidth);
        for (const ScriptCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 wide").arg(QLatin1String(c.what)).arg(phone.width()).toStdString());
            // Where each line after the first starts in the text.
            QList<qsizetype> labelBreaks;
            qsizetype at = 0;
            for (const QString &line : PhoneStyle::fittedLines(c.text, TextMeasure::systemFont(shape.fontSize),
                                                               QSize(int(shape.lineWidth), 100000), true)) {
                if (at > 0) {
                    labelBreaks.append(at);
                }
                at += line.size();
            }
            const auto paragraph = EmoticonParagraph::of(c.text + QLatin1Char(' ') + kToken, shape);
            QList<qsizetype> bubbleBreaks;
            for (const EmoticonParagraph::Line &line : paragraph->lines()) {
                if (line.start > 0 && line.start < c.text.size()) {
                    bubbleBreaks.append(line.start);
                }
            }
            EXPECT_GT(labelBreaks.size(), 1) << "the text wraps";
            EXPECT_EQ(bubbleBreaks, labelBreaks) << paragraph->lineTexts().join(QStringLiteral(" | ")).toStdString();
            ASSERT_TRUE(paragraph->lineTexts().last().endsWith(kToken));
            for (const qsizetype start : labelBreaks) {
                EXPECT_FALSE(startsInsideAMyanmarSyllable(c.text, start))
                    << "a line starts inside a syllable: " << c.text.mid(start, 8).toStdString();
            }
        }
    }
}

// A picture at the start of a text or inside its first word takes its room on the first line and
// changes nothing else of where the lines break: the first line holds what a label's line as much
// narrower as the picture holds, and the lines after it break where a label's lines of the rest of
// the text break. A picture inside a word of Khmer or Lao (which break only at spaces) left its
// line ending at the picture, short, and the rest broken elsewhere than a label breaks it; one
// inside a Thai word broke the text around it where its dictionary does not.
TEST_F(ChatEmoticonScripts, APictureInsideAWordTakesItsRoomAndMovesNoBreak) {
    struct Placed {
        const char *what;
        QString text;
        qsizetype inWord;  // a place between two syllables of the first word
    };
    const Placed cases[] = {
        {"Khmer", kKhmer, 3},      // ការ|ប្រជុំ
        {"Lao", kLao, 3},          // ກອງ|ປະຊຸມ
        {"Thai", kThai, 6},        // การประ|ชุม
        {"Myanmar", kMyanmar, 2},  // စာ|ကြည့်
        {"Korean", kKorean, 1},    // 도|서관
        {"Chinese", QStringLiteral("明天下午三点在图书馆三楼报告厅开会，请大家提前十分钟到场，带上笔记本和上周的讲义，不见不散。"), 2},
        {"English", QStringLiteral("Please bring the extraordinarily comprehensive documentation to tomorrow's "
                                   "internationalization workshop in the library"), 3},
    };
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        ui::setPhoneSize(phone);
        EmoticonParagraph::Shape shape = ImagerViewHelper::bubbleShape();
        shape.lineWidth = std::floor(shape.lineWidth);
        const QFont font = TextMeasure::systemFont(shape.fontSize);
        const auto labelLines = [&](const QString &text, double width) {
            return PhoneStyle::fittedLines(text, font, QSize(int(width), 100000), true);
        };
        for (const Placed &c : cases) {
            for (const qsizetype place : {qsizetype(0), c.inWord}) {
                SCOPED_TRACE(QStringLiteral("%1, the picture at %2, at %3 wide")
                                 .arg(QLatin1String(c.what))
                                 .arg(place)
                                 .arg(phone.width())
                                 .toStdString());
                // Where each line after the first starts in the text without the picture.
                QList<qsizetype> expected{labelLines(c.text, shape.lineWidth - shape.pictureSide).first().size()};
                ASSERT_GT(expected.first(), place) << "the picture stands on the first line";
                for (const QString &line : labelLines(c.text.mid(expected.first()), shape.lineWidth)) {
                    expected.append(expected.last() + line.size());
                }
                expected.removeLast();

                const auto paragraph = EmoticonParagraph::of(c.text.left(place) + kToken + c.text.mid(place), shape);
                QList<qsizetype> breaks;
                for (const EmoticonParagraph::Line &line : paragraph->lines()) {
                    if (line.start > 0) {
                        breaks.append(line.start > place ? line.start - kToken.size() : line.start);
                    }
                }
                EXPECT_GT(breaks.size(), 1) << "the text wraps";
                EXPECT_EQ(breaks, expected) << paragraph->lineTexts().join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(paragraph->lineTexts().first().contains(kToken));
            }
        }
    }
}

// A text with emoticons longer than its bubble holds, received in a chat on each phone: the
// bubble shows its first lines, the pictures where the tokens stand, and ends in "…" on its last
// line, as tall as a bubble of a text without them may grow; a tap shows the whole text with every
// picture in "全文", which a finger scrolls to its end. A text its bubble holds takes no tap.
TEST_F(ChatEmoticonScripts, ATextTooLongForItsBubbleEndsInAnEllipsisAndOpensWhole) {
    QString text;
    for (int piece = 0; text.size() < 3000; ++piece) {
        text += QStringLiteral("第%1段：明天上午的课改到三楼报告厅[微笑]，the quick brown fox jumps. ").arg(piece);
        text += piece % 7 == 6 ? QStringLiteral("\n") : kToken;
    }
    const qsizetype tokens = text.count(kToken);
    const QString words = withoutSpaces(QString(text).remove(kToken));
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        QX_EMChatMessageController *chat = openChat(phone);
        NavigationController *nav = chat->navigationController();
        const qsizetype first = chat->chatListView()->datasource().size();
        deliver(text);
        deliver(QStringLiteral("好的[(smile)]"));
        settle();
        ASSERT_EQ(chat->chatListView()->datasource().size(), first + 2);
        TableView *table = chat->chatListView()->chatTableView();
        table->scrollToRow({0, int(first)}, TableView::ScrollPosition::Bottom, false);
        ui::processEvents();
        auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, int(first)}));
        ASSERT_NE(cell, nullptr);
        auto *bubble = qobject_cast<EmoticonParagraphView *>(cell->cellView()->textView()->emoticonView());
        ASSERT_NE(bubble, nullptr);

        const QStringList lines = ui::drawnLines(bubble);
        ASSERT_GT(lines.size(), 10);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        const QString shown = withoutSpaces(lines.join(QString()).chopped(1));
        EXPECT_TRUE(words.startsWith(shown)) << "the text's first words, in order";
        EXPECT_GT(shown.size(), 300);
        EXPECT_LT(shown.size(), words.size() / 2);
        const EmoticonParagraph::Line &last = bubble->paragraph().lines().last();
        EXPECT_EQ(bubble->pictureRects().size(), text.left(last.start + last.length).count(kToken))
            << "a picture for each token shown";
        EXPECT_LE(cell->cellView()->height(), 1040) << "as tall as a bubble may grow";
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        QRectF drawn = ui::drawnInk(bubble);
        for (const auto &[token, rect] : bubble->pictureRects()) {
            drawn |= rect;
        }
        EXPECT_LE(bubble->mapTo(cell->cellView(), drawn.bottomRight()).y(), cell->cellView()->height() + 0.5);
        ui::screenshot(QStringLiteral("ChatEmoticonScripts_long_bubble_%1").arg(phone.width()));

        ASSERT_TRUE(ui::tap(bubble, QPoint(20, bubble->height() - 30)));
        ui::processEvents();
        auto *whole = qobject_cast<QX_ChatWholeTextController *>(nav->topViewController());
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("全文")));
        ASSERT_NE(whole->emoticonView(), nullptr);
        EXPECT_EQ(withoutSpaces(ui::drawnLines(whole->emoticonView()).join(QString())), words) << "every word, no \"…\"";
        EXPECT_EQ(whole->emoticonView()->pictureRects().size(), tokens);
        ScrollView *scroll = whole->scrollView();
        ui::scrollInStrokes(scroll, scroll->maximumContentOffset());
        EXPECT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
        EXPECT_GT(scroll->contentOffset().y(), 1000);
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("ChatEmoticonScripts_whole_end_%1").arg(phone.width()));
        nav->popViewController(false);
        ui::processEvents();
        ASSERT_EQ(nav->topViewController(), chat);

        // The short one shows whole: a tap opens nothing.
        table->scrollToRow({0, int(first) + 1}, TableView::ScrollPosition::Bottom, false);
        ui::processEvents();
        auto *shortCell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, int(first) + 1}));
        ASSERT_NE(shortCell, nullptr);
        QWidget *shortText = shortCell->cellView()->textView()->emoticonView();
        ASSERT_NE(shortText, nullptr);
        EXPECT_EQ(ui::drawnLines(shortText), QStringList{QStringLiteral("好的")});
        ASSERT_TRUE(ui::tap(shortText, QPoint(10, shortText->height() / 2)));
        ui::processEvents();
        EXPECT_EQ(nav->topViewController(), chat);
    }
}

}  // namespace
