#pragma once

#include "core/net/QX_JudgedRequest.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "im/QX_RollCallPoster.h"
#include "schedule/detail/QX_RunCheckCountResEntity.h"
#include "schedule/detail/QX_RunClassEntity.h"
#include "schedule/detail/QX_RunMemberStuEntity.h"
#include "schedule/detail/QX_RunPublicNoticeEntity.h"
#include "schedule/detail/QX_RunRecodeTimeEntity.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QX_SqliteManager;

// The people found by the member search: the page texts of the reply's top-level "page" and the
// rows of "data"."list".
struct QX_RunStuSearchResult {
    QString pageNow;     // "page"."pageNo"
    QString pageSize;    // "page"."pageSize"
    QString totalPages;  // "page"."totalCount", passed on under this name
    QList<QX_RunMemberStuEntity> stuArr;
};

// The answers to one roll call. Values are passed on as they came; a key the reply lacks is
// undefined.
struct QX_RunCheckCountResult {
    QJsonValue page;         // the reply's top-level "page"
    QJsonValue registerCnt;  // top level of the reply, never from "data"
    QJsonValue normalCnt;    // from "data"
    QJsonValue absenceCnt;   // from "data"
    QJsonValue beginDate;    // from "data"
    QList<QX_RunCheckCountResEntity> stuArr;
};

// The member-centre service of the schedule module: groups, members, roll call, sign-in, scores
// and the notice board, and the school look-up of the reference database.
//
// Every screen keeps its own instance; the messaging hub makes one per request. The caller
// gives the whole request URL (built with the URL functions below) and, for a form POST, the
// form; each request calls exactly one of its two handlers, on the main thread, after the call
// returned. A failed request gives "网络异常" (the roll-call history "网张异常", the deletions
// no text); a refusal gives the reply's "msg" as it came (the notice deletion "处理异常!", the
// deletions no text).
//
// The URL functions encode every query value as a URL component and accept only decimal ids
// (lists of them joined by ","); with any other id they give an empty URL, which fails the
// request as a transport failure would.
// Failed, Done and Message are the roll-call poster's.
class QX_RunMemberCenterServers final : public QX_RollCallPoster {
public:
    using ClassList = std::function<void(const QList<QX_RunClassEntity> &groups)>;
    using StudentList = std::function<void(const QList<QX_RunMemberStuEntity> &members)>;
    // Nothing when nobody matched.
    using SearchResult = std::function<void(const std::optional<QX_RunStuSearchResult> &result)>;
    using CheckCountResult = std::function<void(const QX_RunCheckCountResult &result)>;
    using NoticeList = std::function<void(const QList<QX_RunPublicNoticeEntity> &notices)>;
    using WholeReply = std::function<void(const QJsonObject &reply)>;
    using RecodeList = std::function<void(const QList<QX_RunRecodeTimeEntity> &dates)>;

    static const QString kNetworkFailure;        // "网络异常"
    static const QString kHistoryFailure;        // "网张异常"
    static const QString kNoticeDeleteFailure;   // "处理异常!"

    QX_RunMemberCenterServers();
    ~QX_RunMemberCenterServers();
    QX_RunMemberCenterServers(const QX_RunMemberCenterServers &) = delete;
    QX_RunMemberCenterServers &operator=(const QX_RunMemberCenterServers &) = delete;

