/*
 * Checks how reminders for calendar occurrences are armed, replaced, cancelled and delivered. Each
 * test that arms a reminder first sets the test clock, then hands occurrences to the manager and
 * reads the result back from the shared notification centre, as pending or, once the clock has
 * been advanced, as delivered. A reminder is known by a key built from event id, period id and
 * date, and the tests on replacing and cancelling rest on that key.
 */
#include "ScheduleTestSupport.h"

#include "schedule/calendar/QX_RunActNotificationManager.h"

using schedtest::at;
using schedtest::entity;
using schedtest::jsonReply;
using schedtest::kModule;
using schedtest::kWeekEndpoint;
using schedtest::occ;
using schedtest::ScheduleTest;
using schedtest::spin;

namespace {
// Reminders on the test clock, through the platform's notification centre.
class RunRemindersTest : public ::testing::Test {
protected:
    // The centre is shared by the whole process, so a reminder left by one test would be counted
    // by the next. The clock is not reset here; a test that arms reminders has to set it itself.
    void SetUp() override { UserNotificationCenter::reset(); }
    void TearDown() override { UserNotificationCenter::reset(); }

    static QList<LocalNotification> pending() {
        return UserNotificationCenter::current().scheduledLocalNotifications();
    }
    static QStringList pendingKeys() {
        QStringList keys;
        for (const LocalNotification &n : pending()) {
            keys << n.userInfo.value("notiId").toString();
        }
        // Sorting makes the comparison independent of the order in which the centre lists
        // reminders. Duplicates are kept, so a reminder armed twice would show up.
        keys.sort();
        return keys;
    }
    // The defaults give the key 7_12_2016-08-08 and a begin at 08:00; only the lead text must be
    // given.
    static QX_RunningRootEntity monday8(const char *remind, const char *eventId = "7", const char *timeId = "12",
                                        const char *date = "2016-08-08") {
        return entity(occ(eventId, timeId, "A", date, "08:00", "09:00", "0", remind));
    }

    QX_RunActNotificationManager manager_;
};
}  // namespace

TEST_F(RunRemindersTest, LeadTable) {
    // Leads are minutes as text and come back as seconds, so "5" gives 300. A number outside the
    // table, such as "45", gives 0 just like text that is no number.
    const std::pair<const char *, double> leads[] = {{"5", 300},   {"10", 600}, {"15", 900}, {"30", 1800},
                                                     {"60", 3600}, {"120", 7200}, {"45", 0}, {"abc", 0}};
    for (const auto &[text, seconds] : leads) {
        EXPECT_EQ(QX_RunActNotificationManager::getTimeIntervalWithActiType(text), seconds) << text;
    }
}

TEST_F(RunRemindersTest, ThirtyMinutesBeforeTheBeginFiresOnTheClock) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    manager_.addEventRemindWithEventArr({monday8("30")});
    ASSERT_EQ(pending().size(), 1);
    const LocalNotification reminder = pending().first();
    EXPECT_EQ(reminder.fireDate, at(2016, 8, 8, 7, 30));
    EXPECT_EQ(reminder.alertBody, t("您在08:00有一件待办事件!"));
    EXPECT_EQ(reminder.alertTitle, "Brevanto");
    EXPECT_EQ(reminder.userInfo, (QVariantMap{{"notiId", "7_12_2016-08-08"}}));
    // The identifier is the occurrence's key, not the body text.
    EXPECT_EQ(reminder.identifier, "7_12_2016-08-08");
    // 07:00 plus 29 minutes is 07:29, one minute short of the fire date; the next step lands
    // exactly on 07:30, which must already deliver.
    Clock::advance(29 * 60 * 1000);
    EXPECT_TRUE(UserNotificationCenter::current().deliveredNotifications().isEmpty());
    Clock::advance(60 * 1000);
    ASSERT_EQ(UserNotificationCenter::current().deliveredNotifications().size(), 1);
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(RunRemindersTest, NothingIsArmedForAPastOrTooCloseBeginOrWithoutALead) {
    struct Case {
        QDateTime now;
        const char *remind;
        int armed;
    };
    // The wait is begin minus lead minus now: at 07:45 with a lead of 30 it is 15 - 30 = -15
    // minutes. Only a wait above zero arms a reminder.
    const Case cases[] = {
        {at(2016, 8, 8, 7, 45), "30", 0},  // the wait is negative
        {at(2016, 8, 8, 7, 30), "30", 0},  // no wait at all
        {at(2016, 8, 8, 9, 0), "5", 0},    // the begin has passed
        {at(2016, 8, 8, 7, 45), "45", 1},  // an unknown lead reminds at the begin time
        {at(2016, 8, 8, 7, 0), "0", 0},    {at(2016, 8, 8, 7, 0), "", 0}, {at(2016, 8, 8, 7, 0), "  ", 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.now.toString().toStdString() + " " + k.remind);
        UserNotificationCenter::reset();
        Clock::setNow(k.now);
        manager_.addEventRemindWithEventArr({monday8(k.remind)});
        EXPECT_EQ(pending().size(), k.armed);
        if (k.armed) {
            EXPECT_EQ(pending().first().fireDate, at(2016, 8, 8, 8, 0));
        }
    }
}

