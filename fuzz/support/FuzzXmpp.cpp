#include "FuzzXmpp.h"

#include "FuzzApp.h"
#include "FuzzNetwork.h"

#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/im/xmpp/XmlElement.h"
#include "platform/im/xmpp/XmppSession.h"
#include "tests/xmppsupport/XmlStanzaReader.h"
#include "tests/xmppsupport/XmppLoopbackStream.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <memory>

namespace {

struct FuzzXmppState {
    std::unique_ptr<EMXmppTransport> transport;
    std::unique_ptr<EMClient> client;
};

// Made once per process, never destroyed (see FuzzApp's state).
FuzzXmppState &fuzzXmppState() {
    static FuzzXmppState *state = [] {
        auto *made = new FuzzXmppState;
        XmppSettings settings;
        XmppLoopbackStream::install(settings);
        settings.host = QStringLiteral("127.0.0.1");
        settings.domain = FuzzXmpp::kDomain;
        settings.conferenceDomain = FuzzXmpp::kRooms;
        settings.uploadService = FuzzXmpp::kUpload;
        made->transport = std::make_unique<EMXmppTransport>(settings);
        made->client = std::make_unique<EMClient>(made->transport.get());
        return made;
    }();
    return *state;
}

// The stanza arrives at the session as the server's would (nothing when signed out).
void fuzzXmppReceive(XmppSession &session, const XmlElement &stanza) {
    if (XmppLoopbackStream *stream = XmppLoopbackStream::of(session.stream())) {
        stream->receive(stanza);
    }
}

// The id of the latest sent <iq/> holding `child` (any child when empty), or of its query.
QString fuzzXmppLatest(const XmppSession &session, bool queryId) {
    const XmppLoopbackStream *stream = XmppLoopbackStream::of(session.stream());
    if (!stream) {
        return QString();
    }
    const QList<XmlElement> &sent = stream->sent();
    for (auto it = sent.crbegin(); it != sent.crend(); ++it) {
        if (it->name() != QLatin1String("iq")) {
            continue;
        }
        if (!queryId) {
            return it->attr(QStringLiteral("id"));
        }
        for (const XmlElement &child : it->children()) {
            if (child.name() == QLatin1String("query") && !child.attr(QStringLiteral("queryid")).isEmpty()) {
                return child.attr(QStringLiteral("queryid"));
            }
        }
    }
    return QString();
}

// The answer to the request `id`; built here rather than parsed, as it is the same for every input.
XmlElement fuzzXmppResult(const QString &id) {
    XmlElement result(QStringLiteral("iq"));
    result.setAttr(QStringLiteral("type"), QStringLiteral("result"));
    result.setAttr(QStringLiteral("id"), id);
    return result;
}

}  // namespace

void FuzzXmpp::settle() {
    // More rounds than any chain of queued work here needs; a chain that never ends is the
    // target's own bug.
    constexpr int kMaxRounds = 64;
    QAbstractEventDispatcher *const dispatcher = QAbstractEventDispatcher::instance();
    int idle = 0;
    for (int i = 0; i < kMaxRounds && idle < 2; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Posted events and zero-time timers are dispatched here too, and reported.
        const bool dispatched = dispatcher->processEvents(QEventLoop::AllEvents);
        idle = !dispatched && FuzzNetwork::openReplies() == 0 ? idle + 1 : 0;
    }
}

XmppSession *FuzzXmpp::signIn(bool catchUp) {
    FuzzXmppState &state = fuzzXmppState();
    EMClient &client = *state.client;
    // Signed out before the container is emptied: the client's store is closed then (the
    // harness keeps a connection of its own, through which the emptying deletes its rows), and
    // the session's state written, so nothing of the input before is left for this one.
    if (client.isLoggedIn()) {
        (void)client.logout(false);
    }
    FuzzApp::beginInput();
    if (client.loginWithUsername(kMe, EMAccountRule::passwordForAccount(kMe)).has_value()) {
        return nullptr;
    }
    FuzzApp::setKeptOpenFile(EMClient::storeFileOf(kMe));
    XmppSession *session = XmppSessions::of(*state.transport, state.client.get());
    if (!session) {
        return nullptr;
    }
    FuzzXmpp::settle();
    if (catchUp) {
        // An empty roster, then the ping's answer: the archive query goes out.
        XmlElement roster = fuzzXmppResult(fuzzXmppLatest(*session, false));
        roster.addChild(QStringLiteral("query"), QStringLiteral("jabber:iq:roster"));
        fuzzXmppReceive(*session, roster);
        FuzzXmpp::settle();
        fuzzXmppReceive(*session, fuzzXmppResult(fuzzXmppLatest(*session, false)));
        FuzzXmpp::settle();
    }
    return session;
}

namespace {

struct FuzzXmppInputs {
    bool catchUp = false;
    FuzzXmpp::SetUp setUp = nullptr;
    XmppSession *ready = nullptr;
};

FuzzXmppInputs &fuzzXmppInputs() {
    static FuzzXmppInputs inputs;
    return inputs;
}

XmppSession *fuzzXmppReady() {
    FuzzXmppInputs &inputs = fuzzXmppInputs();
    inputs.ready = FuzzXmpp::signIn(inputs.catchUp);
    if (inputs.ready && inputs.setUp) {
        // What the set-up stores goes in one commit (the store's batch), as stanzas that arrive
        // together do.
        const std::shared_ptr<EMMessageStore> store = FuzzXmpp::client().store();
        if (store) {
            store->beginBatch();
        }
        inputs.setUp(*inputs.ready);
        if (store) {
            store->endBatch();
        }
    }
    return inputs.ready;
}

}  // namespace

void FuzzXmpp::runInput(bool catchUp, SetUp setUp, const QByteArray &input) {
    FuzzXmppInputs &inputs = fuzzXmppInputs();
    inputs.catchUp = catchUp;
    inputs.setUp = setUp;
    // Readied now for the first input (and when readying after the last one failed).
    XmppSession *session = inputs.ready ? inputs.ready : fuzzXmppReady();
    inputs.ready = nullptr;
    if (!session) {
        return;
    }
    feed(*session, input);
    // What the next input needs, made now.
    (void)fuzzXmppReady();
}

EMClient &FuzzXmpp::client() {
    return *fuzzXmppState().client;
}

void FuzzXmpp::feed(XmppSession &session, const QByteArray &input) {
    // The input's stanzas are read as one stream, as the connection reads them; the stream ends
    // with the input, so the names its stanzas brought are freed within it.
    static XmlStanzaReader *const reader = new XmlStanzaReader;  // never destroyed (see FuzzApp)
    for (QByteArray stanza : input.split(kSeparator)) {
        // Looked up only for a stanza that names them (most do not).
        if (stanza.contains("QUERYID")) {
            stanza.replace("QUERYID", fuzzXmppLatest(session, true).toUtf8());
        }
        if (stanza.contains("LASTIQ")) {
            stanza.replace("LASTIQ", fuzzXmppLatest(session, false).toUtf8());
        }
        const XmlElement element = reader->next(stanza);
        if (element.isNull()) {
            continue;
        }
        fuzzXmppReceive(session, element);
        settle();
        if (!session.isSignedIn()) {
            break;  // the input signed the client out (a conflict, a removed account)
        }
    }
    reader->endStream();
}
