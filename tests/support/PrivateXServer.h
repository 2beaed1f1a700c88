#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// Runs an X11 tool (xdotool) against `display`; its standard output, empty when it failed.
[[nodiscard]] QString runOnDisplay(const QString &display, const QString &program, const QStringList &arguments);

// Makes `environment` that of an app shown on `display` (the xcb platform). Under the sanitizers,
// scripts/test names Mesa's software GL driver in BREVANTO_TEST_GL_PRELOAD: such an app loads it
// from the start, so the driver (unloaded when the display closes, with the blocks its globals
// held) is still there when LeakSanitizer looks, and nothing of it looks leaked.
void showOnDisplay(QProcessEnvironment &environment, const QString &display);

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
