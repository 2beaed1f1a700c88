#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "im/QX_EMGroupEntity.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The requests of the one-field edit screen: creating a circle and saving a circle field or a
// friend's remark ("editfriends.json"). Its HTTP wrapper is made on first use.
class QX_ChatChangeInfoServers final {
public:
    using GroupSucceed = std::function<void(const QList<QX_EMGroupEntity> &records)>;
    using FailedString = std::function<void(const QString &text)>;
    // `kept`: whether the phone kept what goes with the change (false: a full disk).
    using EditSucceed = std::function<void(int editType, bool ifBlackFlage, bool kept)>;
    using Failed = std::function<void()>;

    QX_ChatChangeInfoServers();
    ~QX_ChatChangeInfoServers();

    // Form POST; status 1 gives the circle record of "data". A refusal gives the server's "msg" when it
    // says something, else (and a failed request) "数据请求失败！".
    void dataRequestWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                            GroupSucceed succeed, FailedString failed);
    // POST of the built URL without fields. On status 1 with edit type 2 the change text becomes
    // the friend's remark in the user book, then `succeed` runs (saying whether the book kept it);
    // otherwise `failed`.
    void exchangeMessageWithURLStringForGroupURL(const QString &url, const QString &changeText,
                                                 EditSucceed succeed, Failed failed, int editType,
                                                 bool ifBlackFlage, const QString &friendId);

    // base + "editfriends.json?userId=&groupId=&friendId=&content=&editType=", each value a URL
    // component; the ids must be decimal (an empty one where the edit has none).
    [[nodiscard]] static QString editfriendsUrl(const QString &base, const QString &userId, const QString &groupId,
                                                const QString &friendId, const QString &content, int editType);
    // base + "creategroup.json?" and its five fields in order.
    [[nodiscard]] static QString creategroupUrl(const QString &base);
    [[nodiscard]] static QX_NetworkHandle::Parameters creategroupForm(const QString &userId, const QString &groupName);

    [[nodiscard]] QX_NetworkHandle *afHandle();

private:
    std::unique_ptr<QX_NetworkHandle> afHandle_;
};
