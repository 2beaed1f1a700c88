#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <functional>

// The social-share SDK's registration. There are no share clients on this machine, so
// registration records what the app asked for: the application key, the platform codes in order,
// the client libraries connected per code and each platform's configuration (ids, keys,
// secrets, redirect address, authorisation type) exactly as the configuration hook set it.
class ShareSDK final {
public:
    // Platform codes of the share vendor.
    enum PlatformType {
        SinaWeibo = 1,
        QQSpace = 6,
        WechatSession = 22,
        WechatTimeline = 23,
        QQFriend = 24,
        Wechat = 997,
        QQ = 998,
    };
    // Hooks called once per platform, in the registration order: the import hook names the client
    // library it connects (empty: none needed); the configuration hook fills that platform's
    // settings.
    using ImportHook = std::function<QStringList(int platform)>;
    using ConfigurationHook = std::function<void(int platform, QVariantMap &appInfo)>;

    ShareSDK() = delete;

    static void registerApp(const QString &appKey, const QList<int> &platforms, const ImportHook &onImport,
                            const ConfigurationHook &onConfiguration);

    [[nodiscard]] static bool isRegistered();
    [[nodiscard]] static QString appKey();
    [[nodiscard]] static QList<int> activePlatforms();
    [[nodiscard]] static QStringList connectedLibraries(int platform);
    [[nodiscard]] static QVariantMap platformConfiguration(int platform);
    static void reset();
};
