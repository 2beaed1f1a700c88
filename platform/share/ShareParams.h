#pragma once

#include <QMap>
#include <QString>
#include <optional>

// What is shared to one platform.
struct ShareContent {
    QString text;
    QString title;
    QString url;
    QString thumbImage;
    QString image;
    double latitude = 0;
    double longitude = 0;
    QString objectId;
    int contentType = 0;  // ShareParams::ContentType
    friend bool operator==(const ShareContent &, const ShareContent &) = default;
};

// The parameter set of a share: one entry per platform, filled by the platform's setup call.
class ShareParams final {
public:
    enum ContentType { Auto = 0, Text = 1, Image = 2, WebPage = 3 };

    // WeChat, for the sub-platform (SocialShare::WechatSession or WechatTimeline; Wechat for both).
    void setupWeChatParams(const QString &text, const QString &title, const QString &url,
                           const QString &thumbImage, const QString &image, int type,
                           int platformSubType);
    // QQ, for the sub-platform (SocialShare::QQFriend or QQSpace; QQ for both).
    void setupQQParams(const QString &text, const QString &title, const QString &url,
                       const QString &thumbImage, const QString &image, int type,
                       int platformSubType);
    void setupSinaWeiboShareParams(const QString &text, const QString &title, const QString &image,
                                   const QString &url, double latitude, double longitude,
                                   const QString &objectId, int type);

    // The entry for a platform: its own, else the one of its family (WeChat, QQ).
    [[nodiscard]] std::optional<ShareContent> contentFor(int platform) const;
    [[nodiscard]] bool isEmpty() const { return entries_.isEmpty(); }
    [[nodiscard]] const QMap<int, ShareContent> &entries() const { return entries_; }

private:
    QMap<int, ShareContent> entries_;
};
