#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "me/tags/QX_SkillAndHobbyEntity.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The skill and hobby tags' service of the personal module. The caller builds every URL and
// form; the service sends them unchanged. "status" 1 (a number or decimal text) is success, any
// other status hands the reply's "msg" to `failed`, and a request without a usable reply gives
// "数据请求失败！". Exactly one callback runs per request, on the main thread.
class QX_SkillAndHobbyServers final {
public:
    using ListSuccess = std::function<void(const QList<QX_SkillAndHobbyEntity> &list)>;
    using IdSuccess = std::function<void(qint64 newId)>;
    using TextSuccess = std::function<void(const QString &text)>;
    using Failed = std::function<void(const QString &text)>;

    static const QString kRequestFailure;  // "数据请求失败！"

    QX_SkillAndHobbyServers();
    ~QX_SkillAndHobbyServers();
    QX_SkillAndHobbyServers(const QX_SkillAndHobbyServers &) = delete;
    QX_SkillAndHobbyServers &operator=(const QX_SkillAndHobbyServers &) = delete;

    [[nodiscard]] QX_NetworkHandle &network();

    // Every element of "data" in reply order; "data" that is no list gives none.
    void requestSkillAndHobbyIconWithUrl(const QString &url, ListSuccess success, Failed failed);
    // The new tag's id from "data" (a whole number, or its decimal text). A success without a
    // positive id names no tag the screen could delete later, so it fails with the failure text.
    void addSkillAndHobbyIconWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                     IdSuccess success, Failed failed);
    // The reply's "msg" on success.
    void deleteSkillAndHobbyIconWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                        TextSuccess success, Failed failed);

    // The id of an add reply's "data"; 0 when it holds none.
    [[nodiscard]] static qint64 newTagId(const QJsonValue &data);

private:
    std::unique_ptr<QX_NetworkHandle> network_;
};
