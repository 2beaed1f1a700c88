/*
 * Sends the entry requests as form POSTs and, for a login, turns the accepted reply into stored
 * account state. Every request goes through post(), which splits the outcome into accepted and
 * failed by way of the reply envelope; two thin wrappers then pass on either the reply's data or
 * just the fact of success. A login instead goes to storeLogin, which checks the data, remembers
 * the old state, writes the new one and rolls back if a deciding write fails. The HTTP handle
 * belongs to the service, so the service has to live until its reply has arrived.
 */
#include "account/QX_LoginUserServers.h"

#include "core/QX_ModuleTable.h"
#include "core/QX_SessionCheck.h"
#include "core/RecordFill.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

const QString QX_LoginUserServers::kNetworkFailure = QStringLiteral("网络异常");
const QString QX_LoginUserServers::kLoginFailure = QStringLiteral("登录异常");

namespace {
const QString kCertKey = QStringLiteral("cert");

// What a login may have to put back when its module table cannot be written.
class AccountSnapshot final {
public:
    // Takes the state as it is at construction, so it has to be created before the first write of
    // a login.
    AccountSnapshot() {
        UserDefaults &settings = UserDefaults::standard();
        // Presence is kept apart from the value, so restore() can remove a key that was not there
        // instead of leaving an empty one.
        hadCert_ = settings.contains(kCertKey);
        cert_ = settings.objectForKey(kCertKey);
        QFile record(QX_UserLoginEntity::archivePath());
        hadRecord_ = QFileInfo(record).isFile() && record.open(QIODevice::ReadOnly);
        if (hadRecord_) {
            // The raw bytes are kept, so the old record goes back unchanged without being parsed.
            recordBytes_ = record.readAll();
        }
    }

    // Brings back the certificate setting and the user record. The module table is not part of the
    // snapshot.
    void restore() const {
        UserDefaults &settings = UserDefaults::standard();
        if (hadCert_) {
            settings.setObject(kCertKey, cert_);
        } else {
            settings.removeObjectForKey(kCertKey);
        }
        settings.synchronize();

        const QString path = QX_UserLoginEntity::archivePath();
        // There was no record before the login, so the one just archived has to go.
        if (!hadRecord_) {
            QFile::remove(path);
            return;
        }
        AtomicFile::save(path, recordBytes_);
    }

private:
    bool hadCert_ = false;
    QVariant cert_;
    bool hadRecord_ = false;
    QByteArray recordBytes_;
};

// The module table of a reply that says yes, when it carries a session the app can work with:
// a user id (a text or a number), a certificate text and a module list that pass the session
// check sign-in and resume share. Anything else stored would leave a signed-in state whose every
// request fails.
std::optional<QX_ModuleTable::Table> usableLogin(const QJsonValue &data) {
    // toObject() gives an empty object for other JSON kinds; the isObject() test below refuses
    // those.
    const QJsonObject fields = data.toObject();
    const QJsonValue userId = fields.value(QStringLiteral("userId"));
    const QJsonValue cert = fields.value(kCertKey);
    std::optional<QX_ModuleTable::Table> modules = QX_ModuleTable::build(fields.value(QStringLiteral("modules")));
    // The order matters: `modules` is tested before it is dereferenced for the session check. A
    // userId of 42 or "42" goes on to that check, while true, null or a missing id is refused
    // here.
    if (!data.isObject() || !(userId.isString() || userId.isDouble()) || !cert.isString() || !modules ||
        !QX_SessionCheck::isUsable(fillText(userId), cert.toString(), *modules)) {
        return std::nullopt;
    }
    return modules;
}

// Stores an accepted login and reports exactly one outcome to the callbacks that are set. Unusable
// data is refused before anything is written, so that path needs no rollback.
void storeLogin(const QX_ReplyEnvelope &envelope, const QString &phoneNum, const QString &password,
                const QX_LoginUserServers::LoginSuccess &success,
                const QX_LoginUserServers::Failed &failed) {
    const QJsonValue data = envelope.data();
    const std::optional<QX_ModuleTable::Table> modules = usableLogin(data);
    if (!modules) {
        if (failed) {
            failed(QX_LoginUserServers::kLoginFailure);
        }
        return;
    }
    const QJsonObject fields = data.toObject();
    // Taken after the data has passed and before the first setting changes; any later and
    // restore() would bring back the new certificate.
    const AccountSnapshot before;

    UserDefaults &settings = UserDefaults::standard();
    settings.setString(kCertKey, fields.value(kCertKey).toString());
    // A certificate that did not reach the disk (a full one) would leave the next start with the
    // session's old one: that login is as unsaved as one whose module table failed.
    const bool certStored = settings.synchronize();

    QX_UserLoginEntity record;
    record.userId = fillText(fields, QStringLiteral("userId"));
    record.portraitURL = fillText(fields, QStringLiteral("portraitURL"));
    record.name = fillText(fields, QStringLiteral("name"));
    record.acountNum = phoneNum;
    // A null password leaves the field empty instead of storing the hash of nothing; an empty but
    // non-null one is hashed. QX_ModifyNumController later checks a typed password against this
    // record.
    record.passWord = password.isNull() ? QString() : QX_UserLoginEntity::hashPassword(password);
    // The record's own write does not decide the outcome.
    record.archive();

    // When the certificate was not stored, the short circuit skips the table write, so the
    // previous table stays in place and matches the certificate that restore() puts back.
    if (!certStored || !QX_ModuleTable::write(*modules)) {
        before.restore();
        if (failed) {
            failed(QX_LoginUserServers::kLoginFailure);
        }
        return;
    }
    if (success) {
        // Reached when certificate and table are both written, so the caller may read the new
        // table at once.
        success(data, record);
    }
}
}  // namespace

