/*
 * Drives the event editor through simulated taps, typing and drags, then compares the posted
 * request, the notices, the posted names and the screen left on top with fixed expectations. A
 * test registers the replies it needs on server_ before the action that asks for them, opens the
 * editor with showCreate or showModify, edits through the helpers of the fixture and saves with
 * tapSave, whose argument counts 1, 2, 3 over successive saves in one test. The sent event is read
 * back through lastSavedEvent, and the notifications through posted_ and postedNames. Notices live
 * on the test clock, so a test that expects a second notice first moves the clock forward.
 */
#include "RunCreatTestSupport.h"

#include "core/refdb/QX_TypeExchange.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NoticeView.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunCreatMoreChoiceView.h"
#include "schedule/calendar/QX_RunSelectUnitController.h"
#include "uikit/QX_KitButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace rct = runcreattest;

namespace {

// Tuesday 26 July 2016, 08:00 to 09:00, as the week grid's slot "+" gives it.
const QX_RunCreatTimeEntity kEditorSlot{"2016-7-26", "08:00", "09:00", false};

// A stored teaching event with a main period and two further periods, as
// "queryEventInfoById.json" answers it.
QJsonObject editorTestStoredEvent() {
    // Builds one stored period; the owner, the event id 77 and the all-day flag are the same for
    // the three periods. The times carry seconds, as loaded, while a save sends "2016-07-25 08:00"
    // without them, so both formats pass through the editor.
    auto period = [](const char *id, const char *begin, const char *end, const char *cycle, const char *place) {
        return QJsonObject{{"accountId", "10001"}, {"eventTimeId", id},    {"eventId", "77"},
                           {"isAllDay", "0"},      {"eventPlace", t(place)}, {"beginDate", begin},
                           {"endDate", end},       {"cycleValue", cycle}};
    };
    // The first array entry becomes the main period and the rest the further ones: 701 is
    // mainPeriod(), 702 is further(0) and 703 is further(1). Type "2" is the number of 授课. Tests
    // name these ids and positions directly, so a new or moved entry changes their expectations.
    return QJsonObject{
        {"accountId", "10001"},
        {"accountName", t("林晓")},
        {"eventName", t("数据结构")},
        {"eventId", "77"},
        {"eventType", "2"},
        {"color", "#5ADBEE"},
        {"eventUnit", t("计算机学院")},
        {"remindWay", "30"},
        {"remark", t("带课本")},
        {"isPublic", "1"},
        {"eventTimeEntity",
         QJsonArray{period("701", "2016-07-25 08:00:00", "2016-09-30 09:35:00", "1,3", "教学楼A201"),
                    period("702", "2016-07-26 14:00:00", "2016-07-26 15:35:00", "", "计算机楼B102"),
                    period("703", "2016-07-29 08:00:00", "2016-07-29 09:35:00", "", "实验中心301")}},
    };
}

// Adds the editing steps that the tests share. The helpers are void functions with ASSERT checks:
// a failed check leaves the helper alone and the test goes on with its next line, so the first
// failure in the log is the one to read.
class RunCreatEditorTest : public rct::EditorTest {
protected:
    // Call it before showModify, which triggers the query. One registration answers repeated
    // loads: the leaving test opens the event twice after a single call.
    void serveStoredEvent(const QJsonObject &event = editorTestStoredEvent()) {
        server_.on(rct::kModule, "queryEventInfoById.json", QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", event}});
    }
    QX_RunCreatActMoreTimeView *mainPeriod() const { return form()->defaultTimeView(); }
    // The index starts at 0 while the notices count from 1, so further(0) is 时段1 on the screen.
    // QList::value gives a null pointer for an index past the end, which lets a test assert that a
    // period was really added. After a removal the later periods move down by one index.
    QX_RunCreatActMoreTimeView *further(int i) const { return form()->moreTimesViewArr().value(i); }
    // Taps the field before typing, so the text goes through the focus a user would give it. It
    // leaves the editing open, unlike typePlace.
    void typeName(const QString &name) {
        ASSERT_TRUE(rct::tapInForm(form(), form()->titField()));
        ASSERT_TRUE(ui::type(form()->titField(), name));
    }
    // Takes the name shown in the sheet, such as 授课, and not the number sent to the server. The
    // type decides whether the organisation row exists, so call this before chooseUnit.
    void chooseType(const QString &type) {
        ASSERT_TRUE(rct::tapRow(form(), form()->actTypeView()));
        ASSERT_TRUE(rct::chooseInSheet(type));
    }
    // Works on the main period and on further ones alike, since both are the same view class. A
    // null period from further() would crash here, so check that the period exists first.
    void typePlace(QX_RunCreatActMoreTimeView *period, const QString &place) {
        ASSERT_TRUE(rct::tapInForm(form(), period->addsField()));
        ASSERT_TRUE(ui::type(period->addsField(), place));
        // Ends the editing, which takes the keyboard away and lets the form go back to its own
        // range before the next tap.
        form()->dismissInputKeyBoard();
    }
    // The organisation chosen through the chooser screen.
    void chooseUnit(const QString &unit) {
        // The reply has to be in place before the row is tapped, because the chooser asks for its
        // list when it opens. It holds exactly one organisation, so a list of size 1 shows that
        // the reply has arrived.
        server_.on(rct::kModule, "queryteachschool.json",
                   QJsonObject{{"status", 1},
                               {"data", QJsonArray{QJsonObject{{"statusId", "1"}, {"school", unit}}}}});
        ASSERT_TRUE(rct::tapRow(form(), form()->unitView()));
        // The cast gives null when the tap opened no chooser and another screen is still on top,
        // which the next check reports instead of a crash.
        auto *chooser = qobject_cast<QX_RunSelectUnitController *>(nav_->topViewController());
        ASSERT_NE(chooser, nullptr);
        // The list is filled by a network reply, so the row to tap does not exist straight after
        // the push. The wait gives up after 5000.
        ASSERT_TRUE(ui::waitFor([&] { return chooser->unitView()->dataArr().size() == 1; }, 5000, "units"));
        rct::settle();
        ASSERT_TRUE(ui::tap(unit));
        rct::settle();
        // Choosing a row must close the chooser and uncover the same editor object, with its
        // edits, not a new one.
        ASSERT_EQ(nav_->topViewController(), editor_);
    }
};

}  // namespace

// Each type's picture: its name in the type row, the organisation row for management and
// teaching, the "公开" row for teaching alone, and the date block below them.
// The place being typed and the row after it ("更多选项") stay above the keyboard and the bar on its
// keys; with the keyboard gone the form is back in its own range.
TEST_F(RunCreatEditorTest, TheEditedPlaceAndTheNextRowStayAboveTheKeyboardAndItsBar) {
    showCreate(kEditorSlot);
    QLineEdit *place = mainPeriod()->addsField();
    ASSERT_TRUE(rct::tapInForm(form(), place));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    rct::settle();
    // Measured after the settle, so that a keyboard still on its way up is not taken as its final
    // place. The expected top is 667 - 216 - 30 = 421 in a window 667 high.
    const int keysTop = Keyboard::shared().frame().top();
    EXPECT_EQ(keysTop, 667 - 216 - 30);
    // Maps the point just under the widget's last pixel row into window coordinates, the system in
    // which keysTop is given. A widget that ends exactly at 421 therefore still counts as visible.
    const auto bottomInWindow = [&](QWidget *widget) {
        return widget->mapTo(widget->window(), QPoint(0, widget->height())).y();
    };
    EXPECT_LE(bottomInWindow(place), keysTop);
    EXPECT_LE(bottomInWindow(mainPeriod()->bottomView()), keysTop) << "the next row shows too";
    // The form starts at y 64 in the window, so a smaller value would mean that the form scrolled
    // too far and pushed the field under the bar.
    EXPECT_GE(place->mapTo(place->window(), QPoint(0, 0)).y(), 64) << "below the navigation bar";
    ui::screenshot("run_creat_editor_place_above_keyboard");
    ASSERT_TRUE(ui::type(place, t("图书馆")));
    form()->dismissInputKeyBoard();
    rct::settle();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // An inset left over from the keyboard would let the form scroll past its end, and an offset
    // beyond the maximum would leave a gap below the content. Both must be gone once editing ends.
    EXPECT_EQ(form()->contentInset().bottom(), 0);
    EXPECT_LE(form()->contentOffset().y(), form()->maximumContentOffset().y());
    EXPECT_EQ(place->text(), t("图书馆"));
}

// On a 320 x 480 phone the new event's form is taller than the window. Its end date is greyed out
// until a weekday repeats, yet a finger that starts a drag on it moves the form there and back; a
// tap on it opens no picker.
TEST_F(RunCreatEditorTest, ADragFromTheGreyedEndDateMovesTheFormOnASmallPhone) {
    // Comes before showCreate, which builds the window at the chosen size.
    ui::setPhoneSize(QSize(320, 480));
    showCreate(kEditorSlot);
    QX_KitButton *endDate = mainPeriod()->stopDateBtn();
    // A disabled Qt button does not handle mouse input itself, which is the condition this test is
    // about. If the button were enabled here, the drag would prove nothing about greyed controls.
    ASSERT_FALSE(endDate->isEnabled());
    // The drag below covers 40 points, so the form needs more than 40 points of scroll range; with
    // less, the offset would be clamped and the exact comparison would fail.
    ASSERT_GT(form()->maximumContentOffset().y(), 40) << "the form is taller than its view";
    // Taken once in window coordinates, before the form moves. The drag goes to the window at this
    // point, as a finger would, and not to a widget that moves along with it.
    const QPoint from = endDate->mapTo(window_, endDate->rect().center());
    ASSERT_LT(from.y(), 480);
    ASSERT_TRUE(ui::drag(window_, from, from - QPoint(0, 40), 6));
    rct::settle();
    EXPECT_EQ(form()->contentOffset(), QPoint(0, 40));
    // The form has scrolled by 40, so the button now sits 40 points higher. Starting at from - 40
    // puts the finger on the greyed button again for the way back.
    ASSERT_TRUE(ui::drag(window_, from - QPoint(0, 40), from, 6));
    rct::settle();
    EXPECT_EQ(form()->contentOffset(), QPoint(0, 0));
    ASSERT_TRUE(ui::tap(endDate));
    rct::settle();
    EXPECT_EQ(rct::visibleOverlay<QX_DateSelectedView>(), nullptr);
}

// Opens a new editor for each type and checks rows, positions and the drawn name. The y of the
// start date follows from the rows above it: 179 with neither extra row, 229 with the organisation
// row (179 + 50), 279 with the public row as well (179 + 100).
TEST_F(RunCreatEditorTest, ScreenshotsOfEachEventType) {
    struct Case {
        const char *type;
        const char *number;
        bool unitRow;
        bool publicRow;
        int startDateY;  // the "开始日期" label in the window
    };
    const Case cases[] = {{"管理", "1", true, false, 229},
                          {"授课", "2", true, true, 279},
                          {"自学", "3", false, false, 179},
                          {"活动", "4", false, false, 179}};
    // Keeps the type row of the earlier cases, so that a later type drawing the same picture is
    // noticed.
    QList<QImage> typeNames;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        showCreate(kEditorSlot);
        chooseType(t(c.type));
        EXPECT_EQ(QX_TypeExchange::getActTypeToNumber(t(c.type)), c.number);
        // The picture is named by the type's number, which keeps the file name in ASCII.
        ui::screenshot(QStringLiteral("run_creat_editor_%1").arg(QString::fromLatin1(c.number)));
        // The crop taken from this picture is fixed in window pixels, x 90 to 344 and y 129 to
        // 158. If the type row moves, these numbers have to move with it.
        const QImage picture = window_->grab().toImage();
        const QStringList texts = ui::visibleTexts();
        EXPECT_EQ(form()->actTypeView()->rigBtn()->text(), t(c.type));
        EXPECT_EQ(texts.contains(t("组织(单位)")), c.unitRow);
        EXPECT_EQ(texts.contains(t("公开")), c.publicRow);
        const QLabel *start = ui::find<QLabel>(t("开始日期"));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->mapTo(window_, QPoint(0, 0)).y(), c.startDateY);
        // The type's name is drawn in the type row.
        const QImage typeRow = picture.copy(90, 129, 255, 30);
        // Counts the dark pixels, those with a grey value below 160; each comparison adds 0 or 1.
        // A row without text gives about 0, so more than 20 shows that a name was really painted,
        // which the button's text() alone cannot tell.
        int ink = 0;
        for (int y = 0; y < typeRow.height(); ++y) {
            for (int x = 0; x < typeRow.width(); ++x) {
                ink += qGray(typeRow.pixel(x, y)) < 160;
            }
        }
        EXPECT_GT(ink, 20);
        // QImage compares by content here, so this fails when two types paint the same row even if
        // their texts differ.
        EXPECT_FALSE(typeNames.contains(typeRow)) << "each type shows its own name";
        typeNames.append(typeRow);
        // The next round builds its own window. The member is cleared because it would otherwise
        // point to the deleted one.
        delete window_;
        window_ = nullptr;
        rct::settle();
    }
}

