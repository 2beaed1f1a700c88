// Property lists and keyed archives (XML or binary) as the app finds them in its container, where
// an interrupted write, a full disk or another program may have damaged them: the session record
// (userLogin.plist), the module table (modulesFile.plist), the privacy answers (privacy.plist),
// and the general reader under them.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PrivacyAccess.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>

namespace {

void plistWrite(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

// Touches every value the way a reader of the result would.
qsizetype plistWalk(const QVariant &value, int depth = 0) {
    if (depth > 600) {
        return 0;
    }
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        qsizetype n = 0;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            n += it.key().size() + plistWalk(it.value(), depth + 1);
        }
        return n;
    }
    case QMetaType::QVariantList: {
        qsizetype n = 0;
        for (const QVariant &item : value.toList()) {
            n += plistWalk(item, depth + 1);
        }
        return n;
    }
    default:
        return value.toString().size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    const QByteArray bytes = fuzzBytes(data, size);

    if (const std::optional<QVariant> value = PropertyList::fromData(bytes)) {
        (void)plistWalk(*value);
        // What the settings store does with what it read: write it back.
        (void)PropertyList::toData(*value, PropertyList::Format::Binary);
        (void)PropertyList::toData(*value, PropertyList::Format::Xml);
    }

    // The session record as the start-up reads it.
    plistWrite(QX_UserLoginEntity::archivePath(), bytes);
    (void)FuzzApp::session().isLogin();

    // The module table as every screen reads it.
    plistWrite(QX_ModuleTable::path(), bytes);
    if (const auto table = QX_ModuleTable::read()) {
        (void)QX_ModuleTable::baseUrl(QStringLiteral("lomira-schedule-mobile2"));
    }

    // The remembered privacy answers.
    plistWrite(Container::preferences() + QStringLiteral("/privacy.plist"), bytes);
    (void)PrivacyAccess::status(QString::fromLatin1(PrivacyAccess::kLocation));
    (void)PrivacyAccess::status(QString::fromLatin1(PrivacyAccess::kContacts));
    (void)PrivacyAccess::status(QString::fromLatin1(PrivacyAccess::kCamera));
    return 0;
}
