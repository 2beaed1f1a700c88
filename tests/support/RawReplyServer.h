#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// A server that answers every request with the bytes given here as they are, then closes the
// connection or keeps it open without a word: the replies the loopback server never gives (a body
// that ends with the connection, without a length; a transfer that stops in the middle).
class RawReplyServer {
public:
    // The bytes to send for a request, given the request's head (request line and header lines).
    using Answer = std::function<QByteArray(const QByteArray &request)>;

    RawReplyServer(QByteArray reply, bool closeAfterReply)
        : RawReplyServer([reply = std::move(reply)](const QByteArray &) { return reply; }, closeAfterReply) {}
    RawReplyServer(Answer answer, bool closeAfterReply) : answer_(std::move(answer)), close_(closeAfterReply) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    const bool complete = request->contains("\r\n\r\n");
                    *request += socket->readAll();
                    if (complete || !request->contains("\r\n\r\n")) {
                        return;
                    }
                    ++answered_;
                    const QByteArray head = request->left(request->indexOf("\r\n\r\n") + 2);
                    requests_.append(head);
                    socket->write(answer_(head));
                    socket->flush();
                    if (close_) {
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    // Any path is answered alike.
    [[nodiscard]] QString url(const QString &path = QStringLiteral("files/lecture.mp4")) const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()) + path;
    }
    [[nodiscard]] int answered() const { return answered_; }
    // The head of each request answered, in order.
    [[nodiscard]] const QList<QByteArray> &requests() const { return requests_; }
    // One header's value in a request's head (empty when it has none).
    [[nodiscard]] static QByteArray header(const QByteArray &request, const QByteArray &name) {
        for (const QByteArray &line : request.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return {};
    }
    // A 200 answer of octet-stream with the further header lines given (each ending in CRLF).
    [[nodiscard]] static QByteArray reply200(const QByteArray &headers, const QByteArray &body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + headers + "\r\n" + body;
    }
    // A body in chunks of `chunk` bytes, with the closing empty chunk unless `cut`.
    [[nodiscard]] static QByteArray chunked(const QByteArray &body, int chunk, bool cut) {
        QByteArray out;
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            const QByteArray piece = body.mid(at, chunk);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        return cut ? out : out + "0\r\n\r\n";
    }

private:
    QTcpServer server_;
    Answer answer_;
    QList<QByteArray> requests_;
    bool close_ = true;
    int answered_ = 0;
};
