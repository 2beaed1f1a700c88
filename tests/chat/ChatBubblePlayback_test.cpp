/*
 * Drives a chat screen by taps and long presses and checks what its bubbles do: the menu that
 * copies, forwards and deletes texts, and the playback of voice messages. Each test stores
 * messages first, opens the chat, then finds a bubble through its row or message id and acts on
 * it. The click handle says which message plays and holds the animation view, while the cells show
 * the icon, the selection and the unplayed dot. Scripted devices, a proximity sensor and an audio
 * route stand in for hardware, and time moves on through advance().
 */
#include "ChatMediaFixture.h"
#include "RecipientPicker.h"

#include "chat/QX_EMChatCellMenuView.h"
#include "chat/QX_EMChatMTCSmallVoiceTypeView.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRoute.h"
#include "tests/support/MemoryAudioOutput.h"
#include "tests/support/ScriptedAudioDevices.h"
#include "tests/support/ScriptedAudioRoute.h"
#include "tests/support/ScriptedProximitySensor.h"
#include "platform/ui/ImageView.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cmath>

namespace {

class ChatBubblePlaybackTest : public ChatMediaFixture {
protected:
    void SetUp() override {
        ChatMediaFixture::SetUp();
        // The lambda captures its own copy of the shared pointer, so each output it makes records
        // to the one tape, and the tape lives as long as the factory or an output holds it.
        ScriptedAudioDevices::install().output = [tape = tape_]() -> std::unique_ptr<AudioOutput> {
            return std::make_unique<MemoryAudioOutput>(tape);
        };
        sensor_ = &ScriptedProximitySensor::install();
    }
    void TearDown() override {
        // Playback stops while the scripted output and sensor are still installed. The base
        // fixture goes last, the reverse of SetUp, because these doubles were installed on top of
        // it.
        AudioPlayer::shared().stop();
        ScriptedAudioRoute::restore();
        ScriptedProximitySensor::uninstall();
        ScriptedAudioDevices::uninstall();
        ChatMediaFixture::TearDown();
    }
    // A received voice message of `seconds`, its AMR file on the phone.
    EMMessagePtr storeVoice(const QString &id, int seconds) {
        PcmAudio tone{PcmFormat::voice(), {}};
        // Builds a 330 Hz tone of 16-bit samples at 8000 a second: 3 seconds give 24000 samples,
        // or 48000 bytes. The same `seconds` becomes the body's duration, so the sound and the
        // stated length agree.
        for (int i = 0; i < 8000 * seconds; ++i) {
            const qint16 sample = qint16(6000 * std::sin(2 * M_PI * 330 * i / 8000.0));
            tone.samples.append(reinterpret_cast<const char *>(&sample), 2);
        }
        const QString path = Container::tmp() + QLatin1Char('/') + id + QStringLiteral(".amr");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // If encoding fails the file is written empty and nothing is reported here, so a failure
        // would first show up in the playback checks.
        file.write(AmrCodec::encode(tone).value_or(QByteArray()));
        file.close();
        EMVoiceMessageBody body;
        body.localPath = path;
        body.displayName = QStringLiteral("audio.amr");
        body.duration = seconds;
        return storeReceived(body, id);
    }
    EMMessagePtr storeText(const QString &id, const QString &text) {
        return storeReceived(EMTextMessageBody{text}, id);
    }
    // Returns null, with a failure recorded, when the row is not on screen. Callers therefore
    // assert on the result before they tap a menu item.
    QX_EMChatCellMenuView *longPressRow(int row) {
        QX_EMChatMessageTableViewCell *cell = showRow(row);
        if (!cell) {
            ADD_FAILURE() << "row " << row << " not on screen";
            return nullptr;
        }
        ui::longPress(cell->cellView(), QX_EMChatMessageView::kLongPressMs);
        ui::processEvents();
        return chat_->chatListView()->msgMenuView();
    }
    static ImageView *staticIcon(QX_EMChatMessageTableViewCell *cell) {
        QX_EMChatMTCSmallVoiceTypeView *voice = cell->cellView()->smallVoiceView();
        return voice ? voice->contentImageView() : nullptr;
    }
    // Reads a dynamic property: a bubble on which it was never set yields an invalid QVariant,
    // which toBool() turns into false, so such a bubble counts as not selected.
    static bool isSelected(QX_EMChatMessageTableViewCell *cell) { return cell->cellView()->property("voicePlaying").toBool(); }

