#pragma once

#include "app/QX_BaseViewController.h"

// Root screen of the quick-message tab.
class QX_MessageViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_MessageViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
    // Opens the address book.
    void menuClicked();

protected:
    // The unread total is recounted whenever the list is shown or hidden.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
