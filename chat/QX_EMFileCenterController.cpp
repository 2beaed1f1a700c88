/*
 * Lists files for picking and hands the picked ones to the chat screen. The manager's listing goes
 * into a QX_EMFileCenterView, which keeps the ticked paths; sending reads them back, builds a
 * message model for each and passes it through the QX_EMFileCenterChatScreen interface of vc_.
 * friendId_ has to be set before sending, since each model is given it.
 */
#include "chat/QX_EMFileCenterController.h"

#include "chat/QX_EMFileCenterView.h"
#include "chat/QX_EMFileManager.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QPushButton>

QX_EMFileCenterController::QX_EMFileCenterController(ViewController *vc, QWidget *parent)
    : QX_BaseViewController(parent), vc_(vc) {}

QX_EMFileManager *QX_EMFileCenterController::fileManager() {
    if (!fileManager_) {
        fileManager_ = new QX_EMFileManager(this);
    }
    return fileManager_;
}

void QX_EMFileCenterController::configureNavigation() {
    titleLab->setText(QStringLiteral("文件"));
    buttonDone->setText(QStringLiteral("发送"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { sendFileMessageAction(); });
}

void QX_EMFileCenterController::layoutSubviews() {
    // Should the callback outlive this screen, the guarded pointer is null by then and the notice
    // is dropped.
    QPointer<QX_EMFileCenterController> self(this);
    const QMap<QString, QStringList> listing =
        fileManager()->getAllFileNameAndTypeWithDownLoadFailed([self](const QString &text) {
            if (self) {
                self->showNoticeView(text);
            }
        });
    fileView_ = new QX_EMFileCenterView(contentRect(), listing, this);
    fileView_->show();
}

void QX_EMFileCenterController::sendFileMessageAction() {
    const QStringList ticked = fileView_ ? fileView_->selectedArray() : QStringList();
    if (ticked.isEmpty()) {
        showNoticeView(QStringLiteral("请选择要发送的文件！"));
        return;
    }
    auto *screen = dynamic_cast<QX_EMFileCenterChatScreen *>(vc_.data());
    for (const QString &path : ticked) {
        QX_MessageUtilModel model = QX_MessageUtilModel::init();
        model.loaclPath = path;
        // The part after the last slash: "/a/b.pdf" gives "b.pdf", while a path ending in a slash
        // gives an empty name and so the fallback.
        const QString name = path.section(QLatin1Char('/'), -1);
        model.displayName = name.isEmpty() ? QStringLiteral("未知") : name;
        model.setSingleMessageExtionWithFriendId(friendId_);
        if (screen) {
            screen->messageSendWithChatType(0, 5, model);
        }
    }
    if (NavigationController *nav = navigationController()) {
        // Goes back to the chat screen itself, whatever lies between on the stack; without it a
        // single level is popped.
        if (vc_) {
            nav->popToViewController(vc_, true);
        } else {
            nav->popViewController(true);
        }
    }
}

void QX_EMFileCenterController::backClick() {
    const bool ticked = fileView_ && !fileView_->selectedArray().isEmpty();
    QX_PopRemind::popRemindWithIsEditing(ticked, this, QStringLiteral("确认放弃发送文件吗？"));
}
