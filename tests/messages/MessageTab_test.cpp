// The quick-message tab as the user meets it: the conversations the messaging service delivered,
// in the app's order with names, summaries, times and badges; the loading view and the retry bar
// while the address data is incomplete; opening, deleting; the header entries and bar buttons.

#include "tests/im/HubFixture.h"
#include "TextFit.h"

#include "ReplyGate.h"
#include "Text.h"
#include "chat/EmoticonParagraphView.h"
#include "chat/ImagerViewHelper.h"
#include "tests/chat/EmoticonReading.h"
#include "chat/QX_EMChatMessageController.h"
#include "core/QX_AppRouteTable.h"
#include "messages/QX_MessageCell.h"
#include "messages/QX_MessageServers.h"
#include "messages/QX_MessageView.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_NotifyMsgController.h"
#include "messages/QX_SetController.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "uikit/QX_FieldButton.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <memory>

namespace {

class MessageTabTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        QX_EMChatMessageController::installAsChatScreen();
        for (const char *account : {"100028", "100029", "100123"}) {
            ASSERT_FALSE(service_->createAccount(QString::fromLatin1(account),
                                                 EMAccountRule::passwordForAccount(QString::fromLatin1(account))));
        }
    }
    void TearDown() override {
        QX_MessageServers::setChatScreenFactory({});
        for (const char *route : {"QX_SearchController", "QX_MayBeKnowController", "QX_NotifyMsgController"}) {
            QX_AppRouteTable::unregisterRoute(QString::fromLatin1(route));
        }
        nav_ = nullptr;
        HubFixture::TearDown();
    }

    QX_MessageViewController *openTab() {
        tab_ = new QX_MessageViewController;
        nav_ = new NavigationController(tab_);
        window_->setRootViewController(nav_);
        ui::processEvents(4);
        return tab_;
    }
    [[nodiscard]] ViewController *top() const { return nav_ ? nav_->topViewController() : nullptr; }
    void back() {
        nav_->popViewController(false);
        ui::processEvents(4);
    }

    TableView *table() const { return tab_->messageView()->msgTableView(); }
    QX_MessageCell *cell(int row) const {
        table()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        ui::processEvents(1);
        return qobject_cast<QX_MessageCell *>(table()->cellForRow(IndexPath{0, row}));
    }
    // Each row as "name|summary|badge".
    QStringList rows() const {
        QStringList out;
        for (int row = 0; row < table()->numberOfRows(0); ++row) {
            QX_MessageCell *c = cell(row);
            out << (c ? c->friendNameLab()->text() + "|" + c->messageLab()->text() + "|" +
                            (c->messageNumLab()->isVisible() ? c->messageNumLab()->text() : QString())
                      : QStringLiteral("<none>"));
        }
        return out;
    }
    int rowNamed(const QString &name) const {
        for (int row = 0; row < table()->numberOfRows(0); ++row) {
            if (QX_MessageCell *c = cell(row); c && c->friendNameLab()->text() == name) {
                return row;
            }
        }
        return -1;
    }
    bool tapRow(int row) {
        QX_MessageCell *c = cell(row);
        return c && ui::tap(c);
    }

    // Messages arriving one after another (the service stamps them in order; with the clock
    // fixed, a minute apart).
    void deliver(const char *from, const QString &to, const QString &text, const EMMessageExt &ext,
                 EMChatType type = EMChatTypeChat) {
        if (Clock::isFixed()) {
            Clock::advance(60'000);
        }
        service_->deliverTextMessage(QString::fromLatin1(from), to, text, ext, type);
        settle();
    }
    static EMMessageExt circleExt(const QString &fromId, const QString &name, const QString &circleId) {
        return {{"fromId", fromId},      {"fromName", name}, {"fromImage", ""},
                {"fromToId", circleId},  {"groupName", ""},  {"groupImage", ""},
                {"groupRealName", ""},   {"attribute", fromId + ";;;" + circleId + ";" + name + ";;"}};
    }

    QX_MessageViewController *tab_ = nullptr;
    NavigationController *nav_ = nullptr;
};

// ---- the list ------------------------------------------------------------------------------------

TEST_F(MessageTabTest, RowsInTheAppsOrderWithNamesSummariesTimesAndBadges) {
    AppDelegate::setUnreadSource({});
    // Messages from just before midnight to just after it.
    Clock::setNow(QDateTime(QDate(2026, 3, 8), QTime(23, 55), QTimeZone("Asia/Shanghai")));
    addPerson("25", t("周远"));
    book()->updateUserIdWithStickString("25", "1");
    addPerson("26", t("王芳"));
    addCircle("3", "1000000000003", t("羽毛球社"), "12");
    service_->createGroup(t("羽毛球社"), kMe, {kMe, kPeer, kOther}, "1000000000003");

    deliver(kPeer, kMe, t("明天见"), singleExt("25", t("周远")));
    deliver(kSystem, kMe, t("欢迎来到 Brevanto！"), {{"fromId", "0"}, {"fromName", "Brevanto"}});
    deliver(kOther, "1000000000003", t("周六打球[(cool)]"), circleExt("26", t("王芳"), "1000000000003"),
            EMChatTypeGroupChat);
    for (int i = 0; i < 7; ++i) {
        deliver(kOther, kMe, t("第%1条").arg(i + 1), singleExt("26", t("王芳")));
    }

    openTab();
    ASSERT_NE(tab_->messageView(), nullptr);
    // The pinned friend on top, then newest first.
    EXPECT_EQ(rows(), (QStringList{t("周远|明天见|1"), t("王芳|第7条|7"), t("羽毛球社||1"), "Brevanto|" + t("欢迎来到 Brevanto！|1")}));
    // The circle's summary shows its emoticon as a picture inside the summary line.
    QX_MessageCell *circleRow = cell(2);
    ASSERT_NE(circleRow->emoticonLine(), nullptr);
    EXPECT_TRUE(circleRow->emoticonLine()->isVisible());
    EXPECT_EQ(circleRow->shownIcon(), QString()) << "no icon stored: the circle placeholder";
    EXPECT_EQ(cell(3)->shownIcon(), "web_defaut_system");
    // Today's messages show the time, earlier ones the date too.
    QStringList times;
    for (int row = 0; row < 4; ++row) {
        times << cell(row)->timeLab()->text();
    }
    EXPECT_EQ(times, (QStringList{"03-08 23:56", "00:05", "03-08 23:58", "03-08 23:57"}));
    // The pinned row's background.
    EXPECT_EQ(cell(0)->backgroundColor(), QColor(207, 222, 245));
    // The tab badge counts every unread message.
    EXPECT_EQ(session_.unreadMssageNum, "10");
    ui::screenshot("messagetab-list");

    // A new message moves its conversation up and counts on the badge.
    deliver(kSystem, kMe, t("下周一停课"), {{"fromId", "0"}, {"fromName", "Brevanto"}});
    EXPECT_EQ(rows().value(1), "Brevanto|" + t("下周一停课|2"));
    EXPECT_EQ(session_.unreadMssageNum, "11");
}

// Unread counts and the system avatar, as one row shows them.
// Names and messages as people wrote them, markup-shaped or long: each row shows them as typed,
// whole or ending in "…", clear of the time; nothing on the tab is cut.
TEST_F(MessageTabTest, LongAndMarkupShapedTextsShowAsTyped) {
    deliver(kPeer, kMe, QString(10000, QChar(0x597d)),
            singleExt("25", QStringLiteral("<b>周远</b>欧阳周远欧阳周远欧阳周远欧阳周远欧阳周远")));
    deliver(kOther, kMe, QStringLiteral("<a href='x:y'>链接</a> <img src='/etc/hosts'> 周六打球[(cool)]") +
                             QString(40, QChar(0x597d)),
            singleExt("26", QStringLiteral("<h1>王芳</h1>")));
    openTab();
    ASSERT_NE(tab_->messageView(), nullptr);
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("messagetab-long-texts");
}

