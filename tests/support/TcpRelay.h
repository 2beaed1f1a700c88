#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A relay on a free loopback port to another port of this machine, on a thread of its own: each
// connection made to it is carried to the target, byte for byte. cut() breaks the connections
// carried so far as the network would (the sockets on both sides end at once, without a word on
// either stream), and the relay goes on carrying new ones: a client that connects again gets
// through (unless the relay refuses them: setRefusing).
class TcpRelay final {
public:
    explicit TcpRelay(quint16 targetPort);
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

private:
    struct Link {
        int client = -1;
        int target = -1;
    };

    void run();
    void accept();
    // Carries what is waiting on `from` to `to`; false when the link is over.
    static bool carry(int from, int to);
    void wake();

    quint16 targetPort_ = 0;
    quint16 port_ = 0;
    int listener_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<int> connections_{0};
    std::mutex lock_;
    std::vector<Link> links_;
    std::thread thread_;
};
