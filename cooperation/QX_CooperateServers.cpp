/*
 * Builds the URLs and forms of the cooperation requests, sends them through one network handle and
 * turns the replies into entities or JSON objects. Lists, project details and company details
 * share getRecords and differ only in their converter; the uploads share post. A read succeeds
 * only if the envelope accepts the reply and its data has the expected shape, and otherwise ends
 * in the failure callback. The converters that depend on the day take it as an argument instead of
 * reading the clock.
 */
#include "cooperation/QX_CooperateServers.h"

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/Clock.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>

namespace {

using CoopKind = QX_UrlQuery::Kind;

const QString kCoopDateFormat = QStringLiteral("yyyy-MM-dd");
// The length of a date in the format above, so the start of a release time can be compared with a
// day as plain text.
constexpr int kCoopDateLength = 10;

// Callers may leave the failure callback empty, so it is tested before the call.
void coopFail(const QX_CooperateServers::Failed &failed) {
    if (failed) {
        failed();
    }
}

// "data" of an accepted reply; none when the reply was refused.
std::optional<QJsonValue> coopAcceptedData(const QJsonValue &reply) {
    // Two kinds of nothing are kept apart: nullopt is a refused reply, while an undefined value
    // inside the optional is an accepted reply without data, which the list converter takes as no
    // rows.
    const QX_ReplyEnvelope envelope(reply);
    if (!envelope.isSuccess()) {
        return std::nullopt;
    }
    return envelope.data();
}

QDate coopToday() { return Clock::now().date(); }

bool coopReleasedOn(const QString &releaseTime, const QDate &day) {
    // Nothing is parsed: a release time in another format, or shorter than a full date, simply
    // does not match and is treated as another day's.
    return releaseTime.left(kCoopDateLength) == day.toString(kCoopDateFormat);
}

}  // namespace

QX_CooperateServers::QX_CooperateServers() = default;
// Defined where QX_NetworkHandle is a complete type, as deleting the owned handle requires.
QX_CooperateServers::~QX_CooperateServers() = default;

// Made on first use and then shared by all requests of this object, which keeps ownership; callers
// must not delete it.
QX_NetworkHandle *QX_CooperateServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return network_.get();
}

// The common path of the three entity requests. A refused reply, data the converter rejects and a
// failure reported by the network handle all reach the same callback, so the caller cannot tell
// them apart. The closures hold copies of the callbacks and not this object.
void QX_CooperateServers::getRecords(
    const QString &url, std::function<std::optional<QList<QX_CooperateEntity>>(const QJsonValue &data)> convert,
    Records success, Failed failed) {
    network()->JSONDataWithUrl(
        url,
        [convert, success, failed](const QJsonValue &reply) {
            const std::optional<QJsonValue> data = coopAcceptedData(reply);
            // The converter runs only on accepted data; its own nullopt then joins the refusal in
            // the check below.
            const std::optional<QList<QX_CooperateEntity>> records =
                data ? convert(*data) : std::optional<QList<QX_CooperateEntity>>();
            if (!records) {
                coopFail(failed);
                return;
            }
            if (success) {
                success(*records);
            }
        },
        failed);
}

void QX_CooperateServers::requestCooperateListDateWithURL(const QString &url, Records success, Failed failed) {
    // The day is read when the reply is converted, not when the request is sent, so a reply that
    // comes after midnight is measured against the new day.
    getRecords(
        url, [](const QJsonValue &data) { return getEntityToDatasourceArrayWithDataDict(data, coopToday()); },
        std::move(success), std::move(failed));
}

void QX_CooperateServers::requestCooperateDetailDateWithURL(const QString &url, Records success, Failed failed) {
    getRecords(
        url, [](const QJsonValue &data) { return getEntityToArrayWithDataDict(data, coopToday()); }, std::move(success),
        std::move(failed));
}

void QX_CooperateServers::requestCooperateCommpanyDetailDateWithURL(const QString &url, Records success,
                                                                     Failed failed) {
    getRecords(
        url, [](const QJsonValue &data) { return getEntityToCompanyArrayWithDataDict(data); }, std::move(success),
        std::move(failed));
}

