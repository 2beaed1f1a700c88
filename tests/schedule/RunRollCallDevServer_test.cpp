// A roll call against the development server's member centre: the owner of the sample course
// starts it on the detail screen, the server hands the command to the course's members, a
// member's phone answers with its position as the messaging hub does, and the owner's results
// screen counts the answer on its next poll.

#include "DetailTestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/LocationService.h"
#include "schedule/detail/QX_RunCheckCountResController.h"
#include "schedule/detail/QX_RunCheckCountResView.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/MemberCenterData.h"
#include "uikit/QX_ImageButton.h"

#include <QLabel>
#include <QTextDocument>
#include <mutex>

using detailtest::DetailScreenTest;
using detailtest::kModule;
using schedtest::spin;

namespace {

// Joins the real detail and results screens with the development server's member data. The server
// reports each command it sends out through a callback, which stands in for the delivery to the
// members' phones.
class RunRollCallDevServerTest : public DetailScreenTest {
protected:
    void SetUp() override {
        DetailScreenTest::SetUp();
        PrivacyAccess::setStatus(PrivacyAccess::kLocation, PrivacyAccess::Status::Authorized);
        // A fixed position, so the owner's roll call gets its fix without a positioning device.
        LocationService::setSource([]() -> std::optional<LocationCoordinate> { return LocationCoordinate{34.25, 108.98}; });
        // With this key stored the hint before a roll call is skipped, and a tap on the button
        // starts it at once.
        UserDefaults::standard().setString(QStringLiteral("check"), QStringLiteral("check"));
        members_.install(server_.server());
        members_.setRollCallStarted([this](const QString &uuid, const QStringList &memberIds) {
            // The lock covers the list on both sides: here where the server's callback appends to
            // it, and in commands() where the test reads it.
            const std::lock_guard<std::mutex> lock(mutex_);
            commands_.append({uuid, memberIds});
        });
        serveCourseware(0);
        serveHomework(0);
    }
    void TearDown() override {
        // Removes the fixed position so that no later test inherits it.
        LocationService::setSource({});
        DetailScreenTest::TearDown();
    }
    // Returns a copy made under the lock, so the test can look through it while further commands
    // may arrive.
    QList<QPair<QString, QStringList>> commands() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }
    // The count labels hold HTML, so the markup is stripped before their text is compared.
    static QString plain(const QLabel *label) {
        QTextDocument doc;
        doc.setHtml(label->text());
        return doc.toPlainText();
    }

    // Has to be declared before members_, whose initializer calls chat_.people(); members are
    // built in the order of their declaration.
    ChatData chat_{devServerDataDir()};
    MemberCenterData members_{devServerDataDir(), chat_.people()};
    std::mutex mutex_;
    QList<QPair<QString, QStringList>> commands_;
};

}  // namespace

TEST_F(RunRollCallDevServerTest, TheOwnersRollCallCountsAMembersAnswer) {
    // With the clock held still, the results screen's next poll is due when the test advances the
    // time.
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    QJsonObject course = detailtest::period(QStringLiteral("2"), QStringLiteral("10001"));
    course.insert(QStringLiteral("eventId"), QStringLiteral("31"));
    servePeriod(course);
    QX_RunningRootEntity shown = detailtest::occurrence(QStringLiteral("2"));
    // The same event id as in the served period, so that the screen and the server's member data
    // speak of one course.
    shown.eventId = QStringLiteral("31");
    showDetail(shown);
    ASSERT_TRUE(waitForLoad());
    ASSERT_TRUE(ui::waitFor([&] { return view()->takeCallBtn()->isVisible(); }, 5000, "roll-call button"));
    ASSERT_TRUE(ui::tap(view()->takeCallBtn()));

    // The server reaches the course's members, the owner left out.
    ASSERT_TRUE(ui::waitFor([&] { return commands().size() == 1; }, 5000, "command"));
    const QString uuid = commands().at(0).first;
    QStringList reached = commands().at(0).second;
    // The order in which the members are reached does not matter, so the list is sorted before the
    // comparison.
    reached.sort();
    EXPECT_EQ(reached, (QStringList{"10002", "10003", "10006"}));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_RunCheckCountResController *>(nav_->topViewController()); },
                            5000, "results"));
    auto *results = qobject_cast<QX_RunCheckCountResController *>(nav_->topViewController());
    EXPECT_EQ(results->uuid(), uuid);
    ASSERT_TRUE(ui::waitFor([&] { return plain(results->resView()->absenceLab()) == t("未到：3人"); }, 5000, "absent"));
    EXPECT_EQ(plain(results->resView()->normalLab()), t("已到：0人"));

    // Member 10002's phone answers the command with its position.
    QX_RunMemberCenterServers phone;
    bool answered = false;
    // The uuid ties the answer to this roll call. Longitude comes before latitude in the form, the
    // reverse of the LocationCoordinate in SetUp.
    phone.studentUploadPosition(QX_RunMemberCenterServers::postUrl(server_.moduleUrl(kModule),
                                                                   QStringLiteral("insertAttenceBymember.json")),
                                QX_RunMemberCenterServers::insertAttenceBymemberForm(QStringLiteral("10002"), 108.98,
                                                                                     34.25, uuid),
                                [&] { answered = true; }, [](const QString &) {});
    ASSERT_TRUE(ui::waitFor([&] { return answered; }, 5000, "answer"));

    // One polling interval of five seconds. The query it triggers should find one member moved
    // over: 0 + 1 = 1 present and 3 - 1 = 2 absent.
    Clock::advance(5000);
    ASSERT_TRUE(ui::waitFor([&] { return plain(results->resView()->normalLab()) == t("已到：1人"); }, 5000, "counted"));
    EXPECT_EQ(plain(results->resView()->absenceLab()), t("未到：2人"));
    ui::screenshot(QStringLiteral("rollcall-devserver-results"), window_);
    // The results screen goes before the system clock returns, so it is not left polling on real
    // time.
    nav_->popViewController(false);
    spin();
    Clock::useSystemClock();
}
