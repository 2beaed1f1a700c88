#include "platform/im/xmpp/XmppConnection.h"

#include "platform/im/xmpp/XmppSettings.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>
#include <memory>
#include <utility>

#include <algorithm>
#include <csignal>
#include <vector>
#include <poll.h>
#include <pthread.h>
#include <strophe.h>
#include <sys/eventfd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Stream management's namespace (its elements are the library's, not stanzas for the owner).
constexpr const char *kStreamManagementNs = "urn:xmpp:sm:3";

// The connection whose protocol thread this is (the socket callback has no user data).
thread_local XmppConnection *tCurrentConnection = nullptr;

// A stanza the library parsed, within the stream's limits of depth and size.
XmlElement toElement(xmpp_stanza_t *stanza, const QString &parentNs, int depth) {
    const char *name = xmpp_stanza_get_name(stanza);
    const char *ns = xmpp_stanza_get_ns(stanza);
    XmlElement element(QString::fromUtf8(name ? name : ""), ns ? QString::fromUtf8(ns) : parentNs);
    const int count = xmpp_stanza_get_attribute_count(stanza);
    if (count > 0 && count < 64) {
        const char *attrs[128];
        const int filled = xmpp_stanza_get_attributes(stanza, attrs, 128);
        for (int i = 0; i + 1 < filled; i += 2) {
            if (qstrcmp(attrs[i], "xmlns") == 0) continue;
            element.setAttr(QString::fromUtf8(attrs[i]), QString::fromUtf8(attrs[i + 1]));
        }
    }
    if (depth >= XmppStream::kMaxDepth) return element;
    for (xmpp_stanza_t *c = xmpp_stanza_get_children(stanza); c; c = xmpp_stanza_get_next(c)) {
        if (xmpp_stanza_is_text(c)) {
            const char *text = xmpp_stanza_get_text_ptr(c);
            if (text && element.text().size() < XmppStream::kMaxText) element.appendText(QString::fromUtf8(text));
        } else if (xmpp_stanza_is_tag(c)) {
            element.addChild(toElement(c, element.xmlns(), depth + 1));
        }
    }
    return element;
}

// Connections let go of while their protocol thread may still be at work (handing the closing
// stream to the socket, or waiting on the system, as for a name look-up): each is deleted once its
// thread has ended, at a later let-go, or when the process ends (which waits for the threads).
class RetiredConnections final {
public:
    static RetiredConnections *shared() {
        static RetiredConnections retired;
        return gone_ ? nullptr : &retired;
    }
    ~RetiredConnections() {
        gone_ = true;
        connections_.clear();
    }
    void add(std::unique_ptr<XmppConnection> connection) {
        std::erase_if(connections_, [](const std::unique_ptr<XmppConnection> &c) { return c->hasStopped(); });
        connections_.push_back(std::move(connection));
    }

private:
    RetiredConnections() = default;

    static inline std::atomic<bool> gone_{false};
    std::vector<std::unique_ptr<XmppConnection>> connections_;
};

// Streams to the server at the settings' host.
class ServerStreams final : public XmppStreams {
public:
    std::unique_ptr<XmppStream> make(XmppSession &) override { return std::make_unique<XmppConnection>(); }

    void release(std::unique_ptr<XmppStream> stream) override {
        if (auto *connection = dynamic_cast<XmppConnection *>(stream.get())) {
            stream.release();
            XmppConnection::retire(std::unique_ptr<XmppConnection>(connection));
            return;
        }
        XmppStreams::release(std::move(stream));
    }

