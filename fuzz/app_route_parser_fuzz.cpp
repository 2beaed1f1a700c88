// App routes ("app://<screen of the other platform>#<class name>?k=v&k=v"), which arrive inside
// rich links from other people: the route parser, the configuration of a screen from the route's
// parameters, and the URL opener that sees the route as a link.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/Application.h"
#include "uikit/QX_ObjectJudge.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    const QString route = fuzzText(data, size);
    const QString className = QX_ObjectJudge::getObjectNameWithAPPRealKindString(route);
    const QVariantMap parameters = QX_ObjectJudge::getDictWithAPPRealKindString(route);
    (void)QX_ObjectJudge::isExistWithString(className);
    (void)QX_ObjectJudge::isExistWithDictory(parameters);

    // A screen configured from the route's parameters, as the route would configure the screen
    // it opens.
    {
        QX_BaseViewController screen;
        screen.setValuesForKeysWithDictionary(parameters);
    }

    // The link as the chat hands it to the system; nothing leaves the process.
    Application &application = Application::shared();
    application.setDesktopOpener([](const QUrl &) { return true; });
    const QUrl url(route);
    (void)application.canOpenURL(url);
    (void)application.openURL(url);
    application.clearOpenedURLs();
    (void)QX_MakeCallManger::makeCallNoticeToBack(route);
    return 0;
}
