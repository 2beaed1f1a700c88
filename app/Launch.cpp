#include "app/Launch.h"

#include "app/AppDelegate.h"
#include "platform/im/EMService.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

LaunchOptions LaunchOptions::fromArguments(int argc, char *argv[]) {
    LaunchOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--home" && hasValue) {
            options.home = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--config" && hasValue) {
            options.config = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--size" && hasValue) {
            const QStringList wh = QString::fromLocal8Bit(argv[++i]).split('x');
            if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) {
                options.size = QSize(wh[0].toInt(), wh[1].toInt());
            }
        }
    }
    return options;
}

void LaunchOptions::prepareEnvironment() {
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!screenshot.isEmpty() || noDisplay) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
}

int runApplication(QApplication &qtApp, const LaunchOptions &options) {
    QApplication::setApplicationName("brevanto");
    QApplication::setOrganizationName("Brevanto");
    QApplication::setFont(QFont("Noto Sans CJK SC", 14));
    if (!options.home.isEmpty()) {
        Container::setHome(options.home);
    }
    DeploymentConfig::load(options.config);

    // Messaging goes to the XMPP server the deployment settings name. Without one (settings
    // cleared) the in-process service stands in: it opens accounts on first sign-in, and
    // greetings from the system account wait for the account named by "devMessagingAccount"
    // (the sample user's), so the quick-message tab has unread mail.
    const XmppSettings messaging = XmppSettings::fromDeploymentConfig();
    const QString devAccount = DeploymentConfig::value(QStringLiteral("devMessagingAccount"));
    if (messaging.isComplete()) {
        EMTransport::setDefaultTransport(new EMXmppTransport(messaging));
    } else if (!devAccount.isEmpty()) {
        EMService *service = EMService::defaultService();
        service->setOpensAccountsOnSignIn(true);
        service->deliverTextMessage(QStringLiteral("100000"), devAccount, QStringLiteral("欢迎来到 Brevanto！"));
        service->deliverTextMessage(QStringLiteral("100000"), devAccount,
                                    QStringLiteral("在“奔跑”里排好一周课表，在“快信”里和同学保持联系。"));
    }

    // The session record lives as long as the process; its launch creates the window and
    // chooses the first screen.
    auto *appDelegate = new AppDelegate(&qtApp);
    appDelegate->screenSize = options.size;
    appDelegate->didFinishLaunchingWithOptions();
    if (Window *window = appDelegate->window) {
        window->setFixedSize(options.size);
    }

    if (!options.screenshot.isEmpty()) {
        QTimer::singleShot(1500, &qtApp, [path = options.screenshot] {
            Window *key = Application::shared().keyWindow();
            const bool ok = key && key->grab().save(path);
            std::fprintf(stderr, "brevanto: %s %s\n", ok ? "screenshot written to" : "could not write",
                         qPrintable(path));
            QApplication::exit(ok ? 0 : 1);
        });
    }
    const int status = qtApp.exec();
    // The session record and its window go while the application object still exists (as its
    // child they would go after the widget system is gone, which crashes), and the messaging
    // streams close while the event loop's objects still exist.
    delete appDelegate;
    EMTransport::setDefaultTransport(nullptr);
    return status;
}
