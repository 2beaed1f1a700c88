// The resume hub and its public switch, the resume editor in its four modes (titles, bar
// buttons, sections, footers, folds kept over reloads), the completeness check and the three
// submissions, the name editor, and the remembered pass of the check across sign-out.

#include "JobsFixture.h"
#include "LoadFailure.h"
#include "ReplyGate.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "core/AppDelegate.h"
#include "core/QX_UserLoginEntity.h"
#include "jobs/QX_FindJobEditMyResumeController.h"
#include "me/honours/QX_AwardDetailController.h"
#include "me/status/QX_JobController.h"
#include "me/status/QX_StatusEditorScreen.h"
#include "jobs/QX_FindJobEditMyResumeTableView.h"
#include "jobs/QX_FindJobEditNameController.h"
#include "jobs/QX_FindJobJobBeansController.h"
#include "jobs/QX_FindJobMyResumeController.h"
#include "jobs/QX_FindJobPreviewMyResumeController.h"
#include "jobs/QX_FindJobMySkillsAndMyHobbyView.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/ui/Keyboard.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_IndexPathSwitch.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/QX_SelectedView.h"

#include <QAbstractButton>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace jobstest;

namespace {

// The module that takes changes to the person, such as name and sex; the resume, the job intention
// and the applications go to kHrModule.
const QString kPersonalModule = QStringLiteral("lomira-personal-mobile2");
// The notice for a failed load of the resume, a failed read or write of the hub's switch and a
// failed job application. The tutor submissions, the name editor and the intention form say
// "数据请求失败！" instead, so the two texts are not interchangeable in these tests.
const QString kLoadFailed = QStringLiteral("数据加载失败，请稍后再试");

// The data of a reply that passes the completeness check. Tests take something away or swap it in
// their own copy. "西北大学" doubles as the sign that the rows have loaded, politicalName "3" is a
// position counted from 1 in the list of political statuses, and the ids 41 and 77 are what the
// record screens are opened with.
QJsonObject completeResume() {
    return QJsonObject{
        {"spinfoBean", QJsonObject{{"name", "周远"},
                                   {"sex", "男"},
                                   {"phone", "13800000000"},
                                   {"birthDate", "1998-04-02"},
                                   {"education", "大学本科"},
                                   {"currentAddress", "陕西省西安市雁塔区"},
                                   {"politicalName", "3"}}},
        {"jobBean", QJsonObject{{"industryName", "互联网/IT"},
                                {"jobType", "全职"},
                                {"job", "软件工程师"},
                                {"money", "8000-10000元"},
                                {"industry", "01"}}},
        {"educationList", QJsonArray{QJsonObject{{"beginTime", "2016-09-01"}, {"school", "西北大学"},
                                                  {"statusCategory", "1"}, {"vitaeId", "41"}}}},
        {"honorPraiseList", QJsonArray{QJsonObject{{"grantTime", "2019-06-01"}, {"grantUnits", "陕西省教育厅"},
                                                    {"honorId", "77"}}}},
        {"skillStrs", "C++,Qt"}};
}

// Wraps data the way a successful reply does. The status has to be the number 1: the replies below
// show that a text or a missing status counts as a failure. Without data it carries an empty
// object.
QJsonObject ok(const QJsonValue &data = QJsonObject{}, const QString &msg = {}) {
    return QJsonObject{{"status", 1}, {"msg", msg}, {"data", data}};
}

// Replies of the wrong shape or a refusal: whatever reads them gives up with the screen's
// failure text.
struct BadReply {
    const char *what;
    QByteArray body;
    int http;
};
// Five of the six arrive with HTTP 200, so a reader that went by the HTTP status alone would take
// them for answers. The tests run the whole table against each endpoint they put to the proof, and
// their request counts rely on its size.
const BadReply kBadReplies[] = {
    {"error status", R"({"status":0,"msg":"服务器忙"})", 200},
    {"status as text", R"({"status":"abc","msg":"x","data":{}})", 200},
    {"no status", R"({"msg":"x","data":{}})", 200},
    {"a list, not an object", "[1,2]", 200},
    {"not JSON", "<html>busy</html>", 200},
    {"HTTP 500", "{}", 500},
};

// Reads the first label of the headers named sectionHeader0 to sectionHeader6. A mode with fewer
// sections has no widget for the higher numbers, and those are skipped, so the size of the result
// is the number of sections, 4 or 7. A header must hold at least one label for first() to be
// valid.
QStringList sectionTitles(QX_FindJobEditMyResumeTableView *list) {
    QStringList titles;
    for (int i = 0; i < 7; ++i) {
        if (auto *header = list->findChild<QWidget *>(QStringLiteral("sectionHeader%1").arg(i))) {
            titles << header->findChildren<QLabel *>().first()->text();
        }
    }
    return titles;
}

// Drags the list as a finger would until `widget` is on screen, and hands it back.
template <typename T>
T *reveal(T *widget) {
    // A null from findChild() passes through unscrolled, so a caller's own check can report the
    // missing widget.
    if (widget) {
        ui::scrollIntoView(widget);
    }
    return widget;
}

// Looks the button up and scrolls to it on every call, so a test that asks again before a tap
// depends neither on a pointer kept over a reload nor on where the list was left. Null where the
// list has no confirm button, as in mode 0.
QPushButton *confirmOf(QX_FindJobEditMyResumeController *editor) {
    return reveal(editor->editTableView()->findChild<QPushButton *>("ensureButton"));
}

// The jobs fixture with the personal module added and the tabs shown. The editor opens on the
// first tab above its plain first screen, so a stack of 2 means the editor is still there and a
// stack of 1 means it has been left.
class ResumeTest : public JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        // Names the jobs module again beside the personal one, so one write carries both
        // addresses.
        ASSERT_TRUE(QX_ModuleTable::write({{kHrModule, server_.moduleUrl(kHrModule)},
                                           {kPersonalModule, server_.moduleUrl(kPersonalModule)}}));
        showTabs();
    }

    // Opens the editor in one of its modes: 0 edits the user's own resume, 1 is the tutor resume
    // with its introduction, 2 applies for a tutor's guidance and needs guideId, 3 applies for a
    // job and needs jobId. The fields are set before the push, so they are in place by the time
    // the screen is shown.
    QX_FindJobEditMyResumeController *openEditor(qint64 mode, const QString &jobId = {}, const QString &guideId = {}) {
        auto *editor = new QX_FindJobEditMyResumeController;
        editor->editType = mode;
        editor->jobId = jobId;
        editor->guideId = guideId;
        nav_->pushViewController(editor, false);
        ui::spin();
        return editor;
    }

    // Waits for both signs: the text alone may still stand from before a reload, and the cover
    // alone may be missing before it has come up. The whole screen is searched, not the given
    // editor, so the text must be one that nothing else on screen shows.
    bool waitForRows(QX_FindJobEditMyResumeController *editor, const QString &text) {
        return ui::waitFor([&] { return ui::visibleTexts().contains(text) && !ui::find<QPushButton>("loadingCover"); },
                           5000, "rows shown");
        Q_UNUSED(editor)
    }

    // The editor of a complete resume with these skill and hobby tags, open with its rows shown;
    // its two tag views, skills first.
    QList<QX_FindJobMySkillsAndMyHobbyView *> openWithTags(const QStringList &skills, const QStringList &hobbies) {
        // The tags travel as one text with commas between them, so a tag in these lists must not
        // contain one. The hobbies have a field of their own, favoriteStrs.
        QJsonObject resume = completeResume();
        resume["skillStrs"] = skills.join(",");
        resume["favoriteStrs"] = hobbies.join(",");
        server_.on(kHrModule, "queryownresume.json", ok(resume));
        editor_ = openEditor(0);
        EXPECT_TRUE(waitForRows(editor_, "西北大学"));
        return editor_->editTableView()->findChildren<QX_FindJobMySkillsAndMyHobbyView *>();
    }

    // Lets requests still on their way arrive before counting, which is what makes a count of 0
    // mean that nothing was sent. The count runs from the start of the test or from the last
    // clearRequests().
    int sentCount(const QString &module, const QString &endpoint) {
        EXPECT_TRUE(server_.waitUntilAllArrived());
        return server_.requests(module, endpoint).size();
    }

    static QString form(const TestServer::Request &request, const QString &key) {
        for (const auto &field : request.form) {
            if (field.first == key) {
                return field.second;
            }
        }
        return QStringLiteral("<none>");
    }

    // The editor openWithTags() opened.
    QX_FindJobEditMyResumeController *editor_ = nullptr;
};

// ---- the completeness rule ----

