/*
 * Builds the chat's message list from made-up messages, works it with taps, long presses, drags
 * and scrolling, and checks what it shows and reports. showList makes the list with spy_ as its
 * delegate, so a gesture runs from a cell through the list into the spy. The spy keeps the message
 * pointers it is given, and the tests compare them with the ones they passed in. Its records grow
 * through a test and are not cleared, so an expected count includes the gestures before it. Rows
 * that may be out of view are reached through showRow, which scrolls first.
 */
#include "ChatRenderFixture.h"

#include "chat/ChatCellPreparation.h"
#include "chat/QX_EMChatCellMenuView.h"
#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMTabCellPictureTypeView.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMChatMessageView.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshHeader.h"
#include "tests/support/TestServer.h"
#include "tools/devserver/lib/StaticMapImage.h"
#include "uikit/IndexPathButton.h"

#include <QJsonObject>
#include <QLabel>

namespace {

// Everything the chat screen would hear from its message list.
struct ChatListSpy : QX_EMChatMessageViewDelegate {
    void _tableView(TableView *, const IndexPath &indexPath) override { selected << indexPath.row; }
    void _statusButtonAction(IndexPathButton *button) override { resend << button->message(); }
    void _forwardMessageWithMsg(const EMMessagePtr &message) override { forwarded << message; }
    // Both lists grow in the same call, so an index in deleted and in deletedRows belongs to the
    // same choice.
    void _deleteMessageWithMsg(const EMMessagePtr &message, const IndexPath &indexPath) override {
        deleted << message;
        deletedRows << indexPath.row;
    }
    void _copyTextMessageWithMsgText(const QString &text) override { copied << text; }
    void _playVideoMsg(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override {
        played << message;
        playedCell = cell;
    }
    // The kind and the message go in as one pair, so a test can tell which file a reported kind
    // belonged to.
    void _downloadFile(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *) override {
        downloads << qMakePair(fileType, message);
    }
    void _messageCellClicked(EMMessagePtr message, QX_EMChatMessageTableViewCell *cell) override {
        clicked << message;
        clickedCell = cell;
    }
    void _messageTapActionWith(quint64 fileType, EMMessagePtr message, QX_EMChatMessageTableViewCell *) override {
        fileTaps << qMakePair(fileType, message);
    }
    void _FriendiconTapActionWithMessageFriendId(const QString &account) override { avatars << account; }

    QList<int> selected;
    QList<EMMessagePtr> resend, forwarded, deleted, played, clicked;
    QList<int> deletedRows;
    QStringList copied, avatars;
    QList<QPair<quint64, EMMessagePtr>> downloads, fileTaps;
    // Plain pointers to the cell of the latest call. The table uses cells again for other rows, so
    // compare them before scrolling on.
    QX_EMChatMessageTableViewCell *playedCell = nullptr;
    QX_EMChatMessageTableViewCell *clickedCell = nullptr;
};

// showList has to run before the other row helpers, as they read list_ without a check. menuTitles
// is the exception: it searches the open widgets instead.
class ChatMessageViewTest : public chatrender::ChatRenderTest {
protected:
    QX_EMChatMessageView *showList(const QList<EMMessagePtr> &messages, quint64 chatType = 0) {
        // The window is made once; a later showList in the same test puts its list into the same
        // root.
        if (!root_) {
            showWindow();
        }
        // The list is 375 wide and 554 high, from y 64 down to 618. The row counts in the
        // scrolling tests are chosen to overfill this height.
        list_ = new QX_EMChatMessageView(QRectF(0, 64, 375, 667 - 113), chatType, messages, root_);
        list_->setDelegate(&spy_);
        list_->show();
        ui::processEvents();
        return list_;
    }
    QX_EMChatMessageTableViewCell *cellAt(int row) {
        // Gives null when the table has no cell for the row, so callers that did not scroll there
        // first check the result.
        return qobject_cast<QX_EMChatMessageTableViewCell *>(list_->chatTableView()->cellForRow({0, row}));
    }
    // The row on screen, scrolled to when needed.
    QX_EMChatMessageTableViewCell *showRow(int row) {
        list_->chatTableView()->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
        ui::processEvents();
        return cellAt(row);
    }
    QStringList menuTitles() const {
        // An empty result means that no menu was found or that a menu shows no titles; the tests
        // use it for rows whose long press opens nothing.
        const QList<QX_EMChatCellMenuView *> menus = ui::findAll<QX_EMChatCellMenuView>();
        return menus.isEmpty() ? QStringList() : menus.first()->shownTitles();
    }
    QStringList longPressTitles(int row) {
        QX_EMChatMessageTableViewCell *cell = showRow(row);
        if (!cell) {
            // A fatal ASSERT can't be used in a function that returns a value, so the failure is
            // recorded and an empty list goes back.
            ADD_FAILURE() << "row " << row << " not on screen";
            return {};
        }
        ui::longPress(cell->cellView(), QX_EMChatMessageView::kLongPressMs);
        // The titles are read before the menu is dismissed, and it is dismissed so that the next
        // row's press starts with no menu open.
        const QStringList titles = menuTitles();
        // Null is a normal case here: a press on a notice leaves no menu to close.
        if (QX_EMChatCellMenuView *menu = list_->msgMenuView()) {
            menu->disMissMenu();
        }
        ui::processEvents();
        return titles;
    }

