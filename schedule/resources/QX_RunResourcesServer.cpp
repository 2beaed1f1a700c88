/*
 * Sends the requests for event resources and homework, and turns the replies into records for the
 * caller's callbacks. Requests take a ready URL, and the builders at the end make such URLs and
 * the POST forms. Most writes and the detail queries go through QX_ReplyEnvelope::handlers, while
 * lists, attaching and the open/download log read the reply themselves. The reply lambdas hold
 * copies of the callbacks and never the server object. The search history is separate: it lives in
 * UserDefaults under a key made from the signed-in user's id.
 */
#include "schedule/resources/QX_RunResourcesServer.h"

#include "core/AppDelegate.h"
#include "core/RecordFill.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/UserDefaults.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>

namespace {

// Gives a decimal text whatever arrives: 3 and "3" both give "3", and a missing value gives "0",
// so the page fields of a list result are not left empty.
QString runResSrvIntegerText(const QJsonValue &value) {
    return QString::number(runResIntegerValue(value));
}

// The one presence test for ids, form values and search words in this file, so they all follow the
// same rule.
bool runResSrvPresent(const QString &text) {
    return QX_ObjectJudge::isExistWithString(QVariant(text));
}

// Reads a list reply shaped as "page" plus "data.list". The status is copied as text and not
// judged, so a refused reply also produces a result. Missing objects read as empty ones, which
// gives page numbers of "0" and no rows.
template <typename Record>
QX_RunResListResult<Record> runResSrvListResult(const QJsonObject &reply) {
    QX_RunResListResult<Record> result;
    const QX_ReplyEnvelope envelope(reply);
    result.status = QString::number(envelope.status());
    result.msg = envelope.msg();
    const QJsonObject page = reply.value(QStringLiteral("page")).toObject();
    result.pageNow = runResSrvIntegerText(page.value(QStringLiteral("pageNo")));
    // totalCount is filled from the key "pageCount", so the two names have to be read together.
    result.totalCount = runResSrvIntegerText(page.value(QStringLiteral("pageCount")));
    const QJsonArray list =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("list")).toArray();
    for (const QJsonValue &row : list) {
        // Anything in the list that is not an object is skipped, and hasData is set from the rows
        // kept: a list holding only null counts as having no data.
        if (row.isObject()) {
            result.data.append(Record::fromReply(row.toObject()));
        }
    }
    result.hasData = !result.data.isEmpty();
    return result;
}

// Gives an empty id when there is no application delegate; searchHistoryKeyForUser then decides
// whether that id can have a history.
QString runResSrvSignedInUser() {
    const AppDelegate *session = AppDelegate::shared();
    return session ? session->idUser : QString();
}

}  // namespace

const QString QX_RunResourcesServer::kNetworkFailure = QStringLiteral("网络异常");
const QString QX_RunResourcesServer::kRequestFailure = QStringLiteral("数据请求失败！");
const QString QX_RunResourcesServer::kCountRefused = QStringLiteral("参数异常！");
// Only the first part of the stored key. Changing it would leave the histories already saved on a
// device unread.
const QString QX_RunResourcesServer::kSearchHistoryKey = QStringLiteral("resSearchArr");

QX_RunResourcesServer::QX_RunResourcesServer() = default;

QX_RunResourcesServer::~QX_RunResourcesServer() = default;

// Each call makes a new server, owned by the caller.
std::unique_ptr<QX_RunResourcesServer> QX_RunResourcesServer::defaultResourcesServer() {
    return std::make_unique<QX_RunResourcesServer>();
}

// ---- Lists -------------------------------------------------------------------------------------

