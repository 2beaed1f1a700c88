#pragma once

#include "im/QX_EMBaseServers.h"
#include "im/QX_EMIsShieldEntity.h"
#include "im/QX_EMUserBookDB.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QX_NetworkHandle;

// A friend list: the index letters present ("A".."Z", then "#") and the people under each.
struct QX_FriendList {
    QStringList keys;
    QX_EMUserBookDB::GroupedBook groups;
};

// Downloads the user book and the shield list from the chat module into the local stores, and
// answers the friend lists and the friend search from the user book.
class QX_AddressListServers final : public QX_EMBaseServers {
public:
    using Succeed = std::function<void(const QX_FriendList &friends)>;
    using ShieldSucceed = std::function<void()>;
    using Failed = std::function<void()>;

    QX_AddressListServers();
    ~QX_AddressListServers() override;

    // GET of the URL; each element of "data" is saved as a friend (isFriends "1"), friends missing
    // from the list become non-friends, then the friend list is reported.
    void requestAddressListWithUrl(const QString &url, Succeed succeed, Failed failed);
    // Saves each record as delete-then-insert into the current user's book; false when the book
    // could not be written (it stays as it was).
    bool saveDataWithDataMutArray(const QList<QX_UserBookEntity> &entities);
    // Friends (flag false: isFriends contains "1") or others (true: contains "0"), black-listed
    // people left out.
    [[nodiscard]] QX_FriendList loadDataWithUserBookDBWithFriendFlage(bool flag);
    // People whose remark, real, nick or name contains the text; the friend list when empty.
    [[nodiscard]] QX_FriendList loadDataWithSearchString(const QString &text);
    // Form POST; the shield store becomes the list in "data" (user ids = accounts - 100000).
    void requestedShieldDataWithShieldURLString(const QString &url, const QVariantMap &parameters,
                                                ShieldSucceed succeed, Failed failed);

    [[nodiscard]] QX_NetworkHandle *afHandle();

private:
    static QX_FriendList friendList(const QX_EMUserBookDB::GroupedBook &groups);
    static QX_EMIsShieldEntity shieldRowFromElement(const QJsonObject &element);

    std::unique_ptr<QX_NetworkHandle> afHandle_;
};