TEST(ResumeCompleteness, TheThirteenTestsInOrder) {
    // The rules run in a fixed order and the first broken one gives the message: name, sex, the
    // other personal fields, then the job intention. The case that lacks both the address and the
    // intention shows the order, as it gets the message for the basic information.
    const QString name = "简历中姓名信息不完善,请尽快完善!";
    const QString sex = "简历中性别信息不完善,请尽快完善!";
    const QString basic = "简历中基本信息不完善,请尽快完善!";
    const QString intention = "简历中求职意向信息不完善,请尽快完善!";
    const struct {
        const char *what;
        // Works on copies of the two records, or takes a whole record out of the resume.
        std::function<void(QJsonObject &spinfo, QJsonObject &job, QJsonObject &resume)> change;
        QString message;
    } cases[] = {
        {"no personal record", [](auto &, auto &, auto &r) { r.remove("spinfoBean"); }, name},
        {"no name", [](auto &s, auto &, auto &) { s.remove("name"); }, name},
        {"blank name", [](auto &s, auto &, auto &) { s["name"] = "  "; }, name},
        {"no sex", [](auto &s, auto &, auto &) { s.remove("sex"); }, sex},
        {"no phone", [](auto &s, auto &, auto &) { s.remove("phone"); }, basic},
        {"no birth date", [](auto &s, auto &, auto &) { s.remove("birthDate"); }, basic},
        {"no education", [](auto &s, auto &, auto &) { s.remove("education"); }, basic},
        {"no address, no intention either", [](auto &s, auto &, auto &r) { s.remove("currentAddress"); r.remove("jobBean"); }, basic},
        {"no intention", [](auto &, auto &, auto &r) { r.remove("jobBean"); }, intention},
        {"no industry name", [](auto &, auto &j, auto &) { j.remove("industryName"); }, intention},
        {"no job type", [](auto &, auto &j, auto &) { j.remove("jobType"); }, intention},
        {"no job", [](auto &, auto &j, auto &) { j.remove("job"); }, intention},
        {"no money", [](auto &, auto &j, auto &) { j.remove("money"); }, intention},
        {"no industry", [](auto &, auto &j, auto &) { j.remove("industry"); }, intention},
        {"complete", [](auto &, auto &, auto &) {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject resume = completeResume();
        // toObject() returns copies, so changes reach the resume when the records are put back
        // below. A record the case removed must stay out: putting it back would turn "no personal
        // record" into a complete resume.
        QJsonObject spinfo = resume["spinfoBean"].toObject();
        QJsonObject job = resume["jobBean"].toObject();
        c.change(spinfo, job, resume);
        if (resume.contains("spinfoBean")) {
            resume["spinfoBean"] = spinfo;
        }
        if (resume.contains("jobBean")) {
            resume["jobBean"] = job;
        }
        // A text that none of the cases expects, so a callback that is not called cannot pass for
        // the complete case with its empty message. The checks follow without a wait, so the judge
        // has to answer before it returns.
        QString message = "<not called>";
        bool passed = false;
        int calls = 0;
        QX_FindJobServers::judgeResumeWithEntity(QX_FindJobMyResumeEntity::fromReply(resume),
                                                 [&](const QString &m, bool p) {
                                                     message = m;
                                                     passed = p;
                                                     ++calls;
                                                 });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(message, c.message);
        // A pass comes with an empty message and a failure with a text; the two must not disagree.
        EXPECT_EQ(passed, c.message.isEmpty());
    }
}

// ---- the display model ----

TEST(ResumeEditorRows, SectionsAndRowsByMode) {
    const QX_FindJobMyResumeEntity resume = QX_FindJobMyResumeEntity::fromReply(completeResume());
    // Modes 0 and 3 show the full resume, seven sections with eleven basic rows; modes 1 and 2
    // show four sections and seven basic rows, with another label for the phone.
    const struct {
        qint64 mode;
        int sections;
        int basicRows;
        QString phoneLabel;
    } cases[] = {{0, 7, 11, "电话号码"}, {1, 4, 7, "联系电话"}, {2, 4, 7, "联系电话"}, {3, 7, 11, "电话号码"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QX_FindJobServers servers(c.mode);
        EXPECT_EQ(servers.getFindJobEditMyResumeOldViewMessage().size(), c.sections);
        const QX_FindJobEditResumeModel model =
            QX_FindJobServers::editResumeRows(c.mode, resume, {"中共党员", "共青团员", "群众"});
        // value() gives an empty list for a title that is not there, so the size is asserted
        // before rows are taken by position: 3 is the phone, 5 the political status.
        const auto basic = model.sections.value("基本资料");
        ASSERT_EQ(basic.size(), c.basicRows);
        EXPECT_EQ(basic.at(3).title, c.phoneLabel);
        EXPECT_EQ(basic.at(3).value, "13800000000");
        // The stored "3" counts from 1 and so picks the third of the three names handed in. Read
        // as an index from 0 it would fall off the end of the list.
        EXPECT_EQ(basic.at(5).value, "群众");
        EXPECT_EQ(model.name, "周远");
        EXPECT_EQ(model.sex, "男");
        // Before the first load every mode shows the eleven-row skeleton.
        const auto skeleton = servers.getFindJobEditMyResumeViewMessageWith({}).sections.value("基本资料");
        // This holds for modes 1 and 2 too, where the loaded rows are seven. The skeleton's label
        // ends in a colon, a difference that a later test uses to tell loaded rows from the
        // skeleton.
        ASSERT_EQ(skeleton.size(), 11);
        EXPECT_EQ(skeleton.last().title, "出生地:");
    }
}

TEST(ResumeEditorRows, MoneyAndPoliticalStatus) {
    QJsonObject reply = completeResume();
    QJsonObject spinfo = reply["spinfoBean"].toObject();
    spinfo.remove("politicalName");
    reply["spinfoBean"] = spinfo;
    const auto model = QX_FindJobServers::editResumeRows(0, QX_FindJobMyResumeEntity::fromReply(reply), {"中共党员"});
    // The row adds "/月" to the stored pay, so "8000-10000元" shows as "8000-10000元/月".
    EXPECT_EQ(model.sections.value("求职意向").at(0).value, "8000-10000元/月");
    // No position, no name: never the list's first status in place of an unknown one.
    EXPECT_EQ(model.sections.value("基本资料").at(5).value, "");
    // With no pay the suffix is left off too: the row is empty rather than a lone "/月".
    QJsonObject noMoney = completeResume();
    QJsonObject job = noMoney["jobBean"].toObject();
    job.remove("money");
    noMoney["jobBean"] = job;
    EXPECT_EQ(QX_FindJobServers::editResumeRows(0, QX_FindJobMyResumeEntity::fromReply(noMoney), {}).sections.value("求职意向").at(0).value,
              "");
}

// ---- the hub ----

TEST_F(ResumeTest, HubReadsTheSwitchAndWritesItsChanges) {
    // The state travels as text, "0" for closed and "1" for open. It has to be a text: the next
    // test sends the number 0 and expects a failed read.
    server_.on(kHrModule, "queryjobintention.json", ok(QJsonObject{{"intentionId", "5"}, {"isOpen", "0"}}));
    server_.on(kHrModule, "isopenjob.json", ok(QJsonObject{}, "设置成功"));
    auto *hub = new QX_FindJobMyResumeController;
    nav_->pushViewController(hub, false);
    QX_IndexPathSwitch *toggle = hub->allKindViews()->resumeSwitch();
    ASSERT_TRUE(toggle);
    // The switch is enabled once the state has been read, so this wait also marks the end of the
    // read. A tap before it would not test the write.
    ASSERT_TRUE(ui::waitFor([&] { return toggle->isEnabled(); }, 5000, "switch read"));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(ui::visibleTexts().filter("简历").size(), 4);  // title and three rows

    ASSERT_TRUE(ui::tap(toggle));
    EXPECT_EQ(takeNotice(), "设置成功");
    ASSERT_EQ(sentCount(kHrModule, "isopenjob.json"), 1);
    const auto write = server_.requests(kHrModule, "isopenjob.json").first();
    // The whole form is compared, so an extra field or another order fails as well.
    EXPECT_EQ(write.form, (QList<QPair<QString, QString>>{{"userId", "25"}, {"isOpen", "1"}}));
    EXPECT_TRUE(toggle->isOn());
    ui::screenshot("resume-hub");

    // A write taken without words says so in the hub's own.
    server_.on(kHrModule, "isopenjob.json", QByteArray(R"({"status":1})"));
    ASSERT_TRUE(ui::tap(toggle));
    EXPECT_EQ(takeNotice(), "设置成功");
    EXPECT_FALSE(toggle->isOn());
    // Turned on again, so the refused writes below start from a switch that is on.
    ASSERT_TRUE(ui::tap(toggle));
    EXPECT_EQ(takeNotice(), "设置成功");
    EXPECT_TRUE(toggle->isOn());

    // A refused or failed write puts the switch back and says so.
    for (const BadReply &bad : kBadReplies) {
        SCOPED_TRACE(bad.what);
        // Each pass taps a switch that is on and so sends "0"; the failure turns it back on, which
        // is the state the next pass starts from.
        server_.on(kHrModule, "isopenjob.json", bad.body, bad.http);
        ASSERT_TRUE(ui::tap(toggle));
        EXPECT_EQ(takeNotice(), kLoadFailed);
        EXPECT_TRUE(toggle->isOn());
        EXPECT_EQ(form(server_.requests(kHrModule, "isopenjob.json").last(), "isOpen"), "0");
    }
}

// The switch shows only a state the server said: none while the read is on its way, and after a
// failed read a retry text in its place, whole, which a tap reads again.
TEST_F(ResumeTest, AFailedReadShowsNoSwitchAndATapOnTheFailureReadsAgain) {
    // Replies that fail the hub's read in particular. The first carries a usable state beside a
    // bad status, and that state must not be shown; a state that is a number or blank counts as
    // none.
    const struct {
        const char *what;
        QByteArray body;
        int http;
    } cases[] = {{"status as text with a state", R"({"status":"abc","data":{"isOpen":"1"}})", 200},
                 {"data a list", R"({"status":1,"data":[1]})", 200},
                 {"no state", R"({"status":1,"data":{"intentionId":"5"}})", 200},
                 {"the state a number", R"({"status":1,"data":{"isOpen":0}})", 200},
                 {"the state blank", R"({"status":1,"data":{"isOpen":" "}})", 200}};
    QList<BadReply> replies(std::begin(kBadReplies), std::end(kBadReplies));
    for (const auto &c : cases) {
        replies.append({c.what, c.body, c.http});
    }
    // Declared outside the loop because the reply handlers hold a reference to it.
    ReplyGate gate;
    for (const auto &c : replies) {
        SCOPED_TRACE(c.what);
        // Held before the screen is pushed, so the reply cannot come until the checks of the
        // waiting state are done.
        gate.hold("read");
        server_.on(kHrModule, "queryjobintention.json", [&gate, &c](const TestServer::Request &) {
            gate.waitWhileHeld("read");
            LoopbackServer::Reply reply;
            reply.status = c.http;
            reply.body = c.body;
            return reply;
        });
        auto *hub = new QX_FindJobMyResumeController;
        nav_->pushViewController(hub, false);
        QX_IndexPathSwitch *toggle = hub->allKindViews()->resumeSwitch();
        QX_FieldButton *row = hub->allKindViews()->rowWithTag(QX_FindJobAllKindView::kProfessionTag);
        ASSERT_TRUE(toggle && row);
        // The request has reached the server and its reply is waiting at the gate. The count
        // starts from 0 in each pass because the loop ends by clearing the requests.
        ASSERT_TRUE(server_.waitForRequests(1));
        ui::spin();
        EXPECT_FALSE(toggle->isVisible()) << "no state while the read is on its way";
        EXPECT_EQ(row->rightTf()->text(), "");
        gate.release("read");
        EXPECT_EQ(takeNotice(), kLoadFailed);
        EXPECT_FALSE(toggle->isVisible()) << "no state after a failed read";
        EXPECT_EQ(row->rightTf()->text(), "加载失败，点击重试");
        EXPECT_TRUE(row->rightTf()->isVisible());
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        EXPECT_EQ(nav_->topViewController(), hub) << "the hub stays";
        // Compares addresses, not text: in the first pass both sides are the same pointer, so one
        // picture is taken for the whole table.
        if (c.what == replies.first().what) {
            ui::screenshot("resume-hub-read-failed");
        }

        // A tap on the failure reads again; the state it brings shows.
        server_.on(kHrModule, "queryjobintention.json", ok(QJsonObject{{"isOpen", "0"}}));
        ASSERT_TRUE(ui::tap(row, row->rightTf()->geometry().center()));
        ASSERT_TRUE(ui::waitFor([&] { return toggle->isVisible(); }, 5000, "switch read again"));
        // The failed read and the one from the tap. The route was replaced before the tap, so the
        // second read brings a state.
        EXPECT_EQ(server_.requests(kHrModule, "queryjobintention.json").size(), 2);
        EXPECT_TRUE(toggle->isEnabled());
        EXPECT_FALSE(toggle->isOn());
        EXPECT_EQ(row->rightTf()->text(), "");
        // Once the state is known, the row opens nothing and reads nothing.
        ASSERT_TRUE(ui::tap(row, row->rightTf()->geometry().center()));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(server_.requests(kHrModule, "queryjobintention.json").size(), 2);
        EXPECT_EQ(nav_->topViewController(), hub);
        nav_->popViewController(false);
        ui::spin();
        server_.clearRequests();
    }
}

TEST_F(ResumeTest, HubOpensTheEditorAndThePreview) {
    server_.on(kHrModule, "queryjobintention.json", ok(QJsonObject{{"isOpen", "1"}}));
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *hub = new QX_FindJobMyResumeController;
    nav_->pushViewController(hub, false);
    ASSERT_TRUE(ui::waitFor([&] { return hub->allKindViews()->resumeSwitch()->isEnabled(); }, 5000, "switch read"));
    EXPECT_TRUE(hub->allKindViews()->resumeSwitch()->isOn());
    // "公开简历" outside its switch opens nothing.
    ASSERT_TRUE(ui::tap(hub->allKindViews()->rowWithTag(QX_FindJobAllKindView::kProfessionTag), QPoint(40, 22)));
    ui::spin();
    // The tap was at the left of the row, clear of the switch, and the stack is still the tab's
    // first screen and the hub.
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    ASSERT_TRUE(ui::tap(hub->allKindViews()->rowWithTag(QX_FindJobAllKindView::kAddressTag)));
    ASSERT_TRUE(waitForDepth(nav_, 3, "editor"));
    auto *editor = qobject_cast<QX_FindJobEditMyResumeController *>(nav_->viewControllers().last());
    ASSERT_TRUE(editor);
    // Mode 0 is the user's own resume, the one mode without a confirm button.
    EXPECT_EQ(editor->editType, 0);
    nav_->popViewController(false);
    ui::spin();
    ASSERT_TRUE(ui::tap(hub->allKindViews()->rowWithTag(QX_FindJobAllKindView::kKindTypeTag)));
    ASSERT_TRUE(waitForDepth(nav_, 3, "preview"));
    EXPECT_TRUE(qobject_cast<QX_FindJobPreviewMyResumeController *>(nav_->viewControllers().last()));
}

// ---- the editor's modes ----

TEST_F(ResumeTest, EachModeShowsItsTitleButtonsSectionsAndFooter) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    // Cancel and refresh exclude one another: modes 1 and 2 have the cancel button, modes 0 and 3
    // the refresh. The footer is 60 high where it holds just the confirm button and 200 in mode 1,
    // where the introduction is written as well.
    const struct {
        qint64 mode;
        QString jobId, guideId;
        QString title;
        bool cancel, refresh;
        int sections;
        int footerHeight;  // 0: none
        int footerAfter;   // the section (收获荣誉) whose only row the footer follows
    } cases[] = {
        {0, "", "", "编辑简历", false, true, 7, 0, -1},
        {1, "", "", "导师简历", true, false, 4, 200, 3},
        {2, "", "12", "编辑简历", true, false, 4, 60, 3},
        {3, "701", "", "编辑简历", false, true, 7, 60, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        auto *editor = openEditor(c.mode, c.jobId, c.guideId);
        ASSERT_TRUE(waitForRows(editor, "西北大学"));
        EXPECT_TRUE(ui::visibleTexts().contains(c.title));
        EXPECT_EQ(ui::find<QPushButton>("cancelBtn") != nullptr, c.cancel);
        EXPECT_EQ(editor->refreshButton() && editor->refreshButton()->isVisible(), c.refresh);
        QX_FindJobEditMyResumeTableView *list = editor->editTableView();
        EXPECT_EQ(sectionTitles(list).size(), c.sections);
        auto *footer = list->findChild<QWidget *>("resumeFooter");
        EXPECT_EQ(footer ? footer->height() : 0, c.footerHeight);
        if (footer) {
            EXPECT_TRUE(footer->findChild<QPushButton *>("ensureButton")->isEnabled());
            // Rows are named by section and position, so row3_0 is the first row of the fourth
            // section. The honours are section 3 in the short modes and section 6 in the full
            // ones.
            auto *lastRow = list->findChild<QPushButton *>(QStringLiteral("row%1_0").arg(c.footerAfter));
            ASSERT_TRUE(lastRow);
            // bottom() of a QRect is its last line of pixels, so a footer that follows without a
            // gap starts one below it.
            EXPECT_EQ(footer->y(), lastRow->geometry().bottom() + 1);
        }
        ui::screenshot(QStringLiteral("resume-editor-mode%1").arg(c.mode));
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(ResumeTest, AConfirmWithoutItsIdIsDisabled) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    // The mode says which id the submission needs; the other one does not stand in for it.
    const struct {
        qint64 mode;
        QString jobId, guideId;
    } cases[] = {{2, "", ""}, {3, "", ""}, {2, "701", ""}, {3, "", "12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 job '%2' guide '%3'").arg(c.mode).arg(c.jobId, c.guideId).toStdString());
        auto *editor = openEditor(c.mode, c.jobId, c.guideId);
        ASSERT_TRUE(waitForRows(editor, "西北大学"));
        auto *button = confirmOf(editor);
        ASSERT_TRUE(button);
        // The resume has loaded by now, so it is the missing id and not the loading that disables
        // the button.
        EXPECT_FALSE(button->isEnabled());
        nav_->popViewController(false);
        ui::spin();
    }
}

// A guidance application stays one when the opener also set a job id.
TEST_F(ResumeTest, TheModeDecidesWhatTheConfirmSubmits) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    server_.on(kHrModule, "insertTutorGuideApplyInfo.json", ok());
    server_.on(kHrModule, "addjoborcollection.json", ok());
    auto *editor = openEditor(2, "701", "12");
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    // Drops the editor's own load, so the count of 0 for the resume below shows that a guidance
    // application runs no completeness check.
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    EXPECT_EQ(takeNotice(), "申请已经提交等待审核");
    EXPECT_EQ(sentCount(kHrModule, "insertTutorGuideApplyInfo.json"), 1);
    // sentCount() has just waited for the requests on their way, so the two counts from here on
    // need no wait of their own.
    EXPECT_EQ(server_.requests(kHrModule, "addjoborcollection.json").size(), 0);
    EXPECT_EQ(server_.requests(kHrModule, "queryownresume.json").size(), 0);
}

TEST_F(ResumeTest, AFoldAndTheIntroductionSurviveAReload) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *editor = openEditor(1);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    auto *list = editor->editTableView();
    // Typed before the reload, so the check after it shows that a reload keeps a text that has not
    // been submitted yet.
    ui::type(list->findChild<QX_PlaceholderTextView *>("introduction"), "十年教学");
    QWidget *header = reveal(list->findChild<QWidget *>("sectionHeader1"));
    ASSERT_TRUE(ui::tap(header, QPoint(20, 22)));  // left third: fold
    ui::spin();
    EXPECT_TRUE(list->isSectionFolded(1));
    EXPECT_FALSE(ui::visibleTexts().contains("西北大学"));
    ui::screenshot("resume-editor-folded");

    // The count of 1 below is then the reload that "editRefresh" asks for, without the load at
    // opening.
    server_.clearRequests();
    NotificationCenter::defaultCenter().post("editRefresh");
    ASSERT_EQ(sentCount(kHrModule, "queryownresume.json"), 1);
    ASSERT_TRUE(ui::waitFor([] { return !ui::find<QPushButton>("loadingCover"); }, 5000, "reload done"));
    EXPECT_TRUE(list->isSectionFolded(1));
    EXPECT_FALSE(ui::visibleTexts().contains("西北大学"));
    EXPECT_EQ(list->getFooterTextViewText(), "十年教学");

    // Looked up again, as the reload may have put new headers in the list. A header has three
    // parts: the left third folds, the right third opens the edit screen and the middle does
    // nothing.
    header = reveal(list->findChild<QWidget *>("sectionHeader1"));
    ASSERT_TRUE(ui::tap(header, QPoint(header->width() / 2, 22)));  // middle: nothing
    ui::spin();
    EXPECT_TRUE(list->isSectionFolded(1));
    ASSERT_TRUE(ui::tap(header, QPoint(20, 22)));
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
}

// Long and markup-shaped values in every section show as typed, whole or ending in "…" on their
// rows, with no half glyph at either end of a value, all the way down the list.
TEST_F(ResumeTest, LongValuesShowWholeOrEndInAnEllipsisDownTheList) {
    QJsonObject resume = completeResume();
    QJsonObject person = resume["spinfoBean"].toObject();
    // Markup in a value has to appear as typed, tags included; a label that took it for rich text
    // would swallow them.
    person["name"] = QStringLiteral("<b>欧阳</b>周远远远远远远远远远远远远远远远远远远远远");
    person["currentAddress"] = QStringLiteral("陕西省西安市雁塔区科技路10号创业广场B座十二层1201室");
    resume["spinfoBean"] = person;
    QJsonObject intention = resume["jobBean"].toObject();
    intention["job"] = QStringLiteral("嵌入式Linux驱动与实时操作系统软件开发工程师");
    intention["industryName"] = QStringLiteral("互联网/IT,计算机软件,计算机硬件,通信/电信/网络设备,电子技术/半导体");
    resume["jobBean"] = intention;
    resume["educationList"] = QJsonArray{QJsonObject{{"beginTime", "2016-09-01"},
                                                     {"school", "西北大学<i>信息科学与技术学院</i>计算机科学与技术系"},
                                                     {"statusCategory", "1"},
                                                     {"vitaeId", "41"}}};
    resume["skillStrs"] = QStringLiteral("C++,Qt & QML,<b>Linux</b>,") + QString(60, QLatin1Char('x'));
    server_.on(kHrModule, "queryownresume.json", ok(resume));
    auto *editor = openEditor(1);
    ASSERT_TRUE(waitForRows(editor, "西北大学<i>信息科学与技术学院</i>计算机科学与技术系"));
    QX_FindJobEditMyResumeTableView *list = editor->editTableView();
    // Steps down by half a list height, so a row cut at one stop can be whole at the next.
    // std::min() makes the last step land exactly on the end, which ends the loop once that stop
    // has been checked too. A list too short to scroll is checked once, at 0.
    for (int y = 0;; y = std::min(list->maximumContentOffset().y(), y + list->height() / 2)) {
        ui::scrollInStrokes(list, QPoint(0, y));
        ui::spin();
        EXPECT_EQ(ui::textFitProblems(), QStringList()) << y;
        if (y == list->maximumContentOffset().y()) {
            break;
        }
    }
    ui::scrollInStrokes(list, QPoint(0, 0));
    ui::spin();
    ui::screenshot("resume-editor-long-values");
}

// The editor follows a finger, from a row or a section header alike, down to its introduction
// and confirm button, on a 375 x 667 and a 320 x 480 phone; a drag that starts on a header neither
// folds it nor opens its edit screen. At the end every text shows whole (the introduction's
// placeholder wraps to the width of a small phone).
TEST_F(ResumeTest, TheEditorFollowsAFingerToItsConfirmButton) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    for (const QSize size : {QSize(375, 667), QSize(320, 480)}) {
        SCOPED_TRACE(size.height());
        ui::setPhoneSize(size);
        ui::spin();
        auto *editor = openEditor(1);
        ASSERT_TRUE(waitForRows(editor, "西北大学"));
        QX_FindJobEditMyResumeTableView *list = editor->editTableView();
        QWidget *first = list->findChild<QWidget *>("sectionHeader0");
        ASSERT_NE(first, nullptr);
        // Measured against the list and not its content, so the difference after the drag is the
        // movement seen on screen.
        const int before = first->mapTo(list, QPoint(0, 0)).y();
        // Starting 100 above the list's lower edge keeps the finger on the list. The first header
        // has to follow point for point: 200 up under the finger, 200 up on screen.
        const QPoint from(size.width() / 2, list->height() - 100);
        ASSERT_TRUE(ui::drag(list, from, from - QPoint(0, 200)));
        ui::spin();
        EXPECT_EQ(first->mapTo(list, QPoint(0, 0)).y(), before - 200) << "the rows went up with the finger";

        QWidget *header = list->findChild<QWidget *>("sectionHeader1");
        ASSERT_NE(header, nullptr);
        ui::scrollIntoView(header);
        // The spot that folds the section on a tap, so the header has to tell a tap from a drag of
        // 120.
        const QPoint onHeader = header->mapTo(list, QPoint(20, 22));
        ASSERT_TRUE(ui::drag(list, onHeader, onHeader - QPoint(0, 120)));
        ui::spin();
        EXPECT_FALSE(list->isSectionFolded(1));
        EXPECT_EQ(nav_->topViewController(), editor);

        auto *introduction = list->findChild<QX_PlaceholderTextView *>("introduction");
        ASSERT_NE(introduction, nullptr);
        ui::scrollIntoView(introduction);
        EXPECT_TRUE(ui::showsAboveKeyboard(introduction));
        auto *confirm = list->findChild<QPushButton *>("ensureButton");
        ASSERT_NE(confirm, nullptr);
        ui::scrollIntoView(confirm);
        EXPECT_TRUE(ui::showsAboveKeyboard(confirm));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        EXPECT_FALSE(ui::screenshot(QStringLiteral("resume-editor-dragged-to-confirm-%1").arg(size.height())).isEmpty());
        // Back to the first screen, so the next size gets a newly opened editor.
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// The tutor resume's introduction sits at the end of the list: while it is edited the list ends
// above the keyboard (its keys and the introduction's bar), scrolled to that end, and the bar's
// button closes the keyboard and gives the list its full height back.
TEST_F(ResumeTest, TheListShrinksAboveTheKeyboardWhileTheIntroductionIsEdited) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *editor = openEditor(1);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    QX_FindJobEditMyResumeTableView *list = editor->editTableView();
    // 603 is the phone's 667 less the 64 above the list.
    EXPECT_EQ(list->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(list->contentOffset(), QPoint(0, 0));

    auto *introduction = list->findChild<QX_PlaceholderTextView *>("introduction");
    ASSERT_TRUE(introduction);
    EXPECT_EQ(introduction->placeholderLabel()->text(), "请填写个人简介，该介绍会作为新进导师推荐显示（200字以内）");
    // Its lines break where the label's own font puts them: "（200字以内）" is never split as
    // "（20" and "字以内）".
    EXPECT_EQ(ui::drawnLines(introduction->placeholderLabel()).join(QString()),
              "请填写个人简介，该介绍会作为新进导师推荐显示（200字以内）");
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ASSERT_TRUE(ui::tap(reveal(introduction)));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // 216 of keys and 30 for the introduction's bar make 246, so the keyboard starts at 421.
    EXPECT_EQ(Keyboard::shared().frame(), QRect(0, 667 - 216 - 30, 375, 246));
    EXPECT_EQ(list->geometry(), QRect(0, 64, 375, 361));
    // The list has its new height at once, while the scrolling to its end is checked after the
    // clock has passed the keyboard's animation.
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    EXPECT_EQ(list->contentOffset(), list->maximumContentOffset());
    // Guards the check before it, which a list with nothing to scroll would meet at 0.
    EXPECT_GT(list->maximumContentOffset().y(), 0);
    auto *confirm = list->findChild<QPushButton *>("ensureButton");
    // Wholly inside the list's visible part.
    const QRect shown(list->mapToGlobal(QPoint(0, 0)), list->size());
    // The button and the introduction lie inside the list's content, so the rectangles are
    // compared in global coordinates, where the scrolling is already taken into account.
    EXPECT_TRUE(shown.contains(QRect(confirm->mapToGlobal(QPoint(0, 0)), confirm->size())));
    EXPECT_TRUE(shown.contains(QRect(introduction->mapToGlobal(QPoint(0, 0)), introduction->size())));
    ASSERT_TRUE(ui::type(introduction, "十年教学"));
    EXPECT_EQ(list->geometry(), QRect(0, 64, 375, 361));
    ui::screenshot("resume-editor-keyboard");

    QWidget *bar = Keyboard::inputAccessoryView(introduction);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(ui::tap(bar->findChild<QWidget *>("keyboardDismissButton")));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(list->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(list->getFooterTextViewText(), "十年教学");
}

// A section's edit screen that saves with one of its fields focused: its keyboard comes and goes
// while the editor is covered, and the editor reloads where the user left it.
TEST_F(ResumeTest, TheEditorKeepsItsPlaceAfterASaveInASectionScreen) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    QX_FindJobEditMyResumeTableView *list = editor->editTableView();
    // Leaves room beyond 300, so the offset checked at the end is where the user left the list and
    // not where the list ran out.
    ASSERT_GT(list->maximumContentOffset().y(), 400);
    ui::scrollInStrokes(list, QPoint(0, 300));
    ui::spin();

    // A stand-in for a section's edit screen: a field with the keyboard up, then its save.
    auto *section = new ViewController;
    auto *field = new QLineEdit(section);
    field->setGeometry(15, 100, 300, 44);
    nav_->pushViewController(section, false);
    ui::spin();
    ASSERT_TRUE(ui::tap(field));
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    server_.clearRequests();
    // The screen goes while its keyboard is still up and the reload is asked for right after, so
    // the keyboard's leaving and the reload overlap.
    nav_->popViewController(false);
    NotificationCenter::defaultCenter().post("editRefresh");
    ASSERT_EQ(sentCount(kHrModule, "queryownresume.json"), 1);
    ASSERT_TRUE(ui::waitFor([] { return !ui::find<QPushButton>("loadingCover"); }, 5000, "reload done"));
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // The full height again: the other screen's keyboard must leave the covered list neither
    // shortened nor scrolled.
    EXPECT_EQ(list->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(list->contentOffset(), QPoint(0, 300));
}

// Skills and hobbies as tags in "Helvetica-Bold" 14 (a Chinese character is 14 points wide in
// it): each tag coloured by its place in the row, the 32nd taking the first colour again; a tag
// that would not leave 10 points before the right edge (x + width + 10 >= 375) starts a new
// line at x 15, one tag height plus 20 lower.
TEST_F(ResumeTest, TagsAreColouredByTheirPlaceAndWrapAtTheEdge) {
    // Seven short tags, a long one and 25 more short ones make 33, enough to run past the last
    // colour and to reach a fourth line.
    QStringList skills;
    for (int i = 0; i < 7; ++i) {
        skills << "读";
    }
    skills << "一二三四五六七八九十一二三四";  // 14 characters: 183 + 196 + 10 > 375
    for (int i = 0; i < 25; ++i) {
        skills << "写";
    }
    QStringList hobbies{"跑", "跑", "跑", "跑", "跑", "跑", "跑", "一二三四五六七八九十一二"};  // 12 fit
    const QList<QX_FindJobMySkillsAndMyHobbyView *> views = openWithTags(skills, hobbies);
    ASSERT_EQ(views.size(), 2);
    QX_FindJobMySkillsAndMyHobbyView *skillTags = views.at(0);
    QX_FindJobMySkillsAndMyHobbyView *hobbyTags = views.at(1);
    const auto &tags = skillTags->tagButtons();
    ASSERT_EQ(tags.size(), 33);

    for (const auto &tag : tags) {
        // font() returns the font that was asked for, so this holds on a machine that draws
        // another in its place.
        EXPECT_EQ(tag->font().family(), "Helvetica");
        EXPECT_TRUE(tag->font().bold());
        EXPECT_EQ(tag->font().pixelSize(), 14);
    }
    // Line breaking: seven one-character tags, then the long one starts the second line; a tag
    // is 22 high (32 with its margin), so lines are 42 apart.
    const int xs[] = {15, 39, 63, 87, 111, 135, 159};
    // The step of 24 is a one-character tag of 19, which is 14 for the character and 5 more, plus
    // a gap of 5 to the next.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tags.at(i)->geometry(), QRect(xs[i], 10, 19, 32)) << i;
    }
    EXPECT_EQ(tags.at(7)->text(), "一二三四五六七八九十一二三四");
    // 14 characters of 14 make 196, and the same 5 more give 201. The following tag then stands at
    // 15 + 201 + 5 = 221 on this line.
    EXPECT_EQ(tags.at(7)->geometry(), QRect(15, 52, 201, 32));
    EXPECT_EQ(tags.at(8)->pos(), QPoint(221, 52));
    EXPECT_EQ(tags.at(13)->pos(), QPoint(341, 52));
    EXPECT_EQ(tags.at(14)->pos(), QPoint(15, 94));  // 365 + 14 + 10 > 375
    EXPECT_EQ(tags.at(28)->pos(), QPoint(351, 94));
    EXPECT_EQ(tags.at(29)->pos(), QPoint(15, 136));
    const auto &hobbyButtons = hobbyTags->tagButtons();
    ASSERT_EQ(hobbyButtons.size(), 8);
    EXPECT_EQ(hobbyButtons.at(7)->pos(), QPoint(183, 10));  // 183 + 168 + 10 < 375
    // Each row is as high as its tags: the last line's top, a tag's height and 20.
    EXPECT_EQ(skillTags->height(), 136 + 22 + 20);
    EXPECT_EQ(hobbyTags->height(), 10 + 22 + 20);

    // The colours as painted: the top edge of each tag, and white text on it.
    reveal(skillTags);
    // One picture of the whole row. The tags' geometry is relative to that row, so it can be used
    // as pixel positions in the picture.
    const QImage painted = skillTags->grab().toImage();
    // Places 31 and 32 repeat the colours of 0 and 1, so the palette has 31 entries and 30 is the
    // last of them. Place 7 is the long tag that starts a line: a new line does not start the
    // colours again.
    const struct {
        int index;
        QColor colour;
    } colours[] = {{0, QColor(0xeb, 0x61, 0x00)},  {1, QColor(0x63, 0xde, 0xc2)}, {7, QColor(0x12, 0xb5, 0xb0)},
                   {30, QColor(0x20, 0xcb, 0xd4)}, {31, QColor(0xeb, 0x61, 0x00)}, {32, QColor(0x63, 0xde, 0xc2)}};
    for (const auto &c : colours) {
        SCOPED_TRACE(c.index);
        const QRect frame = tags.at(c.index)->geometry();
        // Two pixels below the top edge is above the characters, so the sample is the tag's ground
        // colour.
        EXPECT_EQ(painted.pixelColor(frame.center().x(), frame.top() + 2), c.colour);
        // One fully white pixel is enough, since the edges of the letters blend with the ground.
        // Both loops stop at the first one found.
        bool white = false;
        for (int x = frame.left(); x <= frame.right() && !white; ++x) {
            for (int y = frame.top(); y <= frame.bottom() && !white; ++y) {
                white = painted.pixelColor(x, y) == QColor(Qt::white);
            }
        }
        EXPECT_TRUE(white) << "white title";
    }
    ui::screenshot("resume-editor-tags");
}

// Tags as long as the server takes (40 characters), in English, mixed, unbroken and markup-shaped
// text, end in "…" inside the row on a small, a middling and a large phone; short ones beside them
// stay whole.
TEST_F(ResumeTest, LongTagsEndInAnEllipsisInsideTheRow) {
    // The third skill is 40 times W, a word with nowhere to break, and the second is a single
    // character. The checks at the end of the loop pick these two by their places.
    const QStringList skills = {QStringLiteral("Distributed systems and cloud computing!"), QStringLiteral("读"),
                                QString(40, QLatin1Char('W')),
                                QStringLiteral("嵌入式Linux驱动与实时操作系统软件开发工程师（物联网方向）")};
    const QStringList hobbies = {QStringLiteral("C++/Qt 桌面应用开发与 Linux 嵌入式系统调试与性能优化"),
                                 QStringLiteral("<b>Linux</b> kernel 驱动开发与 <i>调试</i>"), QStringLiteral("跑"),
                                 QStringLiteral("R&D & QA 研发与测试 &lt;tag&gt; 工程实践与团队协作")};
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        ui::setPhoneSize(phone);
        ui::spin();
        // Opened after the change of size, so the tags are laid out for the width the checks below
        // go by.
        const QList<QX_FindJobMySkillsAndMyHobbyView *> views = openWithTags(skills, hobbies);
        ASSERT_EQ(views.size(), 2);
        for (QX_FindJobMySkillsAndMyHobbyView *tags : views) {
            reveal(tags);
            ui::spin();
            for (const auto &tag : tags->tagButtons()) {
                // 15 points stay free at the right, so on the phone of 320 a tag may reach 305 at
                // most.
                EXPECT_LE(ui::rectInWindow(tag).right(), phone.width() - 15) << tag->text().toStdString();
            }
            EXPECT_EQ(ui::textFitProblems(), QStringList());
        }
        const QString drawn = ui::drawnText(views.at(0)->tagButtons().at(2));
        // U+2026 is the ellipsis as one character; three full stops would not match. The leading
        // letters show that the tag was shortened at its end.
        EXPECT_TRUE(drawn.startsWith(QStringLiteral("WWW")) && drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
        EXPECT_EQ(ui::drawnText(views.at(0)->tagButtons().at(1)), QStringLiteral("读"));
        ui::screenshot(QStringLiteral("resume-editor-long-tags-%1").arg(phone.width()));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// A resume that did not come is not an empty resume to edit or submit: the page says it failed,
// and a tap asks again and shows the resume.
TEST_F(ResumeTest, ALoadThatFailsSaysSoOnThePageAndATapAsksAgain) {
    // A good status with data that is missing or not an object. The list even holds a record with
    // a name, which must not be read out of it.
    const struct {
        const char *what;
        QByteArray body;
        int http;
    } cases[] = {{"data a text", R"({"status":1,"data":"x"})", 200},
                 {"data a list", R"({"status":1,"data":[{"spinfoBean":{"name":"周远"}}]})", 200},
                 {"no data", R"({"status":1})", 200}};
    QList<BadReply> replies(std::begin(kBadReplies), std::end(kBadReplies));
    for (const auto &c : cases) {
        replies.append({c.what, c.body, c.http});
    }
    for (const auto &c : replies) {
        SCOPED_TRACE(c.what);
        // Each pass then counts two loads, the failed one at opening and the one from the tap.
        server_.clearRequests();
        server_.on(kHrModule, "queryownresume.json", c.body, c.http);
        auto *editor = openEditor(0);
        EXPECT_EQ(takeNotice(), kLoadFailed);
        // The seven headers are in the list after a failed load as well, so their presence is no
        // sign of a loaded resume; the failure page is what tells the user.
        EXPECT_EQ(sectionTitles(editor->editTableView()).size(), 7);
        QAbstractButton *retry = ui::shownPageFailure(editor->resumeState());
        ASSERT_NE(retry, nullptr);
        ui::screenshot("resume-editor-failed");

        server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
        ASSERT_TRUE(ui::tap(retry));
        ASSERT_TRUE(waitForRows(editor, "西北大学"));
        EXPECT_FALSE(editor->resumeState()->isVisible());
        EXPECT_EQ(server_.requests(kHrModule, "queryownresume.json").size(), 2);
        nav_->popViewController(false);
        ui::spin();
    }
}

// A resume whose fields are missing or numbers where texts are read is still a resume: its rows
// show empty values, never the numbers, and nothing is said.
TEST_F(ResumeTest, MissingFieldsAndNumbersShowAsEmptyValues) {
    // Numbers, a boolean, a list and a text stand where other kinds belong, but the data is an
    // object under a good status, so it is taken as a resume, unlike the replies of the test
    // before.
    server_.on(kHrModule, "queryownresume.json",
               ok(QJsonObject{{"spinfoBean", QJsonObject{{"name", 42}, {"phone", 13800000000.0}, {"email", true}}},
                              {"jobBean", QJsonObject{{"money", 8000}, {"job", QJsonArray{"x"}}}},
                              {"educationList", "西北大学"},
                              {"skillStrs", 5}}));
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "居住地"));  // the loaded rows' label, not the skeleton's "居住地:"
    const QStringList shown = ui::visibleTexts();
    EXPECT_FALSE(shown.contains("居住地:"));
    // The forms these values could take if they were turned into text: the phone in full or as
    // 1.38e+10, the pay with its suffix or without.
    for (const char *number : {"42", "13800000000", "1.38e+10", "8000", "8000/月", "true", "5"}) {
        EXPECT_FALSE(shown.contains(QString::fromUtf8(number))) << number;
    }
    // The skills view comes first; the number 5 gives it no tag rather than a tag "5".
    EXPECT_EQ(editor->editTableView()->findChildren<QX_FindJobMySkillsAndMyHobbyView *>().first()->tagButtons().size(), 0);
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
}

// The refresh goes to the jobs module and the change of sex to the personal module. The save is
// followed by a new load of the resume.
TEST_F(ResumeTest, RefreshAndSexChange) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    server_.on(kHrModule, "refreshjob.json", ok());
    server_.on(kPersonalModule, "updatepersonmsg.json", ok());
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    ASSERT_TRUE(ui::tap(editor->refreshButton()));
    EXPECT_EQ(takeNotice(), "简历刷新成功");

    server_.clearRequests();
    // The tag names do not describe these two rows: kKindTypeTag is the sex here, and kAddressTag,
    // used in the name editor's tests, is the name.
    auto *rows = editor->editTableView()->findChild<QX_FindJobAllKindView *>("nameSexRows");
    ASSERT_TRUE(ui::tap(rows->rowWithTag(QX_FindJobAllKindView::kKindTypeTag)));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "sex sheet"));
    EXPECT_EQ(ui::readAlert().actions, (QStringList{"男", "女", "取消"}));
    ASSERT_TRUE(ui::tapAlertAction("女"));
    // The reload follows the save, so once it is seen the save is on record and needs no wait of
    // its own.
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kHrModule, "queryownresume.json").size() == 1; }, 5000,
                            "reload after the save"));
    const auto save = server_.requests(kPersonalModule, "updatepersonmsg.json");
    ASSERT_EQ(save.size(), 1);
    EXPECT_EQ(save.first().form, (QList<QPair<QString, QString>>{{"userId", "25"}, {"sex", "女"}}));
}

