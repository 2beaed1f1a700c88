#pragma once

#include <QString>
#include <QStringList>

// A Prosody XMPP server of our own for tests, benchmarks and the development run: its
// configuration is generated into a folder of the caller's (data, log and pid file there too),
// it listens on loopback only (free ports unless given), without TLS (plain text is allowed on
// loopback only), with stream management, archives (also for rooms), a multi-user chat
// service, HTTP file sharing and an external component with privileged roster and message
// access (XEP-0356) for the app's server, which alone may create rooms. No system service is
// touched.
class ProsodyServer final {
public:
    struct Options {
        QString folder;                       // made when missing
        QString domain = QStringLiteral("localhost");
        quint16 clientPort = 0;               // 0: a free port
        quint16 httpPort = 0;
        quint16 componentPort = 0;
        // The development server's messaging component, the system that owns the circles' rooms
        // and sends the system's notices, is <name>.<domain>.
        QString componentName = QStringLiteral("system");
        QString componentSecret;              // random when empty
        int hibernationSeconds = 60;          // how long a dropped stream waits to be resumed
        // Rooms are made by the messaging component alone; true lets every account make one, as
        // a server without that restriction does (tests of rooms this system's server did not make).
        bool anyoneCreatesRooms = false;
    };

    explicit ProsodyServer(Options options);
    ~ProsodyServer();
    ProsodyServer(const ProsodyServer &) = delete;
    ProsodyServer &operator=(const ProsodyServer &) = delete;

    // Writes the configuration and starts the server; waits until it accepts connections. Ports
    // this object picked are picked again when another process took one meanwhile.
    bool start(QString *error = nullptr);
    void stop();
    [[nodiscard]] bool isRunning() const { return pid_ > 0; }
    // The server's process id while it runs (benchmarks read its processor time), else 0.
    [[nodiscard]] qint64 pid() const { return pid_; }

    // Writes the configuration only (the run script starts the server itself).
    bool writeConfig(QString *error = nullptr);

    // Opens an account; works while the server runs (the first sign-in stores the password
    // hashed in place of the plain text written here).
    bool createAccount(const QString &user, const QString &password);
    // Gives an account that is not signed in `friends`, each with presence both ways (a
    // benchmark's pair of friends; the app's friendships come from the app's server).
    bool writeFriends(const QString &user, const QStringList &friends);

    [[nodiscard]] QString domain() const { return options_.domain; }
    [[nodiscard]] QString conferenceDomain() const { return QStringLiteral("conference.") + options_.domain; }
    [[nodiscard]] QString uploadService() const { return QStringLiteral("upload.") + options_.domain; }
    [[nodiscard]] QString componentDomain() const { return options_.componentName + QLatin1Char('.') + options_.domain; }
    [[nodiscard]] QString componentSecret() const { return options_.componentSecret; }
    [[nodiscard]] quint16 clientPort() const { return options_.clientPort; }
    [[nodiscard]] quint16 httpPort() const { return options_.httpPort; }
    [[nodiscard]] quint16 componentPort() const { return options_.componentPort; }
    [[nodiscard]] QString folder() const { return options_.folder; }
    [[nodiscard]] QString configFile() const;

    // A free loopback TCP port.
    [[nodiscard]] static quint16 freePort();
    // Whether the prosody program is installed.
    [[nodiscard]] static bool isInstalled();

private:
    [[nodiscard]] QString dataFolder() const;
    bool startOnce(QString *error);

    Options options_;
    bool portsChosenHere_ = false;
    qint64 pid_ = 0;
};
