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
// the test; display() is empty when none could be started. Each server is asked for a number of
// its own, spread by the test process's id, rather than left to pick the lowest free one: a server
// looking for a free number makes its socket at each number it tries, which removes the socket of
// a server other test processes started there at the same moment, and that server then takes no
// connection. A taken number makes the server stop at once (it reads the number's lock first), and
// a number is used only once a client reached it.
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
