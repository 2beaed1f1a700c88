#include "schedule/detail/QX_RunMemberCenterServers.h"

#include "core/RecordFill.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"

#include <QJsonArray>

const QString QX_RunMemberCenterServers::kNetworkFailure = QStringLiteral("网络异常");
const QString QX_RunMemberCenterServers::kHistoryFailure = QStringLiteral("网张异常");
const QString QX_RunMemberCenterServers::kNoticeDeleteFailure = QStringLiteral("处理异常!");

namespace {

using MemberQueryKind = QX_UrlQuery::Kind;

// The GET URL, or an empty text when an id is not one.
QString memberQueryUrl(const QString &base, const char *endpoint, const QX_UrlQuery::CheckedItems &items) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QLatin1String(endpoint), items);
}

QString memberFormText(const QString &value) {
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QString memberCoordinate(double degrees) {
    return QString::asprintf("%f", degrees);
}

// The records of a list, in list order; anything that is not a list gives none.
template <class Record>
QList<Record> memberRecords(const QJsonValue &list) {
    QList<Record> records;
    const QJsonArray array = list.toArray();
    for (const QJsonValue &element : array) {
        records.append(Record::fromReply(element.toObject()));
    }
    return records;
}

// A page value as text; a missing one reads as "0" (not empty, integer value 0).
QString memberPageText(const QJsonObject &page, const char *key) {
    const QJsonValue value = page.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return QStringLiteral("0");
    }
    return fillText(value);
}

}  // namespace

QX_RunMemberCenterServers::QX_RunMemberCenterServers() = default;

QX_RunMemberCenterServers::~QX_RunMemberCenterServers() = default;

QX_NetworkHandle *QX_RunMemberCenterServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return network_.get();
}

QX_SqliteManager *QX_RunMemberCenterServers::sqlMgr() {
    if (!sqlMgr_) {
        sqlMgr_ = QX_SqliteManager::shareSqliteManager();
        sqlMgr_->createDataBase();
    }
    return sqlMgr_;
}

void QX_RunMemberCenterServers::send(QX_NetworkHandle &handle, Verb verb, const QString &url,
                                     const QX_NetworkHandle::Parameters &parameters, Reply reply, Done failed) {
    // A reply that is no envelope at all (not a JSON object) counts as a failed request.
    auto success = [reply = std::move(reply), failed](const QJsonValue &json) {
        if (!json.isObject()) {
            if (failed) {
                failed();
            }
        } else if (reply) {
            reply(QX_ReplyEnvelope(json), json.toObject());
        }
    };
    switch (verb) {
    case Verb::Get:
        handle.JSONDataWithUrl(url, std::move(success), std::move(failed));
        break;
    case Verb::GetWithFormat:
        handle.getJSONWithUrl(url, std::move(success), std::move(failed));
        break;
    case Verb::Post:
        handle.postJSONWithUrl(url, parameters, std::move(success), std::move(failed));
        break;
    }
}

void QX_RunMemberCenterServers::send(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                     Reply reply, Done failed) {
    send(*network(), verb, url, parameters, std::move(reply), std::move(failed));
}

namespace {

// Failure handlers of the two shapes the operations use.
QX_RunMemberCenterServers::Done memberFailWith(const QX_RunMemberCenterServers::Failed &failed, const QString &text) {
    return [failed, text] {
        if (failed) {
            failed(text);
        }
    };
}

void memberRefuse(const QX_RunMemberCenterServers::Failed &failed, const QX_ReplyEnvelope &envelope) {
    if (failed) {
        failed(envelope.msg());
    }
}

}  // namespace

// ---- lists ---------------------------------------------------------------------------------------