// ---- the submissions ----

TEST_F(ResumeTest, AJobApplicationChecksTheResumeOnceAndIsRememberedForThatUserOnly) {
    // The first confirm meets a resume without a job intention and the second a complete one, so
    // the check is seen both to stop an application and to let one through.
    QJsonObject incomplete = completeResume();
    incomplete.remove("jobBean");
    server_.on(kHrModule, "queryownresume.json", ok(incomplete));
    // The server's own words are not what the user reads: the notice after the application is
    // "申请成功".
    server_.on(kHrModule, "addjoborcollection.json", ok(QJsonObject{}, "投递成功"));
    auto *editor = openEditor(3, "701");
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    int applied = 0;
    // Adds up the statuses it is given, so a second call with status 1 would show as 2. It is set
    // on the first editor and not on the one for the second application.
    editor->applyStatusBlock = [&](int status) { applied += status; };
    auto *confirm = confirmOf(editor);

    ASSERT_TRUE(ui::tap(confirm));
    EXPECT_EQ(takeNotice(), "简历中求职意向信息不完善,请尽快完善!");
    EXPECT_EQ(sentCount(kHrModule, "addjoborcollection.json"), 0);
    // A failed check is not remembered, so the next confirm checks again.
    EXPECT_FALSE(session_->qualifiedResume);

    // The check asks the server anew at each confirm until it has passed, so changing the route is
    // enough; the open editor is not reloaded for it.
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    server_.clearRequests();
    confirm = confirmOf(editor);
    ASSERT_TRUE(ui::tap(confirm));
    ASSERT_TRUE(waitForDepth(nav_, 1, "popped after the application"));
    EXPECT_EQ(takeNotice(), "申请成功");
    EXPECT_EQ(applied, 1);
    // The pass is kept in the session and not in the editor, which is why the next editor can go
    // by it.
    EXPECT_TRUE(session_->qualifiedResume);
    const auto sent = server_.requests(kHrModule, "addjoborcollection.json");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().form,
              (QList<QPair<QString, QString>>{{"userId", "25"}, {"jobId", "701"}, {"operationType", "3"}}));

    // A second application of the run skips the check.
    server_.clearRequests();
    // No applyStatusBlock is set this time, and the application has to go through without one.
    editor = openEditor(3, "702");
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    ASSERT_TRUE(waitForDepth(nav_, 1, "second application"));
    EXPECT_EQ(sentCount(kHrModule, "queryownresume.json"), 1);  // the editor's own load only
    EXPECT_EQ(server_.requests(kHrModule, "addjoborcollection.json").size(), 1);
    // Takes the second application's notice and moves the clock past it before the change of user.
    takeNotice();

    // Signing in as another user forgets the pass.
    QX_UserLoginEntity other;
    // Another id than the fixture's 25: the pass belongs to the user whose resume was checked.
    other.userId = "26";
    session_->signInWithRecord(other);
    EXPECT_FALSE(session_->qualifiedResume);
}

