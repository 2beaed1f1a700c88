// Cold start of the app shell: the launch to the first painted login screen, and the launch of a
// stored user to the tab root painted (its tab bar and its selected tab). Each iteration is a
// fresh container and process state.
#include "account/QX_LoginController.h"
#include "app/AppWiring.h"
#include "app/QX_RootTabBarController.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/QX_SessionCheck.h"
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
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

namespace {

// Notes the first paints of the widgets of one screen. A screen is seen once each of its parts
// (the screen itself, or for the tab root its tab bar and its selected tab) or a widget inside it
// has painted: a widget whose children cover it gets no paint of its own, so the screen itself
// may never paint.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(const QList<QWidget *> &parts) {
        for (QWidget *part : parts) {
            parts_.append(part);
            painted_.append(false);
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    [[nodiscard]] bool seen() const { return !painted_.contains(false); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        const auto *widget = static_cast<QWidget *>(watched);
        for (qsizetype i = 0; i < parts_.size(); ++i) {
            if (parts_[i] && (parts_[i] == widget || parts_[i]->isAncestorOf(widget))) {
                painted_[i] = true;
            }
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> parts_;
    QList<bool> painted_;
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

// A session a start resumes, as a sign-in leaves it: the record, the certificate and the modules a
// start needs (on a port where nothing answers, so the first requests fail at once).
void storeUser() {
    QX_UserLoginEntity record;
    record.userId = QStringLiteral("10001");
    record.name = QStringLiteral("林晓");
    record.acountNum = QStringLiteral("13800000000");
    record.archive();
    UserDefaults::standard().setString(QStringLiteral("cert"), QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61"));
    QX_ModuleTable::Table modules;
    for (const QString &module : QX_SessionCheck::neededModules()) {
        modules.insert(module, QStringLiteral("http://127.0.0.1:9/%1/").arg(module));
    }
    QX_ModuleTable::write(modules);
}

template <typename Screen>
Screen *firstScreen(AppDelegate &session) {
    ViewController *root = session.window->rootViewController();
    if (auto *nav = qobject_cast<NavigationController *>(root)) {
        return qobject_cast<Screen *>(nav->topViewController());
    }
    return qobject_cast<Screen *>(root);
}

// What the user sees of the first screen.
QList<QWidget *> seenParts(QX_LoginController *login) {
    return {login};
}
QList<QWidget *> seenParts(QX_RootTabBarController *tabs) {
    return {tabs->tabBar(), tabs->selectedViewController()};
}

// Longer than any start, however loaded the machine: a screen not painted by then never will be.
constexpr qint64 kStartupBenchLimitMs = 20 * 1000;

template <typename Screen>
void launchUntilPainted(benchmark::State &state, bool signedIn) {
    for (auto _ : state) {
        state.PauseTiming();
        auto process = std::make_unique<FreshProcess>();
        if (signedIn) {
            storeUser();
        }
        state.ResumeTiming();

        auto session = std::make_unique<AppDelegate>();
        session->didFinishLaunchingWithOptions();
        Screen *screen = firstScreen<Screen>(*session);
        if (!screen) {
            state.SkipWithError("unexpected first screen");
            return;
        }
        const QList<QWidget *> parts = seenParts(screen);
        if (parts.contains(nullptr)) {
            state.SkipWithError("the first screen has nothing to show");
            return;
        }
        PaintWatch watch(parts);
        QElapsedTimer waited;
        waited.start();
        while (!watch.seen()) {
            if (waited.elapsed() > kStartupBenchLimitMs) {
                state.SkipWithError("the first screen was not painted within 20 s");
                return;
            }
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
