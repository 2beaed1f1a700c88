#include "TcpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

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

TcpRelay::TcpRelay(quint16 targetPort) : targetPort_(targetPort) {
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
    ++connections_;
    const std::lock_guard guard(lock_);
    links_.push_back({client, target});
}

bool TcpRelay::carry(int from, int to) {
    char buffer[16384];
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = ::send(to, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += n;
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
        if (::poll(fds.data(), fds.size(), 200) <= 0) {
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
            const bool open = (!client.revents || carry(links[i].client, links[i].target)) &&
                              (!target.revents || carry(links[i].target, links[i].client));
            if (!open) {
                const std::lock_guard guard(lock_);
                for (auto it = links_.begin(); it != links_.end(); ++it) {
                    if (it->client == links[i].client) {
                        ::close(it->client);
                        ::close(it->target);
                        links_.erase(it);
                        break;
                    }
                }
            }
        }
    }
}
