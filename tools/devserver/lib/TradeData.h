#pragma once

#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class FileStore;

// The second-hand trade module "lomira-trade-mobile2" on the development server, kept in memory
// for the run. Its posts start from data/lomira-trade-mobile2/trade-sample.json: sell posts with
// their photos (put into the file store at start) and ask-to-buy posts, by both sample accounts,
// dated so many days before `today`; one listed sell post answers its detail as removed. The
// lists page by "typeId", "place" (an area code and every area below it) and "pageNow"; the
// details count their views and carry the asking user's collection; "addcollection.json" and
// "delcollection.json" change the collections. The two searches ("querycommodityseach.json" by
// school, "querycommodityseachv7.json" by distance) filter the same posts by type, area, school,
// category, a keyword in the name and the post's distance from the user (1, 3 or 5 km), order
// them by price or time and page them.
//
// The acting user is the session's ("cert"): a list or detail answers for that user, a collection
// is added for that user, and a collection id that is not theirs is refused as unknown.
class TradeData final {
public:
    static constexpr const char *kModule = "lomira-trade-mobile2";

    TradeData(const QString &dataDir, std::shared_ptr<DevSessions> sessions, FileStore *files,
              QDate today = QDate::currentDate());
    void install(LoopbackServer &server);

    struct Post {
        QString id;
        QString userId;
        QString name;
        QString price;
        QString category;
        QString quality;     // sell posts
        QString details;     // the description
        QString realName;
        QString school;
        QString address;
        QString place;
        QString distance;
        QString publishTime; // "yyyy-MM-dd HH:mm:ss"
        QStringList photos;  // file store paths, sell posts
        QStringList photoIds;  // the attachment id of each photo, in step with `photos`
        int views = 0;
        // Where the school is, in degrees, as the last save with a usable pair sent it; the edit
        // loads answer it so that an edit saves the place again.
        struct Coordinates {
            double latitude = 0;
            double longitude = 0;
        };
        std::optional<Coordinates> coordinates;
        // A pair of decimal texts as coordinates: none unless both are numbers in range and not
        // both 0 (what the forms send when no place was chosen).
        [[nodiscard]] static std::optional<Coordinates> coordinatesOf(const QString &latitude,
                                                                      const QString &longitude);
    };
    struct Collection {
        QString id;
        QString userId;
        QString typeId;  // "1" sell, "2" ask-to-buy
        QString postId;
    };
    [[nodiscard]] QList<Collection> collections() const;

    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;
    [[nodiscard]] Reply listReply(const Request &request) const;
    [[nodiscard]] Reply detailReply(const Request &request, bool sell);
    [[nodiscard]] Reply searchReply(const Request &request, bool byDistance) const;
    [[nodiscard]] Reply addCollectionReply(const Request &request);
    [[nodiscard]] Reply deleteCollectionReply(const Request &request);

    // For the module's other routes (releasing and editing posts): the acting user of a request,
    // and `change` run on the posts (newest first) with the lock held.
    [[nodiscard]] QString actingUserOf(const Request &request, Reply *refusal) const { return actingUser(request, refusal); }
    [[nodiscard]] FileStore *files() const { return files_; }
    void changePosts(const std::function<void(QList<Post> &sells, QList<Post> &buys)> &change);

private:
    // The user's own posts and collections work on the same posts.
    friend class TradeMineData;

    // The acting user of a request, or empty (the reply to give in `refusal`).
    [[nodiscard]] QString actingUser(const Request &request, Reply *refusal) const;
    [[nodiscard]] QString photoAddress(const QString &path) const;
    [[nodiscard]] QJsonObject rowObject(const Post &post, bool sell) const;
    // Page `page` of `matching` as a list answer.
    [[nodiscard]] Reply pageReply(const QList<Post> &matching, bool sell, int page, int size) const;
    // The id of `userId`'s collection of that post, empty when none; mutex held.
    [[nodiscard]] QString collectionOfLocked(const QString &userId, const QString &typeId, const QString &postId) const;

    std::shared_ptr<DevSessions> sessions_;
    FileStore *files_ = nullptr;
    LoopbackServer *server_ = nullptr;
    mutable std::mutex mutex_;
    QList<Post> sells_;  // newest first
    QList<Post> buys_;
    QSet<QString> removed_;
    QList<Collection> collections_;
    int nextCollection_ = 1;
};
