/*
 * Starts an X server for a test, runs tools against it and prepares the environment of programs to
 * be shown on it. The constructor tries one display number after another and keeps a number only
 * when the server has announced it and a client got an answer there. The process of the latest
 * attempt stays in server_ for the destructor to stop.
 */
#include "PrivateXServer.h"

#include "DesktopBus.h"
#include "WaitLimit.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

QString runOnDisplay(const QString &display, const QString &program, const QStringList &arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    // A tool that cannot start, runs too long, crashes or exits with an error gives the same empty
    // string as one that prints nothing.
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
    // Numbers 200 to 999, from a place of this process's own.
    constexpr qint64 kFirst = 200;
    constexpr qint64 kCount = 800;
    const qint64 start = (QCoreApplication::applicationPid() * 37) % kCount;
    for (int attempt = 0; attempt < 40 && display_.isEmpty(); ++attempt) {
        // Process id 1000 gives a start of 37000 % 800 = 200, so :400 is tried first and :453
        // next. As 53 and 800 share no factor, the forty attempts never repeat a number.
        const QString display = QLatin1Char(':') + QString::number(kFirst + (start + attempt * 53) % kCount);
        server_ = std::make_unique<QProcess>();
        // -displayfd: the server writes its number to standard output once it takes connections.
        const QString number = startAndReadFirstLine(
            *server_, QStringLiteral("Xvfb"),
            {display, "-displayfd", "1", "-screen", "0", "800x700x24", "-nolisten", "tcp"});
        if (QLatin1Char(':') + number == display &&
            !runOnDisplay(display, "xdotool", {"getdisplaygeometry"}).isEmpty()) {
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
