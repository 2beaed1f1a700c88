#pragma once

#include "core/net/QX_FormParameters.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "launcher/QX_DirectRoot.h"
#include "trade/release/QX_TradeReleaseEntities.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QX_SqliteManager;

// What the release service's last answers left: every success callback receives this very
// record (not a copy), so a caller takes what it needs during its callback.
struct QX_TradeReleaseAnswer {
    std::optional<QString> status;  // decimal text
    std::optional<QString> msg;     // an upload's stored photo address
    std::optional<QString> total;   // a place search's count, decimal text
    std::optional<QList<QX_TradeSchoolAddsEntity>> results;
    std::optional<QX_TradeReleaseSellEntity> sellData;
    std::optional<QX_TradeReleaseBuyEntity> data;

    void clear() { *this = QX_TradeReleaseAnswer(); }
};

// The requests of the screens that release and edit trade posts and of their school and address
// choosers, the school search of the reference database, the ordering of an uploaded batch of
// photos and the comparisons that decide whether leaving a form needs the discard question.
// The screens build the URLs and parameters; the service sends them on its own handle and
// answers on the main thread. Failure callbacks take nothing.
//
// `defaultReleaseServer` makes a new object on every call; a screen holds one for its lifetime.
// Destroying the object drops the answers still due.
class QX_TradeMyReleaseServer final : public QX_DirectRoot {
public:
    using Failed = std::function<void()>;
    using Answered = std::function<void(const QX_TradeReleaseAnswer &dataDict)>;
    using Uploaded = std::function<void(const QX_TradeReleaseAnswer &dataDict, qint32 index)>;

    [[nodiscard]] static std::unique_ptr<QX_TradeMyReleaseServer> defaultReleaseServer();

    [[nodiscard]] const QX_TradeReleaseAnswer &dataDict() const { return dataDict_; }

    // The schools whose name contains the keyword, in database order ("%" and "_" are plain
    // characters there).
    [[nodiscard]] QList<QX_SchoolEntity> loadAllSchoolWithKeyword(const QString &keyword);

    // The place search: "total" always (a missing one as "0"), "results" only for a non-zero total.
    void requestSchoolAddsDataWithUrl(const QString &url, Answered success, Failed failed);
    // The sell post to edit: "status" and "sellData" whatever the status (the screen judges it).
    void requestReleaseMySellWithUrl(const QString &url, Answered success, Failed failed);
    // One photo of a batch; the success callback also gets the index passed in. Only an answer
    // with status 1 whose "msg" is an address holding "upload/" stored the photo: any other
    // answer reaches `failed`, so no other text can end up in a post's "filePath".
    void uploadReleaseSellImgWithUrl(const QString &url, const QX_FormParameters &parameter,
                                     const QByteArray &fileData, const QString &name, const QString &fileName,
                                     const QString &fileType, qint32 index, Uploaded success, Failed failed);
    // "delattachment.json", "addsell.json"/"updatesell.json" and "addbuy.json"/"updatebuy.json":
    // "status" of the answer (the screens test it).
    void uploadDeleteSellImgWithUrl(const QString &url, const QX_FormParameters &parameter, Answered success,
                                    Failed failed);
    // A "delattachment.json" whose answer nobody reads, sent for a screen that leaves at once: it
    // goes out on a handle of its own, which lives until the answer has come (whoever is signed in
    // then) or the application ends.
    static void deleteSellImgDetached(const QString &url, const QX_FormParameters &parameter);
    void uploadReleaseSellWithUrl(const QString &url, const QX_FormParameters &parameter, Answered success,
                                  Failed failed);
    void uploadReleaseBuyWithUrl(const QString &url, const QX_FormParameters &parameter, Answered success,
                                 Failed failed);
    // The ask-to-buy post to edit under "data" ("status" is not read).
    void requestReleaseMyBuyDataWithUrl(const QString &url, Answered success, Failed failed);

    // The parsed parts of the replies, for the service and the fuzz target.
    static void readPlaceSearch(const QJsonValue &reply, QX_TradeReleaseAnswer &answer);
    // The stored photo's address of an upload reply, or nothing when the photo was not stored.
    [[nodiscard]] static std::optional<QString> uploadedPath(const QJsonValue &reply);

    // "filePath" of a save: each photo's address after its first "upload/", joined by ",".
    [[nodiscard]] static QString filePathParameter(const QList<QX_TradeReleaseImgEntity> &photos);
    // A completed batch in ascending index order.
    [[nodiscard]] static QList<QX_TradeReleaseImgEntity> sortArray(const QList<QX_TradeReleaseImgEntity> &photos);
    // Whether a new sell form holds anything worth asking about before leaving.
    [[nodiscard]] static bool isSubmitMySell(const QX_TradeReleaseSellEntity &sell);
    // Whether the sell form differs from the post loaded for editing.
    [[nodiscard]] static bool isModifyMySell(const QX_TradeReleaseSellEntity &oldSell,
                                             const QX_TradeReleaseSellEntity &newSell);
    // Whether two photo lists of the same length hold the same photos, in any order.
    [[nodiscard]] static bool isChangedImgOld(const QList<QX_TradeReleaseImgEntity> &oldImg,
                                              const QList<QX_TradeReleaseImgEntity> &newImg);
    [[nodiscard]] static bool isSubmitMyBuy(const QX_TradeReleaseBuyEntity &buy);
    [[nodiscard]] static bool isModifyMyBuy(const QX_TradeReleaseBuyEntity &oldBuy,
                                            const QX_TradeReleaseBuyEntity &newBuy);

private:
    void statusRequest(const QString &url, const QX_FormParameters &parameter, bool clearFirst, Answered success,
                       Failed failed);
    [[nodiscard]] static QX_NetworkHandle::Fail failure(Failed failed);

    QX_TradeReleaseAnswer dataDict_;
    QX_SqliteManager *sqliteManger_ = nullptr;
};
