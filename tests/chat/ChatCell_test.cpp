#include "ChatRenderFixture.h"
#include "TextFit.h"

#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "platform/ui/ImageView.h"
#include "uikit/IndexPathButton.h"

#include <QJsonObject>
#include <QLabel>

namespace {

constexpr double kCellS = 375;
constexpr double kCellSH = 667;

class ChatCellTest : public chatrender::ChatRenderTest {
protected:
    // A row laid out as the table lays it out, shown in the window.
    QX_EMChatMessageTableViewCell *row(const EMMessagePtr &message, const QString &time = {}, quint64 chatType = 0) {
        if (!root_) {
            showWindow();
        }
        auto *cell = new QX_EMChatMessageTableViewCell(QStringLiteral("chatKey"), root_);
        const double height = QX_EMChatMessageHeightCell::rowHeightWithMessage(message, time);
        cell->setGeometry(0, 64, 375, int(std::ceil(height)));
        cell->contentView()->setGeometry(cell->rect());
        cell->setEMChatMessageTableViewWithMessage(message, chatType, QX_EMChatMessageView::makeChatMessageViewTypeWithMessage(message),
                                                   time, message->from == kSelfAccount);
        cell->show();
        ui::processEvents();
        return cell;
    }
};

}  // namespace

TEST_F(ChatCellTest, ViewTypesByMessageShape) {
    struct ViewTypeCase {
        const char *what;
        EMMessagePtr message;
        quint64 type;
    };
    const QVariantList one{Messages::linkEntry("a", "b")};
    const ViewTypeCase cases[] = {
        {"plain text", messages_.text("hello"), 0},
        {"empty text", messages_.text(""), 0},
        {"card", messages_.card("100031"), 4},
        {"card tag further on", messages_.text("see card@card;1;2;3;4;friend"), 0},
        {"card tag in other case", messages_.text("CARD@CARD;1;2;3;4;friend"), 0},
        {"revocation without fields", messages_.revocation("REVOKE_FLAG"), 6},
        {"revocation", messages_.revocation(t("REVOKE_FLAG;李雷回撤一条消息")), 6},
        {"system notice", messages_.notice(QJsonObject{{"msgType", "txt"}}), 6},
        // The same texts from a person are that person's texts, in a bubble.
        {"notice text from a person", messages_.text(t("xtxx@xtxx;{\"msgType\":\"circleUserEdit\",\"description\":\"周远加入了圈子\"}")), 0},
        {"revocation text from a person", messages_.text(t("REVOKE_FLAG;周远回撤一条消息")), 0},
        {"revocation word alone from a person", messages_.text("REVOKE_FLAG"), 0},
        {"voice call", messages_.text("musice@musice;00:12"), 3},
        {"video call", messages_.text("vidoce@vidoce;00:12"), 3},
        {"forwarded resource", messages_.text("transpond@Vedio;7;title"), 3},
        // Tagged texts short of the fields their kind draws are plain text.
        {"card without its fields", messages_.text("card@card;1;2"), 0},
        {"call record without duration", messages_.text("musice@musice"), 0},
        {"resource without title", messages_.text("transpond@Vedio;7"), 0},
        {"notice without JSON", messages_.text("xtxx@xtxx"), 0},
        {"notice text, empty links", messages_.richLink({}), 0},
        {"rich link from a person", messages_.richLink(one), 9},
        {"rich link from 100100", messages_.richLink(one, "100100"), 10},
        {"rich link from 100000", messages_.richLink(one, "100000"), 10},
        {"picture", messages_.image(10, 10), 1},
        {"video", messages_.video(), 2},
        {"location", messages_.location("x"), 2},
        {"voice", messages_.voice(3), 5},
        {"file", messages_.file("a.pdf", 1), 7},
        {"command", messages_.make(EMCmdMessageBody{"x"}), 0},
    };
    for (const ViewTypeCase &c : cases) {
        EXPECT_EQ(QX_EMChatMessageView::makeChatMessageViewTypeWithMessage(c.message), c.type) << c.what;
    }
}

