/*
 * Sends GET, form, multipart and download requests with enciphered URLs and hands each outcome to
 * a success or a failure handler. Handlers are first wrapped by heldToSession; sendEnciphered then
 * refreshes the "cert" header, enciphers the URL and calls the sender it was given, or queues the
 * failure. The requests of a handle share mode_, which picks between the client's parsed and raw
 * calls; once changed, nothing here sets it back to Json. The HTTP client lives as long as the
 * handle, while the cipher is made on demand.
 */
#include "core/net/QX_NetworkHandle.h"

#include "core/QX_SessionMark.h"
#include "core/net/QX_BrevantoCrypto.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <memory>

namespace {
// A request kept by the application, not by its sender, until its handlers have run.
class NetworkDetachedRequest final : public QObject {
public:
    explicit NetworkDetachedRequest(QObject *application) : QObject(application) {}
    QX_NetworkHandle handle;
};

// The handler of a request made now: it runs only while the sign-in the request was made for
// lasts, and acts for that user (QX_SessionMark). A reply to a user who has signed out since is
// dropped: it was asked for somebody else than whoever is signed in when it comes.
template <class Handler>
Handler heldToSession(Handler handler) {
    // An unset handler stays unset instead of becoming a non-empty wrapper, so later tests such as
    // `if (success)` still tell whether there is anything to call.
    if (!handler) {
        return handler;
    }
    // The mark is taken while the request is being made, so wrapping has to happen before sending.
    // A handler wrapped when the reply comes would be tied to whoever is signed in by then.
    return [mark = QX_SessionMark::now(), handler = std::move(handler)](const auto &...arguments) {
        if (!mark.isCurrent()) {
            return;
        }
        const QX_SessionMark::Serving serving(mark);
        handler(arguments...);
    };
}

// A local path or a file URL as a local path.
QString handleLocalPath(const QString &fileUrl) {
    const QUrl url(fileUrl);
    return url.isLocalFile() ? url.toLocalFile() : fileUrl;
}
}  // namespace

QX_NetworkHandle::QX_NetworkHandle() : sessionMgr_(std::make_unique<HttpClient>()) {
    applySession();
    sessionMgr_->setDefaultHeader("mode", "dev");
}

void QX_NetworkHandle::applySession() {
    // Read for every request, not once per handle: services keep their handle for the life of
    // the app, and after a change of account they must speak for the user signed in now.
    const QString cert = UserDefaults::standard().stringForKey(QStringLiteral("cert"));
    if (cert.isEmpty()) {
        // Default headers stay on the client between requests: without the removal, a request
        // after sign-out would still carry the previous user's value.
        sessionMgr_->removeDefaultHeader("cert");
    } else {
        sessionMgr_->setDefaultHeader("cert", cert.toUtf8());
    }
}

QX_NetworkHandle::~QX_NetworkHandle() {
    cancelRequestOperation();
}

QX_BrevantoCrypto *QX_NetworkHandle::cry() {
    if (!cry_) {
        // A null result is not remembered as a failure: cry_ stays null and the next call tries
        // again. The handle owns the cipher, so a pointer returned earlier is dead once setCry has
        // replaced it.
        cry_ = QX_BrevantoCrypto::create();
    }
    return cry_.get();
}

void QX_NetworkHandle::setCry(std::unique_ptr<QX_BrevantoCrypto> cry) {
    cry_ = std::move(cry);
}

QString QX_NetworkHandle::encipher(const QString &url) {
    QX_BrevantoCrypto *crypto = cry();
    if (!crypto) {
        return QString();
    }
    return crypto->cryptoWithUrlString(url);
}

void QX_NetworkHandle::failLater(Fail fail) {
    if (!fail) {
        return;
    }
    Dispatch::async(std::move(fail), sessionMgr_.get());
}

std::function<void(const QByteArray &)> QX_NetworkHandle::rawSuccess(Success success) const {
    // This wrapper is never empty, even around an unset handler, so the test has to sit inside it.
    return [success = std::move(success)](const QByteArray &body) {
        if (success) {
            success(QJsonValue(QString::fromUtf8(body)));
        }
    };
}

