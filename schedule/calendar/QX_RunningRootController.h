#pragma once

#include "app/QX_BaseViewController.h"

// Root screen of the schedule tab. It keeps the unread badge of the quick-message tab item in step with the session's unread total ("unreadMssageNAction").
class QX_RunningRootController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_RunningRootController(QWidget *parent = nullptr);

    void configureNavigation() override;

protected:
    void viewDidLoad() override;

private:
    void copyUnreadCountToTabItem();
};
