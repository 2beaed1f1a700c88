/*
 * Leaves a screen at once when nothing was edited, and otherwise puts up an alert whose confirming
 * button performs the same pop later.
 */
#include "uikit/QX_PopRemind.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

namespace {

// Does nothing for a null controller or one outside a navigation stack. The null case is a normal
// one: the alert's handler passes a guarded pointer, which is empty once the screen has been
// deleted.
void goBack(ViewController *viewController) {
    if (!viewController) {
        return;
    }
    if (NavigationController *navigation = viewController->navigationController()) {
        navigation->popViewController(true);
    }
}

}  // namespace

void QX_PopRemind::popRemindWithIsEditing(bool isEditing, ViewController *viewController) {
    popRemindWithIsEditing(isEditing, viewController, QStringLiteral("您是否放弃编辑？"));
}

void QX_PopRemind::popRemindWithIsEditing(bool isEditing, ViewController *viewController,
                                          const QString &msg) {
    if (!viewController) {
        return;
    }
    if (!isEditing) {
        goBack(viewController);
        return;
    }
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), msg,
                                                            AlertController::Style::Alert);
    // No handler is given: staying needs no work beyond the alert closing.
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Default);
    // The screen may be gone by the time "确定" is tapped (popped some other way).
    QPointer<ViewController> screen(viewController);
    // Leaving throws the edits away: Enter keeps them.
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive,
                     [screen] { goBack(screen.data()); });
    viewController->presentViewController(alert, true);
}
