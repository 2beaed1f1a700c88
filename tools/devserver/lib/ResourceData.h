#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class FileStore;

// The teaching resources of the schedule module on the development server, with state: each
// event's courseware files (a teaching event of the sample has twelve, so the list pages; an
// activity has its photos; other events a few documents), the homework titles of teaching events
// with their files, and the usage counts. An event a user made starts with none. Lists are made the first time an event is asked for and keep their changes
// for the run. The files themselves are real (tools/devserver/data/lomira-mobile2/upload, drawn by
// scripts/gen-devserver-files) and served under "lomira-mobile2/upload/..." with Range answered,
// slowly by default so that a download shows its progress and can be paused.
//
// The lists are read by the event's owner and its people only: anyone else gets "您不是该事件的成员",
// and an event nobody has (deleted) "事件不存在", as the member centre's notice board answers.
// Only the event's owner adds and deletes its files and publishes and deletes its homework, but for
// the photos of an activity: its members add them too (as the app offers them 拍照 and 照片 under
// 活动时刻) and delete their own. Anyone else gets status 0 and a message. The acting user is the session's (DevSessions) and must be the
// request's "accountId". Files added by the app are files of the file store (FileStore), recorded
// with its addresses. The player's addresses of the videos ("lomira-video/…", "lomira-video2/…",
// what the app makes of "lomira-mobile2/upload/…") are answered with the sample clip.
class ResourceData final {
public:
    static constexpr const char *kModule = "lomira-schedule-mobile2";
    static constexpr const char *kFileModule = "lomira-mobile2";

    // What the resources need to know of an event: its owner's user id, its type ("1"…"4"), its
    // members (everyone else who has it) and whether a user made it in this run (then it starts
    // without files: only the sample's events come with some); empty for an unknown event.
    struct EventFacts {
        QString ownerId;
        QString eventType;
        QStringList members;
        bool made = false;
    };
    using EventLookup = std::function<EventFacts(const QString &eventId)>;

    // `dataDir` holds lomira-mobile2/upload; `today` dates the uploads.
    ResourceData(const QString &dataDir, EventLookup lookup, const QDate &today = QDate::currentDate());

    static constexpr const char *kVideoModule = "lomira-video";
    static constexpr const char *kVideoModule2 = "lomira-video2";

    // The uploaded files that "insertEventResource.json" and "insertEventFileTitleInfo.json"
    // record (without a store they record none), and the sessions that say who asks (by default
    // those of the data folder's login replies).
    void setUploads(const FileStore *files, std::shared_ptr<DevSessions> sessions);
    // How files are sent (by default 8 KB every 200 ms).
    void setFileServing(const LoopbackServer::FileServing &serving);
    // Answers the resource endpoints and the file addresses on `server`.
    void install(LoopbackServer &server);

    // The file addresses the lists hand out, relative to the server ("upload/courseware/…").
    [[nodiscard]] QStringList fileEndpoints() const;

    // Handlers (they run on the server's threads).
    [[nodiscard]] LoopbackServer::Reply coursewareReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply homeworkTitlesReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply homeworkFilesReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply operateLogReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply deleteResourceReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply deleteTitleReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply fileReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply insertResourceReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply publishHomeworkReply(const LoopbackServer::Request &request);
    [[nodiscard]] LoopbackServer::Reply videoReply(const LoopbackServer::Request &request);

    // Public resources attached to an event by its owner: each becomes a courseware file named
    // "【公共资源】" + its name with the resource's id as `sourseFileId`; one attached before is
    // not added twice. Empty on success, else the refusal's text.
    struct PublicFile {
        QString resourceId;
        QString fileName;
        QString sample;
        QString endpoint;  // one of fileEndpoints()
    };
    [[nodiscard]] QString attachPublicFiles(const QString &eventId, const QString &accountId,
                                            const QList<PublicFile> &files);

private:
    struct File {
        QString id;            // eventSourseId of a courseware file, fileId of a homework file
        QString sourseFileId;  // "0", or the public resource it was attached from
        QString fileName;
        QString endpoint;      // "upload/…" under the file module
        QString url;           // the file store's address of an uploaded file (then no endpoint)
        QString accountId;     // who added it: the owner when empty
        qint64 size = 0;
        QString uploadTime;
        int browseCnt = 0;
        int downloadCnt = 0;
    };
    struct Title {
        QString titleId;
        QString title;
        QString description;
        QString uploadTime;
        QList<File> files;
    };
    struct EventResources {
        QString eventId;
        QList<File> courseware;
        QList<Title> homework;
    };

    EventResources &eventLocked(const QString &eventId);
    // Who asks: the session's user, who must be the request's "accountId".
    [[nodiscard]] DevSessions::Actor actorOf(const LoopbackServer::Request &request) const;
    // The check of the reading endpoints, as the notice board's: nothing when the reader (the
    // request's "accountId") may read the event's lists (its owner, one of its people), else the
    // reply to give: "事件不存在" for an event nobody has (deleted, or never made), "您不是该事件的成员"
    // for anyone else (someone taken out of its groups too).
    [[nodiscard]] std::optional<LoopbackServer::Reply> readRefusal(const LoopbackServer::Request &request,
                                                                   const QString &eventId) const;
    // The owner check of the writing endpoints: an empty text when the request's session may
    // change the event's resources, else the refusal's text.
    // `activityMembers`: an activity's members may write too. `actor` gets who writes.
    [[nodiscard]] QString ownerRefusal(const LoopbackServer::Request &request, const QString &eventId,
                                       const QString &notOwner, bool *sessionRefused, bool activityMembers = false,
                                       QString *actor = nullptr) const;
    // The uploaded files of the joined "fileName", "fileSize" and "filePath" fields; nothing
    // when a path is no file of the store or the lists do not pair up.
    [[nodiscard]] std::optional<QList<File>> uploadedFiles(const LoopbackServer::Request &request);
    [[nodiscard]] File makeFile(const QString &fileName, const QString &sample, const QString &endpoint,
                                int daysAgo, const QString &sourseFileId = QStringLiteral("0"));
    [[nodiscard]] QJsonObject coursewareJson(const File &file, const QString &ownerId) const;
    [[nodiscard]] QJsonObject homeworkFileJson(const File &file) const;
    [[nodiscard]] QString address(const QString &endpoint) const;
    [[nodiscard]] static LoopbackServer::Reply json(const QJsonObject &body);
    [[nodiscard]] static QJsonObject page(int pageNo, int pageSize, int total);

    mutable std::mutex mutex_;
    QString uploadDir_;
    EventLookup lookup_;
    QDate today_;
    LoopbackServer *server_ = nullptr;
    const FileStore *files_ = nullptr;
    std::shared_ptr<DevSessions> sessions_;
    LoopbackServer::FileServing serving_;
    QHash<QString, QString> samples_;  // endpoint -> sample file name
    QHash<QString, EventResources> events_;
    int nextId_ = 7001;
};