// The common path of the three uploads, which differ only in the URL and form they are given.
// Success passes on the whole reply object, not just its data.
void QX_CooperateServers::post(const QString &url, const QX_FormParameters &parameters, Reply success,
                               Refused failed) {
    network()->postJSONWithUrl(
        url, parameters,
        [success, failed](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            // toObject() gives an empty object for any other JSON value, so without the first test
            // such a reply could pass for a success with no fields.
            if (!reply.isObject() || !envelope.isSuccess()) {
                if (failed) {
                    failed(envelope.msg());
                }
                return;
            }
            if (success) {
                success(reply.toObject());
            }
        },
        [failed] {
            if (failed) {
                // No reply means no server message; the null text lets the caller put its own
                // words in place.
                failed(QString());
            }
        });
}

void QX_CooperateServers::upLoadCollectionCooperateCommpanyDetailDateWithURL(const QString &url,
                                                                              const QX_FormParameters &parameters,
                                                                              Reply success, Refused failed) {
    post(url, parameters, std::move(success), std::move(failed));
}

void QX_CooperateServers::upLoadApplyCooperateCommpanyDetailDateWithURL(const QString &url,
                                                                         const QX_FormParameters &parameters,
                                                                         Reply success, Refused failed) {
    post(url, parameters, std::move(success), std::move(failed));
}

void QX_CooperateServers::uplaodApplyMessageWithURL(const QString &url, const QX_FormParameters &parameters,
                                                     Reply success, Refused failed) {
    post(url, parameters, std::move(success), std::move(failed));
}

QString QX_CooperateServers::refusalText(const QString &msg, const QString &fallback) {
    return QX_ReplyEnvelope::textOr(msg, fallback);
}

void QX_CooperateServers::requestApplyMessageWithURL(const QString &url, Reply success, Failed failed) {
    network()->JSONDataWithUrl(
        url,
        [success, failed](const QJsonValue &reply) {
            const std::optional<QJsonValue> data = coopAcceptedData(reply);
            // Both a refusal and data that is not an object end as nullopt here, so success always
            // receives an object with a text under "supplement".
            const std::optional<QJsonObject> object = data ? supplementObject(*data) : std::nullopt;
            if (!object) {
                coopFail(failed);
                return;
            }
            if (success) {
                success(*object);
            }
        },
        failed);
}

std::optional<QList<QX_CooperateEntity>> QX_CooperateServers::getEntityToDatasourceArrayWithDataDict(
    const QJsonValue &data, const QDate &today) {
    // Accepted data that is missing counts as an empty list and so as success. A JSON null is not
    // undefined: it falls to the array test and fails, as an object or a text does.
    if (data.isUndefined()) {
        return QList<QX_CooperateEntity>();
    }
    if (!data.isArray()) {
        return std::nullopt;
    }
    QList<QX_CooperateEntity> records;
    const QJsonArray array = data.toArray();
    records.reserve(array.size());
    for (const QJsonValue &element : array) {
        // Anything but an object is no project; the other rows still show.
        if (element.isObject()) {
            records.append(setDataStringWith(QX_CooperateEntity::fromReply(element.toObject()), today));
        }
    }
    return records;
}

QX_CooperateEntity QX_CooperateServers::setDataStringWith(QX_CooperateEntity entity, const QDate &today) {
    // A null release time stays null, so the entity still shows that none was given.
    if (!entity.releaseTime.isNull()) {
        entity.releaseTime = listReleaseTime(entity.releaseTime, today);
    }
    return entity;
}

std::optional<QList<QX_CooperateEntity>> QX_CooperateServers::getEntityToArrayWithDataDict(const QJsonValue &data,
                                                                                          const QDate &today) {
    // Stricter than the list: missing data is a failure here, because there is no project to show.
    if (!data.isObject()) {
        return std::nullopt;
    }
    QX_CooperateEntity entity = QX_CooperateEntity::fromReply(data.toObject());
    if (!entity.releaseTime.isNull()) {
        entity.releaseTime = detailReleaseTime(entity.releaseTime, today);
    }
    // A list of one, so that a single project fits the same callback type as the lists.
    return QList<QX_CooperateEntity>{entity};
}

std::optional<QList<QX_CooperateEntity>> QX_CooperateServers::getEntityToCompanyArrayWithDataDict(
    const QJsonValue &data) {
    if (!data.isObject()) {
        return std::nullopt;
    }
    QX_CooperateEntity entity = QX_CooperateEntity::fromReply(data.toObject());
    // Only the profile is reworked for the company page; the release time stays as the reply gave
    // it, which is why no day is needed.
    if (!entity.companyProfile.isNull()) {
        entity.companyProfile = companyProfileText(entity.companyProfile);
    }
    return QList<QX_CooperateEntity>{entity};
}

