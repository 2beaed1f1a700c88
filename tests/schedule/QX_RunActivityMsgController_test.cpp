/*
 * Opens the schedule's event detail screen against a local test server and checks what it draws,
 * which requests it sends and which notifications it posts. A test first scripts the server's
 * replies, then opens the screen with showDetail, waits for the period's answer with waitForLoad,
 * and only then taps, pulls or posts. The courseware and homework lists load by requests of their
 * own beside the period, so tests that read them wait for their rows as well. Tests that run
 * several cases delete the window and clear the recorded requests between rounds, because the
 * checks count requests exactly. Where notices or delayed closing matter, the test sets the clock
 * and moves it by hand, in milliseconds.
 */
#include "DetailTestSupport.h"
#include "LoadFailure.h"
#include "TextFit.h"
#include "tests/support/ReplyGate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "schedule/calendar/QX_RunCreatActivityController.h"
#include "schedule/detail/PulicNoticeController.h"
#include "schedule/resources/QX_RunHomeworkController.h"
#include "uikit/QX_LoadStateView.h"
#include "schedule/resources/QX_RunHomeworkCell.h"
#include "schedule/resources/QX_RunResourcesCell.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_ImgWordView.h"
#include "uikit/QX_KitButton.h"

#include <QApplication>
#include <QLabel>

using detailtest::DetailScreenTest;
using detailtest::kCoursewareEndpoint;
using detailtest::kDeleteEndpoint;
using detailtest::kEventEndpoint;
using detailtest::kHomeworkEndpoint;
using detailtest::kLogEndpoint;
using detailtest::kModule;
using detailtest::kPeriodEndpoint;
using detailtest::occurrence;
using detailtest::period;
using schedtest::jsonReply;
using schedtest::spin;

namespace {

// The helpers read the screen anew at each call instead of keeping widgets, since a reload or a
// new round may replace what they would have kept.
class RunActivityMsgTest : public DetailScreenTest {
protected:
    // Hidden buttons are skipped, so the result can be compared with the exact row of titles a
    // viewer sees, in the order the view holds them.
    QStringList buttonTitles() const {
        QStringList titles;
        for (QX_ImageButton *button : view()->imageButtons()) {
            if (button->isVisible()) {
                titles << button->title();
            }
        }
        return titles;
    }
    // The list has its rows in section 0, so this one header carries the section's title, the add
    // button and, for a course, the two tabs.
    QWidget *sectionHeader() const { return list()->headerView(0); }
    // The detail of a teaching period with the `i`th of `texts` as its title, the one as far from
    // the end as its place and the next as its organiser's name: opened for the first, reloaded
    // (as after an edit elsewhere) for each later one.
    [[nodiscard]] bool showTexts(const QStringList &texts, int i) {
        // With five texts and i = 1, the title is text 1, the place text 3 and the organiser text
        // 2; at i = 4 the organiser wraps round to text 0. Over a whole run every text therefore
        // appears once in each of the three rows.
        QJsonObject data = period("2", "10001");
        data["eventName"] = texts.at(i);
        data["eventPlace"] = texts.at(texts.size() - 1 - i);
        data["realName"] = texts.at((i + 1) % texts.size());
        servePeriod(data);
        // Only i = 0 opens a screen; later calls reload that same one. Callers must count up from
        // 0 without gaps, because the wait below expects i + 1 period loads in all.
        if (i == 0) {
            showDetail(occurrence("2"));
            return waitForLoad();
        }
        NotificationCenter::defaultCenter().post("updateRunningRootData");
        return waitForLoad(i + 1);
    }
    // Null when the section has no header or the header holds no child of that name, so callers
    // check the result before using it.
    QX_ImageButton *addButton() const {
        QWidget *header = sectionHeader();
        return header ? header->findChild<QX_ImageButton *>("addMoreBtn") : nullptr;
    }
    // The names posted, in order, since the call.
    void recordPosts() {
        // The observer writes into the fixture's posts_ and stays registered after the call. A
        // test that calls this once a round resets the notification centre in between, so that one
        // post is not recorded by two observers.
        NotificationCenter::defaultCenter().addObserver(nullptr, QString(), [this](const Notification &n) {
            posts_ << n;
        });
    }
    // Keeps order and duplicates, so comparing with a list also proves that nothing was posted
    // twice or in another order.
    QStringList postedNames() const {
        QStringList names;
        for (const Notification &n : posts_) {
            names << n.name;
        }
        return names;
    }
    // The ASSERT macros need a void function and return only from this helper; the calling test
    // runs on after a failure here.
    void openMenu() {
        ASSERT_TRUE(ui::tap(detail_->menuButton()));
        ASSERT_NE(detail_->shownMenu(), nullptr);
    }
    // A tap on the function button of that title.
    bool tapFunction(const QString &title) const {
        // The whole title must match, so asking for "签到" does not hit "查签到". A hidden button of
        // that title does not count, and the result is then false.
        for (QX_ImageButton *button : view()->imageButtons()) {
            if (button->isVisible() && button->title() == title) {
                return ui::tap(button);
            }
        }
        return false;
    }
    // The menu must be open, since shownMenu() is used without a check. Null means the open menu
    // does not offer that title.
    QX_ImageButton *menuItem(const QString &title) const {
        for (QX_ImageButton *button : detail_->shownMenu()->buttons()) {
            if (button->title() == title) {
                return button;
            }
        }
        return nullptr;
    }

    // Filled only after recordPosts(). Tests that run several rounds clear it themselves.
    QList<Notification> posts_;
};

}  // namespace

