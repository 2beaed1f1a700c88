#include "Sandbox.h"
#include "app/AppWiring.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/FontFallback.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/PhoneStyle.h"
#include "uikit/TextMeasure.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Web pages run as root in a sandbox-less, GPU-less Chromium here.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // Qt WebEngine needs it before the app
    QApplication app(argc, argv);
    QApplication::setApplicationName("brevanto-tests");
    // The app's own font, so text measures the same in every test run.
    QApplication::setFont(QFont(TextMeasure::systemFontFamily(), 14));
    FontFallback::preferColourEmoji({TextMeasure::systemFontFamily()});
    PhoneStyle::install();
    ::testing::InitGoogleTest(&argc, argv);
    Sandbox::install();
    // The session and the messaging core reach the screens above them as in the app.
    AppWiring::install();
    const int status = RUN_ALL_TESTS();
    // No decode the last test asked for runs on while the application and the static objects go.
    if (!ImageDecoder::endDecodes(10000)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    // The network manager goes while the application still exists: torn down with it under a
    // request still on its way (one the last test's screens made and nobody waited for, which a
    // loaded machine has not finished yet), Qt's network thread leaves that request's parts behind.
    delete HttpClient::sharedManager();
    return status;
}
