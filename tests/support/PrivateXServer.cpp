#include "PrivateXServer.h"

#include "DesktopBus.h"
#include "WaitLimit.h"

#include <QProcessEnvironment>

QString runOnDisplay(const QString &display, const QString &program, const QStringList &arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(ui::scaledMs(20000)) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

void showOnDisplay(QProcessEnvironment &environment, const QString &display) {
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", display);
    const QString driver = qEnvironmentVariable("BREVANTO_TEST_GL_PRELOAD");
    if (!driver.isEmpty()) {
        const QString others = environment.value("LD_PRELOAD");
        environment.insert("LD_PRELOAD", others.isEmpty() ? driver : driver + QLatin1Char(':') + others);
    }
}

PrivateXServer::PrivateXServer() {
    for (int attempt = 0; attempt < 3 && display_.isEmpty(); ++attempt) {
        server_ = std::make_unique<QProcess>();
        // -displayfd: the server picks a free number and writes it to standard output when ready.
        const QString number = startAndReadFirstLine(
            *server_, QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "800x700x24", "-nolisten", "tcp"});
        const QString display = QLatin1Char(':') + number;
        if (!number.isEmpty() && !runOnDisplay(display, "xdotool", {"getdisplaygeometry"}).isEmpty()) {
            display_ = display;
        } else {
            stop();
        }
    }
}

PrivateXServer::~PrivateXServer() {
    stop();
}

void PrivateXServer::stop() {
    server_->terminate();
    server_->waitForFinished(ui::scaledMs(10000));
}
