// Replies of the account services: the login (which stores "cert", the session record and the
// module table, then signs the session in), the SMS code, the account check, registration and
// password reset, and the settings screens' forms (code, new number, new password, feedback).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "account/QX_LoginUserServers.h"
#include "account/QX_SetupServers.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/RecordFill.h"

#include <QJsonObject>

namespace {

// What the code and account-check screens read of "data".
void accountReadData(const QJsonValue &data) {
    const QJsonObject fields = data.toObject();
    for (const char *key : {"code", "encryptStr", "userId"}) {
        FuzzReplies::touch(fillText(fields, QString::fromLatin1(key)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_LoginUserServers login;
    QX_SetupServers setup;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    const auto done = [] {};
    const auto message = [](const QString &text) { FuzzReplies::touch(text); };
    const QX_NetworkHandle::Parameters form{{QStringLiteral("phoneNumber"), QStringLiteral("13800000000")}};
    const QString url = FuzzReplies::url();
    const std::vector<FuzzOperation> operations = {
        {"login", [&] {
             // No password: its hash (a deliberately slow key derivation of what the user typed,
             // nothing from the server) would take most of the time of every input.
             login.loginWithipAddress(FuzzReplies::url(QString()), QStringLiteral("13800000000"), QString(),
                                      [](const QJsonValue &reply, const QX_UserLoginEntity &record) {
                                          accountReadData(reply);
                                          FuzzApp::session().signInWithRecord(record);
                                          (void)QX_ModuleTable::read();
                                          (void)QX_ModuleTable::baseUrl(QStringLiteral("lomira-chat-mobile2"));
                                          (void)FuzzApp::session().isLogin();
                                      },
                                      failed);
         }},
        {"code", [&] { login.getCodeWithUrl(url, form, accountReadData, failed); }},
        {"validate", [&] { login.validateAccount(url, form, accountReadData, failed); }},
        {"register", [&] { login.registWithUrl(url, form, done, failed); }},
        {"reset", [&] { login.resetPassword(url, form, done, failed); }},
        {"settingsCode", [&] {
             setup.getVertificationCodeWithUrlString(url, form, [](const QString &code, const QString &cipher) {
                 FuzzReplies::touch(code + cipher);
             }, failed);
         }},
        {"newNumber", [&] { setup.saveNewPhoneNumberWithUrlString(url, form, message, failed); }},
        {"newPassword", [&] { setup.saveNewPasswordWithUrlString(url, form, message, failed); }},
        {"feedback", [&] { setup.feedBackWithUrlString(url, form, message, failed); }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