TEST_F(ChatCellTest, BubbleSizesByKindAndBoundary) {
    // Text sizes in the system font (Noto Sans CJK SC at the point size in pixels): a Chinese
    // character is as wide as the font is big; a line of 15 is 22 high, of 14 21 high.
    // A revocation band names the revoker as the user knows them.
    befriendPeer(t("李雷"));
    const QString revokeName = t("李雷回撤一条消息");
    const QString wide = t("欢迎加入圈子");
    struct BubbleCase {
        const char *what;
        EMMessagePtr message;
        QSizeF size;
    };
    const BubbleCase cases[] = {
        {"revocation", messages_.revocation(QStringLiteral("REVOKE_FLAG;") + revokeName),
         {8 * 15 + 20, 0}},
        // The number is the card id's, whatever the card's own field says.
        {"card number of 10", messages_.text("card@card;31;;c;12345678901;group"), {200, 60}},
        {"card number of 11", messages_.text("card@card;9000000000;;c;1;group"), {220, 60}},
        {"call record", messages_.text(QStringLiteral("musice@musice;00:42")), {37.40625 + 57, 40}},
        {"forwarded resource", messages_.text("transpond@Vedio;7;title"), {180, 55}},
        {"wide notice", messages_.notice(QJsonObject{{"msgType", "circleUserEdit"}, {"description", wide}}),
         {6 * 15 + 10, 22 + 20}},
        {"group notice", messages_.notice(QJsonObject{{"msgType", "qftxt"}, {"description", wide}}),
         {6 * 15, 22 + 64}},
        {"link notice", messages_.notice(QJsonObject{{"msgType", "app"}}), {180, kCellSH * 110 / 667 + 44}},
        {"other notice", messages_.notice(QJsonObject{{"msgType", "x"}}), {0, 0}},
        {"rich link of one", messages_.richLink({Messages::linkEntry("a", "b")}), {0.65 * kCellS, 65}},
        {"rich link of two", messages_.richLink({Messages::linkEntry("a", "b"), Messages::linkEntry("c", "d")}),
         {kCellS - 20, 140}},
        {"emoticon", messages_.text(QStringLiteral("[(smile)]")), {8 + 20 + 5 + 8, 3 + 13 + 20}},
        // Ten pictures fill a line: three lines take the bubble's full width and two more lines, each
        // as tall as a line of text.
        {"emoticons over three lines", messages_.text(QStringLiteral("[(smile)]").repeated(30)),
         {0.65 * kCellS - 8 + 8, 3 + 24 * 2 + 13 + 20}},
        {"plain text", messages_.text(QStringLiteral("ab")), {17.703125 + 20, 22 + 20}},
        {"plain Chinese over two lines", messages_.text(QString(20, QChar(0x4E2D))), {15 * 15 + 20, 2 * 22 + 20}},
        {"picture 0x0", messages_.image(0, 0), {2 * kCellS / 9, kCellS / 3}},
        {"wide picture", messages_.image(400, 300), {kCellS / 3, 0.618 * kCellS / 3}},
        {"tall picture", messages_.image(300, 450), {2 * kCellS / 9, kCellS / 3}},
        {"very tall picture", messages_.image(100, 300), {kCellS / 6, kCellS / 3}},
        {"square picture", messages_.image(300, 300), {kCellS / 3, kCellS / 3}},
        {"video", messages_.video(), {2 * kCellS / 3, 1.1 * kCellS / 3 + 20}},
        {"location", messages_.location("x"), {2 * kCellS / 3, kCellSH / 6 + 40}},
        {"voice of 5 s", messages_.voice(5), {0.18 * kCellS, 35}},
        {"voice of 30 s", messages_.voice(30), {0.3 * kCellS, 35}},
        {"short file", messages_.file("a.pdf", 10), {150, 60}},
        {"command", messages_.make(EMCmdMessageBody{"x"}), {0, 0}},
    };
    for (const BubbleCase &c : cases) {
        const QSizeF size = QX_EMChatMessageTableViewCell::contentViewSizeForMessage(c.message);
        EXPECT_NEAR(size.width(), c.size.width(), 1e-9) << c.what;
        EXPECT_NEAR(size.height(), c.size.height(), 1e-9) << c.what;
    }

    // File sizes are measured in whole units: "1023byte", "1KB", "1M".
    const QString longName = t("第三章习题与参考答案.docx");
    struct FileSizeTextCase {
        qint64 length;
        const char *text;
    };
    // The name (175.09375 wide) is wider than every size text ("1023byte" is 59.734375), so the
    // bubble is the name's width + 80 whatever the size.
    for (const FileSizeTextCase &c : {FileSizeTextCase{1023, "1023byte"}, FileSizeTextCase{1024, "1KB"},
                                      FileSizeTextCase{1048576, "1M"}, FileSizeTextCase{3 * 1048576 + 5, "3M"}}) {
        EXPECT_EQ(QX_EMChatMessageTableViewCell::contentViewSizeForMessage(messages_.file(longName, c.length)),
                  QSizeF(255.09375, 60))
            << c.text;
    }

    // A web address widens a text bubble by 5.
    const QString withLink = QStringLiteral("see www.abc.com");
    EXPECT_EQ(QX_EMChatMessageTableViewCell::contentViewSizeForMessage(messages_.text(withLink)),
              QSizeF(126.046875 + 20 + 5, 22 + 20));
}