std::optional<QJsonObject> QX_CooperateServers::supplementObject(const QJsonValue &data) {
    if (!data.isObject()) {
        return std::nullopt;
    }
    // A copy, so the added text does not change the caller's data.
    QJsonObject object = data.toObject();
    const QJsonValue supplement = object.value(QStringLiteral("supplement"));
    // A supplement that is missing, null, a number or a text the check turns down is replaced by
    // an empty text; the other fields pass through untouched.
    if (!supplement.isString() || !QX_ObjectJudge::isExistWithString(supplement.toString())) {
        object.insert(QStringLiteral("supplement"), QString(QLatin1String("")));
    }
    return object;
}

QString QX_CooperateServers::listReleaseTime(const QString &releaseTime, const QDate &today) {
    // Today's records show the time, others the date: "2024-03-05 14:30:00" gives "14:30" on that
    // day and "2024-03-05" on any other. A text of today with nothing after the date gives an
    // empty result.
    return coopReleasedOn(releaseTime, today) ? releaseTime.mid(11, 5) : releaseTime.left(kCoopDateLength);
}

QString QX_CooperateServers::detailReleaseTime(const QString &releaseTime, const QDate &today) {
    // Starts one character earlier than the list's version and so keeps the separator: the same
    // example gives " 14:30" on its own day.
    return coopReleasedOn(releaseTime, today) ? releaseTime.mid(10, 6) : releaseTime.left(kCoopDateLength);
}

QString QX_CooperateServers::companyProfileText(const QString &profile) {
    QString text = profile;
    // Takes one space from the start of each line after the first. The replaced text is not
    // searched again, so a line indented by two spaces keeps one. The work is done on a copy
    // because replace changes the string in place.
    return text.replace(QStringLiteral("\n "), QStringLiteral("\n"));
}

QString QX_CooperateServers::projectListUrl(const QString &base, const QString &userId, const QString &keyWord,
                                            const QString &projectCycle, qint64 pageNow) {
    // Only keyWord is marked as free text; the other values, the decimal page number among them,
    // go as ids.
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("queryprojectinfo.json"),
                                               {{QStringLiteral("userId"), userId, CoopKind::Id},
                                                {QStringLiteral("keyWord"), keyWord, CoopKind::Text},
                                                {QStringLiteral("projectCycle"), projectCycle, CoopKind::Id},
                                                {QStringLiteral("pageNow"), QString::number(pageNow), CoopKind::Id},
                                                {QStringLiteral("pageSize"), QLatin1String(kPageSize), CoopKind::Id}});
}

// The caller names the endpoint, so the record lists share this builder. The page size is the same
// constant as in the project list.
QString QX_CooperateServers::userListUrl(const QString &base, const QString &endpoint, const QString &userId,
                                         qint64 pageNow) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, endpoint,
                                               {{QStringLiteral("userId"), userId, CoopKind::Id},
                                                {QStringLiteral("pageNow"), QString::number(pageNow), CoopKind::Id},
                                                {QStringLiteral("pageSize"), QLatin1String(kPageSize), CoopKind::Id}});
}

QString QX_CooperateServers::projectDetailsUrl(const QString &base, const QString &userId, const QString &projectId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("projectdetails.json"),
        {{QStringLiteral("userId"), userId, CoopKind::Id}, {QStringLiteral("projectId"), projectId, CoopKind::Id}});
}

// Takes jobBase where the other URL builders take base, and sends no user id.
QString QX_CooperateServers::companyDetailsUrl(const QString &jobBase, const QString &companyId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(jobBase, QStringLiteral("companydetails.json"),
                                               {{QStringLiteral("companyId"), companyId, CoopKind::Id}});
}

QString QX_CooperateServers::supplementUrl(const QString &base, const QString &userId, const QString &projectId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(
        base, QStringLiteral("queryprojectsupplement.json"),
        {{QStringLiteral("userId"), userId, CoopKind::Id}, {QStringLiteral("projectId"), projectId, CoopKind::Id}});
}

// The same two fields as in projectDetailsUrl, but as form parameters for the uploads, each passed
// through fieldText first.
QX_FormParameters QX_CooperateServers::projectForm(const QString &userId, const QString &projectId) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("projectId"), QX_FormParameters::fieldText(projectId)}};
}
