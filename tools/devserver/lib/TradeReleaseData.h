#pragma once

#include "tools/devserver/lib/LoopbackServer.h"
#include "tools/devserver/lib/TradeData.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

// Releasing and editing posts on the development server's trade module:
// "addbuy.json" / "addsell.json" put a new post of the acting user at the top of its list,
// "updatebuy.json" / "updatesell.json" change one of the acting user's own posts (another user's
// post, or an unknown one, is refused). "uploadTradeImg.json" keeps a photo in the file store and
// answers its address (holding "upload/"); a sell post takes as "filePath" only its own photos and
// the photos its user uploaded in this run, and an update replaces the post's photos by that list.
// "delattachment.json" removes a photo of the acting user's own post. The posts live in TradeData
// for the run. A new post carries its author's name as its contact (an ask-to-buy post the name
// its form sent, when it sent one).
class TradeReleaseData final {
public:
    using Reply = LoopbackServer::Reply;
    using Request = LoopbackServer::Request;
    using Now = std::function<QDateTime()>;
    // A user's name as the account shows it (empty when unknown).
    using AuthorName = std::function<QString(const QString &userId)>;

    explicit TradeReleaseData(TradeData &trade, Now now = [] { return QDateTime::currentDateTime(); });
    void install(LoopbackServer &server);
    void setAuthorNames(AuthorName names) { authorName_ = std::move(names); }

    [[nodiscard]] Reply addBuyReply(const Request &request);
    [[nodiscard]] Reply updateBuyReply(const Request &request);
    [[nodiscard]] Reply uploadReply(const Request &request);
    [[nodiscard]] Reply addSellReply(const Request &request);
    [[nodiscard]] Reply updateSellReply(const Request &request);
    [[nodiscard]] Reply deleteAttachmentReply(const Request &request);
    // The map host's place search for the release forms' address chooser: for the name of a school
    // of the posts, places of that school around the posts' address and coordinates (for
    // 西安交通大学 more than one page of 20); none for any other name.
    [[nodiscard]] Reply placeSearchReply(const Request &request);

private:
    // The file store paths of a save's "filePath" (the parts after "upload/"), each either one of
    // `own` (the post's photos) or uploaded by `user` in this run; nothing when one is neither.
    [[nodiscard]] std::optional<QStringList> photosOf(const Request &request, const QString &user,
                                                      const QStringList &own);
    void takeUploads(const QString &user, const QStringList &paths);
    [[nodiscard]] QString newPhotoId();
    [[nodiscard]] QString authorNameOf(const QString &userId) const;

    TradeData &trade_;
    Now now_;
    AuthorName authorName_;
    std::mutex mutex_;
    QHash<QString, QSet<QString>> uploads_;  // user -> store paths uploaded in this run, not yet attached
    int nextPhoto_ = 1;
};
