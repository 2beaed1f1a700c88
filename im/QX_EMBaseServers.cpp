#include "im/QX_EMBaseServers.h"

#include "app/AppDelegate.h"

AppDelegate *QX_EMBaseServers::appDelegate() {
    if (!appDelegate_) {
        appDelegate_ = AppDelegate::shared();
    }
    return appDelegate_;
}
