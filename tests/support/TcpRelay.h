#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A relay on a free loopback port to another port of this machine, on a thread of its own: each
// connection made to it is carried to the target, byte for byte. cut() breaks the connections
// carried so far as the network would (the sockets on both sides end at once, without a word on
// either stream), and the relay goes on carrying new ones: a client that connects again gets
// through (unless the relay refuses them: setRefusing).
//
// A relay made with a delay holds each piece it reads for a random 0 to maxDelayMs before it carries
// it on, each direction of a connection in the order read: what comes late is late, never out of its
// stream's order, while the connections overtake each other.
class TcpRelay final {
public:
    explicit TcpRelay(quint16 targetPort, int maxDelayMs = 0);
    // The random-delay sweep (docs/testing.md): a delaying relay to `targetPort` when
    // BREVANTO_TEST_REPLY_DELAY asks for delays, else none; the messaging suites put their clients
    // behind it.
    [[nodiscard]] static std::unique_ptr<TcpRelay> forDelaySweep(quint16 targetPort);
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;
    ~TcpRelay();

    // The port to connect to; 0 when the relay could not listen.
    [[nodiscard]] quint16 port() const { return port_; }
    // The connections carried so far, closed or not.
    [[nodiscard]] int connections() const { return connections_.load(); }
    void cut();
    // While refusing, the connections carried so far are cut and each new one is closed as soon as
    // it is made, as a server that went away: a client gets a network error, at once.
    void setRefusing(bool refusing);
    // Refuses as setRefusing(true) does once nothing has gone either way on any connection for
    // `quietMs`, so that the cut falls between what the two ends say to each other, not inside an
    // exchange (a ping that arrived and its answer that did not). Returns at once; refusing() says
    // when it has happened.
    void setRefusingWhenQuiet(int quietMs);
    [[nodiscard]] bool refusing() const { return refusing_; }

private:
    struct Link {
        int client = -1;
        int target = -1;
    };

    // What a direction of a link has read and not carried yet, each piece with its time to go.
    struct Held {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };
    using HeldQueue = std::deque<Held>;

    void run();
    void accept();
    // Carries what is waiting on `from` to `to` (or holds it in `held`, with a delay); false when
    // the link is over.
    bool carry(int from, int to, HeldQueue &held);
    static void closeLink(const Link &link);
    // Sends the pieces of `held` that are due (all when `all`); false when `to` failed.
    static bool release(int to, HeldQueue &held, bool all);
    static bool sendAll(int to, const char *data, size_t size);
    void wake();

    quint16 targetPort_ = 0;
    quint16 port_ = 0;
    int listener_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> quietCutMs_{0};  // setRefusingWhenQuiet's wait while it is armed, else 0
    std::chrono::steady_clock::time_point lastCarried_;  // the relay's thread only
    std::mutex lock_;
    std::vector<Link> links_;
    int maxDelayMs_ = 0;
    // By the client's socket: [0] toward the target, [1] toward the client. The relay's thread only.
    std::map<int, HeldQueue[2]> held_;
    std::thread thread_;
};