    // GETs.
    void requestMineRootDataWithUrl(const QString &url, ClassList success, Failed failed);
    void requestStudentListWithUrl(const QString &url, StudentList success, Failed failed);
    void requestUnConfirmedStudentListWithUrl(const QString &url, StudentList success, Failed failed);
    void searchStuWithUrl(const QString &url, SearchResult success, Failed failed);
    // Success and failure both without text; the caller shows its own.
    void deleteClass(const QString &url, Done success, Done failed);
    // Form POSTs answering with "msg".
    void addStuToClass(const QString &url, const QX_NetworkHandle::Parameters &parameters, Message success,
                       Failed failed);
    void creatClassWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters, Message success,
                           Failed failed);
    void checkCount(const QString &url, const QX_NetworkHandle::Parameters &parameters, Message success,
                    Failed failed) override;
    // Form POSTs answering with the status only.
    void studentUploadPosition(const QString &url, const QX_NetworkHandle::Parameters &parameters, Done success,
                               Failed failed) override;
    void creatPulicNotice(const QString &url, const QX_NetworkHandle::Parameters &parameters, Done success,
                          Failed failed);
    void deleteNoticeId(const QString &url, const QX_NetworkHandle::Parameters &parameters, Done success,
                        Failed failed);
    // GETs with "format=get". A results query first cancels this instance's previous results
    // query, which the poll replaces; every other request of the instance (a flip of a result
    // above all) goes on.
    void queryCheckCountRes(const QString &url, CheckCountResult success, Failed failed);
    void updateCheckCountRes(const QString &url, Done success, Failed failed);
    void getPublicNotice(const QString &url, NoticeList success, Failed failed);
    void queryAnalysisRes(const QString &url, WholeReply success, Failed failed);
    void queryRecodeList(const QString &url, RecodeList success, Failed failed);

    // The schools of the reference database whose name contains the text.
    [[nodiscard]] QList<QX_SchoolEntity> querySchoolWithSchoolName(const QString &schoolName);

    [[nodiscard]] QX_NetworkHandle *network();
    [[nodiscard]] QX_SqliteManager *sqlMgr();

    // ---- request URLs and forms (base = the schedule module's base URL) ----------------------
    [[nodiscard]] static QString findByGroupListUrl(const QString &base, const QString &userId,
                                                    const QString &eventId);
    [[nodiscard]] static QString findByMemberListUrl(const QString &base, const QString &userId,
                                                     const QString &eventId, const QString &groupId);
    [[nodiscard]] static QString queryconfirmpersonspageUrl(const QString &base, const QString &accountId,
                                                            const QString &eventId, const QString &groupId);
    // `pageNow` counts from 1.
    [[nodiscard]] static QString findByMemberPageListUrl(const QString &base, const QString &userId,
                                                         const QString &eventId, const QString &keyWord,
                                                         int pageNow);
    [[nodiscard]] static QString upadteMemberListUrl(const QString &base, const QString &userId,
                                                     const QString &eventId, const QString &groupId,
                                                     const QString &accountIds);
    [[nodiscard]] static QString deleteGroupInfoUrl(const QString &base, const QString &userId,
                                                    const QString &groupId);
    // An empty group id asks for every group.
    [[nodiscard]] static QString findByAttencePageListUrl(const QString &base, const QString &uuid,
                                                          const QString &groupId);
    [[nodiscard]] static QString upadteAttenceInfoUrl(const QString &base, const QString &accountId,
                                                      const QString &attenceId);
    [[nodiscard]] static QString findEventNoticeByeventIdListUrl(const QString &base, const QString &accountId,
                                                                 const QString &eventId);
    // An empty group id (a member's view) asks for the whole event.
    [[nodiscard]] static QString findScorePageListUrl(const QString &base, const QString &accountId,
                                                      const QString &eventId, const QString &groupId);
    [[nodiscard]] static QString findByAttenceHistoryDateListUrl(const QString &base, const QString &accountId,
                                                                 const QString &eventId);
    // Form POSTs go to the base URL followed by the endpoint file.
    [[nodiscard]] static QString postUrl(const QString &base, const QString &endpoint);

    [[nodiscard]] static QX_NetworkHandle::Parameters insertMemberByGroupInfoForm(const QString &userId,
                                                                                 const QString &eventId,
                                                                                 const QString &groupId,
                                                                                 const QString &accountIds);
    [[nodiscard]] static QX_NetworkHandle::Parameters insertGroupInfoForm(const QString &userId,
                                                                         const QString &eventId,
                                                                         const QString &unitName,
                                                                         const QString &groupName);
    [[nodiscard]] static QX_NetworkHandle::Parameters updategroupnamebyidForm(const QString &userId,
                                                                             const QString &groupId,
                                                                             const QString &groupName);
    [[nodiscard]] static QX_NetworkHandle::Parameters insertAttenceByownerForm(
        const QString &accountId, const QString &eventId, const QString &uuid, double longitude, double latitude,
        const QString &eventTimeId);
    [[nodiscard]] static QX_NetworkHandle::Parameters insertEventSignInfoForm(const QString &accountId,
                                                                             const QString &eventId,
                                                                             double longitude, double latitude,
                                                                             const QString &eventTimeId);
    // The answer to a roll-call command: only the uuid ties it to the roll call.
    [[nodiscard]] static QX_NetworkHandle::Parameters insertAttenceBymemberForm(const QString &accountId,
                                                                               double longitude, double latitude,
                                                                               const QString &uuid);
    [[nodiscard]] static QX_NetworkHandle::Parameters insertEventNoticeInfoForm(const QString &accountId,
                                                                               const QString &eventId,
                                                                               const QString &noticeContent);
    // A notice without id is sent as a single space.
    [[nodiscard]] static QX_NetworkHandle::Parameters deleteEventNoticeInfoForm(const QString &accountId,
                                                                               const QString &eventNoticeId);

private:
    QX_JudgedRequest request_;
    // Carries only the results queries, so cancelling the previous one touches nothing else.
    QX_JudgedRequest resultsRequest_;
    QX_SqliteManager *sqlMgr_ = nullptr;
};
