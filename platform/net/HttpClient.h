#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class DownloadTask;
class QNetworkAccessManager;
class QNetworkReply;

// The HTTP client under the app's request wrapper. JSON replies are accepted only with a 2xx
// status and a content type of "application/json", "text/json" or "text/javascript" whose body
// parses; every other outcome is a failure without detail. Callbacks run on the main thread,
// after the request call has returned.
class HttpClient final : public QObject {
    Q_OBJECT
public:
    using Success = std::function<void(const QJsonValue &json)>;
    using RawSuccess = std::function<void(const QByteArray &body)>;
    using Failure = std::function<void()>;
    using Form = QList<QPair<QString, QString>>;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    void setDefaultHeader(const QByteArray &name, const QByteArray &value);
    void removeDefaultHeader(const QByteArray &name);
    [[nodiscard]] QMap<QByteArray, QByteArray> defaultHeaders() const { return headers_; }

    // `query` parameters are appended to the URL's query ("?" or "&") as form-encoded pairs.
    void get(const QString &url, const Form &query, Success success, Failure failure);
    void postForm(const QString &url, const Form &form, Success success, Failure failure);
    // The same form post, any 2xx reply handed over as bytes.
    void postFormRaw(const QString &url, const Form &form, RawSuccess success, Failure failure);
    // Form parts first, then one file part.
    void postMultipart(const QString &url, const Form &form, const QByteArray &fileData,
                       const QString &partName, const QString &fileName, const QString &mimeType,
                       Success success, Failure failure);
    // Any 2xx reply is handed over as bytes (for the raw-data and XML modes of the wrapper).
    void getRaw(const QString &url, const Form &query, RawSuccess success, Failure failure);
    void postMultipartRaw(const QString &url, const Form &form, const QByteArray &fileData,
                          const QString &partName, const QString &fileName,
                          const QString &mimeType, RawSuccess success, Failure failure);
    // Downloads to `destinationDir` under the server's suggested file name (or the URL's last
    // path component), streaming into a hidden partial file that takes its name only once all of
    // it is written. Then `destination` gets the file's path and `done` true; on any failure
    // `done` gets false and no file is left. Each callback runs at most once.
    void download(const QString &url, const QString &destinationDir,
                  std::function<void(const QString &path)> destination,
                  std::function<void(bool ok)> done);

    // Cancels every request of this client that has not finished; their callbacks are not called.
    void cancelAll();
    [[nodiscard]] int pendingCount() const;

    // How long a request may go without a byte in either direction before it fails: the phone
    // platform's default, so that a server that takes the connection and never answers ends the
    // wait with the caller's network-failure text instead of a screen loading for ever.
    static constexpr int kDefaultTransferTimeoutMs = 60 * 1000;

    // The network every client sends through (requests, pictures, uploads, downloads): the app
    // installs the system's at start-up (newSystemManager()); without one installed, one of those
    // is made on first use.
    static QNetworkAccessManager *sharedManager();
    // A manager of the system's network on which every request ends after
    // kDefaultTransferTimeoutMs without a byte.
    [[nodiscard]] static QNetworkAccessManager *newSystemManager(QObject *parent);
    // Makes `manager` the one every client sends through from now on; nullptr goes back to one
    // made on first use.
    static void setSharedManager(QNetworkAccessManager *manager);

private:
    [[nodiscard]] QNetworkReply *send(const QString &method, const QString &url,
                                      const QByteArray &body, const QByteArray &contentType);
    [[nodiscard]] QNetworkReply *sendMultipart(const QString &url, const Form &form,
                                               const QByteArray &fileData, const QString &partName,
                                               const QString &fileName, const QString &mimeType);
    // Tracks a request that went out, or fails later one that could not be sent (null reply).
    void start(QNetworkReply *reply, std::function<void(QNetworkReply *)> finished, Failure failure);
    void track(QNetworkReply *reply, std::function<void(QNetworkReply *)> finished);
    // For requests that cannot be sent: fails later, like a reply would.
    void failLater(Failure failure);
    QMap<QByteArray, QByteArray> headers_;
    QList<QPointer<QNetworkReply>> pending_;
    QList<DownloadTask *> downloads_;
    // Failures of unsendable requests still waiting to be delivered; cancelAll bumps it.
    quint64 generation_ = 0;
    int deferred_ = 0;
};
