// A circle sent as a card from a chat: the more panel's card item, the picker's "圈子" entry and
// the circle list's "发送" sheet.

#include "tests/im/HubFixture.h"

#include "chat/MessageInputView.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageView.h"
#include "circles/QX_EMTableViewCell.h"
#include "circles/QX_GroupListController.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookView.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <QPushButton>

namespace {

// Puts one circle into the local database and a navigation stack into the window, so each test can
// walk from a chat through the picker to the circle list and back.
class CircleCardFromChatTest : public HubFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, because the lines after it use the session and window it
        // provides.
        HubFixture::SetUp();
        session_.loginType = 0;
        nav_ = new NavigationController(new ViewController);
        window_->setRootViewController(nav_);
        ui::processEvents();
        QX_EMGroupEntity circle;
        circle.groupId = QStringLiteral("31");
        // Differs from groupId on purpose of the check below: the card has to carry "31", not
        // "im31".
        circle.easemobGroupId = QStringLiteral("im31");
        circle.groupName = QStringLiteral("摄影协会");
        circle.oldUserId = QStringLiteral("12");
        circle.groupType = QStringLiteral("2");
        QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(circle);
    }
    // Reads the chat's messages in list order and skips those without a text body. A card travels
    // as text, so it is counted here.
    static QStringList sentTexts(QX_EMChatMessageController *chat) {
        QStringList texts;
        for (const EMMessagePtr &message : chat->chatListView()->datasource()) {
            if (const EMTextMessageBody *body = message->bodyAs<EMTextMessageBody>()) {
                texts << body->text;
            }
        }
        return texts;
    }
    // The circle list reached from the chat's card item.
    QX_GroupListController *openCircles(QX_EMChatMessageController *chat) {
        chat->runMoreItemWithTag(7);
        ui::processEvents(6);
        auto *picker = qobject_cast<QX_UserBookController *>(nav_->topViewController());
        EXPECT_NE(picker, nullptr);
        // EXPECT_NE records the failure but does not stop, so the null picker has to be caught
        // before it is used.
        if (!picker) {
            return nullptr;
        }
        EXPECT_TRUE(ui::tap(picker->userBookView()->groupButton()));
        ui::processEvents(6);
        // Null if another screen is on top, which the caller asserts on.
        return qobject_cast<QX_GroupListController *>(nav_->topViewController());
    }
    bool tapFirstCircle(QX_GroupListController *list) {
        // The row may appear only after the list has loaded, so wait for its cell before tapping.
        ui::waitFor([&] { return list->listView()->listTableView()->cellForRow(IndexPath{0, 0}) != nullptr; });
        const bool tapped = ui::tap(list->listView()->listTableView()->cellForRow(IndexPath{0, 0}));
        ui::processEvents(6);
        return tapped;
    }

    NavigationController *nav_ = nullptr;
};

TEST_F(CircleCardFromChatTest, SendingACircleCardPutsItIntoTheChat) {
    auto *chat = new QX_EMChatMessageController(0, QStringLiteral("王小明"));
    chat->friendId = QStringLiteral("25");
    nav_->pushViewController(chat, false);
    ASSERT_TRUE(ui::waitFor([chat] { return chat->msgInputView() != nullptr; }));
    ui::processEvents(6);
    // Compared as a difference, so texts already in the chat do not matter.
    const int before = int(sentTexts(chat).size());

    QX_GroupListController *list = openCircles(chat);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->type(), 1);
    ASSERT_TRUE(tapFirstCircle(list));
    ui::AlertInfo sheet = ui::readAlert();
    EXPECT_TRUE(sheet.title.isEmpty());
    EXPECT_EQ(sheet.actions, QStringList({QStringLiteral("发送"), QStringLiteral("取消")}));
    // Cancelling comes first, to show that opening the sheet alone sends nothing and leaves the
    // list usable for a second try.
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
    ui::processEvents(6);
    EXPECT_EQ(nav_->topViewController(), list) << "nothing sent, the list stays";
    EXPECT_EQ(sentTexts(chat).size(), before);

    ASSERT_TRUE(tapFirstCircle(list));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("发送")));
    // Two waits, because returning to the chat and the card's arrival in its list need not happen
    // together.
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == chat; }, 5000, "back in the chat"));
    ASSERT_TRUE(ui::waitFor([&] { return sentTexts(chat).size() == before + 1; }, 5000, "the card"));
    const QString card = sentTexts(chat).last();
    // The card is one text with fields parted by semicolons: the prefix, then the circle's id, and
    // "group" as the last field. Only the ends and the circle's name are checked, so the fields
    // between may vary.
    EXPECT_TRUE(card.startsWith(QStringLiteral("card@card;31;"))) << card.toStdString();
    EXPECT_TRUE(card.endsWith(QStringLiteral(";group"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("摄影协会")));
}

}  // namespace
