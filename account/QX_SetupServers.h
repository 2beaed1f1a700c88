#pragma once

#include "core/QX_UserLoginEntity.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The settings service: the image cache's size text and its clearing, the logout, the stored
// user record, and the account forms (SMS code, change of the bound number, change of password,
// feedback) with one reply rule. It owns its own HTTP wrapper; every screen that needs it keeps
// one instance for its lifetime.
//
// Reply rule of the forms (the services' envelope rule): "status" 1 calls the success handler,
// any other status the failure handler with the reply's "msg"; a request that fails (or answers
// no envelope at all) gives "数据请求失败！". Exactly one handler runs per request, on the main
// thread.
class QX_SetupServers final : public QObject {
    Q_OBJECT
public:
    using Block = std::function<void()>;
    using Failed = std::function<void(const QString &message)>;
    using MessageSuccess = std::function<void(const QString &message)>;
    using CodeSuccess = std::function<void(const QString &code, const QString &encryptStr)>;

    static const QString kRequestFailure;
    static const QString kEmptyCache;

    explicit QX_SetupServers(QObject *parent = nullptr);
    ~QX_SetupServers() override;

    // The row text for a disk cache of `bytes`: "缓存%.2fKB" below 1024 KB, "缓存%.2fMB" from
    // 1024 KB, "缓存%.2fG" from 1024 MB, "暂无缓存" when empty. The boundaries belong to the
    // larger unit, so no non-empty size reads as empty.
    [[nodiscard]] static QString cacheSizeText(qint64 bytes);
    // The same for the image cache as it is now.
    [[nodiscard]] QString getCacheSize() const;
    // Asks "清除缓存…" / "确定要清除缓存吗?" (cancel "取消", "确定"), or tells "没有要清理的缓存"
    // when the cache is empty. "确定" empties the memory cache, the expired and then all disk
    // files, tells "清除成功" and runs the reload block. The alerts belong to the screen `from` is
    // part of (the app's, without one).
    void cleanCache(QWidget *from = nullptr);
    // Kept as the block to run after a clearing (replaces the previous one).
    void reloadCacheData(Block reloadBlock);

    // The logout: an empty archive over Documents/userLogin.plist, messaging's stored sign-in
    // removed (so no later start signs the account in by itself), the messaging sign-out (with
    // the push token unbound) on a worker thread that waits for nothing on the main thread, and a
    // new login screen in a navigation controller as the window's root at once. When the archive
    // cannot be written or the stored sign-in cannot be removed (an immutable file), `failed` runs
    // and nothing else changes. `success` runs on the main thread
    // after a sign-out without error. The session keeps its fields except those that would go on acting for the
    // signed-out user: the user id, the unread total and the icon badge are cleared.
    void exitLoginSuceess(Block success, Block failed);
    static void logOut(Block success, Block failed);
    // The logout that follows a change of the number or the password the server accepted,
    // `delayMs` later, whether or not the screen that asked for it still exists (else the
    // stored record would keep the old password). Nothing happens when the user has signed out
    // in the meantime.
    static void scheduleLogoutAfterAccountChange(int delayMs);

    // The stored user record; none when the file is missing, damaged or holds the logout's
    // empty archive.
    [[nodiscard]] std::optional<QX_UserLoginEntity> selectUserEntity() const;

    // The account forms (form POSTs to the URL the caller built).
    void getVertificationCodeWithUrlString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                           CodeSuccess success, Failed failed);
    void saveNewPhoneNumberWithUrlString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                         MessageSuccess success, Failed failed);
    void saveNewPasswordWithUrlString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                      MessageSuccess success, Failed failed);
    void feedBackWithUrlString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                               MessageSuccess success, Failed failed);

    // Created on first use (its "cert" header is the setting at that moment).
    [[nodiscard]] QX_NetworkHandle &network();

private:
    // How long a form request may outlive this service: the changes of the number and of the
    // password are kept by the application until their reply is in, so the logout that follows an
    // accepted change happens even when the screen (and with it this service) is gone.
    enum class Reach { WithThisService, PastThisService };

    void clearCacheConfirmed(QWidget *from);
    void postForm(const QString &url, const QX_NetworkHandle::Parameters &parameters, Reach reach,
                  QX_ReplyEnvelope::Accepted accepted, Failed failed);

    Block reloadBlock_;
    std::unique_ptr<QX_NetworkHandle> network_;
};
