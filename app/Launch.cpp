#include "app/Launch.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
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

    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(options.size);
    window->setStyleSheet("background: white;");
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("Brevanto"), window), 0, Qt::AlignCenter);
    window->show();

    if (!options.screenshot.isEmpty()) {
        QTimer::singleShot(1500, &qtApp, [window, path = options.screenshot] {
            const bool ok = window->grab().save(path);
            std::fprintf(stderr, "brevanto: %s %s\n", ok ? "screenshot written to" : "could not write",
                         qPrintable(path));
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return qtApp.exec();
}
