// The development server: serves tools/devserver/data (or --data DIR) on 127.0.0.1, deciphering
// the app's enciphered URLs, and logs each request. See README.md.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <pthread.h>

#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DataDirectory.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/EventPeople.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/PreviewPage.h"
#include "tools/devserver/lib/MemberCenterData.h"
#include "tools/devserver/lib/FeedbackData.h"
#include "tools/devserver/lib/HonourData.h"
#include "tools/devserver/lib/InvitationData.h"
#include "tools/devserver/lib/TagPointsData.h"
#include "tools/devserver/lib/CooperationData.h"
#include "tools/devserver/lib/JobData.h"
#include "tools/devserver/lib/PersonalData.h"
#include "tools/devserver/lib/ResourceData.h"
#include "tools/devserver/lib/ResumeSource.h"
#include "tools/devserver/lib/ShareResourceData.h"
#include "tools/devserver/lib/TradeData.h"
#include "tools/devserver/lib/TradeReleaseData.h"
#include "tools/devserver/lib/TradeMineData.h"
#include "tools/devserver/lib/TrainData.h"
#include "tools/devserver/lib/LoopbackServer.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/StaticMapImage.h"
#include "tools/devserver/lib/ScheduleData.h"
#include "tools/devserver/lib/StatusData.h"
#include "tools/devserver/messaging/ChatMirror.h"
#include "tools/devserver/messaging/DevMessagingCommands.h"
#include "tools/devserver/messaging/MessagingSample.h"

#include <QJsonDocument>
#include <algorithm>
#include <memory>

namespace {

// Options are parsed in main(), so a new one needs a line here as well and, if it takes a value,
// an entry in the kWithValue list there.
void usage() {
    std::fprintf(stderr, "usage: devserver [--port N] [--data DIR] [--port-file FILE] [--files DIR]\n"
                         "                 [--failing-endpoints FILE]\n"
                         "                 [--messaging-port N --messaging-secret-file FILE\n"
                         "                  [--messaging-domain D] [--messaging-state DIR]]\n"
                         "       devserver [--data DIR] --messaging-accounts\n"
                         "  --port 0 (the default) picks a free port\n"
                         "  --messaging-accounts prints the messaging account of each person of the chat module's\n"
                         "    sample, one a line, and ends (the development run opens them on the messaging server)\n"
                         "  --files DIR keeps the uploads of the run (default: a temporary folder)\n"
                         "  --failing-endpoints FILE: each endpoint it lists (\"<module>/<endpoint>\" a line) answers\n"
                         "    HTTP 500 while it is listed (read at every request)\n");
}

// The endpoints FILE lists ("<module>/<endpoint>", one a line) answer 500 while they are listed:
// a developer makes one fail in a running app, and lets it answer again, by editing the file.
LoopbackServer::Gate failingEndpoints(const QString &path) {
    // The path is captured by value because the gate is used long after this function has
    // returned. A file that is missing or cannot be opened makes no endpoint fail.
    return [path](const LoopbackServer::Request &request) -> std::optional<LoopbackServer::Reply> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        // A line must equal the whole name, including case, once surrounding white space is
        // trimmed; Windows line ends therefore do no harm. The name contains a slash, so a blank
        // line matches nothing.
        const QString asked = request.module + QLatin1Char('/') + request.endpoint;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (QString::fromUtf8(line).trimmed() == asked) {
                return LoopbackServer::Reply{500, "text/plain", "failing on purpose (--failing-endpoints)\n", {}, {}};
            }
        }
        return std::nullopt;
    };
}

// The option refused and why, then the usage.
int refuseOption(const QString &option, const char *why) {
    // The exit code 2 marks a wrong command line, apart from the 1 that main() returns when it
    // cannot listen or write the port file.
    std::fprintf(stderr, "devserver: %s: %s\n", qUtf8Printable(option), why);
    usage();
    return 2;
}