// One table over the event types, owner or not, an empty owner id and a system course: the
// role, the menu, the management flag, the buttons, the list section and the add button.
TEST_F(RunActivityMsgTest, TheViewersRoleDecidesMenuButtonsAndList) {
    struct Case {
        // Shown in the trace of a failing round, so a failure names its row of the table.
        const char *name;
        const char *type;
        // The signed-in user has the id 10001, so a period owned by 10001 is her own and one owned
        // by 10002 makes her a member.
        const char *owner;
        const char *isSystem;
        // The expected detailType(): 0 and 1 for a management event's owner and member, 2 and 3
        // for a course's teacher and student, 4 for self-study and for an unknown type, 5 and 6
        // for an activity's owner and member.
        int role;
        // Kept apart from the menu column because the two can differ: a system course shows the
        // menu although the viewer does not manage it.
        bool manages;
        bool menu;
        QStringList buttons;  // empty: the strip is removed
        const char *section;
        // Does not follow from managing either: an activity's member may add to it, while a member
        // of a management event or a course may not.
        bool add;
    };
    // The last rows are the uneven ones. Without an owner id, self-study keeps role 4 but loses
    // management, menu and add button. An own event marked as system keeps the owner's role 0 and
    // buttons but loses the same three. Type 7 is treated like self-study.
    const Case cases[] = {
        {"management, owner", "1", "10001", "0", 0, true, true, {t("成员"), t("查签到"), t("公告")}, "相关资源", true},
        {"management, member", "1", "10002", "0", 1, false, false, {t("成员"), t("签到"), t("公告")}, "相关资源", false},
        {"teaching, teacher", "2", "10001", "0", 2, true, true, {t("成员"), t("查签到"), t("成绩"), t("公告")}, "相关资源", true},
        {"teaching, student", "2", "10002", "0", 3, false, false, {t("成员"), t("签到"), t("成绩"), t("公告")}, "相关资源", false},
        {"self-study", "3", "10001", "0", 4, true, true, {}, "相关资源", true},
        {"activity, owner", "4", "10001", "0", 5, true, true, {t("成员"), t("查签到"), t("公告")}, "活动时刻", true},
        {"activity, member", "4", "10002", "0", 6, false, false, {t("成员"), t("签到"), t("公告")}, "活动时刻", true},
        {"self-study without owner id", "3", "", "0", 4, false, false, {}, "相关资源", false},
        {"system course", "2", "0", "1", 3, false, true, {t("成员"), t("签到"), t("成绩"), t("公告")}, "相关资源", false},
        {"own event marked system", "1", "10001", "1", 0, false, false, {t("成员"), t("查签到"), t("公告")}, "相关资源", false},
        {"unknown type", "7", "10001", "0", 4, true, true, {}, "相关资源", true},
    };
    // Numbers the screenshots, because roles 0, 3 and 4 come up more than once and the role alone
    // would give the same file name again.
    int shot = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        servePeriod(period(c.type, c.owner, c.isSystem));
        serveCourseware(2);
        serveHomework(1);
        showDetail(occurrence(c.type));
        ASSERT_TRUE(waitForLoad());
        // The courseware answers separately from the period, so the end of the period's load does
        // not mean that the rows are there.
        ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 2; }, 5000, "courseware"));
        EXPECT_EQ(detail_->detailType(), c.role);
        EXPECT_EQ(detail_->isManger(), c.manages);
        EXPECT_EQ(detail_->menuButton()->isVisible(), c.menu);
        // Both conditions are needed: the row with the system mark but owner 10001 is not a system
        // course.
        EXPECT_EQ(detail_->ifSystmeCouse(), QByteArray(c.isSystem) == "1" && QByteArray(c.owner) == "0");
        // An empty list of buttons means that the whole strip is hidden, not that it is shown
        // empty.
        EXPECT_EQ(view()->functionView()->isVisible(), !c.buttons.isEmpty());
        if (!c.buttons.isEmpty()) {
            EXPECT_EQ(buttonTitles(), c.buttons);
            // Three buttons share the width, each 0.8 of its width high; four keep 80 points.
            const int count = int(c.buttons.size());
            // Integer division: 375 / 3 = 125, and 0.8 of that is the height of 100; 375 / 4 = 93,
            // cut from 93.75, which is why the width check allows a difference of 1.
            const int width = 375 / count;
            for (QX_ImageButton *button : view()->imageButtons()) {
                EXPECT_NEAR(button->width(), width, 1);
                EXPECT_EQ(button->height(), count == 3 ? 100 : 80);
            }
            EXPECT_EQ(view()->functionView()->height(), count == 3 ? 100 : 80);
            // QRect::bottom() is top + height - 1, so the + 1 gives the first line below the
            // strip; the 10 is the gap the header keeps under it.
            EXPECT_EQ(view()->headerView()->height(), view()->functionView()->geometry().bottom() + 1 + 10);
        } else if (QByteArray(c.type) == "3") {
            // Without a strip the header ends 10 points below the detail view, so no empty space
            // is left where the buttons would be. Only self-study is measured here; the unknown
            // type has no strip either but skips this check.
            EXPECT_EQ(view()->headerView()->height(), view()->detailView()->geometry().bottom() + 1 + 10);
        }
        ASSERT_NE(sectionHeader(), nullptr);
        EXPECT_EQ(sectionHeader()->findChild<QLabel *>("resourcesLabel")->text(), t(c.section));
        // A course's header also holds the courseware and homework tabs and is 70 high instead of
        // 40.
        EXPECT_EQ(sectionHeader()->height(), QByteArray(c.type) == "2" ? 70 : 40);
        ASSERT_NE(addButton(), nullptr);
        EXPECT_EQ(addButton()->isVisible(), c.add);
        // A course asks for its homework beside the courseware: the request may still be on its way.
        if (QByteArray(c.type) == "2") {
            // The result is not checked here because the count below fails anyway if the request
            // did not come.
            ui::waitFor([&] { return !requestsTo(kHomeworkEndpoint).isEmpty(); }, 5000, "homework request");
        }
        // Only a course asks for homework; the other types must send no such request, not merely
        // hide its rows.
        EXPECT_EQ(requestsTo(kHomeworkEndpoint).size(), QByteArray(c.type) == "2" ? 1 : 0);
        EXPECT_EQ(requestsTo(kCoursewareEndpoint).size(), 1);
        ui::screenshot(QStringLiteral("event_detail_role_%1_%2").arg(c.role).arg(++shot));

        // The next round opens a fresh screen. The old one goes first, so that it cannot answer
        // taps or notifications meant for the new one, and the pointer is cleared so it does not
        // refer to a deleted window.
        delete window_;
        window_ = nullptr;
        // Without this the next round would count this round's requests too, and the checks for
        // exactly one would fail.
        server_.clearRequests();
        spin();
    }
}

// Without a user id the screen sends no period request at all and goes straight to the failure
// notice. There is no answer to wait for, so the test waits for the notice instead of calling
// waitForLoad.
TEST_F(RunActivityMsgTest, WithoutASignedInUserNothingLoads) {
    session_->idUser.clear();
    servePeriod(period("2", "10001"));
    showDetail(occurrence("2"));
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(t("数据获取失败！")); }, 5000, "notice"));
    EXPECT_TRUE(requestsTo(kPeriodEndpoint).isEmpty());
    // This is the role before a period has loaded, not one worked out from the occurrence: a
    // failed load of an occurrence of type 1 also leaves 2.
    EXPECT_EQ(detail_->detailType(), 2);
    EXPECT_FALSE(detail_->isManger());
    EXPECT_TRUE(detail_->menuButton()->isVisible());
}

// Checks the date conversion by itself first, then the rows of the header built from a loaded
// period, and last how the rows move when a reload brings a longer place.
TEST_F(RunActivityMsgTest, ThePeriodShowsInChineseDates) {
    // Leading zeros go from month and day, "2016-9-8" works without them, and a time after the
    // date is dropped. Text that is not split by hyphens, such as "2016/03/05", comes back
    // unchanged, and so does an empty one.
    const std::pair<const char *, const char *> dates[] = {
        {"2016-03-05", "2016年3月5日"}, {"2016-11-25", "2016年11月25日"}, {"2016-03-15", "2016年3月15日"},
        {"2016-10-01", "2016年10月1日"}, {"2016-9-8", "2016年9月8日"},    {"2016/03/05", "2016/03/05"},
        {"", ""},                      {"2016-03-05 08:00:00", "2016年3月5日"},
    };
    for (const auto &[date, chinese] : dates) {
        EXPECT_EQ(QX_RunActivityDetailView::chineseDate(t(date)), t(chinese)) << date;
    }

    QJsonObject data = period("2", "10001");
    servePeriod(data);
    showDetail(occurrence("2"));
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(view()->titleView()->titleLabel()->text(), t("数据结构(编号:501)"));
    // One label holds both lines: the range of dates and, after a line break, the range of hours.
    // For an all-day event the second line becomes "全天", as the reload below shows.
    EXPECT_EQ(view()->timeView()->titleLabel()->text(), t(" 2016年3月5日 ～ 2016年3月15日\n 08:00 ～ 09:35"));
    EXPECT_EQ(view()->addsView()->titleLabel()->text(), t("计算机楼B102"));
    EXPECT_EQ(view()->organizerView()->titleLabel()->text(), t("林晓(计算机学院)"));
    // Kept from the first layout, where the place fits its row, to compare with the layout after
    // the reload.
    const int organiserTop = view()->organizerView()->y();
    const int headerHeight = view()->headerView()->height();

    // Reloaded (another screen saved the event): all-day, no organiser name, a long place.
    data["isAllDay"] = "1";
    // An empty name makes the organiser's row use a fallback name; the unit still follows it in
    // brackets.
    data["realName"] = "";
    data["eventUnit"] = "Unit";
    data["eventPlace"] = t("计算机楼B102，上课前请先到一楼大厅签到，然后从东侧楼梯上到三楼的实验室，"
                           "实验室门口有课程的座位表，按学号就座");
    servePeriod(data);
    // The screen reloads its period on this notification. The following wait asks for 2 loads
    // because the opening was the first.
    NotificationCenter::defaultCenter().post("updateRunningRootData");
    ASSERT_TRUE(waitForLoad(2));
    EXPECT_EQ(view()->timeView()->titleLabel()->text(), t(" 2016年3月5日 ～ 2016年3月15日\n 全天"));
    EXPECT_EQ(view()->organizerView()->titleLabel()->text(), "Brevanto(Unit)");
    // The place wraps, so its row must outgrow 40 and push down the organiser's row, and the
    // header has to grow by it as well.
    EXPECT_GT(view()->addsView()->height(), 40);
    EXPECT_GT(view()->organizerView()->y(), organiserTop);
    EXPECT_GT(view()->headerView()->height(), headerHeight);
    // The rows stack without a gap: the organiser's top is the first line below the place.
    EXPECT_EQ(view()->organizerView()->y(), view()->addsView()->geometry().bottom() + 1);
    // The table's header must take the new height too, or the first rows of the list would lie
    // under the grown header.
    EXPECT_EQ(list()->tableHeaderView()->height(), view()->headerView()->height());
    ui::screenshot("event_detail_long_place");
}

