#include "launcher/QX_DirectRoot.h"

#include "core/AppDelegate.h"
#include "core/net/QX_NetworkHandle.h"
#include "platform/ui/Application.h"

QX_DirectRoot::QX_DirectRoot() { addNetWork(); }

QX_DirectRoot::~QX_DirectRoot() = default;

void QX_DirectRoot::addNetWork() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
}

AppDelegate *QX_DirectRoot::appDelegate() {
    if (!appDelegate_) {
        appDelegate_ = dynamic_cast<AppDelegate *>(Application::shared().delegate());
    }
    return appDelegate_;
}