// `send` runs before this returns or not at all. The callers rely on that, as their lambdas
// capture arguments and handlers by reference; keeping `send` for later would leave those
// references dangling.
void QX_NetworkHandle::sendEnciphered(const QString &url, Fail fail,
                                      const std::function<void(const QString &target, Fail fail)> &send) {
    applySession();
    const QString enciphered = encipher(url);
    if (enciphered.isEmpty()) {
        failLater(std::move(fail));
        return;
    }
    send(enciphered, std::move(fail));
}

void QX_NetworkHandle::get(const QString &url, const QList<QPair<QString, QString>> &query,
                           Success success, Fail fail) {
    success = heldToSession(std::move(success));
    fail = heldToSession(std::move(fail));
    sendEnciphered(url, std::move(fail), [&](const QString &target, Fail onFail) {
        if (mode_ == ReplyMode::Json) {
            sessionMgr_->get(target, query, std::move(success), std::move(onFail));
        } else {
            sessionMgr_->getRaw(target, query, rawSuccess(std::move(success)), std::move(onFail));
        }
    });
}

void QX_NetworkHandle::JSONDataWithUrl(const QString &url, Success success, Fail fail) {
    get(url, {}, std::move(success), std::move(fail));
}

void QX_NetworkHandle::getJSONWithUrl(const QString &url, Success success, Fail fail) {
    get(url, {{QStringLiteral("format"), QStringLiteral("get")}}, std::move(success), std::move(fail));
}

void QX_NetworkHandle::XMLDataWithUrl(const QString &url, Success success, Fail fail) {
    // Set before get(), which reads the mode for this very request. It also affects later ones:
    // JSONDataWithUrl on this handle then delivers a text value, which QX_ReplyEnvelope::handlers
    // answers with its failure text.
    mode_ = ReplyMode::Xml;
    get(url, {{QStringLiteral("format"), QStringLiteral("xml")}}, std::move(success), std::move(fail));
}

void QX_NetworkHandle::postJSONWithUrl(const QString &url, const Parameters &parameters,
                                       Success success, Fail fail) {
    postForm(url, parameters, heldToSession(std::move(success)), heldToSession(std::move(fail)));
}

void QX_NetworkHandle::postForm(const QString &url, const Parameters &parameters, Success success, Fail fail) {
    sendEnciphered(url, std::move(fail), [&](const QString &target, Fail onFail) {
        if (mode_ == ReplyMode::Json) {
            sessionMgr_->postForm(target, parameters.fields(), std::move(success), std::move(onFail));
        } else {
            sessionMgr_->postFormRaw(target, parameters.fields(), rawSuccess(std::move(success)),
                                     std::move(onFail));
        }
    });
}

void QX_NetworkHandle::postJSONWithUrlDetached(const QString &url, const Parameters &parameters,
                                               Success success, Fail fail) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    auto *request = new NetworkDetachedRequest(app);
    // Kept until its reply has come whoever is signed in then; the caller hears of it only while
    // the sign-in it was made for lasts.
    success = heldToSession(std::move(success));
    fail = heldToSession(std::move(fail));
    // Uses postForm because postJSONWithUrl would wrap these two lambdas as well: after a sign-out
    // deleteLater would be skipped and the request object would stay until the application ends.
    // Only the inner handlers are tied to the sign-in.
    request->handle.postForm(
        url, parameters,
        [request, success = std::move(success)](const QJsonValue &reply) {
            // Deferred because this runs in a callback of the request's own client, which an
            // immediate delete would destroy under its caller. The object still exists while the
            // handler below runs.
            request->deleteLater();
            if (success) {
                success(reply);
            }
        },
        [request, fail = std::move(fail)] {
            request->deleteLater();
            if (fail) {
                fail();
            }
        });
}

