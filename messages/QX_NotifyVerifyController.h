#pragma once

#include "core/QX_BaseViewController.h"
#include "messages/QX_NotifyMsgEntity.h"
#include "messages/QX_NotifyVerifyView.h"

#include <memory>

class QX_NotifyMsgServers;

// One pending request of the inbox in full, answered with "同意" or "拒绝". An answer the server
// took tells the inbox to reload, stores the new friend or circle after an agree, and goes back;
// a failed one leaves the screen open for another try.
class QX_NotifyVerifyController final : public QX_BaseViewController, public QX_NotifyVerifyViewDelegate {
    Q_OBJECT
public:
    explicit QX_NotifyVerifyController(QWidget *parent = nullptr);
    ~QX_NotifyVerifyController() override;

    void setMsgEntity(const QX_NotifyMsgEntity &msgEntity) { msgEntity_ = msgEntity; }
    [[nodiscard]] const QX_NotifyMsgEntity &msgEntity() const { return msgEntity_; }
    [[nodiscard]] QX_NotifyVerifyView *verifyView() const { return verifyView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void notifyVerifyViewBottomButtonClicked(QX_KitButton *button) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] QX_NotifyMsgServers *msgServers();

    QX_NotifyMsgEntity msgEntity_;
    QX_NotifyVerifyView *verifyView_ = nullptr;
    std::unique_ptr<QX_NotifyMsgServers> msgServers_;
};
