#pragma once

#include "schedule/calendar/QX_RunningRootServers.h"
#include "schedule/detail/QX_RunResImgDataEntity.h"
#include "schedule/resources/QX_RunHomeworkFileEntity.h"
#include "schedule/resources/QX_RunResHomeworkEntity.h"
#include "schedule/resources/QX_RunResourcesEntity.h"
#include "schedule/resources/QX_RunSelectShareResEntity.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// One page of a list: "status" as the reply gave it and the page texts of its top-level "page"
// ("pageNo", "pageCount"; "0" when missing). `hasData` is false when "data"."list" held no
// record, and `data` is then empty.
template <typename Record>
struct QX_RunResListResult {
    QString status;      // the reply's "status" as decimal text
    QString msg;         // the reply's "msg" (what a refusal says), empty when it has none
    QString pageNow;     // "page"."pageNo"
    QString totalCount;  // "page"."pageCount": the number of pages, not of items
    bool hasData = false;
    QList<Record> data;
};

// The answer to attaching public resources to an event: every reply comes here, its caller
// judges "status".
struct QX_RunResAttachResult {
    QString status;             // decimal text
    std::optional<QString> msg; // absent when the reply has none
};

// The service of an event's teaching resources: courseware and homework lists, uploads, the
// homework publication, deletions, the usage log, public resources and the resource detail.
// It also keeps the public-resource search history and owns the file-kind rule.
//
// Every screen keeps its own instance (defaultResourcesServer makes a new one each time); the
// caller gives the whole URL, built with the URL functions below, which encode every query value
// as a URL component and accept only decimal ids: with any other id they give an empty URL, and a
// request to it fails as a request that reached no server does. Handlers run on the main thread,
// at most once, never before the call returns. A reply that is no JSON object counts as a failed
// request.
class QX_RunResourcesServer final : public QX_RunningRootServers {
public:
    using Failed = std::function<void(const QString &text)>;
    using RequestFailed = std::function<void()>;
    using Done = std::function<void()>;
    using ResourcesList = std::function<void(const QX_RunResListResult<QX_RunResourcesEntity> &result)>;
    using HomeworkList = std::function<void(const QX_RunResListResult<QX_RunResHomeworkEntity> &result)>;
    using ShareResList = std::function<void(const QX_RunResListResult<QX_RunSelectShareResEntity> &result)>;
    using UploadData = std::function<void(const QJsonObject &data)>;
    using AttachResult = std::function<void(const QX_RunResAttachResult &result)>;
    using HomeworkFiles = std::function<void(const QList<QX_RunHomeworkFileEntity> &files)>;
    using CountResult = std::function<void(const QString &status)>;
    using ResourceDetail = std::function<void(const QX_RunResourcesEntity &resource)>;

    // File kinds of getResTypeWithFileName.
    enum ResType { kResTypeDocument = 1, kResTypeImage = 2, kResTypeVideo = 3, kResTypeOther = 4 };

    static const QString kNetworkFailure;      // "网络异常"
    static const QString kRequestFailure;      // "数据请求失败！"
    static const QString kCountRefused;        // "参数异常！"
    static const QString kSearchHistoryKey;    // "resSearchArr", followed by the user id

    QX_RunResourcesServer();
    ~QX_RunResourcesServer() override;

    [[nodiscard]] static std::unique_ptr<QX_RunResourcesServer> defaultResourcesServer();

    // ---- Lists: every reply reaches `success`, whatever its status; only a request that got no
    // reply reaches `failed`.
    void requestEventResourcesDataWithUrl(const QString &url, ResourcesList success, RequestFailed failed);
    void requestClassHomeworkDataWithUrl(const QString &url, HomeworkList success, RequestFailed failed);
    void requestShareResDataWithUrl(const QString &url, ShareResList success, RequestFailed failed);

