/*
 * Sends the trade post requests and turns their JSON replies into one shared record, dataDict_. A
 * request method gives the network handle a lambda that parses the reply into that record and then
 * calls the screen's callback with a reference to it, so a later answer overwrites what an earlier
 * one left. The methods differ in when they clear the record, which decides what old content a
 * callback can still see. The static helpers keep no state: they parse replies, build the photo
 * parameter of a save, order photos and compare form contents.
 */
#include "trade/release/QX_TradeMyReleaseServer.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {
// uploadedPath() demands this mark and filePathParameter() cuts behind it. The two must keep using
// the same text, or photos accepted as stored would drop out of the saved post.
const QString kUploadMark = QStringLiteral("upload/");

QString statusText(const QJsonValue &reply) { return QString::number(QX_ReplyEnvelope(reply).status()); }

bool filled(const QString &text) { return QX_ObjectJudge::isExistWithString(text); }
}  // namespace

std::unique_ptr<QX_TradeMyReleaseServer> QX_TradeMyReleaseServer::defaultReleaseServer() {
    return std::make_unique<QX_TradeMyReleaseServer>();
}

QList<QX_SchoolEntity> QX_TradeMyReleaseServer::loadAllSchoolWithKeyword(const QString &keyword) {
    // The database is prepared on the first search only; later searches reuse the pointer. It is
    // the shared manager, so this class never deletes it.
    if (!sqliteManger_) {
        sqliteManger_ = QX_SqliteManager::shareSqliteManager();
        sqliteManger_->createDataBase();
    }
    return sqliteManger_->selectSchoolDataWithSchoolName(keyword);
}

// Wraps the caller's callback so that an empty one may be passed: calling an empty std::function
// would throw.
QX_NetworkHandle::Fail QX_TradeMyReleaseServer::failure(Failed failed) {
    return [failed = std::move(failed)] {
        if (failed) {
            failed();
        }
    };
}

void QX_TradeMyReleaseServer::readPlaceSearch(const QJsonValue &reply, QX_TradeReleaseAnswer &answer) {
    const QJsonObject object = reply.toObject();
    const QJsonValue total = object.value(QStringLiteral("total"));
    // The count may come as a number or as text, so 12 and "12" both give "12"; a missing total or
    // one of another type gives "0".
    const qint64 count = total.isDouble() ? TextNumber::truncatedValue(total.toDouble())
                                          : (total.isString() ? TextNumber::integerValue(total.toString()) : 0);
    answer.total = QString::number(count);
    // With a count of 0 the results field is not touched. It is absent then only because
    // requestSchoolAddsDataWithUrl() cleared the record before sending.
    if (count != 0) {
        answer.results = QX_ReplyEnvelope::records<QX_TradeSchoolAddsEntity>(object.value(QStringLiteral("results")));
    }
}

void QX_TradeMyReleaseServer::requestSchoolAddsDataWithUrl(const QString &url, Answered success, Failed failed) {
    dataDict_.clear();
    network()->JSONDataWithUrl(
        url,
        [this, success = std::move(success)](const QJsonValue &reply) {
            readPlaceSearch(reply, dataDict_);
            if (success) {
                success(dataDict_);
            }
        },
        failure(std::move(failed)));
}

// Does not clear the record, so fields left by earlier answers stay beside the new status and
// sellData. Both of these are overwritten on every reply that arrives.
void QX_TradeMyReleaseServer::requestReleaseMySellWithUrl(const QString &url, Answered success, Failed failed) {
    network()->JSONDataWithUrl(
        url,
        [this, success = std::move(success)](const QJsonValue &reply) {
            dataDict_.status = statusText(reply);
            dataDict_.sellData = QX_TradeReleaseSellEntity::fromReply(QX_ReplyEnvelope(reply).data());
            if (success) {
                success(dataDict_);
            }
        },
        failure(std::move(failed)));
}

std::optional<QString> QX_TradeMyReleaseServer::uploadedPath(const QJsonValue &reply) {
    const QX_ReplyEnvelope envelope(reply);
    const QString msg = envelope.msg();
    // Both conditions are needed: a success status with some other message text would otherwise be
    // taken for a photo address.
    if (!envelope.isSuccess() || !msg.contains(kUploadMark)) {
        return std::nullopt;
    }
    return msg;
}

