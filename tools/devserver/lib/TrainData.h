#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

// The training module "lomira-train-mobile2" on the development server: a computed set of courses
// given by the jobs module's companies (so "companydetails.json" of the jobs module answers for
// their organisations), most of them in 西安市's districts and a few in other cities of the
// reference database, across prices, the four class types and start dates counted from the run's
// start; some have ended. Every third course has a trial video whose address, once the app has
// rewritten it to "lomira-video/…", plays the committed sample clip; every other course names the
// other sample account as its contact, the rest none (the app dials the organisation).
//
// "searchtrain.json" filters by keyword, area code (the area and every area below it), class type
// and start time, sorts by price and pages; "querycoursedetails.json" counts a view and answers
// with the asking user's booking and collection. Every user's bookings ("addoperate.json" type 3,
// "queryenroll.json") and collections ("addoperate.json" type 2 answering the new collection's id
// in "msg", "deloperate.json" by that id, "querycollect.json") are kept for the run under a lock.
// The acting user is the session's ("cert"): a request naming another user is refused.
class TrainData final {
public:
    static constexpr const char *kModule = "lomira-train-mobile2";
    static constexpr int kPageSizeLimit = 50;

    struct Course {
        QString courseId;
        QString courseName;
        QString companyId;
        QString companyName;
        QString companyTel;
        QString areaCode;  // the district's (6 digits)
        int price = 0;     // yuan
        int classType = 1; // 1 全日制, 2 周末班, 3 晚班, 4 业余班
        QDateTime beginTime;
        bool ended = false;
        bool hasVideo = false;
        bool hasContact = false;
        int views = 0;
        QString teacherName;
        QString courseType;
        QString industry;
        QString enrollment;
        QString classHour;
        QString classroom;
        QString courseDetail;
    };
    using Now = std::function<QDateTime()>;

    explicit TrainData(std::shared_ptr<DevSessions> sessions, int count = 40,
                       Now now = [] { return QDateTime::currentDateTime(); });

    void install(LoopbackServer &server);

    [[nodiscard]] QList<Course> courses() const;
    // The courses a search names, in the order the list shows them, before paging. Empty or
    // unknown codes do not filter; price "1" sorts from low to high, "2" from high to low.
    [[nodiscard]] QList<Course> search(const QString &keyWord, const QString &city, const QString &price,
                                       const QString &classType, const QString &classTime) const;
    // The trial video's address as the course detail gives it (below the server's base URL).
    [[nodiscard]] static QString videoPath(const QString &baseUrl, const QString &courseId);

private:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;
    struct Kept {
        QString id;  // the booking's or the collection's own id
        QString courseId;
        QDateTime when;
    };

    [[nodiscard]] Reply searchReply(const Request &request) const;
    [[nodiscard]] Reply detailReply(const Request &request);
    [[nodiscard]] Reply keptListReply(const Request &request, bool bookings) const;
    [[nodiscard]] Reply addReply(const Request &request);
    [[nodiscard]] Reply removeReply(const Request &request);
    [[nodiscard]] QJsonObject rowObject(const Course &course) const;
    // With mutex_ held.
    [[nodiscard]] const Course *courseLocked(const QString &courseId) const;
    [[nodiscard]] const Kept *keptLocked(const QHash<QString, QList<Kept>> &kept, const QString &user,
                                         const QString &courseId) const;

    std::shared_ptr<DevSessions> sessions_;
    Now now_;
    QDateTime start_;
    LoopbackServer *server_ = nullptr;
    mutable std::mutex mutex_;
    QList<Course> courses_;
    QHash<QString, QList<Kept>> bookings_;     // user -> newest first
    QHash<QString, QList<Kept>> collections_;  // user -> newest first
    int nextId_ = 1;
};