// ---- Creating ---------------------------------------------------------------------------------

TEST_F(RunCreatEditorTest, CreatedEventIsPostedAsOneJsonFieldThenTheCalendarReloads) {
    // The argument is the status of the save reply: 1 accepts the event, while 0 in the
    // refused-save test leads to the failure notice.
    serveSave(1);
    showCreate(kEditorSlot);
    EXPECT_EQ(editor_->findChild<QLabel *>("titleLab")->text(), t("新事件"));
    EXPECT_TRUE(ui::visibleTexts().contains(t("取消")));
    EXPECT_EQ(form()->geometry(), QRect(0, 64, 375, 667 - 64));
    typeName(t("数据结构实验"));
    // The type goes first, since the organisation row that chooseUnit taps exists for 管理 and 授课
    // but not for the other two types.
    chooseType(t("授课"));
    chooseUnit(t("计算机学院"));
    typePlace(mainPeriod(), t("教学楼A201"));
    // In a new event this row opens the panel with reminder, remark and the add row. Further
    // periods are added from that panel, so it has to be open before addView can be tapped.
    ASSERT_TRUE(rct::tapRow(form(), mainPeriod()->bottomView()));
    QX_RunCreatMoreChoiceView *panel = form()->moreChoiceView();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(rct::tapInForm(form(), panel->remBtn()));
    ASSERT_TRUE(rct::chooseInSheet(t("15分钟")));
    ASSERT_TRUE(rct::tapInForm(form(), panel->comField()));
    ASSERT_TRUE(ui::type(panel->comField(), t("带课本")));
    form()->dismissInputKeyBoard();
    ASSERT_TRUE(rct::tapRow(form(), panel->addView()));
    ASSERT_NE(further(0), nullptr);
    // The days are tapped as 4, then 2, and must be sent as "4,2". Sorting them would break the
    // expected cycleValue.
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->weekdayButton(4)));
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->weekdayButton(2)));
    // The end date is greyed out until a weekday is chosen, so this tap works only after the two
    // above.
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->stopDateBtn()));
    ASSERT_TRUE(rct::pickDate(2016, 8, 25));
    ui::screenshot("run_creat_editor_filled");

    tapSave(1);
    const TestServer::Request request = saves().last();
    EXPECT_TRUE(request.enciphered);
    EXPECT_EQ(request.method, "POST");
    // An event not stored yet has empty ids and an empty owner name. The slot's "2016-7-26" is
    // sent with zeros as 2016-07-26, and 15分钟 becomes "15". The further period takes over the
    // place of the main one. Its end joins the picked date with the unchanged end time: 2016-08-25
    // 09:00.
    const QJsonObject expected{
        {"accountId", "10001"},
        {"delEventTimeids", ""},
        {"eventId", ""},
        {"accountName", ""},
        {"eventName", t("数据结构实验")},
        {"eventType", "2"},
        {"color", "#5ADBEE"},
        {"eventUnit", t("计算机学院")},
        {"remindWay", "15"},
        {"remark", t("带课本")},
        {"eventTimeEntity",
         QJsonArray{QJsonObject{{"accountId", "10001"}, {"eventTimeId", ""}, {"eventId", ""}, {"isAllDay", "0"},
                                {"eventPlace", t("教学楼A201")}, {"beginDate", "2016-07-26 08:00"},
                                {"endDate", "2016-07-26 09:00"}, {"cycleValue", ""}},
                    QJsonObject{{"accountId", "10001"}, {"eventTimeId", ""}, {"eventId", ""}, {"isAllDay", "0"},
                                {"eventPlace", t("教学楼A201")}, {"beginDate", "2016-07-26 08:00"},
                                {"endDate", "2016-08-25 09:00"}, {"cycleValue", "4,2"}}}},
        {"isPublic", "0"},
    };
    // Compares the text as sent, line breaks included. QJsonObject keeps its keys sorted, so the
    // order in the initialiser above does not matter. This local hides the fixture's form() for
    // the rest of the test.
    const QList<QPair<QString, QString>> form{
        {"jsonString", QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Indented))}};
    EXPECT_EQ(request.form, form);
    EXPECT_EQ(lastSavedEvent(), expected);
    // Only the calendar is told (no stored period was removed), then the screen goes back.
    EXPECT_EQ(postedNames(), QStringList{"updateRunningRootData"});
    // A new event has no detail screen to return to, so the calendar comes back on top.
    EXPECT_EQ(nav_->topViewController(), root_);
}