template <typename Record>
void QX_RunResourcesServer::requestList(const QString &url,
                                        std::function<void(const QX_RunResListResult<Record> &)> success,
                                        RequestFailed failed) {
    // Both callbacks are copied into the reply lambda, because a reply can end either way: an
    // object goes to success, anything else to failed, just as a request that fails does. Failure
    // carries no text here. An empty std::function is tested before the call, since calling one
    // throws std::bad_function_call.
    network().JSONDataWithUrl(
        url,
        [success, failed](const QJsonValue &reply) {
            if (!reply.isObject()) {
                if (failed) {
                    failed();
                }
                return;
            }
            if (success) {
                success(runResSrvListResult<Record>(reply.toObject()));
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

// This list request and the two after it differ only in the record type whose fromReply reads the
// rows. Success also runs for a reply that the server refused, so the caller has to look at
// result.status before trusting an empty list.
void QX_RunResourcesServer::requestEventResourcesDataWithUrl(const QString &url, ResourcesList success,
                                                             RequestFailed failed) {
    requestList<QX_RunResourcesEntity>(url, std::move(success), std::move(failed));
}

void QX_RunResourcesServer::requestClassHomeworkDataWithUrl(const QString &url, HomeworkList success,
                                                            RequestFailed failed) {
    requestList<QX_RunResHomeworkEntity>(url, std::move(success), std::move(failed));
}

void QX_RunResourcesServer::requestShareResDataWithUrl(const QString &url, ShareResList success,
                                                       RequestFailed failed) {
    requestList<QX_RunSelectShareResEntity>(url, std::move(success), std::move(failed));
}

// ---- Uploads and writes ------------------------------------------------------------------------

void QX_RunResourcesServer::upload(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                   const QByteArray &fileData, const QString &name, const QString &fileName,
                                   const QString &fileType, UploadData success, Failed failed,
                                   const QString &requestFailure) {
    // The envelope gives a pair of callbacks that fit the network call. The success one here
    // unwraps the reply's data object for the caller, and requestFailure is the failure text
    // handed to the envelope.
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        requestFailure,
        [success](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(envelope.dataObject());
            }
        },
        failed);
    network().postUploadWithUrlFileData(url, parameter, fileData, name, fileName, fileType, handlers.success,
                                        handlers.fail);
}

void QX_RunResourcesServer::uploadResourcesImgWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                                      const QByteArray &fileData, const QString &name,
                                                      const QString &fileName, const QString &fileType,
                                                      UploadData success, Failed failed) {
    // Differs from the homework upload only in the failure text: an empty one here,
    // kNetworkFailure there.
    upload(url, parameter, fileData, name, fileName, fileType, std::move(success), std::move(failed), QString());
}

void QX_RunResourcesServer::uploadHomeworkImgWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                                     const QByteArray &fileData, const QString &name,
                                                     const QString &fileName, const QString &fileType,
                                                     UploadData success, Failed failed) {
    upload(url, parameter, fileData, name, fileName, fileType, std::move(success), std::move(failed),
           kNetworkFailure);
}

void QX_RunResourcesServer::uploadResourcesDataWithUrl(const QString &url,
                                                       const QX_NetworkHandle::Parameters &parameter, Done success,
                                                       Failed failed) {
    // Only the outcome matters to this caller, so the envelope's data is dropped and success takes
    // no argument.
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        QString(),
        [success](const QX_ReplyEnvelope &) {
            if (success) {
                success();
            }
        },
        [failed](const QString &text) {
            if (failed) {
                failed(text);
            }
        });
    network().postJSONWithUrl(url, parameter, handlers.success, handlers.fail);
}

