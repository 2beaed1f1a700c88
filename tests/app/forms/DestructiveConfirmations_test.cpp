// Every confirmation whose choice removes, leaves, dissolves, clears, signs out or throws edits
// away, opened through taps on its screen: its destructive choice is drawn in the platform's
// destructive red, and the keys of a desktop's keyboard keep what is there. Space does nothing,
// Enter (pressed for a chat, say) gives the cancel, with the focus on the destructive choice too,
// and Tab starts at the cancel; nothing is sent to the server and nothing changes on the phone.

#include "tests/messages/PersonScreenFixture.h"

#include "account/QX_SetupController.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_EMGropView.h"
#include "circles/QX_EMGroupSACView.h"
#include "circles/QX_GroupMemberListController.h"
#include "circles/QX_EMGroupMemberListView.h"
#include "me/tags/QX_SkillAndHobbyController.h"
#include "me/tags/QX_SkillAndHobbyView.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_ChangeInfoView.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMFriendSACView.h"
#include "messages/QX_EMFriendView.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "schedule/detail/PulicNoticeController.h"
#include "schedule/detail/QX_RunPulicNoticeView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using persontest::circleRecord;
using persontest::okReply;
using persontest::spin;

const QString kPersonal = QStringLiteral("lomira-personal-mobile2");

// Red outweighs the other colours in more than a few of the button's drawn pixels: its title.
bool drawnInRed(QPushButton *button) {
    // grab() renders the button itself, so an overlapping widget does not affect the colours
    // counted.
    const QImage drawn = button->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // A pixel such as (255, 60, 50) counts; white (255, 255, 255) fails on green and a
            // blue (0, 122, 255) fails on red. The conditional binds more loosely than &&, so the
            // whole test picks 1 or 0.
            red += c.red() > 180 && c.green() < 140 && c.blue() < 140 ? 1 : 0;
        }
    }
    // The margin keeps a few stray edge pixels from passing as a red title.
    return red > 10;
}

// Adds to the person screen fixture the module addresses these screens need, and helpers that
// bring a screen to the point where its confirmation can be tapped open.
class DestructiveConfirmations : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        // Screens look up their server addresses in this table, so all three modules point at the
        // test server. It is written after the base SetUp and before any screen opens.
        QX_ModuleTable::Table table;
        table.insert(persontest::kChat, server_.moduleUrl(persontest::kChat));
        table.insert(persontest::kRun, server_.moduleUrl(persontest::kRun));
        table.insert(kPersonal, server_.moduleUrl(kPersonal));
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    // The screen pushed over a plain one, its first requests answered.
    template <class Screen>
    Screen *opened(Screen *screen) {
        // Replies must be routed and the screen's ids set before this is called, since pushing it
        // starts its first requests. The plain controller underneath gives the screen something to
        // go back to, so a confirmation that wrongly leaves it changes what top() returns. The
        // waits at the end keep late replies from redrawing the screen while a test is tapping it.
        showStack();
        push(new ViewController);
        push(screen);
        settle(screen);
        EXPECT_TRUE(server_.waitUntilAllHandled());
        spin();
        return screen;
    }
    // Fields in extra adjust the basic circle record. With none the user is the owner and is asked
    // about dissolving; idType "2" with another oldUserId makes the user a member who is asked
    // about leaving.
    QX_EMGropController *circle(const QJsonObject &extra) {
        server_.on(persontest::kChat, "groupinfo.json", okReply(circleRecord(extra)));
        server_.on(persontest::kChat, "groupmemberlist.json", okReply(QJsonArray()));
        auto *screen = new QX_EMGropController(0);
        screen->setGroupId("25");
        return opened(screen);
    }
    // Scrolls the page as a finger would until the button is in view, and taps it.
    static bool tapOnPage(ScrollView *page, QPushButton *button) {
        if (!button) {
            ADD_FAILURE() << "no such button";
            return false;
        }
        // Measured against the content view, so the value does not depend on how far the page is
        // already scrolled.
        const int y = button->mapTo(page->contentView(), QPoint(0, 0)).y();
        // Puts the button's lower edge 20 above the page's bottom. With the button at 900, 50
        // high, on a page 600 high, the offset is 900 + 50 - 600 + 20 = 370. A button already in
        // view gives a negative number, raised to 0, and the upper bound stops at the end of the
        // content.
        ui::dragScrollView(page, QPoint(0, qBound(0, y + button->height() - page->height() + 20,
                                                  page->maximumContentOffset().y())));
        spin();
        return ui::tap(button);
    }
    static void fillImageCache(qint64 bytes) {
        const QString dir = ImageLoader::shared().cacheDirectory();
        // The old folder goes first, so the cache size is exactly the one file's size, which the
        // kept check compares with 512.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QFile file(dir + "/0123456789abcdef0123456789abcdef");
        // ASSERT_TRUE only returns from this helper, which must return void for it; the caller has
        // to ask HasFatalFailure() to stop as well.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }
};

