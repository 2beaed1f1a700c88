#include "PersonScreenFixture.h"

#include "im/QX_FriendFlagNotice.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_PhoneAddressBookController.h"
#include "messages/QX_PhoneAddressBookTableViewCell.h"
#include "messages/QX_PhoneContactNumber.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_IndexPathButton.h"

#include <QLabel>

namespace {

using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

QX_UserBookEntity phoneUser(const QString &userId, const QString &number, const QString &isFriends,
                            const QString &isVerify = "0") {
    QX_UserBookEntity user;
    user.userId = userId;
    user.userName = number;
    user.isFriends = isFriends;
    user.isVerify = isVerify;
    user.isShield = "0";
    user.image = "http://img/" + userId + ".png";
    return user;
}

class PhoneContactsTest : public persontest::PersonScreenTest {
protected:
    // Sections L (王磊 then 刘洋) and Z (张三), and "#" (a contact without a name).
    QX_PhoneAddressBookController *open() {
        showStack();
        auto *screen = new QX_PhoneAddressBookController;
        screen->setPersonData({{"13800000004", t("李老师")},
                               {"13800000004", t("刘洋")},
                               {"13800000005", t("张三")},
                               {"+86 138-0000-0006", t("王磊")},
                               {"13800000007", ""},
                               {}});
        screen->setDatasourceDict({{"L", {phoneUser("40", "13800000006", "0"), phoneUser("41", "13800000004", "1")}},
                                   {"Z", {phoneUser("42", "13800000005", "0", "1")}},
                                   {"#", {phoneUser("43", "13800000007", "0", "2")}}});
        screen->setAllKeys({"L", "Z", "#"});
        return push(screen);
    }
    static TableView *table(QX_PhoneAddressBookController *screen) { return screen->addressBookView()->tableView(); }
    static QX_PhoneAddressBookTableViewCell *cell(QX_PhoneAddressBookController *screen, int section, int row) {
        return qobject_cast<QX_PhoneAddressBookTableViewCell *>(table(screen)->cellForRow({section, row}));
    }
    // Each section as "name/number/button" rows.
    static QStringList rows(QX_PhoneAddressBookController *screen) {
        QStringList out;
        for (int section = 0; section < table(screen)->numberOfSections(); ++section) {
            QStringList shown;
            for (int row = 0; row < table(screen)->numberOfRows(section); ++row) {
                QX_PhoneAddressBookTableViewCell *c = cell(screen, section, row);
                shown << (c ? c->nameLabel()->text() + "/" + c->userNextNameLabel()->text() + "/" +
                                  (c->addFriendButton()->isEnabled() ? QString("+") : c->addFriendButton()->text())
                            : QString("<none>"));
            }
            out << screen->allKeys().at(section) + ": " + shown.join(", ");
        }
        return out;
    }
};

// The contact name of a number: the last contact with it wins; without one, the number itself.
TEST_F(PhoneContactsTest, NamesSectionsAndButtons) {
    QX_PhoneAddressBookController *screen = open();
    EXPECT_TRUE(ui::visibleTexts().contains(t("手机联系人")));
    EXPECT_EQ(rows(screen), (QStringList{
                                t("L: 王磊/Brevanto号：100040/+, 刘洋/Brevanto号：100041/已添加"),
                                t("Z: 张三/Brevanto号：100042/+"),
                                t("#: 13800000007/Brevanto号：100043/+"),
                            }));
    EXPECT_EQ(cell(screen, 0, 0)->userIconImageView()->imageURL().toString(), "http://img/40.png");
    EXPECT_EQ(table(screen)->rectForHeader(0).height(), 30);
    EXPECT_EQ(table(screen)->rectForRow({0, 0}).height(), 60);
    ui::screenshot("phone-contacts");
}

TEST_F(PhoneContactsTest, TheContactNameLookUp) {
    const QList<QStringList> contacts{{"13800000004", t("甲")}, {}, {"138 0000 0004", t("乙")},
                                      {"13800000005", ""},     {"13800000006"}};
    struct Case {
        const char *number;
        QString name;
    };
    const Case cases[] = {
        {"13800000004", t("乙")},  // the last of two, written in groups
        {"13800000005", ""},      // a contact without a name
        {"13800000006", ""},      // an entry without a name element
        {"13900000000", ""},      // nobody
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(QX_PhoneAddressBookTableViewCell::getPersonNameWithModelNumber(c.number, contacts), c.name);
    }
}

// One form of a number for matching and sending: every digit, no country prefix on a mobile.
TEST_F(PhoneContactsTest, NumbersAreNormalised) {
    const std::pair<const char *, const char *> cases[] = {
        {"138 0013 8000", "13800138000"}, {"+86 138-0013-8000", "13800138000"}, {"+8613800138000", "13800138000"},
        {"8613800138000", "13800138000"}, {"0086 13800138000", "13800138000"}, {"010-8612-3456", "01086123456"},
        {"86123456", "86123456"},         {"(021) 5555 1234", "02155551234"},  {"", ""},
    };
    for (const auto &[number, normalised] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(QX_PhoneContactNumber::normalised(t(number)), t(normalised));
    }
    EXPECT_TRUE(QX_PhoneContactNumber::isMobile("+86 138 0013 8000"));
    EXPECT_FALSE(QX_PhoneContactNumber::isMobile("010-8612-3456"));
}

// The direct add: the request, and the row moving to the end of its section as added.
TEST_F(PhoneContactsTest, ADirectAddMovesTheRowToTheEnd) {
    QX_PhoneAddressBookController *screen = open();
    persontest::PostedNames posted;
    server_.on(persontest::kChat, "sendcheckmsg.json", refusedReply());
    ASSERT_TRUE(ui::tap(cell(screen, 0, 0)->addFriendButton()));
    ASSERT_TRUE(waitForRequests("sendcheckmsg.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("申请加入好友失败,请稍后再试！"));
    EXPECT_EQ(rows(screen).first(), t("L: 王磊/Brevanto号：100040/+, 刘洋/Brevanto号：100041/已添加"));

    server_.on(persontest::kChat, "sendcheckmsg.json", okReply());
    ASSERT_TRUE(ui::tap(cell(screen, 0, 0)->addFriendButton()));
    ASSERT_TRUE(waitForRequests("sendcheckmsg.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(requests("sendcheckmsg.json").last().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"friendIdList", "40"}, {"content", ""}}));
    EXPECT_EQ(rows(screen), (QStringList{
                                t("L: 刘洋/Brevanto号：100041/已添加, 王磊/Brevanto号：100040/已添加"),
                                t("Z: 张三/Brevanto号：100042/+"),
                                t("#: 13800000007/Brevanto号：100043/+"),
                            }));
    EXPECT_EQ(takeNotice(), "");
    EXPECT_EQ(table(screen)->contentOffset().y(), 0);
    const QX_UserBookEntity stored = book()->getOneUserBookModelWithUserId("40");
    EXPECT_EQ(stored.isFriends, "1");
    EXPECT_EQ(stored.userName, "13800000006");
    EXPECT_TRUE(posted.names().contains(QX_FriendFlagNotice::kName));
}

// The add button by the person's verification setting.
TEST_F(PhoneContactsTest, AddButtonByVerification) {
    QX_PhoneAddressBookController *screen = open();
    ASSERT_TRUE(ui::tap(cell(screen, 2, 0)->addFriendButton()));  // neither "0" nor "1"
    spin();
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());

    ASSERT_TRUE(ui::tap(cell(screen, 1, 0)->addFriendButton()));  // asks for a verification text
    spin();
    auto *edit = qobject_cast<QX_ChangeInfoController *>(top());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->addTypes(), int(QX_ChangeInfoController::FriendRequest));
    EXPECT_EQ(edit->friendId(), "42");
    EXPECT_TRUE(ui::visibleTexts().contains(t("验证消息")));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

// A row opens the person screen; a friendship added or deleted there moves the row.
TEST_F(PhoneContactsTest, ThePersonScreenChangesTheRow) {
    QX_PhoneAddressBookController *screen = open();
    QJsonObject person{{"userId", "40"}, {"name", t("王磊")}, {"isFriends", "0"}, {"isVerify", "0"}};
    server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{person}));
    server_.on(persontest::kChat, "sendcheckmsg.json", okReply());
    ASSERT_TRUE(ui::tap(cell(screen, 0, 0), QPoint(120, 40)));
    spin();
    auto *personScreen = qobject_cast<QX_EMFriendController *>(top());
    ASSERT_NE(personScreen, nullptr);
    EXPECT_EQ(personScreen->viewTypes(), 1);
    EXPECT_EQ(personScreen->friendId(), "40");
    ASSERT_TRUE(settle(personScreen));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("加为好友"))));
    ASSERT_TRUE(waitForRequests("sendcheckmsg.json", 1));
    ASSERT_TRUE(settle(personScreen));
    Clock::advance(3000);
    spin();
    ASSERT_EQ(top(), screen);
    EXPECT_EQ(rows(screen).first(), t("L: 刘洋/Brevanto号：100041/已添加, 王磊/Brevanto号：100040/已添加"));

    // A friend's row opens the person screen as a friend.
    server_.on(persontest::kChat, "searchfriends.json",
               okReply(QJsonArray{QJsonObject{{"userId", "41"}, {"name", t("刘洋")}, {"isFriends", "1"}}}));
    server_.on(persontest::kChat, "queryfrienddetails.json",
               okReply(QJsonObject{{"userId", "41"}, {"name", t("刘洋")}, {"isFriends", "1"}}));
    ASSERT_TRUE(ui::tap(cell(screen, 0, 0), QPoint(120, 40)));
    spin();
    personScreen = qobject_cast<QX_EMFriendController *>(top());
    ASSERT_NE(personScreen, nullptr);
    EXPECT_EQ(personScreen->viewTypes(), 0);
    EXPECT_EQ(personScreen->friendId(), "41");
}

TEST_F(PhoneContactsTest, NoSectionsGiveAnEmptyList) {
    showStack();
    auto *screen = push(new QX_PhoneAddressBookController);
    EXPECT_EQ(table(screen)->numberOfSections(), 0);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

}  // namespace
