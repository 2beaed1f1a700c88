#pragma once

#include "account/QX_AccountChangeController.h"

class QX_ModifyPwdView;

// The change of password "修改密码": the current password (checked on the device against the
// stored record) and a new one of 6 to 18 letters and digits; once the server accepts the
// change, the user is signed out 2 seconds later.
class QX_ModifyPwdController final : public QX_AccountChangeController {
    Q_OBJECT
public:
    explicit QX_ModifyPwdController(QWidget *parent = nullptr);
    ~QX_ModifyPwdController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void modifyPwdSaveBtnClicked();

    [[nodiscard]] QX_ModifyPwdView *modifyPwdView() const { return modifyPwdView_; }

private:
    QX_ModifyPwdView *modifyPwdView_ = nullptr;
};
