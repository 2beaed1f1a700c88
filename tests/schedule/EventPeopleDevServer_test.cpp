// The development server's member centre for every event it holds, as the development run links
// it to the schedule and the chat module: an event a user makes, and the sample's own events
// besides the four shared ones, answer the groups, members, circle, notice, score and roll-call
// requests of the app's services.

#include "ScheduleDevServerSupport.h"
#include "support/Text.h"

#include "im/QX_EMSettingServers.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/EventPeople.h"
#include "tools/devserver/lib/MemberCenterData.h"
#include "tools/devserver/lib/ResourceData.h"
#include "schedule/resources/QX_RunResourcesServer.h"

#include <mutex>
#include <optional>

namespace {

// Wednesday 14 September 2016; its week runs from Sunday the 11th to Saturday the 17th.
const QDate kPeopleToday(2016, 9, 14);
const QDate kPeopleSunday(2016, 9, 11);
const char *const kPeopleSchedule = "lomira-schedule-mobile2";
const char *const kPeopleChat = "lomira-chat-mobile2";

class EventPeopleDevServer : public testing::Test {
protected:
    void SetUp() override {
        schedule_.install(server_.server());
        chat_.install(server_.server());
        members_.install(server_.server());
        linkEventPeople(schedule_, chat_, members_);
        resources_.install(server_.server());
        members_.setRollCallStarted([this](const QString &, const QStringList &memberIds) {
            const std::lock_guard<std::mutex> lock(mutex_);
            reached_ << memberIds;
        });
    }
    QString base() const { return server_.moduleUrl(kPeopleSchedule); }

