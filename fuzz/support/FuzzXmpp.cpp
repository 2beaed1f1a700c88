#include "FuzzXmpp.h"

#include "FuzzApp.h"
#include "FuzzNetwork.h"

#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/im/xmpp/XmlElement.h"
#include "platform/im/xmpp/XmppSession.h"
#include "tests/xmppsupport/ClientSignIn.h"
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

// The ids of the latest request and archive query the session sent before the stanzas the stream
// still keeps (see fuzzXmppForgetSent).
struct FuzzXmppSentIds {
    QString request;
    QString query;
};

FuzzXmppSentIds &fuzzXmppSentIds() {
    static FuzzXmppSentIds *const ids = new FuzzXmppSentIds;  // never destroyed (see FuzzApp)
    return *ids;
}

// Whether the session sent `stanza` as a request: an <iq/> of type "get" or "set", not an answer
// of its own.
bool fuzzXmppIsRequest(const XmlElement &stanza) {
    const QString type = stanza.attr(QStringLiteral("type"));
    return stanza.name() == QLatin1String("iq") && (type == QLatin1String("get") || type == QLatin1String("set"));
}

// The id of the latest request the session sent, or of the latest archive query (queryId).
QString fuzzXmppLatest(const XmppSession &session, bool queryId) {
    if (const XmppLoopbackStream *stream = XmppLoopbackStream::of(session.stream())) {
        const QList<XmlElement> &sent = stream->sent();
        for (auto it = sent.crbegin(); it != sent.crend(); ++it) {
            if (!fuzzXmppIsRequest(*it)) {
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
    }
    return queryId ? fuzzXmppSentIds().query : fuzzXmppSentIds().request;
}

// The stream lets go of what the session sent, keeping only the two ids the inputs name: an
// input that makes the session send (a ping answered, a roster request) leaves nothing behind
// for the next, so a session kept from input to input does not grow with what it sent.
void fuzzXmppForgetSent(const XmppSession &session) {
    XmppLoopbackStream *stream = XmppLoopbackStream::of(session.stream());
    if (!stream || stream->sent().isEmpty()) {
        return;
    }
    FuzzXmppSentIds &ids = fuzzXmppSentIds();
    ids.request = fuzzXmppLatest(session, false);
    ids.query = fuzzXmppLatest(session, true);
    stream->clearSent();
}

// The answer to the request `id`; built here rather than parsed, as it is the same for every input.
XmlElement fuzzXmppResult(const QString &id) {
    XmlElement result(QStringLiteral("iq"));
    result.setAttr(QStringLiteral("type"), QStringLiteral("result"));
    result.setAttr(QStringLiteral("id"), id);
    return result;
}

// Every request the session sent within an input and left unanswered is answered with an error
// at the input's end, as a server answers every request. A request left waiting is kept by the
// session until its sign-out, so in a kept session each input that sends one (a room's catch-up
// query on a join) would leave more behind, and libFuzzer would run its leak check after it.
void fuzzXmppAnswerLeft(XmppSession &session) {
    const XmppLoopbackStream *stream = XmppLoopbackStream::of(session.stream());
    if (!stream) {
        return;
    }
    QStringList ids;
    for (const XmlElement &sent : stream->sent()) {
        if (fuzzXmppIsRequest(sent)) {
            ids.append(sent.attr(QStringLiteral("id")));
        }
    }
    if (ids.isEmpty()) {
        return;
    }
    for (const QString &id : std::as_const(ids)) {
        // An answer to a request the input answered already is one the session no longer waits
        // for, and drops.
        XmlElement error = fuzzXmppResult(id);
        error.setAttr(QStringLiteral("type"), QStringLiteral("error"));
        XmlElement &condition = error.addChild(QStringLiteral("error"));
        condition.setAttr(QStringLiteral("type"), QStringLiteral("cancel"));
        condition.addChild(QStringLiteral("service-unavailable"), QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas"));
        fuzzXmppReceive(session, error);
    }
    FuzzXmpp::settle();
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
    if (signInAndWait(client, kMe, EMAccountRule::passwordForAccount(kMe)).has_value()) {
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
    int sinceSignIn = 0;  // inputs fed to the session signed in last
};

FuzzXmppInputs &fuzzXmppInputs() {
    static FuzzXmppInputs inputs;
    return inputs;
}

XmppSession *fuzzXmppReady() {
    FuzzXmppInputs &inputs = fuzzXmppInputs();
    // The ids the session before sent name nothing in the new one.
    fuzzXmppSentIds() = FuzzXmppSentIds{};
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
    if (inputs.ready) {
        fuzzXmppForgetSent(*inputs.ready);
    }
    inputs.sinceSignIn = 0;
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
    if (session->isSignedIn()) {
        fuzzXmppAnswerLeft(*session);
    }
    fuzzXmppForgetSent(*session);
    // Readied again at the end of the input that signed the session out or took its last share.
    if (session->isSignedIn() && ++inputs.sinceSignIn < kInputsPerSession) {
        inputs.ready = session;
        return;
    }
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
