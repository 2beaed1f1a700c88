#include "platform/foundation/Clock.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QTest>
#include <QTimeZone>

namespace {

const QDateTime kNotifyStart(QDate(2026, 3, 1), QTime(9, 0), QTimeZone("Asia/Shanghai"));
constexpr qint64 kNotifyMinute = 60 * 1000;
constexpr qint64 kNotifyDay = 24 * 60 * kNotifyMinute;

// Writes what reaches the app as "<event> <identifier> <body>@<minutes after the start>".
class NotifyRecorder final : public UserNotificationCenterDelegate {
public:
    void willPresentNotification(UserNotificationCenter *, const LocalNotification &notification,
                                 const std::function<void(int)> &completion) override {
        log << entry(QStringLiteral("present"), notification);
        completion(0);
    }
    void didReceiveLocalNotification(const LocalNotification &notification) override {
        log << entry(QStringLiteral("receive"), notification);
        if (onReceive) {
            onReceive(notification);
        }
    }
    static QString entry(const QString &event, const LocalNotification &notification) {
        const qint64 minutes = (Clock::nowMs() - kNotifyStart.toMSecsSinceEpoch()) / kNotifyMinute;
        return QStringLiteral("%1 %2 %3@%4").arg(event, notification.identifier, notification.alertBody).arg(minutes);
    }
    QStringList log;
    std::function<void(const LocalNotification &)> onReceive;
};

class LocalNotifications : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        UserNotificationCenter::reset();
        Clock::setNow(kNotifyStart);
        center().setDelegate(&recorder_);
    }
    void TearDown() override {
        UserNotificationCenter::reset();
        Application::reset();
    }
    static UserNotificationCenter &center() { return UserNotificationCenter::current(); }
    static LocalNotification at(const QString &identifier, const QString &body, qint64 msFromStart) {
        LocalNotification notification;
        notification.identifier = identifier;
        notification.alertBody = body;
        notification.fireDate = kNotifyStart.addMSecs(msFromStart);
        return notification;
    }
    static QStringList identifiers(const QList<LocalNotification> &list) {
        QStringList out;
        for (const LocalNotification &n : list) {
            out << n.identifier;
        }
        return out;
    }
    void advanceTo(qint64 msFromStart) { Clock::advance(kNotifyStart.toMSecsSinceEpoch() + msFromStart - Clock::nowMs()); }

    NotifyRecorder recorder_;
};

TEST_F(LocalNotifications, FireAtTheirDatesInTimeOrderAndStayDelivered) {
    center().scheduleLocalNotification(at("late", "下课", 90 * kNotifyMinute));
    center().scheduleLocalNotification(at("early", "上课", 5 * kNotifyMinute));
    center().scheduleLocalNotification(at("same", "点名", 5 * kNotifyMinute));
    EXPECT_EQ(identifiers(center().scheduledLocalNotifications()), (QStringList{"late", "early", "same"}));

    advanceTo(5 * kNotifyMinute - 1);
    EXPECT_TRUE(recorder_.log.isEmpty());
    advanceTo(120 * kNotifyMinute);
    // Equal dates fire in the order they were scheduled.
    EXPECT_EQ(recorder_.log, (QStringList{"present early 上课@5", "receive early 上课@5", "present same 点名@5",
                                          "receive same 点名@5", "present late 下课@90", "receive late 下课@90"}));
    EXPECT_TRUE(center().scheduledLocalNotifications().isEmpty());
    EXPECT_EQ(identifiers(center().deliveredNotifications()), (QStringList{"early", "same", "late"}));
    center().removeDeliveredNotificationsWithIdentifiers({"same"});
    EXPECT_EQ(identifiers(center().deliveredNotifications()), (QStringList{"early", "late"}));
}

TEST_F(LocalNotifications, SchedulingTheSameIdentifierAgainReplacesItsTime) {
    center().scheduleLocalNotification(at("event-7", "十分钟后开会", 10 * kNotifyMinute));
    center().scheduleLocalNotification(at("event-7", "一小时后开会", 60 * kNotifyMinute));
    ASSERT_EQ(center().scheduledLocalNotifications().size(), 1);
    EXPECT_EQ(center().scheduledLocalNotifications().first().alertBody, QStringLiteral("一小时后开会"));

    advanceTo(59 * kNotifyMinute);
    EXPECT_TRUE(recorder_.log.isEmpty());
    advanceTo(3 * 60 * kNotifyMinute);
    EXPECT_EQ(recorder_.log, (QStringList{"present event-7 一小时后开会@60", "receive event-7 一小时后开会@60"}));

    // Moved earlier, it fires at the earlier time, once.
    recorder_.log.clear();
    center().scheduleLocalNotification(at("event-8", "晚", 6 * 60 * kNotifyMinute));
    center().scheduleLocalNotification(at("event-8", "早", 4 * 60 * kNotifyMinute));
    advanceTo(10 * 60 * kNotifyMinute);
    EXPECT_EQ(recorder_.log, (QStringList{"present event-8 早@240", "receive event-8 早@240"}));
}

TEST_F(LocalNotifications, CancelledOnesNeverFire) {
    center().scheduleLocalNotification(at("keep", "保留", 30 * kNotifyMinute));
    center().scheduleLocalNotification(at("drop", "取消", 20 * kNotifyMinute));
    center().cancelLocalNotification("drop");
    center().cancelLocalNotification("unknown");
    EXPECT_EQ(identifiers(center().scheduledLocalNotifications()), QStringList{"keep"});
    advanceTo(kNotifyDay);
    EXPECT_EQ(recorder_.log, (QStringList{"present keep 保留@30", "receive keep 保留@30"}));
    EXPECT_EQ(identifiers(center().deliveredNotifications()), QStringList{"keep"});
}