void QX_RunMemberCenterServers::requestMineRootDataWithUrl(const QString &url, ClassList success, Failed failed) {
    send(Verb::Get, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success(memberRecords<QX_RunClassEntity>(envelope.data()));
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::requestStudentListWithUrl(const QString &url, StudentList success, Failed failed) {
    send(Verb::Get, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success(memberRecords<QX_RunMemberStuEntity>(envelope.data()));
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::requestUnConfirmedStudentListWithUrl(const QString &url, StudentList success,
                                                                     Failed failed) {
    send(Verb::Get, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success(memberRecords<QX_RunMemberStuEntity>(envelope.dataObject().value(QLatin1String("list"))));
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::searchStuWithUrl(const QString &url, SearchResult success, Failed failed) {
    send(Verb::Get, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &reply) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
                 return;
             }
             QX_RunStuSearchResult result;
             result.stuArr =
                 memberRecords<QX_RunMemberStuEntity>(envelope.dataObject().value(QLatin1String("list")));
             // "page" stands beside "data" at the top of the reply.
             const QJsonObject topPage = reply.value(QLatin1String("page")).toObject();
             result.pageNow = memberPageText(topPage, "pageNo");
             result.pageSize = memberPageText(topPage, "pageSize");
             result.totalPages = memberPageText(topPage, "totalCount");
             if (!success) {
                 return;
             }
             if (!result.stuArr.isEmpty() && !result.pageNow.isEmpty() && !result.pageSize.isEmpty() &&
                 !result.totalPages.isEmpty()) {
                 success(result);
             } else {
                 success(std::nullopt);
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::getPublicNotice(const QString &url, NoticeList success, Failed failed) {
    send(Verb::GetWithFormat, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success(memberRecords<QX_RunPublicNoticeEntity>(envelope.data()));
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::queryRecodeList(const QString &url, RecodeList success, Failed failed) {
    send(Verb::GetWithFormat, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success(memberRecords<QX_RunRecodeTimeEntity>(envelope.data()));
             }
         },
         memberFailWith(failed, kHistoryFailure));
}

// ---- roll-call results and scores ----------------------------------------------------------------

void QX_RunMemberCenterServers::queryCheckCountRes(const QString &url, CheckCountResult success, Failed failed) {
    if (!resultsNetwork_) {
        resultsNetwork_ = std::make_unique<QX_NetworkHandle>();
    }
    // Only the query this one replaces is dropped; its handlers never run.
    resultsNetwork_->cancelRequestOperation();
    send(*resultsNetwork_, Verb::GetWithFormat, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &reply) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
                 return;
             }
             const QJsonObject data = envelope.dataObject();
             QX_RunCheckCountResult result;
             result.page = reply.value(QLatin1String("page"));
             result.registerCnt = reply.value(QLatin1String("registerCnt"));
             result.stuArr = memberRecords<QX_RunCheckCountResEntity>(data.value(QLatin1String("list")));
             result.normalCnt = data.value(QLatin1String("normalCnt"));
             result.absenceCnt = data.value(QLatin1String("absenceCnt"));
             result.beginDate = data.value(QLatin1String("beginDate"));
             if (success) {
                 success(result);
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::queryAnalysisRes(const QString &url, WholeReply success, Failed failed) {
    send(Verb::GetWithFormat, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &reply) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success(reply);
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

// ---- writes --------------------------------------------------------------------------------------

namespace {

// "msg" goes to success on status 1, to failure otherwise.
void memberMessageReply(const QX_RunMemberCenterServers::Message &success,
                        const QX_RunMemberCenterServers::Failed &failed, const QX_ReplyEnvelope &envelope) {
    if (envelope.isSuccess()) {
        if (success) {
            success(envelope.msg());
        }
    } else if (failed) {
        failed(envelope.msg());
    }
}

}  // namespace

void QX_RunMemberCenterServers::addStuToClass(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                              Message success, Failed failed) {
    send(Verb::Post, url, parameters,
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             memberMessageReply(success, failed, envelope);
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::creatClassWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                  Message success, Failed failed) {
    send(Verb::Post, url, parameters,
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             memberMessageReply(success, failed, envelope);
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::checkCount(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                           Message success, Failed failed) {
    send(Verb::Post, url, parameters,
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             memberMessageReply(success, failed, envelope);
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::studentUploadPosition(const QString &url,
                                                      const QX_NetworkHandle::Parameters &parameters, Done success,
                                                      Failed failed) {
    send(Verb::Post, url, parameters,
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success();
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::creatPulicNotice(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                 Done success, Failed failed) {
    send(Verb::Post, url, parameters,
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success();
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::deleteNoticeId(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                               Done success, Failed failed) {
    send(Verb::Post, url, parameters,
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 if (failed) {
                     failed(kNoticeDeleteFailure);
                 }
             } else if (success) {
                 success();
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::updateCheckCountRes(const QString &url, Done success, Failed failed) {
    send(Verb::GetWithFormat, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             if (!envelope.isSuccess()) {
                 memberRefuse(failed, envelope);
             } else if (success) {
                 success();
             }
         },
         memberFailWith(failed, kNetworkFailure));
}

void QX_RunMemberCenterServers::deleteClass(const QString &url, Done success, Done failed) {
    send(Verb::Get, url, {},
         [success, failed](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
             const Done &handler = envelope.isSuccess() ? success : failed;
             if (handler) {
                 handler();
             }
         },
         failed);
}

// ---- reference database --------------------------------------------------------------------------

QList<QX_SchoolEntity> QX_RunMemberCenterServers::querySchoolWithSchoolName(const QString &schoolName) {
    return sqlMgr()->selectSchoolDataWithSchoolName(schoolName);
}

// ---- URLs and forms ------------------------------------------------------------------------------

QString QX_RunMemberCenterServers::findByGroupListUrl(const QString &base, const QString &userId,
                                                      const QString &eventId) {
    return memberQueryUrl(base, "findByGroupList.json",
                          {{"userId", userId, MemberQueryKind::Id}, {"eventId", eventId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findByMemberListUrl(const QString &base, const QString &userId,
                                                       const QString &eventId, const QString &groupId) {
    return memberQueryUrl(base, "findByMemberList.json",
                          {{"userId", userId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"groupId", groupId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::queryconfirmpersonspageUrl(const QString &base, const QString &accountId,
                                                              const QString &eventId, const QString &groupId) {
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
    return memberQueryUrl(base, "upadteMemberList.json",
                          {{"userId", userId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"groupId", groupId, MemberQueryKind::Id},
                           {"accountIds", accountIds, MemberQueryKind::IdList}});
}

QString QX_RunMemberCenterServers::deleteGroupInfoUrl(const QString &base, const QString &userId,
                                                      const QString &groupId) {
    return memberQueryUrl(base, "deleteGroupInfo.json",
                          {{"userId", userId, MemberQueryKind::Id}, {"groupId", groupId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findByAttencePageListUrl(const QString &base, const QString &uuid,
                                                            const QString &groupId) {
    return memberQueryUrl(base, "findByAttencePageList.json",
                          {{"uuid", uuid, MemberQueryKind::Text},
                           {"groupId", groupId, MemberQueryKind::OptionalId},
                           {"pageNow", QStringLiteral("1"), MemberQueryKind::Text},
                           {"pageSize", QStringLiteral("500"), MemberQueryKind::Text}});
}

QString QX_RunMemberCenterServers::upadteAttenceInfoUrl(const QString &base, const QString &accountId,
                                                        const QString &attenceId) {
    return memberQueryUrl(base, "upadteAttenceInfo.json",
                          {{"accountId", accountId, MemberQueryKind::Id},
                           {"attenceId", attenceId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findEventNoticeByeventIdListUrl(const QString &base, const QString &accountId,
                                                                   const QString &eventId) {
    return memberQueryUrl(base, "findEventNoticeByeventIdList.json",
                          {{"accountId", accountId, MemberQueryKind::Id}, {"eventId", eventId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::findScorePageListUrl(const QString &base, const QString &accountId,
                                                        const QString &eventId, const QString &groupId) {
    return memberQueryUrl(base, "findScorePageList.json",
                          {{"accountId", accountId, MemberQueryKind::Id},
                           {"eventId", eventId, MemberQueryKind::Id},
                           {"groupId", groupId, MemberQueryKind::OptionalId},
                           {"pageNow", QStringLiteral("1"), MemberQueryKind::Text},
                           {"pageSize", QStringLiteral("500"), MemberQueryKind::Text}});
}

QString QX_RunMemberCenterServers::findByAttenceHistoryDateListUrl(const QString &base, const QString &accountId,
                                                                   const QString &eventId) {
    return memberQueryUrl(base, "findByAttenceHistoryDateList.json",
                          {{"accountId", accountId, MemberQueryKind::Id}, {"eventId", eventId, MemberQueryKind::Id}});
}

QString QX_RunMemberCenterServers::postUrl(const QString &base, const QString &endpoint) {
    return base + endpoint;
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertMemberByGroupInfoForm(const QString &userId,
                                                                                   const QString &eventId,
                                                                                   const QString &groupId,
                                                                                   const QString &accountIds) {
    return {{QStringLiteral("userId"), memberFormText(userId)},
            {QStringLiteral("eventId"), memberFormText(eventId)},
            {QStringLiteral("groupId"), memberFormText(groupId)},
            {QStringLiteral("accountIds"), memberFormText(accountIds)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertGroupInfoForm(const QString &userId,
                                                                           const QString &eventId,
                                                                           const QString &unitName,
                                                                           const QString &groupName) {
    return {{QStringLiteral("userId"), memberFormText(userId)},
            {QStringLiteral("eventId"), memberFormText(eventId)},
            {QStringLiteral("unitName"), memberFormText(unitName)},
            {QStringLiteral("groupName"), memberFormText(groupName)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::updategroupnamebyidForm(const QString &userId,
                                                                               const QString &groupId,
                                                                               const QString &groupName) {
    return {{QStringLiteral("userId"), memberFormText(userId)},
            {QStringLiteral("groupId"), memberFormText(groupId)},
            {QStringLiteral("groupName"), memberFormText(groupName)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertAttenceByownerForm(const QString &accountId,
                                                                                const QString &eventId,
                                                                                const QString &uuid,
                                                                                double longitude, double latitude,
                                                                                const QString &eventTimeId) {
    return {{QStringLiteral("accountId"), memberFormText(accountId)},
            {QStringLiteral("eventId"), memberFormText(eventId)},
            {QStringLiteral("uuid"), memberFormText(uuid)},
            {QStringLiteral("longitude"), memberCoordinate(longitude)},
            {QStringLiteral("latitude"), memberCoordinate(latitude)},
            {QStringLiteral("eventTimeId"), memberFormText(eventTimeId)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertEventSignInfoForm(const QString &accountId,
                                                                               const QString &eventId,
                                                                               double longitude, double latitude,
                                                                               const QString &eventTimeId) {
    return {{QStringLiteral("accountId"), memberFormText(accountId)},
            {QStringLiteral("eventId"), memberFormText(eventId)},
            {QStringLiteral("longitude"), memberCoordinate(longitude)},
            {QStringLiteral("latitude"), memberCoordinate(latitude)},
            {QStringLiteral("eventTimeId"), memberFormText(eventTimeId)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertAttenceBymemberForm(const QString &accountId,
                                                                                 double longitude, double latitude,
                                                                                 const QString &uuid) {
    return {{QStringLiteral("accountId"), memberFormText(accountId)},
            {QStringLiteral("eventId"), QString(QLatin1String(""))},
            {QStringLiteral("eventTimeId"), QString(QLatin1String(""))},
            {QStringLiteral("longitude"), memberCoordinate(longitude)},
            {QStringLiteral("latitude"), memberCoordinate(latitude)},
            {QStringLiteral("uuid"), memberFormText(uuid)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::insertEventNoticeInfoForm(const QString &accountId,
                                                                                 const QString &eventId,
                                                                                 const QString &noticeContent) {
    return {{QStringLiteral("accountId"), memberFormText(accountId)},
            {QStringLiteral("eventId"), memberFormText(eventId)},
            {QStringLiteral("noticeContent"), memberFormText(noticeContent)}};
}

QX_NetworkHandle::Parameters QX_RunMemberCenterServers::deleteEventNoticeInfoForm(const QString &accountId,
                                                                                 const QString &eventNoticeId) {
    return {{QStringLiteral("accountId"), memberFormText(accountId)},
            {QStringLiteral("eventNoticeId"), eventNoticeId.isEmpty() ? QStringLiteral(" ") : eventNoticeId}};
}