// Two ways to fail after the confirm, in the check's load and in the application itself. Both keep
// the editor on the stack and show the same general text, even though the refusal brings words of
// its own.
TEST_F(ResumeTest, AFailedCheckOrApplicationSaysSoAndStays) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *editor = openEditor(3, "701");
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    // Changed after the editor has loaded, so it is the check that fails and not the opening.
    server_.on(kHrModule, "queryownresume.json", QByteArray("{}"), 500);
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    EXPECT_EQ(takeNotice(), kLoadFailed);
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    server_.on(kHrModule, "addjoborcollection.json", QJsonObject{{"status", 0}, {"msg", "不能重复申请"}});
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    EXPECT_EQ(takeNotice(), kLoadFailed);
    EXPECT_EQ(nav_->viewControllers().size(), 2);
}

// The completeness check and the application with replies of the wrong shape: a check that did
// not come back as a resume says "数据加载失败，请稍后再试" and sends nothing; a resume reply
// without its records fails the check by its first rule; a refused application says the same text
// and stays; an accepted one with odd extras is still accepted.
TEST_F(ResumeTest, BadCheckAndApplicationReplies) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *editor = openEditor(3, "701");
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    int applied = 0;
    editor->applyStatusBlock = [&](int status) { applied += status; };
    // Carries the expected notice, unlike BadReply, since a reply that is a resume with gaps fails
    // by a rule and not as a failed load.
    struct Case {
        QString what;
        QByteArray body;
        int http;
        QString notice;
    };
    QList<Case> checks;
    for (const BadReply &bad : kBadReplies) {
        checks.append({bad.what, bad.body, bad.http, kLoadFailed});
    }
    checks.append({"data a list", R"({"status":1,"data":[1]})", 200, kLoadFailed});
    // An empty object is taken as a resume without records, so the first rule, the one for the
    // name, gives the message.
    checks.append({"no records", R"({"status":1,"data":{}})", 200, "简历中姓名信息不完善,请尽快完善!"});
    // The number is read as no name at all, so the message is that of a missing one, although the
    // sex is there.
    checks.append({"a number for the name", R"({"status":1,"data":{"spinfoBean":{"name":42,"sex":"男"}}})", 200,
                   "简历中姓名信息不完善,请尽快完善!"});
    // Complete but for the pay, which is a number and so counts as missing. This one gets through
    // the personal rules and fails at the job intention.
    checks.append({"a number for the salary",
                   QJsonDocument(QJsonObject{{"status", 1}, {"data", [] {
                                                   QJsonObject resume = completeResume();
                                                   QJsonObject job = resume["jobBean"].toObject();
                                                   job["money"] = 8000;
                                                   resume["jobBean"] = job;
                                                   return resume;
                                               }()}}).toJson(),
                   200, "简历中求职意向信息不完善,请尽快完善!"});
    // One editor serves the whole list: a failed check leaves it open and stores no pass, so the
    // next tap checks again and meets the new reply.
    for (const Case &c : checks) {
        SCOPED_TRACE(c.what.toStdString());
        server_.on(kHrModule, "queryownresume.json", c.body, c.http);
        ASSERT_TRUE(ui::tap(confirmOf(editor)));
        EXPECT_EQ(takeNotice(), c.notice);
        EXPECT_EQ(sentCount(kHrModule, "addjoborcollection.json"), 0);
        EXPECT_FALSE(session_->qualifiedResume);
    }

    // The check passed once: now the application's own replies.
    session_->qualifiedResume = true;
    // With the pass set by hand the confirm goes straight to the application. The resume route
    // still holds the last bad reply of the loop above, which would otherwise stop it before
    // anything is sent.
    for (const BadReply &bad : kBadReplies) {
        SCOPED_TRACE(bad.what);
        server_.on(kHrModule, "addjoborcollection.json", bad.body, bad.http);
        ASSERT_TRUE(ui::tap(confirmOf(editor)));
        EXPECT_EQ(takeNotice(), kLoadFailed);
        EXPECT_EQ(nav_->viewControllers().size(), 2);
    }
    EXPECT_EQ(applied, 0);
    // The status alone decides: a number as message and a list as data do not turn an accepted
    // application into a failure.
    server_.on(kHrModule, "addjoborcollection.json", QByteArray(R"({"status":1,"msg":5,"data":[1]})"));
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    ASSERT_TRUE(waitForDepth(nav_, 1, "applied"));
    EXPECT_EQ(takeNotice(), "申请成功");
    EXPECT_EQ(applied, 1);
}

