// The settings store's file (Library/Preferences/settings.plist), damaged or written by another
// version: every typed read of every key, the readers the app runs on its own keys, and the
// write-back of what was read, which every change of a setting does.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "core/AppDelegate.h"
#include "core/net/QX_NetworkHandle.h"
#include "im/QX_ChatMessageHelper.h"
#include "messages/QX_ChatMenuServers.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>

namespace {

void settingsReadEveryWay(const QString &key) {
    const UserDefaults &settings = UserDefaults::standard();
    (void)settings.objectForKey(key);
    (void)settings.stringForKey(key);
    (void)settings.integerForKey(key);
    (void)settings.boolForKey(key);
    (void)settings.doubleForKey(key);
    (void)settings.dataForKey(key);
    (void)settings.arrayForKey(key);
    (void)settings.dictionaryForKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    const QString path = Container::preferences() + QStringLiteral("/settings.plist");
    QDir().mkpath(Container::preferences());
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(fuzzBytes(data, size));
        }
    }
    UserDefaults::reset();
    UserDefaults &settings = UserDefaults::standard();

    // Keys the app reads, and every key the file holds.
    static const QStringList appKeys = {
        QStringLiteral("cert"),     QStringLiteral("userName"), QStringLiteral("passWord"),
        QStringLiteral("welcome"),  QStringLiteral("Newguide"), QStringLiteral("setMessage"),
        QStringLiteral("12images"), QStringLiteral("notiId"),   QStringLiteral("loginType"),
    };
    for (const QString &key : appKeys) {
        settingsReadEveryWay(key);
    }
    // The store keeps no list of its keys: the file's own are read from it.
    if (const auto file = PropertyList::readFile(path)) {
        const QVariantMap values = file->toMap();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            settingsReadEveryWay(it.key());
        }
    }

    (void)QX_ChatMessageHelper::ifSetResivenewMessageShows();
    (void)QX_ChatMessageHelper::ifSetResiveverIficationAddFriend();
    (void)QX_ChatMessageHelper::ifSetResiveStrangerMessageShows();
    (void)QX_ChatMenuServers::storedSetMessage();
    (void)FuzzApp::session().isFirstUseApp();
    // Every request carries the stored "cert" as a header.
    { QX_NetworkHandle handle; }

    // A change of one setting writes the whole store back, values read from the file included.
    settings.setString(QStringLiteral("userName"), QStringLiteral("13800000000"));
    UserDefaults::reset();
    (void)UserDefaults::standard().stringForKey(QStringLiteral("userName"));
    return 0;
}
