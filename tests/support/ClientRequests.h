#pragma once

// What the app hands to the network, counted on the app's side the moment it asks: the loopback
// server records a request only once it has travelled there on the server's own thread, so a
// check that nothing was sent cannot trust the server's list alone. The test main installs a
// counting manager as HttpClient's shared manager (every request of the app goes through it);
// TestServer waits with these counts until everything sent to it has arrived.
#include <QByteArray>
#include <QSet>

namespace ClientRequests {

// The header each counted request carries, with a number no other request of the run has.
inline constexpr char kMarkHeader[] = "X-Client-Request";

// Makes the counting manager the shared one, with the settings of the one the client made.
void install();

// Requests sent to 127.0.0.1:<port> since the last reset of that port.
[[nodiscard]] int sentTo(int port);
// Of those, the ones that ended without an HTTP answer (aborted, refused, cut): they may never
// have reached the server.
[[nodiscard]] int unansweredTo(int port);
// The marks of the requests sent to the port that have not ended without an answer: each of
// them reaches the server.
[[nodiscard]] QSet<QByteArray> pendingMarks(int port);
// Of those, the ones that have ended (answered or not). This count goes up in the same signal
// that hands the reply to the app, before the app's own handler: once every sent request has
// ended and the queued events have run, the app has handled every reply.
[[nodiscard]] int endedTo(int port);
void reset(int port);

}  // namespace ClientRequests
