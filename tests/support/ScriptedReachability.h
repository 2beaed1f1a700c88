#pragma once

#include "platform/net/Reachability.h"

// A network whose reachability the test sets: installed as the shared monitor's source in place of
// the one before, it reports the status set last and tells the handlers each change. Every test
// starts with one at 2 (Sandbox).
class ScriptedReachability final : public Reachability::Source {
public:
    // Installs a new source at `status`; the monitor owns it, the test drives it.
    static ScriptedReachability &install(int status = 2) {
        auto *source = new ScriptedReachability(status);
        Reachability::shared().setSource(std::unique_ptr<Reachability::Source>(source));
        return *source;
    }

    [[nodiscard]] int status() const override { return status_; }
    void set(int status) {
        status_ = status;
        if (changed) changed();
    }

private:
    explicit ScriptedReachability(int status) : status_(status) {}

    int status_;
};
