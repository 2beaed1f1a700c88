#pragma once

#include "im/QX_ChatManager.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"

// What a benchmark's phone leaves in the process-wide messaging managers, service and stores is
// forgotten, so that the next phone of the same program starts as a new app would.
inline void forgetMessagingPhone() {
    QX_ChatMessageManager::reset();
    QX_ChatManager::reset();
    QX_EMChatManager::reset();
    EMService::resetDefaultService();
    QX_EMUserBookDB::resetDefaultUserBookDB();
    QX_EMIsShieldDB::resetDefaultEMIsShieldDB();
    QX_EMGroupDB::resetDefaultEMGroupDB();
    QX_EMMessageExtDB::resetDefaultEMMessageExtDB();
    Application::shared().setDelegate(nullptr);
}