    std::shared_ptr<AudioTape> tape_ = std::make_shared<AudioTape>();
    ScriptedProximitySensor *sensor_ = nullptr;  // owned by the shared sensor
};

TEST_F(ChatBubblePlaybackTest, MenuCopiesForwardsToAFriendAndDeletes) {
    addPerson(QStringLiteral("31"), QStringLiteral("安然"), QStringLiteral("1"));
    storeText(QStringLiteral("m1"), QStringLiteral("周三下午三点开会"));
    storeText(QStringLiteral("m2"), QStringLiteral("收到"));
    openChat();

    QX_EMChatCellMenuView *menu = longPressRow(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->shownTitles(), (QStringList{QStringLiteral("复制"), QStringLiteral("转发"), QStringLiteral("删除")}));
    ui::screenshot(QStringLiteral("ChatScreen_bubble_menu"));
    ASSERT_TRUE(ui::tap(menu->msgCopyBtn()));
    ui::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("周三下午三点开会"));
    EXPECT_TRUE(ui::visibleNotices().contains(QStringLiteral("复制成功！")));

    menu = longPressRow(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ui::tap(menu->forwardBtn()));
    ui::processEvents(6);
    // A fatal assertion inside the helper only returns from the helper. This wrapper makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(chatpicker::sendTo(nav_, QStringLiteral("31")));
    settle();
    EXPECT_EQ(nav_->topViewController(), chat_);
    EXPECT_EQ(storedTexts(QStringLiteral("100031")), QStringList{QStringLiteral("周三下午三点开会")});

    menu = longPressRow(1);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ui::tap(menu->deleBtn()));
    ui::processEvents();
    // Row 1 held "m2", so only the text of "m1" may remain. The store and the list on screen are
    // checked separately, since either could change without the other.
    EXPECT_EQ(storedTexts(kPeer), QStringList{QStringLiteral("周三下午三点开会")});
    EXPECT_EQ(chat_->chatListView()->datasource().size(), 1);
}

TEST_F(ChatBubblePlaybackTest, VoiceBubblesPlayOneAtATimeAnimateAndRememberThePlay) {
    storeVoice(QStringLiteral("va"), 3);
    storeVoice(QStringLiteral("vb"), 2);
    openChat();
    QX_EMChatMessageTableViewCell *a = showRow(0);
    QX_EMChatMessageTableViewCell *b = showRow(1);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->isReadLable(), nullptr);
    ASSERT_NE(staticIcon(a), nullptr);
    EXPECT_FALSE(staticIcon(a)->image().isNull());

    ASSERT_TRUE(ui::tap(a->cellView()));
    ui::processEvents();
    QX_MessageClickHandle *handle = chat_->messageTap();
    ASSERT_EQ(handle->playingMessage()->messageId, QStringLiteral("va"));
    ASSERT_NE(handle->animationImg(), nullptr);
    EXPECT_EQ(handle->animationImg()->parentWidget(), a->cellView());
    EXPECT_TRUE(handle->animationImg()->isAnimating());
    EXPECT_EQ(handle->animationImg()->animationImages().size(), 3);
    // Received: the animation sits at the bubble's left.
    EXPECT_EQ(handle->animationImg()->x(), 10);
    // The still icon is emptied while the animation plays in the same bubble, so the two are not
    // drawn over each other.
    EXPECT_TRUE(staticIcon(a)->image().isNull());
    EXPECT_TRUE(isSelected(a));
    EXPECT_EQ(a->isReadLable(), nullptr);
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    // Loaded from the conversation again, so the flags are those of the stored message and not
    // just of the cell.
    EXPECT_TRUE(peerConversation()->loadMessageWithId(QStringLiteral("va"))->isReadAcked);
    EXPECT_TRUE(peerConversation()->loadMessageWithId(QStringLiteral("va"))->isRead);

    // Held to the ear the sound moves to the earpiece; away from it, back to the loudspeaker.
    ASSERT_TRUE(ProximitySensor::shared().isMonitoringEnabled());
    sensor_->report(true);
    EXPECT_EQ(AudioRoute::shared().category(), AudioRoute::Category::PlayAndRecord);
    EXPECT_TRUE(AudioRoute::shared().isActive());
    sensor_->report(false);
    EXPECT_EQ(AudioRoute::shared().category(), AudioRoute::Category::Playback);

    // B stops A: its icon comes back and its bubble is no longer selected.
    ASSERT_TRUE(ui::tap(b->cellView()));
    ui::processEvents();
    EXPECT_EQ(handle->playingMessage()->messageId, QStringLiteral("vb"));
    EXPECT_FALSE(staticIcon(a)->image().isNull());
    EXPECT_FALSE(isSelected(a));
    EXPECT_TRUE(isSelected(b));
    EXPECT_EQ(handle->animationImg()->parentWidget(), b->cellView());

    // A 2-second message ends at the third tick.
    advance(2500);
    EXPECT_EQ(handle->playingMessage()->messageId, QStringLiteral("vb"));
    // The count goes up once a second. At 2500 ms two ticks have passed and the message still
    // plays; at 3200 ms the third, due at 3000 ms, has ended it.
    advance(700);
    EXPECT_EQ(handle->playingMessage(), nullptr);
    EXPECT_FALSE(handle->animationImg()->isAnimating());
    EXPECT_FALSE(staticIcon(b)->image().isNull());
    EXPECT_FALSE(isSelected(b));
    EXPECT_FALSE(ProximitySensor::shared().isMonitoringEnabled());

    // Tapping a playing message stops it; tapping again plays it from the start.
    a = showRow(0);
    ASSERT_TRUE(ui::tap(a->cellView()));
    ui::processEvents();
    ASSERT_NE(handle->playingMessage(), nullptr);
    EXPECT_EQ(handle->playingMessage()->messageId, QStringLiteral("va"));
    advance(1000);
    EXPECT_EQ(handle->voiceTime(), 1);
    a = showRow(0);
    ASSERT_TRUE(ui::tap(a->cellView()));
    ui::processEvents();
    EXPECT_EQ(handle->playingMessage(), nullptr);
    EXPECT_FALSE(staticIcon(a)->image().isNull());
    // A second passes while nothing plays, after a stop at count 1. The 0 expected after the next
    // tap shows that the count starts over and does not carry on.
    advance(1000);
    a = showRow(0);
    ASSERT_TRUE(ui::tap(a->cellView()));
    ui::processEvents();
    ASSERT_NE(handle->playingMessage(), nullptr);
    EXPECT_EQ(handle->playingMessage()->messageId, QStringLiteral("va"));
    EXPECT_EQ(handle->voiceTime(), 0);
}

}  // namespace

