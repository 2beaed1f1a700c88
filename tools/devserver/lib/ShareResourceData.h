#pragma once

#include "tools/devserver/lib/LoopbackServer.h"

#include <QList>
#include <QString>
#include <functional>

// The public (shared) teaching resources of the development server: a fixed catalogue of courses'
// files that the schedule module lists by course name, 20 to a page, and attaches to an event, and
// the share module's detail of one resource. The files are the sample files the courseware uses.
class ShareResourceData final {
public:
    static constexpr const char *kScheduleModule = "lomira-schedule-mobile2";
    static constexpr const char *kShareModule = "lomira-share-mobile2";

    struct Resource {
        QString resourceId;
        QString courseName;
        QString school;
        QString teacherName;
        QString fileName;
        QString endpoint;  // "upload/…" under the file module
        QString sample;    // the sample file it is drawn from
        QString introduce;
        QString uploadTime;
    };
    // Attaches the resources to the event for the user; status 1, or 0 with the refusal's text.
    using Attach = std::function<QString(const QString &eventId, const QString &accountId,
                                         const QList<Resource> &resources)>;

    explicit ShareResourceData(Attach attach);

    void install(LoopbackServer &server);

    [[nodiscard]] const QList<Resource> &catalogue() const { return catalogue_; }

    [[nodiscard]] LoopbackServer::Reply listReply(const LoopbackServer::Request &request) const;
    [[nodiscard]] LoopbackServer::Reply attachReply(const LoopbackServer::Request &request) const;
    [[nodiscard]] LoopbackServer::Reply detailReply(const LoopbackServer::Request &request) const;

private:
    [[nodiscard]] QString address(const QString &endpoint) const;

    QList<Resource> catalogue_;
    Attach attach_;
    LoopbackServer *server_ = nullptr;
};
