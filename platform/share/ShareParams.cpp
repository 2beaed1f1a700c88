#include "platform/share/ShareParams.h"

#include "platform/share/SocialShare.h"

void ShareParams::setupWeChatParams(const QString &text, const QString &title, const QString &url,
                                    const QString &thumbImage, const QString &image, int type,
                                    int platformSubType) {
    ShareContent content;
    content.text = text;
    content.title = title;
    content.url = url;
    content.thumbImage = thumbImage;
    content.image = image;
    content.contentType = type;
    entries_.insert(platformSubType, content);
}

void ShareParams::setupQQParams(const QString &text, const QString &title, const QString &url,
                                const QString &thumbImage, const QString &image, int type,
                                int platformSubType) {
    // The QQ family takes the same fields as the WeChat family.
    setupWeChatParams(text, title, url, thumbImage, image, type, platformSubType);
}

void ShareParams::setupSinaWeiboShareParams(const QString &text, const QString &title,
                                            const QString &image, const QString &url,
                                            double latitude, double longitude,
                                            const QString &objectId, int type) {
    ShareContent content;
    content.text = text;
    content.title = title;
    content.image = image;
    content.url = url;
    content.latitude = latitude;
    content.longitude = longitude;
    content.objectId = objectId;
    content.contentType = type;
    entries_.insert(SocialShare::SinaWeibo, content);
}

std::optional<ShareContent> ShareParams::contentFor(int platform) const {
    if (const auto it = entries_.constFind(platform); it != entries_.cend()) {
        return *it;
    }
    const int family = SocialShare::familyOf(platform);
    if (family != platform) {
        if (const auto it = entries_.constFind(family); it != entries_.cend()) {
            return *it;
        }
    }
    return std::nullopt;
}
