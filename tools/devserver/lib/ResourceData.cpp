/*
 * Keeps the events' courseware and homework lists in memory and answers the requests that page
 * through them, count their use, delete from them and add to them. The constructor maps the sample
 * endpoints to sample files, install() then registers the routes, and an event's lists are built
 * by eventLocked() when a handler first needs them. Handlers check the ids, then the session or
 * the reader, and take mutex_ last, because actorOf() locks that same non-recursive mutex. The
 * lists, the id counter, the serving settings and the store and session pointers are shared
 * between server threads and read or changed under mutex_.
 */
#include "tools/devserver/lib/ResourceData.h"

#include "tools/devserver/lib/FileStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QTime>
#include <QUrl>

#include <algorithm>

namespace {

// Accepts the ASCII digits 0 to 9 and nothing else, so an empty text, a sign, a space or a digit
// of another script fails. Ids are later compared as text: "07001" passes here but does not match
// the file "7001".
bool resourceDataIsId(const QString &text) {
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Gives `fallback` for a missing, non-numeric, overflowing, zero or negative text. The result is
// positive as long as the fallback is, and page() relies on that when it divides by the page size.
int resourceDataNumber(const QString &text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// A refusal is an ordinary reply whose JSON body carries status 0 and the message. An ended
// session is answered differently, with DevSessions::refusal().
LoopbackServer::Reply resourceDataRefuse(const QString &msg) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(QJsonObject{{"status", 0}, {"msg", msg}}).toJson(QJsonDocument::Compact);
    return reply;
}

// A sample file by the list's kind of event.
struct ResourceDataSeed {
    // The name shown in the list. It holds Chinese text, so it must be read as UTF-8.
    const char *fileName;
    // The name of a file directly in the upload folder. Several rows may share one sample, which
    // is then served under several endpoints.
    const char *sample;
    // The key of samples_, also UTF-8. It must differ from row to row over all the tables, or a
    // later row would replace the sample of an earlier one.
    const char *endpoint;
    // Days before today_. The upload date and the starting usage counts are both derived from it.
    int daysAgo;
    // "0" for a file of the event's own, else the id of a public resource, which
    // attachPublicFiles() compares to avoid adding that resource again.
    const char *sourseFileId;
};

// The rows are appended in this order, oldest first, while files added later are put in front of
// them.
const ResourceDataSeed kResourceDataTeaching[] = {
    {"课程大纲.pdf", "syllabus.pdf", "upload/courseware/syllabus.pdf", 30, "0"},
    {"实验演示.mp4", "demo.mp4", "upload/courseware/demo.mp4", 28, "0"},
    {"实验指导书.pdf", "lab-guide.pdf", "upload/courseware/实验指导书.pdf", 27, "0"},
    {"课堂板书.png", "board.png", "upload/courseware/board.png", 21, "0"},
    {"阅读材料.txt", "reading.txt", "upload/courseware/reading.txt", 20, "0"},
    {"【公共资源】软件工程导论.pdf", "syllabus.pdf", "upload/share/intro.pdf", 18, "2001"},
    {"第1周讲义.pdf", "lab-guide.pdf", "upload/courseware/week01.pdf", 14, "0"},
    {"第2周讲义.pdf", "syllabus.pdf", "upload/courseware/week02.pdf", 12, "0"},
    {"第3周讲义.pdf", "lab-guide.pdf", "upload/courseware/week03.pdf", 10, "0"},
    {"第4周讲义.pdf", "syllabus.pdf", "upload/courseware/week04.pdf", 7, "0"},
    {"第5周讲义.pdf", "lab-guide.pdf", "upload/courseware/week05.pdf", 5, "0"},
    {"第6周讲义.pdf", "syllabus.pdf", "upload/courseware/week06.pdf", 2, "0"},
};
const ResourceDataSeed kResourceDataActivity[] = {
    {"训练现场.jpg", "photo-court.jpg", "upload/photo/court.jpg", 6, "0"},
    {"集体合影.jpg", "photo-team.jpg", "upload/photo/team.jpg", 6, "0"},
    {"友谊赛.jpg", "photo-match.jpg", "upload/photo/match.jpg", 3, "0"},
};
const ResourceDataSeed kResourceDataMeeting[] = {
    {"会议纪要.pdf", "lab-guide.pdf", "upload/meeting/minutes.pdf", 9, "0"},
    {"工作安排.txt", "reading.txt", "upload/meeting/plan.txt", 8, "0"},
    {"白板记录.png", "board.png", "upload/meeting/board.png", 4, "0"},
};
const ResourceDataSeed kResourceDataStudy[] = {
    {"学习计划.pdf", "syllabus.pdf", "upload/study/plan.pdf", 15, "0"},
    {"阅读笔记.txt", "reading.txt", "upload/study/notes.txt", 3, "0"},
};
// eventLocked() picks these rows by index: 0 and 1 go to the first homework, 2 and 3 to the
// second, 4 to the third. Inserting or moving a row moves files between homeworks, and the days
// here match the dates of those titles.
const ResourceDataSeed kResourceDataHomeworkFiles[] = {
    {"作业要求.pdf", "lab-guide.pdf", "upload/homework/requirements.pdf", 9, "0"},
    {"参考资料.txt", "reading.txt", "upload/homework/reference.txt", 9, "0"},
    {"实验报告模板.pdf", "syllabus.pdf", "upload/homework/report.pdf", 6, "0"},
    {"实验录像.mp4", "demo.mp4", "upload/homework/recording.mp4", 6, "0"},
    {"复习提纲.pdf", "lab-guide.pdf", "upload/homework/review.pdf", 1, "0"},
};

}  // namespace

ResourceData::ResourceData(const QString &dataDir, EventLookup lookup, const QDate &today)
    : uploadDir_(QDir(dataDir).filePath(QStringLiteral("lomira-mobile2/upload"))),
      lookup_(std::move(lookup)),
      today_(today),
      sessions_(std::make_shared<DevSessions>(dataDir)) {
    // 8192 bytes every 200 ms is about 40 KB a second, so a file of 1 MB takes roughly 25 seconds.
    serving_.chunkBytes = 8 * 1024;
    serving_.chunkDelayMs = 200;
    // Registers the samples of all the tables at once, whatever events exist. That way install()
    // can route the endpoints before a list has been built.
    auto note = [this](const auto &seeds) {
        for (const ResourceDataSeed &seed : seeds) {
            samples_.insert(QString::fromUtf8(seed.endpoint), QString::fromLatin1(seed.sample));
        }
    };
    note(kResourceDataTeaching);
    note(kResourceDataActivity);
    note(kResourceDataMeeting);
    note(kResourceDataStudy);
    note(kResourceDataHomeworkFiles);
}

// The store is kept as a plain pointer and not owned, so it must outlive its use here. Null
// `sessions` leaves the present ones in place, whereas null `files` does take the store away, and
// uploadedFiles() then fails for a request that names paths.
void ResourceData::setUploads(const FileStore *files, std::shared_ptr<DevSessions> sessions) {
    const std::lock_guard lock(mutex_);
    files_ = files;
    if (sessions) {
        sessions_ = std::move(sessions);
    }
}

// fileReply() copies these settings for each request, so a change applies from the next file
// request on. Videos do not use them.
void ResourceData::setFileServing(const LoopbackServer::FileServing &serving) {
    const std::lock_guard lock(mutex_);
    serving_ = serving;
}

// QHash gives its keys in no fixed order; sorting makes the result the same from run to run.
QStringList ResourceData::fileEndpoints() const {
    const std::lock_guard lock(mutex_);
    QStringList endpoints = samples_.keys();
    endpoints.sort();
    return endpoints;
}

// The routes capture `this`, so this object must live as long as the server may call them.
void ResourceData::install(LoopbackServer &server) {
    {
        // The lock ends with this block because fileEndpoints(), called below, takes the same
        // mutex. The server is stored before the routes exist, so that address() has its base URL
        // for the first reply.
        const std::lock_guard lock(mutex_);
        server_ = &server;
    }
    const QString module = QString::fromLatin1(kModule);
    server.route(module, QStringLiteral("findByResourcesPageList.json"),
                 [this](const LoopbackServer::Request &request) { return coursewareReply(request); });
    server.route(module, QStringLiteral("queryEventFileTitlePageList.json"),
                 [this](const LoopbackServer::Request &request) { return homeworkTitlesReply(request); });
    server.route(module, QStringLiteral("queryEventFileHomeworkList.json"),
                 [this](const LoopbackServer::Request &request) { return homeworkFilesReply(request); });
    server.route(module, QStringLiteral("insertEventResourceOperateLog.json"),
                 [this](const LoopbackServer::Request &request) { return operateLogReply(request); });
    server.route(module, QStringLiteral("deleteEventResource.json"),
                 [this](const LoopbackServer::Request &request) { return deleteResourceReply(request); });
    server.route(module, QStringLiteral("deleteEventFileTitleInfo.json"),
                 [this](const LoopbackServer::Request &request) { return deleteTitleReply(request); });
    server.route(module, QStringLiteral("insertEventResource.json"),
                 [this](const LoopbackServer::Request &request) { return insertResourceReply(request); });
    server.route(module, QStringLiteral("insertEventFileTitleInfo.json"),
                 [this](const LoopbackServer::Request &request) { return publishHomeworkReply(request); });
    // Both video modules share one handler, which checks the requested path itself.
    for (const char *video : {kVideoModule, kVideoModule2}) {
        server.routeTree(QString::fromLatin1(video), QString(),
                         [this](const LoopbackServer::Request &request) { return videoReply(request); });
    }
    // The set of sample endpoints is fixed by the constructor, so one pass covers them. Uploaded
    // files get no route here; their lists carry the store's own address.
    for (const QString &endpoint : fileEndpoints()) {
        server.route(QString::fromLatin1(kFileModule), endpoint,
                     [this](const LoopbackServer::Request &request) { return fileReply(request); });
    }
}

// ---- Store -------------------------------------------------------------------------------------

LoopbackServer::Reply ResourceData::json(const QJsonObject &body) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

QJsonObject ResourceData::page(int pageNo, int pageSize, int total) {
    // Rounds up, and an empty list still counts as one page. With 12 files and a page size of 10
    // this is (12 + 9) / 10 = 2; with none it is 9 / 10 = 0, raised to 1. `pageSize` must not be
    // 0.
    const int pages = qMax(1, (total + pageSize - 1) / pageSize);
    return {{"pageNo", pageNo}, {"pageSize", pageSize}, {"pageCount", pages}, {"totalCount", total}};
}

// Reads server_ without locking, so it is called with mutex_ held, as the two JSON builders are.
// Before install() the address has a bare local host without a port.
QString ResourceData::address(const QString &endpoint) const {
    const QString base = server_ ? server_->baseUrl() : QStringLiteral("http://127.0.0.1");
    // The slash is exempt from the encoding, so the folders stay path segments while the Chinese
    // characters of a name become %XX bytes. An encoded slash would change the shape of the path.
    return base + QLatin1Char('/') + QString::fromLatin1(kFileModule) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(endpoint, "/"));
}

