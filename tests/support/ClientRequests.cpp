#include "ClientRequests.h"

#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>

namespace {

struct PortCounts {
    int sent = 0;
    int unanswered = 0;
    QSet<QByteArray> pending;  // marks of the requests that have not ended without an answer
    int ended = 0;
    // Bumped by a reset, so that replies sent before it no longer count when they end.
    int generation = 0;
};

QHash<int, PortCounts> &counts() {
    static QHash<int, PortCounts> byPort;
    return byPort;
}

class CountingManager final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override {
        const QUrl url = request.url();
        if (url.host() != QLatin1String("127.0.0.1") || url.port() <= 0) {
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        }
        // Each request carries a mark, so the server's list tells which of them arrived (a
        // request cut short may or may not have reached it).
        static quint64 lastMark = 0;
        const QByteArray mark = QByteArray::number(++lastMark);
        QNetworkRequest marked(request);
        marked.setRawHeader(ClientRequests::kMarkHeader, mark);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, marked, outgoingData);
        const int port = url.port();
        PortCounts &forPort = counts()[port];
        ++forPort.sent;
        forPort.pending.insert(mark);
        const int generation = forPort.generation;
        connect(reply, &QNetworkReply::finished, this, [reply, port, generation, mark] {
            PortCounts &now = counts()[port];
            if (now.generation != generation) {
                return;
            }
            ++now.ended;
            if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
                ++now.unanswered;
                now.pending.remove(mark);
            }
        });
        return reply;
    }
};

}  // namespace

namespace ClientRequests {

void install() {
    if (dynamic_cast<CountingManager *>(HttpClient::sharedManager())) {
        return;
    }
    const QNetworkAccessManager *made = HttpClient::sharedManager();
    auto *counting = new CountingManager(QCoreApplication::instance());
    counting->setTransferTimeout(made->transferTimeout());
    counting->setRedirectPolicy(made->redirectPolicy());
    counting->setAutoDeleteReplies(made->autoDeleteReplies());
    HttpClient::setSharedManager(counting);
}

int sentTo(int port) {
    return counts().value(port).sent;
}

QSet<QByteArray> pendingMarks(int port) {
    return counts().value(port).pending;
}

int unansweredTo(int port) {
    return counts().value(port).unanswered;
}

int endedTo(int port) {
    return counts().value(port).ended;
}

void reset(int port) {
    PortCounts &forPort = counts()[port];
    forPort.sent = 0;
    forPort.unanswered = 0;
    forPort.pending.clear();
    forPort.ended = 0;
    ++forPort.generation;
}

}  // namespace ClientRequests
