#include "tools/prosody/ProsodyServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Prosody names a host's folder by %-escaping every character that is not a letter or digit.
QString prosodyPathPart(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() && c.unicode() < 128) out += c;
        else out += QStringLiteral("%%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
    }
    return out;
}

// A module of this launcher's own. The app's server sends the system's notices and commands as a
// system account with the privileged message permission (XEP-0356); mod_privilege routes such a
// message with a stand-in session of that account that cannot take an answer. The server answers
// a message to an address that has no account with an error through that session, and the routing
// then stopped in a Lua error ("attempt to call a nil value (field 'send')"). The stand-in session
// gets a way to take the answer: it is logged and dropped, as an error to a bare address is.
const char kSystemAnswersModule[] = R"lua(-- Written by the Prosody launcher of the development run and the tests.
local function take_answers(event)
	local origin = event.origin;
	if origin.type == "c2s" and origin.send == nil and origin.conn == nil then
		origin.send = function(answer)
			module:log("info", "answer to a message of %s@%s dropped: %s", tostring(origin.username),
				tostring(origin.host), answer:top_tag());
			return true;
		end
	end
end
module:hook("pre-message/bare", take_answers, 1000);
module:hook("pre-message/full", take_answers, 1000);
module:hook("pre-message/host", take_answers, 1000);
)lua";
const QString kSystemAnswersModuleName = QStringLiteral("brevanto_system_answers");

QString luaString(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool acceptsConnections(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

enum class PortHolder { Nobody, Us, Another };

// Who listens on the loopback `port`: the process `pid` or another one. A port chosen free may be
// taken by another process (another test's server) before ours binds it; the other then answers
// connections there in our server's stead, and our server runs on without that port.
PortHolder holderOf(qint64 pid, quint16 port) {
    QSet<QByteArray> listening;
    bool tablesRead = false;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly)) continue;
        tablesRead = true;
        file.readLine();  // the heading
        while (!file.atEnd()) {
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10 || fields[3] != "0A") continue;  // listening sockets only
            const QByteArray &local = fields[1];
            bool ok = false;
            const uint localPort = local.mid(local.lastIndexOf(':') + 1).toUInt(&ok, 16);
            if (ok && localPort == port) listening.insert("socket:[" + fields[9] + ']');
        }
    }
    if (!tablesRead) return acceptsConnections(port) ? PortHolder::Us : PortHolder::Nobody;
    if (listening.isEmpty()) return PortHolder::Nobody;
    const QByteArray fdFolder = "/proc/" + QByteArray::number(pid) + "/fd/";
    const QStringList fds = QDir(QString::fromLatin1(fdFolder)).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char target[64];
        const ssize_t n = ::readlink((fdFolder + fd.toLatin1()).constData(), target, sizeof target - 1);
        if (n > 0 && listening.contains(QByteArray(target, int(n)))) return PortHolder::Us;
    }
    return PortHolder::Another;
}

}  // namespace

ProsodyServer::ProsodyServer(Options options) : options_(std::move(options)) {
    portsChosenHere_ = options_.clientPort == 0 && options_.httpPort == 0 && options_.componentPort == 0;
    if (options_.clientPort == 0) options_.clientPort = freePort();
    if (options_.httpPort == 0) options_.httpPort = freePort();
    if (options_.componentPort == 0) options_.componentPort = freePort();
    if (options_.componentSecret.isEmpty())
        options_.componentSecret = QString::number(QRandomGenerator::system()->generate64(), 36);
}

ProsodyServer::~ProsodyServer() {
    stop();
}

quint16 ProsodyServer::freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

bool ProsodyServer::isInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("prosody")).isEmpty();
}

QString ProsodyServer::configFile() const {
    return options_.folder + QStringLiteral("/prosody.cfg.lua");
}

QString ProsodyServer::dataFolder() const {
    return options_.folder + QStringLiteral("/data");
}