// Counts what the editor reports: tearcherApplySuccess() after the tutor application of mode 1,
// studentApplySuccess() after the guidance application of mode 2. Having both counters lets a test
// also see that the other one was left alone.
class TutorDelegate final : public QX_FindJobEditMyResumeControllerDelegate {
public:
    void tearcherApplySuccess() override { ++teacher; }
    void studentApplySuccess() override { ++student; }
    int teacher = 0;
    int student = 0;
};

TEST_F(ResumeTest, TheTutorResumeChecksItsIntroduction) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    server_.on(kHrModule, "insertTutorApplyInfo.json", ok());
    TutorDelegate delegate;
    auto *editor = openEditor(1);
    editor->setDelegate(&delegate);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    // Blank counts as empty, and 201 characters are one over the limit. The texts are set
    // directly, as their length matters here and not the typing.
    const struct {
        QString text;
        QString notice;
    } refused[] = {{"", "请填写个人简介"}, {"   ", "请填写个人简介"}, {QString(201, QChar(u'教')), "个人简介内容不可超过200字"}};
    for (const auto &c : refused) {
        editor->editTableView()->findChild<QX_PlaceholderTextView *>("introduction")->setText(c.text);
        ASSERT_TRUE(ui::tap(confirmOf(editor)));
        EXPECT_EQ(takeNotice(), c.notice);
    }
    EXPECT_EQ(sentCount(kHrModule, "insertTutorApplyInfo.json"), 0);

    // Exactly 200 is still accepted, and the text goes out whole in the field supplement.
    const QString accepted(200, QChar(u'教'));
    editor->editTableView()->findChild<QX_PlaceholderTextView *>("introduction")->setText(accepted);
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    // The delegate is told before the editor leaves, so a page that opened the editor hears of the
    // success while it is still covered.
    ASSERT_TRUE(ui::waitFor([&] { return delegate.teacher == 1; }, 5000, "delegate told"));
    EXPECT_EQ(nav_->viewControllers().size(), 2);  // the pop waits a second
    // Read without takeNotice(), which moves the clock by 2100 and would run the delayed pop along
    // with it.
    EXPECT_EQ(ui::visibleNotices(), QStringList{"申请已经提交等待审核"});
    Clock::advance(1000);
    ASSERT_TRUE(waitForDepth(nav_, 1, "pop after a second"));
    const auto sent = server_.requests(kHrModule, "insertTutorApplyInfo.json");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().form, (QList<QPair<QString, QString>>{{"accountId", "25"}, {"supplement", accepted}}));
    EXPECT_EQ(delegate.student, 0);
}

