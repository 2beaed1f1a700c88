// An event that goes while its detail is open, against the development server as the development
// run links its schedule, member centre and chat module: 周远 has the detail of 林晓's activity
// open when she takes him out of its groups, or deletes it. The reload that follows says why
// ("您不是该事件的成员", "该事件已被删除！") and the screen closes.

#include "DetailTestSupport.h"
#include "ScheduleDevServerSupport.h"
#include "TextFit.h"

#include "calls/QX_CallManger.h"
#include "calls/QX_CallWaitingView.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/AlertController.h"
#include "uikit/LTPhotoBrowser.h"

#include <QFileDialog>

#include "platform/foundation/NotificationCenter.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/EventPeople.h"
#include "tools/devserver/lib/MemberCenterData.h"
#include "tools/devserver/lib/ResourceData.h"

#include <optional>

using detailtest::kModule;
using detailtest::kPeriodEndpoint;
using schedtest::spin;

namespace {

// Wednesday 14 September 2016; its week runs from Sunday the 11th to Saturday the 17th.
const QDate kGoneToday(2016, 9, 14);
const QDate kGoneSunday(2016, 9, 11);

class RunDetailGoneDevServer : public detailtest::DetailScreenTest {
protected:
    void SetUp() override {
        DetailScreenTest::SetUp();
        schedule_.install(server_.server());
        chat_.install(server_.server());
        members_.install(server_.server());
        linkEventPeople(schedule_, chat_, members_);
        resources_.install(server_.server());
        session_->idUser = QStringLiteral("10002");
        session_->myName = t("周远");
    }
    QString base() const { return server_.moduleUrl(kModule); }

    // "ok:<msg>" or "failed:<msg>" of a member-centre form, posted as 林晓's screens post it.
    QString post(const char *endpoint, const QX_NetworkHandle::Parameters &form) {
        return schedtest::postMemberCentre(servers_, base(), endpoint, form);
    }
    std::optional<QX_RunningRootEntity> occurrence(const QString &userId, const QString &name) {
        return schedtest::devOccurrence(base(), userId, kGoneSunday, name);
    }
    // 林晓's activity on Saturday, with 周远 in its one group.
    struct Made {
        QString eventId;
        QString groupId;
    };
    Made activityWithZhou(const QString &name) {
        EXPECT_EQ(schedtest::saveDevActivity(base(), "10001", name), "1");
        Made made;
        made.eventId = occurrence("10001", name).value_or(QX_RunningRootEntity{}).eventId;
        EXPECT_EQ(post("insertGroupInfo.json", QX_RunMemberCenterServers::insertGroupInfoForm("10001", made.eventId, "", t("一组"))),
                  t("ok:创建成功"));
        bool listed = false;
        servers_.requestMineRootDataWithUrl(QX_RunMemberCenterServers::findByGroupListUrl(base(), "10001", made.eventId),
                                            [&](const QList<QX_RunClassEntity> &groups) {
                                                made.groupId = groups.value(0).groupId;
                                                listed = true;
                                            },
                                            [&](const QString &) { listed = true; });
        EXPECT_TRUE(ui::waitFor([&] { return listed; }, 5000, "groups"));
        EXPECT_EQ(post("insertMemberByGroupInfo.json",
                       QX_RunMemberCenterServers::insertMemberByGroupInfoForm("10001", made.eventId, made.groupId, "10002")),
                  t("ok:添加成功"));
        return made;
    }

    void takeZhouOut(const Made &made) {
        bool removed = false;
        servers_.deleteClass(QX_RunMemberCenterServers::upadteMemberListUrl(base(), "10001", made.eventId, made.groupId, "10002"),
                             [&] { removed = true; },
                             [&] {
                                 ADD_FAILURE() << "not taken out";
                                 removed = true;
                             });
        EXPECT_TRUE(ui::waitFor([&] { return removed; }, 5000, "taken out"));
    }
    void deleteActivity(const Made &made, const QString &owner = QStringLiteral("10001")) {
        QString deleted;
        editor_.deleteRunActivityWithUrl(QX_RunCreatActivityServer::deleteEventInfoUrl(base()),
                                         QX_RunCreatActivityServer::deleteParameters(owner, made.eventId),
                                         [&](const QString &status) { deleted = status; }, [&] { deleted = "failed"; });
        EXPECT_TRUE(ui::waitFor([&] { return !deleted.isEmpty(); }, 5000, "deleted"));
        EXPECT_EQ(deleted, "1");
    }

