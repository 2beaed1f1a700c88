#include "FullDisk.h"
#include "PersonScreenFixture.h"
#include "TextFit.h"

#include "circles/QX_EMGropController.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_ChangeInfoView.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using persontest::okReply;
using persontest::PostedNames;
using persontest::refusedReply;
using persontest::spin;

const QString kChangeInfoLong25 = QStringLiteral("一二三四五六七八九十壹贰叁肆伍陆柒捌玖拾ABCDE");

class ChangeInfoTest : public persontest::PersonScreenTest {
protected:
    QX_ChangeInfoController *open(int mode, const QString &text = QString(), int editType = 0,
                                  const QString &friendId = "25", const QString &groupId = "7") {
        showStack();
        auto *screen = new QX_ChangeInfoController(mode);
        screen->setTitleName(t("标题"));
        screen->setTextFieldText(text);
        screen->setFriendId(friendId);
        screen->setGroupId(groupId);
        screen->setEditType(editType);
        return push(screen);
    }
    QLineEdit *field(QX_ChangeInfoController *screen) { return screen->changeInfoView()->changeInfoTextField(); }
    void tapDone() { ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("完成")))); }
};

TEST_F(ChangeInfoTest, TypingASixteenthCharacterLeavesTheFirstFifteen) {
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::FriendRemark);
    ASSERT_TRUE(ui::type(field(screen), "abcdefghijklmnop"));
    EXPECT_EQ(field(screen)->text(), "abcdefghijklmno");
}

TEST_F(ChangeInfoTest, TheCutWaitsForTheCompositionToBeCommitted) {
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::FriendRemark, t("一二三四五六七八九十一二三四"));
    QLineEdit *edit = field(screen);
    edit->setFocus();
    edit->end(false);
    // A candidate committed while the next syllable is still being composed.
    QInputMethodEvent partly(QStringLiteral("ma"), {});
    partly.setCommitString(t("你好"));
    QCoreApplication::sendEvent(edit, &partly);
    EXPECT_TRUE(screen->changeInfoView()->isComposing());
    EXPECT_EQ(edit->text().size(), 16) << "no cut while composing";

    QInputMethodEvent done;
    done.setCommitString(t("吗"));
    QCoreApplication::sendEvent(edit, &done);
    EXPECT_FALSE(screen->changeInfoView()->isComposing());
    EXPECT_EQ(edit->text(), t("一二三四五六七八九十一二三四你"));
}

TEST_F(ChangeInfoTest, ALongStartTextStaysWholeUntilTheFirstEdit) {
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::CircleIntroduction, kChangeInfoLong25);
    EXPECT_EQ(field(screen)->text(), kChangeInfoLong25);
    EXPECT_EQ(QX_ChangeInfoView::cutText(QStringLiteral("abc") + QString::fromUtf16(u"\U0001F600"), 4), "abc")
        << "a surrogate pair is never split";
}

// The text each mode sends for a 25-character start text sent unchanged.
TEST_F(ChangeInfoTest, PerModeCutLengthsTable) {
    server_.on(persontest::kChat, "editfriends.json", okReply());
    server_.on(persontest::kChat, "creategroup.json", okReply(QJsonObject{{"circleId", "31"}, {"circleName", "x"}}));
    struct Case {
        int mode;
        int editType;
        const char *endpoint;
        const char *field;
        int length;
    };
    const Case cases[] = {{QX_ChangeInfoController::CreateCircle, 0, "creategroup.json", "groupName", 15},
                          {QX_ChangeInfoController::CircleName, 0, "editfriends.json", "content", 15},
                          {QX_ChangeInfoController::CircleIntroduction, 3, "editfriends.json", "content", 20},
                          {QX_ChangeInfoController::CircleCard, 1, "editfriends.json", "content", 15},
                          {QX_ChangeInfoController::FriendRemark, 2, "editfriends.json", "content", 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        server_.clearRequests();
        open(c.mode, kChangeInfoLong25, c.editType);
        tapDone();
        ASSERT_TRUE(waitForRequests(c.endpoint, 1));
        EXPECT_EQ(requests(c.endpoint).first().value(c.field), kChangeInfoLong25.left(c.length));
        spin();
        delete window_;
        window_ = nullptr;
        nav_ = nullptr;
        spin();
    }
}

TEST_F(ChangeInfoTest, TheRemarkRequestIsExactAndTheStoredRemarkIsTheOneSent) {
    book()->insertUserBookEntity(person("25", t("周远")));
    server_.on(persontest::kChat, "editfriends.json", okReply());
    PostedNames posted;
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::FriendRemark, QString(), 2);
    // Typed text is one query value, whatever it holds.
    field(screen)->setText(t("周&userId=1#x"));
    tapDone();
    ASSERT_TRUE(waitForRequests("editfriends.json", 1));
    const TestServer::Request sent = requests("editfriends.json").first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_TRUE(sent.form.isEmpty());
    const QUrlQuery query(sent.query);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"groupId", ""}, {"friendId", "25"},
                                              {"content", t("周&userId=1#x")}, {"editType", "2"}}));
    ASSERT_TRUE(ui::waitFor([&] { return !posted.names().isEmpty(); }));
    EXPECT_EQ(takeNotice(), t("修改成功"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("25").remarkName, t("周&userId=1#x"));
    EXPECT_EQ(posted.names(), (QStringList{"refreshFriendVC", "refreshAddressList", "refreshNavgationAction"}));
    Q_UNUSED(screen)
}

