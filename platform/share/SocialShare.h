#pragma once

#include "platform/share/ShareParams.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <functional>

// Social sharing to the share platforms (Weibo, QQ, WeChat). Registration records what the app
// asked for: the application key, the platform codes in order, the client libraries connected per
// code and each platform's configuration (ids, keys, secrets, redirect address, authorisation type)
// exactly as the configuration hook set it.
//
// Sharing: share() reports Begin, then the outcome, from the event loop of the main thread. The
// client app of a platform answers a share: the one a library connected for that platform reaches,
// else the one a library of its family reaches. This machine has no share client apps (the app's
// libraries reach none): every registered platform fails with kErrorClientNotInstalled and the
// description "尚未安装客户端" ("尚未安装QQ或者QQ空间客户端" for the QQ family); a test connects a
// library of its own that reaches a stand-in client. A platform that was not registered, or a
// parameter set without an entry for it, fails with its own description. Every call is recorded
// in shareRecords().
class SocialShare final {
public:
    // The share platforms' codes.
    enum PlatformType {
        SinaWeibo = 1,
        QQSpace = 6,
        WechatSession = 22,
        WechatTimeline = 23,
        QQFriend = 24,
        Wechat = 997,
        QQ = 998,
    };
    enum class ResponseState { Begin, Success, Fail, Cancel };
    struct Error {
        int code = 0;
        QString description;
    };
    using StateHandler = std::function<void(ResponseState state, const Error &error)>;
    // What a platform's client app answers for one share: Success, Fail or Cancel.
    using Client = std::function<ResponseState(int platform, const ShareContent &content)>;
    // A client library the app connects for a platform (WeChat's "WXApi", QQ's "QQApiInterface"):
    // its name, and the client app it reaches (empty: none on this machine).
    struct Library {
        QString name;
        Client client;
    };

    // Hooks called once per platform, in the registration order: the import hook gives the client
    // libraries it connects (empty: none needed); the configuration hook fills that platform's
    // settings.
    using ImportHook = std::function<QList<Library>(int platform)>;
    using ConfigurationHook = std::function<void(int platform, QVariantMap &appInfo)>;
    struct Record {
        int platform = 0;
        std::optional<ShareContent> content;
    };

    static constexpr int kErrorNotRegistered = 200;
    static constexpr int kErrorNoContent = 201;
    static constexpr int kErrorClientNotInstalled = 208;
    static constexpr int kErrorClientFailed = 209;

    SocialShare() = delete;

    static void registerApp(const QString &appKey, const QList<int> &platforms, const ImportHook &onImport,
                            const ConfigurationHook &onConfiguration);

    [[nodiscard]] static bool isRegistered();
    [[nodiscard]] static QString appKey();
    [[nodiscard]] static QList<int> activePlatforms();
    [[nodiscard]] static QStringList connectedLibraries(int platform);
    [[nodiscard]] static QVariantMap platformConfiguration(int platform);
    // Forgets the registration (its libraries too) and the records.
    static void reset();

    static void share(int platform, const ShareParams &params, StateHandler handler);
    [[nodiscard]] static QList<Record> shareRecords();
    // WechatSession / WechatTimeline -> Wechat, QQFriend / QQSpace -> QQ, others themselves.
    [[nodiscard]] static int familyOf(int platform);
};
