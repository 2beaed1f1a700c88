#pragma once

#include "account/QX_LoginView.h"
#include "account/QX_RegistAndChangePwdController.h"
#include "core/QX_BaseViewController.h"

#include <QPointer>
#include <memory>

class QX_LoginUserServers;
class QX_RegistAndChangePwdController;

// The login screen: root of the signed-out state. A successful login posts the position, hands
// the sign-in over to the messaging hub and pushes the tab root (or the guide on a device that
// never left it) onto this screen's own stack, so this screen stays beneath it.
class QX_LoginController final : public QX_BaseViewController, public QX_LoginViewDelegate {
    Q_OBJECT
public:
    explicit QX_LoginController(QWidget *parent = nullptr);
    ~QX_LoginController() override;

    void loginButtonClickWithPhoneNum(const QString &phoneNum, const QString &password) override;
    void registButtonClick() override;
    void forgetPasswordClick() override;

    // The messaging hand-off (the arguments are not used).
    void loginEmWithPhoneNum(const QString &phoneNum, const QString &password);
    // Stores the chat module's base URL from the module table in `ipChatAddress` and signs in to
    // messaging with that module's address-data URLs for the session's user (built by
    // QX_EMChatManager::addressDataUrls).
    static void handOffToMessaging(QString &ipChatAddress);

    [[nodiscard]] QX_LoginView *loginView() const { return loginView_; }
    [[nodiscard]] QX_RegistAndChangePwdController *registOrChangePwd() const { return registOrChangePwd_; }

protected:
    void viewDidLoad() override;

private:
    void pushRegistration(bool ifChangePassWord);

    QX_LoginView *loginView_ = nullptr;
    QPointer<QX_RegistAndChangePwdController> registOrChangePwd_;
    std::unique_ptr<QX_LoginUserServers> loginServers_;
};
