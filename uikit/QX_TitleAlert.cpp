#include "uikit/QX_TitleAlert.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"

#include <QPointer>

AlertController *QX_TitleAlert::showTitle(const QString &title, ViewController *presenter) {
    auto *alert = AlertController::alertControllerWithTitle(title, QString());
    if (presenter) {
        presenter->presentViewController(alert, true);
    } else {
        alert->presentOnKeyWindow();
    }
    if (!alert->presentingViewController()) {
        // No window to show it in: nothing to say it to.
        alert->deleteLater();
        return nullptr;
    }
    // The alert is the context: when something else dismissed it first, nothing is left to do.
    QPointer<AlertController> shown(alert);
    Dispatch::after(kShowMs, [shown] {
        if (shown && shown->presentingViewController()) {
            shown->dismissViewController(true);
        }
    }, alert);
    return alert;
}