void QX_TradeMyReleaseServer::uploadReleaseSellImgWithUrl(const QString &url, const QX_FormParameters &parameter,
                                                          const QByteArray &fileData, const QString &name,
                                                          const QString &fileName, const QString &fileType,
                                                          qint32 index, Uploaded success, Failed failed) {
    // `failed` is copied, not moved, because two paths need it: a reply that stored nothing, and a
    // request that got no usable reply at all.
    network()->postUploadWithUrlFileData(
        url, parameter, fileData, name, fileName, fileType,
        [this, index, success = std::move(success), failed](const QJsonValue &reply) {
            const std::optional<QString> path = uploadedPath(reply);
            // An answer that stored nothing leaves dataDict_.msg as it was, so msg can still hold
            // the address of an earlier photo.
            if (!path) {
                if (failed) {
                    failed();
                }
                return;
            }
            dataDict_.msg = *path;
            if (success) {
                // The index was captured when the request was sent. Answers of a batch may arrive
                // in another order, and the index is what still ties each address to its photo.
                success(dataDict_, index);
            }
        },
        failure(failed));
}

// Shared path of the delete and save requests. With clearFirst the record is already empty while
// the request runs and stays so if it fails; without it, a failure leaves the previous content in
// place.
void QX_TradeMyReleaseServer::statusRequest(const QString &url, const QX_FormParameters &parameter, bool clearFirst,
                                            Answered success, Failed failed) {
    if (clearFirst) {
        dataDict_.clear();
    }
    network()->postJSONWithUrl(
        url, parameter,
        [this, success = std::move(success)](const QJsonValue &reply) {
            // Cleared again on arrival, whatever clearFirst was, since other requests may have
            // filled the record in the meantime. The callback therefore sees a status and nothing
            // else.
            dataDict_.clear();
            dataDict_.status = statusText(reply);
            if (success) {
                success(dataDict_);
            }
        },
        failure(std::move(failed)));
}

void QX_TradeMyReleaseServer::uploadDeleteSellImgWithUrl(const QString &url, const QX_FormParameters &parameter,
                                                         Answered success, Failed failed) {
    statusRequest(url, parameter, false, std::move(success), std::move(failed));
}

void QX_TradeMyReleaseServer::deleteSellImgDetached(const QString &url, const QX_FormParameters &parameter) {
    // Static and with empty callbacks, so it touches neither dataDict_ nor this object's handle
    // and does not depend on a service object staying alive.
    QX_NetworkHandle::postJSONWithUrlDetached(url, parameter, {}, {});
}

void QX_TradeMyReleaseServer::uploadReleaseSellWithUrl(const QString &url, const QX_FormParameters &parameter,
                                                       Answered success, Failed failed) {
    statusRequest(url, parameter, false, std::move(success), std::move(failed));
}

void QX_TradeMyReleaseServer::uploadReleaseBuyWithUrl(const QString &url, const QX_FormParameters &parameter,
                                                      Answered success, Failed failed) {
    statusRequest(url, parameter, true, std::move(success), std::move(failed));
}

void QX_TradeMyReleaseServer::requestReleaseMyBuyDataWithUrl(const QString &url, Answered success, Failed failed) {
    // Clearing here means that a failed load leaves no post of an earlier request in the record.
    dataDict_.clear();
    network()->JSONDataWithUrl(
        url,
        [this, success = std::move(success)](const QJsonValue &reply) {
            dataDict_.data = QX_TradeReleaseBuyEntity::fromReply(QX_ReplyEnvelope(reply).data());
            if (success) {
                success(dataDict_);
            }
        },
        failure(std::move(failed)));
}

QString QX_TradeMyReleaseServer::filePathParameter(const QList<QX_TradeReleaseImgEntity> &photos) {
    QStringList parts;
    for (const QX_TradeReleaseImgEntity &photo : photos) {
        const qsizetype at = photo.filePath.indexOf(kUploadMark);
        // Only stored photos reach a form; a path without the mark is never sent.
        if (at >= 0) {
            // Keeps what follows the mark: in "x/upload/2/a.jpg" the mark starts at 2 and is 7
            // long, so the part from 9 on, "2/a.jpg", is sent.
            parts << photo.filePath.mid(at + kUploadMark.size());
        }
    }
    return parts.join(QLatin1Char(','));
}

