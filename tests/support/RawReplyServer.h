#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// A server that answers every request with the bytes given here as they are, then closes the
// connection or keeps it open without a word: the replies the loopback server never gives (a body
// that ends with the connection, without a length; a transfer that stops in the middle).
class RawReplyServer {
public:
    RawReplyServer(QByteArray reply, bool closeAfterReply) : reply_(std::move(reply)), close_(closeAfterReply) {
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
                    socket->write(reply_);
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
    // A 200 answer of octet-stream with the further header lines given (each ending in CRLF).
    [[nodiscard]] static QByteArray reply200(const QByteArray &headers, const QByteArray &body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + headers + "\r\n" + body;
    }

private:
    QTcpServer server_;
    QByteArray reply_;
    bool close_ = true;
    int answered_ = 0;
};
