/*
 * Checks what a tap on a chat message leads to: a routed screen, a person or circle screen, voice
 * playback, a file preview or just a notice. The fixture puts one chat on a navigation stack, and
 * the tests call its click and load methods directly, then look at the top screen, the preview or
 * the notice. The stack is shared by all cases of a test, so a loop goes back to the bare chat
 * before its next case.
 */
#include "tests/im/HubFixture.h"

#include "chat/MessageInputView.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_MessageClickHandle.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_GroupListController.h"
#include "core/QX_AppRouteTable.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMChatManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/Pictures.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QStringEncoder>

namespace {

// A screen that a route may open: two declared properties.
class ChatTapsRouteScreen final : public QX_BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString sellId MEMBER sellId)
    Q_PROPERTY(QString note MEMBER note)
public:
    // The names match the parameters registered in SetUp. The route's factory passes no values, so
    // what these hold after a tap came from the address.
    QString sellId;
    QString note;
};

class ChatScreenTapsTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        session_.loginType = 0;
        nav_ = new NavigationController(new ViewController);
        window_->setRootViewController(nav_);
        // Lists the only keys an address may carry, each with its type: sellId must be a decimal
        // number, note may be text. The table is static and outlives the test, hence the
        // unregistering in TearDown.
        QX_AppRouteTable::registerRoute(
            QStringLiteral("ChatTapsRouteScreen"),
            {[] { return new ChatTapsRouteScreen; },
             {{QStringLiteral("sellId"), QX_AppRouteTable::ParameterType::Decimal},
              {QStringLiteral("note"), QX_AppRouteTable::ParameterType::Text}}});
        // A chat with one person: 0 goes with friendId, as 1 goes with IMGroupId in the avatar
        // test. The id is set before the push puts the screen up.
        chat_ = new QX_EMChatMessageController(0, QStringLiteral("王"));
        chat_->friendId = QStringLiteral("25");
        nav_->pushViewController(chat_, false);
        ui::processEvents(6);
    }
    void TearDown() override {
        QX_AppRouteTable::unregisterRoute(QStringLiteral("ChatTapsRouteScreen"));
        HubFixture::TearDown();
    }
    EMMessagePtr textMessage(const QString &text, const QVariantMap &ext = {}) {
        auto message = EMMessage::create(kPeer, kPeer, kMe, EMTextMessageBody{text}, ext);
        message->messageId = QStringLiteral("t%1").arg(++counter_);
        message->direction = EMMessageDirectionReceive;
        return message;
    }
    EMMessagePtr richLink(const QString &url, int copies = 1) {
        QVariantList entries;
        for (int i = 0; i < copies; ++i) {
            entries << QX_MessageFormat::richLinkEntry(QStringLiteral("t"), QString(), QStringLiteral("d"), url);
        }
        return textMessage(QX_MessageFormat::kRichLinkNotice, {{QX_MessageFormat::kFmt, entries}});
    }
    // Hands the message straight to the chat's click handler, so it need not be stored or drawn as
    // a row first.
    void tapBubble(const EMMessagePtr &message) {
        chat_->_messageCellClicked(message, nullptr);
        ui::processEvents(6);
    }
    // Also runs after cases that opened nothing, when the chat is already on top.
    void backToChat() {
        nav_->popToViewController(chat_, false);
        ui::processEvents(6);
    }

    NavigationController *nav_ = nullptr;
    QX_EMChatMessageController *chat_ = nullptr;
    int counter_ = 0;
};

