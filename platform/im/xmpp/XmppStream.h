#pragma once

#include "platform/im/xmpp/XmlElement.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;
class XmppSession;
struct XmppSettings;

// What carries a session's stanzas to its server and back: XmppConnection, a stream to a real
// server, unless the settings' streams are another program's (XmppStreams). Owner thread only,
// callbacks included.
class XmppStream {
public:
    enum class Failure { None, Network, Authentication, Conflict, TimedOut, Closed };

    // Deepest element nesting and largest text a stream hands on from a stanza; deeper or larger
    // parts are dropped (a peer cannot make the client build an unbounded tree).
    static constexpr int kMaxDepth = 24;
    static constexpr qsizetype kMaxText = 1024 * 1024;

    struct Settings {
        QString jid;       // bare JID
        QString password;
        QString resource;
        QString host;      // where to connect; the JID's domain when empty
        quint16 port = 0;  // 0 = the default
        bool allowPlainOnLoopback = true;
    };

    XmppStream() = default;
    XmppStream(const XmppStream &) = delete;
    XmppStream &operator=(const XmppStream &) = delete;
    virtual ~XmppStream() = default;

    std::function<void(const XmlElement &stanza)> onStanza;
    // The session is there (the resource bound), first after open() and again after each
    // reconnect(). `resumed`: the server kept the stream (nothing was lost); otherwise a new
    // session began.
    std::function<void(bool resumed)> onConnected;
    // The stream could not be opened, or ended without being asked to (not after disconnect()).
    std::function<void(Failure failure)> onDropped;
    // Everything that arrived together is handed over in one turn of the owner's loop; `run`
    // hands it over, in arrival order, and the owner may wrap it (one store transaction for the
    // burst). Unset: `run` is just called.
    std::function<void(const std::function<void()> &run)> onBurst;

    // Starts opening the stream and returns: the outcome comes as onConnected or onDropped (a
    // stream with nothing to wait for may report it before open() returns). Nothing here gives
    // up: whoever waits long enough disconnects.
    virtual void open(const Settings &settings) = 0;
    // Opens the stream again after a drop, keeping what lets the server resume it.
    virtual void reconnect() = 0;
    // Closes the stream politely.
    virtual void disconnect() = 0;
    [[nodiscard]] virtual bool isConnected() const = 0;
    virtual void send(const XmlElement &stanza) = 0;
    // Stream management's acknowledgements, where this stream counts them: `acknowledged` runs on
    // the owner's thread, in its place among the stanzas that arrive, once the server has
    // acknowledged every stanza sent before this call. The server acknowledges in order, after it
    // has dealt with what came before and sent what that made it send (a refusal comes first).
    // Where the stream cannot tell (no stream management, a resumed stream, the stream down or
    // lost first), `unknown` runs instead, likewise in its place, and the caller asks otherwise.
    virtual void whenAcknowledged(std::function<void()> acknowledged, std::function<void()> unknown) {
        Q_UNUSED(acknowledged)
        if (unknown) unknown();
    }

    // A new session begins on this stream (sign-in): nothing sent before belongs to it.
    virtual void sessionBegins() {}
};

// Where the sessions' streams come from. The app's go to the server at the settings' host
// (server(), what XmppSettings starts with); a program with no server behind it plays the server
// with streams of its own.
class XmppStreams {
public:
    XmppStreams() = default;
    XmppStreams(const XmppStreams &) = delete;
    XmppStreams &operator=(const XmppStreams &) = delete;
    virtual ~XmppStreams() = default;

    // The stream of one sign-in of `session`.
    [[nodiscard]] virtual std::unique_ptr<XmppStream> make(XmppSession &session) = 0;
    // Lets go of a stream of a session that ended or gave up its sign-in: closed (disconnect()) and
    // deleted, without waiting for anything the stream still does. By default at once.
    virtual void release(std::unique_ptr<XmppStream> stream) {
        if (stream) stream->disconnect();
        stream.reset();
    }
    // Whether the server takes a connection, asked without blocking (at most the settings'
    // sign-in time-out); `done` runs once, later, on `context`'s thread, and not after `context`
    // is gone.
    virtual void probe(const XmppSettings &settings, QObject *context, std::function<void(bool reachable)> done) = 0;

    // Streams to the server at the settings' host and port (XmppConnection); its probe is a TCP
    // connection there.
    [[nodiscard]] static std::shared_ptr<XmppStreams> server();
};