TEST_F(MessageTabTest, BadgesAndTheSystemPicture) {
    const struct {
        qint64 count;
        const char *text;  // nullptr: no badge
        QSize size;
    } cases[] = {{0, nullptr, {0, 0}}, {7, "7", {14, 14}}, {42, "42", {18, 14}}, {100, "...", {18, 14}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        QX_MessageCell row;
        QX_MessageCellModel model;
        model.friendName = "x";
        model.msgCount = c.count;
        model.chatSign = "friendChat";
        row.setMessageModel(model);
        EXPECT_EQ(row.messageNumLab()->size(), c.size);
        if (c.text) {
            EXPECT_EQ(row.messageNumLab()->text(), QString::fromLatin1(c.text));
            // Centred on the avatar's upper right corner (54, 13).
            EXPECT_EQ(row.messageNumLab()->geometry(),
                      QRect(QPoint(54 - c.size.width() / 2, 13 - c.size.height() / 2), c.size));
            // A red circle or pill with the count in white.
            const ui::DrawnBadge drawn = ui::drawnBadge(row.messageNumLab(), Qt::red);
            EXPECT_TRUE(drawn.roundFill);
            EXPECT_TRUE(drawn.whiteText);
        }
    }
    QX_MessageCell system;
    QX_MessageCellModel model;
    model.chatSign = "BrevantoChat";
    model.icon = "http://img/elsewhere.png";
    system.setMessageModel(model);
    EXPECT_EQ(system.shownIcon(), "web_defaut_system");
    EXPECT_EQ(system.iconImg()->imageURL(), QUrl());
}

// A stranger's message that names someone else shows neither that name nor that picture: the row
// falls back to the account number.
TEST_F(MessageTabTest, AStrangerClaimingAnotherNameShowsTheAccountNumber) {
    addPerson("25", t("周远"));
    deliver("100027", kMe, t("我是周远"), singleExt("25", t("周远"), "http://img/25.png"));
    openTab();
    EXPECT_EQ(rows(), (QStringList{t("100027|我是周远|1")}));
    EXPECT_NE(cell(0)->iconImg()->imageURL(), QUrl("http://img/25.png"));
}

// A friend whose name reads right to left takes a message back: the row's summary shows the name
// first and the app's words after it, read from left to right.
TEST_F(MessageTabTest, ARevocationSummaryKeepsItsWordsInOrderAfterARightToLeftName) {
    addPerson("25", t("سارة"));
    deliver(kPeer, kMe, t("发错了"), singleExt("25", t("سارة")));
    EMMessageExt revocation = singleExt("25", t("سارة"));
    revocation.insert("msgId", stored(kPeer).last()->messageId);
    service_->deliverCmdMessage(kPeer, kMe, "REVOKE_FLAG", revocation);
    settle();
    openTab();
    QX_MessageCell *row = cell(0);
    ASSERT_NE(row, nullptr);
    // The name's letters as they stand, right to left.
    EXPECT_EQ(ui::drawnLeftToRight(row->messageLab()), t("ةراس回撤一条消息"));
    EXPECT_EQ(ui::drawnLeftToRight(row->friendNameLab()), t("ةراس"));
    EXPECT_EQ(ui::textFitProblems(row), QStringList());
}

// Summaries with an emoticon among words of other scripts, on phones 320, 375 and 414 points wide:
// each row's line reads in its text's direction (an Arabic one from the right) with the picture
// where the token stands, its letters joined and its marks on their letters, and one too long
// for the row ends in "..." after the words that fit, nothing of it cut; one of many lines shows
// its first and "...".
TEST_F(MessageTabTest, EmoticonSummariesReadInTheirScriptsOrder) {
    const struct {
        const char *account;
        const char *id;
        QString name;
        QString text;
        bool rightToLeft;
        bool shortened;
    } cases[] = {
        {"100025", "25", t("周远"), t("مرحبا بكم[(cool)] في"), true, false},
        {"100026", "26", t("王芳"),
         t("पुस्तकालय में शनिवार[(cool)] दोपहर को पढ़ने वाले समूह की बैठक होगी कृपया अपनी नोटबुक साथ लाएं"), false, true},
        {"100027", "27", t("李雷"),
         t("مرحبا بكم في مجموعة[(cool)] القراءة الأسبوعية يوم السبت بعد الظهر في المكتبة الرئيسية"), true, true},
        {"100028", "28", t("韩梅"), t("ห้องสมุดจะเปิด[(cool)]ให้บริการในวันเสาร์ตอนบ่ายสำหรับกลุ่มอ่านหนังสือ"), false, true},
        // Its first line, then "..." for the many lines after it.
        {"100029", "29", t("赵敏"), t("好的[(cool)]明天见\n") + t("第二行[(smile)]\n").repeated(20000), false, true},
    };
    for (const auto &c : cases) {
        addPerson(QString::fromLatin1(c.id), c.name);
        deliver(c.account, kMe, c.text, singleExt(QString::fromLatin1(c.id), c.name));
    }
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        ui::setPhoneSize(phone);
        openTab();
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 wide").arg(c.name).arg(phone.width()).toStdString());
            const int row = rowNamed(c.name);
            ASSERT_GE(row, 0);
            QX_MessageCell *shown = cell(row);
            ASSERT_NE(shown, nullptr);
            auto *line = qobject_cast<EmoticonParagraphView *>(shown->emoticonLine());
            ASSERT_NE(line, nullptr);
            const QList<QList<emoticonreading::Piece>> lines = emoticonreading::shownLines(line, 10);
            ASSERT_EQ(lines.size(), 1);
            QString read = emoticonreading::withoutSpaces(emoticonreading::readLine(lines.first(), c.rightToLeft));
            const QString whole = emoticonreading::withoutSpaces(c.text);
            EXPECT_EQ(read.endsWith(QStringLiteral("...")), c.shortened) << read.toStdString();
            if (c.shortened) {
                read.chop(3);
                EXPECT_GT(read.size(), 4);
                EXPECT_FALSE(emoticonreading::isMark(whole.at(read.size())))
                    << "a letter's mark left after the dots";
            }
            EXPECT_TRUE(whole.startsWith(read)) << read.toStdString();
            EXPECT_TRUE(read.contains(QStringLiteral("[(cool)]"))) << "the picture among the words";
            EXPECT_EQ(ui::textFitProblems(shown), QStringList());
            // Inside the summary's room, the pictures too, flush with the side the text starts on.
            QRectF drawn = ui::drawnInk(line);
            for (const auto &[token, rect] : line->pictureRects()) {
                drawn |= rect;
            }
            const QRectF inRow(line->mapTo(shown, drawn.topLeft()), drawn.size());
            const QRect room = shown->messageLab()->geometry();
            EXPECT_GE(inRow.left(), room.left() - 0.5);
            EXPECT_LE(inRow.right(), room.right() + 1 - 16 + 0.5);
            EXPECT_GE(inRow.top(), room.top() - 4);
            EXPECT_LE(inRow.bottom(), room.bottom() + 4);
            if (c.rightToLeft && c.shortened) {
                EXPECT_GT(inRow.right(), room.right() + 1 - 16 - 12) << "a right-to-left line starts at the right";
            } else if (!c.rightToLeft) {
                EXPECT_LT(inRow.left(), room.left() + 2) << "a left-to-right line starts at the left";
            } else {
                EXPECT_NEAR(inRow.right(), room.right() + 1 - 16, 2) << "a right-to-left line starts at the right";
            }
        }
        ui::screenshot(QStringLiteral("messagetab-emoticon-scripts-%1").arg(phone.width()));
    }
    ui::setPhoneSize(QSize(375, 667));
}

// ---- the messaging state -------------------------------------------------------------------------

TEST_F(MessageTabTest, LoadingViewRetryBarOrListByTheMessagingState) {
    // The circle list alone failed: the list shows, under the strip that says so.
    server_.on(kChatModule, "grouplist.json", QJsonObject{{"status", 0}});
    const struct {
        unsigned loginType;
        bool loading;
        bool retryBar;
        bool list;
        bool circleStrip;
    } cases[] = {{1, true, false, false, false}, {3, false, true, false, false}, {5, false, true, false, false},
                 {4, false, false, true, true},  {0, false, false, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.loginType);
        session_.loginType = c.loginType;
        openTab();
        EXPECT_EQ(tab_->viewDataLoading()->isAnimating(), c.loading);
        EXPECT_EQ(tab_->loginTypeView() != nullptr && tab_->loginTypeView()->isVisible(), c.retryBar);
        EXPECT_EQ(tab_->messageView() != nullptr, c.list);
        EXPECT_EQ(tab_->circleListStrip() != nullptr && tab_->circleListStrip()->isVisible(), c.circleStrip);
        waitHandled();
        if (c.retryBar) {
            EXPECT_TRUE(ui::find<QPushButton>(t("确定")));
            ui::screenshot("messagetab-retry-bar");
        }
        window_->setRootViewController(new ViewController);
        ui::processEvents(4);
    }
}

