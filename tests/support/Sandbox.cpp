/*
 * Resets process-wide state around each test through a GoogleTest listener. The start handler runs
 * before the fixture is constructed and the end handler after it is destroyed, so fixtures live
 * wholly inside the temporary home. Hooks added by other code join the same start sequence.
 */
#include "Sandbox.h"

#include "ScriptedReachability.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/ServerClock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <vector>

namespace {

// Made on first use, so that a hook added from another source file's static initialiser finds the
// list ready.
std::vector<std::function<void()>> &hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

std::unique_ptr<QTemporaryDir> g_home;
QString g_homePath;

class SandboxListener final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo &) override {
        qputenv("TZ", "Asia/Shanghai");
        // The C library takes up the changed TZ here.
        tzset();
        g_home = std::make_unique<QTemporaryDir>();
        g_homePath = g_home->path();
        Container::setHome(g_home->path());
        Dispatch::reset();
        Clock::useSystemClock();
        ServerClock::reset();
        UserDefaults::reset();
        NotificationCenter::reset();
        DeploymentConfig::reset();
        DeploymentConfig::load();
        ScriptedReachability::install();
        Screen::setMainSize(Screen::kDefaultSize);
        for (const auto &hook : hooks()) {
            hook();
        }
    }

    void OnTestEnd(const testing::TestInfo &) override {
        // Objects the test released with deleteLater() go now, before their files do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dispatch::reset();
        Clock::useSystemClock();
        // Destroying the directory object removes the folder; homePath() is empty from here until
        // the next test starts.
        g_home.reset();
        g_homePath.clear();
    }
};

}  // namespace

void Sandbox::addResetHook(std::function<void()> hook) {
    // An empty function is dropped, since calling it would throw at the start of every test.
    if (hook) {
        hooks().push_back(std::move(hook));
    }
}

void Sandbox::install() {
    // GoogleTest owns an appended listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new SandboxListener);
}

QString Sandbox::homePath() {
    return g_homePath;
}