    void probe(const XmppSettings &settings, QObject *context, std::function<void(bool reachable)> done) override {
        auto *socket = new QTcpSocket(context);
        auto *limit = new QTimer(socket);
        limit->setSingleShot(true);
        auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
        const auto finish = [socket, answer](bool reachable) {
            // Each way the probe ends comes here once: the socket goes, and with it its other
            // signals.
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
            const std::function<void(bool)> callback = std::exchange(*answer, nullptr);
            if (callback) callback(reachable);
        };
        QObject::connect(socket, &QTcpSocket::connected, socket, [finish] { finish(true); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [finish] { finish(false); });
        QObject::connect(limit, &QTimer::timeout, socket, [finish] { finish(false); });
        limit->start(settings.signInTimeoutMs);
        socket->connectToHost(settings.host, settings.port);
    }
};

}  // namespace

std::shared_ptr<XmppStreams> XmppStreams::server() {
    static const std::shared_ptr<XmppStreams> streams = std::make_shared<ServerStreams>();
    return streams;
}

struct XmppConnection::Bridge {
    static void onConnection(xmpp_conn_t *, xmpp_conn_event_t event, int error, xmpp_stream_error_t *streamError,
                             void *userdata) {
        auto *self = static_cast<XmppConnection *>(userdata);
        if (event == XMPP_CONN_CONNECT) {
            // The log is read only while a stream opens (it alone tells of a refused sign-in or a
            // resumed stream); unread, it would cost a formatted line per stanza.
            static_cast<xmpp_log_t *>(self->logger_)->handler = nullptr;
            self->everConnected_ = true;
            // The server counts a new session's stanzas from its stream-management request, which
            // the library makes before it reports the session; a resumed stream goes on with the
            // library's count, which is not ours.
            if (self->resumed_) self->stopCounting();
            self->written_ = 0;
            self->acknowledged_ = 0;
            self->countedFrom_ = 0;
            self->reportState(true, Failure::None);
            // What was sent while the stream was down goes now, in order.
            for (const QByteArray &xml : self->held_) self->sendNow(xml);
            self->held_.clear();
            return;
        }
        if (event == XMPP_CONN_RAW_CONNECT) return;
        self->socket_ = -1;
        // What waited for an acknowledgement is asked again on the next stream.
        self->stopCounting();
        if (!self->closing_ && self->everConnected_) {
            // Stanzas queued but not yet written when the socket broke are neither on the wire
            // nor among those the library sends again on a resumed stream: they go again first
            // once the stream is back, before what was sent while it was down.
            std::deque<QByteArray> unwritten;
            while (char *data = xmpp_conn_send_queue_drop_element(self->conn_, XMPP_QUEUE_OLDEST)) {
                unwritten.emplace_back(data);
                xmpp_free(self->ctx_, data);
            }
            self->held_.insert(self->held_.begin(), unwritten.begin(), unwritten.end());
            // Kept for the next attempt, which resumes the stream when the server still holds it.
            if (self->smState_) xmpp_free_sm_state(self->smState_);
            self->smState_ = xmpp_conn_get_sm_state(self->conn_);
        }
        Failure failure = Failure::Network;
        if (self->closing_) failure = Failure::Closed;
        else if (streamError && streamError->type == XMPP_SE_CONFLICT) failure = Failure::Conflict;
        else if (self->authFailed_ || (streamError && streamError->type == XMPP_SE_NOT_AUTHORIZED))
            failure = Failure::Authentication;
        Q_UNUSED(error)
        self->reportState(false, failure);
    }

    static int onStanza(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata) {
        auto *self = static_cast<XmppConnection *>(userdata);
        // Stream management's requests and answers (one of each for about every stanza either
        // side sends) are the library's business: handed on, each would wake the owner's thread
        // and open a store transaction for nothing.
        if (qstrcmp(xmpp_stanza_get_ns(stanza), kStreamManagementNs) == 0) {
            self->streamManagementElement(stanza);
            return 1;
        }
        self->deliverStanza(elementFromStanza(stanza));
        return 1;
    }

    static int onSocket(xmpp_conn_t *, void *socket) {
        if (!socket) return 0;
        const int fd = *static_cast<int *>(socket);
        if (tCurrentConnection) tCurrentConnection->socket_ = fd;
        // Chat stanzas are small and wanted at once: no waiting to fill a segment.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return 0;
    }

