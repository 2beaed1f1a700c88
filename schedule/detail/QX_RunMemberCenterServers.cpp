/*
 * Sends the requests about an event's groups, members, people search, notices, roll-calls and
 * scores. A caller builds a URL, and for a POST a form, with the static builders and hands them to
 * a request method together with its handlers. Most requests run on request_; the roll-call
 * results have resultsRequest_, so that a new query can replace the one before it without touching
 * the rest. Ids in the GET URLs are checked while the URL is built, whereas the forms pass their
 * values on as field text. Schools come from the reference database, without a request.
 */
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include "core/RecordFill.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"

const QString QX_RunMemberCenterServers::kNetworkFailure = QStringLiteral("网络异常");
const QString QX_RunMemberCenterServers::kHistoryFailure = QStringLiteral("网张异常");
// Stands in for the server's own words when deleting a notice is refused.
const QString QX_RunMemberCenterServers::kNoticeDeleteFailure = QStringLiteral("处理异常!");

namespace {

using MemberQueryKind = QX_UrlQuery::Kind;
using MemberVerb = QX_JudgedRequest::Verb;

// The GET URL, or an empty text when an id is not one.
QString memberQueryUrl(const QString &base, const char *endpoint, const QX_UrlQuery::CheckedItems &items) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QLatin1String(endpoint), items);
}

QString memberCoordinate(double degrees) {
    // Six decimals and no exponent, whatever the size: 39.9 becomes "39.900000" and 0.00001
    // becomes "0.000010". Further digits are rounded, so 116.3974567 becomes "116.397457".
    return QString::asprintf("%f", degrees);
}

// A refusal passes the server's "msg" on as it came; a failed request gives `unreachable`.
QX_JudgedRequest::FailureTexts memberFailure(const QString &unreachable) {
    return {.unreachable = unreachable, .refusedWithMsg = true};
}

// A page value as text; a missing one reads as "0" (not empty, integer value 0).
QString memberPageText(const QJsonObject &page, const char *key) {
    const QJsonValue value = page.value(QLatin1String(key));
    // A reply without the whole page object comes here too: toObject() then gives an empty object,
    // in which each key is undefined, and so each page value reads "0".
    if (value.isUndefined() || value.isNull()) {
        return QStringLiteral("0");
    }
    return fillText(value);
}

}  // namespace

QX_RunMemberCenterServers::QX_RunMemberCenterServers() = default;

QX_RunMemberCenterServers::~QX_RunMemberCenterServers() = default;

QX_NetworkHandle *QX_RunMemberCenterServers::network() {
    // The handle of request_ alone. The roll-call results run on resultsRequest_ and are not
    // reached through this.
    return request_.handle();
}

QX_SqliteManager *QX_RunMemberCenterServers::sqlMgr() {
    // Fetched at the first school lookup and kept from then on, with createDataBase run before the
    // first select. The manager is the shared one, so this object holds a plain pointer and does
    // not delete it.
    if (!sqlMgr_) {
        sqlMgr_ = QX_SqliteManager::shareSqliteManager();
        sqlMgr_->createDataBase();
    }
    return sqlMgr_;
}

// ---- lists ---------------------------------------------------------------------------------------

