#pragma once

#include "account/QX_AccountChangeController.h"
#include "account/QX_ModifyNumView.h"

// The change of the bound phone number "修改手机号": new number, SMS code, login password;
// "保存" sends the change and, once the server accepts it, signs the user out 2 seconds later
// so that the next login uses the new number.
class QX_ModifyNumController final : public QX_AccountChangeController, public QX_ModifyNumViewDelegate {
    Q_OBJECT
public:
    explicit QX_ModifyNumController(QWidget *parent = nullptr);
    ~QX_ModifyNumController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void modifyNumViewVertificateButtonClicked(QPushButton *button) override;
    void modifyNumSaveBtnClicked();

    [[nodiscard]] QX_ModifyNumView *modifyNumView() const { return modifyNumView_; }
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QString encryptStr() const { return encryptStr_; }

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QX_ModifyNumView *modifyNumView_ = nullptr;
    QString code_;
    QString encryptStr_;
};