// Needs mutex_ held, as it draws from nextId_. `accountId` stays empty, which coursewareJson()
// reads as "added by the owner".
ResourceData::File ResourceData::makeFile(const QString &fileName, const QString &sample, const QString &endpoint,
                                          int daysAgo, const QString &sourseFileId) {
    File file;
    file.id = QString::number(nextId_++);
    file.sourseFileId = sourseFileId;
    file.fileName = fileName;
    file.endpoint = endpoint;
    // The size comes from the sample on disk, so the list agrees with what is downloaded.
    // QFileInfo gives 0 when the file is not there.
    file.size = QFileInfo(QDir(uploadDir_).filePath(sample)).size();
    file.uploadTime = today_.addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:20:00");
    // Made-up counts that vary between files yet repeat from run to run. For 30 days ago, 210 % 23
    // gives 3 views and 150 % 11 gives 7 downloads; a file dated today starts with 0 of both.
    file.browseCnt = (daysAgo * 7) % 23;
    file.downloadCnt = (daysAgo * 5) % 11;
    return file;
}

// The caller must hold mutex_. The reference points into events_, so it must not be used after the
// lock is released or after another event has been inserted. An event is stored even when its
// lists stay empty, so its samples are considered just once.
ResourceData::EventResources &ResourceData::eventLocked(const QString &eventId) {
    auto found = events_.find(eventId);
    if (found != events_.end()) {
        return *found;
    }
    EventResources resources;
    resources.eventId = eventId;
    // This calls lookup_ with mutex_ held, so the lookup must not come back into a method of this
    // class that locks. Without a lookup the type is empty and no samples are added.
    const EventFacts facts = lookup_ ? lookup_(eventId) : EventFacts{};
    // What a user made has only what is added to it.
    const QString type = facts.made ? QString() : facts.eventType;
    auto add = [&](const auto &seeds) {
        for (const ResourceDataSeed &seed : seeds) {
            resources.courseware.append(makeFile(QString::fromUtf8(seed.fileName), QString::fromLatin1(seed.sample),
                                                 QString::fromUtf8(seed.endpoint), seed.daysAgo,
                                                 QString::fromLatin1(seed.sourseFileId)));
        }
    };
    // Teaching events are the ones that start with homework. A type that matches none of the
    // branches leaves both lists empty.
    if (type == QLatin1String("2")) {
        add(kResourceDataTeaching);
        auto homeworkFile = [&](int index) {
            const ResourceDataSeed &seed = kResourceDataHomeworkFiles[index];
            return makeFile(QString::fromUtf8(seed.fileName), QString::fromLatin1(seed.sample),
                            QString::fromUtf8(seed.endpoint), seed.daysAgo);
        };
        const QString at = QStringLiteral(" 08:30:00");
        // Titles and files draw their ids from the same counter, in written order. If this is the
        // first event asked for, the courseware has 7001 to 7012, the first title 7013 and its
        // files 7014 and 7015. Sharing the counter keeps an id unique across events and lists,
        // which the searches by id alone depend on.
        resources.homework = {
            {QString::number(nextId_++), QStringLiteral("第一次作业"), QStringLiteral("完成第一章课后习题 1—5，下周一前提交。"),
             today_.addDays(-9).toString(QStringLiteral("yyyy-MM-dd")) + at, {homeworkFile(0), homeworkFile(1)}},
            {QString::number(nextId_++), QStringLiteral("实验报告一"), QStringLiteral("按模板完成实验一的报告，附运行截图。"),
             today_.addDays(-6).toString(QStringLiteral("yyyy-MM-dd")) + at, {homeworkFile(2), homeworkFile(3)}},
            {QString::number(nextId_++), QStringLiteral("期中复习题"), QStringLiteral("复习提纲中的题目请独立完成。"),
             today_.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + at, {homeworkFile(4)}},
        };
    } else if (type == QLatin1String("4")) {
        add(kResourceDataActivity);
    } else if (type == QLatin1String("1")) {
        add(kResourceDataMeeting);
    } else if (type == QLatin1String("3")) {
        add(kResourceDataStudy);
    }
    // Returns the stored copy and not the local one, so that later changes are kept.
    return *events_.insert(eventId, resources);
}

