// Messaging over XMPP through one Prosody on loopback, started by this program: the round trip
// of a message and its answer between two of our clients (friends, as the people of a chat are),
// and the throughput of 10,000 messages from one client to the other (each stored by the
// receiver, with its delivery receipt going back), each against a bare libstrophe client pair
// (no storage, no receipts) through the same server in the same run. The figures are the time
// per round trip and per 10,000 messages.
#include "platform/foundation/Container.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/im/xmpp/XmppRosterHandler.h"
#include "platform/im/xmpp/XmppSession.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "tests/xmppsupport/XmppSessions.h"
#include "tools/prosody/ProsodyServer.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strophe.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kBenchAnn = QStringLiteral("120001");
const QString kBenchBen = QStringLiteral("120002");
constexpr int kBenchBurst = 10000;

bool benchWaitFor(const std::function<bool()> &condition, int timeoutMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        // Sleeps until something arrives (a spinning wait would take the server's processor).
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One Prosody for the whole run.
struct BenchServer {
    BenchServer() {
        ProsodyServer::Options options;
        options.folder = folder.path() + QStringLiteral("/prosody");
        folder.setAutoRemove(qEnvironmentVariableIsEmpty("XMPP_BENCH_KEEP"));
        if (!folder.autoRemove()) std::fprintf(stderr, "xmpp_bench: server folder %s\n", qPrintable(folder.path()));
        server = std::make_unique<ProsodyServer>(options);
        QString error;
        started = server->start(&error);
        if (!started) std::fprintf(stderr, "xmpp_bench: %s\n", qPrintable(error));
        for (const QString &account : {kBenchAnn, kBenchBen, QStringLiteral("120003"), QStringLiteral("120004"),
                                       QStringLiteral("120005"), QStringLiteral("120006")})
            server->createAccount(account, EMAccountRule::passwordForAccount(account));
        // Our pair are friends, as the people of a chat are.
        server->writeFriends(kBenchAnn, {kBenchBen});
        server->writeFriends(kBenchBen, {kBenchAnn});
    }
    static BenchServer &shared() {
        static BenchServer instance;
        return instance;
    }
    QTemporaryDir folder;
    std::unique_ptr<ProsodyServer> server;
    bool started = false;
};

// Processor time the server has spent so far (user and system), in seconds; 0 when unknown.
double serverCpuSeconds() {
    const qint64 pid = BenchServer::shared().server->pid();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command name (which may hold spaces) start after its closing ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// The server's processor time per message of the timed part, as a counter beside the figures.
struct ServerCpu {
    explicit ServerCpu(benchmark::State &state, int messagesPerIteration)
        : state_(state), perIteration_(messagesPerIteration), start_(serverCpuSeconds()) {}
    ~ServerCpu() {
        const double messages = double(state_.iterations()) * perIteration_;
        if (messages > 0) state_.counters["server_us_per_msg"] = (serverCpuSeconds() - start_) * 1e6 / messages;
    }
    benchmark::State &state_;
    int perIteration_;
    double start_;
};

// Counts what one of our clients takes in of the current run only. Each pair is a new phone of
// accounts the runs before used: while it settles, its first look at the archive hands their
// messages over (its history). Counted as answers, they let the round-trip loop send as many
// messages ahead of their answers (25 by the fourth run), so it timed the server's rate, not a
// message and its answer. Nothing is counted before the run's mark is set.
class BenchReceiver final : public EMChatManagerDelegate {
public:
    void didReceiveMessages(const QList<EMMessagePtr> &list) override {
        for (const EMMessagePtr &m : list) {
            const auto *text = m->bodyAs<EMTextMessageBody>();
            if (!text || tag.isEmpty() || !text->text.startsWith(tag)) continue;
            ++received;
            if (echo) {
                auto reply = EMMessage::create(m->from, echoFrom, m->from,
                                               EMTextMessageBody{answerTag + text->text.mid(tag.size())});
                echo->chatManager()->sendMessage(reply, {}, {});
            }
        }
    }
    void didReceiveHasDeliveredAcks(const QList<EMMessagePtr> &list) override {
        ++receipts;
        acked += int(list.size());
    }
    // The start of the texts this side counts: the run's own (until it is set, none).
    QString tag;
    int received = 0;
    // Receipts taken in (each one covers the messages it lists) and the messages they covered.
    int receipts = 0;
    int acked = 0;
    // Answers each message counted with a text of its own start and the rest of the message's.
    EMClient *echo = nullptr;
    QString echoFrom;
    QString answerTag;
};

// Two of our clients, signed in over XMPP.
struct OurPair {
    OurPair() {
        // The texts of this run start with a mark no run before used.
        static int runs = 0;
        run = QStringLiteral(" #%1 ").arg(++runs);
        Container::setHome(home.path());
        BenchServer &s = BenchServer::shared();
        XmppSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = s.server->clientPort();
        settings.domain = s.server->domain();
        settings.conferenceDomain = s.server->conferenceDomain();
        settings.uploadService = s.server->uploadService();
        XmppSessions::install(settings);
        transport = std::make_unique<EMXmppTransport>(settings);
        ann = std::make_unique<EMClient>(transport.get());
        ben = std::make_unique<EMClient>(transport.get());
        ok = !signInAndWait(*ann, kBenchAnn, EMAccountRule::passwordForAccount(kBenchAnn)) &&
             !signInAndWait(*ben, kBenchBen, EMAccountRule::passwordForAccount(kBenchBen));
        ann->chatManager()->addDelegate(&annSide);
        ben->chatManager()->addDelegate(&benSide);
        // Both are available (presence sent, catch-up done) before anything is measured.
        for (EMClient *c : {ann.get(), ben.get()}) {
            for (int round = 0; ok && round < 2; ++round) {
                bool settled = false;
                XmppSessions::of(*transport, c)->whenServerCaughtUp([&](bool) { settled = true; });
                ok = benchWaitFor([&] { return settled; }, 10000);
            }
        }
        // Each sees the other's device online (so its messages go in our clients' short form).
        ok = ok && benchWaitFor([&] {
            return XmppSessions::of(*transport, ann.get())->roster().devicesOnline(kBenchBen + QLatin1Char('@') + s.server->domain()) == 1 &&
                   XmppSessions::of(*transport, ben.get())->roster().devicesOnline(kBenchAnn + QLatin1Char('@') + s.server->domain()) == 1;
        }, 10000);
    }
    ~OurPair() {
        ann.reset();
        ben.reset();
        transport.reset();
    }
    QTemporaryDir home;
    std::unique_ptr<EMXmppTransport> transport;
    std::unique_ptr<EMClient> ann;
    std::unique_ptr<EMClient> ben;
    BenchReceiver annSide;
    BenchReceiver benSide;
    QString run;
    bool ok = false;
};

void BM_OurClientRoundTrip(benchmark::State &state) {
    if (!BenchServer::shared().started) {
        state.SkipWithError("no Prosody");
        return;
    }
    OurPair pair;
    if (!pair.ok) {
        state.SkipWithError("sign-in failed");
        return;
    }
    const QString hello = QStringLiteral("你好") + pair.run;
    const QString answer = QStringLiteral("回") + pair.run;
    pair.benSide.tag = hello;
    pair.benSide.echo = pair.ben.get();
    pair.benSide.echoFrom = kBenchBen;
    pair.benSide.answerTag = answer;
    pair.annSide.tag = answer;
    int n = 0;
    const ServerCpu server(state, 2);
    for (auto _ : state) {
        const int expected = ++n;
        pair.ann->chatManager()->sendMessage(
            EMMessage::create(kBenchBen, kBenchAnn, kBenchBen, EMTextMessageBody{hello + QString::number(n)}), {}, {});
        if (!benchWaitFor([&] { return pair.annSide.received >= expected; })) {
            state.SkipWithError("no answer");
            return;
        }
    }
}

void BM_OurClientThroughput10k(benchmark::State &state) {
    if (!BenchServer::shared().started) {
        state.SkipWithError("no Prosody");
        return;
    }
    OurPair pair;
    if (!pair.ok) {
        state.SkipWithError("sign-in failed");
        return;
    }
    const QString text = QStringLiteral("消息") + pair.run;
    pair.benSide.tag = text;
    const ServerCpu server(state, kBenchBurst);
    for (auto _ : state) {
        const int expected = pair.benSide.received + kBenchBurst;
        for (int i = 0; i < kBenchBurst; ++i) {
            pair.ann->chatManager()->sendMessage(
                EMMessage::create(kBenchBen, kBenchAnn, kBenchBen, EMTextMessageBody{text + QString::number(i)}),
                {}, {});
        }
        if (!benchWaitFor([&] { return pair.benSide.received >= expected; }, 60000)) {
            std::fprintf(stderr, "ours: %d of %d\n", pair.benSide.received, expected);
            state.SkipWithError("messages missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchBurst);
    // What went back for them: receipts per message sent (read at once, some may still be coming).
    state.counters["receipts_per_msg"] = double(pair.annSide.receipts) / double(state.iterations() * kBenchBurst);
}

const QByteArray kBareNames[2] = {"120003", "120004"};
const QByteArray kBareOurFormNames[2] = {"120005", "120006"};

// The bare pair: two libstrophe connections on one context, driven by one loop, in the same
// way as the clients above speak (a chat message with a body; the answer likewise).
struct BarePair {
    struct Side {
        xmpp_conn_t *conn = nullptr;
        BarePair *pair = nullptr;
        bool connected = false;
        int received = 0;
        bool echo = false;
        bool settled = false;
        QByteArray peer;
    };

    // The same socket option as the client's.
    static int onSocket(xmpp_conn_t *, void *socket) {
        const int on = 1;
        if (socket) ::setsockopt(*static_cast<int *>(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return 0;
    }
    static void onConn(xmpp_conn_t *, xmpp_conn_event_t event, int, xmpp_stream_error_t *, void *data) {
        static_cast<Side *>(data)->connected = event == XMPP_CONN_CONNECT;
    }
    static int onMessage(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *data) {
        auto *side = static_cast<Side *>(data);
        if (!xmpp_stanza_get_child_by_name(stanza, "body")) return 1;
        ++side->received;
        if (side->echo) send(conn, side->peer, "回");
        return 1;
    }
    static int onPong(xmpp_conn_t *, xmpp_stanza_t *, void *data) {
        static_cast<Side *>(data)->settled = true;
        return 0;
    }
    static void send(xmpp_conn_t *conn, const QByteArray &to, const char *text) {
        xmpp_ctx_t *ctx = xmpp_conn_get_context(conn);
        xmpp_stanza_t *message = xmpp_message_new(ctx, "chat", to.constData(), nullptr);
        xmpp_message_set_body(message, text);
        xmpp_send(conn, message);
        xmpp_stanza_release(message);
    }
    // The very stanza our client writes for a text to a receiver whose devices are all ours (the
    // codec's own form): the bare pair sending it shows what the form costs the server apart
    // from anything our client does.
    static void sendOurForm(xmpp_conn_t *conn, const QByteArray &to, const QString &text) {
        xmpp_ctx_t *ctx = xmpp_conn_get_context(conn);
        const auto m = EMMessage::create(kBenchBen, kBenchAnn, kBenchBen, EMTextMessageBody{text});
        XmppMessageCodec::Addressing addressing;
        addressing.toJid = QString::fromUtf8(to);
        addressing.onlyOurClients = true;
        const QByteArray xml = XmppMessageCodec::encode(*m, addressing).toXml();
        xmpp_stanza_t *message = xmpp_stanza_new_from_string(ctx, xml.constData());
        if (!message) return;
        xmpp_send(conn, message);
        xmpp_stanza_release(message);
    }

    // Each benchmark of the bare pair speaks between accounts of its own, so none starts with
    // archives another has filled.
    explicit BarePair(const QByteArray (&names)[2] = kBareNames) {
        xmpp_initialize();
        ctx = xmpp_ctx_new(nullptr, nullptr);
        BenchServer &s = BenchServer::shared();
        const QByteArray domain = s.server->domain().toUtf8();
        for (int i = 0; i < 2; ++i) {
            Side &side = sides[i];
            side.pair = this;
            side.peer = names[1 - i] + '@' + domain;
            side.conn = xmpp_conn_new(ctx);
            const QByteArray jid = names[i] + '@' + domain + "/bare";
            const QByteArray password = EMAccountRule::passwordForAccount(QString::fromLatin1(names[i])).toUtf8();
            xmpp_conn_set_jid(side.conn, jid.constData());
            xmpp_conn_set_pass(side.conn, password.constData());
            xmpp_conn_set_flags(side.conn, XMPP_CONN_FLAG_DISABLE_TLS);
            xmpp_conn_set_sockopt_callback(side.conn, onSocket);
            xmpp_handler_add(side.conn, onMessage, nullptr, "message", nullptr, &side);
            xmpp_connect_client(side.conn, "127.0.0.1", s.server->clientPort(), onConn, &side);
        }
        ok = runUntil([this] { return sides[0].connected && sides[1].connected; });
        if (ok) {
            for (Side &side : sides) {
                xmpp_stanza_t *presence = xmpp_presence_new(ctx);
                xmpp_send(side.conn, presence);
                xmpp_stanza_release(presence);
                // The library asks for stream management as soon as it is bound, and the
                // server's answer comes before this ping's. Until that answer is read the
                // library sends no <r/> after a stanza, which our client always does: nothing
                // is measured before both sides have it.
                xmpp_stanza_t *ping = xmpp_iq_new(ctx, "get", "bench-settle");
                xmpp_stanza_t *child = xmpp_stanza_new(ctx);
                xmpp_stanza_set_name(child, "ping");
                xmpp_stanza_set_ns(child, "urn:xmpp:ping");
                xmpp_stanza_add_child(ping, child);
                xmpp_stanza_release(child);
                xmpp_id_handler_add(side.conn, onPong, "bench-settle", &side);
                xmpp_send(side.conn, ping);
                xmpp_stanza_release(ping);
            }
            ok = runUntil([this] { return sides[0].settled && sides[1].settled; }, 10000);
        }
    }
    ~BarePair() {
        for (Side &side : sides) {
            xmpp_disconnect(side.conn);
        }
        runUntil([this] { return !sides[0].connected && !sides[1].connected; }, 2000);
        for (Side &side : sides) xmpp_conn_release(side.conn);
        xmpp_ctx_free(ctx);
        xmpp_shutdown();
    }
    bool runUntil(const std::function<bool()> &condition, int timeoutMs = 120000) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs) return false;
            xmpp_run_once(ctx, 1);
        }
        return true;
    }

    xmpp_ctx_t *ctx = nullptr;
    Side sides[2];
    bool ok = false;
};

void BM_BareStropheRoundTrip(benchmark::State &state) {
    if (!BenchServer::shared().started) {
        state.SkipWithError("no Prosody");
        return;
    }
    BarePair pair;
    if (!pair.ok) {
        state.SkipWithError("sign-in failed");
        return;
    }
    pair.sides[1].echo = true;
    int n = 0;
    const ServerCpu server(state, 2);
    for (auto _ : state) {
        const int expected = ++n;
        BarePair::send(pair.sides[0].conn, pair.sides[0].peer, "你好");
        if (!pair.runUntil([&] { return pair.sides[0].received >= expected; })) {
            state.SkipWithError("no answer");
            return;
        }
    }
}

void bareThroughput(benchmark::State &state, bool ourForm) {
    if (!BenchServer::shared().started) {
        state.SkipWithError("no Prosody");
        return;
    }
    BarePair pair(ourForm ? kBareOurFormNames : kBareNames);
    if (!pair.ok) {
        state.SkipWithError("sign-in failed");
        return;
    }
    const ServerCpu server(state, kBenchBurst);
    for (auto _ : state) {
        const int expected = pair.sides[1].received + kBenchBurst;
        for (int i = 0; i < kBenchBurst; ++i) {
            const QString text = QStringLiteral("消息 %1").arg(i);
            if (ourForm) BarePair::sendOurForm(pair.sides[0].conn, pair.sides[0].peer, text);
            else BarePair::send(pair.sides[0].conn, pair.sides[0].peer, text.toUtf8().constData());
        }
        if (!pair.runUntil([&] { return pair.sides[1].received >= expected; }, 60000)) {
            std::fprintf(stderr, "bare: %d of %d\n", pair.sides[1].received, expected);
            state.SkipWithError("messages missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchBurst);
}

void BM_BareStropheThroughput10k(benchmark::State &state) { bareThroughput(state, false); }
void BM_BareStropheThroughput10kOurForm(benchmark::State &state) { bareThroughput(state, true); }

}  // namespace

BENCHMARK(BM_OurClientRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareStropheRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OurClientThroughput10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchIterations(3));
BENCHMARK(BM_BareStropheThroughput10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchIterations(3));
BENCHMARK(BM_BareStropheThroughput10kOurForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchIterations(3));

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Wakes the blocking wait now and then, so a time-out is noticed.
    QTimer tick;
    tick.start(50);
    return runBenchmarks(argc, argv);
}