// Runs each confirmation with each way of pressing keys, 11 cases by 3 key sequences, on a freshly
// opened screen every time. A round passes when the alert is gone, no request was added, the same
// screen is on top and the case's own kept check holds.
TEST_F(DestructiveConfirmations, EnterAndSpaceKeepWhatIsThere) {
    struct Case {
        const char *what;
        // Opens the screen and taps the confirmation open; the screen that must stay on top.
        std::function<ViewController *()> open;
        // Left empty when the confirmation has no text to compare, as with the sign-out sheet; the
        // check is then skipped.
        QString question;     // its title or message
        QString destructive;  // the choice that would destroy
        // Asked after the keys, while the screen is still open, so it can read the screen as well
        // as the local stores.
        std::function<bool()> kept;
    };
    // A lookup that finds nothing gives a record with an empty groupId, so a non-empty one means
    // circle 25 is still stored.
    const auto circleKept = [] { return !QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("25").groupId.isEmpty(); };
    const auto openCircle = [this](const QJsonObject &extra) {
        // extra is captured by copy: the object passed in is a temporary that is gone by the time
        // the case runs.
        return [this, extra]() -> ViewController * {
            QX_EMGropController *screen = circle(extra);
            EXPECT_TRUE(tapOnPage(screen->groupView()->scrollView(), ui::find<QPushButton>(t("退出圈子"))));
            return screen;
        };
    };
    // Openers run once per key sequence, after the stores were reset, so each sets up its own
    // records and replies and relies on nothing from the round before.
    const QList<Case> cases{
        {"a member leaves a circle", openCircle({{"oldUserId", "40"}, {"idType", "2"}}), t("确定退出圈子？"), t("确定"),
         circleKept},
        {"the owner dissolves a circle", openCircle({}), t("确定解散圈子？"), t("确定"), circleKept},
        {"the owner dissolves an event's circle", openCircle({{"isEventCircle", "1"}}), t("确定解散圈子并删除奔跑中事件？"),
         t("确定"), circleKept},
        {"a friend deleted",
         [this]() -> ViewController * {
             // Inserted by the opener because the stores are reset before each round, and the kept
             // check looks for this very entry.
             book()->insertUserBookEntity(person("25", t("周远")));
             const QJsonObject record{{"userId", "25"}, {"name", "周远"}, {"realName", "周远"}, {"isVerify", "0"},
                                      {"stick", "0"},   {"disturb", "0"}, {"blacklist", "0"}, {"shield", "0"}};
             server_.on(persontest::kChat, "queryfrienddetails.json", okReply(record));
             server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{record}));
             auto *screen = new QX_EMFriendController(0);
             screen->setFriendId("25");
             opened(screen);
             EXPECT_TRUE(ui::tap(ui::find<QPushButton>(t("删除好友"))));
             return screen;
         },
         t("将好友“周远”删除，同时删除与对方的聊天记录"), t("确认删除"),
         [] { return !book()->getOneUserBookModelWithUserId("25").userId.isEmpty(); }},
        {"the circle handed over",
         [this]() -> ViewController * {
             const auto member = [](const char *id, const char *name, const char *idType) {
                 return QJsonObject{{"userId", id}, {"realName", t(name)}, {"isFriends", "1"},
                                    {"groupType", "2"}, {"idType", idType}};
             };
             // Replaces the empty member list that the circle cases route for the same endpoint.
             // The user is row 0 and the member who would take over is row 1, the row tapped
             // below.
             server_.on(persontest::kChat, "groupmemberlist.json",
                        okReply(QJsonArray{member("12", "林晓", "1"), member("101", "周远", "2")}));
             auto *screen = new QX_GroupMemberListController(0, true, false);
             screen->setGroupId("25");
             screen->setTitleName(t("转让圈主"));
             screen->setIsEventType("0");
             opened(screen);
             TableView *rows = screen->listView()->listView();
             // Cells appear only once the list has been laid out, and tapping a null cell would
             // fail.
             EXPECT_TRUE(ui::waitFor([rows] { return rows->cellForRow(IndexPath{0, 1}) != nullptr; }));
             EXPECT_TRUE(ui::tap(rows->cellForRow(IndexPath{0, 1})));
             spin();
             // The handover leaves no local trace to look at, so kept is always true and the
             // request count and top screen carry this case.
             return screen;
         },
         t("您确定将圈子的管理权转让给周远吗？"), t("确认"), [] { return true; }},
        {"a circle member doubted",
         [this]() -> ViewController * {
             const QJsonObject record{{"userId", "25"}, {"name", "钱多多"}, {"isFriends", "0"}, {"isVerify", "0"},
                                      {"stick", "0"},   {"disturb", "0"},   {"blacklist", "0"}, {"shield", "0"}};
             server_.on(persontest::kChat, "queryfrienddetails.json", okReply(record));
             server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{record}));
             auto *screen = new QX_EMFriendController(3);
             screen->setFriendId("25");
             screen->setGroupId("7");
             opened(screen);
             EXPECT_TRUE(ui::tap(screen->friendView()->view1()->questionView()));
             return screen;
         },
         t("您确定质疑钱多多吗？"), t("确定"), [] {
             // The cast gives null if another screen is on top, so this fails both when the screen
             // was left and when the count of doubts moved from 0.
             auto *screen = qobject_cast<QX_EMFriendController *>(ui::topViewController());
             return screen && screen->friendView()->questionLabel()->text() == t("被质疑0次");
         }},
        {"signing out",
         [this]() -> ViewController * {
             auto *screen = opened(new QX_SetupController);
             EXPECT_TRUE(ui::tap(ui::find<QPushButton>("exitBtn")));
             return screen;
         },
         QString(), t("退出登录"), [this] { return session_->idUser == "12"; }},
        {"the cache cleared",
         [this]() -> ViewController * {
             // Filled before the screen opens, because an empty cache leads to an alert that only
             // says there is nothing to clear.
             fillImageCache(512);
             auto *screen = opened(new QX_SetupController);
             EXPECT_TRUE(ui::tap(t("清除缓存")));
             return screen;
         },
         t("确定要清除缓存吗?"), t("确定"), [] { return ImageLoader::shared().diskSize() == 512; }},
        {"an event's notice deleted",
         [this]() -> ViewController * {
             server_.on(persontest::kRun, "findEventNoticeByeventIdList.json",
                        okReply(QJsonArray{QJsonObject{{"id", "61"}, {"noticeContent", t("周三的课改到 A201。")},
                                                       {"createTime", "2016-05-04 10:20:30"}}}));
             auto *screen = new PulicNoticeController;
             screen->setEventId("501");
             screen->setDetailType(2);
             opened(screen);
             TableView *table = screen->pulicNoticeView()->publicNoticeTableView();
             // The row has to exist before it can be swiped, and the delete action can be tapped
             // only after the swipe shows it.
             EXPECT_TRUE(ui::waitFor([screen] { return screen->pulicNoticeView()->dataArr().size() == 1; }));
             table->showSwipeActions({0, 0});
             EXPECT_TRUE(table->tapSwipeAction(t("删除")));
             spin();
             return screen;
         },
         t("确认删除该条公告吗？"), t("确定"), [] {
             auto *screen = qobject_cast<PulicNoticeController *>(ui::topViewController());
             return screen && screen->pulicNoticeView()->dataArr().size() == 1;
         }},
        {"a skill deleted",
         [this]() -> ViewController * {
             server_.on(kPersonal, "queryskill.json",
                        okReply(QJsonArray{QJsonObject{{"skillId", "7"}, {"skill", "C++#eb6100"}}}));
             auto *screen = opened(new QX_SkillAndHobbyController(0));
             EXPECT_TRUE(ui::waitFor([screen] { return screen->skillAndHobbyView()->tagButtons().size() == 1; }));
             // Editing is switched on first, so that the tap on the tag asks about deleting it.
             EXPECT_TRUE(ui::tap(screen->editButton()));
             spin();
             EXPECT_TRUE(ui::tap(screen->skillAndHobbyView()->tagButtons().first()));
             spin();
             return screen;
         },
         t("确认删除此标签吗？"), t("确认"), [] {
             auto *screen = qobject_cast<QX_SkillAndHobbyController *>(ui::topViewController());
             return screen && screen->skillAndHobbyView()->tagButtons().size() == 1;
         }},
        {"edits thrown away",
         [this]() -> ViewController * {
             auto *screen = new QX_ChangeInfoController(QX_ChangeInfoController::CircleName);
             screen->setTitleName(t("标题"));
             screen->setTextFieldText(t("读书会"));
             screen->setFriendId("25");
             screen->setGroupId("7");
             opened(screen);
             // Typing adds 吧 to 读书会, which gives cancelBtn an edit to ask about. The kept check
             // compares the whole text 读书会吧, so it fails if either part is lost.
             EXPECT_TRUE(ui::type(screen->changeInfoView()->changeInfoTextField(), t("吧")));
             EXPECT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
             return screen;
         },
         t("您是否放弃编辑？"), t("确定"), [] {
             auto *screen = qobject_cast<QX_ChangeInfoController *>(ui::topViewController());
             return screen && screen->changeInfoView()->changeInfoTextField()->text() == t("读书会吧");
         }},
    };
    // The keys a desktop's user might press, each on the confirmation freshly opened.
    struct Keys {
        const char *name;
        // Presses them; `destroys` is the destructive choice's button.
        std::function<void(AlertController *alert, QPushButton *destroys)> press;
    };
    const QList<Keys> presses = {
        {"Space, then Enter",
         [](AlertController *alert, QPushButton *) {
             ui::pressKey(Qt::Key_Space);
             spin();
             // Compares the alert itself and not just its presence, so an alert closed and
             // replaced by another would be noticed.
             EXPECT_EQ(ui::visibleAlert(), alert) << "Space chooses nothing";
             ui::pressKey(Qt::Key_Return);
         }},
        {"Tab, then Enter",
         [](AlertController *, QPushButton *) {
             ui::pressKey(Qt::Key_Tab);
             auto *first = qobject_cast<QPushButton *>(QApplication::focusWidget());
             // A failed assertion returns from this lambda only; the loop looks at
             // HasFatalFailure() after the keys to end the test.
             ASSERT_NE(first, nullptr);
             EXPECT_EQ(first->text(), t("取消")) << "the keys start at the cancel";
             ui::pressKey(Qt::Key_Return);
         }},
        {"Tab to the destructive choice, then Enter",
         [](AlertController *, QPushButton *destroys) {
             // Stops as soon as the focus arrives. The limit of three keeps a tab order that never
             // reaches the button from looping for ever, and the assertion below then reports it.
             for (int i = 0; i < 3 && QApplication::focusWidget() != destroys; ++i) {
                 ui::pressKey(Qt::Key_Tab);
             }
             ASSERT_EQ(QApplication::focusWidget(), destroys);
             // Enter must cancel even here, with the destructive button focused; this is the case
             // where a platform's usual button handling could trigger it.
             ui::pressKey(Qt::Key_Return);
         }},
    };
    for (const Case &c : cases) {
        for (const Keys &keys : presses) {
            SCOPED_TRACE(std::string(c.what) + ", " + keys.name);
            // Stores and request log start clean, so nothing the previous round left behind can
            // satisfy this round's checks.
            resetStores();
            server_.clearRequests();
            ViewController *screen = c.open();
            ASSERT_FALSE(HasFatalFailure());
            AlertController *alert = ui::visibleAlert();
            ASSERT_NE(alert, nullptr);
            const ui::AlertInfo asked = ui::readAlert();
            // Some confirmations put the question in the title and others in the message, so
            // either may match.
            EXPECT_TRUE(c.question.isEmpty() || asked.title == c.question || asked.message == c.question)
                << asked.title.toStdString() << " / " << asked.message.toStdString();
            QPushButton *destroys = nullptr;
            // Found by its text among the alert's own buttons, since the screen behind can carry
            // the same words, as 退出登录 does.
            for (QPushButton *button : alert->findChildren<QPushButton *>(QStringLiteral("alertAction"))) {
                if (button->text() == c.destructive) {
                    destroys = button;
                }
            }
            ASSERT_NE(destroys, nullptr);
            EXPECT_TRUE(drawnInRed(destroys)) << "drawn as a destructive choice";
            // Compares addresses, so a picture is taken only in the first key round of each case.
            // The file number is the case's position in the list, 0 to 10, taken from its distance
            // to the start of the storage.
            if (&keys == &presses.first()) {
                ui::screenshot(QStringLiteral("destructive_confirmation_%1").arg(int(&c - cases.data())));
            }
            // The baseline is taken only when the requests from opening the screen are done; one
            // still on its way would later look as if the keys had sent it.
            ASSERT_TRUE(server_.waitUntilAllHandled());
            const qsizetype sent = server_.requests().size();

            keys.press(alert, destroys);
            ASSERT_FALSE(HasFatalFailure());
            spin();
            EXPECT_EQ(ui::visibleAlert(), nullptr) << "Enter cancels";

            // Waits again so that a request the keys did cause is counted, even if it was still
            // under way.
            ASSERT_TRUE(server_.waitUntilAllArrived());
            EXPECT_EQ(server_.requests().size(), sent) << qPrintable(server_.lastRequest().endpoint);
            // The pointer from the opener is compared, so a new screen of the same class would not
            // pass.
            EXPECT_EQ(top(), screen);
            EXPECT_TRUE(c.kept());
            Clock::advance(3000);
            spin();
        }
    }
}

}  // namespace
