#include "account/QX_SetupServers.h"

#include "account/QX_LoginController.h"
#include "core/AppDelegate.h"
#include "core/RecordFill.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/im/EMClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>

const QString QX_SetupServers::kRequestFailure = QStringLiteral("数据请求失败！");
const QString QX_SetupServers::kEmptyCache = QStringLiteral("暂无缓存");

namespace {
const QString kSetupNoticeTitle = QStringLiteral("提示");
const QString kSetupConfirm = QStringLiteral("确定");

// For the screen `from` is part of (the app's, without one).
void showSetupAlert(const QString &title, const QString &message, QWidget *from) {
    auto *alert = AlertController::alertControllerWithTitle(title, message);
    alert->addAction(kSetupConfirm, AlertController::ActionStyle::Default);
    alert->presentFrom(from);
}
}  // namespace

QX_SetupServers::QX_SetupServers(QObject *parent) : QObject(parent) {}

QX_SetupServers::~QX_SetupServers() = default;

QX_NetworkHandle &QX_SetupServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return *network_;
}

// ---- image cache ------------------------------------------------------------------------------

QString QX_SetupServers::cacheSizeText(qint64 bytes) {
    if (bytes <= 0) {
        return kEmptyCache;
    }
    const double kb = static_cast<double>(bytes) / 1024.0;
    const double mb = kb / 1024.0;
    if (mb >= 1024.0) {
        return QString::asprintf("缓存%.2fG", mb / 1024.0);
    }
    if (kb >= 1024.0) {
        return QString::asprintf("缓存%.2fMB", mb);
    }
    return QString::asprintf("缓存%.2fKB", kb);
}

QString QX_SetupServers::getCacheSize() const {
    return cacheSizeText(ImageLoader::shared().diskSize());
}

void QX_SetupServers::cleanCache(QWidget *from) {
    const QString size = getCacheSize();
    if (size == kEmptyCache) {
        showSetupAlert(kSetupNoticeTitle, QStringLiteral("没有要清理的缓存"), from);
        return;
    }
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("清除") + size,
                                                            QStringLiteral("确定要清除缓存吗?"));
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    // The alert may outlive this service (its screen popped meanwhile): then nothing is cleared.
    QPointer<QX_SetupServers> guard(this);
    QPointer<QWidget> screen(from);
    alert->addAction(kSetupConfirm, AlertController::ActionStyle::Destructive, [guard, screen] {
        if (guard) {
            guard->clearCacheConfirmed(screen);
        }
    });
    alert->presentFrom(from);
}

void QX_SetupServers::clearCacheConfirmed(QWidget *from) {
    ImageLoader &cache = ImageLoader::shared();
    cache.clearMemory();
    cache.removeExpired();
    cache.removeAll();
    showSetupAlert(kSetupNoticeTitle, QStringLiteral("清除成功"), from);
    if (reloadBlock_) {
        reloadBlock_();
    }
}

void QX_SetupServers::reloadCacheData(Block reloadBlock) {
    reloadBlock_ = std::move(reloadBlock);
}

// ---- logout -----------------------------------------------------------------------------------

void QX_SetupServers::exitLoginSuceess(Block success, Block failed) {
    logOut(std::move(success), std::move(failed));
}