TEST_F(ChatCellTest, ReceivedAndOwnRowsMirrorEachOther) {
    auto *received = row(messages_.text(QStringLiteral("hello")));
    EXPECT_EQ(received->timeLabel(), nullptr);
    EXPECT_EQ(received->iconBtn()->geometry(), QRect(10, 5, 40, 40));
    EXPECT_EQ(received->cellView()->geometry().topLeft(), QPoint(55, 10));
    EXPECT_FALSE(received->cellView()->sendFlage());

    auto *timed = row(messages_.text(QStringLiteral("hello")), QStringLiteral("10:00"));
    ASSERT_NE(timed->timeLabel(), nullptr);
    // "10:00" is 34.953125 wide: the plate is 20 wider, centred.
    EXPECT_EQ(timed->timeLabel()->geometry(), QRect(160, 5, 55, 15));
    EXPECT_EQ(timed->timeLabel()->text(), QStringLiteral("10:00"));
    EXPECT_EQ(timed->iconBtn()->geometry().y(), 25);
    EXPECT_EQ(timed->cellView()->geometry().y(), 30);

    auto *own = row(messages_.text(QStringLiteral("hello"), true), QStringLiteral("10:00"));
    // "hello" is 34.96875 wide: the bubble is 54.96875 wide, ending 55 short of the right edge.
    EXPECT_EQ(own->iconBtn()->geometry(), QRect(325, 25, 40, 40));
    EXPECT_EQ(own->cellView()->geometry().x(), 265);
    EXPECT_EQ(own->cellView()->geometry().width(), 55);
    EXPECT_EQ(own->cellView()->geometry().y(), 30);
    EXPECT_TRUE(own->cellView()->sendFlage());
    ASSERT_NE(own->cellView()->textView(), nullptr);
    EXPECT_EQ(own->cellView()->textView()->geometry().topLeft(), QPoint(0, 5));
    EXPECT_EQ(timed->cellView()->textView()->geometry().topLeft(), QPoint(7, 5));

    // In a circle chat a received bubble carries its sender's name and sits 5 lower.
    auto *circle = row(messages_.text(QStringLiteral("hello")), QStringLiteral("10:00"), 1);
    ASSERT_NE(circle->friendName(), nullptr);
    EXPECT_EQ(circle->friendName()->geometry(), QRect(60, 20, 255, 15));
    EXPECT_EQ(circle->cellView()->geometry().y(), 35);
    auto *ownCircle = row(messages_.text(QStringLiteral("hello"), true), {}, 1);
    EXPECT_EQ(ownCircle->friendName(), nullptr);
}