// Sizes and counts go out as strings but ids as numbers. A file has either a store address in
// `url` or a sample endpoint, and `url` is preferred when set.
QJsonObject ResourceData::coursewareJson(const File &file, const QString &ownerId) const {
    return {{"accountId", file.accountId.isEmpty() ? ownerId : file.accountId},
            {"browseCnt", QString::number(file.browseCnt)},
            {"downloadCnt", QString::number(file.downloadCnt)},
            {"downloadPath", file.url.isEmpty() ? address(file.endpoint) : file.url},
            {"fileName", file.fileName},
            {"fileSize", QString::number(file.size)},
            {"uploadTime", file.uploadTime},
            {"eventSourseId", file.id.toLongLong()},
            {"sourseFileId", file.sourseFileId.toLongLong()}};
}

QJsonObject ResourceData::homeworkFileJson(const File &file) const {
    return {{"fileId", file.id.toLongLong()},
            {"fileName", file.fileName},
            {"filePath", file.url.isEmpty() ? address(file.endpoint) : file.url},
            {"fileSize", QString::number(file.size)},
            {"uploadTime", file.uploadTime},
            {"browseCnt", QString::number(file.browseCnt)},
            {"downloadCnt", QString::number(file.downloadCnt)}};
}

// ---- Handlers ----------------------------------------------------------------------------------