    // The user's occurrence of that name this week, as the calendar lists it.
    std::optional<QX_RunningRootEntity> occurrence(const QString &userId, const QString &name) {
        return schedtest::devOccurrence(base(), userId, kPeopleSunday, name);
    }
    // The period detail the event detail loads.
    QX_RunEventTimeEntity detail(const QString &userId, const QString &eventTimeId) {
        QX_RunCreatActivityServer service;
        QX_RunEventTimeEntity got;
        bool done = false;
        service.requestRunEventTimeDetailWithUrl(
            QX_RunCreatActivityServer::queryEventTimeByTimeIdUrl(base(), userId, eventTimeId),
            [&](const QString &, const QX_RunEventTimeEntity &entity) {
                got = entity;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "period detail"));
        return got;
    }
    // What the event detail's period request gets: "ok:<event name>", "failed:<text>" for a
    // refusal that says the event is no more for the user, or "failed" otherwise.
    QString periodOf(const QString &userId, const QString &eventTimeId) {
        QX_RunCreatActivityServer service;
        QString out;
        service.requestRunEventTimeDetailWithUrl(
            QX_RunCreatActivityServer::queryEventTimeByTimeIdUrl(base(), userId, eventTimeId),
            [&](const QString &status, const QX_RunEventTimeEntity &entity) {
                out = status == "1" ? "ok:" + entity.eventName : QStringLiteral("failed");
            },
            [&] { out = "failed"; },
            [&](QX_RunCreatActivityServer::Gone gone) {
                out = gone == QX_RunCreatActivityServer::Gone::NotMember ? t("failed:您不是该事件的成员")
                                                                         : t("failed:该事件不存在");
            });
        EXPECT_TRUE(ui::waitFor([&] { return !out.isEmpty(); }, 5000, "period"));
        return out;
    }
    // The texts of the event's notice board as `userId` reads it, or "failed:<text>".
    QStringList noticesOf(const QString &userId, const QString &eventId) {
        QStringList out;
        bool done = false;
        servers_.getPublicNotice(QX_RunMemberCenterServers::findEventNoticeByeventIdListUrl(base(), userId, eventId),
                                 [&](const QList<QX_RunPublicNoticeEntity> &list) {
                                     for (const QX_RunPublicNoticeEntity &notice : list) {
                                         out << notice.noticeContent;
                                     }
                                     done = true;
                                 },
                                 [&](const QString &text) {
                                     out << "failed:" + text;
                                     done = true;
                                 });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "notices"));
        return out;
    }
    // "name:count" of each group, or "failed:<text>".
    QStringList groups(const QString &userId, const QString &eventId) {
        QStringList out;
        bool done = false;
        servers_.requestMineRootDataWithUrl(
            QX_RunMemberCenterServers::findByGroupListUrl(base(), userId, eventId),
            [&](const QList<QX_RunClassEntity> &list) {
                for (const QX_RunClassEntity &group : list) {
                    out << group.groupName + ":" + group.groupCnt;
                }
                done = true;
            },
            [&](const QString &text) {
                out << "failed:" + text;
                done = true;
            });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "groups"));
        return out;
    }
    QString groupIdOf(const QString &userId, const QString &eventId, const QString &name) {
        QString id;
        bool done = false;
        servers_.requestMineRootDataWithUrl(
            QX_RunMemberCenterServers::findByGroupListUrl(base(), userId, eventId),
            [&](const QList<QX_RunClassEntity> &list) {
                for (const QX_RunClassEntity &group : list) {
                    id = group.groupName == name ? group.groupId : id;
                }
                done = true;
            },
            [&](const QString &) { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "group id"));
        return id;
    }
    // The user ids of the circle's members as the groups screen's header loads them, or
    // "failed:<text>".
    QStringList circleMembers(const QString &userId, const QString &circleId) {
        QX_EMSettingServers chat;
        QStringList out;
        bool done = false;
        chat.requestEMGroupMemberListDataSourceWithUrl(
            QX_EMSettingServers::groupmemberlistUrl(server_.moduleUrl(kPeopleChat), userId, circleId),
            [&](const QList<QX_EMGroupMemberEntity> &list) {
                for (const QX_EMGroupMemberEntity &member : list) {
                    out << member.userId;
                }
                done = true;
            },
            [&](const QString &text) {
                out << "failed:" + text;
                done = true;
            });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "circle members"));
        return out;
    }
    // "ok:<msg>" or "failed:<msg>" of a form the service posts with a message answer.
    QString post(const char *endpoint, const QX_NetworkHandle::Parameters &form) {
        return schedtest::postMemberCentre(servers_, base(), endpoint, form);
    }
    // "<present>/<absent>" of a roll call's results.
    QString rollCallCount(const QString &uuid) {
        std::optional<QX_RunCheckCountResult> got;
        servers_.queryCheckCountRes(QX_RunMemberCenterServers::findByAttencePageListUrl(base(), uuid, ""),
                                    [&](const QX_RunCheckCountResult &result) { got = result; }, {});
        EXPECT_TRUE(ui::waitFor([&] { return got.has_value(); }, 5000, "results"));
        return got ? QString::number(got->normalCnt.toInt()) + "/" + QString::number(got->absenceCnt.toInt()) : QString();
    }
    // 林晓's activity of that name, with 周远 in its one group: her occurrence of it and the group.
    struct Shared {
        QX_RunningRootEntity occurrence;
        QString groupId;
    };
    std::optional<Shared> activityWithZhou(const QString &name) {
        if (schedtest::saveDevActivity(base(), "10001", name) != "1") {
            return std::nullopt;
        }
        const std::optional<QX_RunningRootEntity> made = occurrence("10001", name);
        if (!made) {
            return std::nullopt;
        }
        EXPECT_EQ(post("insertGroupInfo.json", QX_RunMemberCenterServers::insertGroupInfoForm("10001", made->eventId, "", t("一组"))),
                  t("ok:创建成功"));
        const QString groupId = groupIdOf("10001", made->eventId, t("一组"));
        EXPECT_EQ(post("insertMemberByGroupInfo.json",
                       QX_RunMemberCenterServers::insertMemberByGroupInfoForm("10001", made->eventId, groupId, "10002")),
                  t("ok:添加成功"));
        return Shared{*made, groupId};
    }
    // 林晓 takes 周远 out of the group.
    void takeZhouOut(const Shared &shared) {
        bool removed = false;
        servers_.deleteClass(QX_RunMemberCenterServers::upadteMemberListUrl(base(), "10001", shared.occurrence.eventId,
                                                                           shared.groupId, "10002"),
                             [&] { removed = true; }, [&] { removed = true; });
        EXPECT_TRUE(ui::waitFor([&] { return removed; }, 5000, "removed"));
    }
    // 林晓 deletes the event: its status, or "failed".
    QString deleteEvent(const QString &eventId) {
        QX_RunCreatActivityServer editor;
        QString deleted;
        editor.deleteRunActivityWithUrl(QX_RunCreatActivityServer::deleteEventInfoUrl(base()),
                                        QX_RunCreatActivityServer::deleteParameters("10001", eventId),
                                        [&](const QString &status) { deleted = status; }, [&] { deleted = "failed"; });
        EXPECT_TRUE(ui::waitFor([&] { return !deleted.isEmpty(); }, 5000, "deleted"));
        return deleted;
    }
    QStringList reached() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }

    TestServer server_;
    ScheduleData schedule_{kPeopleToday};
    ChatData chat_{devServerDataDir()};
    MemberCenterData members_{devServerDataDir(), chat_.people()};
    // As the development run links it: an event's people are whoever has it in their schedule.
    ResourceData resources_{devServerDataDir(), [this](const QString &eventId) {
                                return ResourceData::EventFacts{schedule_.ownerOf(eventId), schedule_.typeOf(eventId),
                                                                schedule_.attendeesOf(eventId),
                                                                schedule_.madeByUser(eventId)};
                            }};
    QX_RunMemberCenterServers servers_;
    std::mutex mutex_;
    QStringList reached_;
};

