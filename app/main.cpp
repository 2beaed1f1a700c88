#include "app/Launch.h"
#include "platform/media/MediaBackend.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    // First of all, so that a SIGTERM or SIGINT during start-up still ends the app in order.
    TerminationSignals::install();

    LaunchOptions options = LaunchOptions::fromArguments(argc, argv);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "brevanto: %s\n%s", qPrintable(options.error),
                     qPrintable(LaunchOptions::usage().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(LaunchOptions::usage()), stdout);
        return 0;
    }
    if (const QString problem = options.problemWithStoredAccount(); !problem.isEmpty()) {
        std::fprintf(stderr, "brevanto: %s\n", qPrintable(problem));
        return 2;
    }
    // A script that starts servers for the app asks first whether the app would start.
    if (options.check) {
        return 0;
    }
    options.prepareEnvironment();  // before QApplication: picks the offscreen platform if needed
    // Web pages need a GL context shared with the widgets, set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MediaBackend::select();  // Qt Multimedia's FFmpeg backend, unless QT_MEDIA_BACKEND says otherwise
    QApplication qtApp(argc, argv);
    return runApplication(qtApp, options);
}