std::optional<LoopbackServer::Reply> ResourceData::readRefusal(const LoopbackServer::Request &request,
                                                               const QString &eventId) const {
    // Runs before the caller takes mutex_, and so calls the lookup without the lock. It therefore
    // has to cope with calls from several server threads.
    const QString reader = request.value(QStringLiteral("accountId"));
    const EventFacts facts = lookup_ ? lookup_(eventId) : EventFacts{};
    // An empty owner is the mark of an unknown event. It is tested first, so that such an event is
    // not reported as a missing membership.
    if (facts.ownerId.isEmpty()) {
        return resourceDataRefuse(QStringLiteral("事件不存在"));
    }
    // The owner is not among `members`, so both have to be tested.
    if (reader != facts.ownerId && !facts.members.contains(reader)) {
        return resourceDataRefuse(QStringLiteral("您不是该事件的成员"));
    }
    return std::nullopt;
}

LoopbackServer::Reply ResourceData::coursewareReply(const LoopbackServer::Request &request) {
    const QString accountId = request.value(QStringLiteral("accountId"));
    const QString eventId = request.value(QStringLiteral("eventId"));
    if (!resourceDataIsId(accountId) || !resourceDataIsId(eventId)) {
        return resourceDataRefuse(QStringLiteral("参数错误"));
    }
    if (std::optional<LoopbackServer::Reply> refusal = readRefusal(request, eventId)) {
        return *refusal;
    }
    const int pageNo = resourceDataNumber(request.value(QStringLiteral("pageNow")), 1);
    // At most 500 entries go into a page: a request for 1000 gets 500, and the reply's page object
    // reports 500 too.
    const int pageSize = qMin(500, resourceDataNumber(request.value(QStringLiteral("pageSize")), 10));
    // Fetched before locking; it fills in "accountId" for files that do not record who added them.
    const QString owner = lookup_ ? lookup_(eventId).ownerId : QString();
    const std::lock_guard lock(mutex_);
    const EventResources &resources = eventLocked(eventId);
    QJsonArray list;
    // Widened before multiplying, so that on a 64-bit build a huge page number does not overflow
    // int. Page 2 of size 10 starts at index 10 and, of 12 files, yields the last two. A page past
    // the end gives an empty list with status 1 and the true totals.
    const qsizetype start = qsizetype(pageNo - 1) * pageSize;
    for (qsizetype i = start; i < resources.courseware.size() && i < start + pageSize; ++i) {
        list.append(coursewareJson(resources.courseware.at(i), owner));
    }
    return json({{"status", 1},
                 {"msg", QStringLiteral("查询成功")},
                 {"page", page(pageNo, pageSize, int(resources.courseware.size()))},
                 {"data", QJsonObject{{"list", list}}}});
}