    static void onLog(void *userdata, xmpp_log_level_t level, const char *area, const char *msg) {
        auto *self = static_cast<XmppConnection *>(userdata);
        // libstrophe tells of a refused sign-in and of a resumed stream only in its log.
        if (msg && qstrcmp(area, "auth") == 0 &&
            (std::strstr(msg, "auth failed") || std::strstr(msg, "Cannot authenticate")))
            self->authFailed_ = true;
        if (msg && std::strstr(msg, "Session resumed successfully")) self->resumed_ = true;
        if (level >= XMPP_LEVEL_ERROR && qEnvironmentVariableIsSet("BREVANTO_XMPP_LOG"))
            qWarning("xmpp %s: %s", area, msg);
    }
};

XmppConnection::XmppConnection(QObject *parent) : QObject(parent) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

XmppConnection::~XmppConnection() {
    disconnect();
    stopAfterQueuedJobs();
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void XmppConnection::stopAfterQueuedJobs() {
    post([this](xmpp_conn_t *) { stopping_ = true; });
}

void XmppConnection::retire(std::unique_ptr<XmppConnection> connection) {
    if (!connection) return;
    // Nothing more reaches the owner, whatever the thread still finds or the inbox still holds
    // (an acknowledgement's wait names its session, which may be gone).
    connection->retired_ = true;
    connection->onStanza = nullptr;
    connection->onConnected = nullptr;
    connection->onDropped = nullptr;
    connection->onBurst = nullptr;
    connection->disconnect();
    connection->stopAfterQueuedJobs();
    if (RetiredConnections *retired = RetiredConnections::shared()) retired->add(std::move(connection));
    // The process ends: waiting for the thread is the end's own business.
    else connection.reset();
}

void XmppConnection::run() {
    tCurrentConnection = this;
    // A write to a socket the peer closed must fail, not end the process: the library writes
    // without asking the system to hold the signal back.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    xmpp_initialize();
    auto *log = new xmpp_log_t{&Bridge::onLog, this};
    logger_ = log;
    ctx_ = xmpp_ctx_new(nullptr, log);
    conn_ = xmpp_conn_new(ctx_);
    xmpp_conn_set_sockopt_callback(conn_, &Bridge::onSocket);
    xmpp_handler_add(conn_, &Bridge::onStanza, nullptr, nullptr, nullptr, this);
    while (!stopping_) {
        std::deque<std::function<void(xmpp_conn_t *)>> jobs;
        {
            std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
        }
        for (auto &job : jobs) job(conn_);  // conn_ may be replaced by a job (resumption)
        if (stopping_) break;
        const int fd = socket_.load();
        if (fd >= 0 && xmpp_conn_is_connected(conn_)) {
            pollfd fds[2] = {{fd, short(POLLIN | (xmpp_conn_send_queue_len(conn_) > 0 ? POLLOUT : 0)), 0},
                             {wakeFd_, POLLIN, 0}};
            ::poll(fds, 2, 50);
            if (fds[1].revents & POLLIN) {
                eventfd_t value = 0;
                eventfd_read(wakeFd_, &value);
            }
            xmpp_run_once(ctx_, 0);
        } else if (!xmpp_conn_is_disconnected(conn_)) {
            // Connecting: the library waits on its own socket; jobs are looked at every few ms.
            xmpp_run_once(ctx_, 5);
        } else {
            pollfd wakeOnly{wakeFd_, POLLIN, 0};
            ::poll(&wakeOnly, 1, 50);
            if (wakeOnly.revents & POLLIN) {
                eventfd_t value = 0;
                eventfd_read(wakeFd_, &value);
            }
        }
    }
    if (smState_) xmpp_free_sm_state(smState_);
    smState_ = nullptr;
    xmpp_conn_release(conn_);
    conn_ = nullptr;
    xmpp_ctx_free(ctx_);
    ctx_ = nullptr;
    delete log;
    logger_ = nullptr;
    xmpp_shutdown();
    stopped_ = true;
}

XmlElement XmppConnection::elementFromStanza(xmpp_stanza_t *stanza) {
    return toElement(stanza, QStringLiteral("jabber:client"), 0);
}

void XmppConnection::post(std::function<void(xmpp_conn_t *)> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake();
}

void XmppConnection::wake() {
    if (wakeFd_ >= 0) eventfd_write(wakeFd_, 1);
}

void XmppConnection::deliverStanza(XmlElement element) {
    toOwner([this, element = std::move(element)] {
        if (onStanza) onStanza(element);
    });
}

void XmppConnection::toOwner(std::function<void()> event) {
    if (retired_) return;
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back(std::move(event));
        if (drainQueued_) return;
        drainQueued_ = true;
    }
    QPointer<XmppConnection> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->drainInbox();
    }, Qt::QueuedConnection);
}