// Uses a slot that is already marked as all day. The flag is sent as "1", yet the times stay in
// the period: 09:30 to 10:30 are not widened to a full day.
TEST_F(RunCreatEditorTest, AllDaySlotAndActivityAreSentAsSuch) {
    serveSave(1);
    showCreate({"2016-8-14", "09:30", "10:30", true});
    typeName(t("社团招新"));
    chooseType(t("活动"));
    typePlace(mainPeriod(), t("中心广场"));
    tapSave(1);
    const QJsonObject sent = lastSavedEvent();
    EXPECT_EQ(sent.value("eventType").toString(), "4");
    EXPECT_EQ(sent.value("color").toString(), "#F67A7A");
    // An activity is sent as public although its form shows no 公开 row, whereas the untouched
    // teaching event above sends "0". The value here therefore follows from the type.
    EXPECT_EQ(sent.value("isPublic").toString(), "1");
    EXPECT_EQ(sent.value("eventUnit").toString(), "");
    // The panel was not opened, so no reminder exists, and it is sent as an empty string, not left
    // out.
    EXPECT_EQ(sent.value("remindWay").toString(), "");
    const QJsonObject period = sent.value("eventTimeEntity").toArray().at(0).toObject();
    EXPECT_EQ(period.value("isAllDay").toString(), "1");
    EXPECT_EQ(period.value("beginDate").toString(), "2016-08-14 09:30");
    EXPECT_EQ(period.value("endDate").toString(), "2016-08-14 10:30");
}