TEST_F(MessageTabTest, RetryRunsTheFailedStepAndTheListReplacesTheBar) {
    addPerson("25", t("周远"));
    deliver(kPeer, kMe, t("在吗"), singleExt("25", t("周远")));
    session_.loginType = 5;
    server_.on(kChatModule, "queryshield.json", QJsonObject{{"status", 0}});
    openTab();
    ASSERT_TRUE(tab_->loginTypeView());

    // A retry that fails again stops the loading view and shows the bar again.
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("确定"))));
    ASSERT_TRUE(server_.waitForRequests(1));
    ASSERT_TRUE(ui::waitFor([&] { return !tab_->viewDataLoading()->isAnimating(); }));
    EXPECT_EQ(session_.loginType, 5u);
    ASSERT_TRUE(tab_->loginTypeView() && tab_->loginTypeView()->isVisible());
    EXPECT_EQ(tab_->messageView(), nullptr);
    waitHandled();
    EXPECT_EQ(server_.requests().size(), 1) << "the failed step only";
    const auto firstTry = server_.requests(kChatModule, "queryshield.json");
    ASSERT_EQ(firstTry.size(), 1);
    EXPECT_EQ(firstTry.first().formValue("userId"), "12");

    // A chat screen made meanwhile takes the hub's one completion callback; the tab still hears.
    QX_MessageServers chatScreenServers;
    server_.on(kChatModule, "queryshield.json", ok());
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("确定"))));
    ASSERT_TRUE(ui::waitFor([&] { return tab_->messageView() != nullptr; }));
    EXPECT_FALSE(tab_->viewDataLoading()->isAnimating());
    EXPECT_EQ(session_.loginType, 0u);
    EXPECT_TRUE(!tab_->loginTypeView() || !tab_->loginTypeView()->isVisible());
    EXPECT_EQ(rows(), (QStringList{t("周远|在吗|1")}));
    EXPECT_EQ(server_.requests(kChatModule, "queryshield.json").size(), 2);
}

// A phone just signed in whose circle list does not come (grouplist.json answers 500): the chats
// with people stay usable and their rows open them, each circle's row shows its id, and a strip
// above the rows, covering none of them, says the circle list failed. The tab's showing again
// asks for it again, as a tap on the strip does; once it answers, the chain goes on with the
// shield list, the strip goes and the circles' rows show their names.
TEST_F(MessageTabTest, ACircleListThatFailsLeavesTheChatsWithPeopleUsable) {
    const QString circle = QStringLiteral("1000000000003");
    service_->createGroup(t("读书会"), kPeer, {kPeer, kMe}, circle);
    deliver(kPeer, circle, t("周六读书"), circleExt("25", t("周远"), circle), EMChatTypeGroupChat);
    deliver(kPeer, kMe, t("在吗"), singleExt("25", t("周远")));
    auto failing = std::make_shared<std::atomic<bool>>(true);
    server_.on(kChatModule, "userbookinfo.json", ok(QJsonArray{QJsonObject{{"userId", "25"}, {"name", t("周远")}}}));
    server_.on(kChatModule, "grouplist.json", [failing](const LoopbackServer::Request &) {
        LoopbackServer::Reply reply;
        if (*failing) {
            reply.status = 500;
        } else {
            reply.body = QJsonDocument(ok(QJsonArray{QJsonObject{{"circleId", "3"}, {"easemobGroupId", "1000000000003"},
                                                                 {"circleName", t("读书会")}, {"oldUserId", "25"}}}))
                             .toJson();
        }
        return reply;
    });
    server_.on(kChatModule, "queryshield.json", ok());
    hub_->loginEMAction();
    ASSERT_TRUE(ui::waitFor([&] { return session_.loginType == 4; }, 5000, "the circle list failed"));
    waitHandled();

    openTab();
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kChatModule, "grouplist.json").size() == 2; }, 5000,
                            "asked again as the tab shows"));
    waitHandled();
    QPushButton *strip = tab_->circleListStrip();
    ASSERT_TRUE(strip && strip->isVisible());
    ASSERT_TRUE(ui::waitFor([&] { return ui::drawnText(strip) == t("圈子列表加载失败，点击重试"); }, 5000,
                            "the strip says it failed"));
    EXPECT_EQ(tab_->loginTypeView(), nullptr);
    EXPECT_FALSE(tab_->viewDataLoading()->isAnimating());
    EXPECT_LE(strip->geometry().bottom(), tab_->messageView()->geometry().top()) << "the strip covers no row";
    EXPECT_EQ(rows(), (QStringList{t("周远|在吗|1"), t("1000000000003|周六读书|1")}));
    EXPECT_EQ(ui::drawnText(cell(rowNamed(circle))->friendNameLab()), circle);
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("messagetab-circle-list-failed");

    // The chat with a person opens, with its messages.
    ASSERT_TRUE(tapRow(rowNamed(t("周远"))));
    auto *chat = qobject_cast<QX_EMChatMessageController *>(top());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(ui::waitFor([&] { return chat->chatListView() != nullptr; }, 5000, "the chat's messages"));
    EXPECT_TRUE(!chat->loginTypeView() || !chat->loginTypeView()->isVisible());
    EXPECT_EQ(chat->chatListView()->datasource().size(), 1);
    back();
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kChatModule, "grouplist.json").size() == 3; }, 5000,
                            "asked again as the tab shows again"));
    waitHandled();
    ASSERT_TRUE(ui::waitFor([&] { return ui::drawnText(tab_->circleListStrip()) == t("圈子列表加载失败，点击重试"); },
                            5000, "the strip says it failed again"));

    *failing = false;
    ASSERT_TRUE(ui::tap(tab_->circleListStrip()));
    ASSERT_TRUE(ui::waitFor([&] { return tab_->circleListStrip() == nullptr; }, 5000, "the strip gone"));
    EXPECT_EQ(session_.loginType, 0u);
    EXPECT_EQ(rows(), (QStringList{t("周远|在吗|"), t("读书会|周六读书|1")})) << "read in its chat";
    waitHandled();
    const auto circleRequests = server_.requests(kChatModule, "grouplist.json");
    ASSERT_EQ(circleRequests.size(), 4);
    for (const auto &request : circleRequests) {
        EXPECT_EQ(request.query, "userId=12");
    }
    EXPECT_EQ(server_.requests(kChatModule, "queryshield.json").size(), 1);
    EXPECT_EQ(ui::textFitProblems(), QStringList());
}

// ---- opening -------------------------------------------------------------------------------------

TEST_F(MessageTabTest, RowsOpenTheirChat) {
    const struct {
        const char *circleId;
        const char *imGroupId;
        const char *owner;
        const char *type;
        quint64 viewType;
    } circleCases[] = {{"3", "1000000000003", "12", "1", 0},
                   {"4", "1000000000004", "25", "1", 1},
                   {"5", "1000000000005", "12", "3", 2},
                   {"6", "1000000000006", "25", "3", 3}};
    for (const auto &c : circleCases) {
        QX_EMGroupEntity row;
        row.groupId = c.circleId;
        row.easemobGroupId = c.imGroupId;
        row.groupName = t("圈子") + c.circleId;
        row.oldUserId = c.owner;
        row.groupType = c.type;
        circles()->insertGroupModel(row);
        service_->createGroup(row.groupName, kMe, {kMe, kPeer}, c.imGroupId);
        deliver(kPeer, c.imGroupId, "hi", circleExt("25", t("周远"), c.imGroupId), EMChatTypeGroupChat);
    }
    // A person whose messages carry only the old "attribute" field.
    deliver("100123", kMe, t("老格式"), {{"attribute", "100123;;;12;" + t("老用户") + ";;"}});
    // A system notice.
    deliver(kSystem, kMe, R"(xtxx@xtxx;{"msgType":"txt","title":"系统通知","description":"停课"})", {});

    openTab();
    for (const auto &c : circleCases) {
        SCOPED_TRACE(c.circleId);
        ASSERT_TRUE(tapRow(rowNamed(t("圈子") + c.circleId)));
        auto *chat = qobject_cast<QX_EMChatMessageController *>(top());
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->groupViewType, c.viewType);
        EXPECT_EQ(chat->groupId, QString::fromLatin1(c.circleId));
        EXPECT_EQ(chat->IMGroupId, QString::fromLatin1(c.imGroupId));
        back();
    }
    for (int row = 0; row < table()->numberOfRows(0); ++row) {
        ASSERT_TRUE(tapRow(row));
        auto *chat = qobject_cast<QX_EMChatMessageController *>(top());
        ASSERT_NE(chat, nullptr);
        if (chat->brevanoConversation->conversationId() == "100123") {
            EXPECT_EQ(chat->friendId, "123");
        } else if (chat->brevanoConversation->conversationId() == kSystem) {
            EXPECT_EQ(chat->vcTitles, "Brevanto");
            EXPECT_EQ(chat->friendId, "0");
        }
        back();
    }
}