TEST_F(ChatScreenTapsTest, RouteTableOpensOnlyRegisteredScreensWithAllowedTypedKeys) {
    struct Case {
        const char *address;
        bool opens;
    };
    // The part after # names the screen, the part after ? its values. A declared key may be left
    // out, as note is in the second case, but one undeclared key (shell) or one value of the wrong
    // type (12abc, ../1) refuses the whole address, and without a # part there is no screen to
    // open.
    const Case cases[] = {
        {"app://open#ChatTapsRouteScreen?sellId=12&note=hello", true},
        {"app://open#ChatTapsRouteScreen?sellId=12", true},
        {"app://open#QX_UnknownScreen?sellId=12", false},
        {"app://open#ChatTapsRouteScreen?sellId=12&shell=rm", false},
        {"app://open#ChatTapsRouteScreen?sellId=12abc", false},
        {"app://open#ChatTapsRouteScreen?sellId=../1", false},
        {"app://open?sellId=12", false},
    };
    for (const Case &c : cases) {
        tapBubble(richLink(QString::fromLatin1(c.address)));
        // The cast gives null for the chat itself, so one check serves both outcomes.
        auto *screen = qobject_cast<ChatTapsRouteScreen *>(nav_->topViewController());
        EXPECT_EQ(screen != nullptr, c.opens) << c.address;
        if (screen) {
            EXPECT_EQ(screen->sellId, QStringLiteral("12"));
        }
        backToChat();
    }
    // A web address, or two links in one message, open nothing.
    tapBubble(richLink(QStringLiteral("http://example.com/#ChatTapsRouteScreen?sellId=1")));
    EXPECT_EQ(nav_->topViewController(), chat_);
    tapBubble(richLink(QStringLiteral("app://open#ChatTapsRouteScreen?sellId=1"), 2));
    EXPECT_EQ(nav_->topViewController(), chat_);
}

TEST_F(ChatScreenTapsTest, CardsOpenPersonAndCircleScreensByRelation) {
    // Three relations to a person: 31 is a friend, 32 is known but no friend, and 33, used below,
    // is not stored at all.
    addPerson(QStringLiteral("31"), QStringLiteral("好友"), QStringLiteral("1"));
    addPerson(QStringLiteral("32"), QStringLiteral("路人"), QStringLiteral("0"));
    addCircle(QStringLiteral("70"), QStringLiteral("g70"), QStringLiteral("我的圈"), QStringLiteral("12"));
    addCircle(QStringLiteral("71"), QStringLiteral("g71"), QStringLiteral("别人的圈"), QStringLiteral("40"));
    // A circle whose messaging group id is another circle's id: a card of 99 is still 99's.
    addCircle(QStringLiteral("72"), QStringLiteral("99"), QStringLiteral("数字圈"), QStringLiteral("40"));
    struct Case {
        QString text;
        int personMode;  // -1 when a circle screen opens
        int circleMode;
        QString id;
    };
    // Friend 31 opens in mode 0, while 32 and the unknown 33 both open in mode 1. Circle 70, added
    // with the user's own id 12, opens in mode 0, circle 71 with id 40 in mode 1, and 99, which is
    // no stored circle's id, in mode 4. Leading zeros do not count: 071 finds circle 71 and 0032
    // finds person 32.
    const QList<Case> cases = {
        {QStringLiteral("card@card;31;;好友;1;friend"), 0, -1, QStringLiteral("31")},
        {QStringLiteral("card@card;32;;路人;2;friend"), 1, -1, QStringLiteral("32")},
        {QStringLiteral("card@card;33;;无;3;friend"), 1, -1, QStringLiteral("33")},
        {QStringLiteral("card@card;70;;我的圈;4;group"), -1, 0, QStringLiteral("70")},
        {QStringLiteral("card@card;071;;别人的圈;5;group"), -1, 1, QStringLiteral("71")},
        {QStringLiteral("card@card;0032;;路人;2;friend"), 1, -1, QStringLiteral("32")},
        {QStringLiteral("card@card;99;;外面;6;group"), -1, 4, QStringLiteral("99")},
    };
    for (const Case &c : cases) {
        tapBubble(textMessage(c.text));
        if (c.personMode >= 0) {
            auto *person = qobject_cast<QX_EMFriendController *>(nav_->topViewController());
            ASSERT_NE(person, nullptr) << c.text.toStdString();
            EXPECT_EQ(person->viewTypes(), c.personMode);
            EXPECT_EQ(person->friendId(), c.id);
        } else {
            auto *circle = qobject_cast<QX_EMGropController *>(nav_->topViewController());
            ASSERT_NE(circle, nullptr) << c.text.toStdString();
            EXPECT_EQ(circle->viewType(), c.circleMode);
            EXPECT_EQ(circle->groupId(), c.id);
        }
        backToChat();
    }
    // The own card must be known as such after leading zeros are dropped, so 012 is refused just
    // like 12.
    for (const QString &own : {QStringLiteral("card@card;12;;我;7;friend"), QStringLiteral("card@card;012;;我;7;friend")}) {
        tapBubble(textMessage(own));
        EXPECT_EQ(nav_->topViewController(), chat_) << own.toStdString();
        EXPECT_EQ(takeNotice(), QStringLiteral("不能查看自己的名片")) << own.toStdString();
    }
    // A messaging group id is no card's id: the card opens nothing.
    tapBubble(textMessage(QStringLiteral("card@card;g71;;别人的圈;5;group")));
    // Circle 71 is stored with g71 as its group id, so the card is not refused for want of a
    // matching circle.
    EXPECT_EQ(nav_->topViewController(), chat_);
}

