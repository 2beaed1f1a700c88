#pragma once

#include "core/QX_BaseViewController.h"
#include "im/QX_MessageUtilModel.h"

#include <QPointer>
#include "chat/QX_EMFileCenterView.h"
#include "chat/QX_EMFileManager.h"


// What the file centre needs of the chat screen that opens it: the send of one prepared message.
class QX_EMFileCenterChatScreen {
public:
    virtual ~QX_EMFileCenterChatScreen() = default;
    // chatType 0 single, 1 circle; messageType 5 is a file.
    virtual void messageSendWithChatType(qint64 chatType, qint64 messageType, const QX_MessageUtilModel &model) = 0;
};

// The file centre of a single chat ("文件"): the files under Documents by kind, ticked and sent
// with "发送" into the chat as file messages in the order they were ticked; then back to the chat.
// "发送" with nothing ticked says "请选择要发送的文件！"; going back with ticked files asks
// "确认放弃发送文件吗？" first.
class QX_EMFileCenterController final : public QX_BaseViewController {
    Q_OBJECT
public:
    // `vc` is the chat screen (it answers QX_EMFileCenterChatScreen); the chat screen then sets
    // friendId and pushes this screen.
    explicit QX_EMFileCenterController(ViewController *vc, QWidget *parent = nullptr);
    [[nodiscard]] static QX_EMFileCenterController *initWithVC(ViewController *vc) {
        return new QX_EMFileCenterController(vc);
    }

    void setFriendId(const QString &friendId) { friendId_ = friendId; }
    [[nodiscard]] QString friendId() const { return friendId_; }
    [[nodiscard]] ViewController *vc() const { return vc_; }
    [[nodiscard]] QX_EMFileCenterView *fileView() const { return fileView_; }
    [[nodiscard]] QX_EMFileManager *fileManager();

    void configureNavigation() override;
    void layoutSubviews() override;
    void backClick() override;
    void sendFileMessageAction();

private:
    QPointer<ViewController> vc_;
    QString friendId_;
    QPointer<QX_EMFileCenterView> fileView_;
    QPointer<QX_EMFileManager> fileManager_;
};