// A remark the server takes while the disk is full: the notice says the phone could not keep it,
// and the user book holds the remark it held (the friend's screens show it until the next
// address data).
TEST_F(ChangeInfoTest, ARemarkThePhoneCannotKeepSaysSo) {
    QX_UserBookEntity zhou = person("25", t("周远"));
    zhou.remarkName = t("阿远");
    book()->insertUserBookEntity(zhou);
    server_.on(persontest::kChat, "editfriends.json", okReply());
    PostedNames posted;
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::FriendRemark, t("阿远"), 2);
    field(screen)->setText(t("远哥"));

    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    tapDone();
    const bool answered = waitForRequests("editfriends.json", 1) && server_.waitUntilAllHandled() &&
                          ui::waitFor([&] { return !posted.names().isEmpty(); });
    const QString notice = takeNotice();
    disk.release();
    ASSERT_TRUE(answered);
    EXPECT_EQ(notice, t("修改成功，但未能保存到本机"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("25").remarkName, t("阿远"));
}

TEST_F(ChangeInfoTest, ACutRemarkIsStoredAsCut) {
    book()->insertUserBookEntity(person("25", t("周远")));
    server_.on(persontest::kChat, "editfriends.json", okReply());
    open(QX_ChangeInfoController::FriendRemark, kChangeInfoLong25, 2);
    tapDone();
    ASSERT_TRUE(waitForRequests("editfriends.json", 1));
    ASSERT_TRUE(ui::waitFor([&] { return book()->getOneUserBookModelWithUserId("25").remarkName == kChangeInfoLong25.left(15); }));
}

TEST_F(ChangeInfoTest, NotificationsPerEditTypeTable) {
    server_.on(persontest::kChat, "editfriends.json", okReply());
    struct Case {
        int mode;
        int editType;
        bool ifBlackPost;
        QStringList names;
    };
    const QList<Case> cases{
        {QX_ChangeInfoController::FriendRemark, 2, false, {"refreshFriendVC", "refreshAddressList", "refreshNavgationAction"}},
        {QX_ChangeInfoController::FriendRemark, 2, true,
         {"refreshFriendVC", "refreshAddressList", "refreshFriendVC", "refreshBlackListVC", "refreshNavgationAction"}},
        {QX_ChangeInfoController::CircleName, 0, false, {"refreshGroupSet"}},
        {QX_ChangeInfoController::CircleCard, 1, false, {"refreshGroupSet"}},
        {QX_ChangeInfoController::CircleIntroduction, 3, false, {"refreshGroupSet"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names.join(",").toStdString());
        showStack();
        auto *screen = new QX_ChangeInfoController(c.mode);
        screen->setTextFieldText(t("新的"));
        screen->setFriendId("25");
        screen->setGroupId("7");
        screen->setEditType(c.editType);
        screen->setIfBlackPost(c.ifBlackPost);
        push(screen);
        PostedNames posted;
        tapDone();
        ASSERT_TRUE(ui::waitFor([&] { return !posted.names().isEmpty(); }));
        spin();
        EXPECT_EQ(posted.names(), c.names);
        // One second later the screen has gone back.
        EXPECT_EQ(top(), screen);
        Clock::advance(1000);
        spin();
        EXPECT_NE(top(), screen);
        Clock::advance(2000);
        delete window_;
        window_ = nullptr;
        nav_ = nullptr;
        spin();
    }
}

TEST_F(ChangeInfoTest, CreatingACircleSendsTheFiveFieldsAndOpensItsScreen) {
    server_.on(persontest::kChat, "creategroup.json",
               okReply(QJsonObject{{"circleId", "31"}, {"circleName", t("新圈子")}, {"oldUserId", "12"}}));
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::CreateCircle);
    EXPECT_TRUE(ui::find<QPushButton>("backBgBtn")->isVisible()) << "the creation has the back arrow";
    field(screen)->setText(t("周末登山队"));
    tapDone();
    ASSERT_TRUE(waitForRequests("creategroup.json", 1));
    const TestServer::Request sent = requests("creategroup.json").first();
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{{"userId", "12"},
                                                         {"groupName", t("周末登山队")},
                                                         {"isPublic", "1"},
                                                         {"isApproval", "1"},
                                                         {"circleType", "1"}}));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_EMGropController *>(top()) != nullptr; }));
    auto *detail = qobject_cast<QX_EMGropController *>(top());
    EXPECT_EQ(detail->groupId(), "31");
    EXPECT_TRUE(detail->ifCreatVCPush());
    EXPECT_EQ(detail->viewType(), 0);
    EXPECT_EQ(nav_->viewControllers().size(), 3) << "the edit screen stays under the new circle";
}