    // ---- Uploads of one photo (multipart): "status" 1 gives the reply's "data"; another status
    // the reply's "msg"; a failed request the courseware form nothing (a null text), the homework
    // form "网络异常".
    void uploadResourcesImgWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                   const QByteArray &fileData, const QString &name, const QString &fileName,
                                   const QString &fileType, UploadData success, Failed failed);
    void uploadHomeworkImgWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                  const QByteArray &fileData, const QString &name, const QString &fileName,
                                  const QString &fileType, UploadData success, Failed failed);
    // Attaching uploaded files to the event: "status" 1 succeeds; anything else fails, with the
    // refusal's "msg" (a null text when it said nothing or the request failed: the screen's own).
    void uploadResourcesDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter, Done success,
                                    Failed failed);
    // Attaching public resources: every reply reaches `success`.
    void uploadShareResToEventWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                      AttachResult success, RequestFailed failed);
    // Publishes a homework with its files (the form is built here, field by field in a fixed order).
    void pulishHomeworkWithUrl(const QString &url, const QString &userId, const QString &eventId,
                               const QString &title, const QString &discription,
                               const QList<QX_RunHomeworkFileEntity> &fileArr, Done success, Failed failed);
    // The files of a homework (GET with "format=get").
    void queryHomeworkDetail(const QString &url, HomeworkFiles success, Failed fialed);
    // Deleting a courseware file, a homework file or a homework title (GET with "format=get").
    void deleteCoursewareWithUrl(const QString &url, Done success, Failed failed);
    void deleteHomeworkWithUrl(const QString &url, Done success, Failed failed);
    // The usage log: "1" on success; "参数异常！" for another status, "数据请求失败！" for a failed
    // request.
    void uploadRunResCountWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                  CountResult success, Failed failed);
    // The detail of a public resource, from the share module.
    void requestRescourcesDetailWithResId(const QString &url, ResourceDetail success, Failed fialed);

    // ---- Rules.
    // {"filePath", "fileName", "fileSize"}: each field's values of the records joined by "," (the
    // uploaded-file records of the detail screen and the homework files alike).
    template <typename FileRecord>
    [[nodiscard]] static QX_NetworkHandle::Parameters getResDataParameterWithDataArr(const QList<FileRecord> &dataArr) {
        QStringList paths;
        QStringList names;
        QStringList sizes;
        for (const FileRecord &file : dataArr) {
            paths << file.filePath;
            names << file.fileName;
            sizes << file.fileSize;
        }
        return {{QStringLiteral("filePath"), paths.join(QLatin1Char(','))},
                {QStringLiteral("fileName"), names.join(QLatin1Char(','))},
                {QStringLiteral("fileSize"), sizes.join(QLatin1Char(','))}};
    }
    // The resource ids joined by ","; "" when there is none.
    [[nodiscard]] static QString getShareResIDWithResArr(const QList<QX_RunSelectShareResEntity> &resArr);
    // 1 document, 2 image, 3 video, 4 anything else, from the text after the name's last ".",
    // compared exactly (".PDF" is 4).
    [[nodiscard]] static int getResTypeWithFileName(const QString &fileName);
    // The usage log's file id of a courseware file: `eventSourseId` when it is present, else
    // `sourseFileId`.
    [[nodiscard]] static QString logFileIdOfCourseware(const QX_RunResourcesEntity &courseware);

    // ---- Search history of the signed-in user, oldest first, each text once. Nothing is kept
    // or read while nobody is signed in.
    void searchKeyWordsSaveWith(const QString &keyWord);
    [[nodiscard]] std::optional<QStringList> loadSearchKeyWords() const;
    void cleanSearchKeyWords();
    [[nodiscard]] const QStringList &searchKeys() const { return searchKeys_; }
    // The settings key of a user's history ("" for no user).
    [[nodiscard]] static QString searchHistoryKeyForUser(const QString &userId);

    // ---- URLs (base = the module's base URL; page numbers from 1).
    [[nodiscard]] static QString findByResourcesPageListUrl(const QString &base, const QString &accountId,
                                                            const QString &eventId, qint64 pageNow,
                                                            qint64 pageSize);
    [[nodiscard]] static QString queryEventFileTitlePageListUrl(const QString &base, const QString &accountId,
                                                                const QString &eventId, qint64 pageNow);
    [[nodiscard]] static QString queryEventFileHomeworkListUrl(const QString &base, const QString &accountId,
                                                               const QString &eventId, const QString &titleId);
    [[nodiscard]] static QString deleteEventResourceUrl(const QString &base, const QString &accountId,
                                                        const QString &fileIds);
    [[nodiscard]] static QString deleteEventFileTitleInfoUrl(const QString &base, const QString &accountId,
                                                             const QString &titleId);
    [[nodiscard]] static QString findByShareResourcesPageListUrl(const QString &base, const QString &accountId,
                                                                 const QString &eventId, const QString &courseName,
                                                                 qint64 pageNow);
    [[nodiscard]] static QString queryresourcesdetailsUrl(const QString &shareBase, const QString &userId,
                                                          const QString &resourcesId);
    // Form POSTs go to the base URL followed by the endpoint file.
    [[nodiscard]] static QString postUrl(const QString &base, const QString &endpoint);

    // ---- Forms.
    // "appuploadfile.json": "projectName" = "schedule", "fileType" = "courseware" or "homework".
    [[nodiscard]] static QX_NetworkHandle::Parameters appuploadfileForm(const QString &fileType);
    [[nodiscard]] static QX_NetworkHandle::Parameters insertEventResourceForm(
        const QString &accountId, const QString &eventId, const QList<QX_RunResImgDataEntity> &files);
    [[nodiscard]] static QX_NetworkHandle::Parameters insertEventResourceOperateLogForm(const QString &accountId,
                                                                                       const QString &fileId,
                                                                                       const QString &operateType);
    [[nodiscard]] static QX_NetworkHandle::Parameters insertEventShareResourcesForm(const QString &accountId,
                                                                                   const QString &eventId,
                                                                                   const QString &ids);

private:
    template <typename Record>
    void requestList(const QString &url, std::function<void(const QX_RunResListResult<Record> &)> success,
                     RequestFailed failed);
    void upload(const QString &url, const QX_NetworkHandle::Parameters &parameter, const QByteArray &fileData,
                const QString &name, const QString &fileName, const QString &fileType, UploadData success,
                Failed failed, const QString &requestFailure);

    QStringList searchKeys_;
};