void XmppConnection::drainInbox() {
    std::deque<std::function<void()>> events;
    {
        std::lock_guard lock(inboxMutex_);
        events.swap(inbox_);
        drainQueued_ = false;
    }
    if (retired_) return;
    QPointer<XmppConnection> self(this);
    const auto run = [&] {
        // An event may end this connection (a sign-out); what follows it is then dropped.
        for (auto &event : events) {
            if (!self) return;
            event();
        }
    };
    if (onBurst) {
        const auto wrap = onBurst;  // the owner may replace or drop it meanwhile
        wrap(run);
    } else {
        run();
    }
}

void XmppConnection::reportState(bool connected, Failure failure) {
    connected_ = connected;
    // The end of a stream the owner closed is no news to it.
    if (failure == Failure::Closed) return;
    // State changes take their place among the stanzas, in the order they happened.
    if (connected) {
        const bool resumed = resumed_;
        toOwner([this, resumed] {
            if (onConnected) onConnected(resumed);
        });
    } else {
        toOwner([this, failure] {
            if (onDropped) onDropped(failure);
        });
    }
}

void XmppConnection::startConnect() {
    stopCounting();
    authFailed_ = false;
    resumed_ = false;
    static_cast<xmpp_log_t *>(logger_)->handler = &Bridge::onLog;
    if (smState_) {
        // A stream is resumed on a fresh connection object that takes the old one's state.
        xmpp_conn_t *fresh = xmpp_conn_new(ctx_);
        xmpp_conn_set_jid(fresh, xmpp_conn_get_jid(conn_));
        xmpp_conn_set_pass(fresh, xmpp_conn_get_pass(conn_));
        xmpp_conn_set_flags(fresh, xmpp_conn_get_flags(conn_));
        xmpp_conn_set_sockopt_callback(fresh, &Bridge::onSocket);
        xmpp_handler_add(fresh, &Bridge::onStanza, nullptr, nullptr, nullptr, this);
        xmpp_conn_set_sm_state(fresh, smState_);
        smState_ = nullptr;
        xmpp_conn_release(conn_);
        conn_ = fresh;
    }
    closing_ = false;
    const QByteArray host = settings_.host.toUtf8();
    const int rc = xmpp_connect_client(conn_, host.isEmpty() ? nullptr : host.constData(), settings_.port,
                                       &Bridge::onConnection, this);
    if (rc != XMPP_EOK) reportState(false, Failure::Network);
}

void XmppConnection::open(const Settings &settings) {
    settings_ = settings;
    const Settings s = settings;
    post([this, s](xmpp_conn_t *conn) {
        const QByteArray jid = (s.jid + QLatin1Char('/') + s.resource).toUtf8();
        const QByteArray password = s.password.toUtf8();
        xmpp_conn_set_jid(conn, jid.constData());
        xmpp_conn_set_pass(conn, password.constData());
        long flags = 0;
        // Plain text on the loopback interface only; anywhere else TLS is required.
        const QHostAddress address(s.host);
        if (s.allowPlainOnLoopback && !address.isNull() && address.isLoopback()) flags |= XMPP_CONN_FLAG_DISABLE_TLS;
        else flags |= XMPP_CONN_FLAG_MANDATORY_TLS;
        xmpp_conn_set_flags(conn, flags);
        startConnect();
    });
}