// A creation the server refuses shows the server's own words when it gives some, else the
// screen's failure text; the screen stays for another try.
TEST_F(ChangeInfoTest, ARefusedCreationShowsTheServersWords) {
    struct Case {
        const char *what;
        QJsonObject reply;
        int status;
        QString notice;
    };
    const Case cases[] = {
        {"refused with words", refusedReply(t("创建圈子失败，请稍后再试")), 200, t("创建圈子失败，请稍后再试")},
        {"refused in silence", refusedReply(QStringLiteral("  ")), 200, t("数据请求失败！")},
        {"refused without words", QJsonObject{{"status", 0}}, 200, t("数据请求失败！")},
        {"failed request", refusedReply(t("不会显示")), 503, t("数据请求失败！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(persontest::kChat, "creategroup.json", c.reply, c.status);
        QX_ChangeInfoController *screen = open(QX_ChangeInfoController::CreateCircle);
        field(screen)->setText(t("周末登山队"));
        tapDone();
        ASSERT_TRUE(ui::waitFor([&] { return !ui::visibleNotices().isEmpty(); }));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        EXPECT_EQ(takeNotice(), c.notice);
        EXPECT_EQ(top(), screen);
        EXPECT_TRUE(ui::find<QPushButton>(t("完成"))->isEnabled());
        delete window_;
        window_ = nullptr;
        nav_ = nullptr;
        spin();
    }
}

TEST_F(ChangeInfoTest, ADoubleTapOnDoneSendsOnce) {
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::CircleName, t("读书会"), 0);
    Q_UNUSED(screen)
    server_.on(persontest::kChat, "editfriends.json", okReply());
    ASSERT_TRUE(ui::doubleTap(ui::find<QPushButton>(t("完成"))));
    ASSERT_TRUE(waitForRequests("editfriends.json", 1));
    spin(10);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("editfriends.json").size(), 1);
}

TEST_F(ChangeInfoTest, AFailedSaveStaysAndDoneWorksAgain) {
    server_.on(persontest::kChat, "editfriends.json", refusedReply());
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::CircleName, t("读书会"), 0);
    field(screen)->setText(t("书友会"));
    tapDone();
    ASSERT_TRUE(waitForRequests("editfriends.json", 1));
    ASSERT_TRUE(ui::waitFor([&] { return ui::find<QPushButton>(t("完成"))->isEnabled(); }));
    EXPECT_EQ(takeNotice(), t("数据请求失败！"));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(field(screen)->text(), t("书友会"));
}

TEST_F(ChangeInfoTest, ACircleNameCannotBeEmpty) {
    const int modes[] = {QX_ChangeInfoController::CreateCircle, QX_ChangeInfoController::CircleName};
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        QX_ChangeInfoController *screen = open(mode, mode == QX_ChangeInfoController::CircleName ? t("读书会") : QString());
        field(screen)->setText(mode == QX_ChangeInfoController::CircleName ? "   " : "");
        tapDone();
        EXPECT_EQ(takeNotice(), t("圈子名称不能为空"));
        EXPECT_TRUE(ui::find<QPushButton>(t("完成"))->isEnabled());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_TRUE(server_.requests().isEmpty());
        delete window_;
        window_ = nullptr;
        nav_ = nullptr;
        spin();
    }
}