// ---- deleting ------------------------------------------------------------------------------------

TEST_F(MessageTabTest, SwipeToDeleteRemovesTheConversation) {
    addPerson("25", t("周远"));
    addPerson("26", t("王芳"));
    deliver(kPeer, kMe, t("第一"), singleExt("25", t("周远")));
    deliver(kOther, kMe, t("第二"), singleExt("26", t("王芳")));
    openTab();
    ASSERT_EQ(table()->numberOfRows(0), 2);
    table()->showSwipeActions(IndexPath{0, 0});
    EXPECT_EQ(table()->swipeActionTitles(), QStringList{t("删除")});
    ASSERT_TRUE(table()->tapSwipeAction(t("删除")));
    ui::processEvents(3);
    EXPECT_EQ(rows(), (QStringList{t("周远|第一|1")}));
    EXPECT_EQ(client()->chatManager()->getConversation("100026", EMConversationTypeChat, false), nullptr);

    // Deleting the last row leaves the header over an empty table.
    table()->showSwipeActions(IndexPath{0, 0});
    ASSERT_TRUE(table()->tapSwipeAction(t("删除")));
    ui::processEvents(3);
    EXPECT_EQ(table()->numberOfRows(0), 0);
    EXPECT_TRUE(tab_->messageView()->mayKnowBtn()->isVisible());
    // Coming back to the tab reads the client again: the deleted ones stay gone.
    tab_->reloadList();
    EXPECT_EQ(table()->numberOfRows(0), 0);
}

// A message moves its own row to the top (below the pinned ones); a row deleted meanwhile stays
// gone, and the others keep their order.
TEST_F(MessageTabTest, AMessageMovesItsRowAndLeavesTheOthers) {
    AppDelegate::setUnreadSource({});
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    addPerson("25", t("周远"));
    book()->updateUserIdWithStickString("25", "1");
    addPerson("26", t("王芳"));
    addPerson("28", t("李雷"));
    addPerson("29", t("韩梅"));
    deliver(kPeer, kMe, t("置顶"), singleExt("25", t("周远")));
    deliver("100028", kMe, t("最早"), singleExt("28", t("李雷")));
    deliver("100029", kMe, t("其次"), singleExt("29", t("韩梅")));
    deliver(kOther, kMe, t("最新"), singleExt("26", t("王芳")));
    openTab();
    ASSERT_EQ(rows(), (QStringList{t("周远|置顶|1"), t("王芳|最新|1"), t("韩梅|其次|1"), t("李雷|最早|1")}));
    table()->showSwipeActions(IndexPath{0, 2});
    ASSERT_TRUE(table()->tapSwipeAction(t("删除")));
    ui::processEvents(3);

    deliver("100028", kMe, t("我又来了"), singleExt("28", t("李雷")));
    EXPECT_EQ(rows(), (QStringList{t("周远|置顶|1"), t("李雷|我又来了|2"), t("王芳|最新|1")}));
    EXPECT_EQ(cell(1)->timeLab()->text(), "09:05");
    deliver(kPeer, kMe, t("置顶的也来了"), singleExt("25", t("周远")));
    EXPECT_EQ(rows(), (QStringList{t("周远|置顶的也来了|2"), t("李雷|我又来了|2"), t("王芳|最新|1")}));
}

// A burst from several people, handed over in one turn as it comes off the network: each
// conversation moves once, to where its last message of the burst puts it (the pinned friend
// stays on top), every row shows its newest message and unread count, the list is drawn once for
// the whole burst and the badge counted once.
TEST_F(MessageTabTest, ABurstMovesEachConversationOnceInOneRedrawAndCountsTheBadgeOnce) {
    AppDelegate::setUnreadSource({});
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    addPerson("25", t("周远"));
    book()->updateUserIdWithStickString("25", "1");
    addPerson("26", t("王芳"));
    addPerson("28", t("李雷"));
    addPerson("29", t("韩梅"));
    deliver(kPeer, kMe, t("置顶"), singleExt("25", t("周远")));
    deliver("100028", kMe, t("最早"), singleExt("28", t("李雷")));
    deliver("100029", kMe, t("其次"), singleExt("29", t("韩梅")));
    deliver(kOther, kMe, t("最新"), singleExt("26", t("王芳")));
    openTab();
    ASSERT_EQ(rows(), (QStringList{t("周远|置顶|1"), t("王芳|最新|1"), t("韩梅|其次|1"), t("李雷|最早|1")}));
    table()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::Top, false);
    ui::processEvents();

    QList<EMMessagePtr> burst;
    qint64 stamp = Clock::nowMs();
    const auto add = [&](const char *from, const QString &text, const QString &id, const QString &name) {
        auto message = EMMessage::create(kMe, QString::fromLatin1(from), kMe, EMTextMessageBody{text}, singleExt(id, name));
        message->timestamp = stamp += 1000;
        burst.append(message);
    };
    add("100028", t("一"), "28", t("李雷"));
    add(kOther, t("二"), "26", t("王芳"));
    add("100028", t("三"), "28", t("李雷"));
    add("100029", t("四"), "29", t("韩梅"));
    add(kPeer, t("五"), "25", t("周远"));
    const int cellsBefore = table()->cellRequestCount();
    int counted = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, "unreadMssageNAction", [&](const Notification &) { ++counted; });
    ASSERT_FALSE(service_->deliverMessagesTogether(burst));
    settle();
    EXPECT_LE(table()->cellRequestCount() - cellsBefore, 4) << "the rows on screen, once";
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(session_.unreadMssageNum, "9");
    EXPECT_EQ(rows(), (QStringList{t("周远|五|2"), t("韩梅|四|2"), t("李雷|三|3"), t("王芳|二|2")}));
}

TEST_F(MessageTabTest, AFailedDeletionKeepsTheRowAndSaysSo) {
    // A circle message addressed elsewhere: the client has no conversation by that name to delete.
    EMMessagePtr odd = EMMessage::create("1000000000009", kPeer, "1000000000077", EMTextMessageBody::initWithText("x"),
                                         {});
    odd->chatType = EMChatTypeGroupChat;
    odd->direction = EMMessageDirectionReceive;
    ASSERT_TRUE(client()->chatManager()->importMessages({odd}));
    openTab();
    ASSERT_EQ(table()->numberOfRows(0), 1);
    table()->showSwipeActions(IndexPath{0, 0});
    ASSERT_TRUE(table()->tapSwipeAction(t("删除")));
    ui::processEvents(3);
    EXPECT_EQ(table()->numberOfRows(0), 1);
    EXPECT_EQ(ui::visibleNotices(), QStringList{QX_MessageViewController::kDeleteFailed});
}

// ---- header and bar ------------------------------------------------------------------------------

TEST_F(MessageTabTest, ACommandMessageShowsTheRedDotUntilTheInboxOpens) {
    openTab();
    QWidget *dot = tab_->messageView()->redPointView();
    EXPECT_FALSE(dot->isVisible());
    service_->deliverCmdMessage(kSystem, kMe, "friendRequest", {});
    settle();
    EXPECT_TRUE(dot->isVisible());
    ui::screenshot("messagetab-red-dot");
    ASSERT_TRUE(ui::tap(ui::find<QX_FieldButton>(t("验证消息"))));
    ui::processEvents(3);
    EXPECT_NE(qobject_cast<QX_NotifyMsgController *>(top()), nullptr);
    back();
    EXPECT_FALSE(tab_->messageView()->redPointView()->isVisible());
}