    ScheduleData schedule_{kGoneToday};
    ChatData chat_{devServerDataDir()};
    MemberCenterData members_{devServerDataDir(), chat_.people()};
    ResourceData resources_{devServerDataDir(), [this](const QString &eventId) {
                                return ResourceData::EventFacts{schedule_.ownerOf(eventId), schedule_.typeOf(eventId),
                                                                schedule_.attendeesOf(eventId)};
                            }};
    QX_RunMemberCenterServers servers_;
    QX_RunCreatActivityServer editor_;
};

// The detail reads again what it shows: the period (the calendar's news that his events changed),
// or one of its own lists (its photos after an upload, the homework after one is published). The
// reading that finds the event gone says why and the screen closes; a list's refusal does so by
// itself, without the period asked again, instead of a failed list over an event he no longer has.
TEST_F(RunDetailGoneDevServer, TakenOutOrDeletedWhileTheDetailIsOpenSaysSoAndCloses) {
    Clock::setNow(schedtest::at(2016, 9, 14, 9, 0));
    struct Case {
        const char *what;
        bool deleted;              // else 周远 is taken out of its groups
        const char *notification;  // what makes the detail read again
        QString endpoint;          // what it reads
        QString words;
    };
    const Case cases[] = {
        {"taken out of its groups", false, "updateRunningRootData", kPeriodEndpoint, t("您不是该事件的成员")},
        {"deleted", true, "updateRunningRootData", kPeriodEndpoint, t("该事件已被删除！")},
        {"taken out, the courseware read again", false, "UpdateEventResources", "findByResourcesPageList.json",
         t("您不是该事件的成员")},
        {"taken out, the homework read again", false, "UpdateEventHomework", "queryEventFileTitlePageList.json",
         t("您不是该事件的成员")},
        {"deleted, the courseware read again", true, "UpdateEventResources", "findByResourcesPageList.json",
         t("该事件已被删除！")},
    };
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = t("周末爬山") + QString::number(++made);
        const Made activity = activityWithZhou(name);
        const std::optional<QX_RunningRootEntity> shown = occurrence("10002", name);
        ASSERT_TRUE(shown.has_value());
        showDetail(*shown);
        ASSERT_TRUE(waitForLoad());
        ASSERT_TRUE(server_.waitUntilAllHandled());
        EXPECT_EQ(ui::drawnText(view()->titleView()->titleLabel()), name);
        EXPECT_EQ(ui::visibleNotices(), QStringList());
        const qsizetype periods = server_.requests(kModule, kPeriodEndpoint).size();
        const qsizetype asked = server_.requests(kModule, c.endpoint).size();

        if (c.deleted) {
            deleteActivity(activity);
        } else {
            takeZhouOut(activity);
        }
        // His phone hears that his events changed (the event's circle let him go), or that a list
        // of the event has something new.
        NotificationCenter::defaultCenter().post(QString::fromLatin1(c.notification));
        ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kModule, c.endpoint).size() > asked; }, 5000, "read again"));
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.words); }, 5000, "notice"))
            << ui::visibleNotices().join(",").toStdString();
        EXPECT_EQ(ui::visibleNotices(), QStringList{c.words});
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        if (c.endpoint != kPeriodEndpoint) {
            EXPECT_EQ(server_.requests(kModule, kPeriodEndpoint).size(), periods) << "the list said it";
        }
        EXPECT_EQ(nav_->topViewController(), detail_.data());
        Clock::advance(1000);
        spin();
        EXPECT_NE(nav_->topViewController(), detail_.data());
        delete window_;
        window_ = nullptr;
        spin();
        Clock::advance(3000);
        server_.clearRequests();
    }
}

}  // namespace