void QX_SetupServers::logOut(Block success, Block failed) {
    const auto fail = [&failed] {
        if (failed) {
            failed();
        }
    };
    // Messaging's stored sign-in goes with the user record: a sign-out that cannot remove it keeps
    // the user signed in, as one that cannot write the record does. Asked first, so that the
    // usual refusal (an immutable file) changes nothing; a removal that fails all the same puts
    // the record back as it was.
    if (!EMClient::canForgetStoredSignIn()) {
        return fail();
    }
    const QString recordPath = QX_UserLoginEntity::archivePath();
    QFile record(recordPath);
    const std::optional<QByteArray> recordBytes =
        record.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(record.readAll()) : std::nullopt;
    record.close();
    if (!QX_UserLoginEntity::archiveSignedOut()) {
        return fail();
    }
    if (!EMClient::forgetStoredSignIn()) {
        if (recordBytes) {
            AtomicFile::save(recordPath, *recordBytes);
        } else {
            QFile::remove(recordPath);
        }
        return fail();
    }

    // The sign-out may take its time (the service acknowledges it); the root switch does not wait
    // for it, and the worker waits for the service only: it neither holds the client, which may
    // go meanwhile, nor waits for the main thread (which may have stopped by then). The client
    // signs out back on the main thread, where the caller's block (it touches widgets) runs too.
    QPointer<EMClient> client = EMClient::sharedClient();
    const EMClient::LogoutTicket ticket = client->beginLogout(true);
    Dispatch::background([ticket] { EMClient::awaitLogout(ticket); },
                         [client, ticket, success = std::move(success)] {
                             if (client && !client->finishLogout(ticket).has_value() && success) {
                                 success();
                             }
                         });

    AppDelegate *session = AppDelegate::shared();
    Window *window = session ? session->window.data() : Application::shared().keyWindow();
    if (window) {
        window->setRootViewController(nullptr);
        window->setRootViewController(new NavigationController(new QX_LoginController));
    }

    // Everything else of the session stays until the next login overwrites it; these would go
    // on acting for the signed-out user (position posts, the messaging hub's sign-in again, the
    // unread badges).
    if (session) {
        session->signOutUser();
        session->qualifiedResume = false;
        session->unreadMssageNum = QString();
        session->setFooterTitle(0);
    }
}

void QX_SetupServers::scheduleLogoutAfterAccountChange(int delayMs) {
    Dispatch::after(delayMs, [] {
        if (QX_UserLoginEntity::unarchive()) {
            logOut({}, {});
        }
    });
}

std::optional<QX_UserLoginEntity> QX_SetupServers::selectUserEntity() const {
    return QX_UserLoginEntity::unarchive();
}

// ---- account forms ----------------------------------------------------------------------------

void QX_SetupServers::postForm(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                               Reach reach, QX_ReplyEnvelope::Accepted accepted, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers =
        QX_ReplyEnvelope::handlers(kRequestFailure, std::move(accepted), std::move(failed));
    if (reach == Reach::PastThisService) {
        QX_NetworkHandle::postJSONWithUrlDetached(url, parameters, std::move(handlers.success),
                                                  std::move(handlers.fail));
    } else {
        network().postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
    }
}

void QX_SetupServers::getVertificationCodeWithUrlString(const QString &url,
                                                        const QX_NetworkHandle::Parameters &parameters,
                                                        CodeSuccess success, Failed failed) {
    postForm(
        url, parameters, Reach::WithThisService,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                const QJsonObject fields = envelope.dataObject();
                success(fillText(fields, QStringLiteral("code")), fillText(fields, QStringLiteral("encryptStr")));
            }
        },
        std::move(failed));
}

namespace {
QX_ReplyEnvelope::Accepted setupMessageOnly(QX_SetupServers::MessageSuccess success) {
    return [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
        if (success) {
            success(envelope.msg());
        }
    };
}
}  // namespace

void QX_SetupServers::saveNewPhoneNumberWithUrlString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                      MessageSuccess success, Failed failed) {
    postForm(url, parameters, Reach::PastThisService, setupMessageOnly(std::move(success)), std::move(failed));
}

void QX_SetupServers::saveNewPasswordWithUrlString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                   MessageSuccess success, Failed failed) {
    postForm(url, parameters, Reach::PastThisService, setupMessageOnly(std::move(success)), std::move(failed));
}

void QX_SetupServers::feedBackWithUrlString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                            MessageSuccess success, Failed failed) {
    postForm(url, parameters, Reach::WithThisService, setupMessageOnly(std::move(success)), std::move(failed));
}