// A revocation takes a chat's message back and has nothing waiting in the inbox: no dot. A command
// that came before the tab was first shown still shows it then.
TEST_F(MessageTabTest, TheRedDotIsForTheInboxNotForRevocations) {
    auto *tab = new QX_MessageViewController;
    service_->deliverCmdMessage(kSystem, kMe, "friendRequest", {});
    settle();
    nav_ = new NavigationController(tab);
    tab_ = tab;
    window_->setRootViewController(nav_);
    ui::processEvents(4);
    EXPECT_TRUE(tab_->messageView()->redPointView()->isVisible());
    ASSERT_TRUE(ui::tap(ui::find<QX_FieldButton>(t("验证消息"))));
    ui::processEvents(3);
    back();
    ASSERT_FALSE(tab_->messageView()->redPointView()->isVisible());

    service_->deliverCmdMessage(kPeer, kMe, "REVOKE_FLAG", {{"msgId", "m-1"}});
    service_->deliverTextMessage(kPeer, kMe, t("刚才发错了"));
    settle();
    ASSERT_TRUE(ui::waitFor([&] { return storedTexts(kPeer).contains(t("刚才发错了")); }));
    EXPECT_FALSE(tab_->messageView()->redPointView()->isVisible());
}

// Only the system's accounts tell of a request waiting in the inbox: anyone else's command, shaped
// as the system's or not, lights nothing.
TEST_F(MessageTabTest, OnlyTheSystemsCommandsShowTheRedDot) {
    openTab();
    QWidget *dot = tab_->messageView()->redPointView();
    const QString request = t("{\"msg\":\"验证消息\",\"messageType\":\"0\",\"messageId\":\"7\"}");
    for (const char *sender : {kPeer, "100027"}) {
        SCOPED_TRACE(sender);
        for (const QString &action : {request, t("{\"msg\":\"anything at all\"}"), QStringLiteral("friendRequest")}) {
            service_->deliverCmdMessage(QString::fromLatin1(sender), kMe, action, {});
        }
        // The text sent after them has arrived: the commands were heard before it.
        service_->deliverTextMessage(QString::fromLatin1(sender), kMe, t("之后"));
        settle();
        ASSERT_TRUE(ui::waitFor([&] { return storedTexts(QString::fromLatin1(sender)).contains(t("之后")); }));
        EXPECT_FALSE(dot->isVisible());
    }
    for (const char *system : {kSystem, "100100"}) {
        SCOPED_TRACE(system);
        service_->deliverCmdMessage(QString::fromLatin1(system), kMe, request, {});
        settle();
        EXPECT_TRUE(ui::waitFor([&] { return dot->isVisible(); }));
        ASSERT_TRUE(ui::tap(ui::find<QX_FieldButton>(t("验证消息"))));
        ui::processEvents(3);
        back();
        ASSERT_FALSE(tab_->messageView()->redPointView()->isVisible());
        dot = tab_->messageView()->redPointView();
    }
}

TEST_F(MessageTabTest, BarButtonsAndEntriesOpenTheirScreens) {
    QStringList opened;
    const auto route = [&](const QString &name, QHash<QString, QX_AppRouteTable::ParameterType> keys = {}) {
        QX_AppRouteTable::registerRoute(name, {[&opened, name] {
                                                   opened << name;
                                                   return new QX_BaseViewController;
                                               },
                                               keys});
    };
    route("QX_SearchController");
    route("QX_MayBeKnowController", {{"titleName", QX_AppRouteTable::ParameterType::Text},
                                     {"SearchFlage", QX_AppRouteTable::ParameterType::Decimal}});
    openTab();

    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("backBgBtn")));
    EXPECT_EQ(opened.value(0), "QX_SearchController");
    while (top() != tab_) {
        back();
    }
    ASSERT_TRUE(ui::tap(ui::find<QX_FieldButton>(t("可能认识的人"))));
    EXPECT_EQ(opened.last(), "QX_MayBeKnowController");
    back();

    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("setButton")));
    EXPECT_NE(qobject_cast<QX_SetController *>(top()), nullptr);
    back();

    // The address book; the find button does not react until the tab shows again.
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    auto *book = qobject_cast<QX_UserBookController *>(top());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->vcTypes(), 0);
    QPushButton *find = tab_->findChild<QPushButton *>("backBgBtn");
    EXPECT_FALSE(find->isEnabled());
    back();
    EXPECT_TRUE(find->isEnabled());
}

// "markmessageasread" (a chat left, a friend deleted, a circle left) recounts the tab badge.
TEST_F(MessageTabTest, MarkMessageAsReadRecountsTheBadge) {
    openTab();
    const int before = recounts_;
    NotificationCenter::defaultCenter().post("markmessageasread");
    EXPECT_EQ(recounts_, before + 1);
}

// A message reads its sender's user-book row at most once on its whole way with the list open
// (the show filter, what its extension may say, the names, the desktop notice, the list's row):
// once when the book changed since the row was last read, else not at all, whether it moves a
// listed conversation, brings a new one in or comes in a circle. The rows show the names.
TEST_F(MessageTabTest, AMessageReadsItsSendersUserBookRowOnce) {
    AppDelegate::setUnreadSource({});
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    const QString circleId = QStringLiteral("1000000000003");
    addPerson("25", t("周远"));
    addPerson("26", "Wang Fang");
    addPerson("29", t("韩梅"));
    addPerson("30", t("李老师"));
    addCircle("3", circleId, t("读书会"), "25");
    service_->createGroup(t("读书会"), kPeer, {kMe, kPeer, kOther}, circleId);
    deliver(kPeer, kMe, t("早"), singleExt("25", t("周远")));
    deliver(kOther, kMe, "Morning", singleExt("26", "Wang Fang"));
    openTab();
    ASSERT_EQ(rows(), (QStringList{"Wang Fang|Morning|1", t("周远|早|1")}));

    const struct {
        bool bookChanged;  // somebody else's row was written just before
        const char *from;
        const char *to;
        QString text;
        EMMessageExt ext;
        EMChatType type;
        quint64 reads;
        QStringList rows;
    } cases[] = {
        {true, kPeer, kMe, t("又来了"), singleExt("25", t("周远")), EMChatTypeChat, 1,
         {t("周远|又来了|2"), "Wang Fang|Morning|1"}},
        {false, kPeer, kMe, t("还在吗"), singleExt("25", t("周远")), EMChatTypeChat, 0,
         {t("周远|还在吗|3"), "Wang Fang|Morning|1"}},
        {false, "100029", kMe, t("新朋友"), singleExt("29", t("韩梅")), EMChatTypeChat, 1,
         {t("韩梅|新朋友|1"), t("周远|还在吗|3"), "Wang Fang|Morning|1"}},
        {true, kOther, "1000000000003", t("圈里说"), circleExt("26", "Wang Fang", circleId), EMChatTypeGroupChat, 1,
         {t("读书会|圈里说|1"), t("韩梅|新朋友|1"), t("周远|还在吗|3"), "Wang Fang|Morning|1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.bookChanged) {
            book()->updateUserIdWithDisturbListString("30", "0");
        }
        const quint64 before = book()->rowReadCount();
        deliver(c.from, QString::fromLatin1(c.to), c.text, c.ext, c.type);
        EXPECT_EQ(book()->rowReadCount() - before, c.reads);
        EXPECT_EQ(rows(), c.rows);
    }
}

// ---- the rows after a change -------------------------------------------------------------------

// The list on a phone of each size, as a finger uses it: the rows on screen as they stand (no
// scrolling), a row's tap, a left swipe and its "删除".
class MessageTabOnPhones : public MessageTabTest, public testing::WithParamInterface<QSize> {
protected:
    void SetUp() override {
        MessageTabTest::SetUp();
        ui::setPhoneSize(GetParam());
        AppDelegate::setUnreadSource({});
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    }
    QX_MessageCell *shown(int row) const {
        return qobject_cast<QX_MessageCell *>(table()->cellForRow(IndexPath{0, row}));
    }
    QString shownName(int row) const {
        QX_MessageCell *c = shown(row);
        return c ? c->friendNameLab()->text() : QStringLiteral("<none>");
    }
    // The cells of the rows on screen now, by row (null for a row off screen). Compared by address
    // only: a row drawn again is a new cell, made while the old one still stood.
    QList<QX_MessageCell *> shownCells() const {
        QList<QX_MessageCell *> cells;
        for (int r = 0; r < table()->numberOfRows(0); ++r) {
            cells.append(shown(r));
        }
        return cells;
    }
    void toTop() {
        table()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::Top, false);
        ui::processEvents(1);
    }
    // The conversation of the chat a tap on the row opens (empty when none opened), and back.
    QString openedBy(int row) {
        if (!tapRow(row)) {
            return {};
        }
        auto *chat = qobject_cast<QX_EMChatMessageController *>(top());
        const QString id = chat && chat->brevanoConversation ? chat->brevanoConversation->conversationId() : QString();
        if (chat) {
            back();
        }
        return id;
    }
    // A finger swipes the row to the left: its "删除" shows.
    bool swipe(int row) {
        QX_MessageCell *c = cell(row);
        if (!c || !ui::drag(c, QPoint(c->width() - 30, 35), QPoint(30, 35))) {
            return false;
        }
        ui::processEvents(2);
        return ui::find<QPushButton>(t("删除")) != nullptr;
    }
    // Four friends, three of whom wrote, oldest first: 周远, سارة, Wang Fang (韩梅 has not yet).
    void threeFriendsWrote() {
        addPerson("25", t("周远"));
        addPerson("26", "Wang Fang");
        addPerson("28", t("سارة"));
        addPerson("29", t("韩梅"));
        deliver(kPeer, kMe, t("早"), singleExt("25", t("周远")));
        deliver("100028", kMe, t("在吗"), singleExt("28", t("سارة")));
        deliver(kOther, kMe, "Morning", singleExt("26", "Wang Fang"));
    }
    // A message of `from` stamped `at`, as one caught up from before others arrives.
    void deliverAt(const char *from, const QString &text, const EMMessageExt &ext, qint64 at) {
        auto message = EMMessage::create(kMe, QString::fromLatin1(from), kMe, EMTextMessageBody{text}, ext);
        message->timestamp = at;
        ASSERT_FALSE(service_->deliverMessagesTogether({message}));
        settle();
    }
};