// While the introduction is edited, one tap on "确认" ends the editing and confirms: the press
// does not take the keyboard away under the finger.
TEST_F(ResumeTest, OneTapConfirmsWhileTheIntroductionIsEdited) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    server_.on(kHrModule, "insertTutorApplyInfo.json", ok());
    TutorDelegate delegate;
    auto *editor = openEditor(1);
    editor->setDelegate(&delegate);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    QX_FindJobEditMyResumeTableView *list = editor->editTableView();
    auto *introduction = list->findChild<QX_PlaceholderTextView *>("introduction");
    ASSERT_TRUE(ui::tap(reveal(introduction)));
    ASSERT_TRUE(ui::type(introduction, "十年教学"));
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // A finger's tap: the screen takes in the press before the finger lifts.
    QPushButton *confirm = list->findChild<QPushButton *>("ensureButton");
    // The button was looked up without confirmOf(), whose scrolling could move it. The global
    // position is kept, so a shift of the list is noticed as well as one inside it.
    const QPoint pressedAt = confirm->mapToGlobal(QPoint(0, 0));
    ASSERT_TRUE(ui::press(confirm));
    ui::spin();
    EXPECT_EQ(confirm->mapToGlobal(QPoint(0, 0)), pressedAt) << "the button stays under the finger";
    ui::release();
    ASSERT_TRUE(ui::waitFor([&] { return delegate.teacher == 1; }, 5000, "confirmed"));
    // The tap has ended the editing as well, and the single request below shows that it confirmed
    // once and not twice.
    EXPECT_FALSE(Keyboard::shared().isVisible());
    const auto sent = server_.requests(kHrModule, "insertTutorApplyInfo.json");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().form, (QList<QPair<QString, QString>>{{"accountId", "25"}, {"supplement", "十年教学"}}));
}

