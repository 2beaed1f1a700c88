#pragma once

#include "platform/im/xmpp/XmppStream.h"

#include <QList>
#include <QPointer>
#include <memory>

class EMClient;
class EMXmppTransport;
struct XmppSettings;

// Streams that remember the session each was made for, so that a test, a fuzz target or a
// benchmark reaches the session of a client it signed in (to wait until the server has caught
// up, to read the roster, to hand it a stanza). The streams themselves, and the probe, are those
// of `inner`: the server's, or a program's own (XmppLoopbackStream).
class XmppSessions final : public XmppStreams {
public:
    explicit XmppSessions(std::shared_ptr<XmppStreams> inner);

    // Makes `settings` use new sessions over the streams they had.
    static void install(XmppSettings &settings);
    // The signed-in session of `client` on `transport`, whose settings' streams are sessions
    // (install); null when it is signed out or the streams remember nothing.
    [[nodiscard]] static XmppSession *of(const EMXmppTransport &transport, const EMClient *client);

    [[nodiscard]] std::unique_ptr<XmppStream> make(XmppSession &session) override;
    void release(std::unique_ptr<XmppStream> stream) override;
    void probe(const XmppSettings &settings, QObject *context, std::function<void(bool reachable)> done) override;

private:
    // The signed-in session of `client` among those remembered (null when it is signed out).
    [[nodiscard]] XmppSession *sessionOf(const EMClient *client) const;

    std::shared_ptr<XmppStreams> inner_;
    QList<QPointer<XmppSession>> sessions_;
};