void QX_RunResourcesServer::uploadShareResToEventWithUrl(const QString &url,
                                                         const QX_NetworkHandle::Parameters &parameters,
                                                         AttachResult success, RequestFailed failed) {
    // Read by hand, not through the envelope handlers, because the caller gets the status and
    // message of a refused reply as well. Success therefore means that an object arrived, not that
    // the resources were attached.
    network().postJSONWithUrl(
        url, parameters,
        [success, failed](const QJsonValue &reply) {
            if (!reply.isObject()) {
                if (failed) {
                    failed();
                }
                return;
            }
            const QJsonObject object = reply.toObject();
            QX_RunResAttachResult result;
            result.status = QString::number(QX_ReplyEnvelope(reply).status());
            const QJsonValue msg = object.value(QStringLiteral("msg"));
            // Skips a missing or null message, so result.msg keeps its initial value in that case.
            if (!msg.isUndefined() && !msg.isNull()) {
                result.msg = fillText(msg);
            }
            if (success) {
                success(result);
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

void QX_RunResourcesServer::pulishHomeworkWithUrl(const QString &url, const QString &userId, const QString &eventId,
                                                  const QString &title, const QString &discription,
                                                  const QList<QX_RunHomeworkFileEntity> &fileArr, Done success,
                                                  Failed failed) {
    QStringList names;
    QStringList sizes;
    QStringList paths;
    // The three lists are filled in one pass, so the same position in each belongs to the same
    // file. Two files "a.doc" of "10" and "b.png" of "20" are sent as "a.doc,b.png" and "10,20". A
    // file without a size still takes a place (",20"), and skipping it would shift the sizes onto
    // the wrong names.
    for (const QX_RunHomeworkFileEntity &file : fileArr) {
        names << file.fileName;
        sizes << file.fileSize;
        paths << file.filePath;
    }
    const QX_NetworkHandle::Parameters form{
        {QStringLiteral("accountId"), userId},
        {QStringLiteral("eventId"), eventId},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), discription},
        {QStringLiteral("fileName"), names.join(QLatin1Char(','))},
        {QStringLiteral("fileSize"), sizes.join(QLatin1Char(','))},
        {QStringLiteral("filePath"), paths.join(QLatin1Char(','))},
        {QStringLiteral("isShare"), QStringLiteral("0")},
    };
    // The reply's data is not passed on; success only reports that the homework was accepted.
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kNetworkFailure,
        [success](const QX_ReplyEnvelope &) {
            if (success) {
                success();
            }
        },
        failed);
    network().postJSONWithUrl(url, form, handlers.success, handlers.fail);
}

void QX_RunResourcesServer::queryHomeworkDetail(const QString &url, HomeworkFiles success, Failed fialed) {
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kNetworkFailure,
        [success](const QX_ReplyEnvelope &envelope) {
            QList<QX_RunHomeworkFileEntity> files;
            // Rows that are not objects are left out. An empty array still calls success, with an
            // empty list, so the caller must tell "no files" from a failure by which callback
            // runs.
            for (const QJsonValue &row : envelope.dataArray()) {
                if (row.isObject()) {
                    files.append(QX_RunHomeworkFileEntity::fromReply(row.toObject()));
                }
            }
            if (success) {
                success(files);
            }
        },
        fialed);
    network().getJSONWithUrl(url, handlers.success, handlers.fail);
}

void QX_RunResourcesServer::deleteCoursewareWithUrl(const QString &url, Done success, Failed failed) {
    // The ids to delete are already in the URL, and the request is a GET. On success the caller
    // gets no data and has to update its own list.
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kNetworkFailure,
        [success](const QX_ReplyEnvelope &) {
            if (success) {
                success();
            }
        },
        failed);
    network().getJSONWithUrl(url, handlers.success, handlers.fail);
}

void QX_RunResourcesServer::deleteHomeworkWithUrl(const QString &url, Done success, Failed failed) {
    // The URL alone decides what is deleted, so both deletions share one request and the same
    // failure text.
    deleteCoursewareWithUrl(url, std::move(success), std::move(failed));
}

