/*
 * Builds chat tables from made-up messages in a 375 by 667 layout and checks them in two ways: as
 * saved screenshots and as lists of what each row shows. The single chat interleaves the peer's
 * and the user's version of each message kind, so a row's index tells whose bubble it holds, and
 * the expected lists and the geometry check both rely on that. Table cells are looked at only
 * after their row is scrolled into view and events have run. The circle chat test is smaller and
 * checks the sender name on its first row.
 */
#include "ChatRenderFixture.h"

#include "chat/EmoticonParagraphView.h"
#include "chat/QX_EMChatIndicatorView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "platform/ui/TableView.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/ImageView.h"
#include "tests/support/TestServer.h"
#include "tools/devserver/lib/StaticMapImage.h"

#include <QJsonObject>
#include <QLabel>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// A conversation with every kind of message from both sides, saved as screenshots of the table.
class ChatConversationTest : public chatrender::ChatRenderTest {
protected:
    void SetUp() override {
        // The base fixture is set up first. Then the map host is pointed at the local test server,
        // where the map handler is installed, so this must be done before a location message is
        // shown.
        ChatRenderTest::SetUp();
        StaticMapImage::install(server_.server());
        DeploymentConfig::setValue(DeploymentConfig::kMapWebHost, server_.baseUrl() + "/map/");
        DeploymentConfig::setValue(DeploymentConfig::kMapWebKey, "abcdefghijklmnopqrstuvwx");
    }

    // Gives one message of each kind in a fixed order, the same for both sides. The test pairs the
    // two lists by index, so an entry added, removed or moved here also shifts the expected rows,
    // the row that gets the later timestamp and the count of rows in the geometry check.
    QList<EMMessagePtr> everyKind(bool own) {
        const QString tag = own ? QStringLiteral("own") : QStringLiteral("peer");
        const QString photo = pictureFile(tag + "_photo.png", QSize(640, 480),
                                          own ? QColor(255, 160, 60) : QColor(60, 140, 230),
                                          own ? QColor(220, 60, 90) : QColor(40, 200, 170));
        const QString tall = pictureFile(tag + "_tall.png", QSize(300, 450), QColor(120, 90, 200), QColor(240, 200, 90));
        const QString thumb = pictureFile(tag + "_thumb.png", QSize(200, 220), QColor(30, 30, 60), QColor(90, 120, 200));
        QList<EMMessagePtr> out;
        out << messages_.text(own ? t("好的，我下课后把讲义发给你。") : t("今天的课件你那里有吗？"), own);
        out << messages_.text(own ? t("太好了[(laugh)][(like)]谢谢") : t("收到[(smile)]周五见[(heart)]"), own);
        out << messages_.text(own ? t("课程主页在 www.brevanto.com 上") : t("报名链接 https://campus.example.com/join"), own);
        out << messages_.image(640, 480, own, photo);
        out << messages_.image(300, 450, own, tall);
        out << messages_.voice(own ? 5 : 23, own);
        // Applies to the voice message just appended, so it has to stay directly after it. The
        // user's is marked as read, the peer's is not.
        out.last()->isReadAcked = own;
        out << messages_.video(own, thumb);
        out << messages_.location(own ? t("陕西省西安市雁塔区科技路") : t("西安市碑林区友谊西路"), own);
        // The sizes sit at the edges of the units: 1023 is still written in bytes, as
        // "1023.00byte", while 1048576, which is 1024 * 1024, reads "1.00MB".
        out << messages_.file(own ? t("第三章习题与参考答案.docx") : QStringLiteral("lecture-notes.pdf"),
                              own ? 1048576 : 1023, own, own ? EMDownloadStatusSucceed : EMDownloadStatusPending);
        out << messages_.card(own ? QStringLiteral("100031") : QStringLiteral("1000000031"), own,
                              own ? QStringLiteral("friend") : QStringLiteral("group"));
        // These three are ordinary texts whose prefix makes the chat show them differently. The
        // row must show only the part after the prefix: "通话时长 01:12" here, and for the transpond
        // text just the title, without "77".
        out << messages_.text(t("musice@musice;通话时长 01:12"), own);
        out << messages_.text(t("vidoce@vidoce;已取消"), own);
        out << messages_.text(t("transpond@Vedio;77;线性代数第三章讲义（含例题）"), own);
        auto link = messages_.richLink({Messages::linkEntry(t("九成新自行车转让"), t("校内自取，价格可谈"))},
                                       own ? kSelfAccount : kPeerAccount);
        out << link;
        return out;
    }