// The title, place and organiser in English or mixed with Chinese, and markup-shaped: each is
// shown as typed with every word (their labels are as wide as their widest line), nothing cut.
TEST_F(RunActivityMsgTest, EnglishAndMixedTextsKeepEveryWord) {
    const QStringList texts = ui::wordedTexts() + ui::markupShapedTexts();
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts.at(i).toStdString());
        ASSERT_TRUE(showTexts(texts, i));
        // The lines as drawn are joined with nothing between them, so a dropped word or an
        // ellipsis at a line break would make the result differ from the text sent.
        const QString place = ui::drawnLines(view()->addsView()->titleLabel()).join(QString());
        // The same index that showTexts used for the place, counted from the end of the list.
        EXPECT_EQ(place, texts.at(texts.size() - 1 - i));
        // Comparing with an empty list, rather than asking isEmpty(), makes a failure print the
        // problems found.
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        if (i == 0) {
            ui::screenshot("event_detail_english");
        }
    }
}

// Titles, places and organisers that read right to left, alone or with Chinese and digits in
// the same line (the title with its "(编号:…)"): every letter shows, each glyph inside its row.
TEST_F(RunActivityMsgTest, RightToLeftTextsShowWhole) {
    const QStringList texts = ui::rightToLeftTexts() + ui::tallMarkTexts();
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts.at(i).toStdString());
        ASSERT_TRUE(showTexts(texts, i));
        QLabel *title = view()->titleView()->titleLabel();
        // U+2026 is the ellipsis that stands in for elided text. The title is searched for it
        // instead of being compared whole, since it also carries the event's number in brackets.
        EXPECT_FALSE(ui::drawnText(title).contains(QChar(0x2026))) << ui::drawnText(title).toStdString();
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        if (i == 1) {
            ui::screenshot("event_detail_right_to_left");
        }
    }
}

// A refusal with an ordinary message and a broken HTTP 500 are both failed loads, not deletions:
// the screen stays open and isDelete() stays false.
TEST_F(RunActivityMsgTest, LoadFailuresKeepTheScreen) {
    // The clock is set by hand so that notices and timers run out only when the test advances it.
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    for (const auto &[body, httpStatus] : {std::pair{QByteArray(R"({"status":0,"msg":"x"})"), 200},
                                           std::pair{QByteArray("oops"), 500}}) {
        server_.on(kModule, kPeriodEndpoint, body, httpStatus);
        showDetail(occurrence("1"));
        ASSERT_TRUE(waitForLoad());
        EXPECT_TRUE(ui::visibleNotices().contains(t("数据获取失败！")));
        EXPECT_EQ(nav_->topViewController(), detail_.data());
        // The occurrence is of type 1, yet the role is 2: without a loaded period the screen keeps
        // its starting value.
        EXPECT_EQ(detail_->detailType(), 2);
        EXPECT_FALSE(detail_->isDelete());
        delete window_;
        window_ = nullptr;
        spin();
        // Three seconds pass between rounds so that a notice left from this one is not taken for
        // the next one's.
        Clock::advance(3000);
        server_.clearRequests();
    }
}

// A first load that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not a
// header of empty rows whose buttons open screens without the event: the page says it failed,
// the menu waits, and a tap asks again. Then 公告 and a homework title open their screens, which
// load the event's notices and the homework's files.
TEST_F(RunActivityMsgTest, AFirstLoadThatFailedSaysSoAndATapBringsTheEventItsScreensNeed) {
    // The replies for the notices and the homework files are served before the loop and hold for
    // each round; only the period's reply changes, from failing to good.
    serveCourseware(1);
    serveHomework(1);
    server_.on(kModule, "findEventNoticeByeventIdList.json",
               QJsonObject{{"status", 1},
                           {"data", QJsonArray{QJsonObject{{"id", "61"},
                                                           {"noticeContent", t("周三的课改到 A201。")},
                                                           {"createTime", "2016-05-04 10:20:30"}}}}});
    server_.on(kModule, "queryEventFileHomeworkList.json",
               QJsonObject{{"status", 1},
                           {"data", QJsonArray{QJsonObject{{"fileName", t("答案1.pdf")},
                                                           {"filePath", "http://127.0.0.1:9/hw/answer1.pdf"},
                                                           {"fileSize", "2048"},
                                                           {"fileId", 901},
                                                           {"uploadTime", "2016-09-07 09:00:00"},
                                                           {"browseCnt", "3"},
                                                           {"downloadCnt", "1"}}}}});
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        // waitForLoad counts the period requests of this round, the failed one as 1 and the
        // retried one as 2, so it has to start from an empty record.
        server_.clearRequests();
        server_.on(kModule, kPeriodEndpoint, c.body, c.http);
        showDetail(occurrence("2"));
        ASSERT_TRUE(waitForLoad());
        EXPECT_TRUE(ui::visibleNotices().contains(t("数据获取失败！")));
        // Null when no failure page is shown; otherwise the button that asks again.
        QAbstractButton *retry = ui::shownPageFailure(detail_->pageState());
        ASSERT_NE(retry, nullptr);
        // Editing and deleting need the loaded event's ids, so the menu stays disabled until a
        // load succeeds.
        EXPECT_FALSE(detail_->menuButton()->isEnabled());
        ui::screenshot("event_detail_first_load_failed");

        // The good reply must be in place before the tap, because the tap sends the request at
        // once. The owner is 10002, so the viewer comes in as a student.
        servePeriod(period("2", "10002"));
        ASSERT_TRUE(ui::tap(retry));
        ASSERT_TRUE(waitForLoad(2));
        EXPECT_FALSE(detail_->pageState()->isVisible());
        EXPECT_EQ(ui::drawnText(view()->titleView()->titleLabel()), t("数据结构(编号:501)"));

        ASSERT_TRUE(tapFunction(t("公告")));
        ASSERT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<PulicNoticeController>() != nullptr; }, 5000,
                                "notice board"));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains(t("周三的课改到 A201。")); }, 5000, "notices"));
        // The id 501 comes from the period that the retry loaded, which shows that the next screen
        // received the event and not an empty one.
        EXPECT_EQ(requestsTo("findEventNoticeByeventIdList.json").last().queryValue("eventId"), "501");
        nav_->popViewController(false);
        spin();

        // The courseware tab is shown first, so the row at 0, 0 is a homework title only after
        // this tap.
        ASSERT_TRUE(ui::tap(sectionHeader()->findChild<QX_KitButton *>("tabButton31")));
        // The titles come by their own request and may arrive after the tap; tapping the row
        // earlier could find no cell.
        ASSERT_TRUE(ui::waitFor([&] { return view()->homeWorkArr().size() == 1; }, 5000, "homework"));
        spin();
        ASSERT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, 0})));
        ASSERT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<QX_RunHomeworkController>() != nullptr; }, 5000,
                                "homework screen"));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains(t("答案1.pdf")); }, 5000, "homework files"));
        EXPECT_EQ(requestsTo("queryEventFileHomeworkList.json").last().queryValue("eventId"), "501");
        delete window_;
        window_ = nullptr;
        spin();
    }
}