TEST_F(ResumeTest, TheTutorGuidanceApplication) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    server_.on(kHrModule, "insertTutorGuideApplyInfo.json", QJsonObject{{"status", 0}});
    TutorDelegate delegate;
    // The guide's id has to be given, as the confirm button is disabled without it in this mode.
    auto *editor = openEditor(2, {}, "12");
    editor->setDelegate(&delegate);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    EXPECT_EQ(delegate.student, 0);

    server_.on(kHrModule, "insertTutorGuideApplyInfo.json", ok());
    // The editor is still open after the refusal, so the same page can send the application again.
    ASSERT_TRUE(ui::tap(confirmOf(editor)));
    ASSERT_TRUE(ui::waitFor([&] { return delegate.student == 1; }, 5000, "delegate told"));
    // Runs the pop, which waits a second after the success.
    Clock::advance(1000);
    ASSERT_TRUE(waitForDepth(nav_, 1, "pop after a second"));
    // The last request, because the refused attempt is on record too.
    EXPECT_EQ(server_.requests(kHrModule, "insertTutorGuideApplyInfo.json").last().form,
              (QList<QPair<QString, QString>>{{"accountId", "25"}, {"guideId", "12"}}));
    EXPECT_EQ(server_.requests(kHrModule, "queryownresume.json").size(), 1);  // no completeness check
}

// Both tutor submissions with replies of the wrong shape: "数据请求失败！", the page is not told,
// the editor stays.
TEST_F(ResumeTest, BadTutorSubmissionReplies) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    TutorDelegate delegate;
    for (const qint64 mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const QString endpoint = mode == 1 ? "insertTutorApplyInfo.json" : "insertTutorGuideApplyInfo.json";
        // The id is there for mode 2, where the confirm button is disabled without it; the tutor
        // application of mode 1 does not send it.
        auto *editor = openEditor(mode, {}, "12");
        editor->setDelegate(&delegate);
        ASSERT_TRUE(waitForRows(editor, "西北大学"));
        // Without an introduction mode 1 stops at its own check and sends nothing, so the bad
        // replies would not be met.
        if (mode == 1) {
            editor->editTableView()->findChild<QX_PlaceholderTextView *>("introduction")->setText("十年教学");
        }
        for (const BadReply &bad : kBadReplies) {
            SCOPED_TRACE(bad.what);
            server_.on(kHrModule, endpoint, bad.body, bad.http);
            ASSERT_TRUE(ui::tap(confirmOf(editor)));
            EXPECT_EQ(takeNotice(), "数据请求失败！");
            EXPECT_EQ(nav_->viewControllers().size(), 2);
        }
        // A request for each bad reply: no failure kept the button from working the next time. The
        // two modes use different endpoints, so nothing has to be cleared between them.
        EXPECT_EQ(server_.requests(kHrModule, endpoint).size(), std::size(kBadReplies));
        nav_->popViewController(false);
        ui::spin();
    }
    EXPECT_EQ(delegate.teacher + delegate.student, 0);
}

// ---- the name editor ----

TEST_F(ResumeTest, TheNameEditorSavesAndAsksBeforeDiscarding) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    // Refused at first, so the failed save is tried before the good one.
    server_.on(kPersonalModule, "updatepersonmsg.json", QJsonObject{{"status", 0}});
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    auto *rows = editor->editTableView()->findChild<QX_FindJobAllKindView *>("nameSexRows");
    ASSERT_TRUE(ui::tap(rows->rowWithTag(QX_FindJobAllKindView::kAddressTag)));
    ASSERT_TRUE(waitForDepth(nav_, 3, "name editor"));
    auto *name = qobject_cast<QX_FindJobEditNameController *>(nav_->viewControllers().last());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->textFileds()->text(), "周远");
    EXPECT_TRUE(ui::visibleTexts().contains("编辑姓名"));

    name->textFileds()->clear();
    // A space before the name and one inside it: the save further down sends the text as typed,
    // without trimming it.
    ui::type(name->textFileds(), " 周 远");
    // Twice, because an alert that was declined has to come up again at the next cancel.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "discard alert"));
        EXPECT_EQ(ui::readAlert().message, "您是否放弃编辑？");
        ASSERT_TRUE(ui::tapAlertAction("取消"));
        ui::spin();
        EXPECT_EQ(nav_->viewControllers().size(), 3);
    }
    ui::screenshot("resume-name-editor");

    // The refused save has to keep the name editor open, the third screen of the stack, so that
    // the name can be sent again.
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    EXPECT_EQ(nav_->viewControllers().size(), 3);

    server_.on(kPersonalModule, "updatepersonmsg.json", ok());
    // From here the first save on record is the accepted one, and the one load of the resume is
    // the reload it causes.
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    ASSERT_TRUE(waitForDepth(nav_, 2, "saved"));
    EXPECT_EQ(server_.requests(kPersonalModule, "updatepersonmsg.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "25"}, {"fullName", " 周 远"}}));
    // "editRefresh" reloads the editor underneath.
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kHrModule, "queryownresume.json").size() == 1; }));
}

// While the name is edited, a tap on the page above the keyboard closes it; the name stays.
TEST_F(ResumeTest, ATapAboveTheKeyboardClosesItInTheNameEditor) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    auto *rows = editor->editTableView()->findChild<QX_FindJobAllKindView *>("nameSexRows");
    ASSERT_TRUE(ui::tap(rows->rowWithTag(QX_FindJobAllKindView::kAddressTag)));
    ASSERT_TRUE(waitForDepth(nav_, 3, "name editor"));
    auto *name = qobject_cast<QX_FindJobEditNameController *>(nav_->viewControllers().last());
    ASSERT_TRUE(name);
    ASSERT_TRUE(ui::tap(name->textFileds()));
    // Typed behind the name that is already there, so the field should read 周远华 after the keyboard
    // has gone.
    ASSERT_TRUE(ui::type(name->textFileds(), "华"));
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    const QRect keys = Keyboard::shared().frame();
    // 187 is the middle of the phone's 375, and 40 above the top of the keyboard's frame is on the
    // page itself.
    ASSERT_TRUE(ui::tap(name, QPoint(187, keys.top() - 40)));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(name->textFileds()->text(), "周远华");
    EXPECT_EQ(nav_->viewControllers().size(), 3);
    // The field itself still takes the focus again.
    ASSERT_TRUE(ui::tap(name->textFileds()));
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

// ---- the job intention form ----

TEST_F(ResumeTest, TheIntentionFormSavesTheCodesOfItsRows) {
    // The form shows names and saves codes. The rows are job type, pay, place, industries and
    // professions. In the two lists a comma follows the last code too: "互联网/IT,教育/培训" becomes
    // "101,105,". The "0" of a full-time job is a code and must not be mixed up with the empty
    // text of a row that has none. A name without a code, such as 不限 or an unknown profession, is
    // saved as empty.
    const struct {
        const char *what;
        QStringList rows;
        QList<QPair<QString, QString>> codes;  // jobType, money, place, industry, professionType
    } cases[] = {
        {"full rows",
         {"全职", "8000-10000元", "西安", "互联网/IT,教育/培训", "软件工程师,Java开发工程师"},
         {{"jobType", "0"}, {"money", "4"}, {"place", "6101"}, {"industry", "101,105,"}, {"professionType", "10101,10102,"}}},
        {"internship, top band", {"实习", "10000元以上", "", "互联网/IT", ""},
         {{"jobType", "2"}, {"money", "5"}, {"place", ""}, {"industry", "101,"}, {"professionType", ""}}},
        {"a new intention: nothing has a code", {"", "", "", "不限", "没有的职位"},
         {{"jobType", ""}, {"money", ""}, {"place", ""}, {"industry", ""}, {"professionType", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QX_FindJobServers servers;
        // The user and the intention's id lead the form and the codes of the rows follow; the
        // comparison covers the order too.
        QList<QPair<QString, QString>> expected{{"userId", "25"}, {"intentionId", "5"}};
        expected += c.codes;
        EXPECT_EQ(servers.jobBeansForm("25", "5", c.rows).fields(), expected);
    }
}

TEST_F(ResumeTest, TheIntentionFormChoosesSavesAndReloadsTheEditor) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    // The id is read from the field jobId of this reply, although the form calls it intentionId
    // when it saves.
    server_.on(kHrModule, "queryjobintention.json", ok(QJsonObject{{"jobId", "5"}, {"isOpen", "1"}}));
    server_.on(kHrModule, "editjobintention.json", ok());
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "西北大学"));
    QWidget *header = reveal(editor->editTableView()->findChild<QWidget *>("sectionHeader0"));
    ASSERT_TRUE(ui::tap(header, QPoint(header->width() - 20, 22)));  // right third: edit
    ASSERT_TRUE(waitForDepth(nav_, 3, "intention form"));
    auto *form = qobject_cast<QX_FindJobJobBeansController *>(nav_->viewControllers().last());
    ASSERT_TRUE(form);
    // The id comes by a request of the form's own once it is open, while its rows come from the
    // resume the editor has already loaded.
    ASSERT_TRUE(ui::waitFor([&] { return form->intentionId() == "5"; }, 5000, "intention id"));
    // The place is empty because the resume in the reply names none.
    EXPECT_EQ(form->currentRows(), (QStringList{"全职", "8000-10000元", "", "互联网/IT", "软件工程师"}));

    ASSERT_TRUE(ui::tap(form->allKindView()->rowWithTag(QX_FindJobAllKindView::kKindTypeTag)));
    auto *sheet = ui::find<QX_SelectedView>("optionSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(ui::visibleTexts().contains("选择类型"));
    ui::screenshot("resume-intention-form");
    // Completing the sheet without choosing anything leaves the second row as it was.
    sheet->completeButtonAction();
    ui::spin();
    EXPECT_EQ(form->currentRows().at(1), "8000-10000元");

    // Unchanged: leaves at once.
    form->allKindView()->exchangeFindJobAddressNameActionWithNameString("兼职");
    // 兼职 now stands in the first row, so the form differs from what it opened with and the cancel
    // button asks. Declining twice shows that the question comes again and that the values are
    // still there to be saved.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "discard alert"));
        ASSERT_TRUE(ui::tapAlertAction("取消"));
        ui::spin();
    }
    server_.clearRequests();
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    ASSERT_TRUE(waitForDepth(nav_, 2, "saved"));
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kHrModule, "queryownresume.json").size() == 1; }, 5000,
                            "editor reloads"));
    // The changed row is saved as the code 1 of 兼职. The untouched rows go out with it, and the
    // empty place as an empty field, so the save carries the whole intention and not just the
    // change.
    EXPECT_EQ(server_.requests(kHrModule, "editjobintention.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "25"}, {"intentionId", "5"}, {"jobType", "1"}, {"money", "4"},
                                              {"place", ""}, {"industry", "101,"}, {"professionType", "10101,"}}));
}

