#include "platform/ui/DragFollower.h"

#include "platform/ui/PressWatch.h"

DragFollower::DragFollower(QWidget *view) : QObject(view) {
    PressWatch::ensure();
}

DragFollower *DragFollower::around(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *follower = w->findChild<DragFollower *>(QString(), Qt::FindDirectChildrenOnly)) {
            return follower;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}