// Form values are not logged: they carry passwords.
void logRequest(const LoopbackServer::Request &request, const LoopbackServer::Reply &reply) {
    // Writes one line a request, such as "GET lomira-train-mobile2/searchtrain.json?pageNow=1 ->
    // 200 (clear URL)".
    QString line = request.method + QLatin1Char(' ') + request.module + QLatin1Char('/') +
                   request.endpoint;
    if (!request.query.isEmpty()) {
        line += QLatin1Char('?') + request.query;
    }
    // An enciphered request can carry a second query outside the cipher text, which is shown
    // separately. For a clear path UrlDecipher puts the same text in both fields, so it is not
    // repeated.
    if (request.enciphered && !request.clearQuery.isEmpty()) {
        line += QStringLiteral(" [clear ?") + request.clearQuery + QLatin1Char(']');
    }
    QStringList fields;
    for (const auto &field : request.form) {
        fields << field.first;
    }
    for (const auto &part : request.parts) {
        // Uploaded parts show their name and a mark for a file, not the content or the file name.
        fields << part.name + (part.fileName.isEmpty() ? QString() : QStringLiteral("=<file>"));
    }
    if (!fields.isEmpty()) {
        line += QStringLiteral(" fields: ") + fields.join(QLatin1Char(','));
    }
    line += QStringLiteral(" -> %1").arg(reply.status);
    if (!request.enciphered) {
        line += QStringLiteral(" (clear URL)");
    }
    // The text goes through "%s" because percent signs from the request would otherwise be read as
    // format directives. The flush makes the line appear at once even when the output is a pipe or
    // a file.
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The development commands toward a signed-in phone ("devmessaging/<command>.json"); without a
// messaging connection they answer that there is none.
void installMessagingCommands(LoopbackServer &server, DevMessagingCommands *commands) {
    // The routes are installed whether or not there is a connection, so the commands pointer may
    // be null. If it is not, the object must live as long as the server calls these handlers.
    for (const char *command : {"notice.json", "revoke.json", "rollcall.json", "chat.json"}) {
        const QString name = QString::fromLatin1(command);
        server.route(QString::fromLatin1(DevMessagingCommands::kModule), name,
                     [commands, name](const LoopbackServer::Request &request) {
                         // This reply stands when there is no connection. Failure shows in the
                         // body's status of 0, as the HTTP status is 200 either way.
                         QJsonObject reply{{"status", 0}, {"msg", "the messaging server is not connected"}};
                         if (commands) {
                             QMap<QString, QString> values;
                             // Only these keys are passed on, and empty values are left out, so
                             // run() sees an absent key and not an empty one.
                             for (const char *key : {"to", "from", "text", "msgId", "uuid", "senders"}) {
                                 const QString value = request.value(QString::fromLatin1(key));
                                 if (!value.isEmpty()) {
                                     values.insert(QString::fromLatin1(key), value);
                                 }
                             }
                             reply = commands->run(name, values);
                         }
                         return LoopbackServer::Reply{200, "application/json",
                                                      QJsonDocument(reply).toJson(QJsonDocument::Compact)};
                     });
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int port = 0;
    QString dataDir = devServerDataDir();
    QString portFile;
    QString filesDir;
    QString failingFile;
    MessagingSample::Options messaging;
    bool listAccounts = false;
    const auto args = app.arguments();
    // A branch that takes a value moves i past it. Each such branch also asks for hasValue, so an
    // option at the very end of the line falls through to the last branch, which explains the
    // refusal.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const auto &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--port") && hasValue) {
            bool ok = false;
            port = args[++i].toInt(&ok);
            // "65536" and "80x" are both refused here. 0 passes and asks for a free port.
            if (!ok || port < 0 || port > 65535) {
                return refuseOption(arg, "takes a port number from 0 to 65535");
            }
        } else if (arg == QLatin1String("--data") && hasValue) {
            dataDir = args[++i];
        } else if (arg == QLatin1String("--port-file") && hasValue) {
            portFile = args[++i];
        } else if (arg == QLatin1String("--files") && hasValue) {
            filesDir = args[++i];
        } else if (arg == QLatin1String("--failing-endpoints") && hasValue) {
            failingFile = args[++i];
        } else if (arg == QLatin1String("--messaging-accounts")) {
            listAccounts = true;
        } else if (arg.startsWith(QLatin1String("--messaging-")) && messaging.consume(args, i)) {
            continue;
        } else {
            // Names the options that take a value, to choose the right message: an unlisted name
            // is unknown, a listed one at the end of the line needs a value, and one that is
            // followed by a value was refused by its parser.
            static const QStringList kWithValue{
                QStringLiteral("--port"),           QStringLiteral("--data"),
                QStringLiteral("--port-file"),      QStringLiteral("--files"),
                QStringLiteral("--failing-endpoints"),
                QStringLiteral("--messaging-port"), QStringLiteral("--messaging-secret-file"),
                QStringLiteral("--messaging-domain"), QStringLiteral("--messaging-state")};
            if (!kWithValue.contains(arg)) {
                return refuseOption(arg, "unknown option");
            }
            return refuseOption(arg, hasValue ? "cannot take that value" : "needs a value");
        }
    }

    // Handled after all arguments have been read, so --data works on either side of this option.
    // It ends the program before any signal is blocked or any port opened.
    if (listAccounts) {
        // Every person of the app's server has a messaging account, as a user of the real one has.
        const ChatData chat(dataDir, std::make_shared<DevSessions>(dataDir));
        QStringList accounts;
        const QHash<QString, QJsonObject> people = chat.people();
        for (auto it = people.constBegin(); it != people.constEnd(); ++it) {
            const QString account = ChatMirror::accountOf(it.key());
            // A person for whom no account can be formed gives an empty string and is left out of
            // the list.
            if (!account.isEmpty()) {
                accounts << account;
            }
        }
        // A QHash has no dependable order, so sorting keeps the output the same between runs. The
        // accounts are compared as text, not as numbers.
        std::sort(accounts.begin(), accounts.end());
        for (const QString &account : std::as_const(accounts)) {
            std::printf("%s\n", qUtf8Printable(account));
        }
        return 0;
    }

    // SIGINT and SIGTERM are taken by sigtimedwait below; the server threads inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the server starts its threads, since a thread inherits the mask of the one
    // that creates it. With the signals unblocked, their default action would end the process
    // without stopping the server or removing the temporary folder.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Declared before the modules, so it is destroyed after them. That is why it is stopped
    // explicitly at the end of main(), while the modules its routes call still exist.
    LoopbackServer server;
    // A missing key is not fatal: decode() then reads all paths as clear ones.
    if (!server.decipher().hasKey()) {
        std::fprintf(stderr, "devserver: cannot read the private key %s; only clear URLs work\n",
                     qUtf8Printable(devPrivateKeyPath()));
    }
    const DataDirectory data(dataDir);
    // Answers from the data directory, and with "not found" when that has nothing. The base URL is
    // asked for at each request because the port may be known only after start().
    server.setFallback([&data, &server](const LoopbackServer::Request &request) {
        return data.reply(request, server.baseUrl()).value_or(LoopbackServer::notFound());
    });
    StaticMapImage::install(server);
    PreviewPage::install(server);
    // One session table for every module: who a request's certificate names.
    const auto sessions = std::make_shared<DevSessions>(dataDir);
    // The folder is removed with this object, so uploads last beyond the run only with --files. It
    // stands before the file store because it has to outlive it.
    QTemporaryDir scratch;
    if (filesDir.isEmpty()) {
        filesDir = scratch.path();
    }
    FileStore files(filesDir, sessions);
    files.install(server);
    ScheduleData schedule;
    schedule.install(server);
    ChatData chat(dataDir, sessions);
    if (!messaging.stateDir.isEmpty()) {
        // A run folder used again keeps its messaging server's rooms: circles of this run take ids
        // above the ones handed out before.
        QDir().mkpath(messaging.stateDir);
        chat.keepCircleIdsIn(messaging.stateDir + QStringLiteral("/circle-ids"));
    }
    chat.install(server);
    // Takes the people from the chat module, which must therefore be built first;
    // linkEventPeople() in turn needs all three modules.
    MemberCenterData memberCentre(dataDir, chat.people());
    memberCentre.install(server);
    linkEventPeople(schedule, chat, memberCentre);
    // The facts are fetched from the schedule at each call, so changes made to an event during the
    // run are seen.
    ResourceData resources(dataDir, [&schedule](const QString &eventId) {
        return ResourceData::EventFacts{schedule.ownerOf(eventId), schedule.typeOf(eventId), schedule.attendeesOf(eventId),
                                        schedule.madeByUser(eventId)};
    });
    resources.setUploads(&files, sessions);
    resources.install(server);
    ShareResourceData shareResources([&resources](const QString &eventId, const QString &accountId,
                                                  const QList<ShareResourceData::Resource> &chosen) {
        // This list is local to the callback and hides the FileStore of the same name. Its entries
        // are filled by position, so the four values must keep the order of PublicFile's fields.
        QList<ResourceData::PublicFile> files;
        for (const ShareResourceData::Resource &r : chosen) {
            files.append({r.resourceId, r.fileName, r.sample, r.endpoint});
        }
        return resources.attachPublicFiles(eventId, accountId, files);
    });
    shareResources.install(server);
    PersonalData personal(dataDir, sessions, &files, devReferenceDatabasePath());
    personal.install(server);
    HonourData honours(dataDir, sessions, &files);
    honours.install(server);
    StatusData statuses(dataDir, sessions);
    statuses.install(server);
    // The event editor's organisations are the statuses the user shows in the resume.
    schedule.setUnitsSource([&statuses](const QString &userId) { return statuses.units(userId); });
    FeedbackData feedback(sessions);
    feedback.install(server);
    InvitationData invitations(sessions);
    invitations.install(server);
    TagPointsData tagsAndPoints(dataDir, sessions);
    tagsAndPoints.install(server);
    JobData jobs(sessions, devReferenceDatabasePath());
    // The resume is gathered from four modules, which have to exist by now and stay alive as long
    // as the jobs module.
    jobs.setResumeSource(resumeSourceOf(personal, honours, tagsAndPoints, statuses));
    jobs.install(server);
    CooperationData cooperation(sessions);
    cooperation.install(server);
    TradeData trade(dataDir, sessions, &files);
    trade.install(server);
    // This module and TradeMineData below are built on the same TradeData object, so it must be
    // created before them and outlive them.
    TradeReleaseData tradeRelease(trade);
    // A post's contact is its author as the member centre names them now.
    tradeRelease.setAuthorNames([&personal](const QString &userId) {
        // Looked up at each call, so a changed name shows on older posts too. A record without
        // this field gives an empty name.
        return personal.record(userId).value(QLatin1String("fullName")).toString();
    });
    tradeRelease.install(server);
    TradeMineData tradeMine(trade);
    tradeMine.install(server);
    // Uses the defaults of 40 courses and the system clock.
    TrainData training(sessions);
    training.install(server);
    // The observer and the gate are set before start(), so they cover the first request as well.
    server.setObserver(logRequest);
    if (!failingFile.isEmpty()) {
        server.setGate(failingEndpoints(failingFile));
    }
    if (!server.start(port)) {
        std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Written only after the server has started: with --port 0 the number is not known earlier,
    // and a script that waits for the file finds a server that is already listening.
    if (!portFile.isEmpty()) {
        QFile file(portFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(QByteArray::number(server.port()) + '\n') < 0) {
            std::fprintf(stderr, "devserver: cannot write %s\n", portFile.toUtf8().constData());
            return 1;
        }
    }
    std::printf("devserver listening on %s (data %s)\n", server.baseUrl().toUtf8().constData(),
                dataDir.toUtf8().constData());
    // Flushed so that a program reading this through a pipe gets the address without waiting for a
    // full buffer.
    std::fflush(stdout);

    // The app's server toward the messaging server (friendships, circles, system notices): the
    // chat module's graph as it stands, then every change as it is made.
    QString messagingError;
    // The connection is made after the server is listening, so HTTP requests do not wait for it.
    // The component is declared before the mirror and the commands, which hold references to it,
    // and is thus destroyed after them.
    const std::unique_ptr<MessagingComponent> component = MessagingSample::connect(messaging, dataDir, &messagingError);
    std::unique_ptr<ChatMirror> mirror;
    std::unique_ptr<DevMessagingCommands> commands;
    if (component) {
        // Maps user ids to display names, for both the mirror and the commands.
        QHash<QString, QString> names;
        const QHash<QString, QJsonObject> people = chat.people();
        for (auto it = people.constBegin(); it != people.constEnd(); ++it) {
            names.insert(it.key(), it.value().value(QLatin1String("name")).toString());
        }
        mirror = std::make_unique<ChatMirror>(*component, names);
        int refused = 0;
        QStringList unclaimed;
        for (const ChatChange &change : chat.currentGraph()) {
            // Changes that were not taken are sorted into two reports: a circle whose room belongs
            // to another owner is named, and everything else is only counted. The room's holder is
            // asked for only when making a circle has failed.
            if (mirror->apply(change)) {
                continue;
            }
            if (change.kind == ChatChange::Kind::CircleMade &&
                component->roomHolder(change.groupId) == MessagingComponent::RoomHolder::Others) {
                unclaimed << QStringLiteral("%1 (%2)").arg(change.circleName, change.groupId);
            } else {
                ++refused;
            }
        }
        // The doubled percent sign in the text prints as one, so the folder name comes out as it
        // is on disk.
        if (!unclaimed.isEmpty()) {
            // Rooms another owner holds are left alone, so their circles stay without a room.
            std::fprintf(stderr,
                         "devserver: could not claim the rooms of the circles %s: the messaging server holds them "
                         "for another owner (in a run folder used again, rooms an earlier messaging component "
                         "made under another address). Nobody can chat in these circles. Start a new run folder "
                         "(scripts/run without --home), or stop this run, delete the rooms of its messaging "
                         "server (the folder prosody/data/conference%%2elocalhost in the run folder) and start "
                         "it again: the rooms are made anew.\n",
                         qUtf8Printable(unclaimed.join(QStringLiteral(", "))));
        }
        if (refused > 0) {
            // People of the sample without a messaging account have no roster to put anything in.
            std::fprintf(stderr,
                         "devserver: %d of the sample's friendships and circles reached only the people who have a "
                         "messaging account\n",
                         refused);
        }
        // The observer holds a plain pointer, while the mirror stays owned by main(). The result
        // goes back to the chat module, so that it learns whether the messaging server took the
        // change.
        chat.setChangeObserver([target = mirror.get()](const ChatChange &change) {
            const bool taken = target->apply(change);
            if (!taken) {
                // A change in a circle is reported by the circle's id, one without a circle by its
                // user.
                std::fprintf(stderr, "devserver: the messaging server did not take a change of %s\n",
                             qUtf8Printable(change.groupId.isEmpty() ? change.user : change.groupId));
            }
            return taken;
        });
        commands = std::make_unique<DevMessagingCommands>(*component, names);
        // An owner's roll call reaches the members' phones as the command of a system account.
        DevMessagingCommands *sender = commands.get();
        memberCentre.setRollCallStarted([sender](const QString &uuid, const QStringList &memberIds) {
            for (const QString &member : memberIds) {
                // A user's messaging account is the user id plus 100000.
                const QString account = QString::number(member.toLongLong() + 100000);
                const QJsonObject answer = sender->run(
                    QStringLiteral("rollcall.json"), {{QStringLiteral("to"), account}, {QStringLiteral("uuid"), uuid}});
                // A failed call is reported and the loop goes on, so one unreachable member does
                // not keep the roll call from the others.
                if (answer.value(QLatin1String("status")).toInt() != 1) {
                    std::fprintf(stderr, "devserver: roll call to %s: %s\n", account.toUtf8().constData(),
                                 answer.value(QLatin1String("msg")).toString().toUtf8().constData());
                }
            }
        });
    }
    // Passes null when there is no connection, and the commands then answer with status 0. This
    // comes after the connection attempt because the pointer is captured by value.
    installMessagingCommands(server, commands.get());
    // Nothing is said when no messaging port was given, since running without one is normal.
    if (messaging.port != 0) {
        std::printf("devserver: messaging %s\n", component ? "component connected, sample applied"
                                                      : messagingError.toUtf8().constData());
        std::fflush(stdout);
    }

    // Waits for the signal to stop; meanwhile the system's notices that could not be posted in a
    // circle are tried again now and then.
    while (true) {
        timespec wait{};
        wait.tv_sec = 5;
        // A positive result is the number of the signal that arrived. A timeout or an interruption
        // gives -1 and leads to another round, so notices are retried about every five seconds.
        if (sigtimedwait(&stopSignals, nullptr, &wait) > 0) {
            break;
        }
        if (mirror) {
            mirror->retryNotices();
        }
    }
    // Comes before the return because the modules, the mirror and the commands are destroyed
    // there, and the handlers and observers point to them.
    server.stop();
    return 0;
}
