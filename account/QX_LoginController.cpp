/*
 * Takes the phone number and password from the login form, runs the login request and, on success,
 * fills the session, signs in to messaging and switches the window to the next root. The login
 * service has stored certificate, record and module table before it reports success, and the
 * messaging step relies on that table. The same form also leads to registration and password
 * recovery, which share one screen told apart by a flag.
 */
#include "account/QX_LoginController.h"

#include "account/QX_LoginUserServers.h"
#include "account/QX_NewGuideController.h"
#include "account/QX_RegistAndChangePwdController.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_EMChatManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLineEdit>

QX_LoginController::QX_LoginController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_LoginController::~QX_LoginController() = default;

void QX_LoginController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    // Written as soon as the screen loads, whether or not a login follows.
    UserDefaults::standard().setString(QStringLiteral("welcome"), QStringLiteral("logined"));
    UserDefaults::standard().synchronize();
    loginView_ = new QX_LoginView(QRect(QPoint(0, 0), screenSize()), this);
    loginView_->setObjectName(QStringLiteral("loginView"));
    loginView_->setDelegate(this);
    QX_FormScrollView::wrap(loginView_);
}

void QX_LoginController::loginButtonClickWithPhoneNum(const QString &phoneNum, const QString &password) {
    // A new service per attempt: an earlier attempt still under way is dropped with its handle.
    loginServers_ = std::make_unique<QX_LoginUserServers>();
    // Saved before the request is sent, so the form is filled with this number next time even if
    // the attempt fails.
    UserDefaults::standard().setString(QStringLiteral("userName"), phoneNum);
    UserDefaults::standard().synchronize();
    startLoading();

    // The callbacks do not keep the screen alive; once it is destroyed they return before touching
    // the session or the view.
    QPointer<QX_LoginController> guard(this);
    loginServers_->loginWithipAddress(
        ipLoginAddress, phoneNum, password,
        [guard, phoneNum, password](const QJsonValue &, const QX_UserLoginEntity &record) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            AppDelegate *session = guard->appDelegate();
            if (session) {
                // The session is filled before the messaging step, because handOffToMessaging
                // reads the user id from it.
                session->signInWithRecord(record);
                session->sendPointToSurvice();
            }
            guard->loginEmWithPhoneNum(phoneNum, password);
            if (!session) {
                return;
            }
            // The tab root, or the guide on a device where it was never left, takes the window
            // over from the sign-in screens (presented over an old root or not).
            const QVariant guide = UserDefaults::standard().objectForKey(QStringLiteral("Newguide"));
            session->showRootAfterSignIn(QX_ObjectJudge::isExistWithString(guide)
                                             ? nullptr
                                             : new NavigationController(new QX_NewGuideController));
        },
        [guard](const QString &text) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            guard->showNoticeView(text);
        });
}

void QX_LoginController::pushRegistration(bool ifChangePassWord) {
    // Takes the focus out of both fields before another screen covers them.
    loginView_->endEditing();
    auto *next = new QX_RegistAndChangePwdController(ifChangePassWord);
    // A QPointer, so registOrChangePwd() returns null once the pushed screen is destroyed.
    registOrChangePwd_ = next;
    pushController(next);
}

void QX_LoginController::registButtonClick() {
    pushRegistration(false);
}

void QX_LoginController::forgetPasswordClick() {
    pushRegistration(true);
}

void QX_LoginController::loginEmWithPhoneNum(const QString &phoneNum, const QString &password) {
    Q_UNUSED(phoneNum)
    Q_UNUSED(password)
    handOffToMessaging(ipChatAddress);
}

void QX_LoginController::handOffToMessaging(QString &ipChatAddress) {
    const auto table = QX_ModuleTable::read();
    // With no readable module table the address becomes an empty string and the messaging sign-in
    // is still called. The reference parameter lets this static method update the caller's
    // variable.
    ipChatAddress = table ? table->value(QStringLiteral("lomira-chat-mobile2")) : QString();
    AppDelegate *session = AppDelegate::shared();
    const QX_EMChatManager::AddressDataUrls urls =
        QX_EMChatManager::addressDataUrls(ipChatAddress, session ? session->idUser : QString());
    QX_EMChatManager::defaultQX_EMChatManager()->loginEMWithGroupListURLString(urls.groupListUrl, urls.userBookUrl,
                                                                              urls.shieldUrl, urls.shieldParameters);
}
