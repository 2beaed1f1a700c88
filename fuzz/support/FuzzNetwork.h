#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// The network of the fuzz targets: every request of the app (HTTP client, downloads) is
// answered in the process, from a list of answers the target sets, without a socket. Each
// request takes the next answer; when none is left it fails as a refused connection would.
struct FuzzAnswer {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The body arrives in pieces of this many bytes (0: all at once).
    int chunk = 0;
    // No HTTP answer at all: the connection is refused.
    bool refused = false;

    // A 200 reply of "application/json" with that body.
    [[nodiscard]] static FuzzAnswer json(const QByteArray &body);
};

namespace FuzzNetwork {
// Makes the in-process network the one every client uses (FuzzApp::start does this).
void install();
// No answers left and no request recorded.
void reset();
void setAnswers(QList<FuzzAnswer> answers);
void addAnswer(FuzzAnswer answer);
// Replies handed out and not yet finished.
[[nodiscard]] int openReplies();
// The URLs requested since the last reset, in order.
[[nodiscard]] const QList<QUrl> &requests();
}  // namespace FuzzNetwork