void QX_NetworkHandle::postUploadWithUrlFileData(const QString &url, const Parameters &parameters,
                                                 const QByteArray &fileData, const QString &name,
                                                 const QString &fileName, const QString &fileType,
                                                 Success success, Fail fail) {
    success = heldToSession(std::move(success));
    fail = heldToSession(std::move(fail));
    sendEnciphered(url, std::move(fail), [&](const QString &target, Fail onFail) {
        if (mode_ == ReplyMode::Json) {
            sessionMgr_->postMultipart(target, parameters.fields(), fileData, name, fileName, fileType,
                                       std::move(success), std::move(onFail));
        } else {
            sessionMgr_->postMultipartRaw(target, parameters.fields(), fileData, name, fileName, fileType,
                                          rawSuccess(std::move(success)), std::move(onFail));
        }
    });
}

void QX_NetworkHandle::uploadFile(const QString &url, const Parameters &parameters,
                                  const QString &fileUrl, const QString &fileName,
                                  const QString &fileType, Success success, Fail fail) {
    // Changed before the file is tried, so the handle stays in raw mode even when the file cannot
    // be opened.
    mode_ = ReplyMode::Raw;
    QFile file(handleLocalPath(fileUrl));
    if (fileUrl.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // This path never reaches postUploadWithUrlFileData, which otherwise does the wrapping, so
        // the failure handler is tied to the sign-in here.
        failLater(heldToSession(std::move(fail)));
        return;
    }
    postUploadWithUrlFileData(url, parameters, file.readAll(), QStringLiteral("uploadFile"),
                              fileName, fileType, std::move(success), std::move(fail));
}

void QX_NetworkHandle::postUploadWithUrlFileUrl(const QString &url, const Parameters &parameters,
                                                const QString &fileUrl, const QString &fileName,
                                                const QString &fileType, Success success,
                                                Fail fail) {
    uploadFile(url, parameters, fileUrl, fileName, fileType, std::move(success), std::move(fail));
}

void QX_NetworkHandle::postUploadWithUrlFileUrl(const QString &url, const QString &fileUrl,
                                                Success success, Fail fail) {
    const QString path = handleLocalPath(fileUrl);
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    uploadFile(url, {}, fileUrl, QFileInfo(path).fileName(), mime, std::move(success),
               std::move(fail));
}

void QX_NetworkHandle::sessionDownloadWithUrl(const QString &url,
                                              std::function<void(const QString &path)> success,
                                              Fail fail) {
    // Escape what is not legal in a URL, keeping its structure and existing escapes.
    const QString escaped = QString::fromLatin1(
        QUrl::toPercentEncoding(url, QByteArrayLiteral("!#$&'()*+,/:;=?@[]~%")));
    // With "%" among the kept characters, "a b%20c" has become "a%20b%20c": the existing escape is
    // not escaped twice.
    success = heldToSession(std::move(success));
    fail = heldToSession(std::move(fail));
    sendEnciphered(escaped, std::move(fail), [&](const QString &target, Fail onFail) {
        // Success only once the whole file is in place, with its path; a failure leaves no file.
        auto path = std::make_shared<QString>();
        // The two callbacks share `path`: the first stores where the file was written, the second
        // reads it on success. The path must therefore be reported before completion, or the
        // caller would get an empty text.
        sessionMgr_->download(
            target, Container::caches(), [path](const QString &written) { *path = written; },
            [path, success = std::move(success), onFail = std::move(onFail)](bool ok) {
                if (ok) {
                    if (success) {
                        success(*path);
                    }
                } else if (onFail) {
                    onFail();
                }
            });
    });
}

void QX_NetworkHandle::cancelRequestOperation() {
    if (!sessionMgr_) {
        return;
    }
    sessionMgr_->cancelAll();
}

void QX_NetworkHandle::netWorkStatus(ReachabilityHandler handler) {
    // The handler is passed on without heldToSession, so unlike a reply handler it is not tied to
    // the sign-in of the moment.
    Reachability::shared().startMonitoring(std::move(handler));
}