// ---- Modifying --------------------------------------------------------------------------------

TEST_F(RunCreatEditorTest, RemovingAStoredPeriodTellsTheRemindersThenTheCalendar) {
    serveStoredEvent();
    serveSave(1);
    showModify("77", "701");
    // The query carries the user and the event. The second argument of showModify, the period the
    // user came from, is not sent; it matters when the editor closes.
    EXPECT_EQ(server_.requests(rct::kModule, "queryEventInfoById.json").first().query, "userId=10001&eventId=77");
    EXPECT_EQ(editor_->findChild<QLabel *>("titleLab")->text(), t("修改事件"));
    EXPECT_EQ(form()->titField()->text(), t("数据结构"));
    // Three stored periods give one main period and two further ones.
    ASSERT_EQ(form()->moreTimesViewArr().size(), 2);
    ui::screenshot("run_creat_editor_modify");

    // Removing a period takes two steps, the button and the confirmation in the alert. Without the
    // second tap the period stays.
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->deleteBtn()));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    rct::settle();
    // The removal is noted on the client first: the id waits in deleTimeIDs and no request goes
    // out until the user saves.
    EXPECT_EQ(editor_->deleTimeIDs(), QStringList{"702"});
    EXPECT_TRUE(saves().isEmpty());
    tapSave(1);

    const QJsonObject sent = lastSavedEvent();
    EXPECT_EQ(sent.value("delEventTimeids").toString(), "702");
    EXPECT_EQ(sent.value("eventId").toString(), "77");
    EXPECT_EQ(sent.value("accountName").toString(), t("林晓"));
    EXPECT_EQ(sent.value("eventType").toString(), "2");
    EXPECT_EQ(sent.value("remindWay").toString(), "30");
    EXPECT_EQ(sent.value("remark").toString(), t("带课本"));
    EXPECT_EQ(sent.value("isPublic").toString(), "1");
    // The removed period must be absent from the array as well as named in delEventTimeids. 703
    // moves up from third to second place and keeps its own id.
    const QJsonArray periods = sent.value("eventTimeEntity").toArray();
    ASSERT_EQ(periods.size(), 2);
    const QJsonObject main = periods.at(0).toObject();
    EXPECT_EQ(main.value("eventTimeId").toString(), "701");
    EXPECT_EQ(main.value("eventId").toString(), "77");
    // The loaded "2016-07-25 08:00:00" goes back without its seconds.
    EXPECT_EQ(main.value("beginDate").toString(), "2016-07-25 08:00");
    EXPECT_EQ(main.value("endDate").toString(), "2016-09-30 09:35");
    EXPECT_EQ(main.value("cycleValue").toString(), "1,3");
    EXPECT_EQ(periods.at(1).toObject().value("eventTimeId").toString(), "703");
    EXPECT_EQ(periods.at(1).toObject().value("eventPlace").toString(), t("实验中心301"));

    // The order counts: the message about removed periods comes before the calendar's reload. It
    // carries the event id and the list of removed period ids.
    ASSERT_EQ(postedNames(), (QStringList{"RunDeleteActLocalNoti", "updateRunningRootData"}));
    EXPECT_EQ(posted_.first().userInfo.value("eventID").toString(), "77");
    EXPECT_EQ(posted_.first().userInfo.value("userInfo").toStringList(), QStringList{"702"});
    // Back to the detail the editor came from.
    EXPECT_EQ(nav_->topViewController(), detail_);
}

