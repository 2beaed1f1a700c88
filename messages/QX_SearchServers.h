#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "im/QX_EMGroupEntity.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The circle search of the find screen: circles by number or name.
class QX_SearchServers final {
public:
    using GroupList = std::function<void(const QList<QX_EMGroupEntity> &circles)>;
    using Failed = std::function<void(const QString &text)>;

    static const QString kSearchFailure;  // "数据请求失败！"

    QX_SearchServers();
    ~QX_SearchServers();

    // GET of the finished URL. Status 1 gives one circle per element of "data" (an empty list
    // when there is none); any other answer, and a failed request, give "数据请求失败！".
    void searchGroupWithUrl(const QString &url, GroupList success, Failed failed);

    // "searchgroup.json" for a typed text: every value travels as one URL component, so a text
    // holding "&" or "=" cannot add or replace parameters.
    [[nodiscard]] static QString searchgroupUrl(const QString &base, const QString &userId,
                                                const QString &groupValue);

    [[nodiscard]] QX_NetworkHandle *network();

private:
    std::unique_ptr<QX_NetworkHandle> network_;
};