// An event deleted elsewhere, or one the user was taken out of: the period comes without an
// event, or the server says the period or the event does not exist. One notice, one post, the
// screen closes after a second, and the post does not make the screen ask again.
TEST_F(RunActivityMsgTest, AnEventDeletedElsewhereClosesTheScreenAfterASecond) {
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    // Registered once before the loop and kept for all rounds, which therefore only clear the
    // recorded posts.
    recordPosts();
    serveCourseware(0);
    serveHomework(0);
    // The last two replies are told from an ordinary refusal by their message alone: a status of 0
    // with another message is a failed load that keeps the screen open. The first one succeeds but
    // carries an empty event id.
    const std::pair<const char *, QJsonObject> replies[] = {
        {"a period without its event", QJsonObject{{"status", 1}, {"data", QJsonObject{{"eventId", ""}}}}},
        {"no such period", QJsonObject{{"status", 0}, {"msg", t("时段不存在")}}},
        {"no such event", QJsonObject{{"status", 0}, {"msg", t("事件不存在")}}},
    };
    for (const auto &[what, reply] : replies) {
        SCOPED_TRACE(what);
        posts_.clear();
        server_.clearRequests();
        server_.on(kModule, kPeriodEndpoint, reply);
        showDetail(occurrence("2"));
        ASSERT_TRUE(waitForLoad());
        // Comparing the whole list shows that the deletion's notice stands alone, without the
        // notice of a failed load beside it.
        EXPECT_EQ(ui::visibleNotices(), QStringList{t("该事件已被删除！")});
        EXPECT_EQ(postedNames(), QStringList{"updateRunningRootData"});
        EXPECT_TRUE(detail_->isDelete());
        spin();
        // The screen itself reloads on the notification it has just posted, so a second request
        // here would mean that it answered its own post.
        EXPECT_EQ(requestsTo(kPeriodEndpoint).size(), 1);
        EXPECT_EQ(nav_->topViewController(), detail_.data());
        // 999 ms must leave the screen open and one more must close it, which pins the delay to
        // exactly 1000 ms.
        Clock::advance(999);
        EXPECT_EQ(nav_->topViewController(), detail_.data());
        Clock::advance(1);
        spin();
        EXPECT_NE(nav_->topViewController(), detail_.data());
        EXPECT_EQ(requestsTo(kPeriodEndpoint).size(), 1);
        delete window_;
        window_ = nullptr;
        spin();
        Clock::advance(3000);
    }
}

// A reload that fails (the network, a refusal of another kind) keeps the event shown: the notice
// says so, and no page of failure hides it.
TEST_F(RunActivityMsgTest, AReloadThatFailsKeepsTheEventShown) {
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    serveCourseware(0);
    serveHomework(0);
    // Counts the period loads of the one screen used by all rounds; the opening is the first, so
    // the first failed reload waits for 2.
    int loads = 1;
    servePeriod(period("2", "10001"));
    showDetail(occurrence("2"));
    ASSERT_TRUE(waitForLoad());
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        // The notice of the previous round has the same text. It must be gone, or the check for
        // exactly one notice could pass on the old one.
        ASSERT_TRUE(letNoticeGo());
        server_.on(kModule, kPeriodEndpoint, c.body, c.http);
        NotificationCenter::defaultCenter().post("updateRunningRootData");
        ASSERT_TRUE(waitForLoad(++loads));
        EXPECT_EQ(ui::visibleNotices(), QStringList{t("数据获取失败！")});
        // Unlike a failed first load: here an event is already shown, so the failure page would
        // hide valid content and the menu stays enabled.
        EXPECT_FALSE(detail_->pageState()->isVisible());
        EXPECT_EQ(ui::drawnText(view()->titleView()->titleLabel()), t("数据结构(编号:501)"));
        EXPECT_EQ(detail_->detailType(), 2);
        EXPECT_TRUE(detail_->menuButton()->isEnabled());
        EXPECT_EQ(nav_->topViewController(), detail_.data());
    }
}

// The server reports a pageCount of 0 whether it sends no rows or a full page of 10. Neither may
// lead to a request for page 2, however far the list is pulled.
TEST_F(RunActivityMsgTest, AListThatCountsNoPagesAsksForNoFurtherPage) {
    servePeriod(period("2", "10001"));
    serveHomework(0);
    struct Case {
        const char *what;
        int rows;
    };
    for (const Case &c : {Case{"an empty list", 0}, Case{"a page of rows", 10}}) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        // Copied so that the reply handler, which runs when the request comes, holds its own value
        // and no reference to the loop's case.
        const int rows = c.rows;
        server_.on(kModule, kCoursewareEndpoint, [rows](const TestServer::Request &) {
            QJsonArray list;
            for (int i = 0; i < rows; ++i) {
                list.append(detailtest::courseware(i + 1, QStringLiteral("http://127.0.0.1:9/files/x.pdf")));
            }
            return jsonReply({{"status", 1},
                              {"page", QJsonObject{{"pageNo", 1}, {"pageCount", 0}}},
                              {"data", QJsonObject{{"list", list}}}});
        });
        showDetail(occurrence("2"));
        ASSERT_TRUE(waitForLoad());
        // The list is asked beside the period: its page 1 has come (no rows is also where it starts).
        ASSERT_TRUE(ui::waitFor([&] { return view()->pageNow(0) == 1 && view()->resourcesCount() == rows; }, 5000,
                                "page 1"));
        EXPECT_EQ(view()->pageCount(0), 0);
        // Up as far as the list goes, and further: the load-more control is pulled twice.
        pullUp();
        // The first pull reaches the end of the list; these two drag 120 further each, past the
        // point where more rows would be asked for.
        ui::dragScrollView(list(), list()->contentOffset() + QPoint(0, 120));
        spin();
        ui::dragScrollView(list(), list()->contentOffset() + QPoint(0, 120));
        spin();
        EXPECT_EQ(view()->pageNow(0), 1);
        // The pull-down's first page is the marker: what the pull-ups sent would have come first.
        pullDown();
        // Waits for at least two requests, not exactly two, so that a request too many shows up in
        // the list of pages below instead of as a timeout.
        ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kCoursewareEndpoint).size() >= 2; }, 5000, "page 1 again"));
        spin();
        QStringList pages;
        for (const TestServer::Request &request : requestsTo(kCoursewareEndpoint)) {
            pages << request.queryValue("pageNow");
        }
        // One for the opening and one for the pull-down; a request sent by a pull-up would stand
        // between them.
        EXPECT_EQ(pages, (QStringList{"1", "1"}));
        delete window_;
        window_ = nullptr;
        spin();
    }
}

