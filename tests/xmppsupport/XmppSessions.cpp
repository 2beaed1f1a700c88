/*
 * Wraps a stream factory so that making a stream also records its session, which of() later finds
 * by client. Making, releasing and probing go on to the inner factory. The record holds guarded
 * pointers, so a deleted session reads as null.
 */
#include "XmppSessions.h"

#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/im/xmpp/XmppSession.h"
#include "platform/im/xmpp/XmppSettings.h"

XmppSessions::XmppSessions(std::shared_ptr<XmppStreams> inner) : inner_(std::move(inner)) {}

void XmppSessions::install(XmppSettings &settings) {
    settings.streams = std::make_shared<XmppSessions>(settings.streams);
}

XmppSession *XmppSessions::of(const EMXmppTransport &transport, const EMClient *client) {
    const auto *sessions = dynamic_cast<const XmppSessions *>(transport.settings().streams.get());
    return sessions ? sessions->sessionOf(client) : nullptr;
}

std::unique_ptr<XmppStream> XmppSessions::make(XmppSession &session) {
    // Drops the entries QPointer has nulled, so the list does not grow with dead sessions; a
    // session that makes a further stream stays listed once.
    sessions_.removeAll(nullptr);
    if (!sessions_.contains(&session)) {
        sessions_.append(&session);
    }
    return inner_->make(session);
}

void XmppSessions::release(std::unique_ptr<XmppStream> stream) {
    inner_->release(std::move(stream));
}

void XmppSessions::probe(const XmppSettings &settings, QObject *context, std::function<void(bool reachable)> done) {
    inner_->probe(settings, context, std::move(done));
}

XmppSession *XmppSessions::sessionOf(const EMClient *client) const {
    for (const QPointer<XmppSession> &session : sessions_) {
        if (session && session->client() == client && session->isSignedIn()) {
            return session;
        }
    }
    return nullptr;
}