void QX_RunMemberCenterServers::requestMineRootDataWithUrl(const QString &url, ClassList success, Failed failed) {
    // The template argument decides how the rows are read, so it has to match what the URL
    // returns: groups here, members in the next method. The empty braces are the form, which a GET
    // does not have.
    request_.sendRecords<QX_RunClassEntity>(MemberVerb::Get, url, {}, success, failed,
                                            memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::requestStudentListWithUrl(const QString &url, StudentList success, Failed failed) {
    request_.sendRecords<QX_RunMemberStuEntity>(MemberVerb::Get, url, {}, success, failed,
                                                memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::requestUnConfirmedStudentListWithUrl(const QString &url, StudentList success,
                                                                     Failed failed) {
    // The pending members lie in "list" inside "data", so they are taken out by hand here. A
    // missing "list" is handed to records as an undefined value. Page information, if the reply
    // has it, is not passed on: the caller gets the members of the one page its URL asked for.
    request_.sendJudged(
        MemberVerb::Get, url, {},
        [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
            if (success) {
                success(QX_ReplyEnvelope::records<QX_RunMemberStuEntity>(
                    envelope.dataObject().value(QLatin1String("list"))));
            }
        },
        failed, memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::searchStuWithUrl(const QString &url, SearchResult success, Failed failed) {
    // Gives the members found together with the paging values, so that the caller can ask for a
    // further page with the same words.
    request_.sendJudged(
        MemberVerb::Get, url, {},
        [success](const QX_ReplyEnvelope &envelope, const QJsonObject &reply) {
            QX_RunStuSearchResult result;
            result.stuArr =
                QX_ReplyEnvelope::records<QX_RunMemberStuEntity>(envelope.dataObject().value(QLatin1String("list")));
            // "page" stands beside "data" at the top of the reply.
            const QJsonObject topPage = reply.value(QLatin1String("page")).toObject();
            result.pageNow = memberPageText(topPage, "pageNo");
            result.pageSize = memberPageText(topPage, "pageSize");
            // totalPages carries the server's "totalCount" as it came, and nothing here divides it
            // by the page size. With a pageSize of 100 and a totalCount of 230 the result holds
            // "100" and "230".
            result.totalPages = memberPageText(topPage, "totalCount");
            if (!success) {
                return;
            }
            // Finding nobody is a success without a value, not a failure, so the caller has to
            // tell the two apart. Missing page values do not spoil a result, because they read "0"
            // and not empty: members without any "page" still arrive, with "0" in all three
            // fields.
            if (!result.stuArr.isEmpty() && !result.pageNow.isEmpty() && !result.pageSize.isEmpty() &&
                !result.totalPages.isEmpty()) {
                success(result);
            } else {
                success(std::nullopt);
            }
        },
        failed, memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::getPublicNotice(const QString &url, NoticeList success, Failed failed) {
    request_.sendRecords<QX_RunPublicNoticeEntity>(MemberVerb::GetWithFormat, url, {}, success, failed,
                                                   memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::queryRecodeList(const QString &url, RecodeList success, Failed failed) {
    // The history has its own text for a request that did not get through; a refusal still shows
    // the server's words, as with the other lists.
    request_.sendRecords<QX_RunRecodeTimeEntity>(MemberVerb::GetWithFormat, url, {}, success, failed,
                                                 memberFailure(kHistoryFailure));
}

// ---- roll-call results and scores ----------------------------------------------------------------

void QX_RunMemberCenterServers::queryCheckCountRes(const QString &url, CheckCountResult success, Failed failed) {
    // Only the query this one replaces is dropped; its handlers never run.
    resultsRequest_.handle()->cancelRequestOperation();
    // Sent after the cancel, or the new query would be the one dropped. If results are asked for
    // group A and then for group B before A has answered, B's handlers alone run, and A's late
    // answer cannot overwrite B's on the screen.
    resultsRequest_.sendJudged(
        MemberVerb::GetWithFormat, url, {},
        [success](const QX_ReplyEnvelope &envelope, const QJsonObject &reply) {
            const QJsonObject data = envelope.dataObject();
            QX_RunCheckCountResult result;
            // Two levels are read here: "page" and "registerCnt" stand at the top of the reply,
            // the list and the other values inside "data". They are kept as raw JSON values, so a
            // missing key stays undefined instead of turning into "0" as in the people search, and
            // the caller decides how to show it.
            result.page = reply.value(QLatin1String("page"));
            result.registerCnt = reply.value(QLatin1String("registerCnt"));
            result.stuArr = QX_ReplyEnvelope::records<QX_RunCheckCountResEntity>(data.value(QLatin1String("list")));
            result.normalCnt = data.value(QLatin1String("normalCnt"));
            result.absenceCnt = data.value(QLatin1String("absenceCnt"));
            result.beginDate = data.value(QLatin1String("beginDate"));
            if (success) {
                success(result);
            }
        },
        failed, memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::queryAnalysisRes(const QString &url, WholeReply success, Failed failed) {
    // The reply is passed on whole, with nothing picked out, so the caller has to know its keys. A
    // refused reply does not come this way but goes to `failed`.
    request_.sendJudged(
        MemberVerb::GetWithFormat, url, {},
        [success](const QX_ReplyEnvelope &, const QJsonObject &reply) {
            if (success) {
                success(reply);
            }
        },
        failed, memberFailure(kNetworkFailure));
}

// ---- writes --------------------------------------------------------------------------------------

namespace {

// "msg" goes to success on status 1 (and to failure on any other).
QX_JudgedRequest::Accepted memberMessage(const QX_RunMemberCenterServers::Message &success) {
    // `success` is copied into the handler because the reply arrives after the calling method has
    // returned. An empty one is skipped, so a caller that does not care for the message may pass
    // none.
    return [success](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
        if (success) {
            success(envelope.msg());
        }
    };
}

}  // namespace

void QX_RunMemberCenterServers::addStuToClass(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                              Message success, Failed failed) {
    // This method and the next two send in the same way: the URL and the form decide what is
    // written, not the method's name. Nothing here checks that the two belong together, so the
    // caller has to pair each endpoint with its own form.
    request_.sendJudged(MemberVerb::Post, url, parameters, memberMessage(success), failed,
                        memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::creatClassWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                  Message success, Failed failed) {
    request_.sendJudged(MemberVerb::Post, url, parameters, memberMessage(success), failed,
                        memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::checkCount(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                           Message success, Failed failed) {
    request_.sendJudged(MemberVerb::Post, url, parameters, memberMessage(success), failed,
                        memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::studentUploadPosition(const QString &url,
                                                      const QX_NetworkHandle::Parameters &parameters, Done success,
                                                      Failed failed) {
    // Here the caller learns that the write was accepted and nothing more, as Done takes no text.
    // Words come with a failure alone.
    request_.sendAccepted(MemberVerb::Post, url, parameters, success, failed, memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::creatPulicNotice(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                 Done success, Failed failed) {
    request_.sendAccepted(MemberVerb::Post, url, parameters, success, failed, memberFailure(kNetworkFailure));
}

void QX_RunMemberCenterServers::deleteNoticeId(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                               Done success, Failed failed) {
    // Unlike the other writes, a refusal does not show the server's "msg" but the fixed text,
    // while a request that did not get through still gives the network text. The user can thus
    // tell the two apart, but does not see the reason for a refusal.
    request_.sendAccepted(MemberVerb::Post, url, parameters, success, failed,
                          {.refused = kNoticeDeleteFailure, .unreachable = kNetworkFailure});
}

void QX_RunMemberCenterServers::updateCheckCountRes(const QString &url, Done success, Failed failed) {
    // A change sent as a GET: there is no form, so what to change and for whom has to be in the
    // URL already.
    request_.sendAccepted(MemberVerb::GetWithFormat, url, {}, success, failed, memberFailure(kNetworkFailure));
}

// Also used to take members out of a group, since the URL says what is deleted. `failed` takes no
// text, so it is wrapped in a handler that drops it; the failure texts can stay empty for the same
// reason, and the screen has to find its own words.
void QX_RunMemberCenterServers::deleteClass(const QString &url, Done success, Done failed) {
    // A refusal and a failed request alike, without text.
    request_.sendAccepted(
        MemberVerb::Get, url, {}, success,
        [failed](const QString &) {
            if (failed) {
                failed();
            }
        },
        {});
}

// ---- reference database --------------------------------------------------------------------------

QList<QX_SchoolEntity> QX_RunMemberCenterServers::querySchoolWithSchoolName(const QString &schoolName) {
    // Answers directly with the rows found, without handlers, so the caller waits for the lookup.
    // Going through sqlMgr() ensures that createDataBase has run before.
    return sqlMgr()->selectSchoolDataWithSchoolName(schoolName);
}

// ---- URLs and forms ------------------------------------------------------------------------------

QString QX_RunMemberCenterServers::findByGroupListUrl(const QString &base, const QString &userId,
                                                      const QString &eventId) {
    // Both values are of the kind Id, so a single one that does not pass leaves the whole URL
    // empty, rather than giving a URL with a gap in it. The same holds for the Id values in the
    // builders below.
    return memberQueryUrl(base, "findByGroupList.json",
                          {{"userId", userId, MemberQueryKind::Id}, {"eventId", eventId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findByMemberListUrl(const QString &base, const QString &userId,
                                                       const QString &eventId, const QString &groupId) {
    // Names no page, unlike the pending members below: the request leaves it to the server how
    // many members come back.
    return memberQueryUrl(base, "findByMemberList.json",
                          {{"userId", userId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"groupId", groupId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::queryconfirmpersonspageUrl(const QString &base, const QString &accountId,
                                                              const QString &eventId, const QString &groupId) {
    // The user goes under "accountId" here and under "userId" in the confirmed list, though the
    // member screen passes the same person to both. The page is fixed at the first one of 500, and
    // the screen has no way to ask for the next, so 500 is the most it asks for.
    return memberQueryUrl(base, "queryconfirmpersonspage.json",
                          {{"accountId", accountId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"groupId", groupId, MemberQueryKind::Id},
                           {"pageSize", QStringLiteral("500"), MemberQueryKind::Text},
                           {"pageNow", QStringLiteral("1"), MemberQueryKind::Text}});
}

QString QX_RunMemberCenterServers::findByMemberPageListUrl(const QString &base, const QString &userId,
                                                           const QString &eventId, const QString &keyWord,
                                                           int pageNow) {
    // The search goes by `keyWord` alone: "school" and "classProfession" are sent too, but empty.
    // `keyWord` is of the kind Text, as it may be any words and not just an id. The page number
    // comes from the caller and the size is fixed at 100, so further results are asked for by
    // calling again with the next number.
    return memberQueryUrl(base, "findByMemberPageList.json",
                          {{"userId", userId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"school", QString(), MemberQueryKind::Text},
                           {"classProfession", QString(), MemberQueryKind::Text},
                           {"keyWord", keyWord, MemberQueryKind::Text},
                           {"pageNow", QString::number(pageNow), MemberQueryKind::Text},
                           {"pageSize", QStringLiteral("100"), MemberQueryKind::Text}});
}

QString QX_RunMemberCenterServers::upadteMemberListUrl(const QString &base, const QString &userId,
                                                       const QString &eventId, const QString &groupId,
                                                       const QString &accountIds) {
    // `userId` is the person who removes, `accountIds` the members to be removed. The latter is an
    // IdList because one call can take out several members; the other ids stand for one thing
    // each. The endpoint's spelling is part of the address that is asked, so it has to stay as the
    // server knows it.
    return memberQueryUrl(base, "upadteMemberList.json",
                          {{"userId", userId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"groupId", groupId, MemberQueryKind::Id},
                           {"accountIds", accountIds, MemberQueryKind::IdList}});
}

QString QX_RunMemberCenterServers::deleteGroupInfoUrl(const QString &base, const QString &userId,
                                                      const QString &groupId) {
    // The group id is enough to find the group, so no event is named.
    return memberQueryUrl(base, "deleteGroupInfo.json",
                          {{"userId", userId, MemberQueryKind::Id}, {"groupId", groupId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findByAttencePageListUrl(const QString &base, const QString &uuid,
                                                            const QString &groupId) {
    // The roll-call is named by its uuid, which goes as Text because it is not held to the form of
    // an id. The group is an OptionalId: without one the URL is still built. One page of 500 is
    // asked for.
    return memberQueryUrl(base, "findByAttencePageList.json",
                          {{"uuid", uuid, MemberQueryKind::Text},
                           {"groupId", groupId, MemberQueryKind::OptionalId},
                           {"pageNow", QStringLiteral("1"), MemberQueryKind::Text},
                           {"pageSize", QStringLiteral("500"), MemberQueryKind::Text}});
}

QString QX_RunMemberCenterServers::upadteAttenceInfoUrl(const QString &base, const QString &accountId,
                                                        const QString &attenceId) {
    // Names who asks and which record is meant, but no new state: the request carries no value to
    // set the record to.
    return memberQueryUrl(base, "upadteAttenceInfo.json",
                          {{"accountId", accountId, MemberQueryKind::Id},
                           {"attenceId", attenceId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findEventNoticeByeventIdListUrl(const QString &base, const QString &accountId,
                                                                   const QString &eventId) {
    // Takes no page values, so the notices are asked for as one list.
    return memberQueryUrl(base, "findEventNoticeByeventIdList.json",
                          {{"accountId", accountId, MemberQueryKind::Id}, {"eventId", eventId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findScorePageListUrl(const QString &base, const QString &accountId,
                                                        const QString &eventId, const QString &groupId) {
    // The account and the event are required, the group is optional as in the roll-call results.
    // The page is the first one of 500 here too.
    return memberQueryUrl(base, "findScorePageList.json",
                          {{"accountId", accountId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"groupId", groupId, MemberQueryKind::OptionalId},
                           {"pageNow", QStringLiteral("1"), MemberQueryKind::Text},
                           {"pageSize", QStringLiteral("500"), MemberQueryKind::Text}});
}

QString QX_RunMemberCenterServers::findByAttenceHistoryDateListUrl(const QString &base, const QString &accountId,
                                                                   const QString &eventId) {
    // Goes by event and not by group, so the history asked for is that of the whole event.
    return memberQueryUrl(base, "findByAttenceHistoryDateList.json",
                          {{"accountId", accountId, MemberQueryKind::Id}, {"eventId", eventId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::postUrl(const QString &base, const QString &endpoint) {
    // Joins the two texts as they are, so `base` has to end with a slash: "run/" and
    // "insertGroupInfo.json" give "run/insertGroupInfo.json". There is nothing to check, since the
    // ids of a POST travel in its form.
    return base + endpoint;
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertMemberByGroupInfoForm(const QString &userId,
                                                                                   const QString &eventId,
                                                                                   const QString &groupId,
                                                                                   const QString &accountIds) {
    // `groupId` is the group the accounts go into, whether they are confirmed in it or moved to
    // it. `userId` is the one who does it, not one of those added. The ids are not checked here as
    // they are in the GET URLs.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("eventId"), QX_FormParameters::fieldText(eventId)},
            {QStringLiteral("groupId"), QX_FormParameters::fieldText(groupId)},
            {QStringLiteral("accountIds"), QX_FormParameters::fieldText(accountIds)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertGroupInfoForm(const QString &userId,
                                                                           const QString &eventId,
                                                                           const QString &unitName,
                                                                           const QString &groupName) {
    // Describes a group that does not exist yet, hence no group id: the event and the two names
    // are what is sent.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("eventId"), QX_FormParameters::fieldText(eventId)},
            {QStringLiteral("unitName"), QX_FormParameters::fieldText(unitName)},
            {QStringLiteral("groupName"), QX_FormParameters::fieldText(groupName)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::updategroupnamebyidForm(const QString &userId,
                                                                               const QString &groupId,
                                                                               const QString &groupName) {
    // Renames an existing group, which its id identifies, so neither the event nor the unit name
    // is sent.
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("groupId"), QX_FormParameters::fieldText(groupId)},
            {QStringLiteral("groupName"), QX_FormParameters::fieldText(groupName)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertAttenceByownerForm(const QString &accountId,
                                                                                const QString &eventId,
                                                                                const QString &uuid,
                                                                                double longitude, double latitude,
                                                                                const QString &eventTimeId) {
    // The owner's side of a roll-call: event, event time and place go together with the uuid,
    // under which the results are later asked for. The coordinates do not need fieldText, as
    // memberCoordinate gives a text for any number.
    return {{QStringLiteral("accountId"), QX_FormParameters::fieldText(accountId)},
            {QStringLiteral("eventId"), QX_FormParameters::fieldText(eventId)},
            {QStringLiteral("uuid"), QX_FormParameters::fieldText(uuid)},
            {QStringLiteral("longitude"), memberCoordinate(longitude)},
            {QStringLiteral("latitude"), memberCoordinate(latitude)},
            {QStringLiteral("eventTimeId"), QX_FormParameters::fieldText(eventTimeId)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertEventSignInfoForm(const QString &accountId,
                                                                               const QString &eventId,
                                                                               double longitude, double latitude,
                                                                               const QString &eventTimeId) {
    // The same fields as the owner's form above, but without a uuid, so this sign-in is tied to
    // the event and its time and not to a particular roll-call.
    return {{QStringLiteral("accountId"), QX_FormParameters::fieldText(accountId)},
            {QStringLiteral("eventId"), QX_FormParameters::fieldText(eventId)},
            {QStringLiteral("longitude"), memberCoordinate(longitude)},
            {QStringLiteral("latitude"), memberCoordinate(latitude)},
            {QStringLiteral("eventTimeId"), QX_FormParameters::fieldText(eventTimeId)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertAttenceBymemberForm(const QString &accountId,
                                                                                 double longitude, double latitude,
                                                                                 const QString &uuid) {
    // The member answers a roll-call by its uuid. Event and event time are still sent, as empty
    // fields. The text built from "" is empty but not null, unlike a plain QString(), so the
    // difference matters wherever null is tested.
    return {{QStringLiteral("accountId"), QX_FormParameters::fieldText(accountId)},
            {QStringLiteral("eventId"), QString(QLatin1String(""))},
            {QStringLiteral("eventTimeId"), QString(QLatin1String(""))},
            {QStringLiteral("longitude"), memberCoordinate(longitude)},
            {QStringLiteral("latitude"), memberCoordinate(latitude)},
            {QStringLiteral("uuid"), QX_FormParameters::fieldText(uuid)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertEventNoticeInfoForm(const QString &accountId,
                                                                                 const QString &eventId,
                                                                                 const QString &noticeContent) {
    // The notice's text goes out as the caller gave it: its length is not limited here, and an
    // empty one is not held back.
    return {{QStringLiteral("accountId"), QX_FormParameters::fieldText(accountId)},
            {QStringLiteral("eventId"), QX_FormParameters::fieldText(eventId)},
            {QStringLiteral("noticeContent"), QX_FormParameters::fieldText(noticeContent)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::deleteEventNoticeInfoForm(const QString &accountId,
                                                                                 const QString &eventNoticeId) {
    // An empty or null notice id is sent as a single space, so the field is not empty in the
    // request. Any other id goes as it is, without passing through fieldText.
    return {{QStringLiteral("accountId"), QX_FormParameters::fieldText(accountId)},
            {QStringLiteral("eventNoticeId"), eventNoticeId.isEmpty() ? QStringLiteral(" ") : eventNoticeId}};
}