    ChatListSpy spy_;
    // Turns null by itself when the list is destroyed.
    QPointer<QX_EMChatMessageView> list_;
};

QStringList chatMenu(std::initializer_list<const char *> titles) {
    QStringList out;
    for (const char *title : titles) {
        out << QString::fromUtf8(title);
    }
    return out;
}

}  // namespace

TEST_F(ChatMessageViewTest, TimeLabelsGoBetweenMessagesMoreThanTwoMinutesApart) {
    const qint64 base = chatrender::kNowMs - 3600'000;  // 09:00 today
    auto at = [&](qint64 ms) {
        auto message = messages_.text(QStringLiteral("x"));
        message->timestamp = ms;
        return message;
    };
    // The second row comes exactly 120000 ms after the first and gets no label; the third comes
    // 120001 ms after the second and gets one. The limit itself does not count, one millisecond
    // more does. The fourth, 60000 ms later, stays without, and the first is labelled though
    // nothing comes before it.
    showList({at(base), at(base + 120000), at(base + 240001), at(base + 240001 + 60000)});
    EXPECT_EQ(list_->timeStringForRow(0), QStringLiteral("09:00"));
    EXPECT_EQ(list_->timeStringForRow(1), QString());
    EXPECT_EQ(list_->timeStringForRow(2), QStringLiteral("09:04"));
    EXPECT_EQ(list_->timeStringForRow(3), QString());
    // The table's row must leave room for the label: its height is the one worked out with
    // "09:00", rounded up to a whole number.
    EXPECT_EQ(list_->chatTableView()->rectForRow({0, 0}).height(),
              qCeil(QX_EMChatMessageHeightCell::rowHeightWithMessage(list_->datasource().at(0), "09:00")));

    // Another day shows its date; the same day of last year is not today.
    list_->reloadTableViewWithMessageArray({at(base - 86400'000), at(base - 366 * 86400'000LL)});
    EXPECT_EQ(list_->timeStringForRow(0), QStringLiteral("08-31 09:00"));
    // Going back a calendar year keeps the month and day the same, so a comparison of month and
    // day alone would take this message for today's and show "09:00".
    list_->reloadTableViewWithMessageArray({at(QDateTime::fromMSecsSinceEpoch(base).addYears(-1).toMSecsSinceEpoch())});
    EXPECT_EQ(list_->timeStringForRow(0), QStringLiteral("09-01 09:00"));
    ASSERT_NE(cellAt(0), nullptr);
    ASSERT_NE(cellAt(0)->timeLabel(), nullptr);
    EXPECT_EQ(cellAt(0)->timeLabel()->text(), QStringLiteral("09-01 09:00"));
}

TEST_F(ChatMessageViewTest, ReloadReplacesTheSameMessageOrAppendsANewOne) {
    auto first = messages_.text(QStringLiteral("first"));
    auto second = messages_.text(QStringLiteral("second"), true);
    showList({first, second});
    // The copy has the same fields but is another object. The pointer comparison below therefore
    // proves that the entry was exchanged for the new message.
    auto updated = std::make_shared<EMMessage>(*second);
    updated->status = EMMessageStatusFailed;
    list_->reloadTableViewWithMessage(updated);
    EXPECT_EQ(list_->datasource().size(), 2);
    EXPECT_EQ(list_->datasource().at(1), updated);

    auto third = messages_.text(QStringLiteral("third"));
    list_->reloadTableViewWithMessage(third);
    ASSERT_EQ(list_->datasource().size(), 3);
    EXPECT_EQ(list_->datasource().last(), third);
    // Passing a single message changes the datasource but not the table, so the two counts differ
    // (3 and 2) until reloadData is called.
    EXPECT_EQ(list_->chatTableView()->numberOfRows(0), 2) << "the caller redraws";
    list_->chatTableView()->reloadData();
    EXPECT_EQ(list_->chatTableView()->numberOfRows(0), 3);

    // The array form redraws by itself: the row count follows without a call to reloadData.
    list_->reloadTableViewWithMessageArray({third});
    EXPECT_EQ(list_->chatTableView()->numberOfRows(0), 1);

    // The list keeps its own copy of the array it was made with.
    QList<EMMessagePtr> given{first};
    QX_EMChatMessageView copy(QRectF(0, 0, 375, 300), 0, given);
    given.append(second);
    EXPECT_EQ(copy.datasource().size(), 1);
}

TEST_F(ChatMessageViewTest, ScrollToBottomShowsTheNewestRow) {
    QList<EMMessagePtr> many;
    // Forty rows are higher than the list, so the bottom offset differs from the top one and the
    // check means something.
    for (int i = 0; i < 40; ++i) {
        many << messages_.text(QStringLiteral("line %1").arg(i), i % 2 == 0);
    }
    showList(many);
    list_->scrollToBottom();
    ui::processEvents();
    TableView *table = list_->chatTableView();
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
    EXPECT_TRUE(table->indexPathsForVisibleRows().contains(IndexPath{0, 39}));

    // An empty list has no last row to scroll to (its index would be -1); the call must leave the
    // offset at the top.
    QX_EMChatMessageView empty(QRectF(0, 0, 375, 300), 0, {});
    empty.scrollToBottom();
    EXPECT_EQ(empty.chatTableView()->contentOffset(), QPoint(0, 0));
}

TEST_F(ChatMessageViewTest, SentFlagComesFromTheSignedInAccount) {
    // An empty list is enough, since the flag is asked for messages that are not among its rows.
    showList({});
    EXPECT_TRUE(list_->sendMesageFlageWith(messages_.text("x", true)));
    EXPECT_FALSE(list_->sendMesageFlageWith(messages_.text("x")));
    session_.idUser.clear();
    EXPECT_FALSE(list_->sendMesageFlageWith(messages_.richLink({Messages::linkEntry("a", "b")}, "100000")))
        << "no user signed in: nobody's message is the user's own";
}

TEST_F(ChatMessageViewTest, TheListLeavesTheHubsChainCallbackToTheConversationList) {
    int refreshed = 0;
    // The counter is set as callback before the list is made. Had the list put in a callback of
    // its own, calling it below would leave refreshed at 0.
    QX_EMChatManager::defaultQX_EMChatManager()->setRefreshTV([&refreshed] { ++refreshed; });
    showList({messages_.text(QStringLiteral("x"))});
    const std::function<void()> &callback = QX_EMChatManager::defaultQX_EMChatManager()->refreshTV();
    ASSERT_TRUE(bool(callback));
    callback();
    EXPECT_EQ(refreshed, 1);
}

TEST_F(ChatMessageViewTest, LongPressMenuItemsByType) {
    auto video = messages_.video();
    auto file = messages_.file("notes.pdf", 2048);
    // The numbers at the line ends are the rows passed to longPressTitles; a message put in the
    // middle shifts the expectations after it.
    const QList<EMMessagePtr> rows{
        messages_.text(QStringLiteral("hello")),                                   // 0
        messages_.image(400, 300),                                                 // 1
        messages_.location("x"),                                                   // 2
        messages_.text(QStringLiteral("musice@musice;00:12")),                     // 3
        messages_.card("100031"),                                                  // 4
        messages_.voice(5),                                                        // 5
        messages_.notice(QJsonObject{{"msgType", "txt"}, {"description", "n"}}),   // 6
        file,                                                                      // 7
        messages_.richLink({Messages::linkEntry("a", "b")}),                       // 8: view type 9
        video,                                                                     // 9
        messages_.text(QStringLiteral("transpond@Vedio;7;t")),                     // 10
    };
    showList(rows);
    // Text offers all three choices, also when its body has a special form, as in rows 3 and 10.
    // Pictures and places lose "复制", cards and voice keep "删除" alone, and a notice or a rich link
    // opens no menu. Files and videos get a choice of their own in front of "删除".
    EXPECT_EQ(longPressTitles(0), chatMenu({"复制", "转发", "删除"}));
    EXPECT_EQ(longPressTitles(1), chatMenu({"转发", "删除"}));
    EXPECT_EQ(longPressTitles(2), chatMenu({"转发", "删除"}));
    EXPECT_EQ(longPressTitles(3), chatMenu({"复制", "转发", "删除"}));
    EXPECT_EQ(longPressTitles(4), chatMenu({"删除"}));
    EXPECT_EQ(longPressTitles(5), chatMenu({"删除"}));
    EXPECT_EQ(longPressTitles(6), QStringList());
    EXPECT_EQ(longPressTitles(7), chatMenu({"下载", "删除"}));
    EXPECT_EQ(longPressTitles(8), QStringList());
    EXPECT_EQ(longPressTitles(9), chatMenu({"播放", "删除"}));
    EXPECT_EQ(longPressTitles(10), chatMenu({"复制", "转发", "删除"}));

    // A file or video on the device offers "转发".
    const QString local = pictureFile("clip.png", QSize(4, 4), Qt::red, Qt::blue);
    // The list holds this same message object, so changing its body is enough: the next long press
    // builds its menu from the new path without a reload. "播放" then gives way to "转发".
    video->bodyAs<EMVideoMessageBody>()->localPath = local;
    video->bodyAs<EMVideoMessageBody>()->displayName = QStringLiteral("clip.png");
    EXPECT_EQ(longPressTitles(9), chatMenu({"转发", "删除"}));

    // A picture's menu keeps the place of the hidden "复制": "转发" stays where it stands.
    QX_EMChatCellMenuView pictureMenu(QRectF(0, 0, 375, 667), 1, {0, 1});
    QX_EMChatCellMenuView textMenu(QRectF(0, 0, 375, 667), 0, {0, 0});
    EXPECT_EQ(pictureMenu.forwardBtn()->geometry(), textMenu.forwardBtn()->geometry());
    // The button is centred across the screen: 60 on the left, 255 wide and 60 on the right make
    // 375.
    EXPECT_EQ(textMenu.msgCopyBtn()->geometry(), QRect(60, 200, 255, 40));
    EXPECT_TRUE(textMenu.collectBtn()->isHidden());
}

TEST_F(ChatMessageViewTest, MenuChoicesReachTheChatScreen) {
    auto text = messages_.text(QStringLiteral("copy me"));
    auto pdf = messages_.file("notes.pdf", 2048);
    auto song = messages_.file("song.mp3", 4096);
    auto clip = messages_.video();
    showList({text, pdf, song, clip});

    ui::longPress(showRow(0)->cellView(), QX_EMChatMessageView::kLongPressMs);
    ASSERT_TRUE(ui::tap(QStringLiteral("复制")));
    ui::processEvents();
    EXPECT_EQ(spy_.copied, QStringList{QStringLiteral("copy me")});
    EXPECT_TRUE(ui::findAll<QX_EMChatCellMenuView>().isEmpty()) << "a choice closes the menu";

    // The choice before closed the menu, so a further choice needs a long press of its own.
    ui::longPress(showRow(0)->cellView(), QX_EMChatMessageView::kLongPressMs);
    EXPECT_EQ(menuTitles(), chatMenu({"复制", "转发", "删除"}));
    ASSERT_TRUE(ui::tap(QStringLiteral("转发")));
    EXPECT_EQ(spy_.forwarded, QList<EMMessagePtr>{text});

    ui::longPress(showRow(0)->cellView(), QX_EMChatMessageView::kLongPressMs);
    // The list reports the deletion and leaves its rows alone: rows 1 to 3 below are still the
    // pdf, the song and the clip.
    ASSERT_TRUE(ui::tap(QStringLiteral("删除")));
    EXPECT_EQ(spy_.deleted, QList<EMMessagePtr>{text});
    EXPECT_EQ(spy_.deletedRows, QList<int>{0});

    // "下载" reports the kind of the pressed row's file, not of the file bubble tapped last.
    ui::tap(showRow(1)->cellView());
    ASSERT_EQ(spy_.fileTaps.size(), 1);
    EXPECT_EQ(spy_.fileTaps.first().first, 0u);
    EXPECT_EQ(list_->fileType(), 0u);
    // The tap on the pdf left fileType() at 0, while the song's kind is 6. A download that took
    // the kind from the last tap would report 0 here.
    ui::longPress(showRow(2)->cellView(), QX_EMChatMessageView::kLongPressMs);
    ASSERT_TRUE(ui::tap(QStringLiteral("下载")));
    ASSERT_EQ(spy_.downloads.size(), 1);
    EXPECT_EQ(spy_.downloads.first().first, 6u);
    EXPECT_EQ(spy_.downloads.first().second, song);

    ui::longPress(showRow(3)->cellView(), QX_EMChatMessageView::kLongPressMs);
    ASSERT_TRUE(ui::tap(QStringLiteral("播放")));
    EXPECT_EQ(spy_.played, QList<EMMessagePtr>{clip});
    // Nothing has scrolled since the press, so row 3 still has the cell that was reported.
    EXPECT_EQ(spy_.playedCell, cellAt(3));

    // A tap on the cover closes the menu without a choice; a new long press replaces an open menu.
    ui::longPress(showRow(0)->cellView(), QX_EMChatMessageView::kLongPressMs);
    ASSERT_EQ(ui::findAll<QX_EMChatCellMenuView>().size(), 1);
    QPointer<QX_EMChatCellMenuView> first = list_->msgMenuView();
    // A long press without a cell closes the open menu. The QPointer turns null once the menu is
    // really destroyed, which may take a turn of the event loop.
    list_->messageCellLong(nullptr);
    ui::processEvents();
    EXPECT_TRUE(first.isNull());
    ui::longPress(showRow(0)->cellView(), QX_EMChatMessageView::kLongPressMs);
    QWidget *cover = ui::findWidget("QWidget", QStringLiteral("menuBackdrop"));
    ASSERT_NE(cover, nullptr);
    // The point lies left of the menu's buttons, which start at x 60, so the tap meets the cover
    // and not a choice.
    ui::tap(cover, QPoint(20, 20));
    ui::processEvents();
    EXPECT_TRUE(ui::findAll<QX_EMChatCellMenuView>().isEmpty());
    // The one copy is from the start of the test; closing by the cover added none.
    EXPECT_EQ(spy_.copied.size(), 1);
}

TEST_F(ChatMessageViewTest, LongPressOnANoticeOnlyClosesAnOpenMenu) {
    showList({messages_.text(QStringLiteral("hello")),
              messages_.notice(QJsonObject{{"msgType", "txt"}, {"description", "n"}})});
    ui::longPress(showRow(0)->cellView(), QX_EMChatMessageView::kLongPressMs);
    ASSERT_EQ(ui::findAll<QX_EMChatCellMenuView>().size(), 1);
    QX_EMChatMessageTableViewCell *notice = showRow(1);
    QPointer<QX_EMChatCellMenuView> open = list_->msgMenuView();
    open->hide();  // out of the finger's way, still open
    ui::longPress(notice->cellView(), QX_EMChatMessageView::kLongPressMs);
    ui::processEvents();
    // The menu was hidden by hand, so being out of sight proves nothing; the null pointer shows
    // that the press on the notice destroyed it.
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(ui::findAll<QX_EMChatCellMenuView>().isEmpty());
}

TEST_F(ChatMessageViewTest, TapsOnBubblesAndAvatarsReachTheChatScreen) {
    auto picture = messages_.image(400, 300);
    auto call = messages_.text(QStringLiteral("musice@musice;00:12"));
    auto own = messages_.text(QStringLiteral("mine"), true);
    auto failed = messages_.text(QStringLiteral("failed"), true);
    failed->status = EMMessageStatusFailed;
    auto sending = messages_.text(QStringLiteral("sending"), true);
    sending->status = EMMessageStatusDelivering;
    showList({picture, call, own, failed, sending});

    QX_EMChatMessageTableViewCell *pictureRow = showRow(0);
    // The tap goes to the picture inside the bubble, a different target from the cellView() used
    // for the call record below.
    ui::tap(pictureRow->cellView()->contentImageView()->contentView());
    ASSERT_EQ(spy_.clicked.size(), 1);
    EXPECT_EQ(spy_.clicked.first(), picture);
    EXPECT_EQ(spy_.clickedCell, pictureRow);

    ui::tap(showRow(1)->cellView());
    EXPECT_EQ(spy_.clicked.size(), 1) << "a call record reports no tap";
    EXPECT_TRUE(spy_.selected.contains(1)) << "the row is selected: the chat screen hides its keyboard";

    ui::tap(showRow(0)->iconBtn());
    EXPECT_EQ(spy_.avatars, QStringList{chatrender::kPeerAccount});
    ui::tap(showRow(2)->iconBtn());
    EXPECT_EQ(spy_.avatars.size(), 1) << "the user's own avatar is no link";

    // The message under way is tapped before the failed one, so the resend list can be checked
    // while it is still empty.
    ui::tap(showRow(4)->statusButton());
    EXPECT_TRUE(spy_.resend.isEmpty()) << "a message under way is not sent twice";
    ui::tap(showRow(3)->statusButton());
    EXPECT_EQ(spy_.resend, QList<EMMessagePtr>{failed});

    // A long press on a picture is no tap.
    ui::longPress(showRow(0)->cellView()->contentImageView()->contentView(), QX_EMChatMessageView::kLongPressMs);
    // Still the one tap from the start of the test: letting go after a long press must not count
    // as a second, though the menu has opened.
    EXPECT_EQ(spy_.clicked.size(), 1);
    EXPECT_EQ(ui::findAll<QX_EMChatCellMenuView>().size(), 1);
}

TEST_F(ChatMessageViewTest, DraggingTheListRunsTheCancelBlock) {
    QList<EMMessagePtr> many;
    // Thirty rows overfill the list, which gives the drag something to move.
    for (int i = 0; i < 30; ++i) {
        many << messages_.text(QStringLiteral("line %1").arg(i));
    }
    showList(many);
    int cancels = 0;
    list_->setCancleBlock([&cancels] { ++cancels; });
    ui::dragScrollView(list_->chatTableView(), QPoint(0, 200));
    // The block runs once for the whole drag.
    EXPECT_EQ(cancels, 1);
}

TEST_F(ChatMessageViewTest, PullingDownLoadsEarlierMessagesAsTheChatScreenPages) {
    QList<EMMessagePtr> history;
    for (int i = 0; i < 70; ++i) {
        history << messages_.text(QStringLiteral("message %1").arg(i), i % 3 == 0);
    }
    // The pager below captures this by reference, so the count carries over from one pull to the
    // next.
    int shown = 30;
    showList(history.mid(history.size() - shown));
    list_->scrollToBottom();
    ui::processEvents();
    // The chat screen's pager: 30 more per pull, all of them once fewer are left.
    list_->chatTableView()->setRefreshHeader(new RefreshHeader([&] {
        shown += 30;
        // With 70 messages the cut starts at 70 - 60 = 10 on the first pull. On the second, 70 -
        // 90 is below zero and is held at 0, which gives the whole history. The type is spelled
        // out because 0 is an int and the difference a qsizetype, which std::max would not accept
        // together.
        list_->reloadTableViewWithMessageArray(history.mid(std::max<qsizetype>(0, history.size() - shown)));
        // The refresh is ended inside the callback, so the header is at rest again before the next
        // pull of the loop.
        list_->chatTableView()->refreshHeader()->endRefreshing();
    }));
    for (int expected : {60, 70, 70}) {
        list_->chatTableView()->setContentOffset(QPoint(0, 0));
        // Starting from the top, the pull goes 20 beyond the header's height, enough to set off
        // the refresh.
        ui::dragScrollView(list_->chatTableView(), QPoint(0, -RefreshHeader::kHeight - 20));
        ui::processEvents();
        EXPECT_EQ(list_->chatTableView()->numberOfRows(0), expected);
        EXPECT_EQ(list_->datasource().last(), history.last());
        // The added rows come in at the front: with 60 shown the first is message 10, with 70 it
        // is message 0, while the last stays the same.
        EXPECT_EQ(list_->datasource().first(), history.at(70 - expected));
    }
}

TEST_F(ChatMessageViewTest, AThousandMixedMessagesScrollWithFewCells) {
    QList<EMMessagePtr> all;
    const QString picture = pictureFile("p.png", QSize(300, 200), QColor(80, 160, 90), QColor(20, 60, 40));
    for (int i = 0; i < 1000; ++i) {
        // Twelve is even, so a kind keeps its side: the even cases are received and the odd ones
        // the user's own, save for the notice, which is made without the flag.
        const bool own = i % 2 == 1;
        switch (i % 12) {
        case 0: all << messages_.text(QStringLiteral("第%1条消息").arg(i), own); break;
        case 1: all << messages_.text(QStringLiteral("[(smile)]表情%1[(H)]").arg(i), own); break;
        case 2: all << messages_.image(300, 200, own, picture); break;
        case 3: all << messages_.voice(i % 60, own); break;
        case 4: all << messages_.video(own); break;
        case 5: all << messages_.location(QStringLiteral("地点%1").arg(i), own); break;
        case 6: all << messages_.file(QStringLiteral("f%1.pdf").arg(i), i * 1000, own); break;
        case 7: all << messages_.card(QStringLiteral("1000%1").arg(i), own); break;
        case 8: all << messages_.text(QStringLiteral("musice@musice;00:%1").arg(i % 60), own); break;
        case 9: all << messages_.notice(QJsonObject{{"msgType", "txt"}, {"description", QString::number(i)}}); break;
        case 10: all << messages_.richLink({Messages::linkEntry(QString::number(i), "d")}); break;
        default: all << messages_.text(QStringLiteral("visit www.site%1.com").arg(i), own); break;
        }
        // Messages stand 90 seconds apart, within the two minutes that need no label, so the times
        // add no labels between these rows.
        all.last()->timestamp = chatrender::kNowMs - 3600'000 + qint64(i) * 90'000;
    }
    showList(all);
    TableView *table = list_->chatTableView();
    const int bottom = table->maximumContentOffset().y();
    // Makes sure the walk is long: at 277 a step, 50000 gives over 180 steps and at least 8 stops
    // at which cells are checked.
    ASSERT_GT(bottom, 50000);
    int checked = 0;
    for (int y = 0; y <= bottom; y += 277) {
        table->setContentOffset(QPoint(0, y));
        // Cells are compared at each 25th step, which is 6925 further down; the steps between just
        // move the table so that cells change rows.
        if ((y / 277) % 25 == 0) {
            ui::processEvents(1);
            for (TableViewCell *cell : table->visibleCells()) {
                auto *chatCell = qobject_cast<QX_EMChatMessageTableViewCell *>(cell);
                ASSERT_NE(chatCell, nullptr);
                const IndexPath path = table->indexPathForCell(cell);
                // A cell used again must carry its new row's message and kind, with nothing left
                // of the row it showed before.
                EXPECT_EQ(chatCell->message(), all.at(path.row));
                EXPECT_EQ(chatCell->cellMessageType(), QX_EMChatMessageView::makeChatMessageViewTypeWithMessage(all.at(path.row)));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
    // A thousand rows of twelve kinds with fewer than 40 cells made: this holds only if cells
    // leaving the view are used again.
    EXPECT_LT(table->createdCellCount(), 40);
    list_->scrollToBottom();
    ui::processEvents();
    EXPECT_TRUE(table->indexPathsForVisibleRows().contains(IndexPath{0, 999}));
}

TEST_F(ChatMessageViewTest, OpeningAListPreparesTheRowsFirstUses) {
    // The fonts, pictures and patterns a kind's first row would load are loaded when a list opens;
    // the rows it shows are the same as ever.
    showList({messages_.text(QStringLiteral("资料在 www.example.com 下载")), messages_.location(QStringLiteral("科技路"))});
    EXPECT_TRUE(ChatCellPreparation::prepared());
    QX_EMChatMessageTableViewCell *link = cellAt(0);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->cellView()->textView(), nullptr);
    AttributedLabel *linkLabel = link->cellView()->textView()->urlView();
    ASSERT_NE(linkLabel, nullptr);
    // The address is found inside the surrounding text, and the words on both sides stay out of
    // the link.
    ASSERT_EQ(linkLabel->spans().size(), 1);
    EXPECT_EQ(linkLabel->spans().first().link, QStringLiteral("www.example.com"));
    QX_EMChatMessageTableViewCell *place = cellAt(1);
    ASSERT_NE(place, nullptr);
    // The bubble's mask must equal an outline worked out afresh for the same size, so preparing
    // beforehand can't change the shape.
    EXPECT_EQ(place->cellView()->mask(), QX_EMChatMessageTabCellView::outline(QSize(250, 152), false));
    // Preparing again changes nothing.
    ChatCellPreparation::prepare();
    EXPECT_TRUE(ChatCellPreparation::prepared());
}
