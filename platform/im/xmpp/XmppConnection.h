#pragma once

#include "platform/im/xmpp/XmlElement.h"
#include "platform/im/xmpp/XmppStream.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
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
// what the server had not acknowledged.
class XmppConnection final : public QObject, public XmppStream {
    Q_OBJECT
public:
    explicit XmppConnection(QObject *parent = nullptr);
    ~XmppConnection() override;

    // Opens the stream and waits for the session (bound resource) or a failure, at most
    // `timeoutMs`. Events that arrive meanwhile wait for the owner's event loop.
    Failure connectAndWait(const Settings &settings, int timeoutMs) override;
    // Opens the stream again after a drop, keeping the stream-management state (resumption).
    void reconnect() override;
    // Closes the stream politely and waits (briefly) for it to end.
    void disconnect() override;
    [[nodiscard]] bool isConnected() const override { return connected_.load(); }

    void send(const XmlElement &stanza) override;
    void sendRaw(const QByteArray &xml);

    // The element of a stanza the protocol library parsed, as the stream hands it on.
    [[nodiscard]] static XmlElement elementFromStanza(_xmpp_stanza_t *stanza);

private:
    void run();
    void post(std::function<void(_xmpp_conn_t *)> job);
    void wake();
    void startConnect();
    void sendNow(const QByteArray &xml);
    void deliverStanza(XmlElement element);
    // Queues an event for the owner's thread after everything queued before it.
    void toOwner(std::function<void()> event);
    void drainInbox();
    void reportState(bool connected, Failure failure);

    // The library's callbacks (protocol thread).
    struct Bridge;
    friend struct Bridge;

    Settings settings_;
    _xmpp_ctx_t *ctx_ = nullptr;
    _xmpp_conn_t *conn_ = nullptr;
    void *logger_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stateChanged_;
    std::deque<std::function<void(_xmpp_conn_t *)>> jobs_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> connected_{false};
    std::atomic<int> socket_{-1};
    int wakeFd_ = -1;
    // Protocol-thread state.
    bool everConnected_ = false;
    bool authFailed_ = false;
    bool resumed_ = false;
    bool reconnecting_ = false;
    struct _xmpp_sm_t *smState_ = nullptr;
    bool closing_ = false;
    std::deque<QByteArray> held_;
    // Events for the owner's thread, in order; a drain is queued when the first one comes.
    std::mutex inboxMutex_;
    std::deque<std::function<void()>> inbox_;
    bool drainQueued_ = false;
    // Shared under mutex_: the outcome connectAndWait waits for.
    int attempt_ = 0;
    bool attemptDone_ = false;
    Failure attemptFailure_ = Failure::None;
};
