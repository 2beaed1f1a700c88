#include "app/Launch.h"
#include "platform/media/MediaBackend.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[]) {
    LaunchOptions options = LaunchOptions::fromArguments(argc, argv);
    options.prepareEnvironment();  // before QApplication: picks the offscreen platform if needed
    // Web pages need a GL context shared with the widgets, set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MediaBackend::select();  // Qt Multimedia's FFmpeg backend, unless QT_MEDIA_BACKEND says otherwise
    QApplication qtApp(argc, argv);
    return runApplication(qtApp, options);
}
