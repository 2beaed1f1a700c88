#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// The reachability of the network: 0 not reachable, 1 reachable through WWAN, 2 reachable through
// Wi-Fi/ethernet. The statuses come from a source: the app installs the system's network
// information at start-up (systemSource()), a test a source it sets itself. Without a source (the
// tools, the benchmarks) the network counts as there (2) and never changes. Main thread only.
class Reachability final : public QObject {
    Q_OBJECT
public:
    // Where the statuses come from.
    class Source {
    public:
        Source() = default;
        Source(const Source &) = delete;
        Source &operator=(const Source &) = delete;
        virtual ~Source() = default;

        [[nodiscard]] virtual int status() const = 0;
        // Set by the monitor while the source is installed: the source calls it on the main
        // thread after each change of status().
        std::function<void()> changed;
    };

    static Reachability &shared();
    // Qt's default network information backend; where the machine has none, the network counts
    // as there.
    [[nodiscard]] static std::unique_ptr<Source> systemSource();

    // Replaces the source; the handlers hear its status when it differs from the one before.
    void setSource(std::unique_ptr<Source> source);
    // The handler hears the current status (later, on the main thread, like a change) and then
    // every change.
    void startMonitoring(std::function<void(int status)> handler);
    [[nodiscard]] int status() const;

signals:
    // Each status the handlers hear, for receivers that come and go (a connection ends with its
    // receiver).
    void statusChanged(int status);

private:
    Reachability() = default;
    void deliver(int status);

    std::unique_ptr<Source> source_;
    std::vector<std::function<void(int)>> handlers_;
};