namespace {

// The rows on screen drawn again while a voice message plays (a text sent meanwhile draws them
// again, and each cell may then show another row): the playing message's row plays on, and when
// the sound ends only that row gets its icon back.
TEST_F(ChatBubblePlaybackTest, APlayingVoiceKeepsItsRowWhenTheRowsAreDrawnAgain) {
    for (int i = 0; i < 3; ++i) {
        storeText(QStringLiteral("t%1").arg(i), QStringLiteral("第%1句").arg(i));
    }
    storeVoice(QStringLiteral("va"), 4);
    storeVoice(QStringLiteral("vb"), 2);
    storeText(QStringLiteral("t9"), QStringLiteral("收到"));
    openChat();
    TableView *table = chat_->chatListView()->chatTableView();
    // Finds a cell by the message it shows now, not by row number, and only among the visible
    // cells; null means the message is not on screen.
    const auto cellOf = [table](const QString &id) -> QX_EMChatMessageTableViewCell * {
        for (TableViewCell *cell : table->visibleCells()) {
            auto *row = qobject_cast<QX_EMChatMessageTableViewCell *>(cell);
            if (row && row->message() && row->message()->messageId == id) {
                return row;
            }
        }
        return nullptr;
    };
    ASSERT_NE(cellOf(QStringLiteral("va")), nullptr);
    ASSERT_NE(cellOf(QStringLiteral("vb")), nullptr);
    ASSERT_TRUE(ui::tap(cellOf(QStringLiteral("va"))->cellView()));
    ui::processEvents();
    QX_MessageClickHandle *handle = chat_->messageTap();
    ASSERT_NE(handle->playingMessage(), nullptr);

    chat_->msgInputView()->keyboardViewText()->setPlainText(QStringLiteral("我在听"));
    chat_->msgInputView()->sendTextStr();
    settle();
    // Six stored messages (three texts, two voices, one text) and the one just sent make 7.
    ASSERT_EQ(chat_->chatListView()->datasource().size(), 7);
    EXPECT_EQ(handle->playingMessage()->messageId, QStringLiteral("va"));
    // Looked up again because a cell found before the redraw may now show a different message.
    QX_EMChatMessageTableViewCell *a = cellOf(QStringLiteral("va"));
    QX_EMChatMessageTableViewCell *b = cellOf(QStringLiteral("vb"));
    ASSERT_TRUE(a && b);
    ASSERT_NE(handle->animationImg(), nullptr);
    EXPECT_EQ(handle->animationImg()->parentWidget(), a->cellView());
    EXPECT_TRUE(handle->animationImg()->isVisible());
    EXPECT_TRUE(handle->animationImg()->isAnimating());
    EXPECT_TRUE(staticIcon(a)->image().isNull());
    EXPECT_TRUE(isSelected(a));
    EXPECT_FALSE(isSelected(b));
    EXPECT_FALSE(staticIcon(b)->image().isNull());

    // The sound ends: the row that played gets its icon back; no other row is touched.
    const qint64 icon = staticIcon(b)->image().cacheKey();
    // With one tick more than its length, as for the 2-second message above, a 4-second one ends
    // by 5000 ms, and 5500 ms is past that.
    advance(5500);
    EXPECT_EQ(handle->playingMessage(), nullptr);
    a = cellOf(QStringLiteral("va"));
    b = cellOf(QStringLiteral("vb"));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(isSelected(a));
    EXPECT_FALSE(staticIcon(a)->image().isNull());
    // Passes whether the animation view is gone or merely hidden.
    EXPECT_FALSE(handle->animationImg() && handle->animationImg()->isVisible());
    EXPECT_EQ(staticIcon(b)->image().cacheKey(), icon);
}

}  // namespace