// 林晓 makes an activity: it comes with its circle, she its first member and owner; her groups,
// the people she adds and takes out, a roll call and a member's sign-in all work on it, and
// whoever is in its groups has it in their schedule and is in its circle, which goes with the
// event.
TEST_F(EventPeopleDevServer, AnEventAUserMakesHasItsCircleGroupsAndRollCalls) {
    ASSERT_EQ(schedtest::saveDevActivity(base(), "10001", t("周末爬山")), "1");
    QX_RunCreatActivityServer editor;
    const std::optional<QX_RunningRootEntity> made = occurrence("10001", t("周末爬山"));
    ASSERT_TRUE(made.has_value());
    const QString eventId = made->eventId;

    const QX_RunEventTimeEntity shown = detail("10001", made->eventTimeId);
    EXPECT_EQ(shown.accountId, "10001");
    ASSERT_FALSE(shown.circleId.isEmpty());
    EXPECT_FALSE(shown.easemobGroupId.isEmpty());
    EXPECT_EQ(circleMembers("10001", shown.circleId), QStringList{"10001"});
    EXPECT_EQ(groups("10001", eventId), QStringList{});

    EXPECT_EQ(post("insertGroupInfo.json", QX_RunMemberCenterServers::insertGroupInfoForm("10001", eventId, "", t("一组"))),
              t("ok:创建成功"));
    EXPECT_EQ(post("insertGroupInfo.json", QX_RunMemberCenterServers::insertGroupInfoForm("10002", eventId, "", t("冒名"))),
              t("failed:只有创建者可以创建分组"));
    std::optional<QX_RunStuSearchResult> found;
    servers_.searchStuWithUrl(QX_RunMemberCenterServers::findByMemberPageListUrl(base(), "10001", eventId, t("周远"), 1),
                              [&](const std::optional<QX_RunStuSearchResult> &result) { found = result; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return found.has_value(); }, 5000, "search"));
    ASSERT_EQ(found->stuArr.size(), 1);
    EXPECT_EQ(found->stuArr.first().accountId, "10002");

    const QString groupId = groupIdOf("10001", eventId, t("一组"));
    EXPECT_EQ(post("insertMemberByGroupInfo.json",
                   QX_RunMemberCenterServers::insertMemberByGroupInfoForm("10001", eventId, groupId, "10002")),
              t("ok:添加成功"));
    EXPECT_EQ(groups("10001", eventId), QStringList{t("一组:1")});
    EXPECT_EQ(circleMembers("10001", shown.circleId), (QStringList{"10001", "10002"}));
    EXPECT_TRUE(occurrence("10002", t("周末爬山")).has_value());
    EXPECT_EQ(groups("10002", eventId), QStringList{t("一组:1")});

    // The owner's roll call reaches the member, whose own sign-in answers it.
    const QString uuid = "0F3A1C52-7D4E-4B8A-9E21-6C0D5B7A2F13";
    EXPECT_EQ(post("insertAttenceByowner.json",
                   QX_RunMemberCenterServers::insertAttenceByownerForm("10001", eventId, uuid, 108.98, 34.25,
                                                                       made->eventTimeId)),
              t("ok:点名已开始"));
    EXPECT_EQ(reached(), QStringList{"10002"});
    EXPECT_EQ(rollCallCount(uuid), "0/1");
    EXPECT_EQ(post("insertEventSignInfo.json",
                   QX_RunMemberCenterServers::insertEventSignInfoForm("10002", eventId, 108.98, 34.25, made->eventTimeId)),
              t("ok:签到成功"));
    EXPECT_EQ(rollCallCount(uuid), "1/0");

    // Taken out of the only group, the member leaves the circle and the schedule.
    bool removed = false;
    servers_.deleteClass(QX_RunMemberCenterServers::upadteMemberListUrl(base(), "10001", eventId, groupId, "10002"),
                         [&] { removed = true; }, [&] { removed = true; });
    ASSERT_TRUE(ui::waitFor([&] { return removed; }, 5000, "removed"));
    EXPECT_EQ(groups("10001", eventId), QStringList{t("一组:0")});
    EXPECT_EQ(circleMembers("10001", shown.circleId), QStringList{"10001"});
    EXPECT_FALSE(occurrence("10002", t("周末爬山")).has_value());

    // The event deleted, its circle and its groups go with it.
    QString deleted;
    editor.deleteRunActivityWithUrl(QX_RunCreatActivityServer::deleteEventInfoUrl(base()),
                                    QX_RunCreatActivityServer::deleteParameters("10001", eventId),
                                    [&](const QString &status) { deleted = status; }, [&] { deleted = "failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return !deleted.isEmpty(); }, 5000, "deleted"));
    EXPECT_EQ(deleted, "1");
    EXPECT_EQ(circleMembers("10001", shown.circleId), QStringList{"failed:"});
    EXPECT_EQ(groups("10001", eventId), QStringList{t("failed:事件不存在")});
}

// The sample's other events answer as well: 林晓's own meeting gets its circle when its detail is
// first asked for and takes groups, notices and scores; a system course has no circle (no chat)
// and takes its student's sign-in; an event nobody holds is still unknown.
TEST_F(EventPeopleDevServer, TheSamplesOtherEventsAnswerTooAndAnUnknownOneDoesNot) {
    const std::optional<QX_RunningRootEntity> meeting = occurrence("10001", t("班会"));
    ASSERT_TRUE(meeting.has_value());
    const QString eventId = meeting->eventId;
    EXPECT_EQ(groups("10001", eventId), QStringList{});
    const QX_RunEventTimeEntity shown = detail("10001", meeting->eventTimeId);
    ASSERT_FALSE(shown.circleId.isEmpty());
    EXPECT_EQ(circleMembers("10001", shown.circleId), QStringList{"10001"});
    // Asked again, the same circle.
    EXPECT_EQ(detail("10001", meeting->eventTimeId).circleId, shown.circleId);
    EXPECT_EQ(post("insertGroupInfo.json", QX_RunMemberCenterServers::insertGroupInfoForm("10001", eventId, "", t("班委"))),
              t("ok:创建成功"));
    EXPECT_EQ(groups("10001", eventId), QStringList{t("班委:0")});

    bool published = false;
    servers_.creatPulicNotice(QX_RunMemberCenterServers::postUrl(base(), "insertEventNoticeInfo.json"),
                              QX_RunMemberCenterServers::insertEventNoticeInfoForm("10001", eventId, t("周一开会")),
                              [&] { published = true; }, [&](const QString &) { published = true; });
    ASSERT_TRUE(ui::waitFor([&] { return published; }, 5000, "published"));
    QStringList notices;
    bool listed = false;
    servers_.getPublicNotice(QX_RunMemberCenterServers::findEventNoticeByeventIdListUrl(base(), "10001", eventId),
                             [&](const QList<QX_RunPublicNoticeEntity> &list) {
                                 for (const QX_RunPublicNoticeEntity &notice : list) {
                                     notices << notice.noticeContent;
                                 }
                                 listed = true;
                             },
                             [&](const QString &text) {
                                 notices << "failed:" + text;
                                 listed = true;
                             });
    ASSERT_TRUE(ui::waitFor([&] { return listed; }, 5000, "notices"));
    EXPECT_EQ(notices, QStringList{t("周一开会")});
    std::optional<QJsonObject> scores;
    servers_.queryAnalysisRes(QX_RunMemberCenterServers::findScorePageListUrl(base(), "10001", eventId, ""),
                              [&](const QJsonObject &reply) { scores = reply; }, [&](const QString &) { scores = QJsonObject(); });
    ASSERT_TRUE(ui::waitFor([&] { return scores.has_value(); }, 5000, "scores"));
    EXPECT_EQ(scores->value("status").toInt(), 1);

    const std::optional<QX_RunningRootEntity> course = occurrence("10001", t("高等数学"));
    ASSERT_TRUE(course.has_value());
    EXPECT_EQ(detail("10001", course->eventTimeId).circleId, "");
    EXPECT_EQ(groups("10001", course->eventId), QStringList{});
    EXPECT_EQ(post("insertEventSignInfo.json",
                   QX_RunMemberCenterServers::insertEventSignInfoForm("10001", course->eventId, 108.98, 34.25,
                                                                      course->eventTimeId)),
              t("ok:签到成功"));
    EXPECT_EQ(post("insertEventSignInfo.json",
                   QX_RunMemberCenterServers::insertEventSignInfoForm("10002", course->eventId, 108.98, 34.25,
                                                                      course->eventTimeId)),
              t("failed:您不是该事件的成员"));

    EXPECT_EQ(groups("10001", "999999"), QStringList{t("failed:事件不存在")});
}

// 周远 taken out of 林晓's activity reads neither its notices nor its period any more, and what he
// is told says why: "您不是该事件的成员", while the event is still there for her. Once she deletes it,
// its period is one that does not exist.
TEST_F(EventPeopleDevServer, AMemberTakenOutIsNoLongerServedTheEventsNoticesOrPeriod) {
    const std::optional<Shared> shared = activityWithZhou(t("周末爬山"));
    ASSERT_TRUE(shared.has_value());
    const QX_RunningRootEntity *made = &shared->occurrence;
    const QString eventId = made->eventId;
    bool published = false;
    servers_.creatPulicNotice(QX_RunMemberCenterServers::postUrl(base(), "insertEventNoticeInfo.json"),
                              QX_RunMemberCenterServers::insertEventNoticeInfoForm("10001", eventId, t("周六七点集合")),
                              [&] { published = true; }, [&](const QString &) { published = true; });
    ASSERT_TRUE(ui::waitFor([&] { return published; }, 5000, "published"));
    EXPECT_EQ(noticesOf("10002", eventId), QStringList{t("周六七点集合")});
    EXPECT_EQ(periodOf("10002", made->eventTimeId), t("ok:周末爬山"));
    EXPECT_EQ(noticesOf("10003", eventId), QStringList{t("failed:您不是该事件的成员")});

    takeZhouOut(*shared);
    EXPECT_EQ(noticesOf("10002", eventId), QStringList{t("failed:您不是该事件的成员")});
    EXPECT_EQ(periodOf("10002", made->eventTimeId), t("failed:您不是该事件的成员"));
    EXPECT_EQ(noticesOf("10001", eventId), QStringList{t("周六七点集合")});
    EXPECT_EQ(periodOf("10001", made->eventTimeId), t("ok:周末爬山"));

    EXPECT_EQ(deleteEvent(eventId), "1");
    EXPECT_EQ(periodOf("10001", made->eventTimeId), t("failed:该事件不存在"));
    EXPECT_EQ(periodOf("10002", made->eventTimeId), t("failed:该事件不存在"));
    EXPECT_EQ(noticesOf("10002", eventId), QStringList{t("failed:事件不存在")});
}

// The lists of an event are for its people only, as its notice board is: 林晓's activity with 周远
// in its group, and a homework she published. Its courseware, homework titles, a homework's files,
// scores and groups are served to her and to him; to 陈思雨, who has nothing to do with it, to 周远
// once taken out of its groups, "您不是该事件的成员"; once she deleted it, "事件不存在" to everyone.
TEST_F(EventPeopleDevServer, AnEventsListsAreServedToItsPeopleOnly) {
    const std::optional<Shared> shared = activityWithZhou(t("周末爬山"));
    ASSERT_TRUE(shared.has_value());
    const QString eventId = shared->occurrence.eventId;
    QX_RunResourcesServer resources;
    bool published = false;
    resources.pulishHomeworkWithUrl(QX_RunResourcesServer::postUrl(base(), "insertEventFileTitleInfo.json"), "10001",
                                    eventId, t("爬山路线"), QString(), {}, [&] { published = true; },
                                    [&](const QString &text) {
                                        ADD_FAILURE() << text.toStdString();
                                        published = true;
                                    });
    ASSERT_TRUE(ui::waitFor([&] { return published; }, 5000, "published"));
    QString titleId;
    resources.requestClassHomeworkDataWithUrl(
        QX_RunResourcesServer::queryEventFileTitlePageListUrl(base(), "10001", eventId, 1),
        [&](const QX_RunResListResult<QX_RunResHomeworkEntity> &result) { titleId = result.data.value(0).titleId; },
        [&] { titleId = "failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return !titleId.isEmpty(); }, 5000, "homework"));

    // "ok" or "failed:<msg>" of each list as `userId` reads it, in the order of `lists`.
    const QStringList lists{"courseware", "homework", "files", "scores", "groups"};
    const auto read = [&](const QString &userId) {
        QStringList out;
        for (const QString &list : lists) {
            QString got;
            const auto page = [&got](const QString &status, const QString &msg) {
                got = status == "1" ? QStringLiteral("ok") : "failed:" + msg;
            };
            const auto failed = [&got](const QString &text) { got = "failed:" + text; };
            if (list == "courseware") {
                resources.requestEventResourcesDataWithUrl(
                    QX_RunResourcesServer::findByResourcesPageListUrl(base(), userId, eventId, 1, 10),
                    [&](const auto &result) { page(result.status, result.msg); }, [&] { got = "failed"; });
            } else if (list == "homework") {
                resources.requestClassHomeworkDataWithUrl(
                    QX_RunResourcesServer::queryEventFileTitlePageListUrl(base(), userId, eventId, 1),
                    [&](const auto &result) { page(result.status, result.msg); }, [&] { got = "failed"; });
            } else if (list == "files") {
                resources.queryHomeworkDetail(
                    QX_RunResourcesServer::queryEventFileHomeworkListUrl(base(), userId, eventId, titleId),
                    [&](const QList<QX_RunHomeworkFileEntity> &) { got = "ok"; }, failed);
            } else if (list == "scores") {
                servers_.queryAnalysisRes(QX_RunMemberCenterServers::findScorePageListUrl(base(), userId, eventId, ""),
                                          [&](const QJsonObject &) { got = "ok"; }, failed);
            } else {
                servers_.requestMineRootDataWithUrl(QX_RunMemberCenterServers::findByGroupListUrl(base(), userId, eventId),
                                                    [&](const QList<QX_RunClassEntity> &) { got = "ok"; }, failed);
            }
            EXPECT_TRUE(ui::waitFor([&] { return !got.isEmpty(); }, 5000, list));
            out << list + ":" + got;
        }
        return out.join(",");
    };
    const auto each = [&](const QString &answer) {
        QStringList out;
        for (const QString &list : lists) {
            out << list + ":" + answer;
        }
        return out.join(",");
    };
    EXPECT_EQ(read("10001"), each("ok"));
    EXPECT_EQ(read("10002"), each("ok"));
    EXPECT_EQ(read("10003"), each(t("failed:您不是该事件的成员")));

    takeZhouOut(*shared);
    EXPECT_EQ(read("10002"), each(t("failed:您不是该事件的成员")));
    EXPECT_EQ(read("10001"), each("ok"));

    EXPECT_EQ(deleteEvent(eventId), "1");
    EXPECT_EQ(read("10001"), each(t("failed:事件不存在")));
    EXPECT_EQ(read("10002"), each(t("failed:事件不存在")));
}

}  // namespace