void QX_RunResourcesServer::uploadRunResCountWithUrl(const QString &url,
                                                     const QX_NetworkHandle::Parameters &parameter,
                                                     CountResult success, Failed failed) {
    // There are three outcomes with fixed texts. No reply, or one that is not an object, gives
    // kRequestFailure; an object with a failing status gives kCountRefused; a successful one gives
    // "1". The server's own message is not passed on, and "1" is a constant, not a count from the
    // reply.
    network().postJSONWithUrl(
        url, parameter,
        [success, failed](const QJsonValue &reply) {
            if (!reply.isObject()) {
                if (failed) {
                    failed(kRequestFailure);
                }
            } else if (QX_ReplyEnvelope(reply).isSuccess()) {
                if (success) {
                    success(QStringLiteral("1"));
                }
            } else if (failed) {
                failed(kCountRefused);
            }
        },
        [failed] {
            if (failed) {
                failed(kRequestFailure);
            }
        });
}

void QX_RunResourcesServer::requestRescourcesDetailWithResId(const QString &url, ResourceDetail success,
                                                             Failed fialed) {
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success](const QX_ReplyEnvelope &envelope) {
            // The detail reply uses other key names than the list rows, so the fields are mapped
            // one by one: "createTime" goes to uploadTime, "createUser" to fileSource and
            // "filePath" to downloadPath, not to the field called filePath. The other fields,
            // fileName and thumbnailPath among them, stay empty, so a screen must take its title
            // from elsewhere.
            const QJsonObject data = envelope.dataObject();
            QX_RunResourcesEntity resource;
            resource.uploadTime = fillText(data, QStringLiteral("createTime"));
            resource.introduce = fillText(data, QStringLiteral("introduce"));
            // Copied as text with fillText, without the integer conversion that fromReply applies
            // to this field.
            resource.sourseFileId = fillText(data, QStringLiteral("fileId"));
            resource.downloadPath = fillText(data, QStringLiteral("filePath"));
            resource.fileSource = fillText(data, QStringLiteral("createUser"));
            if (success) {
                success(resource);
            }
        },
        fialed);
    network().JSONDataWithUrl(url, handlers.success, handlers.fail);
}

// ---- Rules -------------------------------------------------------------------------------------

QString QX_RunResourcesServer::getShareResIDWithResArr(const QList<QX_RunSelectShareResEntity> &resArr) {
    // Every id is followed by a comma and the last comma is cut at the end: "12" and "15" build
    // "12,15," and return "12,15". An empty list returns early with an empty text.
    QString ids;
    for (const QX_RunSelectShareResEntity &resource : resArr) {
        ids += resource.resourceId + QLatin1Char(',');
    }
    if (!runResSrvPresent(ids)) {
        return QStringLiteral("");
    }
    ids.chop(1);
    return ids;
}

// The kind is decided by the text after the last dot, so "a.b.docx" is looked up as "docx" and
// counts as a document. An unlisted extension and an empty name both give kResTypeOther.
int QX_RunResourcesServer::getResTypeWithFileName(const QString &fileName) {
    static const QStringList documents{"doc", "docx", "xls", "xlsx", "et", "ppt", "pptx", "pdf", "wps", "txt"};
    static const QStringList images{"jpg", "jpeg", "png"};
    const QString extension = fileName.section(QLatin1Char('.'), -1);
    if (fileName.isEmpty()) {
        return kResTypeOther;
    }
    if (documents.contains(extension)) {
        return kResTypeDocument;
    }
    if (images.contains(extension)) {
        return kResTypeImage;
    }
    if (extension == QLatin1String("mp4")) {
        return kResTypeVideo;
    }
    return kResTypeOther;
}

// Prefers the link between event and file: with eventSourseId "31" and sourseFileId "57" the
// result is "31". sourseFileId is used only when the link does not count as present.
QString QX_RunResourcesServer::logFileIdOfCourseware(const QX_RunResourcesEntity &courseware) {
    return runResSrvPresent(courseware.eventSourseId) ? courseware.eventSourseId : courseware.sourseFileId;
}

// ---- Search history ----------------------------------------------------------------------------

