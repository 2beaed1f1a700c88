#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "me/QX_MineIntegralEntity.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One page of the points history as the service hands it on.
struct QX_MineIntegralPage {
    // The page count as decimal text; null (with no entries) when the server counted no entries.
    QString totalPages;
    QList<QX_MineIntegralEntity> dataArr;
};

// The points history of the personal module. Every failure, the server's refusal included, is
// "网络错误!"; the reply's "msg" is never shown.
class QX_MineIntegralServers final {
public:
    using Success = std::function<void(const QX_MineIntegralPage &page)>;
    using Failed = std::function<void(const QString &text)>;

    static const QString kFailure;  // "网络错误!"

    QX_MineIntegralServers();
    ~QX_MineIntegralServers();
    QX_MineIntegralServers(const QX_MineIntegralServers &) = delete;
    QX_MineIntegralServers &operator=(const QX_MineIntegralServers &) = delete;

    [[nodiscard]] QX_NetworkHandle &network();

    // GET of `url`. With "totalRecords" above 0 the page holds "totalPages" and the entries of
    // "pageData" in reply order; otherwise it is empty.
    void requestMineIntegralDataWithUrl(const QString &url, Success success, Failed failed);

private:
    std::unique_ptr<QX_NetworkHandle> network_;
};
