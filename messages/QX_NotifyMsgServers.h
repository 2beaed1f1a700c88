#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "im/QX_EMBaseServers.h"
#include "messages/QX_NotifyMsgEntity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The request inbox of the chat module: the list of the user's friend requests, join requests
// and circle invitations, and the answers to one of them (agree, refuse, delete).
//
// Unlike the other chat-module services it hands the server's "msg" on: a refusal gives "msg",
// a failed request (or a reply that is no envelope) "数据请求失败！". One handler runs per request,
// on the main thread.
class QX_NotifyMsgServers final : public QX_EMBaseServers {
public:
    // The operations of "systemtesting.json".
    static constexpr const char *kAgree = "0";
    static constexpr const char *kRefuse = "1";
    static constexpr const char *kDelete = "2";
    static const QString kRequestFailure;  // "数据请求失败！"
    // Posted after every successful answer; the inbox reloads.
    static const QString kUpdateNotice;  // "updatenotifymsg"
    static const QString kAgreed;        // "已同意": what an agreed request says of itself

    using Failed = std::function<void(const QString &text)>;
    // The ids of the requests and the requests, both in reply order.
    using ListSuccess = std::function<void(const QStringList &messageIds, const QList<QX_NotifyMsgEntity> &records)>;
    using TextSuccess = std::function<void(const QString &msg)>;

    QX_NotifyMsgServers();
    ~QX_NotifyMsgServers() override;

    void requestNotufyMsgDataWithUrl(const QString &url, ListSuccess success, Failed failed);
    void requestNotifyTestWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                  TextSuccess success, Failed failed);

    // The list of kind `type` (0, the requests) of the user.
    [[nodiscard]] static QString listUrl(const QString &base, const QString &userId, int type);
    [[nodiscard]] static QString operationUrl(const QString &base);
    [[nodiscard]] static QX_NetworkHandle::Parameters operationForm(const QString &userId, const QString &messageId,
                                                                    const QString &operationType);

    // After an agreed request: the new friend goes into the user book (as a friend, not silenced)
    // or the circle into the circle store. A circle the store holds already keeps its one row, so
    // the circle list never shows it twice; a person the user book holds keeps the row it has.
    // A new friend is announced to the screens that list people ("addFrendNoctcRefreshActions").
    // False when the phone could not keep the new row (a full disk): nothing is announced then.
    static bool storeAgreedRequest(const QX_NotifyMsgEntity &request);

    [[nodiscard]] QX_NetworkHandle *network();

private:
    std::unique_ptr<QX_NetworkHandle> network_;
};
