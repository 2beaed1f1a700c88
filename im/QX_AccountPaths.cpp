#include "im/QX_AccountPaths.h"

#include "core/QX_StoreDB.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/Dispatch.h"
#include "platform/im/EMClient.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QPointer>
#include <utility>

const QString QX_AccountPaths::kTitle = QStringLiteral("无法保存此账号的数据");

std::optional<Container::InTheWay> QX_AccountPaths::inTheWay(const QString &userId) {
    return Container::firstInTheWay(EMClient::keptPathsOf(QX_MessageFormat::accountForUserId(userId)) +
                                    QX_StoreDB::keptPathsOf(userId));
}

QString QX_AccountPaths::refusal(const Container::InTheWay &inTheWay) {
    const QString shown = QDir::toNativeSeparators(inTheWay.kept.path);
    switch (inTheWay.obstacle) {
    case Container::Obstacle::NotAFolder:
        return QStringLiteral("“%1”不是文件夹，消息和通讯录无法保存。请移走它后重试。").arg(shown);
    case Container::Obstacle::NotAFile:
        return QStringLiteral("“%1”不是文件，消息和通讯录无法保存。请移走它后重试。").arg(shown);
    case Container::Obstacle::CannotBeWritten:
        return inTheWay.kept.isFolder
                   ? QStringLiteral("文件夹“%1”不能写入，消息和通讯录无法保存。请允许写入后重试。").arg(shown)
                   : QStringLiteral("文件“%1”不能写入，消息和通讯录无法保存。请允许写入后重试。").arg(shown);
    case Container::Obstacle::LinkToNothing:
        break;
    }
    return QStringLiteral("“%1”是指向不存在位置的链接，消息和通讯录无法保存。请移走它后重试。").arg(shown);
}

bool QX_AccountPaths::refuseWhatIsInTheWay(const QString &userId) {
    if (!inTheWay(userId)) {
        return false;
    }
    // Shown once what the sign-in does next has happened (a login puts the tab root in place of
    // its own screens, which takes what they present with them), and only one at a time.
    static QPointer<AlertController> showing;
    static bool queued = false;
    if (showing || std::exchange(queued, true)) {
        return true;
    }
    Dispatch::async([userId] {
        queued = false;
        const std::optional<Container::InTheWay> path = inTheWay(userId);
        const Window *window = Application::shared().keyWindow();
        if (!path || showing || !window || !window->topPresentedOrRoot()) {
            return;
        }
        AlertController *alert = AlertController::alertControllerWithTitle(kTitle, refusal(*path));
        alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Cancel);
        showing = alert;
        alert->presentOnKeyWindow();
    });
    return true;
}