// Counterpart of the test above. There the user came from 701, which was kept, and returned to the
// detail; here the user came from 703 and removes it, so that detail has nothing left to show and
// the calendar is the target.
TEST_F(RunCreatEditorTest, RemovingThePeriodTheUserCameFromReturnsToTheCalendar) {
    serveStoredEvent();
    serveSave(1);
    showModify("77", "703");
    ASSERT_EQ(form()->moreTimesViewArr().size(), 2);
    ASSERT_TRUE(rct::tapInForm(form(), further(1)->deleteBtn()));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    rct::settle();
    tapSave(1);
    EXPECT_EQ(lastSavedEvent().value("delEventTimeids").toString(), "703");
    EXPECT_EQ(posted_.first().userInfo.value("userInfo").toStringList(), QStringList{"703"});
    EXPECT_EQ(nav_->topViewController(), root_);
}

TEST_F(RunCreatEditorTest, APeriodAddedAndRemovedInTheSameEditingIsNotReported) {
    serveStoredEvent();
    serveSave(1);
    // A new period takes its start from the clock, so the time is fixed before one is added: 14:10
    // gives 14:30, not the 08:00 of the main period.
    Clock::setNow(rct::at(2016, 7, 26, 14, 10));
    showModify("77", "701");
    // On the last further period this row adds another one directly, without the panel that the
    // main period's row opens in a new event.
    ASSERT_TRUE(rct::tapRow(form(), further(1)->bottomView()));
    ASSERT_EQ(form()->moreTimesViewArr().size(), 3);
    EXPECT_EQ(further(2)->startimeBtn()->text(), "14:30");
    // The place comes from the main period and not from the period whose row was tapped, which has
    // 实验中心301.
    EXPECT_EQ(further(2)->addsField()->text(), t("教学楼A201"));
    ASSERT_TRUE(rct::tapInForm(form(), further(2)->deleteBtn()));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    rct::settle();
    // The new period has no stored id, so there is nothing for the server to delete and no
    // reminder to withdraw. The save then holds the three stored periods again and tells just the
    // calendar.
    EXPECT_TRUE(editor_->deleTimeIDs().isEmpty());
    tapSave(1);
    EXPECT_EQ(lastSavedEvent().value("delEventTimeids").toString(), "");
    EXPECT_EQ(lastSavedEvent().value("eventTimeEntity").toArray().size(), 3);
    EXPECT_EQ(postedNames(), QStringList{"updateRunningRootData"});
    EXPECT_EQ(nav_->topViewController(), detail_);
}