    // Saves the whole table as numbered pictures, name_1, name_2 and so on, from top to bottom. It
    // leaves the table scrolled to its end.
    void shootThrough(QX_EMChatMessageView *list, const QString &name) {
        TableView *table = list->chatTableView();
        ui::waitFor([&] {
            for (ImageView *view : ui::findAll<ImageView>()) {
                if (view->isLoading()) {
                    return false;
                }
            }
            return true;
        }, 5000, "pictures");
        // Read once, after the first wait, and used as the limit for all the shots. It is 0 when
        // everything fits, which gives a single shot.
        const int bottom = table->maximumContentOffset().y();
        int shot = 1;
        // Neighbouring shots overlap by 40 points, so a row cut at one edge can be read in the
        // next. With a table 600 high and a bottom of 1000, the offsets are 0, 560 and 1000. The
        // step moves forward only while the table is higher than 40.
        for (int y = 0;; y += table->height() - 40) {
            table->setContentOffset(QPoint(0, std::min(y, bottom)));
            ui::processEvents();
            // Scrolling can bring in views that start loading their pictures, so the wait is
            // repeated before every shot.
            ui::waitFor([&] {
                for (ImageView *view : ui::findAll<ImageView>()) {
                    if (view->isLoading()) {
                        return false;
                    }
                }
                return true;
            }, 5000, "pictures");
            EXPECT_FALSE(ui::screenshot(QStringLiteral("%1_%2").arg(name).arg(shot++)).isEmpty());
            // Tested after the shot, so the last position, clamped to the bottom, is still saved.
            if (y >= bottom) {
                break;
            }
        }
    }

    // What one row shows, top to bottom and left to right: the texts of its visible labels, and
    // for pictures and controls their kind.
    static QStringList rowShows(QWidget *cell) {
        struct Item {
            QPoint at;
            QString what;
        };
        QList<Item> items;
        for (QWidget *w : cell->findChildren<QWidget *>()) {
            // Visibility is asked relative to the cell, so a child counts by its own state and
            // that of its parents up to the cell, even if the cell itself is not on screen.
            if (!w->isVisibleTo(cell)) {
                continue;
            }
            const QPoint at = w->mapTo(cell, QPoint(0, 0));
            if (auto *label = qobject_cast<QLabel *>(w)) {
                // Only labels set to Qt::RichText are reduced to plain text. One left on automatic
                // detection is reported with its markup.
                const QString text = label->textFormat() == Qt::RichText
                                         ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                         : label->text();
                if (!text.isEmpty()) {
                    items.append({at, text});
                }
            } else if (auto *paragraph = qobject_cast<EmoticonParagraphView *>(w)) {
                items.append({at, paragraph->lineTexts().join(QLatin1Char('/'))});
            } else if (auto *image = qobject_cast<ImageView *>(w)) {
                // Pictures under 60 points in either direction are left out, as are views that
                // hold no image yet. A picture that failed to load therefore shows up as a missing
                // entry in the row.
                if (image->width() >= 60 && image->height() >= 60 && !image->image().isNull()) {
                    items.append({at, QStringLiteral("[picture %1x%2]").arg(image->width()).arg(image->height())});
                }
            } else if (qobject_cast<QX_EMChatIndicatorView *>(w)) {
                items.append({at, QStringLiteral("[spinner]")});
            } else if (w->objectName() == QLatin1String("msg_state_fail_resend")) {
                items.append({at, QStringLiteral("[resend]")});
            }
        }
        // Positions are compared exactly, with no tolerance: an item one point higher comes first
        // even if it stands to the right. Moving a label slightly within a row can therefore
        // change the expected order.
        std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
        });
        QStringList out;
        for (const Item &item : items) {
            out << item.what;
        }
        return out;
    }
    // Every row's texts, scrolling each row into view.
    static QList<QStringList> everyRowShows(QX_EMChatMessageView *list) {
        TableView *table = list->chatTableView();
        QList<QStringList> rows;
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            table->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
            ui::processEvents();
            QWidget *cell = table->cellForRow({0, row});
            // A missing cell still adds an entry, so the later rows keep their index and the
            // failure names the right row.
            rows << (cell ? rowShows(cell) : QStringList{QStringLiteral("<no cell>")});
        }
        return rows;
    }

    TestServer server_;
};

}  // namespace

