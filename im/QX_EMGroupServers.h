#pragma once

#include "im/QX_EMBaseServers.h"
#include "im/QX_EMGroupEntity.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QX_EMGroupDB;
class QX_NetworkHandle;

// Downloads the circle list from the chat module into the circle store and answers the local
// circle queries.
class QX_EMGroupServers final : public QX_EMBaseServers {
public:
    using Succeed = std::function<void(const QList<QX_EMGroupEntity> &circles)>;
    using Failed = std::function<void()>;

    QX_EMGroupServers();
    ~QX_EMGroupServers() override;

    // GET of the URL. With "status" 1 and a list, the circle table becomes the circles of the list
    // that have an IM group id, in one transaction, and the stored list is reported; any other
    // reply reports the failure and leaves the table as it was.
    void requestGroupListWithUrl(const QString &url, Succeed succeed, Failed failed);
    [[nodiscard]] QList<QX_EMGroupEntity> loadAllGroupData();
    [[nodiscard]] QList<QX_EMGroupEntity> loadGroupDataWithKeyString(const QString &text);

    // The shared circle store, re-bound to the current user on this object's first use.
    [[nodiscard]] QX_EMGroupDB *groupDB();
    [[nodiscard]] QX_NetworkHandle *afHandle();

private:
    std::unique_ptr<QX_NetworkHandle> afHandle_;
    QX_EMGroupDB *groupDB_ = nullptr;
};