TEST_F(RunCreatEditorTest, RefusedSaveKeepsTheEditsAndSendsTheRemovedIdsAgain) {
    // The clock is fixed so that the test itself decides when a notice disappears.
    Clock::setNow(rct::at(2016, 7, 26, 10, 0));
    serveStoredEvent();
    serveSave(0);
    showModify("77", "701");
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->deleteBtn()));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    rct::settle();
    tapSave(1);
    // A reply with status 0 shows this text even though an event is being modified. The editor
    // stays open, nothing is posted and the removed period does not come back.
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("创建失败！")});
    EXPECT_EQ(nav_->topViewController(), editor_);
    EXPECT_TRUE(posted_.isEmpty());
    EXPECT_EQ(form()->moreTimesViewArr().size(), 1);

    // Lets the first notice run out; otherwise it would still be in the list when the next one is
    // compared.
    Clock::advance(2100);
    rct::settle();

    // Replaces the reply for the same request. An HTTP error takes another path than status 0 and
    // shows the network notice.
    server_.on(rct::kModule, "insertEventInfo.json", QByteArray("busy"), 503, "text/plain");
    tapSave(2);
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("网络异常")});
    EXPECT_EQ(nav_->topViewController(), editor_);

    serveSave(1);
    tapSave(3);
    // The id of the removed period has survived two failed saves. The names posted over the whole
    // test are exactly these two, so the failures sent no notification.
    EXPECT_EQ(lastSavedEvent().value("delEventTimeids").toString(), "702");
    EXPECT_EQ(postedNames(), (QStringList{"RunDeleteActLocalNoti", "updateRunningRootData"}));
}

// Same failure for a new event: the editor and its input must stay, and the calendar must not be
// told to reload.
TEST_F(RunCreatEditorTest, FailedRequestShowsNetworkError) {
    server_.on(rct::kModule, "insertEventInfo.json", QByteArray("busy"), 503, "text/plain");
    showCreate(kEditorSlot);
    typeName(t("读书"));
    chooseType(t("自学"));
    typePlace(mainPeriod(), t("图书馆"));
    tapSave(1);
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("网络异常")});
    EXPECT_EQ(nav_->topViewController(), editor_);
    EXPECT_TRUE(posted_.isEmpty());
}

TEST_F(RunCreatEditorTest, EventThatDoesNotLoadIsNeverSavedAsANewOne) {
    // Status 0 for the load means that no record arrives and the form stays blank.
    server_.on(rct::kModule, "queryEventInfoById.json", QJsonObject{{"status", 0}, {"msg", t("事件不存在")}});
    serveSave(1);
    showModify("77", "701");
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("数据获取失败！")});
    EXPECT_EQ(form()->titField()->text(), "");
    EXPECT_EQ(form()->typeBtn()->text(), "");
    EXPECT_FALSE(editor_->modifyedEntity());
    // Fills in what a new event of this type needs; 自学 requires no organisation. The save is thus
    // stopped by the missing record and not by an empty field. If it went out, it could create a
    // second event in place of the one being edited.
    typeName(t("班会"));
    chooseType(t("自学"));
    typePlace(mainPeriod(), t("行政楼"));
    // Taps the button directly, as the refusal tests do, because no request may follow. tapSave is
    // used where one is expected.
    ASSERT_TRUE(ui::tap(t("保存")));
    rct::settle(8);
    EXPECT_TRUE(saves().isEmpty());
}

// ---- Refusals shown on the screen -------------------------------------------------------------

TEST_F(RunCreatEditorTest, RefusalsShowTheirMessageAndSendNothing) {
    // A save that slipped through would find a working reply and be recorded, so the check at the
    // end would notice it.
    serveSave(1);
    showCreate(kEditorSlot);
    ASSERT_TRUE(ui::tap(t("保存")));
    rct::settle();
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("请输入事件名称！")});

    // A further period whose repeat day lies outside its days: only its own notice shows.
    Clock::setNow(rct::at(2016, 7, 26, 8, 0));
    showCreate(kEditorSlot);
    typeName(t("项目组讨论"));
    chooseType(t("管理"));
    typePlace(mainPeriod(), t("创新实验室"));
    ASSERT_TRUE(rct::tapRow(form(), mainPeriod()->bottomView()));
    ASSERT_TRUE(rct::tapRow(form(), form()->moreChoiceView()->addView()));
    // The added period begins and ends on 26 July, and button 1 stands for a weekday outside that
    // single day. The organisation that 管理 needs is missing too, but its notice must not show yet:
    // repeat days are checked first.
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->weekdayButton(1)));
    ASSERT_TRUE(ui::tap(t("保存")));
    rct::settle();
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("时段1的重复星期未在起止日期范围内！")});
    Clock::advance(2100);
    rct::settle();
    EXPECT_TRUE(ui::visibleNotices().isEmpty());

    // The same period ending when it starts: a hint 180 points below the centre.
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->weekdayButton(1)));
    // The tap above switched the repeat day off again, so the check moves on to the times. The
    // period starts at 8:00, and picking 8:00 as its end makes both equal.
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->stopTimeBtn()));
    ASSERT_TRUE(rct::pickTime(8, 0));
    ASSERT_TRUE(ui::tap(t("保存")));
    rct::settle();
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("请确认时段1结束时间!")});
    // The centre is expected at 667 / 2 + 180 = 333 + 180 = 513, give or take one point for
    // rounding.
    const QList<NoticeView *> notices = ui::findAll<NoticeView>();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_NEAR(notices.last()->geometry().center().y(), 667 / 2 + 180, 1)
        << notices.last()->geometry().y() << " " << notices.last()->geometry().height();
    Clock::advance(2100);
    rct::settle();

    // Then the organisation of a management event.
    ASSERT_TRUE(rct::tapInForm(form(), further(0)->stopTimeBtn()));
    // An end at 9:00 is valid again, which leaves the missing organisation as the last obstacle.
    ASSERT_TRUE(rct::pickTime(9, 0));
    ASSERT_TRUE(ui::tap(t("保存")));
    rct::settle();
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("创建管理时,请输入组织(单位)!")});
    EXPECT_TRUE(saves().isEmpty());
}

