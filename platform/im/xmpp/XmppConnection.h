#pragma once

#include "platform/im/xmpp/XmlElement.h"
#include "platform/im/xmpp/XmppStream.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct _xmpp_ctx_t;
struct _xmpp_stanza_t;
struct _xmpp_conn_t;

// One client stream to the XMPP server, driven by libstrophe on a thread of its own (the
// library offers no socket to watch from the GUI thread's loop, and must only be touched from
// one thread). Stanzas and state changes are handed to the owner's thread in the order they
// happened; send() may be called from the owner's thread at any time and queues the stanza for
// the protocol thread, which wakes at once. Stream management (XEP-0198) is on: after a drop,
// reconnect() resumes the stream when the server still holds it, and libstrophe sends again
// what the server had not acknowledged. Nothing the owner's thread calls waits for the server.
class XmppConnection final : public QObject, public XmppStream {
    Q_OBJECT
public:
    explicit XmppConnection(QObject *parent = nullptr);
    ~XmppConnection() override;

    // Starts opening the stream on the protocol thread; the session or the failure comes to the
    // owner's thread as onConnected or onDropped.
    void open(const Settings &settings) override;
    // Opens the stream again after a drop, keeping the stream-management state (resumption).
    void reconnect() override;
    // Closes the stream politely: the protocol thread hands the closing stream to the socket,
    // nobody waits for the server's answer, and nothing more is reported.
    void disconnect() override;
    // Lets go of the connection without waiting for its protocol thread (see ServerStreams's
    // release): the stream is closed, nothing more reaches the owner, and the object is deleted
    // once its thread has ended. Deleting a connection instead waits for its thread.
    static void retire(std::unique_ptr<XmppConnection> connection);
    // The protocol thread has ended.
    [[nodiscard]] bool hasStopped() const { return stopped_.load(); }
    [[nodiscard]] bool isConnected() const override { return connected_.load(); }

    void send(const XmlElement &stanza) override;
    void sendRaw(const QByteArray &xml);
    // Counted from the stanzas this connection wrote since the server enabled stream management
    // on a new session (libstrophe asks for an acknowledgement after each of them); a resumed
    // stream's count is the library's, so its waits are unknown until the next new session.
    void whenAcknowledged(std::function<void()> acknowledged, std::function<void()> unknown) override;

    // The element of a stanza the protocol library parsed, as the stream hands it on.
    [[nodiscard]] static XmlElement elementFromStanza(_xmpp_stanza_t *stanza);

private:
    void run();
    // The protocol thread ends once the jobs posted before this one have run.
    void stopAfterQueuedJobs();
    void post(std::function<void(_xmpp_conn_t *)> job);
    void wake();
    void startConnect();
    void sendNow(const QByteArray &xml);
    void deliverStanza(XmlElement element);
    // Queues an event for the owner's thread after everything queued before it.
    void toOwner(std::function<void()> event);
    void drainInbox();
    void reportState(bool connected, Failure failure);
    // Stream management's answers on the protocol thread: the counting starts, an acknowledgement
    // came, or the count can no longer be trusted (every wait then unknown).
    void streamManagementElement(_xmpp_stanza_t *stanza);
    void acknowledgedUpTo(quint32 handled);
    void stopCounting();

    // The library's callbacks (protocol thread).
    struct Bridge;
    friend struct Bridge;

    Settings settings_;
    _xmpp_ctx_t *ctx_ = nullptr;
    _xmpp_conn_t *conn_ = nullptr;
    void *logger_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::deque<std::function<void(_xmpp_conn_t *)>> jobs_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> retired_{false};
    std::atomic<int> socket_{-1};
    int wakeFd_ = -1;
    // Protocol-thread state.
    bool everConnected_ = false;
    bool authFailed_ = false;
    bool resumed_ = false;
    struct _xmpp_sm_t *smState_ = nullptr;
    bool closing_ = false;
    std::deque<QByteArray> held_;
    // Acknowledgement waits: whether the stanzas written are counted as the server counts them,
    // how many were written (from the session's start), and the waits with the count each needs,
    // oldest first.
    bool counting_ = false;
    quint32 written_ = 0;
    quint32 countedFrom_ = 0;     // written_ when the server enabled it
    quint32 acknowledged_ = 0;    // the server's latest count
    struct AckWait {
        quint32 needed;
        std::function<void()> acknowledged;
        std::function<void()> unknown;
    };
    std::deque<AckWait> ackWaits_;
    // Events for the owner's thread, in order; a drain is queued when the first one comes.
    std::mutex inboxMutex_;
    std::deque<std::function<void()>> inbox_;
    bool drainQueued_ = false;
};