// 25 rows at 10 a page make 3 pages of 10, 10 and 5. The test pages to the end, switches tabs, and
// then reloads each list by pull-down or by notification.
TEST_F(RunActivityMsgTest, ListsPageUntilTheirPageCountAndTabsSwitchWithoutRequests) {
    servePeriod(period("2", "10001"));
    serveCourseware(25);
    serveHomework(3);
    showDetail(occurrence("2"));
    ASSERT_TRUE(waitForLoad());
    // Both lists are asked beside the period: the homework titles have come too before their
    // request is read and their tab is shown.
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 10 && view()->homeWorkArr().size() == 3; }, 5000,
                            "page 1"));
    // Taken before any pull, so it holds just the request sent with the opening.
    const QList<TestServer::Request> first = requestsTo(kCoursewareEndpoint);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().queryValue("pageNow"), "1");
    EXPECT_EQ(first.first().queryValue("pageSize"), "10");
    EXPECT_EQ(first.first().queryValue("accountId"), "10001");
    EXPECT_EQ(first.first().queryValue("eventId"), "501");
    EXPECT_EQ(requestsTo(kHomeworkEndpoint).first().queryValue("pageSize"), "10");
    // Index 0 is the courseware list and 1 the homework; each keeps its own page number and page
    // count.
    EXPECT_EQ(view()->pageCount(0), 3);
    auto *row = qobject_cast<QX_RunResourcesCell *>(list()->cellForRow({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), t("讲义1.pdf"));
    EXPECT_EQ(list()->rectForRow({0, 0}).height(), 90);

    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 20; }, 5000, "page 2"));
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).last().queryValue("pageNow"), "2");
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("点击或上拉加载更多"));
    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 25; }, 5000, "page 3"));
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("没有更多数据了"));
    // Three at this point, one for each page. The later checks are relative to it: none more after
    // a pull at the end, one more after a reload.
    const int asked = int(requestsTo(kCoursewareEndpoint).size());
    pullUp();
    // A pull at the last page must end by itself: the page number stays at 3 and the footer does
    // not stay in its loading state.
    ASSERT_TRUE(ui::waitFor([&] { return view()->pageNow(0) == 3 && !list()->loadMoreFooter()->isLoading(); }, 5000,
                            "last pull"));
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).size(), asked);
    EXPECT_FALSE(list()->loadMoreFooter()->isLoading());

    // The homework tab shows the titles that came with the opening, and asks nothing.
    ASSERT_TRUE(ui::tap(sectionHeader()->findChild<QX_KitButton *>("tabButton31")));
    spin();
    EXPECT_EQ(view()->segmentIndex(), 1);
    EXPECT_EQ(view()->resourcesCount(), 3);
    auto *title = qobject_cast<QX_RunHomeworkCell *>(list()->cellForRow({0, 0}));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->homeworkNameLab()->text(), t("作业1"));
    EXPECT_EQ(list()->rectForRow({0, 0}).height(), 80);
    // Still the one request from the opening, so the tap on the tab showed rows that were already
    // there.
    EXPECT_EQ(requestsTo(kHomeworkEndpoint).size(), 1);
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("没有更多数据了")) << "one page of titles";
    schedtest::scrollInStrokes(list(), list()->maximumContentOffset());
    EXPECT_TRUE(ui::visibleTexts().contains(t("没有更多数据了")));
    ui::screenshot("event_detail_homework_end");

    // A pull-down reloads the shown tab's first page; "UpdateEventHomework" does too.
    pullDown();
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kHomeworkEndpoint).size() == 2; }, 5000, "homework page 1"));
    EXPECT_EQ(requestsTo(kHomeworkEndpoint).last().queryValue("pageNow"), "1");
    // The refresh control must have closed once page 1 arrived, or the list would stay pulled
    // down.
    EXPECT_FALSE(list()->refreshHeader()->isRefreshing());
    NotificationCenter::defaultCenter().post("UpdateEventHomework");
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kHomeworkEndpoint).size() == 3; }, 5000, "homework again"));
    // Sent while the homework tab is shown: the courseware reloads in the background, and the
    // homework tab stays in front.
    NotificationCenter::defaultCenter().post("UpdateEventResources");
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kCoursewareEndpoint).size() == asked + 1; }, 5000, "courseware"));
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).last().queryValue("pageNow"), "1");
    ASSERT_TRUE(ui::tap(sectionHeader()->findChild<QX_KitButton *>("tabButton30")));
    // 10 rows and not 25: the reload brought only page 1 in place of the three pages loaded
    // before, so the footer offers more again.
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 10; }, 5000, "courseware page 1 again"));
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("点击或上拉加载更多"));
    ui::screenshot("event_detail_teaching_courseware");
}

// A pull-down whose page 1 does not come keeps the courseware shown, and the next pull-up asks
// for the page after it instead of starting over.
TEST_F(RunActivityMsgTest, APullUpAfterAFailedPullDownGoesOnFromTheRowsShown) {
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    servePeriod(period("2", "10001"));
    serveCourseware(25);
    serveHomework(3);
    showDetail(occurrence("2"));
    ASSERT_TRUE(waitForLoad());
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 10; }, 5000, "page 1"));
    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 20; }, 5000, "page 2"));
    // From here the courseware fails while its 20 rows are on screen; the pull-down then asks for
    // page 1 and gets nothing.
    server_.on(kModule, kCoursewareEndpoint, QByteArray("x"), 500);
    pullDown();
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices() == QStringList{t("数据获取失败！")}; }, 5000,
                            "the failure's notice"));
    EXPECT_EQ(view()->resourcesCount(), 20) << "the rows shown stay";
    EXPECT_EQ(list()->loadMoreFooter()->text(), t("点击或上拉加载更多"));
    serveCourseware(25);
    // The old notice is let go before pulling on, so that it does not linger into the next step.
    ASSERT_TRUE(letNoticeGo());
    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 25; }, 5000, "page 3"));
    QStringList pages;
    for (const TestServer::Request &request : requestsTo(kCoursewareEndpoint)) {
        pages << request.queryValue("pageNow");
    }
    // The third request is the failed pull-down. The fourth must ask for page 3: had the failure
    // set the page number back to 1, it would ask for page 2 and bring rows already shown.
    EXPECT_EQ(pages, QStringList({"1", "2", "1", "3"}));
}