bool ProsodyServer::writeConfig(QString *error) {
    QDir().mkpath(dataFolder());
    QDir().mkpath(options_.folder + QStringLiteral("/certs"));
    const QString modules = QFileInfo(options_.folder).absoluteFilePath() + QStringLiteral("/modules");
    QDir().mkpath(modules);
    QFile module(modules + QStringLiteral("/mod_") + kSystemAnswersModuleName + QStringLiteral(".lua"));
    if (!module.open(QIODevice::WriteOnly | QIODevice::Truncate) || module.write(kSystemAnswersModule) < 0) {
        if (error) *error = QStringLiteral("cannot write ") + module.fileName();
        return false;
    }
    module.close();
    const QString d = options_.domain;
    const QString folder = QFileInfo(options_.folder).absoluteFilePath();
    QString cfg;
    cfg += QStringLiteral("-- Generated: loopback only, no TLS (plain text is allowed on loopback only).\n");
    cfg += QStringLiteral("pidfile = %1\n").arg(luaString(folder + QStringLiteral("/prosody.pid")));
    cfg += QStringLiteral("data_path = %1\n").arg(luaString(folder + QStringLiteral("/data")));
    cfg += QStringLiteral("certificates = %1\n").arg(luaString(folder + QStringLiteral("/certs")));
    cfg += QStringLiteral("plugin_paths = { %1 }\n").arg(luaString(modules));
    cfg += QStringLiteral("run_as_root = true\n");
    cfg += QStringLiteral("interfaces = { \"127.0.0.1\" }\nlocal_interfaces = { \"127.0.0.1\" }\n");
    cfg += QStringLiteral("c2s_ports = { %1 }\nc2s_interfaces = { \"127.0.0.1\" }\n").arg(options_.clientPort);
    cfg += QStringLiteral("s2s_ports = { }\nc2s_direct_tls_ports = { }\nlegacy_ssl_ports = { }\nhttps_ports = { }\n");
    cfg += QStringLiteral("component_ports = { %1 }\ncomponent_interfaces = { \"127.0.0.1\" }\n").arg(options_.componentPort);
    cfg += QStringLiteral("http_ports = { %1 }\nhttp_interfaces = { \"127.0.0.1\" }\n").arg(options_.httpPort);
    cfg += QStringLiteral("http_external_url = \"http://127.0.0.1:%1/\"\n").arg(options_.httpPort);
    cfg += QStringLiteral("c2s_require_encryption = false\nallow_unencrypted_plain_auth = true\n");
    cfg += QStringLiteral("authentication = \"internal_hashed\"\nstorage = \"internal\"\n");
    // The file store's default cap of 10,000 archived messages per account makes every later
    // message trim the archive file; a roomier cap keeps appends cheap.
    cfg += QStringLiteral("storage_archive_item_limit = 1000000\n");
    const QString level = qEnvironmentVariableIsSet("BREVANTO_PROSODY_DEBUG") ? QStringLiteral("debug") : QStringLiteral("warn");
    cfg += QStringLiteral("log = { { levels = { min = \"%2\" }, to = \"file\", filename = %1 } }\n")
               .arg(luaString(folder + QStringLiteral("/prosody.log")), level);
    cfg += QStringLiteral(
        "modules_enabled = { \"roster\", \"saslauth\", \"disco\", \"ping\", \"time\", \"smacks\", \"mam\", "
        "\"offline\", \"posix\" }\n");
    cfg += QStringLiteral("modules_disabled = { \"s2s\", \"tls\" }\n");
    // A dropped stream waits a while (a minute unless told) for its device to resume it.
    cfg += QStringLiteral("smacks_hibernation_time = %1\n").arg(qMax(1, options_.hibernationSeconds));
    // A burst of messages to one device (a class notice, an archive page) stays within the
    // resumption queue instead of ending the stream.
    cfg += QStringLiteral("smacks_max_queue_size = 20000\n");
    cfg += QStringLiteral("archive_expires_after = \"never\"\ndefault_archive_policy = true\n");
    cfg += QStringLiteral("limits = { c2s = { rate = \"100mb/s\" } }\n");
    cfg += QStringLiteral("conflict_resolve = \"kick_old\"\n");
    // Stanzas go out at once rather than waiting to fill a segment.
    cfg += QStringLiteral("network_settings = { nagle = false }\n");
    // Every stanza is copied several times on its way (parse, archive copies for both sides,
    // the resumption queue), so the server allocates a lot per message. Prosody's stock
    // collector starts a new full cycle as soon as the heap has grown by 5 %, which took about
    // half of its processor time per message; waiting until the heap has doubled (Lua's own
    // default) halves the server's work per message.
    cfg += QStringLiteral("gc = { mode = \"incremental\", threshold = 200 }\n");
    cfg += QStringLiteral("VirtualHost %1\n").arg(luaString(d));
    cfg += QStringLiteral("  modules_enabled = { \"privilege\", %1 }\n").arg(luaString(kSystemAnswersModuleName));
    cfg += QStringLiteral("  privileged_entities = { [%1] = { roster = \"both\"; message = \"outgoing\"; } }\n")
               .arg(luaString(componentDomain()));
    cfg += QStringLiteral("Component %1 \"muc\"\n").arg(luaString(conferenceDomain()));
    cfg += QStringLiteral("  modules_enabled = { \"muc_mam\" }\n  muc_log_by_default = true\n  muc_log_all_rooms = true\n");
    // Rooms are non-anonymous unless made otherwise: every occupant sees who each other one
    // really is, which is what tells a member's message from one that only took their name.
    cfg += QStringLiteral("  muc_room_default_public_jids = true\n");
    cfg += QStringLiteral("  max_history_messages = 50\n");
    if (!options_.anyoneCreatesRooms) {
        // A circle's room is the app's server's: only its component may make one (it is the
        // service's administrator), so no account can take a circle's room before the circle
        // exists.
        cfg += QStringLiteral("  restrict_room_creation = true\n");
        cfg += QStringLiteral("  admins = { %1 }\n").arg(luaString(componentDomain()));
    }
    cfg += QStringLiteral("Component %1 \"http_file_share\"\n").arg(luaString(uploadService()));
    cfg += QStringLiteral("  http_file_share_size_limit = 104857600\n");
    // Requests name the loopback address as their host.
    cfg += QStringLiteral("  http_host = \"127.0.0.1\"\n");
    cfg += QStringLiteral("  http_file_share_access = { %1 }\n").arg(luaString(d));
    cfg += QStringLiteral("Component %1\n").arg(luaString(componentDomain()));
    cfg += QStringLiteral("  component_secret = %1\n").arg(luaString(options_.componentSecret));
    cfg += QStringLiteral("  modules_enabled = { \"privilege\" }\n");
    QFile file(configFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(cfg.toUtf8()) < 0) {
        if (error) *error = QStringLiteral("cannot write ") + configFile();
        return false;
    }
    return true;
}

