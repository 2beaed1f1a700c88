/*
 * Keeps the session record's pointer once found; a null is looked up again.
 */
#include "im/QX_EMBaseServers.h"

#include "core/AppDelegate.h"

AppDelegate *QX_EMBaseServers::appDelegate() {
    if (!appDelegate_) {
        appDelegate_ = AppDelegate::shared();
    }
    return appDelegate_;
}
