#pragma once

#include "core/QX_UserLoginEntity.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"

#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

// The entry module's service: login, SMS code, account validation, registration and password
// reset, each one form POST through its own HTTP handle. Failure callbacks get the server's
// "msg" when "status" is not 1, and "网络异常" when the request itself failed (a reply that is
// no envelope counts as such).
//
// A successful login stores the account state in this order: the settings key "cert", the
// user record (Documents/userLogin.plist, password hashed), the module table
// (Documents/modulesFile.plist). Only the module table decides the outcome; when it cannot be
// written the login reports "登录异常" and puts back the "cert" setting and the user record as
// they were before, so a failed login never leaves a signed-in record behind. A reply with
// "status" 1 whose "data" fails the session check that a start also applies before it resumes
// (QX_SessionCheck: a positive decimal user id, a "cert" text, a "modules" list of well-formed
// entries with usable addresses holding the modules a start needs) stores nothing and reports
// "登录异常" as well. Filling the session record is the caller's work, from the record handed
// to the success callback.
class QX_LoginUserServers final {
public:
    using Failed = std::function<void(const QString &text)>;
    using DataSuccess = std::function<void(const QJsonValue &data)>;
    using Done = std::function<void()>;
    // The reply's "data" and the user record just stored.
    using LoginSuccess = std::function<void(const QJsonValue &data, const QX_UserLoginEntity &record)>;

    static const QString kNetworkFailure;  // "网络异常"
    static const QString kLoginFailure;    // "登录异常"

    QX_LoginUserServers();
    ~QX_LoginUserServers();

    // POST "<baseUrl>applogin.json" {"phoneNumber", "password"}.
    void loginWithipAddress(const QString &baseUrl, const QString &phoneNum,
                            const QString &password, LoginSuccess success, Failed failed);
    // "appgetcode.json": success gets "data" ("code", "encryptStr").
    void getCodeWithUrl(const QString &url, const QX_NetworkHandle::Parameters &paramDic,
                        DataSuccess success, Failed failed);
    // "appinfovalidate.json": success gets "data" ("userId", "encryptStr").
    void validateAccount(const QString &url, const QX_NetworkHandle::Parameters &paramDic,
                         DataSuccess success, Failed failed);
    // "appreg.json".
    void registWithUrl(const QString &url, const QX_NetworkHandle::Parameters &paramDic,
                       Done success, Failed failed);
    // "appresetpwd.json".
    void resetPassword(const QString &url, const QX_NetworkHandle::Parameters &paramDic,
                       Done success, Failed failed);

    [[nodiscard]] QX_NetworkHandle &netWork();
    [[nodiscard]] QX_UserLoginEntity &userEntity();

private:
    // One form POST read through the reply envelope; transport failures give "网络异常".
    void post(const QString &url, const QX_NetworkHandle::Parameters &parameters,
              QX_ReplyEnvelope::Accepted accepted, Failed failed);
    void postForData(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                     DataSuccess success, Failed failed);
    void postForDone(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                     Done success, Failed failed);

    std::unique_ptr<QX_NetworkHandle> netWork_;
    std::unique_ptr<QX_UserLoginEntity> userEntity_;
};
