#pragma once

#include <QSize>
#include <QString>

class QApplication;

// The command line of `brevanto`.
struct LaunchOptions {
    QString home;          // --home DIR: the app's container
    QString config;        // --config FILE: deployment settings
    QString screenshot;    // --screenshot FILE: offscreen picture once start-up settles, then quit
    QSize size{375, 667};  // --size WxH
    bool offscreen = false;

    static LaunchOptions fromArguments(int argc, char *argv[]);
    void prepareEnvironment();
};

int runApplication(QApplication &qtApp, const LaunchOptions &options);
