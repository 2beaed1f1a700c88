/*
 * Stores the answers as one map from service name to status text and reads the file again on each
 * query, so no state is kept in memory. request() consults the deployment setting when status()
 * finds no answer, then records the result through setStatus(), which rewrites the whole map.
 */
#include "platform/foundation/PrivacyAccess.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QVariantMap>

namespace {

QString privacyStorePath() {
    return QDir(Container::preferences()).filePath(QStringLiteral("privacy.plist"));
}

// A missing or unreadable file counts as an empty map, which makes each service NotDetermined.
QVariantMap privacyAnswers() {
    const auto stored = PropertyList::readFile(privacyStorePath());
    return stored ? stored->toMap() : QVariantMap();
}

// These words are the stored format and must match privacyStatusFromText(). NotDetermined has no
// word because setStatus() removes the entry instead.
QString privacyStatusText(PrivacyAccess::Status status) {
    switch (status) {
    case PrivacyAccess::Status::Restricted:
        return QStringLiteral("restricted");
    case PrivacyAccess::Status::Denied:
        return QStringLiteral("denied");
    case PrivacyAccess::Status::Authorized:
        return QStringLiteral("authorized");
    case PrivacyAccess::Status::NotDetermined:
        break;
    }
    return {};
}

PrivacyAccess::Status privacyStatusFromText(const QString &text) {
    if (text == QLatin1String("restricted")) {
        return PrivacyAccess::Status::Restricted;
    }
    if (text == QLatin1String("denied")) {
        return PrivacyAccess::Status::Denied;
    }
    if (text == QLatin1String("authorized")) {
        return PrivacyAccess::Status::Authorized;
    }
    // Absent or unknown text counts as undetermined, so the next request() decides again and
    // overwrites it.
    return PrivacyAccess::Status::NotDetermined;
}

}  // namespace

// Changes the first letter only and keeps the rest: "photoLibrary" gives "devPhotoLibraryAccess".
QString PrivacyAccess::settingKey(const QString &service) {
    if (service.isEmpty()) {
        return {};
    }
    return QStringLiteral("dev") + service.left(1).toUpper() + service.mid(1) +
           QStringLiteral("Access");
}

PrivacyAccess::Status PrivacyAccess::status(const QString &service) {
    return privacyStatusFromText(privacyAnswers().value(service).toString());
}

PrivacyAccess::Status PrivacyAccess::request(const QString &service) {
    const Status current = status(service);
    if (current != Status::NotDetermined) {
        return current;
    }
    // Case and surrounding spaces are ignored, so " Denied " still refuses.
    const QString configured = DeploymentConfig::value(settingKey(service)).trimmed().toLower();
    Status answer = Status::Authorized;
    if (configured == QLatin1String("denied")) {
        answer = Status::Denied;
    } else if (configured == QLatin1String("restricted")) {
        answer = Status::Restricted;
    }
    setStatus(service, answer);
    return answer;
}

void PrivacyAccess::setStatus(const QString &service, Status status) {
    // The full map is loaded first because the write below replaces the file; the other services'
    // answers would be lost otherwise.
    QVariantMap answers = privacyAnswers();
    if (status == Status::NotDetermined) {
        answers.remove(service);
    } else {
        answers.insert(service, privacyStatusText(status));
    }
    PropertyList::writeFile(privacyStorePath(), answers);
}