bool ProsodyServer::start(QString *error) {
    // A free port found here may be taken by another process before the server binds it; the
    // server then stops, or runs on without that port while the other process answers there.
    // Either way another set of free ports is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce(error)) return true;
        if (!portsChosenHere_ || !isInstalled()) return false;
        options_.clientPort = freePort();
        options_.httpPort = freePort();
        options_.componentPort = freePort();
    }
    return false;
}

bool ProsodyServer::startOnce(QString *error) {
    if (pid_ > 0) return true;
    if (!isInstalled()) {
        if (error) *error = QStringLiteral("prosody is not installed (scripts/install-deps installs it)");
        return false;
    }
    if (!writeConfig(error)) return false;
    const QByteArray program = QStandardPaths::findExecutable(QStringLiteral("prosody")).toLocal8Bit();
    const QByteArray config = configFile().toLocal8Bit();
    const QByteArray out = (options_.folder + QStringLiteral("/prosody.out")).toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("--config"),
                    const_cast<char *>(config.constData()), const_cast<char *>("-F"), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = QStringLiteral("cannot start prosody");
        return false;
    }
    pid_ = pid;
    QList<quint16> ports{options_.clientPort, options_.componentPort};
    if (options_.httpPort > 0) ports.append(options_.httpPort);
    int takenRounds = 0;
    for (int i = 0; i < 300; ++i) {
        bool ready = true;
        bool taken = false;
        for (const quint16 port : std::as_const(ports)) {
            const PortHolder holder = holderOf(pid, port);
            ready = ready && holder == PortHolder::Us;
            taken = taken || holder == PortHolder::Another;
        }
        if (ready) return true;
        // Another process holding one of the ports for a while (our server binds them within
        // moments of each other) means ours could not: it is started again on other ports.
        takenRounds = taken ? takenRounds + 1 : 0;
        if (takenRounds > 50) {
            if (error) *error = QStringLiteral("another process took a port chosen for prosody");
            stop();
            return false;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid_ = 0;
            break;
        }
        QThread::msleep(20);
    }
    if (error) {
        QFile log(options_.folder + QStringLiteral("/prosody.out"));
        *error = QStringLiteral("prosody did not start: ") +
                 (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(2000)) : QString());
    }
    stop();
    return false;
}

void ProsodyServer::stop() {
    if (pid_ <= 0) return;
    const pid_t pid = pid_t(pid_);
    pid_ = 0;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 250; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        QThread::msleep(10);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

bool ProsodyServer::createAccount(const QString &user, const QString &password) {
    const QString dir = dataFolder() + QLatin1Char('/') + prosodyPathPart(options_.domain) + QStringLiteral("/accounts");
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + prosodyPathPart(user) + QStringLiteral(".dat"));
    // An account that exists keeps its (by then hashed) password.
    if (file.exists()) return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QString lua = QStringLiteral("return {\n\t[\"password\"] = %1;\n};\n").arg(luaString(password));
    return file.write(lua.toUtf8()) > 0;
}

bool ProsodyServer::writeFriends(const QString &user, const QStringList &friends) {
    const QString dir = dataFolder() + QLatin1Char('/') + prosodyPathPart(options_.domain) + QStringLiteral("/roster");
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + prosodyPathPart(user) + QStringLiteral(".dat"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QString lua = QStringLiteral("return {\n\t[false] = { [\"version\"] = 1; [\"pending\"] = {}; };\n");
    for (const QString &account : friends) {
        lua += QStringLiteral("\t[%1] = { [\"subscription\"] = \"both\"; [\"groups\"] = {}; };\n")
                   .arg(luaString(account + QLatin1Char('@') + options_.domain));
    }
    lua += QStringLiteral("};\n");
    return file.write(lua.toUtf8()) > 0;
}