// What the detail opened over the window goes with it when the event goes (deleted, or the member
// taken out): the photo viewer, the 活动时刻 ⊕ sheet, the album it opened, the sheet under an
// incoming call that then covered the screen. Nothing of it stays over the week, and Enter and
// Space there afterwards send nothing.
TEST_F(RunDetailGoneDevServer, WhatTheDetailOpenedGoesWithIt) {
    Clock::setNow(schedtest::at(2016, 9, 15, 9, 0));
    enum class Opened { Viewer, Sheet, Album, SheetUnderACall };
    struct Case {
        const char *what;
        Opened opened;
        bool deleted;  // else the member is taken out of its groups
        QString words;
    };
    const Case cases[] = {
        {"the photo viewer", Opened::Viewer, true, t("该事件已被删除！")},
        {"the add sheet", Opened::Sheet, false, t("您不是该事件的成员")},
        {"the album", Opened::Album, false, t("您不是该事件的成员")},
        {"the add sheet under an incoming call", Opened::SheetUnderACall, true, t("该事件已被删除！")},
    };
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // 林晓 (10001) is a member of 周远's (10002) 羽毛球训练, with its three photos, for the
        // viewer; else 周远 is in the groups of an activity 林晓 makes.
        Made activity;
        std::optional<QX_RunningRootEntity> shown;
        if (c.opened == Opened::Viewer) {
            session_->idUser = QStringLiteral("10001");
            shown = occurrence("10001", t("羽毛球训练"));
            ASSERT_TRUE(shown.has_value());
            activity.eventId = shown->eventId;
        } else {
            session_->idUser = QStringLiteral("10002");
            const QString name = t("周末爬山") + QString::number(++made);
            activity = activityWithZhou(name);
            shown = occurrence("10002", name);
            ASSERT_TRUE(shown.has_value());
        }
        showDetail(*shown);
        ASSERT_TRUE(waitForLoad());
        ViewController *week = nav_->viewControllers().first();

        switch (c.opened) {
        case Opened::Viewer:
            ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 3; }, 5000, "the photos"));
            ASSERT_TRUE(ui::tap(list()->cellForRow({0, 0})));
            ASSERT_TRUE(ui::waitFor([] { return ui::findAll<LTPhotoBrowser>().size() == 1; }, 5000, "the viewer"));
            break;
        case Opened::Sheet:
        case Opened::SheetUnderACall:
            ASSERT_TRUE(ui::tap(QStringLiteral("addMoreBtn")));
            ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "the add sheet"));
            if (c.opened == Opened::SheetUnderACall) {
                QX_CallWaitingView *call = QX_CallManger::defaultCallManger()->callView();
                call->setWithWaitingType(2, t("林晓"), QString());
                call->showView();
                spin();
                ASSERT_TRUE(call->isVisible());
            }
            break;
        case Opened::Album:
            PhotoAlbum::setSource({});  // the album's own dialog
            ASSERT_TRUE(ui::tap(QStringLiteral("addMoreBtn")));
            ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "the add sheet"));
            ASSERT_TRUE(ui::tapAlertAction(t("照片")));
            ASSERT_TRUE(ui::waitFor([] { return !ui::findAll<QFileDialog>().isEmpty(); }, 5000, "the album"));
            break;
        }

        if (c.deleted) {
            deleteActivity(activity, c.opened == Opened::Viewer ? QStringLiteral("10002") : QStringLiteral("10001"));
        } else {
            takeZhouOut(activity);
        }
        NotificationCenter::defaultCenter().post("updateRunningRootData");
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.words); }, 5000, "notice"));
        Clock::advance(1000);
        spin();
        EXPECT_EQ(nav_->topViewController(), week);
        EXPECT_TRUE(ui::findAll<LTPhotoBrowser>().isEmpty());
        EXPECT_EQ(ui::visibleAlert(), nullptr) << ui::readAlert().actions.join(",").toStdString();
        EXPECT_TRUE(ui::findAll<QFileDialog>().isEmpty());
        if (c.opened == Opened::SheetUnderACall) {
            // Hung up: the week, and no sheet left under the call.
            QX_CallWaitingView *call = QX_CallManger::defaultCallManger()->callView();
            ASSERT_TRUE(ui::tap(call->refuseBtn()));
            spin();
            EXPECT_FALSE(call->isVisible());
            EXPECT_EQ(ui::visibleAlert(), nullptr);
        }
        ui::screenshot(QStringLiteral("event_gone_with_its_views_%1").arg(int(c.opened)));

        ASSERT_TRUE(server_.waitUntilAllHandled());
        const qsizetype asked = server_.requests().size();
        ui::pressKey(Qt::Key_Return);
        ui::pressKey(Qt::Key_Space);
        spin();
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(server_.requests().size(), asked) << "nothing is sent";
        EXPECT_EQ(nav_->topViewController(), week);

        QX_CallManger::reset();
        delete window_;
        window_ = nullptr;
        spin();
        Clock::advance(3000);
        server_.clearRequests();
    }
}