// A page of the courseware or the homework that does not come (HTTP 500, a refused status) says
// so, in a notice and in the footer, and keeps the rows; a tap on the footer asks for that page
// again, and the rows it brings follow on: no page is skipped. A first page that fails says so
// under the header, and a tap asks for it again.
TEST_F(RunActivityMsgTest, AFailedPageSaysSoAndATapAsksForItAgain) {
    struct Case {
        const char *what;
        bool homework;
        // 1 makes the opening itself fail; 2 lets page 1 load and fails the pull-up after it.
        int failedPage;
        QByteArray reply;
        int http;
    };
    const Case cases[] = {
        {"courseware page 2, HTTP 500", false, 2, "x", 500},
        {"courseware page 2, refused", false, 2, R"({"status":-1,"msg":"error"})", 200},
        {"homework page 2, HTTP 500", true, 2, "x", 500},
        {"courseware page 1, refused", false, 1, R"({"status":0})", 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
        const QString endpoint = c.homework ? kHomeworkEndpoint : kCoursewareEndpoint;
        // Serves 12 rows in both lists, so page 1 has 10 and page 2 the last 2. Used before the
        // opening, and again to let the failed request succeed.
        const auto serveAll = [&] {
            serveCourseware(12);
            serveHomework(12);
        };
        servePeriod(period("2", "10001"));
        serveAll();
        // Has to come after serveAll, whose reply it replaces, and before the screen opens, since
        // page 1 is asked for at once.
        if (c.failedPage == 1) {
            server_.on(kModule, endpoint, c.reply, c.http);
        }
        showDetail(occurrence("2"));
        ASSERT_TRUE(waitForLoad());
        // Pulls and the footer act on the list of the shown tab, so the homework case has to
        // switch before it pulls.
        if (c.homework) {
            ASSERT_TRUE(ui::tap(sectionHeader()->findChild<QX_KitButton *>("tabButton31")));
        }
        if (c.failedPage == 2) {
            ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 10; }, 5000, "page 1"));
            server_.on(kModule, endpoint, c.reply, c.http);
            pullUp();
        }
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices() == QStringList{t("数据获取失败！")}; }, 5000,
                                "the failure's notice"));
        EXPECT_EQ(view()->resourcesCount(), c.failedPage == 1 ? 0 : 10) << "the rows shown stay";
        LoadMoreFooter *footer = list()->loadMoreFooter();
        EXPECT_EQ(footer->text(), t("加载失败，点击或上拉重试"));
        EXPECT_FALSE(footer->isLoading());
        // Brings the footer into view. The text check reads only what is visible, and the tap
        // further down needs the footer on screen.
        schedtest::scrollInStrokes(list(), list()->maximumContentOffset());
        EXPECT_TRUE(ui::visibleTexts().contains(t("加载失败，点击或上拉重试")));
        // The distance from the start of the array is the case's index, 0 to 3, which gives each
        // case its own file name.
        ui::screenshot(QStringLiteral("event_detail_failed_page_%1").arg(&c - cases));

        serveAll();
        ASSERT_TRUE(letNoticeGo());
        ASSERT_TRUE(ui::tap(footer));
        ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == (c.failedPage == 1 ? 10 : 12); }, 5000,
                                "the failed page again"));
        QStringList pages;
        for (const TestServer::Request &request : requestsTo(endpoint)) {
            pages << request.queryValue("pageNow");
        }
        // Page 2 is asked for twice and page 3 not at all: the failed page did not count as
        // loaded. For a failed first page, page 1 is asked for twice.
        EXPECT_EQ(pages, c.failedPage == 1 ? QStringList({"1", "1"}) : QStringList({"1", "2", "2"}));
        // After page 1 of 12 rows there is more to load; after page 2 there is not.
        EXPECT_EQ(footer->text(), c.failedPage == 1 ? t("点击或上拉加载更多") : t("没有更多数据了"));
        if (c.failedPage == 2) {
            EXPECT_EQ(view()->pageNow(c.homework ? 1 : 0), 2);
        }
        delete window_;
        window_ = nullptr;
        spin();
        Clock::advance(3000);
        server_.clearRequests();
    }
}

// After the server logged a use, the rows shown come back as one page and the list stays where
// it was. The page is as long as the rows shown, so a later refresh after more pages keeps them
// all instead of shrinking the list.
TEST_F(RunActivityMsgTest, RefreshAfterALoggedUseKeepsTheRowsShown) {
    servePeriod(period("1", "10001"));
    // The rows point at a file on the test server, so a tap on the download button can really
    // fetch it and have its use logged.
    serveCourseware(45, server_.moduleUrl("files") + "x.pdf");
    server_.onFile("files", "x.pdf", QByteArray(1000, 'x'));
    server_.on(kModule, kLogEndpoint, QJsonObject{{"status", 1}});
    showDetail(occurrence("1"));
    ASSERT_TRUE(waitForLoad());
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 10; }, 5000, "page 1"));
    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 20; }, 5000, "page 2"));
    pullUp();
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 30; }, 5000, "page 3"));
    // Rows are 90 high, so an offset of 900 lies well inside the 30 rows loaded, where a list that
    // jumped back to the top would show.
    schedtest::scrollInStrokes(list(), QPoint(0, 900));
    const QPoint offset = list()->contentOffset();

    // Picks a row that still offers "下载" and lies wholly inside the list, so that the tap lands on
    // its button. With no such row the test is marked as failed and the result is false.
    auto tapVisibleDownload = [&] {
        for (TableViewCell *cell : list()->visibleCells()) {
            auto *row = qobject_cast<QX_RunResourcesCell *>(cell);
            if (row && row->downloadBtn()->title() == t("下载") && list()->rect().contains(row->geometry())) {
                return ui::tap(row->downloadBtn());
            }
        }
        ADD_FAILURE() << "no row to download";
        return false;
    };
    const int before = int(requestsTo(kCoursewareEndpoint).size());
    ASSERT_TRUE(tapVisibleDownload());
    // The request's arrival alone is not enough: the rows are replaced only when its answer is
    // handled, which is when isRefresh() turns false.
    ASSERT_TRUE(ui::waitFor([&] { return int(requestsTo(kCoursewareEndpoint).size()) == before + 1 && !detail_->isRefresh(); },
                            5000, "refresh"));
    spin();
    EXPECT_EQ(requestsTo(kLogEndpoint).last().formValue("operateType"), "3");
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).last().queryValue("pageNow"), "1");
    // Three pages of 10 were shown, so the refresh asks for them as page 1 of 30. Page 1 of 10
    // would shrink the list to 10 rows and lose the place.
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).last().queryValue("pageSize"), "30");
    EXPECT_EQ(view()->resourcesCount(), 30);
    EXPECT_EQ(list()->contentOffset(), offset);
    // Still the page reached at size 10, even though the refresh asked for page 1; the next
    // pull-up nevertheless asks for page 2 of 30.
    EXPECT_EQ(detail_->paNow(), 3);

    // The next page of the enlarged size follows on; a second logged use keeps all 45 rows.
    pullUp();
    // Page 2 at size 30 holds rows 31 to 45, so the 15 that remain follow on without a gap or a
    // repeat.
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 45; }, 5000, "the rest"));
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).last().queryValue("pageNow"), "2");
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).last().queryValue("pageSize"), "30");
    schedtest::scrollInStrokes(list(), QPoint(0, 2000));
    const int again = int(requestsTo(kCoursewareEndpoint).size());
    ASSERT_TRUE(tapVisibleDownload());
    ASSERT_TRUE(ui::waitFor([&] { return int(requestsTo(kCoursewareEndpoint).size()) == again + 1 && !detail_->isRefresh(); },
                            5000, "refresh 2"));
    spin();
    // The size follows the rows now shown, 45, and not the 30 of the refresh before.
    EXPECT_EQ(requestsTo(kCoursewareEndpoint).last().queryValue("pageSize"), "45");
    EXPECT_EQ(view()->resourcesCount(), 45);
}