TEST_F(ChatCellTest, SystemBandsSpanTheRowWithoutAvatar) {
    auto *band = row(messages_.notice(QJsonObject{{"msgType", "txt"}, {"description", t("圈子名称已修改")}}));
    EXPECT_EQ(band->iconBtn(), nullptr);
    EXPECT_TRUE(band->cellView()->isBand());
    EXPECT_EQ(band->cellView()->geometry().x(), 15);
    EXPECT_EQ(band->cellView()->width(), 345);
    // The same text as the user's own is the user's text, in a bubble beside the avatar.
    auto *own = row(messages_.text(t("xtxx@xtxx;{\"msgType\":\"txt\",\"description\":\"圈子名称已修改\"}"), true));
    EXPECT_NE(own->iconBtn(), nullptr);
    EXPECT_FALSE(own->cellView()->isBand());

    auto *revoke = row(messages_.revocation(t("REVOKE_FLAG;李雷回撤一条消息")), QStringLiteral("10:00"));
    EXPECT_EQ(revoke->cellView()->geometry(), QRect(15, 25, 345, 16));
    EXPECT_LE(revoke->cellView()->geometry().bottom(), revoke->height());

    // Bands of notices the row gives less room than their size are cut to the row.
    auto *link = row(messages_.notice(QJsonObject{{"msgType", "url"}}));
    EXPECT_LE(link->cellView()->geometry().bottom() + 1, link->height());
    auto *twoLinks = row(messages_.richLink({Messages::linkEntry("a", "b"), Messages::linkEntry("c", "d")}));
    EXPECT_LE(twoLinks->cellView()->geometry().bottom() + 1, twoLinks->height());
    EXPECT_LE(twoLinks->cellView()->geometry().right() + 1, 375);
}

