#pragma once

#include <QString>
#include <QVariantMap>

// Deployment settings: resources/config.json (or the file given with --config), each value
// overridable by an environment variable named BREVANTO_ plus the key in upper case
// ("entryBaseUrl" -> BREVANTO_ENTRYBASEURL). No key is compiled into the code.
class DeploymentConfig final {
public:
    static void load(const QString &path = {});   // empty: the bundle's config.json
    // Why the settings file at `path` (empty: the bundle's) can't be used, with the file, the
    // place and the reason (not readable, not valid JSON, no object, a value that is not text);
    // empty when it can. load() of such a file leaves every setting empty.
    [[nodiscard]] static QString problemWith(const QString &path = {});
    static void setValue(const QString &key, const QString &value);  // only tests call it
    static void reset();
    [[nodiscard]] static QString value(const QString &key);
    // An address on the web host of the app's pages and pictures: `path` ("a/b.html", no
    // leading "/") below the configured `webHost` root; empty when that is no http(s) address.
    [[nodiscard]] static QString webHostAddress(const QString &path);

    // Keys used by the app.
    static constexpr const char *kEntryBaseUrl = "entryBaseUrl";      // ".../lomira-entry-mobile/"
    static constexpr const char *kMapKey = "mapKey";
    static constexpr const char *kMapWebKey = "mapWebKey";
    static constexpr const char *kMapWebHost = "mapWebHost";
    static constexpr const char *kChatAppKey = "chatAppKey";
    static constexpr const char *kShareAppKey = "shareAppKey";
    static constexpr const char *kAesKey = "aesKey";
    static constexpr const char *kAesIv = "aesIv";
    static constexpr const char *kPreviewCustomer = "previewCustomer";
    static constexpr const char *kPreviewHost = "previewHost";
    static constexpr const char *kWebHost = "webHost";
};
