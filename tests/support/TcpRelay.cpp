#include "TcpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/devserver/lib/RandomDelay.h"

#include <algorithm>
#include <cerrno>

namespace {

sockaddr_in tcpRelayLoopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

std::unique_ptr<TcpRelay> TcpRelay::forDelaySweep(quint16 targetPort) {
    const RandomDelay &sweep = RandomDelay::fromEnvironment();
    return sweep.enabled() ? std::make_unique<TcpRelay>(targetPort, sweep.maxMs()) : nullptr;
}

TcpRelay::TcpRelay(quint16 targetPort, int maxDelayMs) : targetPort_(targetPort), maxDelayMs_(maxDelayMs) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = tcpRelayLoopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        return;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay() {
    stopping_ = true;
    wake();
    if (thread_.joinable()) {
        thread_.join();
    }
    for (const Link &link : links_) {
        ::close(link.client);
        ::close(link.target);
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void TcpRelay::cut() {
    const std::lock_guard guard(lock_);
    // Both ends at once: each side reads the end of its stream, as when the network between them
    // went away. The relay's thread closes them.
    for (const Link &link : links_) {
        ::shutdown(link.client, SHUT_RDWR);
        ::shutdown(link.target, SHUT_RDWR);
    }
}

void TcpRelay::setRefusing(bool refusing) {
    refusing_ = refusing;
    if (refusing) {
        cut();
    }
}

void TcpRelay::setRefusingWhenQuiet(int quietMs) {
    quietCutMs_ = std::max(quietMs, 1);
    wake();
}

void TcpRelay::wake() {
    if (wakeFd_ >= 0) {
        const eventfd_t one = 1;
        (void)::write(wakeFd_, &one, sizeof one);
    }
}

void TcpRelay::accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    if (refusing_) {
        ::close(client);
        return;
    }
    const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = tcpRelayLoopback(targetPort_);
    if (target < 0 || ::connect(target, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(client);
        if (target >= 0) {
            ::close(target);
        }
        return;
    }
    // Each piece goes out as it is carried, as the ends themselves write theirs: a small write the
    // kernel held back for an earlier one's acknowledgement would come later than the relay chose,
    // and would be lost for good if the link then ended with a reset (see closeLink).
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(target, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ++connections_;
    const std::lock_guard guard(lock_);
    links_.push_back({client, target});
}

void TcpRelay::closeLink(const Link &link) {
    // What either side sent that nobody is left to take is read and dropped first: closing a
    // socket with bytes unread resets the connection, and the kernel then throws away what it
    // has not sent yet of the relay's last pieces (a signing-out client's final stanzas and the
    // end of its stream), so the server would see a dropped connection instead of a close.
    for (const int fd : {link.client, link.target}) {
        char buffer[16384];
        int unread = 0;
        while (::ioctl(fd, FIONREAD, &unread) == 0 && unread > 0 &&
               ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        ::close(fd);
    }
}

bool TcpRelay::sendAll(int to, const char *data, size_t size) {
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = ::send(to, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += size_t(n);
    }
    return true;
}

bool TcpRelay::carry(int from, int to, HeldQueue &held) {
    char buffer[16384];
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
    lastCarried_ = std::chrono::steady_clock::now();
    if (maxDelayMs_ <= 0) {
        return sendAll(to, buffer, size_t(got));
    }
    // Never before what was read earlier on the same stream.
    auto due = std::chrono::steady_clock::now() + RandomDelay::fromEnvironment().next();
    if (!held.empty()) {
        due = std::max(due, held.back().due);
    }
    held.push_back({due, std::string(buffer, size_t(got))});
    return true;
}

bool TcpRelay::release(int to, HeldQueue &held, bool all) {
    const auto now = std::chrono::steady_clock::now();
    while (!held.empty() && (all || held.front().due <= now)) {
        if (!sendAll(to, held.front().bytes.data(), held.front().bytes.size())) {
            return false;
        }
        held.pop_front();
    }
    return true;
}

void TcpRelay::run() {
    while (!stopping_) {
        std::vector<Link> links;
        {
            const std::lock_guard guard(lock_);
            links = links_;
        }
        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        for (const Link &link : links) {
            fds.push_back({link.client, POLLIN, 0});
            fds.push_back({link.target, POLLIN, 0});
        }
        // Wake for the first held piece that falls due.
        int timeoutMs = 200;
        const auto now = std::chrono::steady_clock::now();
        bool holding = false;
        for (const auto &[client, queues] : held_) {
            for (const HeldQueue &queue : queues) {
                if (!queue.empty()) {
                    holding = true;
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(queue.front().due - now).count();
                    timeoutMs = std::clamp(int(left), 0, timeoutMs);
                }
            }
        }
        const int quietCut = quietCutMs_;
        // Quiet: nothing read for that long, and nothing read still held back to be carried.
        if (quietCut > 0 && !holding) {
            const auto quietFor =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - lastCarried_).count();
            if (quietFor >= quietCut) {
                quietCutMs_ = 0;
                setRefusing(true);
                continue;
            }
            timeoutMs = std::clamp(int(quietCut - quietFor), 1, timeoutMs);
        }
        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        for (const Link &link : links) {
            auto found = held_.find(link.client);
            if (found == held_.end()) {
                continue;
            }
            // A side that can no longer be written to has gone: what was held for it is lost, as
            // on the network, while what it sent before it went is still read and carried; reading
            // its end then ends the link.
            for (int toward : {0, 1}) {
                if (!release(toward == 0 ? link.target : link.client, found->second[toward], false)) {
                    found->second[toward].clear();
                }
            }
        }
        if (ready <= 0) {
            continue;
        }
        if (fds[1].revents & POLLIN) {
            eventfd_t value = 0;
            (void)::read(wakeFd_, &value, sizeof value);
        }
        if (fds[0].revents & POLLIN) {
            accept();
        }
        for (size_t i = 0; i < links.size(); ++i) {
            const pollfd &client = fds[2 + 2 * i];
            const pollfd &target = fds[3 + 2 * i];
            HeldQueue(&held)[2] = held_[links[i].client];
            const bool open = (!client.revents || carry(links[i].client, links[i].target, held[0])) &&
                              (!target.revents || carry(links[i].target, links[i].client, held[1]));
            if (!open) {
                // What was read before the end still goes, then the end.
                release(links[i].target, held[0], true);
                release(links[i].client, held[1], true);
                held_.erase(links[i].client);
                const std::lock_guard guard(lock_);
                for (auto it = links_.begin(); it != links_.end(); ++it) {
                    if (it->client == links[i].client) {
                        closeLink(*it);
                        links_.erase(it);
                        break;
                    }
                }
            }
        }
    }
}
