// Cold start of the app shell: the launch to the first painted login screen, and the launch of a
// stored user to the first painted tab root. Each iteration is a fresh container and process state.
#include "account/QX_LoginController.h"
#include "app/AppWiring.h"
#include "app/QX_RootTabBarController.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "im/QX_EMChatManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMService.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/share/SocialShare.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <memory>

namespace {

// Notes the first paint of a widget.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return false;
    }
};

struct FreshProcess {
    QTemporaryDir home;
    FreshProcess() {
        Container::setHome(home.path());
        UserDefaults::reset();
        DeploymentConfig::load();
        Application::reset();
        QX_EMChatManager::reset();
        EMService::resetDefaultService();
        SocialShare::reset();
        UserNotificationCenter::reset();
        UserDefaults::standard().setString(QStringLiteral("welcome"), QStringLiteral("logined"));
    }
};

void storeUser() {
    QX_UserLoginEntity record;
    record.userId = QStringLiteral("10001");
    record.name = QStringLiteral("林晓");
    record.acountNum = QStringLiteral("13800000000");
    record.archive();
    QX_ModuleTable::write({{QStringLiteral("lomira-chat-mobile2"), QStringLiteral("http://127.0.0.1:9/lomira-chat-mobile2/")}});
}

template <typename Screen>
QWidget *firstScreen(AppDelegate &session) {
    ViewController *root = session.window->rootViewController();
    if (auto *nav = qobject_cast<NavigationController *>(root)) {
        return qobject_cast<Screen *>(nav->topViewController());
    }
    return qobject_cast<Screen *>(root);
}

template <typename Screen>
void launchUntilPainted(benchmark::State &state, bool signedIn) {
    for (auto _ : state) {
        state.PauseTiming();
        auto process = std::make_unique<FreshProcess>();
        if (signedIn) {
            storeUser();
        }
        PaintWatch watch;
        state.ResumeTiming();

        auto session = std::make_unique<AppDelegate>();
        session->didFinishLaunchingWithOptions();
        QWidget *screen = firstScreen<Screen>(*session);
        if (!screen) {
            state.SkipWithError("unexpected first screen");
            return;
        }
        screen->installEventFilter(&watch);
        while (!watch.painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }

        state.PauseTiming();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        process.reset();
        state.ResumeTiming();
    }
}

void BM_ColdStartToLoginScreen(benchmark::State &state) {
    launchUntilPainted<QX_LoginController>(state, false);
}
BENCHMARK(BM_ColdStartToLoginScreen)->Unit(benchmark::kMillisecond);

void BM_StartToTabRootForStoredUser(benchmark::State &state) {
    launchUntilPainted<QX_RootTabBarController>(state, true);
}
BENCHMARK(BM_StartToTabRootForStoredUser)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 14));
    AppWiring::install();
    return runBenchmarks(argc, argv);
}