// A message from somebody whose conversation is not listed (a new friend, one caught up from
// before others, a pinned friend, a friend whose row was deleted) brings one row in where the
// order puts it: the rows on screen stay the very rows they were, drawn once, and afterwards each
// row opens its own chat and a swipe deletes its own conversation. Names in Chinese, English and
// right to left.
TEST_P(MessageTabOnPhones, ANewConversationComesInAtItsPlaceAndEveryRowStaysItsOwn) {
    addPerson("25", t("周远"));
    book()->updateUserIdWithStickString("25", "1");
    addPerson("26", "Wang Fang");
    addPerson("28", t("سارة"));
    addPerson("29", t("韩梅"));
    addPerson("30", t("李老师"));
    book()->updateUserIdWithStickString("30", "1");
    ASSERT_FALSE(service_->createAccount("100030", EMAccountRule::passwordForAccount("100030")));
    const qint64 nine = Clock::nowMs();
    deliver(kPeer, kMe, t("置顶"), singleExt("25", t("周远")));
    deliver("100029", kMe, t("早"), singleExt("29", t("韩梅")));
    deliver(kOther, kMe, "Morning", singleExt("26", "Wang Fang"));
    openTab();
    ASSERT_EQ(rows(), (QStringList{t("周远|置顶|1"), "Wang Fang|Morning|1", t("韩梅|早|1")}));

    // Where the new row comes in, and the rows after it.
    const auto comesIn = [&](const std::function<void()> &arrive, int row, const QStringList &after) {
        toTop();
        const QList<QX_MessageCell *> before = shownCells();
        const int asked = table()->cellRequestCount();
        arrive();
        EXPECT_EQ(table()->numberOfRows(0), before.size() + 1);
        EXPECT_EQ(table()->cellRequestCount() - asked, shown(row) ? 1 : 0) << "only the new row is drawn";
        for (int r = 0; r < before.size(); ++r) {
            const int now = r < row ? r : r + 1;
            if (before.at(r) && shown(now)) {
                EXPECT_EQ(shown(now), before.at(r)) << "the row of " << r << " stays as it was";
            }
        }
        EXPECT_EQ(rows(), after);
    };
    comesIn([&] { deliver("100028", kMe, t("我到了"), singleExt("28", t("سارة"))); }, 1,
            {t("周远|置顶|1"), t("سارة|我到了|1"), "Wang Fang|Morning|1", t("韩梅|早|1")});
    // Caught up from 09:02:30, between 韩梅's message and Wang Fang's.
    comesIn([&] { deliverAt("100027", t("补发"), singleExt("27", ""), nine + 150'000); }, 3,
            {t("周远|置顶|1"), t("سارة|我到了|1"), "Wang Fang|Morning|1", t("100027|补发|1"), t("韩梅|早|1")});
    // Pinned ones stand oldest first: after 周远.
    comesIn([&] { deliver("100030", kMe, t("开会"), singleExt("30", t("李老师"))); }, 1,
            {t("周远|置顶|1"), t("李老师|开会|1"), t("سارة|我到了|1"), "Wang Fang|Morning|1", t("100027|补发|1"),
             t("韩梅|早|1")});
    QX_MessageCell *arabic = cell(rowNamed(t("سارة")));
    ASSERT_NE(arabic, nullptr);
    EXPECT_EQ(ui::drawnLeftToRight(arabic->friendNameLab()), t("ةراس"));
    EXPECT_EQ(ui::textFitProblems(arabic), QStringList());

    const QStringList conversations{kPeer, "100030", "100028", kOther, "100027", "100029"};
    for (int row = 0; row < conversations.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(openedBy(row), conversations.at(row));
    }
    ASSERT_TRUE(swipe(rowNamed("Wang Fang")));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除"))));
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 5; }));
    EXPECT_EQ(client()->chatManager()->getConversation(kOther, EMConversationTypeChat, false), nullptr);
    EXPECT_NE(client()->chatManager()->getConversation("100027", EMConversationTypeChat, false), nullptr);
    // Wang Fang writes again: a new row under the pinned ones, opened as hers. The others were
    // read when their chats opened.
    comesIn([&] { deliver(kOther, kMe, "Back again", singleExt("26", "Wang Fang")); }, 2,
            {t("周远|置顶|"), t("李老师|开会|"), "Wang Fang|Back again|1", t("سارة|我到了|"), t("100027|补发|"),
             t("韩梅|早|")});
    EXPECT_EQ(openedBy(2), kOther);
    ASSERT_TRUE(swipe(rowNamed(t("100027"))));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除"))));
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 5; }));
    EXPECT_EQ(client()->chatManager()->getConversation("100027", EMConversationTypeChat, false), nullptr);
    EXPECT_EQ(rows(), (QStringList{t("周远|置顶|"), t("李老师|开会|"), "Wang Fang|Back again|", t("سارة|我到了|"),
                                   t("韩梅|早|")}));
}

