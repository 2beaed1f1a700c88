#pragma once

class AppDelegate;

// Base of the chat module's service classes: the session record, looked up on first read.
class QX_EMBaseServers {
public:
    virtual ~QX_EMBaseServers() = default;

    [[nodiscard]] AppDelegate *appDelegate();

private:
    AppDelegate *appDelegate_ = nullptr;
};
