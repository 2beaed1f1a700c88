#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Runs an X11 tool (xdotool) against `display`; its standard output, empty when it failed.
[[nodiscard]] QString runOnDisplay(const QString &display, const QString &program, const QStringList &arguments);

// An X server of the test's own (Xvfb on a free display number, no window manager), stopped with
// the test; display() is empty when none could be started. A number it reports is used only once
// a client reached it: two servers starting together beside a stale lock file (other test
// processes start theirs at the same time) can both report the same number, and then only one of
// them takes connections, so the loser is stopped and another one started.
class PrivateXServer final {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;
    [[nodiscard]] QString display() const { return display_; }

private:
    void stop();

    std::unique_ptr<QProcess> server_;
    QString display_;
};