// Lists the titles with just a count of their files; the files themselves come from
// homeworkFilesReply() by title id. Paging works as in coursewareReply().
LoopbackServer::Reply ResourceData::homeworkTitlesReply(const LoopbackServer::Request &request) {
    const QString accountId = request.value(QStringLiteral("accountId"));
    const QString eventId = request.value(QStringLiteral("eventId"));
    if (!resourceDataIsId(accountId) || !resourceDataIsId(eventId)) {
        return resourceDataRefuse(QStringLiteral("参数错误"));
    }
    if (std::optional<LoopbackServer::Reply> refusal = readRefusal(request, eventId)) {
        return *refusal;
    }
    const int pageNo = resourceDataNumber(request.value(QStringLiteral("pageNow")), 1);
    const int pageSize = qMin(500, resourceDataNumber(request.value(QStringLiteral("pageSize")), 10));
    const std::lock_guard lock(mutex_);
    const EventResources &resources = eventLocked(eventId);
    QJsonArray list;
    const qsizetype start = qsizetype(pageNo - 1) * pageSize;
    for (qsizetype i = start; i < resources.homework.size() && i < start + pageSize; ++i) {
        const Title &title = resources.homework.at(i);
        list.append(QJsonObject{{"titleId", title.titleId},
                                {"title", title.title},
                                {"description", title.description},
                                {"eventId", eventId},
                                {"cnt", QString::number(title.files.size())},
                                {"uploadTime", title.uploadTime}});
    }
    return json({{"status", 1},
                 {"msg", QStringLiteral("查询成功")},
                 {"page", page(pageNo, pageSize, int(resources.homework.size()))},
                 {"data", QJsonObject{{"list", list}}}});
}

LoopbackServer::Reply ResourceData::homeworkFilesReply(const LoopbackServer::Request &request) {
    const QString eventId = request.value(QStringLiteral("eventId"));
    const QString titleId = request.value(QStringLiteral("titleId"));
    if (!resourceDataIsId(request.value(QStringLiteral("accountId"))) || !resourceDataIsId(eventId) ||
        !resourceDataIsId(titleId)) {
        return resourceDataRefuse(QStringLiteral("参数错误"));
    }
    if (std::optional<LoopbackServer::Reply> refusal = readRefusal(request, eventId)) {
        return *refusal;
    }
    const std::lock_guard lock(mutex_);
    // eventLocked() returns a reference into events_, so the loop walks the stored list. The
    // search stays within the event the reader was checked for: a title of another event is
    // answered as not existing.
    for (const Title &title : eventLocked(eventId).homework) {
        if (title.titleId == titleId) {
            QJsonArray files;
            for (const File &file : title.files) {
                files.append(homeworkFileJson(file));
            }
            // The files are sent as a plain array without paging. A title without files gives an
            // empty array and status 1.
            return json({{"status", 1}, {"msg", QStringLiteral("查询成功")}, {"data", files}});
        }
    }
    return resourceDataRefuse(QStringLiteral("作业不存在"));
}