// A revocation band under a time keeps the room every row keeps below the time: the time's plate
// and the band never touch, and both show their words whole.
TEST_F(ChatCellTest, ARevocationBandNeverTouchesTheTimeAboveIt) {
    struct Case {
        const char *what;
        QString revoker;
        QString time;
    };
    const Case cases[] = {
        {"today", t("李雷"), QStringLiteral("10:00")},
        {"another day", t("李雷"), QStringLiteral("12-15 10:00")},
        {"English", QStringLiteral("Brevanto"), QStringLiteral("09:05")},
        {"mixed", t("Lily 李"), QStringLiteral("01-02 23:59")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        befriendPeer(c.revoker);
        auto *revoke = row(messages_.revocation(QStringLiteral("REVOKE_FLAG;") + c.revoker + t("回撤一条消息")), c.time);
        ASSERT_NE(revoke->timeLabel(), nullptr);
        const QRect time = revoke->timeLabel()->geometry();
        const QRect band = revoke->cellView()->geometry();
        // Five points between the time's plate and the band, as between the time and an avatar.
        EXPECT_GE(band.top(), time.bottom() + 1 + 5);
        EXPECT_LE(band.bottom() + 1, revoke->height());
        const QRectF timeInk = ui::drawnInk(revoke->timeLabel()).translated(time.topLeft());
        auto *words = revoke->cellView()->findChild<QLabel *>();
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(ui::drawnText(words), c.revoker + t("回撤一条消息"));
        const QRectF wordsInk = ui::drawnInk(words).translated(words->mapTo(revoke, QPoint(0, 0)));
        EXPECT_FALSE(timeInk.intersects(wordsInk));
        EXPECT_EQ(ui::drawnText(revoke->timeLabel()), c.time);
        EXPECT_EQ(ui::textFitProblems(revoke), QStringList());
        delete revoke;
    }
}

// A revoker whose name reads right to left (Arabic letters, an override) leaves the band's own
// words after the name, read from left to right.
TEST_F(ChatCellTest, ARevocationBandKeepsItsWordsInOrderAfterARightToLeftName) {
    struct Case {
        const char *what;
        QString revoker;
        QString drawn;  // as it stands on screen, left to right
    };
    const Case cases[] = {
        {"Arabic", t("سارة"), t("ةراس回撤一条消息")},
        {"an override", t("\u202e远周"), t("周远回撤一条消息")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        befriendPeer(c.revoker);
        auto *revoke = row(messages_.revocation(QStringLiteral("REVOKE_FLAG;") + c.revoker + t("回撤一条消息")),
                           QStringLiteral("10:00"));
        auto *words = revoke->cellView()->findChild<QLabel *>();
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(ui::drawnLeftToRight(words), c.drawn);
        delete revoke;
    }
}

TEST_F(ChatCellTest, VoiceRowsShowDurationAndTheUnplayedDot) {
    auto unplayed = messages_.voice(5);
    unplayed->isReadAcked = false;
    auto *received = row(unplayed);
    const QRect bubble = received->cellView()->geometry();
    ASSERT_NE(received->voiceTimeLable(), nullptr);
    EXPECT_EQ(received->voiceTimeLable()->text(), QStringLiteral("5\""));
    EXPECT_EQ(received->voiceTimeLable()->geometry().x(), bubble.x() + bubble.width() + 10);
    ASSERT_NE(received->isReadLable(), nullptr);
    EXPECT_EQ(received->isReadLable()->size(), QSize(6, 6));
    // Positions are in whole points; the label's width is its text's width rounded up.
    EXPECT_NEAR(received->isReadLable()->geometry().x(),
                received->voiceTimeLable()->geometry().x() + received->voiceTimeLable()->width() + 5, 1);

    auto *played = row(messages_.voice(5));
    EXPECT_EQ(played->isReadLable(), nullptr);

    auto sending = messages_.voice(12, true);
    sending->status = EMMessageStatusDelivering;
    auto *own = row(sending);
    ASSERT_NE(own->voiceTimeLable(), nullptr);
    EXPECT_NEAR(own->voiceTimeLable()->geometry().right() + 1, own->cellView()->geometry().x() - 10, 1);
    ASSERT_NE(own->indicator(), nullptr);
    EXPECT_EQ(own->indicator()->geometry().x(), own->voiceTimeLable()->geometry().x() - 40);
    EXPECT_EQ(own->statusButton()->geometry().x(), own->voiceTimeLable()->geometry().x() - 40);
}

TEST_F(ChatCellTest, SendStatesOfOwnMessagesAndDownloadsOfReceivedFiles) {
    auto delivering = messages_.text(QStringLiteral("on its way"), true);
    delivering->status = EMMessageStatusDelivering;
    auto *sending = row(delivering);
    const QRect bubble = sending->cellView()->geometry();
    ASSERT_NE(sending->indicator(), nullptr);
    EXPECT_EQ(sending->indicator()->geometry(),
              QRect(bubble.x() - 40, qRound((bubble.y() + bubble.height()) / 2.0 - 10), 30, 30));
    EXPECT_EQ(sending->statusButton()->geometry(), sending->indicator()->geometry());

    auto failedMessage = messages_.text(QStringLiteral("lost"), true);
    failedMessage->status = EMMessageStatusFailed;
    auto *failed = row(failedMessage, QStringLiteral("10:00"));
    ASSERT_NE(failed->statusButton(), nullptr);
    EXPECT_EQ(failed->statusButton()->objectName(), QStringLiteral("msg_state_fail_resend"));
    EXPECT_FALSE(failed->statusButton()->image().isNull());
    EXPECT_EQ(failed->statusButton()->message(), failedMessage);
    EXPECT_EQ(failed->indicator(), nullptr);

    auto *sent = row(messages_.text(QStringLiteral("done"), true));
    EXPECT_EQ(sent->statusButton(), nullptr);
    EXPECT_EQ(sent->indicator(), nullptr);

    auto *downloading = row(messages_.file("a.pdf", 2048, false, EMDownloadStatusDownloading));
    const QRect fileBubble = downloading->cellView()->geometry();
    ASSERT_NE(downloading->indicator(), nullptr);
    EXPECT_EQ(downloading->indicator()->geometry().x(), fileBubble.x() + fileBubble.width() + 10);
    auto *done = row(messages_.file("a.pdf", 2048, false, EMDownloadStatusSucceed));
    EXPECT_EQ(done->indicator(), nullptr);
}

TEST_F(ChatCellTest, AReusedRowKeepsNothingOfItsLastMessage) {
    auto first = messages_.voice(9);
    first->isReadAcked = false;
    auto *cell = row(first, QStringLiteral("10:00"), 1);
    cell->clearnAction();
    ui::processEvents();
    cell->setEMChatMessageTableViewWithMessage(messages_.text(QStringLiteral("next"), true), 0, 0, {}, true);
    ui::processEvents();
    EXPECT_EQ(cell->timeLabel(), nullptr);
    EXPECT_EQ(cell->voiceTimeLable(), nullptr);
    EXPECT_EQ(cell->isReadLable(), nullptr);
    EXPECT_EQ(cell->friendName(), nullptr);
    const QList<QX_EMChatMessageTabCellView *> bubbles = cell->contentView()->findChildren<QX_EMChatMessageTabCellView *>();
    EXPECT_EQ(bubbles.size(), 1);
    const QList<QLabel *> labels = cell->contentView()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(labels.isEmpty());
}

TEST_F(ChatCellTest, PicturesAndMapsTakeTheBubbleOutline) {
    auto *picture = row(messages_.image(400, 300));
    EXPECT_TRUE(picture->cellView()->clipsToOutline());
    EXPECT_FALSE(picture->cellView()->mask().isEmpty());
    const QRect bubble = picture->cellView()->rect();
    // The received bubble's tail leaves its top-left corner outside the outline.
    EXPECT_FALSE(picture->cellView()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(picture->cellView()->mask().contains(bubble.center()));
    auto *text = row(messages_.text(QStringLiteral("x")));
    EXPECT_FALSE(text->cellView()->clipsToOutline());
    // Inside the bubble (a button) the content keeps the plain view colours: the address strip of a
    // map is white on dark, not button text.
    auto *map = row(messages_.location(QStringLiteral("abc")));
    QLabel *strip = map->findChild<QLabel *>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->foregroundRole(), QPalette::WindowText);
    const QImage drawn = strip->grab().toImage();
    int light = 0;
    for (int x = 0; x < drawn.width(); ++x) {
        for (int y = 0; y < drawn.height(); ++y) {
            light += qGray(drawn.pixel(x, y)) > 200;
        }
    }
    EXPECT_GT(light, 5) << "white letters";
}

TEST_F(ChatCellTest, OutlinesAreKeptPerSizeAndSide) {
    // Rows of one size and side share an outline; another size or side never gets it. Asked in
    // turns, so each answer after the first comes from the kept outlines.
    struct OutlineCase {
        const char *what;
        QSize size;
        bool sendFlage;
        QPoint inside;
        QPoint outside;
    };
    const OutlineCase cases[] = {
        // The received bubble's tail leaves its top-left corner out; the sent one's its top-right.
        {"place, received", {250, 152}, false, {125, 76}, {0, 0}},
        {"place, sent", {250, 152}, true, {125, 76}, {249, 0}},
        {"small picture, received", {63, 40}, false, {31, 20}, {0, 0}},
        {"small picture, sent", {63, 40}, true, {31, 20}, {62, 0}},
    };
    for (int round = 0; round < 2; ++round) {
        for (const OutlineCase &c : cases) {
            const QRegion outline = QX_EMChatMessageTabCellView::outline(c.size, c.sendFlage);
            EXPECT_TRUE(QRect(QPoint(0, 0), c.size).contains(outline.boundingRect())) << c.what;
            EXPECT_TRUE(outline.contains(c.inside)) << c.what;
            EXPECT_FALSE(outline.contains(c.outside)) << c.what;
        }
    }
    EXPECT_NE(QX_EMChatMessageTabCellView::outline({250, 152}, false), QX_EMChatMessageTabCellView::outline({250, 152}, true));
    EXPECT_TRUE(QX_EMChatMessageTabCellView::outline({0, 40}, false).isEmpty());
    // A place row takes the outline of its own size and side.
    auto *received = row(messages_.location(QStringLiteral("abc")));
    auto *sent = row(messages_.location(QStringLiteral("abc"), true));
    EXPECT_EQ(received->cellView()->size(), QSize(250, 152));
    EXPECT_EQ(received->cellView()->mask(), QX_EMChatMessageTabCellView::outline({250, 152}, false));
    EXPECT_EQ(sent->cellView()->mask(), QX_EMChatMessageTabCellView::outline({250, 152}, true));
}