// Covers 33 rows: 14 kinds from each side, then a failed and a sending text, a notice, a
// revocation and a link from a third account.
TEST_F(ChatConversationTest, EveryKindFromBothSides) {
    QList<EMMessagePtr> all;
    const QList<EMMessagePtr> peer = everyKind(false);
    const QList<EMMessagePtr> own = everyKind(true);
    for (int i = 0; i < peer.size(); ++i) {
        // Kind i lands on rows 2i and 2i + 1, the peer's first. The voice messages, at i = 5, are
        // rows 10 and 11.
        all << peer.at(i) << own.at(i);
    }
    // The two statuses are told apart by their markers: the failed text must come with "[resend]",
    // the one being delivered with "[spinner]".
    auto failed = messages_.text(t("这条没有发出去"), true);
    failed->status = EMMessageStatusFailed;
    auto sending = messages_.text(t("正在发送…"), true);
    sending->status = EMMessageStatusDelivering;
    all << failed << sending;
    all << messages_.notice(QJsonObject{{"msgType", "txt"}, {"description", t("欢迎加入“线性代数”圈子<br/>请遵守圈子规则")}});
    befriendPeer(t("李雷"));  // the revocation band names the peer as the user knows them
    all << messages_.revocation(t("REVOKE_FLAG;李雷回撤一条消息"));
    all << messages_.richLink({Messages::linkEntry(t("选课系统开放通知"), t("本周五 18:00 截止"))}, QStringLiteral("100100"));
    qint64 at = chatrender::kNowMs - 2 * 3600'000;
    for (const EMMessagePtr &message : all) {
        message->timestamp = at;
        at += 50'000;
    }
    // Row 10 would be 500 seconds after the first; 180 more make it 680, so its label reads 08:11
    // when the first reads 08:00. Only this message moves: row 11 stays at 550 seconds and is
    // expected to have no label.
    all.at(10)->timestamp += 3 * 60'000;  // a gap: a second time label further down

    ViewController *screen = showWindow();
    auto *title = new QLabel(t("  王小明"), screen);
    title->setGeometry(0, 0, 375, 64);
    title->setStyleSheet("background: rgb(52,141,254); color: white; font-size: 18px;");
    title->show();
    auto *list = new QX_EMChatMessageView(QRectF(0, 64, 375, 667 - 64), 0, all, screen);
    list->show();
    ui::processEvents();
    shootThrough(list, QStringLiteral("chat_table_single"));

    // What the user reads row by row: peer's and own message of each kind in turn.
    const QList<QStringList> expected = {
        {"08:00", t("今天的课件你那里有吗？")},
        {t("好的，我下课后把讲义发给你。")},
        {t("收到[(smile)]周五见[(heart)]")},
        {t("太好了[(laugh)][(like)]谢谢")},
        {t("报名链接 https://campus.example.com/join")},
        {t("课程主页在 www.brevanto.com 上")},
        {"[picture 125x78]"},
        {"[picture 125x78]"},
        {"[picture 84x125]"},
        {"[picture 84x125]"},
        {"08:11", "23\""},
        {"5\""},
        {"[picture 250x158]"},
        {"[picture 250x158]"},
        {"[picture 250x152]", t("  西安市碑林区友谊西路")},
        {"[picture 250x152]", t("  陕西省西安市雁塔区科技路")},
        {"lecture-notes.pdf", "1023.00byte"},
        {t("第三章习题与参考答案.docx"), "1.00MB"},
        {t("王小明"), "1000000031"},
        {t("王小明"), "100031"},
        {t("通话时长 01:12")},
        {t("通话时长 01:12")},
        {t("已取消")},
        {t("已取消")},
        {t("线性代数第三章讲义（含例题）")},
        {t("线性代数第三章讲义（含例题）")},
        {t("九成新自行车转让"), t("校内自取，价格可谈")},
        {t("九成新自行车转让"), t("校内自取，价格可谈")},
        {"[resend]", t("这条没有发出去")},
        {"[spinner]", t("正在发送…")},
        {t("欢迎加入“线性代数”圈子\n请遵守圈子规则")},
        {t("李雷回撤一条消息")},
        {t("选课系统开放通知"), t("本周五 18:00 截止")},
    };
    const QList<QStringList> shown = everyRowShows(list);
    // Stops the test on a different row count, since the loop below indexes both lists with the
    // same row.
    ASSERT_EQ(shown.size(), expected.size());
    for (qsizetype row = 0; row < shown.size(); ++row) {
        EXPECT_EQ(shown.at(row), expected.at(row)) << "row " << row;
    }
    // The peer's bubbles start right of the avatar on the left, the user's end left of the avatar
    // on the right.
    TableView *table = list->chatTableView();
    // Just the 28 paired rows, where even means peer and odd means own. The rows after them do not
    // follow that pattern.
    for (int row = 0; row < 28; ++row) {
        table->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
        ui::processEvents();
        auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, row}));
        ASSERT_NE(cell, nullptr);
        const QRect bubble = cell->cellView()->geometry();
        if (row % 2 == 0) {
            EXPECT_EQ(bubble.x(), 55) << "row " << row;
        } else {
            // QRect::right() is x + width - 1, hence the + 1: a bubble at x 120 and 200 wide gives
            // 319 + 1 = 320, which is 375 - 55. One point of difference is allowed.
            EXPECT_NEAR(bubble.right() + 1, 375 - 55, 1) << "row " << row;
        }
    }
}

