#include "ChatMediaFixture.h"

#include "calls/QX_CallManger.h"
#include "calls/QX_CallWaitingView.h"
#include "im/QX_EMUserBookDB.h"
#include "tests/support/MemoryAudioOutput.h"
#include "tests/support/ScriptedAudioDevices.h"

#include <QLabel>
#include <QPushButton>

namespace {

class ChatCallTest : public ChatMediaFixture {
protected:
    void SetUp() override {
        ChatMediaFixture::SetUp();
        // The ring plays into memory: this machine has no speaker.
        ScriptedAudioDevices::install().output = [tape = tape_]() -> std::unique_ptr<AudioOutput> {
            return std::make_unique<MemoryAudioOutput>(tape);
        };
    }
    void TearDown() override {
        ChatMediaFixture::TearDown();
        ScriptedAudioDevices::uninstall();
    }
    std::shared_ptr<AudioTape> tape_ = std::make_shared<AudioTape>();
};

// A call from a chat names the other person as the chat's title does (the remark first), not as
// the screen that opened the chat named them.
TEST_F(ChatCallTest, AVoiceCallNamesThePersonAsTheChatTitleDoes) {
    QX_UserBookEntity row;
    row.userId = QStringLiteral("25");
    row.name = QStringLiteral("周远");
    row.remarkName = QStringLiteral("周周");
    row.isFriends = QStringLiteral("1");
    row.blacklist = QStringLiteral("0");
    QX_EMUserBookDB::defaultUserBookDB()->insertUserBookEntity(row);
    QX_EMChatMessageController *chat = openChat();
    EXPECT_EQ(ui::find<QLabel>("titleLab")->text(), QStringLiteral("周周"));

    chat->takeAcallVoiceAction();
    ui::processEvents();
    QX_CallWaitingView *view = QX_CallManger::defaultCallManger()->callView();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->remindBtn()->text(), QStringLiteral("正在等待周周接受语音聊天..."));
    ASSERT_TRUE(ui::tap(view->cancelBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return service_->isIdle(); }));
    ui::processEvents(4);
}

}  // namespace
