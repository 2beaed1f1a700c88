#pragma once

// A chat screen open on a phone of a given size, as the chat tests of several scripts use it.

#include "chat/QX_EMChatMessageController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Ui.h"

#include <QSize>

// The chat with 陈伟 (user 25) open in `window` on a phone of `phone`, in a navigation of its own.
inline QX_EMChatMessageController *openChatOnAPhone(Window &window, QSize phone) {
    ui::setPhoneSize(phone);
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    auto *chat = new QX_EMChatMessageController(0, QStringLiteral("陈伟"));
    chat->friendId = QStringLiteral("25");
    nav->pushViewController(chat, false);
    ui::processEvents(6);
    return chat;
}