TEST_F(LocalNotifications, ARescheduleCancelsThenSchedulesInOrderAsOneAtATimeWould) {
    center().scheduleLocalNotification(at("a", "旧a", 10 * kNotifyMinute));
    center().scheduleLocalNotification(at("b", "旧b", 20 * kNotifyMinute));
    center().scheduleLocalNotification(at("c", "c", 30 * kNotifyMinute));
    // "b" cancelled; "a" scheduled again (twice: the later one counts); "d" new; "x" unknown.
    center().rescheduleLocalNotifications({"b", "x"}, {at("a", "新a一", 40 * kNotifyMinute), at("d", "d", 5 * kNotifyMinute),
                                                       at("a", "新a二", 50 * kNotifyMinute)});
    EXPECT_EQ(identifiers(center().scheduledLocalNotifications()), (QStringList{"c", "d", "a"}));
    advanceTo(kNotifyDay);
    EXPECT_EQ(recorder_.log, (QStringList{"present d d@5", "receive d d@5", "present c c@30", "receive c c@30",
                                          "present a 新a二@50", "receive a 新a二@50"}));
}

TEST_F(LocalNotifications, FarFutureDatesFireNeitherEarlyNorLate) {
    // Past the longest wait of one timer (2^31 - 1 ms, about 24.8 days).
    for (const qint64 days : {25, 40, 400}) {
        SCOPED_TRACE(days);
        recorder_.log.clear();
        center().scheduleLocalNotification(at(QStringLiteral("far-%1").arg(days), "远", days * kNotifyDay));
        advanceTo(days * kNotifyDay - 1);
        EXPECT_TRUE(recorder_.log.isEmpty());
        advanceTo(days * kNotifyDay);
        EXPECT_EQ(recorder_.log, (QStringList{QStringLiteral("present far-%1 远@%2").arg(days).arg(days * 24 * 60),
                                              QStringLiteral("receive far-%1 远@%2").arg(days).arg(days * 24 * 60)}));
    }
}

TEST_F(LocalNotifications, PastOrMissingDatesFireOnTheNextTurn) {
    advanceTo(10 * kNotifyMinute);
    center().scheduleLocalNotification(at("past", "过去", 0));
    LocalNotification undated;
    undated.alertBody = "立即";
    center().scheduleLocalNotification(undated);
    const QString madeUp = center().scheduledLocalNotifications().last().identifier;
    EXPECT_FALSE(madeUp.isEmpty());
    EXPECT_TRUE(recorder_.log.isEmpty());
    Clock::advance(0);
    EXPECT_EQ(recorder_.log, (QStringList{"present past 过去@10", "receive past 过去@10",
                                          "present " + madeUp + " 立即@10", "receive " + madeUp + " 立即@10"}));
}

TEST_F(LocalNotifications, ForegroundPresentsBackgroundOnlyReachesTheApp) {
    center().scheduleLocalNotification(at("front", "前台", kNotifyMinute));
    center().scheduleLocalNotification(at("back", "后台", 2 * kNotifyMinute));
    center().scheduleLocalNotification(at("aside", "一旁", 3 * kNotifyMinute));
    advanceTo(kNotifyMinute);
    Application::shared().enterBackground();
    advanceTo(2 * kNotifyMinute);
    // On screen without the focus is still the foreground.
    Application::shared().resignActive();
    advanceTo(3 * kNotifyMinute);
    EXPECT_EQ(recorder_.log, (QStringList{"present front 前台@1", "receive front 前台@1", "receive back 后台@2",
                                          "present aside 一旁@3", "receive aside 一旁@3"}));
    EXPECT_EQ(identifiers(center().deliveredNotifications()), (QStringList{"front", "back", "aside"}));
}

TEST_F(LocalNotifications, WhatTheAppSchedulesWhileHandlingOneStillFires) {
    recorder_.onReceive = [](const LocalNotification &n) {
        if (n.identifier == QLatin1String("first")) {
            center().scheduleLocalNotification(at("follow-up", "再提醒", 15 * kNotifyMinute));
            center().cancelLocalNotification("second");
        }
    };
    center().scheduleLocalNotification(at("first", "提醒", 10 * kNotifyMinute));
    center().scheduleLocalNotification(at("second", "不会", 10 * kNotifyMinute));
    advanceTo(kNotifyDay);
    EXPECT_EQ(recorder_.log, (QStringList{"present first 提醒@10", "receive first 提醒@10",
                                          "present follow-up 再提醒@15", "receive follow-up 再提醒@15"}));
}

TEST_F(LocalNotifications, OnTheSystemClockTheyFireFromTheEventLoop) {
    Clock::useSystemClock();
    center().scheduleLocalNotification(at("now", "到时", Clock::nowMs() - kNotifyStart.toMSecsSinceEpoch()));
    center().scheduleLocalNotification(at("later", "以后", 30 * kNotifyDay + Clock::nowMs() - kNotifyStart.toMSecsSinceEpoch()));
    EXPECT_TRUE(center().deliveredNotifications().isEmpty());
    ASSERT_TRUE(ui::waitUntil([] { return !center().deliveredNotifications().isEmpty(); }, 5000));
    EXPECT_EQ(identifiers(center().deliveredNotifications()), QStringList{"now"});
    EXPECT_EQ(identifiers(center().scheduledLocalNotifications()), QStringList{"later"});
}

}  // namespace