QList<QX_TradeReleaseImgEntity> QX_TradeMyReleaseServer::sortArray(const QList<QX_TradeReleaseImgEntity> &photos) {
    QList<QX_TradeReleaseImgEntity> sorted = photos;
    // Indexes 2, 0, 1 come out as 0, 1, 2. The sort is stable, so photos with equal indexes keep
    // the order they had in the list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QX_TradeReleaseImgEntity &a, const QX_TradeReleaseImgEntity &b) { return a.index < b.index; });
    return sorted;
}

// One filled text or one photo is enough. The place and the coordinates are not looked at, so they
// alone do not count as content.
bool QX_TradeMyReleaseServer::isSubmitMySell(const QX_TradeReleaseSellEntity &sell) {
    for (const QString *text : {&sell.commodityName, &sell.price, &sell.commodityCategory, &sell.quality, &sell.school,
                                &sell.address, &sell.introduce}) {
        if (filled(*text)) {
            return true;
        }
    }
    return sell.cimmodityImgList && !sell.cimmodityImgList->isEmpty();
}

bool QX_TradeMyReleaseServer::isModifyMySell(const QX_TradeReleaseSellEntity &oldSell,
                                             const QX_TradeReleaseSellEntity &newSell) {
    // A text absent from the loaded post equals no text of the form (a null and an empty text
    // compare equal).
    if (oldSell.commodityName != newSell.commodityName || oldSell.price != newSell.price ||
        oldSell.commodityCategory != newSell.commodityCategory || oldSell.quality != newSell.quality ||
        oldSell.school != newSell.school || oldSell.address != newSell.address ||
        oldSell.introduce != newSell.introduce) {
        return true;
    }
    // An absent list and an empty one count as the same, so a post loaded without photos matches a
    // form without photos.
    const QList<QX_TradeReleaseImgEntity> oldImg = oldSell.cimmodityImgList.value_or(QList<QX_TradeReleaseImgEntity>());
    const QList<QX_TradeReleaseImgEntity> newImg = newSell.cimmodityImgList.value_or(QList<QX_TradeReleaseImgEntity>());
    // The sizes must be compared first: isChangedImgOld() walks the old list only, so old [x]
    // against new [x, y] would pass as equal there.
    if (oldImg.size() != newImg.size()) {
        return true;
    }
    // The helper returns true when the photos match, hence the negation.
    return !isChangedImgOld(oldImg, newImg);
}

// Compares sorted copies of the paths, so moving photos around is no change, and index and imgId
// play no part. Repeated paths count: [p, p, q] and [p, q, q] differ at the second position and
// give false.
bool QX_TradeMyReleaseServer::isChangedImgOld(const QList<QX_TradeReleaseImgEntity> &oldImg,
                                              const QList<QX_TradeReleaseImgEntity> &newImg) {
    auto paths = [](const QList<QX_TradeReleaseImgEntity> &photos) {
        QStringList out;
        for (const QX_TradeReleaseImgEntity &photo : photos) {
            out << photo.filePath;
        }
        out.sort();
        return out;
    };
    const QStringList a = paths(oldImg);
    const QStringList b = paths(newImg);
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (i >= b.size() || a.at(i) != b.at(i)) {
            return false;
        }
    }
    return true;
}

// Like isSubmitMySell() but for a form without photos; place and coordinates are again left out.
bool QX_TradeMyReleaseServer::isSubmitMyBuy(const QX_TradeReleaseBuyEntity &buy) {
    for (const QString *text : {&buy.commodityName, &buy.price, &buy.commodityCategory, &buy.school, &buy.address,
                                &buy.commodityDetails}) {
        if (filled(*text)) {
            return true;
        }
    }
    return false;
}

// Plain text comparison, so a changed space or letter case already counts as a modification. A
// field added to the form must be added here too, or edits to it go unnoticed.
bool QX_TradeMyReleaseServer::isModifyMyBuy(const QX_TradeReleaseBuyEntity &oldBuy,
                                            const QX_TradeReleaseBuyEntity &newBuy) {
    return oldBuy.commodityName != newBuy.commodityName || oldBuy.price != newBuy.price ||
           oldBuy.commodityCategory != newBuy.commodityCategory || oldBuy.school != newBuy.school ||
           oldBuy.address != newBuy.address || oldBuy.commodityDetails != newBuy.commodityDetails;
}
