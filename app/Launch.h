#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppDelegate;
class QApplication;
class QObject;
class QWidget;

// The command line of `brevanto`.
struct LaunchOptions {
    QString home;          // --home DIR: the app's container
    QString config;        // --config FILE: deployment settings
    QString screenshot;    // --screenshot FILE: offscreen picture once start-up settles, then quit
    QSize size{375, 667};  // --size WxH
    bool help = false;     // --help: print the usage and quit
    bool check = false;    // --check: quit once the options, settings and container are found good
    bool offscreen = false;
    // Why the command line was not understood; empty when it was.
    QString error;

    // The arguments after the program name.
    static LaunchOptions fromArguments(const QStringList &arguments);
    static LaunchOptions fromArguments(int argc, char *argv[]);
    [[nodiscard]] static QString usage();
    // Why the container of the options (their home, set first when given) cannot keep the records
    // the app replaces in it (the user record, the module table) or what the stored session's
    // account keeps, or the empty text: the start signs that account in, and something else at one
    // of its paths (a folder where its message store goes, a file where its folder goes, a link to
    // nothing), a path of it the app may not write, or a file it replaces to save it that may not
    // be replaced (immutable) is refused as one at the container's own paths is.
    [[nodiscard]] QString problemWithStoredAccount() const;
    void prepareEnvironment();
};

// Everything the app does before its event loop runs, in the running QApplication: the
// container and deployment settings, the session record and its window (sized as asked), the
// lookups that screens take from the reference database, and following the system's
// background/foreground state. The caller owns the session and must destroy it while the
// application still exists.
[[nodiscard]] std::unique_ptr<AppDelegate> startApplication(const LaunchOptions &options);

// Calls `settled` once start-up has settled: the window is on screen, no request of the app's
// network manager is under way and no animation inside `window` runs, and this has held at every
// look for 0.3 seconds (a reply that starts the next request counts as one chain); or when
// `maxWaitMs` has passed, whichever comes first. Nothing is called when `window` dies first.
void whenStartupSettled(QWidget *window, int maxWaitMs, std::function<void()> settled);
// The state whenStartupSettled waits for, at this instant.
[[nodiscard]] bool isStartupQuiet(QWidget *window);

// Start-up, the event loop and an orderly end (the pictures being decoded dropped or cut short,
// session and window destroyed before the application is); returns the exit status: 0 after a
// quit, a closed last window or SIGTERM/SIGINT (when TerminationSignals were installed), 1 when the
// screenshot could not be written. A decode that cannot be ended within a second (held up in a
// codec) ends the process here, with that status, without tearing down what it may still use.
int runApplication(QApplication &qtApp, const LaunchOptions &options);

// SIGTERM and SIGINT end the app through its event loop, so the session, its window and the
// stores close in order and the exit status is 0. The handler only writes a byte to a pipe (all a
// signal handler may safely do); a socket notifier on the main thread reads it and calls back.
class TerminationSignals final {
public:
    // Installs the handlers; call it first thing in main, before the application exists, so a
    // signal that arrives during start-up waits in the pipe. False when the pipe cannot be made.
    static bool install();
    // Once the application exists: `onSignal` runs on the main thread for every signal caught,
    // including one that came before this call, while `owner` lives.
    static void watch(QObject *owner, std::function<void()> onSignal);
    // Whether a signal has been read from the pipe since the last watch().
    [[nodiscard]] static bool received();
    // Restores the handlers in place before install() and closes the pipe.
    static void uninstall();
};