void XmppConnection::reconnect() {
    post([this](xmpp_conn_t *) {
        if (xmpp_conn_is_disconnected(conn_)) startConnect();
    });
}

void XmppConnection::disconnect() {
    post([this](xmpp_conn_t *conn) {
        if (closing_) return;
        closing_ = true;
        held_.clear();
        if (!xmpp_conn_is_disconnected(conn)) {
            if (xmpp_conn_is_connected(conn)) xmpp_send_raw_string(conn, "<presence type='unavailable'/>");
            xmpp_disconnect(conn);
            // What is queued goes to the socket now, as far as it takes it without waiting: the
            // thread may stop next, and closing the socket then ends the stream for the server,
            // whose answer nobody waits for.
            for (int i = 0; i < 4 && xmpp_conn_send_queue_len(conn) > 0; ++i) xmpp_run_once(ctx_, 0);
        }
    });
}

void XmppConnection::send(const XmlElement &stanza) {
    sendRaw(stanza.toXml());
}

void XmppConnection::sendRaw(const QByteArray &xml) {
    post([this, xml](xmpp_conn_t *) {
        if (closing_) return;
        if (!connected_) held_.push_back(xml);
        else sendNow(xml);
    });
}

void XmppConnection::sendNow(const QByteArray &xml) {
    xmpp_stanza_t *stanza = xmpp_stanza_new_from_string(ctx_, xml.constData());
    if (!stanza) return;
    xmpp_send(conn_, stanza);
    xmpp_stanza_release(stanza);
    ++written_;
}

void XmppConnection::whenAcknowledged(std::function<void()> acknowledged, std::function<void()> unknown) {
    post([this, acknowledged = std::move(acknowledged), unknown = std::move(unknown)](xmpp_conn_t *) mutable {
        if (closing_) return;
        // The library asks for an acknowledgement after each stanza once the server enabled
        // stream management; what was written before has none of its own.
        if (!counting_ || !connected_ || written_ == countedFrom_) {
            toOwner(std::move(unknown));
            return;
        }
        if (qint32(acknowledged_ - written_) >= 0) toOwner(std::move(acknowledged));
        else ackWaits_.push_back({written_, std::move(acknowledged), std::move(unknown)});
    });
}

void XmppConnection::streamManagementElement(xmpp_stanza_t *stanza) {
    const char *name = xmpp_stanza_get_name(stanza);
    if (qstrcmp(name, "a") == 0) {
        bool ok = false;
        const quint32 handled = QByteArray(xmpp_stanza_get_attribute(stanza, "h")).toUInt(&ok);
        if (!ok || !counting_) return;
        // More than was written: the count is not the server's, and what it says cannot be read.
        if (qint32(handled - written_) > 0) stopCounting();
        else acknowledgedUpTo(handled);
    } else if (qstrcmp(name, "enabled") == 0) {
        counting_ = !resumed_;
        countedFrom_ = written_;
    } else if (qstrcmp(name, "failed") == 0 || qstrcmp(name, "resumed") == 0) {
        stopCounting();
    }
}

void XmppConnection::acknowledgedUpTo(quint32 handled) {
    acknowledged_ = handled;
    // The count wraps at 2^32 as the server's does.
    while (!ackWaits_.empty() && qint32(handled - ackWaits_.front().needed) >= 0) {
        toOwner(std::move(ackWaits_.front().acknowledged));
        ackWaits_.pop_front();
    }
}

void XmppConnection::stopCounting() {
    counting_ = false;
    for (AckWait &wait : ackWaits_) toOwner(std::move(wait.unknown));
    ackWaits_.clear();
}
