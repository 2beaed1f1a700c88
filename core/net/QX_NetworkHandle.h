#pragma once

#include "core/net/QX_FormParameters.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class HttpClient;
class QX_BrevantoCrypto;

// The single door to the server. Each service object owns one handle. Every request URL goes
// through the URL cipher afresh; every request carries "cert" (the settings value at the
// moment the handle was created; absent when the setting is empty) and "mode" = "dev".
//
// Success handlers receive the parsed JSON reply (a QJsonValue, usually an object holding the
// envelope read with QX_ReplyEnvelope). Failure handlers receive nothing: the service object
// supplies the words. Handlers run on the main thread after the call returns; an unset handler
// is not called. Parameters are form fields sent in the order given (QX_FormParameters) and are
// never enciphered.
//
// A reply (or failure) belongs to the sign-in its request was made for: when that user has signed
// out since, neither handler runs; otherwise they run acting for that user (QX_SessionMark), so
// what they store goes into the files of the user who asked.
//
// A handle whose URL cipher cannot be created (certificate missing or unusable), or whose URL
// cannot be enciphered, fails the request; the next request tries to create the cipher again.
class QX_NetworkHandle final {
public:
    using Success = std::function<void(const QJsonValue &reply)>;
    using Fail = std::function<void()>;
    using Parameters = QX_FormParameters;
    using ReachabilityHandler = std::function<void(int status)>;

    QX_NetworkHandle();
    ~QX_NetworkHandle();
    QX_NetworkHandle(const QX_NetworkHandle &) = delete;
    QX_NetworkHandle &operator=(const QX_NetworkHandle &) = delete;

    // GET of the enciphered URL; the caller has put its query into the URL.
    void JSONDataWithUrl(const QString &url, Success success, Fail fail);
    // POST of the parameters as a form body.
    void postJSONWithUrl(const QString &url, const Parameters &parameters, Success success,
                         Fail fail);
    // The same POST for a request whose outcome must not be lost with the object that sent it
    // (a change the server may accept after the screen is gone): it goes out on a handle of its
    // own, made now, which the application keeps until the handlers have run.
    static void postJSONWithUrlDetached(const QString &url, const Parameters &parameters,
                                        Success success, Fail fail);
    // GET with "format=get" appended in clear after the enciphered part ("?" or "&").
    void getJSONWithUrl(const QString &url, Success success, Fail fail);
    // Multipart POST: the parameters as form parts, then one file part from the bytes.
    void postUploadWithUrlFileData(const QString &url, const Parameters &parameters,
                                   const QByteArray &fileData, const QString &name,
                                   const QString &fileName, const QString &fileType,
                                   Success success, Fail fail);
    // Cancels every request of this handle still in flight; their handlers are not called.
    void cancelRequestOperation();
    // Starts the shared reachability monitor; the handler gets every status (0 = unreachable).
    static void netWorkStatus(ReachabilityHandler handler);

    // Switches this handle to XML replies for good, then GETs the URL with "format=xml". In
    // XML mode (and in raw mode below) success handlers receive the reply body as a JSON text
    // value (UTF-8 decoded) instead of parsed JSON.
    void XMLDataWithUrl(const QString &url, Success success, Fail fail);
    // Downloads the (percent-escaped, enciphered) URL into Caches under the server's suggested
    // file name, streaming to disk. Exactly one of the two follows: `success` with the file's path
    // once the whole file is written, or `fail` when the download ends with an error (no file is
    // left then).
    void sessionDownloadWithUrl(const QString &url, std::function<void(const QString &path)> success,
                                Fail fail);
    // Switches this handle to raw replies for good, then sends a multipart POST whose file part
    // "uploadFile" is read from a local path or file URL. An unreadable file fails the request.
    void postUploadWithUrlFileUrl(const QString &url, const Parameters &parameters,
                                  const QString &fileUrl, const QString &fileName,
                                  const QString &fileType, Success success, Fail fail);
    // The same with no parameters; file name and MIME type come from the file itself.
    void postUploadWithUrlFileUrl(const QString &url, const QString &fileUrl, Success success,
                                  Fail fail);

    [[nodiscard]] HttpClient *sessionMgr() const { return sessionMgr_.get(); }
    // The cipher, created on demand; nullptr when it cannot be created.
    [[nodiscard]] QX_BrevantoCrypto *cry();
    void setCry(std::unique_ptr<QX_BrevantoCrypto> cry);

private:
    enum class ReplyMode { Json, Xml, Raw };
    // The URL ready to send, or an empty text when the request must fail.
    [[nodiscard]] QString encipher(const QString &url);
    // Calls `fail` from the event loop, as the client would.
    void failLater(Fail fail);
    // Sets the "cert" header of the user signed in now (none when nobody is).
    void applySession();
    // Hands the URL, enciphered afresh, to `send`; a URL that cannot be enciphered fails later
    // instead, as a sent request would.
    void sendEnciphered(const QString &url, Fail fail,
                        const std::function<void(const QString &target, Fail fail)> &send);
    [[nodiscard]] std::function<void(const QByteArray &)> rawSuccess(Success success) const;
    // postJSONWithUrl with the handlers as given (already held to their session).
    void postForm(const QString &url, const Parameters &parameters, Success success, Fail fail);
    void get(const QString &url, const QList<QPair<QString, QString>> &query, Success success,
             Fail fail);
    void uploadFile(const QString &url, const Parameters &parameters, const QString &fileUrl,
                    const QString &fileName, const QString &fileType, Success success, Fail fail);

    std::unique_ptr<HttpClient> sessionMgr_;
    std::unique_ptr<QX_BrevantoCrypto> cry_;
    ReplyMode mode_ = ReplyMode::Json;
};