// A burst from people listed and not listed, handed over in one turn: each conversation comes in or
// moves where the order puts it (one caught up from before others in the middle), the table draws
// only their rows that are on screen, once, and every other row on screen stays the cell it was;
// afterwards each row opens its own chat.
TEST_P(MessageTabOnPhones, ABurstOfListedAndNewConversationsDrawsOnlyTheirRows) {
    addPerson("25", t("周远"));
    book()->updateUserIdWithStickString("25", "1");
    QStringList names{t("周远")};
    for (int id = 30; id <= 39; ++id) {
        const QString account = QStringLiteral("1000%1").arg(id);
        ASSERT_FALSE(service_->createAccount(account, EMAccountRule::passwordForAccount(account)));
        addPerson(QString::number(id), t("同学%1").arg(id));
    }
    deliver(kPeer, kMe, t("置顶"), singleExt("25", t("周远")));
    const qint64 first = Clock::nowMs();
    for (int id = 30; id <= 36; ++id) {
        deliver(QStringLiteral("1000%1").arg(id).toLatin1().constData(), kMe, t("第%1条").arg(id),
                singleExt(QString::number(id), t("同学%1").arg(id)));
    }
    openTab();
    ASSERT_EQ(rows(), (QStringList{t("周远|置顶|1"), t("同学36|第36条|1"), t("同学35|第35条|1"), t("同学34|第34条|1"),
                                   t("同学33|第33条|1"), t("同学32|第32条|1"), t("同学31|第31条|1"),
                                   t("同学30|第30条|1")}));
    toTop();
    QHash<QString, QX_MessageCell *> before;
    for (int row = 0; row < table()->numberOfRows(0); ++row) {
        before.insert(tab_->messageView()->messageArr().at(row)->conversationId(), shown(row));
    }
    const int asked = table()->cellRequestCount();

    QList<EMMessagePtr> burst;
    qint64 stamp = Clock::nowMs();
    const auto add = [&](const char *from, const QString &text, qint64 at) {
        const QString id = QString::fromLatin1(from).mid(4);
        auto message = EMMessage::create(kMe, QString::fromLatin1(from), kMe, EMTextMessageBody{text},
                                         singleExt(id, t("同学%1").arg(id)));
        message->timestamp = at;
        burst.append(message);
    };
    add("100030", t("旧的动了"), stamp += 1000);
    add("100037", t("新来的"), stamp += 1000);
    // Caught up: sent just after 同学32's message, before 同学33's.
    add("100038", t("补发"), first + 3 * 60'000 + 30'000);
    add("100032", t("中间的"), stamp += 1000);
    add("100039", t("最新"), stamp += 1000);
    ASSERT_FALSE(service_->deliverMessagesTogether(burst));
    settle();

    const QStringList after{kPeer,    "100039", "100032", "100037", "100030", "100036",
                            "100035", "100034", "100033", "100038", "100031"};
    QStringList listed;
    for (const EMConversationPtr &conversation : tab_->messageView()->messageArr()) {
        listed << conversation->conversationId();
    }
    ASSERT_EQ(listed, after);
    const QSet<QString> placed{"100039", "100032", "100037", "100030", "100038"};
    int placedOnScreen = 0;
    for (int row = 0; row < after.size(); ++row) {
        if (!shown(row)) {
            continue;
        }
        if (placed.contains(after.at(row))) {
            ++placedOnScreen;
        } else if (before.value(after.at(row))) {
            EXPECT_EQ(shown(row), before.value(after.at(row))) << after.at(row).toStdString() << " stays as it was";
        }
    }
    EXPECT_EQ(table()->cellRequestCount() - asked, placedOnScreen) << "only the rows placed, once";
    EXPECT_EQ(rows(), (QStringList{t("周远|置顶|1"), t("同学39|最新|1"), t("同学32|中间的|2"), t("同学37|新来的|1"),
                                   t("同学30|旧的动了|2"), t("同学36|第36条|1"), t("同学35|第35条|1"),
                                   t("同学34|第34条|1"), t("同学33|第33条|1"), t("同学38|补发|1"),
                                   t("同学31|第31条|1")}));
    for (int row = 0; row < after.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(openedBy(row), after.at(row));
    }
}

// The server answers about people whom nothing named: each answer draws again only the rows that
// show that person (their one-to-one chat, named by the answer; for a circle's member list, the
// chats of its members). A swipe open on another row stays open, and its "删除" deletes that row's
// conversation; every row afterwards opens its own chat.
TEST_P(MessageTabOnPhones, AnAnswerAboutAPersonDrawsTheirRowsAgainAndLeavesTheOthers) {
    const QString circleId = QStringLiteral("1000000000003");
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("100027");
    gate->hold("100028");
    gate->hold("members");
    server_.on(kChatModule, "searchfriends.json", [gate](const LoopbackServer::Request &request) {
        const QString account = request.value(QStringLiteral("searchValue"));
        if (account != "100029") {
            gate->waitWhileHeld(account);
        }
        const QHash<QString, QString> names{{"100027", "Li Lei"}, {"100028", t("سارة")}};
        QJsonArray found;
        if (names.contains(account)) {
            found.append(QJsonObject{{"userId", QString::number(account.toInt() - 100000)}, {"name", names.value(account)}});
        }
        LoopbackServer::Reply reply;
        reply.body = QJsonDocument(QJsonObject{{"status", 1}, {"msg", ""}, {"data", found}}).toJson();
        return reply;
    });
    server_.on(kChatModule, "groupmemberlist.json", [gate](const LoopbackServer::Request &) {
        gate->waitWhileHeld("members");
        const QJsonArray members{QJsonObject{{"userId", "25"}, {"realName", t("周远")}},
                                 QJsonObject{{"userId", "29"}, {"circleNick", t("陈思雨")}}};
        LoopbackServer::Reply reply;
        reply.body = QJsonDocument(QJsonObject{{"status", 1}, {"msg", ""}, {"data", members}}).toJson();
        return reply;
    });
    addPerson("25", t("周远"));
    addCircle("3", circleId, t("读书会"), "25");
    service_->createGroup(t("读书会"), kPeer, {kMe, kPeer, "100029"}, circleId);
    deliver(kPeer, kMe, t("早"), singleExt("25", t("周远")));
    deliver("100029", kMe, t("你是？"), singleExt("29", ""));
    deliver("100027", kMe, t("你好"), singleExt("27", ""));
    deliver("100028", kMe, t("在吗"), singleExt("28", ""));
    ASSERT_TRUE(ui::waitFor([] { return !QX_EMPeopleDB::defaultPeopleDB()->person("29", "").userId.isNull(); }));
    openTab();
    ASSERT_EQ(rows(), (QStringList{t("100028|在吗|1"), t("100027|你好|1"), t("100029|你是？|1"), t("周远|早|1")}));

    toTop();
    ASSERT_TRUE(swipe(1));
    const QList<QX_MessageCell *> before = shownCells();
    const int asked = table()->cellRequestCount();
    gate->release("100028");
    ASSERT_TRUE(ui::waitFor([&] { return shownName(0) == t("سارة"); }));
    EXPECT_EQ(table()->cellRequestCount() - asked, 1);
    for (int r = 1; r < before.size(); ++r) {
        if (before.at(r) && shown(r)) {
            EXPECT_EQ(shown(r), before.at(r)) << "row " << r << " stays as it was";
        }
    }
    EXPECT_EQ(ui::drawnLeftToRight(shown(0)->friendNameLab()), t("ةراس"));
    EXPECT_EQ(ui::textFitProblems(shown(0)), QStringList());
    // The swipe on 100027's row is still open: its "删除" deletes that conversation.
    EXPECT_EQ(table()->swipeActionTitles(), QStringList{t("删除")});
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除"))));
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 3; }));
    EXPECT_EQ(client()->chatManager()->getConversation("100027", EMConversationTypeChat, false), nullptr);
    EXPECT_EQ(rows(), (QStringList{t("سارة|在吗|1"), t("100029|你是？|1"), t("周远|早|1")}));
    gate->release("100027");
    waitHandled();
    EXPECT_EQ(rows(), (QStringList{t("سارة|在吗|1"), t("100029|你是？|1"), t("周远|早|1")}));

    // 100029 speaks in the circle: its member list names them, and their own chat's row with it.
    deliver("100029", circleId, t("大家好"), circleExt("29", "", circleId), EMChatTypeGroupChat);
    ASSERT_EQ(rows(), (QStringList{t("读书会|大家好|1"), t("سارة|在吗|1"), t("100029|你是？|1"), t("周远|早|1")}));
    toTop();
    QX_MessageCell *const arabicRow = shown(1);
    gate->release("members");
    ASSERT_TRUE(ui::waitFor([&] { return shownName(2) == t("陈思雨"); }));
    if (arabicRow && shown(1)) {
        EXPECT_EQ(shown(1), arabicRow) << "a row of nobody on the list stays as it was";
    }
    const QStringList conversations{circleId, "100028", "100029", kPeer};
    for (int row = 0; row < conversations.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(openedBy(row), conversations.at(row));
    }
}