TEST_F(RunRemindersTest, NoLeadCancelsAReminderArmedEarlier) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    manager_.addEventRemindWithEventArr({monday8("30")});
    ASSERT_EQ(pending().size(), 1);
    manager_.addEventRemindWithEventArr({monday8("0")});
    EXPECT_TRUE(pending().isEmpty());
    // Blank text must cancel just as "0" does, so a reminder is armed again first; otherwise the
    // list would be empty anyway.
    manager_.addEventRemindWithEventArr({monday8("15")});
    manager_.addEventRemindWithEventArr({monday8("")});
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(RunRemindersTest, TheSameWeekTwiceLeavesOneReminderPerOccurrence) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    const QList<QX_RunningRootEntity> week = {monday8("30"), monday8("30", "7", "12", "2016-08-10"),
                                              monday8("30", "7", "12", "2016-08-12"), monday8("10", "9", "1")};
    manager_.addEventRemindWithEventArr(week);
    // At 07:01 all four fire dates are still ahead, so the second pass must replace the reminders
    // by key; adding them would leave eight.
    Clock::advance(60 * 1000);
    manager_.addEventRemindWithEventArr(week);
    // A period that repeats on Monday, Wednesday and Friday keeps a reminder for each day.
    EXPECT_EQ(pendingKeys(), (QStringList{"7_12_2016-08-08", "7_12_2016-08-10", "7_12_2016-08-12", "9_1_2016-08-08"}));
    // Two reminders at the same clock time on different days stay apart.
    Clock::advance(3 * 24 * 3600 * 1000LL);
    // The clock now stands at 07:01 on 11 August: both reminders of the 8th and the one of the
    // 10th have fired, while the one of the 12th still waits.
    EXPECT_EQ(UserNotificationCenter::current().deliveredNotifications().size(), 3);
}

TEST_F(RunRemindersTest, AReloadedWeekDropsTheRemindersOfOccurrencesThatMoved) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    const QStringList week = {"2016-08-07", "2016-08-08", "2016-08-09", "2016-08-10",
                              "2016-08-11", "2016-08-12", "2016-08-13"};
    // The second argument names the days the load covers. Only reminders dated on those days may
    // be dropped when their occurrence is absent, so the one for 20 August survives the second
    // call.
    manager_.addEventRemindWithEventArr({monday8("30"), monday8("30", "8", "1", "2016-08-20")}, week);
    // The period moved from Monday to Tuesday; the reminder of another week stays.
    manager_.addEventRemindWithEventArr({monday8("30", "7", "12", "2016-08-09")}, week);
    EXPECT_EQ(pendingKeys(), (QStringList{"7_12_2016-08-09", "8_1_2016-08-20"}));
}

TEST_F(RunRemindersTest, DeletionCancelsEveryOccurrenceOfThePeriodOnly) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    // Event 7 period 12 and event 71 period 2 must not share a key.
    manager_.addEventRemindWithEventArr({monday8("30"), monday8("30", "7", "12", "2016-08-10"), monday8("30", "71", "2"),
                                         monday8("30", "7", "13"), monday8("30", "7", "120")});
    manager_.deleteActivityPeriodNotifications("7", "12");
    // A bare prefix 7_12 would also match 7_120, so the period id has to match whole. In the
    // sorted list 71_2 comes first because the character 1 sorts before the underscore.
    EXPECT_EQ(pendingKeys(), (QStringList{"71_2_2016-08-08", "7_120_2016-08-08", "7_13_2016-08-08"}));
}

TEST_F(RunRemindersTest, CancellingAlsoRemovesADeliveredReminder) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    manager_.addEventRemindWithEventArr({monday8("30")});
    // At 07:31 the reminder has fired and is no longer pending, so the cancel has to reach the
    // delivered list too.
    Clock::advance(31 * 60 * 1000);
    ASSERT_EQ(UserNotificationCenter::current().deliveredNotifications().size(), 1);
    manager_.deleteAcitvityNoticationWithId("7_12_2016-08-08");
    EXPECT_TRUE(UserNotificationCenter::current().deliveredNotifications().isEmpty());
}
