#pragma once

#include "WaitLimit.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// Holds back the replies to chosen keys until the test lets them go. Route handlers call
// waitWhileHeld() on the server's threads; hold() and release() come from the test. A hold that
// is never released fails the test after 10 s (scaled): the path behind it was not exercised.
class ReplyGate final {
public:
    void hold(const QString &key) {
        const std::lock_guard lock(mutex_);
        held_.insert(key.toStdString());
    }
    void release(const QString &key) {
        {
            const std::lock_guard lock(mutex_);
            held_.erase(key.toStdString());
        }
        changed_.notify_all();
    }
    // True once the key is free; false (and a test failure) when the hold outlasted its limit.
    bool waitWhileHeld(const QString &key) {
        std::unique_lock lock(mutex_);
        const bool freed = changed_.wait_for(lock, std::chrono::milliseconds(ui::scaledMs(10'000)),
                                             [&] { return !held_.count(key.toStdString()); });
        if (!freed) {
            ADD_FAILURE() << "a reply held for \"" << key.toStdString() << "\" was never released";
        }
        return freed;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> held_;
};

// A route handler that answers `body` once `key` is let go.
inline LoopbackServer::Handler heldReply(std::shared_ptr<ReplyGate> gate, const QString &key, const QByteArray &body,
                                         const QByteArray &contentType = "application/json", int status = 200) {
    return [gate = std::move(gate), key, body, contentType, status](const LoopbackServer::Request &) {
        gate->waitWhileHeld(key);
        LoopbackServer::Reply reply;
        reply.status = status;
        reply.contentType = contentType;
        reply.body = body;
        return reply;
    };
}