// Messages move rows while a finger swipes a row and while its "删除" is open: the swipe stays on
// the conversation it began on (no other row is left slid aside), the "删除" stays open on it, and
// a tap on the "删除" deletes that conversation without opening any chat. A mouse drag still
// scrolls the list and Return on the keyboard deletes nothing.
TEST_P(MessageTabOnPhones, ASwipeStaysOnItsConversationWhileMessagesMoveRows) {
    threeFriendsWrote();
    openTab();
    ASSERT_EQ(rows(), (QStringList{"Wang Fang|Morning|1", t("سارة|在吗|1"), t("周远|早|1")}));
    toTop();
    // The finger presses سارة's row and slides it 50 points to the left, still down.
    QX_MessageCell *arabic = shown(1);
    ASSERT_NE(arabic, nullptr);
    ASSERT_TRUE(ui::drag(arabic, QPoint(arabic->width() - 30, 35), QPoint(arabic->width() - 80, 35), 5, false));
    // 周远 writes: their row comes to the top, سارة's moves down under the finger.
    deliver(kPeer, kMe, t("开会了"), singleExt("25", t("周远")));
    ASSERT_EQ(shownName(2), t("سارة"));
    EXPECT_EQ(shown(2), arabic);
    EXPECT_EQ(shown(2)->contentView()->x(), -50) << "the pressed row stays under the finger";
    EXPECT_EQ(shown(1)->contentView()->x(), 0) << "the row now where the finger went down is not slid";
    ui::moveFingerBy(QPoint(-100, 0));
    ui::release();
    ui::processEvents(2);
    EXPECT_EQ(table()->swipedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(shown(1)->contentView()->x(), 0);
    EXPECT_EQ(shown(0)->contentView()->x(), 0);

    // 韩梅 writes for the first time: a row comes in on top, the "删除" stays open on سارة's row.
    deliver("100029", kMe, t("你好"), singleExt("29", t("韩梅")));
    ASSERT_EQ(table()->numberOfRows(0), 4);
    EXPECT_EQ(table()->swipedRow(), (IndexPath{0, 3}));
    EXPECT_EQ(shownName(3), t("سارة"));
    auto *del = ui::find<QPushButton>(t("删除"));
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(shown(3)->isAncestorOf(del));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(shown(row)->contentView()->x(), 0) << row;
    }

    // Return on a desktop keyboard deletes nothing; a tap on the "删除" deletes سارة's conversation
    // and opens no chat.
    ui::pressKey(Qt::Key_Return);
    ui::processEvents(2);
    EXPECT_EQ(table()->numberOfRows(0), 4);
    table()->scrollToRow(IndexPath{0, 3}, TableView::ScrollPosition::Bottom, false);
    ui::processEvents(1);
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除"))));
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 3; }));
    EXPECT_EQ(top(), tab_);
    EXPECT_EQ(client()->chatManager()->getConversation("100028", EMConversationTypeChat, false), nullptr);
    EXPECT_EQ(rows(), (QStringList{t("韩梅|你好|1"), t("周远|开会了|2"), "Wang Fang|Morning|1"}));

    // A mouse drag still scrolls the list, and each row opens its own chat.
    toTop();
    ui::dragScrollView(table(), QPoint(0, 40), false);
    EXPECT_EQ(table()->contentOffset().y(), 40);
    ui::release();
    ui::processEvents(2);
    const QStringList conversations{"100029", kPeer, kOther};
    for (int row = 0; row < conversations.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(openedBy(row), conversations.at(row));
    }
}

// "删除" is open on a row and the finger is on its way to it when that row's sender writes: the row
// moves to the top with its "删除" still open, and the tap that lands where "删除" was opens no
// chat and leaves the unread count of the row that slid under the finger as it was; it only
// closes "删除". A finger already down on "删除" as its row moves, or as the list is read afresh
// (which closes it), lifts without opening or deleting anything; a "删除" still open deletes its
// own conversation. Names in Chinese, English and right to left.
TEST_P(MessageTabOnPhones, ATapAimedAtDeleteNeverOpensAnotherConversation) {
    threeFriendsWrote();
    deliver("100029", kMe, t("你好"), singleExt("29", t("韩梅")));
    openTab();
    ASSERT_EQ(rows(), (QStringList{t("韩梅|你好|1"), "Wang Fang|Morning|1", t("سارة|在吗|1"), t("周远|早|1")}));
    toTop();
    QWidget *window = table()->window();
    // Where "删除" stands now, in the window.
    const auto deletePlace = [&]() -> QPoint {
        QPushButton *del = ui::find<QPushButton>(t("删除"));
        return del ? del->mapTo(window, del->rect().center()) : QPoint(-1, -1);
    };
    // What a finger touching the window at `place` reaches, and the point there.
    const auto under = [&](QPoint place) { return window->childAt(place) ? window->childAt(place) : window; };
    const auto at = [&](QPoint place) { return under(place)->mapFrom(window, place); };
    // The event loop has come round to everything the finger set going.
    const auto settled = [] {
        bool reached = false;
        Dispatch::async([&reached] { reached = true; });
        ASSERT_TRUE(ui::waitFor([&reached] { return reached; }));
        ui::processEvents(3);
    };
    const auto unread = [&](const QString &conversation) {
        const EMConversationPtr c = client()->chatManager()->getConversation(conversation, EMConversationTypeChat, false);
        return c ? c->unreadMessagesCount() : -1;
    };

    // The tap comes after سارة's row moved to the top: it lands on Wang Fang's row.
    ASSERT_TRUE(swipe(2));
    const QPoint place = deletePlace();
    deliver("100028", kMe, t("还在吗"), singleExt("28", t("سارة")));
    ASSERT_EQ(shownName(0), t("سارة"));
    EXPECT_EQ(table()->swipedRow(), (IndexPath{0, 0}));
    ASSERT_NE(ui::find<QPushButton>(t("删除")), nullptr);
    EXPECT_TRUE(shown(0)->isAncestorOf(ui::find<QPushButton>(t("删除")))) << "the open 删除 went with its row";
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(shown(row)->contentView()->x(), 0) << row;
    }
    ASSERT_EQ(shownName(2), "Wang Fang");
    ASSERT_TRUE(ui::tap(under(place), at(place)));
    settled();
    EXPECT_EQ(top(), tab_) << "no chat opened";
    EXPECT_EQ(unread(kOther), 1);
    EXPECT_EQ(ui::drawnText(shown(2)->messageNumLab()), "1");
    EXPECT_EQ(ui::find<QPushButton>(t("删除")), nullptr) << "the tap closed 删除";
    EXPECT_EQ(rows(), (QStringList{t("سارة|还在吗|2"), t("韩梅|你好|1"), "Wang Fang|Morning|1", t("周远|早|1")}));

    // The finger is down on Wang Fang's "删除" when she writes: the release over 韩梅's row does
    // nothing, and the "删除" at the top deletes Wang Fang's conversation.
    toTop();
    ASSERT_TRUE(swipe(2));
    ASSERT_EQ(deletePlace(), place);
    ASSERT_TRUE(ui::press(under(place), at(place)));
    deliver(kOther, kMe, "Still there?", singleExt("26", "Wang Fang"));
    ASSERT_EQ(shownName(0), "Wang Fang");
    ASSERT_EQ(shownName(2), t("韩梅"));
    ui::release();
    settled();
    EXPECT_EQ(top(), tab_);
    EXPECT_EQ(unread("100029"), 1);
    EXPECT_NE(client()->chatManager()->getConversation(kOther, EMConversationTypeChat, false), nullptr);
    EXPECT_EQ(table()->swipedRow(), (IndexPath{0, 0}));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("删除"))));
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 3; }));
    EXPECT_EQ(client()->chatManager()->getConversation(kOther, EMConversationTypeChat, false), nullptr);
    EXPECT_EQ(top(), tab_);

    // The finger is down on 周远's "删除" when the list is read afresh, which closes it: the release
    // does nothing.
    toTop();
    ASSERT_TRUE(swipe(2));
    const QPoint last = deletePlace();
    ASSERT_TRUE(ui::press(under(last), at(last)));
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshMessageAction"));
    ui::processEvents(2);
    EXPECT_EQ(ui::find<QPushButton>(t("删除")), nullptr);
    ui::release();
    settled();
    EXPECT_EQ(top(), tab_);
    EXPECT_EQ(rows(), (QStringList{t("سارة|还在吗|2"), t("韩梅|你好|1"), t("周远|早|1")}));
    EXPECT_EQ(ui::textFitProblems(tab_->messageView()), QStringList());

    // Every row opens its own chat afterwards.
    const QStringList conversations{"100028", "100029", kPeer};
    for (int row = 0; row < conversations.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(openedBy(row), conversations.at(row));
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, MessageTabOnPhones,
                         testing::Values(QSize(320, 480), QSize(375, 667), QSize(414, 736)),
                         [](const testing::TestParamInfo<QSize> &info) {
                             return QStringLiteral("W%1").arg(info.param.width()).toStdString();
                         });

}  // namespace
