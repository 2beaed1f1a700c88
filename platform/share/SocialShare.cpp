#include "platform/share/SocialShare.h"

#include "platform/foundation/Dispatch.h"

namespace {
struct Registration {
    bool registered = false;
    QString appKey;
    QList<int> platforms;
    QMap<int, QList<SocialShare::Library>> libraries;
    QMap<int, QVariantMap> configurations;
};

Registration &registration() {
    static Registration value;
    return value;
}

struct ShareActivity {
    QList<SocialShare::Record> records;
};

ShareActivity &shareActivity() {
    static ShareActivity value;
    return value;
}

bool isRegisteredPlatform(int platform) {
    const QList<int> &platforms = registration().platforms;
    return registration().registered &&
           (platforms.contains(platform) || platforms.contains(SocialShare::familyOf(platform)));
}

// The client app that answers the platform's shares: reached by a library of the platform itself,
// else by one of its family's; empty when none is.
SocialShare::Client clientOf(int platform) {
    for (const int code : {platform, SocialShare::familyOf(platform)}) {
        for (const SocialShare::Library &library : registration().libraries.value(code)) {
            if (library.client) {
                return library.client;
            }
        }
    }
    return {};
}

QString clientMissingText(int platform) {
    return SocialShare::familyOf(platform) == SocialShare::QQ ? QStringLiteral("尚未安装QQ或者QQ空间客户端")
                                                        : QStringLiteral("尚未安装客户端");
}
}  // namespace

void SocialShare::registerApp(const QString &appKey, const QList<int> &platforms, const ImportHook &onImport,
                           const ConfigurationHook &onConfiguration) {
    Registration fresh;
    fresh.registered = true;
    fresh.appKey = appKey;
    fresh.platforms = platforms;
    for (int platform : platforms) {
        if (onImport) {
            const QList<SocialShare::Library> libraries = onImport(platform);
            if (!libraries.isEmpty()) {
                fresh.libraries.insert(platform, libraries);
            }
        }
        if (onConfiguration) {
            QVariantMap info;
            onConfiguration(platform, info);
            if (!info.isEmpty()) {
                fresh.configurations.insert(platform, info);
            }
        }
    }
    registration() = fresh;
}

bool SocialShare::isRegistered() { return registration().registered; }
QString SocialShare::appKey() { return registration().appKey; }
QList<int> SocialShare::activePlatforms() { return registration().platforms; }
QStringList SocialShare::connectedLibraries(int platform) {
    QStringList names;
    for (const Library &library : registration().libraries.value(platform)) {
        names.append(library.name);
    }
    return names;
}
QVariantMap SocialShare::platformConfiguration(int platform) {
    return registration().configurations.value(platform);
}
void SocialShare::reset() {
    registration() = Registration{};
    shareActivity() = ShareActivity{};
}

int SocialShare::familyOf(int platform) {
    switch (platform) {
    case WechatSession:
    case WechatTimeline:
        return Wechat;
    case QQFriend:
    case QQSpace:
        return QQ;
    default:
        return platform;
    }
}

QList<SocialShare::Record> SocialShare::shareRecords() {
    return shareActivity().records;
}

void SocialShare::share(int platform, const ShareParams &params, StateHandler handler) {
    const std::optional<ShareContent> content = params.contentFor(platform);
    shareActivity().records.append(Record{platform, content});
    ResponseState outcome = ResponseState::Fail;
    Error error;
    if (!isRegisteredPlatform(platform)) {
        error = {kErrorNotRegistered, QStringLiteral("分享平台未注册")};
    } else if (!content) {
        error = {kErrorNoContent, QStringLiteral("分享内容为空")};
    } else if (const Client client = clientOf(platform)) {
        outcome = client(platform, *content);
        if (outcome == ResponseState::Fail) {
            error = {kErrorClientFailed, QStringLiteral("分享失败")};
        }
    } else {
        error = {kErrorClientNotInstalled, clientMissingText(platform)};
    }
    if (outcome == ResponseState::Begin) {
        outcome = ResponseState::Fail;
        error = {kErrorClientFailed, QStringLiteral("分享失败")};
    }
    Dispatch::async([handler = std::move(handler), outcome, error] {
        if (!handler) {
            return;
        }
        handler(ResponseState::Begin, Error{});
        handler(outcome, error);
    });
}