QString QX_RunResourcesServer::searchHistoryKeyForUser(const QString &userId) {
    // User "1024" gets the key "resSearchArr1024", so accounts on one device keep separate
    // histories. An id that is not decimal gives an empty key, which load, save and clean all take
    // as "no history" and then leave the store alone.
    return QX_UrlQuery::isDecimalId(userId) ? kSearchHistoryKey + userId : QString();
}

// nullopt means there is no usable user or nothing was ever stored, while an empty list means that
// a stored history has no words.
std::optional<QStringList> QX_RunResourcesServer::loadSearchKeyWords() const {
    const QString key = searchHistoryKeyForUser(runResSrvSignedInUser());
    if (key.isEmpty() || !UserDefaults::standard().contains(key)) {
        return std::nullopt;
    }
    QStringList words;
    for (const QVariant &word : UserDefaults::standard().arrayForKey(key)) {
        words << word.toString();
    }
    return words;
}

void QX_RunResourcesServer::searchKeyWordsSaveWith(const QString &keyWord) {
    const QString key = searchHistoryKeyForUser(runResSrvSignedInUser());
    if (key.isEmpty() || !runResSrvPresent(keyWord)) {
        return;
    }
    // Read again from the store before the change, because another server object may have saved
    // words since this one last did.
    searchKeys_ = loadSearchKeyWords().value_or(QStringList());
    // Removing the word before appending it keeps one copy and makes it the newest: a history of
    // a, b, c becomes b, c, a after a search for a. The newest word is last, and the length is not
    // limited here.
    searchKeys_.removeAll(keyWord);
    searchKeys_.append(keyWord);
    UserDefaults::standard().setObject(key, QVariant(searchKeys_));
}

// Clears the store only. searchKeys_ keeps its old words, but the next save reloads it first, so
// they do not come back.
void QX_RunResourcesServer::cleanSearchKeyWords() {
    const QString key = searchHistoryKeyForUser(runResSrvSignedInUser());
    if (!key.isEmpty()) {
        UserDefaults::standard().removeObjectForKey(key);
    }
}

// ---- URLs and forms ----------------------------------------------------------------------------

QString QX_RunResourcesServer::findByResourcesPageListUrl(const QString &base, const QString &accountId,
                                                          const QString &eventId, qint64 pageNow, qint64 pageSize) {
    // The ids come in as text and are marked Kind::Id for the URL builder; the page values are
    // formatted here from integers and carry no kind. This list lets the caller choose the page
    // size, unlike the two other paged lists.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("findByResourcesPageList.json"),
                                               {{QStringLiteral("accountId"), accountId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("eventId"), eventId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("pageNow"), QString::number(pageNow)},
                                                {QStringLiteral("pageSize"), QString::number(pageSize)}});
}

QString QX_RunResourcesServer::queryEventFileTitlePageListUrl(const QString &base, const QString &accountId,
                                                              const QString &eventId, qint64 pageNow) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("queryEventFileTitlePageList.json"),
                                               {{QStringLiteral("accountId"), accountId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("eventId"), eventId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("pageNow"), QString::number(pageNow)},
                                                {QStringLiteral("pageSize"), QStringLiteral("10")}});
}

QString QX_RunResourcesServer::queryEventFileHomeworkListUrl(const QString &base, const QString &accountId,
                                                             const QString &eventId, const QString &titleId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("queryEventFileHomeworkList.json"),
                                               {{QStringLiteral("accountId"), accountId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("eventId"), eventId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("titleId"), titleId, QX_UrlQuery::Kind::Id}});
}

QString QX_RunResourcesServer::deleteEventResourceUrl(const QString &base, const QString &accountId,
                                                      const QString &fileIds) {
    // fileIds is an IdList, not an Id, since one request can delete several files.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("deleteEventResource.json"),
                                               {{QStringLiteral("accountId"), accountId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("fileIds"), fileIds, QX_UrlQuery::Kind::IdList}});
}

