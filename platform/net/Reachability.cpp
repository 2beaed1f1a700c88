#include "platform/net/Reachability.h"

#include <QNetworkInformation>
#include <QTimer>

namespace {

// The statuses of Qt's network information, told as they change.
class SystemReachability final : public QObject, public Reachability::Source {
public:
    SystemReachability() {
        if (!QNetworkInformation::instance()) {
            QNetworkInformation::loadDefaultBackend();
        }
        if (auto *info = QNetworkInformation::instance()) {
            const auto tell = [this] {
                if (changed) changed();
            };
            connect(info, &QNetworkInformation::reachabilityChanged, this, tell);
            connect(info, &QNetworkInformation::transportMediumChanged, this, tell);
        }
    }

    [[nodiscard]] int status() const override {
        const auto *info = QNetworkInformation::instance();
        if (!info) {
            // No backend on this machine: assume the network is there.
            return 2;
        }
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return 0;
        case QNetworkInformation::Reachability::Online:
            return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? 1 : 2;
        default:
            // Unknown, local or site only: the loopback servers of development still answer.
            return 2;
        }
    }
};

}  // namespace

Reachability &Reachability::shared() {
    static Reachability instance;
    return instance;
}

std::unique_ptr<Reachability::Source> Reachability::systemSource() {
    return std::make_unique<SystemReachability>();
}

void Reachability::setSource(std::unique_ptr<Source> source) {
    const int before = status();
    if (source_) {
        source_->changed = nullptr;
    }
    source_ = std::move(source);
    if (source_) {
        source_->changed = [this] { deliver(status()); };
    }
    if (status() != before) {
        deliver(status());
    }
}

int Reachability::status() const {
    return source_ ? source_->status() : 2;
}

void Reachability::deliver(int status) {
    const auto handlers = handlers_;
    for (const auto &handler : handlers) {
        handler(status);
    }
    emit statusChanged(status);
}

void Reachability::startMonitoring(std::function<void(int status)> handler) {
    if (!handler) {
        return;
    }
    handlers_.push_back(handler);
    // The first status arrives like a change does: later, on the main thread.
    QTimer::singleShot(0, this, [this, handler] { handler(status()); });
}
