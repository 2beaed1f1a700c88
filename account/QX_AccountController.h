#pragma once

#include "account/QX_AccountView.h"
#include "core/QX_BaseViewController.h"

// The account security screen "账户安全": opens the change of the bound number and the change
// of password.
class QX_AccountController final : public QX_BaseViewController, public QX_AccountViewDelegate {
    Q_OBJECT
public:
    explicit QX_AccountController(QWidget *parent = nullptr);
    ~QX_AccountController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void accountViewModifyNumberButtonClicked(QX_FieldButton *button) override;
    void accountViewModifyPasswordButtonClicked(QX_FieldButton *button) override;

    [[nodiscard]] QX_AccountView *accountView() const { return accountView_; }

private:
    QX_AccountView *accountView_ = nullptr;
};
