#pragma once

#include "calls/QX_CallManger.h"
#include "core/QX_StoreDB.h"
#include "im/QX_ChatManager.h"
#include "im/QX_ChatMessageManager.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_GroupManger.h"
#include "platform/im/EMService.h"
#include "platform/ui/Application.h"

// What a benchmark's phone leaves in the process-wide messaging managers, service and stores is
// forgotten, so that the next phone of the same program starts as a new app would.
inline void forgetMessagingPhone() {
    QX_ChatMessageManager::reset();
    QX_ChatManager::reset();
    QX_GroupManger::reset();
    QX_ContactManager::reset();
    QX_CallManger::reset();
    QX_EMChatManager::reset();
    EMService::resetDefaultService();
    QX_StoreDB::resetAllShared();
    Application::shared().setDelegate(nullptr);
}