TEST_F(RunCreatEditorTest, SixthFurtherPeriodAndEndsBeforeStartsAreNoticed) {
    Clock::setNow(rct::at(2016, 7, 26, 8, 0));
    showCreate(kEditorSlot);
    ASSERT_TRUE(rct::tapInForm(form(), mainPeriod()->stopTimeBtn()));
    // 7:00 lies before the start at 08:00. The refused pick does not bring back the old 09:00 but
    // sets the end to the start, 08:00, which a save would then refuse.
    ASSERT_TRUE(rct::pickTime(7, 0));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("结束时间不能小于开始时间")});
    EXPECT_EQ(mainPeriod()->stopTimeBtn()->text(), "08:00");
    Clock::advance(2100);
    rct::settle();
    // A repeat day has to be chosen first, since the end date does not react without one.
    ASSERT_TRUE(rct::tapInForm(form(), mainPeriod()->weekdayButton(2)));
    ASSERT_TRUE(rct::tapInForm(form(), mainPeriod()->stopDateBtn()));
    ASSERT_TRUE(rct::pickDate(2016, 7, 20));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("结束日期不能小于开始日期")});
    Clock::advance(2100);
    rct::settle();

    ASSERT_TRUE(rct::tapRow(form(), mainPeriod()->bottomView()));
    ASSERT_TRUE(rct::tapRow(form(), form()->moreChoiceView()->addView()));
    // The panel added the first further period; the loop taps the row of the newest one,
    // further(0) to further(3), and brings the count to 5. The tap on further(4) then has to be
    // refused with the count unchanged.
    for (int i = 1; i < 5; ++i) {
        ASSERT_TRUE(rct::tapRow(form(), further(i - 1)->bottomView()));
    }
    ASSERT_EQ(form()->moreTimesViewArr().size(), 5);
    ASSERT_TRUE(rct::tapRow(form(), further(4)->bottomView()));
    EXPECT_EQ(ui::visibleNotices(), QStringList{t("您最多只能添加5个时段")});
    EXPECT_EQ(form()->moreTimesViewArr().size(), 5);
    ui::screenshot("run_creat_editor_five_periods");
}

// ---- Leaving ----------------------------------------------------------------------------------

TEST_F(RunCreatEditorTest, LeavingAsksOnlyWhenSomethingChanged) {
    // An untouched new event goes at once.
    showCreate(kEditorSlot);
    ASSERT_TRUE(ui::tap(t("取消")));
    rct::settle();
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_EQ(nav_->topViewController(), root_);
    // Each part of this test opens its own window, so the old one is removed first.
    delete window_;
    window_ = nullptr;
    rct::settle();

    // A typed name asks; "取消" keeps everything, "确定" goes.
    showCreate(kEditorSlot);
    typeName(t("班会"));
    ASSERT_TRUE(ui::tap(t("取消")));
    rct::settle();
    ui::AlertInfo alert = ui::readAlert();
    ASSERT_TRUE(alert.present);
    EXPECT_EQ(alert.title, t("提示"));
    EXPECT_EQ(alert.message, t("是否放弃编辑？"));
    // 取消 now stands both on the navigation bar and in the alert. tapAlertAction addresses the one
    // in the alert, ui::tap the one behind it.
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    rct::settle();
    EXPECT_EQ(nav_->topViewController(), editor_);
    EXPECT_EQ(form()->titField()->text(), t("班会"));
    // Staying did not accept the input, so leaving again has to ask again.
    ASSERT_TRUE(ui::tap(t("取消")));
    rct::settle();
    ASSERT_TRUE(ui::tapAlertAction(t("确定")));
    rct::settle();
    EXPECT_EQ(nav_->topViewController(), root_);
    delete window_;
    window_ = nullptr;
    rct::settle();

    // A loaded event with a reminder and repeat days left as it was goes at once.
    serveStoredEvent();
    // The loaded record holds "30" and times with seconds, the form 30分钟 and times without. A
    // plain comparison of the two would ask here although nothing was touched.
    showModify("77", "701");
    ASSERT_TRUE(ui::tap(t("取消")));
    rct::settle();
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_EQ(nav_->topViewController(), detail_);
    delete window_;
    window_ = nullptr;
    rct::settle();

    // A changed place asks "是否放弃修改？".
    showModify("77", "701");
    typePlace(mainPeriod(), t("二楼"));
    ASSERT_TRUE(ui::tap(t("取消")));
    rct::settle();
    alert = ui::readAlert();
    ASSERT_TRUE(alert.present);
    EXPECT_EQ(alert.message, t("是否放弃修改？"));
}

