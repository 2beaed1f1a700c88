#pragma once

#include "XmppSessions.h"

#include "platform/im/xmpp/XmppSettings.h"
#include "platform/im/xmpp/XmppStream.h"

#include <QList>
#include <QObject>
#include <memory>

// A stream with no server behind it, for the fuzz targets and the tests that play the server
// themselves: sign-in takes any account at once, the stanzas sent since the session began are
// kept (the last 64), requests wait for their answers, and what the program hands to receive()
// arrives as a server's stanza would. It never connects, so the session counts as not
// connected. Each sign-in makes a new one.
class XmppLoopbackStream final : public XmppStream {
public:
    static constexpr int kSentKept = 64;

    // Streams of this kind; their probe finds a server at once (there is nothing on the network to
    // ask).
    class Streams final : public XmppStreams {
    public:
        std::unique_ptr<XmppStream> make(XmppSession &) override { return std::make_unique<XmppLoopbackStream>(); }
        void probe(const XmppSettings &, QObject *context, std::function<void(bool reachable)> done) override {
            QMetaObject::invokeMethod(context, [done = std::move(done)] {
                if (done) done(true);
            }, Qt::QueuedConnection);
        }
    };

    // Settings whose sessions run on this stream, remembered (XmppSessions::of finds them).
    static void install(XmppSettings &settings) {
        settings.streams = std::make_shared<Streams>();
        XmppSessions::install(settings);
    }
    // Settings on this stream for the accounts of `domain`, its rooms at "rooms.<domain>" and its
    // uploads at "upload.<domain>".
    [[nodiscard]] static XmppSettings settingsFor(const QString &domain) {
        XmppSettings settings;
        install(settings);
        settings.host = QStringLiteral("127.0.0.1");
        settings.domain = domain;
        settings.conferenceDomain = QStringLiteral("rooms.") + domain;
        settings.uploadService = QStringLiteral("upload.") + domain;
        return settings;
    }
    // The loopback stream of a session (null when signed out).
    [[nodiscard]] static XmppLoopbackStream *of(XmppStream *stream) {
        return dynamic_cast<XmppLoopbackStream *>(stream);
    }

    // The session is there at once.
    void open(const Settings &) override {
        if (onConnected) onConnected(false);
    }
    void reconnect() override {}
    void disconnect() override {}
    [[nodiscard]] bool isConnected() const override { return false; }
    void send(const XmlElement &stanza) override {
        if (sent_.size() >= kSentKept) sent_.removeFirst();
        sent_.append(stanza);
    }
    void sessionBegins() override { sent_.clear(); }

    void receive(const XmlElement &stanza) {
        if (onStanza) onStanza(stanza);
    }
    [[nodiscard]] const QList<XmlElement> &sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

private:
    QList<XmlElement> sent_;
};