// Counts a use of a file: type "1" raises the views, "3" the downloads, and other types are
// refused. The request is not asked for an event, so the search goes over those built so far; a
// file of an event whose lists were not yet asked for is not found.
LoopbackServer::Reply ResourceData::operateLogReply(const LoopbackServer::Request &request) {
    const QString fileId = request.value(QStringLiteral("fileId"));
    const QString type = request.value(QStringLiteral("operateType"));
    if (!resourceDataIsId(request.value(QStringLiteral("accountId"))) || !resourceDataIsId(fileId) ||
        (type != QLatin1String("1") && type != QLatin1String("3"))) {
        return resourceDataRefuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    bool found = false;
    // Matches the file's own id or the public resource it came from. Reporting "2001" thus counts
    // on the copies of that resource in all the events built so far. There is no stop at the first
    // match for that reason.
    auto count = [&](File &file) {
        if (file.id == fileId || file.sourseFileId == fileId) {
            (type == QLatin1String("1") ? file.browseCnt : file.downloadCnt) += 1;
            found = true;
        }
    };
    for (EventResources &resources : events_) {
        for (File &file : resources.courseware) {
            count(file);
        }
        for (Title &title : resources.homework) {
            for (File &file : title.files) {
                count(file);
            }
        }
    }
    return found ? json({{"status", 1}, {"msg", QStringLiteral("记录成功")}}) : resourceDataRefuse(QStringLiteral("参数错误"));
}

// Locks mutex_ itself, so it must be called before a handler takes the lock.
DevSessions::Actor ResourceData::actorOf(const LoopbackServer::Request &request) const {
    std::shared_ptr<DevSessions> sessions;
    {
        const std::lock_guard lock(mutex_);
        // The copied pointer keeps the sessions alive if setUploads() swaps them meanwhile, and
        // lets the session check run without holding mutex_.
        sessions = sessions_;
    }
    return sessions->actor(request, QStringLiteral("accountId"));
}

LoopbackServer::Reply ResourceData::deleteResourceReply(const LoopbackServer::Request &request) {
    if (actorOf(request).refused) {
        return DevSessions::refusal();
    }
    const QString accountId = request.value(QStringLiteral("accountId"));
    // Empty parts are dropped, so "7001,,7002" is two ids. One part that is not a number refuses
    // the whole request.
    const QStringList ids = request.value(QStringLiteral("fileIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!resourceDataIsId(accountId) || ids.isEmpty() ||
        !std::all_of(ids.cbegin(), ids.cend(), [](const QString &id) { return resourceDataIsId(id); })) {
        return resourceDataRefuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    int removed = 0;
    for (EventResources &resources : events_) {
        // The lookup runs under mutex_ here as well, so it must not call back into this class.
        const bool mine = lookup_ && lookup_(resources.eventId).ownerId == accountId;
        auto hit = [&ids](const File &file) { return ids.contains(file.id); };
        const bool holds = std::any_of(resources.courseware.cbegin(), resources.courseware.cend(), hit) ||
                           std::any_of(resources.homework.cbegin(), resources.homework.cend(), [&](const Title &t) {
                               return std::any_of(t.files.cbegin(), t.files.cend(), hit);
                           });
        // Events that hold none of the ids are passed over before the permission test; otherwise
        // somebody else's event would refuse a deletion that does not concern it.
        if (!holds) {
            continue;
        }
        // Whoever added a file (a member's photo of an activity) may take it away again.
        const bool added = std::none_of(resources.homework.cbegin(), resources.homework.cend(),
                                        [&](const Title &t) { return std::any_of(t.files.cbegin(), t.files.cend(), hit); }) &&
                           std::all_of(resources.courseware.cbegin(), resources.courseware.cend(),
                                       [&](const File &file) { return !hit(file) || file.accountId == accountId; });
        // Someone who is not the owner passes only if the matching files of this event are all
        // courseware they added. A single homework file or another person's file among them
        // refuses. Sample files have an empty `accountId`, which never equals the digits of the
        // request, so they are left to the owner.
        if (!mine && !added) {
            return resourceDataRefuse(QStringLiteral("无权删除该资源"));
        }
        removed += int(resources.courseware.removeIf(hit));
        // A title stays in the list even when its last file is removed, and then shows a count of
        // "0".
        for (Title &title : resources.homework) {
            removed += int(title.files.removeIf(hit));
        }
    }
    // Ids that match no file are ignored as long as at least one other was removed.
    return removed > 0 ? json({{"status", 1}, {"msg", QStringLiteral("删除成功")}})
                       : resourceDataRefuse(QStringLiteral("资源不存在"));
}

// Finds the title by its id over all the events built so far, since the request names no event;
// ids are unique, so the first match decides. The files' records go with the title, while nothing
// on disk is touched.
LoopbackServer::Reply ResourceData::deleteTitleReply(const LoopbackServer::Request &request) {
    if (actorOf(request).refused) {
        return DevSessions::refusal();
    }
    const QString accountId = request.value(QStringLiteral("accountId"));
    const QString titleId = request.value(QStringLiteral("titleId"));
    if (!resourceDataIsId(accountId) || !resourceDataIsId(titleId)) {
        return resourceDataRefuse(QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    for (EventResources &resources : events_) {
        for (qsizetype i = 0; i < resources.homework.size(); ++i) {
            if (resources.homework.at(i).titleId != titleId) {
                continue;
            }
            // Ownership is tested on the event where the title was found. Without a lookup nobody
            // can be the owner, and the deletion is refused.
            if (!lookup_ || lookup_(resources.eventId).ownerId != accountId) {
                return resourceDataRefuse(QStringLiteral("无权删除该作业"));
            }
            // The list shifts after the removal, which does no harm because the loop is left at
            // once.
            resources.homework.removeAt(i);
            return json({{"status", 1}, {"msg", QStringLiteral("删除成功")}});
        }
    }
    return resourceDataRefuse(QStringLiteral("作业不存在"));
}

LoopbackServer::Reply ResourceData::fileReply(const LoopbackServer::Request &request) {
    QString sample;
    LoopbackServer::FileServing serving;
    {
        // Copies what is needed and releases the lock before the file reply is made, so that slow
        // serving does not hold up the other handlers.
        const std::lock_guard lock(mutex_);
        sample = samples_.value(request.endpoint);
        serving = serving_;
    }
    if (sample.isEmpty()) {
        return LoopbackServer::notFound();
    }
    const QString path = QDir(uploadDir_).filePath(sample);
    // The type follows from the extension of the sample, not of the requested endpoint, and the
    // file's content is not read for it. A table row must therefore pair an endpoint with a sample
    // of the same kind.
    const QByteArray mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
    return LoopbackServer::fileReply(request, path, mime, serving);
}

// Takes mutex_ itself, so the caller must not hold it. The owner is checked before the lock.
QString ResourceData::attachPublicFiles(const QString &eventId, const QString &accountId,
                                        const QList<PublicFile> &files) {
    const EventFacts facts = lookup_ ? lookup_(eventId) : EventFacts{};
    if (facts.ownerId.isEmpty()) {
        return QStringLiteral("活动不存在");
    }
    if (facts.ownerId != accountId) {
        return QStringLiteral("只有创建者可以添加资源");
    }
    const std::lock_guard lock(mutex_);
    EventResources &resources = eventLocked(eventId);
    for (const PublicFile &file : files) {
        // Tested afresh for each file, after the earlier ones were added, so a resource that
        // occurs twice in `files` is attached once. A teaching event's samples already include
        // resource "2001", so attaching that one changes nothing.
        const bool attached = std::any_of(resources.courseware.cbegin(), resources.courseware.cend(),
                                          [&file](const File &f) { return f.sourseFileId == file.resourceId; });
        // A file whose endpoint is not among the samples is passed over without a refusal, since
        // fileReply() could not serve it. Prepending puts the last of `files` at the top.
        if (!attached && samples_.contains(file.endpoint)) {
            resources.courseware.prepend(makeFile(QStringLiteral("【公共资源】") + file.fileName, file.sample,
                                                  file.endpoint, 0, file.resourceId));
        }
    }
    return {};
}

// ---- What the app adds -------------------------------------------------------------------------

QString ResourceData::ownerRefusal(const LoopbackServer::Request &request, const QString &eventId,
                                   const QString &notOwner, bool *sessionRefused, bool activityMembers,
                                   QString *actor) const {
    *sessionRefused = false;
    const QString accountId = request.value(QStringLiteral("accountId"));
    if (!resourceDataIsId(accountId) || !resourceDataIsId(eventId)) {
        return QStringLiteral("参数错误");
    }
    // Asked before the event is looked up, so an ended session is reported whatever the event is.
    // The caller sees it by the flag and answers with DevSessions::refusal() in place of the text
    // returned here.
    const DevSessions::Actor writer = actorOf(request);
    if (writer.refused) {
        *sessionRefused = true;
        return QStringLiteral("登录已失效，请重新登录");
    }
    const EventFacts facts = lookup_ ? lookup_(eventId) : EventFacts{};
    if (facts.ownerId.isEmpty()) {
        return QStringLiteral("活动不存在");
    }
    // Set before the permission test below, so the value alone does not mean that writing is
    // allowed; the returned text must be empty too.
    if (actor) {
        *actor = writer.userId;
    }
    // Membership counts when the caller allows it and the event is an activity (type "4"). It is
    // judged by the session's user, as the ownership is.
    const bool member = activityMembers && facts.eventType == QLatin1String("4") && facts.members.contains(writer.userId);
    if (facts.ownerId != writer.userId && !member) {
        return notOwner;
    }
    return {};
}

// The caller must hold mutex_, since this reads files_ and draws ids. An empty list means that no
// file was named, nothing at all means that the files are wrong: publishing homework accepts the
// first, adding courseware refuses both.
std::optional<QList<ResourceData::File>> ResourceData::uploadedFiles(const LoopbackServer::Request &request) {
    const QString joinedPaths = request.value(QStringLiteral("filePath"));
    if (joinedPaths.isEmpty()) {
        return QList<File>{};
    }
    // Empty parts are kept here, unlike for the ids to delete, because a name belongs to the path
    // at the same position. Dropping an empty name would give the following files the wrong names.
    const QStringList paths = joinedPaths.split(QLatin1Char(','));
    const QStringList names = request.value(QStringLiteral("fileName")).split(QLatin1Char(','));
    if (names.size() != paths.size() || !files_) {
        return std::nullopt;
    }
    QList<File> files;
    // The date is the one given to the constructor, as for the samples, and just the time comes
    // from the clock.
    const QString now = today_.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                        QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Only files this server holds are recorded: what others open must be what was uploaded.
        const std::optional<FileStore::Stored> stored = files_->find(paths.at(i).trimmed());
        if (!stored) {
            // One unknown path fails the whole request, so nothing is recorded in part. The ids
            // drawn until then are skipped, which leaves a harmless gap.
            return std::nullopt;
        }
        File file;
        file.id = QString::number(nextId_++);
        file.sourseFileId = QStringLiteral("0");
        // A blank name falls back to the last part of the stored path: "a/b/c.pdf" gives "c.pdf".
        file.fileName = names.at(i).trimmed().isEmpty() ? stored->filePath.section(QLatin1Char('/'), -1)
                                                        : names.at(i).trimmed();
        file.url = stored->address;
        // Taken from the store and not from the request, so the list shows the size of what is
        // really held.
        file.size = stored->size;
        file.uploadTime = now;
        files.append(file);
    }
    return files;
}

LoopbackServer::Reply ResourceData::insertResourceReply(const LoopbackServer::Request &request) {
    const QString eventId = request.value(QStringLiteral("eventId"));
    bool sessionRefused = false;
    QString writer;
    const QString refusal =
        ownerRefusal(request, eventId, QStringLiteral("只有创建者可以添加资源"), &sessionRefused, true, &writer);
    if (sessionRefused) {
        return DevSessions::refusal();
    }
    if (!refusal.isEmpty()) {
        return resourceDataRefuse(refusal);
    }
    // Locked only after ownerRefusal(), which takes mutex_ through actorOf() and would otherwise
    // deadlock.
    const std::lock_guard lock(mutex_);
    const std::optional<QList<File>> files = uploadedFiles(request);
    if (!files || files->isEmpty()) {
        return resourceDataRefuse(QStringLiteral("文件不存在"));
    }
    // Fetched after the files are known to be good, so a refused request does not build the
    // event's lists.
    EventResources &resources = eventLocked(eventId);
    // The newest first, as the list shows what was added last at its top.
    for (File file : *files) {
        // Records who added the file; deleteResourceReply() later lets this user remove it without
        // being the owner.
        file.accountId = writer;
        resources.courseware.prepend(file);
    }
    return json({{"status", 1}, {"msg", QStringLiteral("上传成功")}});
}

LoopbackServer::Reply ResourceData::publishHomeworkReply(const LoopbackServer::Request &request) {
    const QString eventId = request.value(QStringLiteral("eventId"));
    bool sessionRefused = false;
    // Leaves `activityMembers` at its default of false, so publishing is for the owner alone, even
    // in an activity.
    const QString refusal =
        ownerRefusal(request, eventId, QStringLiteral("只有创建者可以发布作业"), &sessionRefused);
    if (sessionRefused) {
        return DevSessions::refusal();
    }
    if (!refusal.isEmpty()) {
        return resourceDataRefuse(refusal);
    }
    const QString title = request.value(QStringLiteral("title"));
    // Trimming serves this test alone; the title is stored as it was sent, with its outer spaces.
    if (title.trimmed().isEmpty()) {
        return resourceDataRefuse(QStringLiteral("标题不能为空"));
    }
    const std::lock_guard lock(mutex_);
    const std::optional<QList<File>> files = uploadedFiles(request);
    // Homework without files is allowed, so only a failed lookup is refused and not an empty list.
    if (!files) {
        return resourceDataRefuse(QStringLiteral("文件不存在"));
    }
    EventResources &resources = eventLocked(eventId);
    Title homework;
    homework.titleId = QString::number(nextId_++);
    homework.title = title;
    homework.description = request.value(QStringLiteral("description"));
    homework.uploadTime = today_.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                          QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    homework.files = *files;
    // Appended, so titles run from oldest to newest, the other way round from added courseware.
    resources.homework.append(homework);
    return json({{"status", 1}, {"msg", QStringLiteral("发布成功")}});
}

LoopbackServer::Reply ResourceData::videoReply(const LoopbackServer::Request &request) {
    // The requested path must lie in the upload folder, although it merely decides whether to
    // answer: the file it names is not opened and need not exist.
    if (!LoopbackServer::pathInFolder(uploadDir_, request.endpoint)) {
        return LoopbackServer::notFound();
    }
    static const QStringList kVideoSuffixes{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                            QStringLiteral("3gp"), QStringLiteral("avi")};
    // The suffix is compared in lower case, so "CLIP.MP4" is accepted too. A path with another
    // suffix, or none, is answered as not found.
    if (!kVideoSuffixes.contains(QFileInfo(request.endpoint).suffix().toLower())) {
        return LoopbackServer::notFound();
    }
    // Every video plays the committed sample clip, at full speed: the slow serving of the files
    // is for the download progress, and a player would stall on it.
    return LoopbackServer::fileReply(request, QDir(uploadDir_).filePath(QStringLiteral("demo.mp4")), "video/mp4");
}