TEST_F(ChangeInfoTest, CancelAsksOnlyAfterAChange) {
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::CircleName, t("读书会"), 0);
    EXPECT_TRUE(ui::find<QPushButton>("cancelBtn")->isVisible());
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
    spin();
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_NE(top(), screen) << "unchanged: back at once";

    screen = open(QX_ChangeInfoController::CircleName, t("读书会"), 0);
    field(screen)->setText(t("读书"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, t("提示"));
    EXPECT_EQ(alert.message, t("您是否放弃编辑？"));
    ASSERT_TRUE(ui::tapAlertAction(t("确定")));
    spin();
    EXPECT_NE(top(), screen);
}

TEST_F(ChangeInfoTest, AFriendRequestWithItsTextAndAnAlreadyFriend) {
    server_.on(persontest::kChat, "sendcheckmsg.json", okReply());
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::FriendRequest, QString(), 0, "25");
    field(screen)->setText(t("我是林晓"));
    tapDone();
    ASSERT_TRUE(waitForRequests("sendcheckmsg.json", 1));
    const QUrlQuery query(requests("sendcheckmsg.json").first().query);
    EXPECT_EQ(requests("sendcheckmsg.json").first().method, "GET");
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"friendIdList", "25"}, {"content", t("我是林晓")}}));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("请求发送成功"));
    EXPECT_NE(top(), screen) << "gone back one second later";

    book()->insertUserBookEntity(person("26", t("陈思雨")));
    screen = open(QX_ChangeInfoController::FriendRequest, QString(), 0, "26");
    tapDone();
    EXPECT_EQ(takeNotice(), t("他/她已经是你的好友"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(requests("sendcheckmsg.json").size(), 1);
}

// What the remark screen shows: the title, "完成" on the right and "取消" in place of the back
// arrow, the field on its white strip starting with the remark, with a clear button.
TEST_F(ChangeInfoTest, TheRemarkScreenAsItShows) {
    QX_ChangeInfoController *screen = open(QX_ChangeInfoController::FriendRemark, t("周远"), 2);
    EXPECT_EQ(ui::find<QLabel>("titleLab")->text(), t("标题"));
    QPushButton *done = ui::find<QPushButton>(t("完成"));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->isEnabled());
    QPushButton *cancel = ui::find<QPushButton>(t("取消"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_LT(cancel->geometry().x(), 60) << "on the left of the bar";
    QLineEdit *edit = field(screen);
    EXPECT_EQ(edit->text(), t("周远"));
    EXPECT_TRUE(edit->isClearButtonEnabled());
    const QRect strip = edit->parentWidget()->geometry();
    EXPECT_EQ(strip.top(), 5);
    EXPECT_EQ(strip.height(), 40);
    EXPECT_EQ(strip.width(), 375);
    EXPECT_EQ(edit->geometry(), QRect(16, 0, 375 - 32, 40));
    ui::screenshot("person-edit-remark");
}

// A value longer than the field, at rest, ends in "…" before the clear button, never under it.
TEST_F(ChangeInfoTest, ALongValueAtRestEndsInAnEllipsisBeforeTheClearButton) {
    for (const QString &value : {QStringLiteral("Weekend badminton club for the software engineering class"),
                                 QStringLiteral("周末读书会 Weekend reading club 第二期：每周六下午三点图书馆"), QString(60, QLatin1Char('W')),
                                 QStringLiteral("<b>粗体</b> <a href=x:y>链接</a> \"引号\" 表情😀👍")}) {
        SCOPED_TRACE(value.toStdString());
        QX_ChangeInfoController *screen = open(QX_ChangeInfoController::CircleIntroduction, value);
        QLineEdit *edit = field(screen);
        edit->clearFocus();
        spin();
        QToolButton *clear = nullptr;
        for (QToolButton *button : edit->findChildren<QToolButton *>()) {
            clear = button->isVisible() ? button : clear;
        }
        ASSERT_NE(clear, nullptr) << "the clear button shows beside a text";
        const QString drawn = ui::drawnText(edit);
        EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
        EXPECT_LT(ui::drawnInk(edit).right(), clear->geometry().left());
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot("person-edit-long-value-at-rest");
        nav_->popToRootViewController(false);
        spin();
    }
}

}  // namespace
