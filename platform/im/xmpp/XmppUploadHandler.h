#pragma once

#include "platform/im/EMTransport.h"
#include "platform/im/xmpp/XmlElement.h"

#include <QObject>
#include <QPointer>

class QNetworkReply;
class XmppSession;

// Attachments over HTTP File Upload (XEP-0363): a slot is asked of the server's upload
// service, the file is PUT there and the message carries the slot's GET address. Downloads
// stream into "<target>.part" through a DownloadTask, resume where a previous one stopped (Range,
// judged as every download of the app is), and take the target's name once complete. Transfers run in Qt's
// network thread with real progress; callbacks come on the main thread. Only addresses on the
// messaging server's host are fetched: a message cannot make the client download from anywhere
// else.
class XmppUploadHandler final : public QObject {
    Q_OBJECT
public:
    explicit XmppUploadHandler(XmppSession &session);
    ~XmppUploadHandler() override;

    // Uploads the file (and the thumbnail of a picture or video) of the message and sets their
    // remote paths.
    void uploadAttachments(const EMMessagePtr &message, EMTransport::Progress progress, EMTransport::SendDone done);
    void download(const QString &url, const QString &target, EMTransport::Progress progress,
                  EMTransport::FetchDone done);
    [[nodiscard]] bool isFetchable(const QString &url) const;

private:
    void uploadFile(const QString &path, std::function<void(qint64 sent, qint64 total)> progress,
                    std::function<void(const QString &url)> done);

    XmppSession &session_;
    QList<QPointer<QNetworkReply>> replies_;
};