TEST_F(ChatScreenTapsTest, VoiceTapsPlayOneMessageAndRememberThePlay) {
    const EMConversationPtr conversation = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, true);
    QList<EMMessagePtr> voices;
    for (int i = 0; i < 2; ++i) {
        EMVoiceMessageBody body;
        body.duration = 3;
        body.displayName = QStringLiteral("audio.amr");
        auto message = EMMessage::create(kPeer, kPeer, kMe, body);
        message->messageId = QStringLiteral("v%1").arg(i);
        message->direction = EMMessageDirectionReceive;
        // Starts unset, so the check at the end can only pass if playing set it.
        message->isReadAcked = false;
        ASSERT_TRUE(conversation->insertMessage(message));
        voices << message;
    }
    QX_MessageClickHandle handle(conversation);
    // One message plays at a time: a tap on v0 starts it, a tap on v1 takes over without a stop in
    // between, and a second tap on v1 stops it, leaving none.
    handle.voiceMsgClicked(voices.at(0), nullptr);
    EXPECT_EQ(handle.playingMessage(), voices.at(0));
    handle.voiceMsgClicked(voices.at(1), nullptr);
    EXPECT_EQ(handle.playingMessage(), voices.at(1));
    handle.voiceMsgClicked(voices.at(1), nullptr);
    EXPECT_EQ(handle.playingMessage(), nullptr);
    for (const EMMessagePtr &voice : voices) {
        // Looked up by id in the conversation, since the play has to be remembered there; this
        // includes v0, which v1 cut short.
        const EMMessagePtr stored = conversation->loadMessageWithId(voice->messageId);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->isReadAcked);
    }
}

TEST_F(ChatScreenTapsTest, PicturesFitTheScreenAndTextFilesReadInEitherEncoding) {
    // The room is 375 wide and 603 high, 64 less than the screen. At full width 1000 x 2000 would
    // be 750 high, so the height decides: 603 / 2000 = 0.3015, giving 301.5 x 603. For 2000 x 1000
    // the width decides: 375 / 2000 = 0.1875. A picture smaller than the room, 100 x 80, is not
    // enlarged.
    EXPECT_EQ(QX_MessageClickHandle::fittedImageSize({1000, 2000}, {375, 667}), QSizeF(301.5, 603));
    EXPECT_EQ(QX_MessageClickHandle::fittedImageSize({2000, 1000}, {375, 667}), QSizeF(375, 187.5));
    EXPECT_EQ(QX_MessageClickHandle::fittedImageSize({100, 80}, {375, 667}), QSizeF(100, 80));

    const QString path = Container::tmp() + QStringLiteral("/gb.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are not valid UTF-8, so the reader has to fall back to the other encoding to get
    // the text right.
    QStringEncoder gb("GB18030");
    file.write(gb.encode(QStringLiteral("课程安排：周三下午")));
    // QFile buffers its writes; closing puts the bytes on disk before the reader opens the path
    // itself.
    file.close();
    EXPECT_EQ(QX_MessageClickHandle::readTextFile(path), QStringLiteral("课程安排：周三下午"));

    chat_->loadDocument(path, nullptr, 4);
    ui::processEvents();
    auto *text = chat_->fileMessageShow()->findChild<QPlainTextEdit *>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("课程安排：周三下午"));
    // Back closes the preview first and stays in the chat.
    chat_->backClick();
    ui::processEvents();
    EXPECT_EQ(chat_->fileMessageShow(), nullptr);
    EXPECT_EQ(nav_->topViewController(), chat_);

    // Over a message being typed, the preview holds a desktop's keys; Escape closes it as back
    // does, and the typing goes on where it was.
    MessageInputViewText *input = chat_->msgInputView()->keyboardViewText();
    ASSERT_TRUE(ui::type(input, QStringLiteral("ab")));
    chat_->loadDocument(path, nullptr, 4);
    ui::processEvents();
    // Keys go to whatever has the focus. Had the input kept it, the letters would show up in its
    // text, which must still be "ab".
    ui::pressKeys(QStringLiteral("zz"));
    ui::pressKey(Qt::Key_Tab);
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(input->toPlainText(), QStringLiteral("ab"));
    ASSERT_NE(chat_->fileMessageShow(), nullptr);
    ui::pressKey(Qt::Key_Escape);
    ui::spin();
    EXPECT_EQ(chat_->fileMessageShow(), nullptr);
    EXPECT_EQ(nav_->topViewController(), chat_);
    EXPECT_TRUE(input->hasFocus());
    // Typed without a tap on the input first: "abc" shows that both the focus and the cursor's
    // place after "ab" came back.
    ui::pressKeys(QStringLiteral("c"));
    EXPECT_EQ(input->toPlainText(), QStringLiteral("abc"));
}