// The menu closes in three ways: a second tap on its button, a tap beside its items, and the
// choice of an item. Choosing "编辑" opens the editor with the ids of the loaded period.
TEST_F(RunActivityMsgTest, TheMenuOpensClosesAndEditsTheLoadedPeriod) {
    servePeriod(period("1", "10001"));
    showDetail(occurrence("1"));
    ASSERT_TRUE(waitForLoad());
    openMenu();
    EXPECT_NE(menuItem(t("编辑")), nullptr);
    EXPECT_NE(menuItem(t("删除")), nullptr);
    ui::screenshot("event_detail_menu");
    ASSERT_TRUE(ui::tap(detail_->menuButton()));
    EXPECT_EQ(detail_->shownMenu(), nullptr);

    openMenu();
    QX_RunActDetailMenuView *menu = detail_->shownMenu();
    // A point inside the menu's view but away from its items: the view covers more than the items,
    // and a tap there only closes it.
    ASSERT_TRUE(ui::tap(menu, QPoint(40, 300)));
    spin();
    EXPECT_EQ(detail_->shownMenu(), nullptr);
    // The button's selected state must fall back along with the menu, however the menu was closed.
    EXPECT_FALSE(detail_->menuButton()->property("selected").toBool());

    openMenu();
    ASSERT_TRUE(ui::tap(menuItem(t("编辑"))));
    spin();
    EXPECT_EQ(detail_->shownMenu(), nullptr);
    auto *editor = qobject_cast<QX_RunCreatActivityController *>(nav_->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isModify());
    // The editor needs both ids: 501 for the event and 3005 for the one period of it that was
    // opened.
    EXPECT_EQ(editor->eventID(), "501");
    EXPECT_EQ(editor->eventTimeID(), "3005");
}

// The menu holds a desktop's keys while it is up: Tab stays on its items (never the back button
// behind it), Space and Enter without an item reached do nothing, Escape closes it; the detail stays.
// A system course's "删除", which asks nothing, is never Enter's either.
TEST_F(RunActivityMsgTest, TheMenuHoldsTheKeysWhileItIsUp) {
    servePeriod(period("1", "10001"));
    showDetail(occurrence("1"));
    ASSERT_TRUE(waitForLoad());
    openMenu();
    QX_RunActDetailMenuView *menu = detail_->shownMenu();
    // No item has the focus yet, so neither key may press one, nor reach a button on the screen
    // behind and close the detail.
    ui::pressKey(Qt::Key_Space);
    ui::pressKey(Qt::Key_Return);
    spin();
    EXPECT_EQ(nav_->topViewController(), detail_.data());
    EXPECT_EQ(detail_->shownMenu(), menu);
    // The menu has two items, so the third Tab wraps from "删除" back to "编辑" instead of leaving the
    // menu.
    for (const char *title : {"编辑", "删除", "编辑"}) {
        ui::pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), menuItem(t(title))) << title;
    }
    ui::pressKey(Qt::Key_Escape);
    spin();
    EXPECT_EQ(detail_->shownMenu(), nullptr);
    EXPECT_EQ(nav_->topViewController(), detail_.data());
    EXPECT_FALSE(detail_->menuButton()->property("selected").toBool());

    // Enter on "删除" asks first; Enter there keeps the event.
    openMenu();
    // Two Tabs because "删除" is the second item.
    ui::pressKey(Qt::Key_Tab);
    ui::pressKey(Qt::Key_Tab);
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(ui::readAlert().title, t("确定删除？"));
    ui::pressKey(Qt::Key_Return);
    spin();
    EXPECT_EQ(ui::visibleAlert(), nullptr);
    // The query for the event is the first step of a deletion, so its absence shows that none was
    // begun.
    EXPECT_TRUE(requestsTo(kEventEndpoint).isEmpty());
    EXPECT_EQ(nav_->topViewController(), detail_.data());

    servePeriod(period("2", "0", "1"));
    showDetail(occurrence("2"));
    // Two loads, since the requests of the first opening were not cleared before this second one.
    ASSERT_TRUE(waitForLoad(2));
    ASSERT_TRUE(detail_->ifSystmeCouse());
    openMenu();
    ui::pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), menuItem(t("删除")));
    ui::pressKey(Qt::Key_Return);
    spin();
    EXPECT_EQ(detail_->shownMenu(), nullptr);
    // Absence can only be checked once nothing is under way; otherwise a request sent late would
    // be missed by the two checks below.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(requestsTo(kEventEndpoint).isEmpty());
    EXPECT_TRUE(requestsTo(kDeleteEndpoint).isEmpty());
    EXPECT_EQ(nav_->topViewController(), detail_.data());
}

// Deleting an event of three periods: the event query, then the deletion, then the calendar is
// told which periods went and to reload, and the screen closes.
TEST_F(RunActivityMsgTest, DeletingAnEventOfThreePeriods) {
    servePeriod(period("2", "10001"));
    // The ids are served out of numerical order, 3005, 3001, 3009, so that the check below also
    // shows they are passed on in the server's order.
    server_.on(kModule, kEventEndpoint,
               QJsonObject{{"status", 1},
                           {"data", QJsonObject{{"eventId", "501"},
                                                {"eventTimeEntity", QJsonArray{QJsonObject{{"eventTimeId", "3005"}},
                                                                               QJsonObject{{"eventTimeId", "3001"}},
                                                                               QJsonObject{{"eventTimeId", "3009"}}}}}}});
    server_.on(kModule, kDeleteEndpoint, QJsonObject{{"status", 1}, {"msg", "删除成功"}});
    showDetail(occurrence("2"));
    ASSERT_TRUE(waitForLoad());
    // Starts after the load, so only what the deletion posts is recorded.
    recordPosts();
    openMenu();
    ASSERT_TRUE(ui::tap(menuItem(t("删除"))));
    const ui::AlertInfo sheet = ui::readAlert();
    ASSERT_TRUE(sheet.present);
    EXPECT_EQ(sheet.title, t("确定删除？"));
    EXPECT_EQ(sheet.actions, (QStringList{t("删除"), t("取消")}));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != detail_.data(); }, 5000, "closed"));
    spin();
    ASSERT_EQ(requestsTo(kEventEndpoint).size(), 1);
    EXPECT_EQ(requestsTo(kEventEndpoint).first().queryValue("userId"), "10001");
    EXPECT_EQ(requestsTo(kEventEndpoint).first().queryValue("eventId"), "501");
    ASSERT_EQ(requestsTo(kDeleteEndpoint).size(), 1);
    const TestServer::Request deletion = requestsTo(kDeleteEndpoint).first();
    EXPECT_EQ(deletion.method, "POST");
    // Compared as a list of pairs, so the form must hold exactly these two fields in this order.
    EXPECT_EQ(deletion.form, (QList<QPair<QString, QString>>{{"userId", "10001"}, {"eventId", "501"}}));
    // The order matters: whoever listens learns which periods are gone before being told to
    // reload.
    ASSERT_EQ(postedNames(), (QStringList{"RunDeleteActLocalNoti", "updateRunningRootData"}));
    EXPECT_EQ(posts_.first().userInfo.value("userInfo").toStringList(), (QStringList{"3005", "3001", "3009"}));
    EXPECT_EQ(posts_.first().userInfo.value("eventID").toString(), "501");
    EXPECT_EQ(posts_.first().object, nullptr);
    // Only the opening's request: the reload the screen posts while closing must not make it ask
    // for the deleted period.
    EXPECT_EQ(requestsTo(kPeriodEndpoint).size(), 1);
}