// A desktop's keys while the leave question is up, on a 320 x 480 phone, after typing a place: they
// act on the question only. Space three times asks nothing more (one question, one dimming), Tab
// stays among its buttons and brings up no keyboard under it, letters reach no field; Escape keeps
// the edits, and the focus is back on 取消, where it was.
TEST_F(RunCreatEditorTest, KeysWhileTheLeaveQuestionIsUpActOnItOnly) {
    ui::setPhoneSize(QSize(320, 480));
    showCreate(kEditorSlot);
    typeName(t("班会"));
    QLineEdit *place = mainPeriod()->addsField();
    ASSERT_TRUE(rct::tapInForm(form(), place));
    ASSERT_TRUE(ui::type(place, "abc"));
    // Looked up before the question opens, because the alert brings a button with the same text.
    // The pointer is needed again at the end to compare the focus.
    auto *leave = ui::find<QAbstractButton>(t("取消"));
    ASSERT_NE(leave, nullptr);
    ASSERT_TRUE(ui::tap(leave));
    rct::settle();
    // Counts the open questions by their text, so a second one stacked on the first is found as
    // well.
    const auto questions = [] {
        int up = 0;
        for (AlertController *alert : ui::findAll<AlertController>()) {
            up += alert->message() == t("是否放弃编辑？");
        }
        return up;
    };
    ASSERT_EQ(questions(), 1);
    // In Qt the space key presses the focused button. If the focus had stayed on 取消 behind the
    // alert, each press would ask once more.
    for (int i = 0; i < 3; ++i) {
        ui::pressKey(Qt::Key_Space);
    }
    rct::settle();
    EXPECT_EQ(questions(), 1) << "space asked again behind the question";
    // The question has two buttons, so two tabs go once round them. A focus chain that ran into
    // the form would reach a text field and bring up the keyboard.
    ui::pressKey(Qt::Key_Tab);
    ui::pressKey(Qt::Key_Tab);
    rct::settle();
    EXPECT_FALSE(Keyboard::shared().isVisible()) << "no keyboard bar over the question";
    EXPECT_TRUE(ui::visibleAlert()->isAncestorOf(QApplication::focusWidget()));
    ui::pressKeys("zz");
    EXPECT_EQ(form()->titField()->text(), t("班会"));
    EXPECT_EQ(place->text(), "abc");
    ui::screenshot("run_creat_editor_keys_on_the_leave_question");
    // Escape counts as the answer 取消: the question closes, the editor stays and the typed text is
    // kept.
    ui::pressKey(Qt::Key_Escape);
    rct::settle();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(nav_->topViewController(), editor_);
    EXPECT_EQ(form()->titField()->text(), t("班会"));
    EXPECT_EQ(QApplication::focusWidget(), leave);
}

// ---- The organisation ---------------------------------------------------------------------------

TEST_F(RunCreatEditorTest, BackingOutOfTheChooserKeepsTheOrganisation) {
    showCreate(kEditorSlot);
    chooseType(t("管理"));
    chooseUnit(t("计算机学院"));
    EXPECT_EQ(form()->unitView()->rigBtn()->text(), t("计算机学院"));
    ASSERT_TRUE(rct::tapRow(form(), form()->unitView()));
    auto *chooser = qobject_cast<QX_RunSelectUnitController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    // The chooser is opened a second time with the reply that chooseUnit registered. A loading
    // view without a parent has been taken off the screen, so the list is ready.
    ASSERT_TRUE(ui::waitFor([&] { return !chooser->viewDataLoading()->parentWidget(); }, 5000, "units"));
    rct::settle();
    ASSERT_TRUE(ui::tap(nav_->topViewController()->findChild<QWidget *>("backBgBtn")));
    rct::settle();
    EXPECT_EQ(nav_->topViewController(), editor_);
    // Going back without a choice must not clear the row or write an empty organisation.
    EXPECT_EQ(form()->unitView()->rigBtn()->text(), t("计算机学院"));
}

TEST_F(RunCreatEditorTest, FieldBeingEditedStaysAboveTheKeyboardBar) {
    showCreate(kEditorSlot);
    ASSERT_TRUE(rct::tapRow(form(), mainPeriod()->bottomView()));
    ASSERT_TRUE(rct::tapRow(form(), form()->moreChoiceView()->addView()));
    QLineEdit *place = further(0)->addsField();
    // Scroll so that the place field sits in the lowest 30 points of the form.
    const int fieldTop = place->mapTo(form(), QPoint(0, 0)).y() + form()->contentOffset().y();
    // Aims to put the field's top 20 points above the lower edge of the form, at 583 for a height
    // of 603. The two checks below confirm that it really starts there, partly hidden.
    ui::dragScrollView(form(), QPoint(0, fieldTop - (form()->height() - 20)));
    rct::settle();
    const QRect before(place->mapTo(form(), QPoint(0, 0)), place->size());
    ASSERT_GT(before.bottom(), form()->height() - 30);
    ASSERT_LT(before.top(), form()->height());
    // Taps 2 points below the field's top edge, since its middle may lie outside the visible part
    // of the form.
    ASSERT_TRUE(ui::tap(place, QPoint(place->width() / 2, 2)));
    rct::settle();
    ASSERT_TRUE(place->hasFocus());
    const QRect after(place->mapTo(form(), QPoint(0, 0)), place->size());
    // The field must have moved up to end at 573 or higher for a form 603 high, but not so far
    // that its top leaves the view.
    EXPECT_LE(after.bottom(), form()->height() - 30);
    EXPECT_GE(after.top(), 0);
    ui::screenshot("run_creat_editor_keyboard_bar");
}