// A picture file opened from its message shows the picture fitted to the screen; one the decoder
// refuses (an interlaced PNG of 5600 x 5600), a damaged one or a file that is no picture shows the
// placeholder, never an empty page.
TEST_F(ChatScreenTapsTest, APictureFileShowsItsPictureOrThePlaceholder) {
    QImage red(300, 150, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QPixmap placeholder = Images::named(QStringLiteral("default_imageview.jpg"));
    const QSize placeholderSize = placeholder.deviceIndependentSize().toSize();
    struct FileCase {
        const char *name;
        QByteArray bytes;
        bool shown;      // the picture, else the placeholder
        QSize framed;
    };
    // The frame follows the size in the file's header even if the pixels cannot be shown: 5600 x
    // 5600 shrinks to the screen's width, 375 x 375, and the PNG cut to 80 bytes still holds its
    // header, so it keeps 300 x 150. With no header to read, the frame takes the placeholder's own
    // size.
    const FileCase cases[] = {
        {"red.png", ui::encoded(red, "png"), true, {300, 150}},
        {"bomb.png", ui::rgbPng({5600, 5600}, true), false, {375, 375}},
        {"cut.png", ui::encoded(red, "png").left(80), false, {300, 150}},
        {"notes.png", QByteArray("not a picture"), false, placeholderSize},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Container::tmp() + QLatin1Char('/') + QString::fromLatin1(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        chat_->loadDocument(path, nullptr, 7);
        ui::processEvents();
        ASSERT_NE(chat_->fileMessageShow(), nullptr);
        auto *picture = chat_->fileMessageShow()->findChild<ImageView *>(QStringLiteral("fileImageView"));
        ASSERT_NE(picture, nullptr);
        // Loading ends later than loadDocument() returns, for refused files too, so size and
        // content are checked only after it.
        ASSERT_TRUE(ui::waitFor([picture] { return !picture->isLoading(); }, 10000, "the file's picture"));
        EXPECT_EQ(picture->size(), c.framed);
        if (c.shown) {
            EXPECT_EQ(picture->grab().toImage().pixelColor(picture->rect().center()), QColor(Qt::red));
        } else {
            // Equal cache keys mean shared pixmap data, so the view must hold the very placeholder
            // fetched above, not one that merely looks the same.
            EXPECT_EQ(picture->image().cacheKey(), placeholder.cacheKey());
        }
        chat_->backClick();
        ui::processEvents();
        EXPECT_EQ(chat_->fileMessageShow(), nullptr);
    }
}

TEST_F(ChatScreenTapsTest, OwnAvatarSaysSoAndOthersOpenThePersonScreen) {
    auto *circleChat = new QX_EMChatMessageController(1, QStringLiteral("圈"));
    circleChat->IMGroupId = QStringLiteral("g9");
    nav_->pushViewController(circleChat, false);
    ui::processEvents(6);
    // Avatars are named by messaging account: 100012 is the user, who gets a notice, and 100026
    // opens the person screen under the plain id 26, though this test stores no such person.
    circleChat->_FriendiconTapActionWithMessageFriendId(QStringLiteral("100012"));
    ui::processEvents();
    EXPECT_TRUE(ui::visibleNotices().contains(QStringLiteral("自己不能看自己")));
    circleChat->_FriendiconTapActionWithMessageFriendId(QStringLiteral("100026"));
    ui::processEvents(6);
    auto *person = qobject_cast<QX_EMFriendController *>(nav_->topViewController());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->friendId(), QStringLiteral("26"));
}

}  // namespace

#include "ChatScreenTaps_test.moc"
