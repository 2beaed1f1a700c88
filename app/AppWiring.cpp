/*
 * Hands the core the functions it calls to reach screens and services above it. sessionHooks()
 * only builds the set of hooks, and install() registers it together with the call manager, chat
 * and roll call connections. The hooks' bodies run when the core calls them, so install() has to
 * come before the session's launch.
 */
#include "app/AppWiring.h"

#include "account/QX_LoginController.h"
#include "account/QX_WelcomeViewController.h"
#include "app/QX_RootTabBarController.h"
#include "calls/QX_CallManger.h"
#include "chat/QX_EMChatMessageController.h"
#include "core/AppDelegate.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMCmdMessageHandler.h"
#include "platform/ui/Application.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <memory>

AppDelegate::Hooks AppWiring::sessionHooks() {
    AppDelegate::Hooks hooks;
    hooks.welcomeScreen = [] { return new QX_WelcomeViewController; };
    hooks.tabRootScreen = [] { return new QX_RootTabBarController; };
    hooks.loginScreen = [] { return new QX_LoginController; };
    // The session gets its manager first, and the sign-in is resumed last, after the managers and
    // push options are set.
    hooks.startMessaging = [](AppDelegate &session) {
        session.manager = QX_EMChatManager::defaultQX_EMChatManager();
        session.manager->setChatManagerAndCircleManageAndCallManageAndContactManager();
        session.manager->setAPNSMessageAndPushOptionsWithApplication(&Application::shared());
        // A start with a stored user brings messaging up from the session.
        session.manager->resumeSessionSignIn();
    };
    hooks.postPosition = [](const QString &url, const QX_FormParameters &parameters) -> std::shared_ptr<void> {
        auto servers = std::make_shared<QX_RunningRootServers>();
        servers->upLaodLngLatDataWithUrl(url, parameters, [] {}, [](const QString &) {});
        // The caller holds the service through this untyped pointer, which still destroys it as
        // its real type; the upload's outcome is ignored by both empty handlers.
        return servers;
    };
    return hooks;
}

void AppWiring::install() {
    AppDelegate::setHooks(sessionHooks());
    QX_EMChatManager::setCallManagerInstaller([] { QX_CallManger::defaultCallManger()->addCallManagerDelegate(); });
    QX_EMChatMessageController::installContactRoad();
    QX_EMCmdMessageHandler::setRollCallPosterMaker([] { return std::make_shared<QX_RunMemberCenterServers>(); });
}