TEST_F(ResumeTest, TheIntentionFormLeavesAtOnceWhenNothingChangedAndSaysWhenASaveFails) {
    server_.on(kHrModule, "queryjobintention.json", QJsonObject{{"status", 0}});
    server_.on(kHrModule, "editjobintention.json", QByteArray("{}"), 500);
    auto *form = new QX_FindJobJobBeansController;
    nav_->pushViewController(form, false);
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    // Put right before the tap, because the save first asks for the id that did not come. With
    // that read still failing, the save meant to fail here would not go out at all.
    server_.on(kHrModule, "queryjobintention.json", ok(QJsonObject{{"jobId", "5"}}));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kHrModule, "editjobintention.json").size() == 1; }));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    // No value was changed, so cancel leaves without the question; a failed save does not count as
    // a change.
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("cancelBtn")));
    ASSERT_TRUE(waitForDepth(nav_, 1, "left without asking"));
}

// The stored intention's id that did not come is asked for again by "完成", and the save follows
// with the id it brought: the user's values never go out as an intention without its id.
TEST_F(ResumeTest, ASaveAfterAFailedIdAsksForTheIdFirst) {
    server_.on(kHrModule, "queryjobintention.json", QByteArray("{}"), 500);
    server_.on(kHrModule, "editjobintention.json", ok());
    auto *form = new QX_FindJobJobBeansController;
    nav_->pushViewController(form, false);
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    form->allKindView()->exchangeFindJobAddressNameActionWithNameString("兼职");

    // Still not there: the notice again, nothing saved, the form and its values stay.
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    // One read when the form opened and one from the tap. Without an id the tap ends there.
    EXPECT_EQ(server_.requests(kHrModule, "queryjobintention.json").size(), 2);
    EXPECT_TRUE(server_.requests(kHrModule, "editjobintention.json").isEmpty());
    EXPECT_EQ(form->currentRows().at(0), "兼职");

    server_.on(kHrModule, "queryjobintention.json", ok(QJsonObject{{"jobId", "5"}, {"isOpen", "1"}}));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
    ASSERT_TRUE(waitForDepth(nav_, 1, "saved"));
    ASSERT_EQ(server_.requests(kHrModule, "editjobintention.json").size(), 1);
    // The id is the second field of the form, after the user. value() gives an empty pair if there
    // is no such field, so the comparison fails instead of reading past the end.
    EXPECT_EQ(server_.requests(kHrModule, "editjobintention.json").first().form.value(1),
              (QPair<QString, QString>{"intentionId", "5"}));
    // The third read is the one that brought the id, and the save followed from the same tap.
    EXPECT_EQ(server_.requests(kHrModule, "queryjobintention.json").size(), 3);
}

// The intention form's load and save with replies of the wrong shape: "数据请求失败！" each time; a
// failed save keeps the form open with the user's values.
TEST_F(ResumeTest, BadIntentionReplies) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    for (const BadReply &bad : kBadReplies) {
        SCOPED_TRACE(bad.what);
        server_.clearRequests();
        server_.on(kHrModule, "queryjobintention.json", bad.body, bad.http);
        server_.on(kHrModule, "editjobintention.json", bad.body, bad.http);
        auto *form = new QX_FindJobJobBeansController;
        nav_->pushViewController(form, false);
        EXPECT_EQ(takeNotice(), "数据请求失败！");
        EXPECT_EQ(form->intentionId(), "");
        form->allKindView()->exchangeFindJobAddressNameActionWithNameString("兼职");
        // The id's read is put right and the save is not, so the tap gets as far as the save and
        // meets the bad reply there.
        server_.on(kHrModule, "queryjobintention.json", ok(QJsonObject{{"jobId", "5"}}));
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>("buttonDone")));
        ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kHrModule, "editjobintention.json").size() == 1; }));
        EXPECT_EQ(takeNotice(), "数据请求失败！");
        EXPECT_EQ(nav_->viewControllers().size(), 2);
        EXPECT_EQ(form->currentRows().at(0), "兼职");
        // Popped through the stack and not by the cancel button, which would ask about the changed
        // value.
        nav_->popViewController(false);
        ui::spin();
    }
}

// A section number means different things by mode: 0 is the job intention in the full resume and
// the basic data in the short one, and the honours are 6 in the one and 3 in the other.
TEST_F(ResumeTest, TheRightThirdOfAHeaderOpensItsEditScreen) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    const struct {
        qint64 mode;
        int section;
        const char *screen;  // null: nothing opens
    } cases[] = {
        {0, 0, "QX_FindJobJobBeansController"}, {0, 1, "QX_BasicInfoController"}, {0, 2, "QX_StatesController"},
        {0, 3, "QX_StatesController"},          {0, 4, "QX_SkillAndHobbyController"}, {0, 5, "QX_SkillAndHobbyController"},
        {0, 6, "QX_AwardController"},           {1, 0, "QX_BasicInfoController"}, {1, 2, "QX_StatesController"},
        {2, 3, "QX_AwardController"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 section %2").arg(c.mode).arg(c.section).toStdString());
        auto *editor = openEditor(c.mode, {}, "12");
        ASSERT_TRUE(waitForRows(editor, "西北大学"));
        QWidget *header = reveal(editor->editTableView()->findChild<QWidget *>(QStringLiteral("sectionHeader%1").arg(c.section)));
        ASSERT_TRUE(ui::tap(header, QPoint(header->width() - 20, 22)));
        ASSERT_TRUE(waitForDepth(nav_, 3, "edit screen"));
        // The class name is compared as text, so the table can list the screens without a cast for
        // each of them.
        EXPECT_STREQ(nav_->viewControllers().last()->metaObject()->className(), c.screen);
        server_.server().clearRoutes();
        server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(ResumeTest, AnHonourRowOpensItsRecordReadOnly) {
    server_.on(kHrModule, "queryownresume.json", ok(completeResume()));
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "陕西省教育厅"));
    // The first row of the seventh section, which holds the honours in mode 0.
    auto *row = reveal(editor->editTableView()->findChild<QPushButton *>("row6_0"));
    ASSERT_TRUE(ui::tap(row));
    ASSERT_TRUE(waitForDepth(nav_, 3, "honour record"));
    auto *detail = qobject_cast<QX_AwardDetailController *>(nav_->viewControllers().last());
    ASSERT_TRUE(detail);
    // The honorId of the resume's entry, handed to the record screen as its grantId.
    EXPECT_EQ(detail->grantId(), "77");
    EXPECT_FALSE(detail->editFlage()) << "read-only";
}

TEST_F(ResumeTest, EducationAndWorkRowsOpenTheirRecordsReadOnly) {
    QJsonObject resume = completeResume();
    // Education entries go by a coded category: 1 opens the education record, 2 the training
    // record, and the 9 of the third entry opens nothing.
    resume["educationList"] = QJsonArray{
        QJsonObject{{"beginTime", "2016-09-01"}, {"school", "西北大学"}, {"statusCategory", "1"}, {"vitaeId", "41"}},
        QJsonObject{{"beginTime", "2020-07-01"}, {"school", "编程训练营"}, {"statusCategory", "2"}, {"vitaeId", "42"}},
        QJsonObject{{"beginTime", "2021-01-01"}, {"school", "未知"}, {"statusCategory", "9"}, {"vitaeId", "43"}}};
    // Work entries carry their category as a text. Full-time and part-time work open the same
    // screen, while 培训 opens nothing when it stands among the work entries.
    resume["workExperienceList"] = QJsonArray{
        QJsonObject{{"worktimeBegin", "2021-03-01"}, {"company", "云启科技"}, {"statusCategory", "全职工作"}, {"vitaeId", "51"}},
        QJsonObject{{"worktimeBegin", "2019-07-01"}, {"company", "书店"}, {"statusCategory", "兼职工作"}, {"vitaeId", "52"}},
        QJsonObject{{"worktimeBegin", "2018-07-01"}, {"company", "某处"}, {"statusCategory", "培训"}, {"vitaeId", "53"}}};
    server_.on(kHrModule, "queryownresume.json", ok(resume));
    // The rows keep the order of the reply, so row2_1 is the second education entry, with the id
    // 42.
    const struct {
        const char *row;
        const char *screen;  // null: nothing opens
        QString statusId;
    } cases[] = {{"row2_0", "QX_EducationController", "41"}, {"row2_1", "QX_TrainingController", "42"},
                 {"row2_2", nullptr, ""},                     {"row3_0", "QX_JobController", "51"},
                 {"row3_1", "QX_JobController", "52"},        {"row3_2", nullptr, ""}};
    auto *editor = openEditor(0);
    ASSERT_TRUE(waitForRows(editor, "云启科技"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(ui::tap(reveal(editor->editTableView()->findChild<QPushButton *>(c.row))));
        ui::spin();
        // There is no screen to wait for in this case, so the events have been run first and the
        // stack must then still end with the editor.
        if (!c.screen) {
            EXPECT_EQ(nav_->viewControllers().size(), 2);
            continue;
        }
        ASSERT_TRUE(waitForDepth(nav_, 3, "record"));
        // The base class the record screens share gives the id and the edit flag; a screen of
        // another kind ends the test here.
        auto *record = qobject_cast<QX_StatusEditorScreen *>(nav_->viewControllers().last());
        ASSERT_TRUE(record);
        EXPECT_STREQ(record->metaObject()->className(), c.screen);
        EXPECT_EQ(record->statusId(), c.statusId);
        EXPECT_FALSE(record->editFlage()) << "read-only";
        // The screen for work has a read-only flag of its own beside the edit flag, and both have
        // to agree.
        if (auto *work = qobject_cast<QX_JobController *>(record)) {
            EXPECT_TRUE(work->isRead());
        }
        nav_->popViewController(false);
        ui::spin();
        // The editor has to show its rows again before the next one is looked up and tapped.
        ASSERT_TRUE(waitForRows(editor, "云启科技"));
    }
}

}  // namespace