QString QX_RunResourcesServer::deleteEventFileTitleInfoUrl(const QString &base, const QString &accountId,
                                                           const QString &titleId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("deleteEventFileTitleInfo.json"),
                                               {{QStringLiteral("accountId"), accountId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("titleId"), titleId, QX_UrlQuery::Kind::Id}});
}

QString QX_RunResourcesServer::findByShareResourcesPageListUrl(const QString &base, const QString &accountId,
                                                               const QString &eventId, const QString &courseName,
                                                               qint64 pageNow) {
    // courseName is the search text and has no id kind, because it may hold any characters.
    // categoryCode and school are passed as fixed empty values, and a page holds 20 rows, not the
    // 10 of the homework titles.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("findByShareResourcesPageList.json"),
                                               {{QStringLiteral("accountId"), accountId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("eventId"), eventId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("categoryCode"), QStringLiteral("")},
                                                {QStringLiteral("school"), QStringLiteral("")},
                                                {QStringLiteral("courseName"), courseName},
                                                {QStringLiteral("pageNow"), QString::number(pageNow)},
                                                {QStringLiteral("pageSize"), QStringLiteral("20")}});
}

QString QX_RunResourcesServer::queryresourcesdetailsUrl(const QString &shareBase, const QString &userId,
                                                        const QString &resourcesId) {
    // Built on the share base address, while the other queries here take the general one, and the
    // account goes under "userId" instead of "accountId".
    return QX_UrlQuery::checkedUrlWithEndpoint(shareBase, QStringLiteral("queryresourcesdetails.json"),
                                               {{QStringLiteral("userId"), userId, QX_UrlQuery::Kind::Id},
                                                {QStringLiteral("resourcesId"), resourcesId, QX_UrlQuery::Kind::Id}});
}

QString QX_RunResourcesServer::postUrl(const QString &base, const QString &endpoint) {
    // A plain join with no separator and no check, so the slash between the two parts must already
    // be in one of them.
    return base + endpoint;
}

QX_NetworkHandle::Parameters QX_RunResourcesServer::appuploadfileForm(const QString &fileType) {
    return {{QStringLiteral("projectName"), QStringLiteral("schedule")}, {QStringLiteral("fileType"), fileType}};
}

QX_NetworkHandle::Parameters QX_RunResourcesServer::insertEventResourceForm(
    const QString &accountId, const QString &eventId, const QList<QX_RunResImgDataEntity> &files) {
    // The joined file fields are taken by position, so all three must stay in the order the helper
    // gives them. value() returns a default field when the list is shorter, where at() would go
    // out of bounds.
    const QList<QX_FormParameters::Field> joined = getResDataParameterWithDataArr(files).fields();
    return {{QStringLiteral("accountId"), accountId},
            {QStringLiteral("eventId"), eventId},
            joined.value(0),
            joined.value(1),
            joined.value(2),
            {QStringLiteral("isShare"), QStringLiteral("0")}};
}

QX_NetworkHandle::Parameters QX_RunResourcesServer::insertEventResourceOperateLogForm(const QString &accountId,
                                                                                     const QString &fileId,
                                                                                     const QString &operateType) {
    // Both optional values keep their key in the form and are sent as an empty text when they do
    // not count as present.
    return {{QStringLiteral("accountId"), accountId},
            {QStringLiteral("fileId"), runResSrvPresent(fileId) ? fileId : QStringLiteral("")},
            {QStringLiteral("operateType"), runResSrvPresent(operateType) ? operateType : QStringLiteral("")}};
}

QX_NetworkHandle::Parameters QX_RunResourcesServer::insertEventShareResourcesForm(const QString &accountId,
                                                                                 const QString &eventId,
                                                                                 const QString &ids) {
    // ids is one text for all chosen resources, in the comma-separated form that
    // getShareResIDWithResArr builds.
    return {{QStringLiteral("accountId"), accountId},
            {QStringLiteral("eventId"), eventId},
            {QStringLiteral("ids"), ids},
            {QStringLiteral("type"), QStringLiteral("1")}};
}