// The two received messages share one sender id but carry different names in their ext. The check
// covers the first row's name; the other rows appear only in the screenshot.
TEST_F(ChatConversationTest, CircleChatShowsSenderNames) {
    QList<EMMessagePtr> all;
    for (const QString &name : {t("王小明"), t("李雷")}) {
        auto message = messages_.text(name + t("：明天的实验课改到下午两点。"));
        message->chatType = EMChatTypeGroupChat;
        message->ext.insert(QX_MessageFormat::kFromName, name);
        message->ext.insert(QX_MessageFormat::kFromId, chatrender::kPeerId);
        all << message;
    }
    all << messages_.text(t("收到，谢谢提醒"), true);
    ViewController *screen = showWindow();
    // This list is built with 1 as its second argument, where the single chat passes 0. It is 554
    // high and ends at 618, leaving 49 points free at the bottom of the 667.
    auto *list = new QX_EMChatMessageView(QRectF(0, 64, 375, 667 - 113), 1, all, screen);
    list->show();
    ui::processEvents();
    auto *first = qobject_cast<QX_EMChatMessageTableViewCell *>(list->chatTableView()->cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->friendName(), nullptr);
    EXPECT_EQ(first->friendName()->text(), t("王小明"));
    ui::screenshot(QStringLiteral("chat_table_circle"));
}