// The owner deletes her event: the server ends its circle before it answers, so her phone hears
// that the circle ended and is told to reload, and the reload finds the period gone, while the
// deletion's answer is still on its way. That is her own doing, not news of a deletion elsewhere:
// no "该事件已被删除！", and the answer closes the screen.
TEST_F(RunActivityMsgTest, TheOwnersOwnDeletionIsNotToldAsADeletionElsewhere) {
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    serveCourseware(0);
    serveHomework(0);
    servePeriod(period("2", "10001"));
    server_.on(kModule, kEventEndpoint,
               QJsonObject{{"status", 1},
                           {"data", QJsonObject{{"eventId", "501"},
                                                {"eventTimeEntity", QJsonArray{QJsonObject{{"eventTimeId", "3005"}}}}}}});
    // Holds back the deletion's answer until the test releases it, so the notification and the
    // reload fall for certain between the request and its answer. It is shared between the test
    // and the reply handler.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold(QStringLiteral("delete"));
    server_.on(kModule, kDeleteEndpoint, heldReply(gate, QStringLiteral("delete"), R"({"status":1,"msg":"删除成功"})"));
    showDetail(occurrence("2"));
    ASSERT_TRUE(waitForLoad());
    openMenu();
    ASSERT_TRUE(ui::tap(menuItem(t("删除"))));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    // The deletion must have reached the server before the period is made to vanish, or the test
    // would show an ordinary deletion elsewhere.
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kDeleteEndpoint).size() == 1; }, 5000, "the deletion"));

    server_.on(kModule, kPeriodEndpoint, QJsonObject{{"status", 0}, {"msg", t("时段不存在")}});
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.post("updateRunningRootData");
    center.post("leftCircle", nullptr, {{"groupId", "1000000000007"}, {"reason", 2}});
    EXPECT_EQ(ui::visibleNotices(), QStringList());
    // The reload's answer handled: it ends the loading veil the deletion and the reload put up.
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kPeriodEndpoint).size() == 2 && !schedtest::stillLoading(detail_); },
                            5000, "the reload"));
    spin();
    EXPECT_EQ(ui::visibleNotices(), QStringList());
    // The reload has found the period gone, yet the screen stays open: closing is left to the
    // deletion's own answer.
    EXPECT_EQ(nav_->topViewController(), detail_.data());

    gate->release(QStringLiteral("delete"));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != detail_.data(); }, 5000, "closed"));
    ASSERT_TRUE(server_.waitUntilAllHandled());
    // A period taken as deleted elsewhere closes its screen after one second. Letting that second
    // pass shows that no such timer or notice was started.
    Clock::advance(1000);
    spin();
    EXPECT_EQ(ui::visibleNotices(), QStringList());
    EXPECT_EQ(nav_->viewControllers().size(), 1);
}

// A deletion takes two requests, first the event with its periods and then the deletion itself.
// Either may be refused or lost; each time one notice appears, nothing is posted and the screen
// stays open.
TEST_F(RunActivityMsgTest, FailedDeletionsSayWhyAndKeepTheScreen) {
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    struct Case {
        const char *name;
        QByteArray eventReply;
        int eventHttp;
        QByteArray deleteReply;
        int deleteHttp;
        const char *notice;  // "" for none
        // How many deletion requests are expected: 0 when the event query fails, because the
        // deletion is only sent once the periods are known.
        int deletes;
    };
    // The server's own reason, such as "无权删除该事件", is not shown; a fixed text is. Only a lost
    // deletion reads "网络错误！", while a lost event query reads like a refusal.
    const Case cases[] = {
        {"no periods", R"({"status":0,"msg":"x"})", 200, R"({"status":1})", 200, "删除事件失败！", 0},
        {"refused", R"({"status":1,"data":{"eventTimeEntity":[{"eventTimeId":"3005"}]}})", 200,
         R"({"status":0,"msg":"无权删除该事件"})", 200, "删除事件失败！", 1},
        {"deletion lost", R"({"status":1,"data":{"eventTimeEntity":[{"eventTimeId":"3005"}]}})", 200, "x", 500,
         "网络错误！", 1},
        {"event query lost", "x", 500, R"({"status":1})", 200, "删除事件失败！", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        servePeriod(period("1", "10001"));
        serveCourseware(0);
        server_.on(kModule, kEventEndpoint, c.eventReply, c.eventHttp);
        server_.on(kModule, kDeleteEndpoint, c.deleteReply, c.deleteHttp);
        showDetail(occurrence("1"));
        ASSERT_TRUE(waitForLoad());
        recordPosts();
        openMenu();
        ASSERT_TRUE(ui::tap(menuItem(t("删除"))));
        ASSERT_TRUE(ui::tapAlertAction(t("删除")));
        // Both conditions are needed: before the request goes out nothing is loading either, so
        // the loading state alone could end the wait too early.
        ASSERT_TRUE(ui::waitFor([&] { return !schedtest::stillLoading(detail_) && !requestsTo(kEventEndpoint).isEmpty(); },
                                5000, "answer"));
        spin(8);
        EXPECT_EQ(ui::visibleNotices(), *c.notice ? QStringList{t(c.notice)} : QStringList{});
        EXPECT_EQ(requestsTo(kDeleteEndpoint).size(), c.deletes);
        EXPECT_EQ(nav_->topViewController(), detail_.data());
        EXPECT_TRUE(postedNames().isEmpty());
        EXPECT_FALSE(detail_->isDelete());
        delete window_;
        window_ = nullptr;
        posts_.clear();
        // Drops this round's observer, since recordPosts() registers a new one in the next round.
        NotificationCenter::reset();
        server_.clearRequests();
        spin();
        Clock::advance(3000);
    }

    // Cancelling the sheet deletes nothing.
    servePeriod(period("1", "10001"));
    showDetail(occurrence("1"));
    ASSERT_TRUE(waitForLoad());
    openMenu();
    ASSERT_TRUE(ui::tap(menuItem(t("删除"))));
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    spin();
    EXPECT_EQ(detail_->shownMenu(), nullptr);
    EXPECT_TRUE(requestsTo(kEventEndpoint).isEmpty());
}

// A system course has no "编辑", and a tap on its "删除" goes straight to the event query and the
// deletion without asking. This differs from the Enter key, which deletes nothing there.
TEST_F(RunActivityMsgTest, ASystemCourseDeletesWithoutASheet) {
    servePeriod(period("2", "0", "1"));
    server_.on(kModule, kEventEndpoint,
               QJsonObject{{"status", 1}, {"data", QJsonObject{{"eventTimeEntity", QJsonArray{QJsonObject{{"eventTimeId", "3005"}}}}}}});
    server_.on(kModule, kDeleteEndpoint, QJsonObject{{"status", 1}});
    showDetail(occurrence("2"));
    ASSERT_TRUE(waitForLoad());
    EXPECT_TRUE(detail_->ifSystmeCouse());
    openMenu();
    ASSERT_EQ(detail_->shownMenu()->buttons().size(), 1);
    ASSERT_TRUE(ui::tap(menuItem(t("删除"))));
    // Checked right after the tap, before the screen closes, when a sheet would be up if one had
    // been opened.
    EXPECT_EQ(ui::visibleAlert(), nullptr);
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != detail_.data(); }, 5000, "closed"));
    EXPECT_EQ(requestsTo(kDeleteEndpoint).size(), 1);
}

// A management event's owner gets three sources to add from; an activity, here seen by a member
// who may add too, offers only the camera and the photos.
TEST_F(RunActivityMsgTest, TheAddSheetOffersSharedResourcesExceptForActivities) {
    for (const auto &[type, owner, actions] :
         {std::tuple{"1", "10001", QStringList{t("拍照"), t("照片"), t("共享课程资源"), t("取消")}},
          std::tuple{"4", "10002", QStringList{t("拍照"), t("照片"), t("取消")}}}) {
        SCOPED_TRACE(type);
        servePeriod(period(type, owner));
        showDetail(occurrence(type));
        ASSERT_TRUE(waitForLoad());
        ASSERT_TRUE(ui::tap(addButton()));
        const ui::AlertInfo sheet = ui::readAlert();
        ASSERT_TRUE(sheet.present);
        // The order is compared as well, with "取消" last.
        EXPECT_EQ(sheet.actions, actions);
        // The sheet is closed before the window is deleted, so that it does not stay up into the
        // next round.
        ASSERT_TRUE(ui::tapAlertAction(t("取消")));
        delete window_;
        window_ = nullptr;
        spin();
    }
}