QX_LoginUserServers::QX_LoginUserServers() = default;
QX_LoginUserServers::~QX_LoginUserServers() = default;

// Created on first use and then reused for each request of this service.
QX_NetworkHandle &QX_LoginUserServers::netWork() {
    if (!netWork_) {
        netWork_ = std::make_unique<QX_NetworkHandle>();
    }
    return *netWork_;
}

QX_UserLoginEntity &QX_LoginUserServers::userEntity() {
    if (!userEntity_) {
        userEntity_ = std::make_unique<QX_UserLoginEntity>();
    }
    return *userEntity_;
}

void QX_LoginUserServers::loginWithipAddress(const QString &baseUrl, const QString &phoneNum,
                                             const QString &password, LoginSuccess success,
                                             Failed failed) {
    // The file name is appended directly, so `baseUrl` has to end with its slash. `failed` is
    // copied, not moved, because two places can report through it: storeLogin for data that cannot
    // be used or stored, and the envelope handlers for a refused or failed request.
    post(baseUrl + QStringLiteral("applogin.json"),
         {{QStringLiteral("phoneNumber"), phoneNum}, {QStringLiteral("password"), password}},
         [phoneNum, password, success, failed](const QX_ReplyEnvelope &envelope) {
             storeLogin(envelope, phoneNum, password, success, failed);
         },
         failed);
}

void QX_LoginUserServers::post(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                               QX_ReplyEnvelope::Accepted accepted, Failed failed) {
    // One call builds both handlers, so each request of this service reads status and message the
    // same way.
    QX_ReplyEnvelope::Handlers handlers =
        QX_ReplyEnvelope::handlers(kNetworkFailure, std::move(accepted), std::move(failed));
    netWork().postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
}

void QX_LoginUserServers::postForData(const QString &url,
                                      const QX_NetworkHandle::Parameters &parameters,
                                      DataSuccess success, Failed failed) {
    post(
        url, parameters,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            // An empty callback is allowed; the accepted reply is then dropped quietly.
            if (success) {
                success(envelope.data());
            }
        },
        std::move(failed));
}

void QX_LoginUserServers::postForDone(const QString &url,
                                      const QX_NetworkHandle::Parameters &parameters, Done success,
                                      Failed failed) {
    // The reply's data is ignored here: acceptance by the envelope is the whole result.
    post(
        url, parameters,
        [success = std::move(success)](const QX_ReplyEnvelope &) {
            if (success) {
                success();
            }
        },
        std::move(failed));
}

void QX_LoginUserServers::getCodeWithUrl(const QString &url,
                                         const QX_NetworkHandle::Parameters &paramDic,
                                         DataSuccess success, Failed failed) {
    // Takes the same path as validateAccount; the two differ in the URL and parameters the caller
    // supplies.
    postForData(url, paramDic, std::move(success), std::move(failed));
}

void QX_LoginUserServers::validateAccount(const QString &url,
                                          const QX_NetworkHandle::Parameters &paramDic,
                                          DataSuccess success, Failed failed) {
    postForData(url, paramDic, std::move(success), std::move(failed));
}

void QX_LoginUserServers::registWithUrl(const QString &url,
                                        const QX_NetworkHandle::Parameters &paramDic,
                                        Done success, Failed failed) {
    postForDone(url, paramDic, std::move(success), std::move(failed));
}

void QX_LoginUserServers::resetPassword(const QString &url,
                                        const QX_NetworkHandle::Parameters &paramDic,
                                        Done success, Failed failed) {
    // As with registration, the caller learns of success without any data.
    postForDone(url, paramDic, std::move(success), std::move(failed));
}
