/*
 * Turns event records into requests and replies into records, and holds the rules the event editor
 * decides by. The query URL builders give an empty text when an id isn't decimal, and an upload
 * packs the whole event into one JSON text. The request methods pass a reply's status on as text
 * without judging it, so the caller has to compare it; only the event time query can report a
 * vanished period or a lost membership separately. The rules work on the values passed in:
 * checkSave decides whether a form may be uploaded, and two change tests decide whether leaving
 * would lose edits.
 */
#include "schedule/calendar/QX_RunCreatActivityServer.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_TypeExchange.h"
#include "im/QX_EMGroupDB.h"
#include "schedule/calendar/QX_RunUnitEntity.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <array>

namespace {

// The wire format and the save rules both go through this one test, so they agree on what counts
// as missing.
bool runCreatSrvBlank(const QString &text) {
    return !QX_ObjectJudge::isExistWithString(QVariant(text));
}

bool runCreatSrvEqual(const QString &a, const QString &b) {
    return QX_ObjectJudge::isEqualToObjectWith(QVariant(a), QVariant(b));
}

// The value as written, or "" when it is blank.
QString runCreatSrvOrEmpty(const QString &text) {
    return runCreatSrvBlank(text) ? QStringLiteral("") : text;
}

QString runCreatSrvTrimmedOrEmpty(const QString &text) {
    return runCreatSrvBlank(text) ? QStringLiteral("") : QX_ObjectJudge::decreaseSpaceString(text);
}

QString runCreatSrvStatus(const QX_ReplyEnvelope &envelope) {
    return QString::number(envelope.status());
}

// The leading decimal number of a text (0 when it has none).
int runCreatSrvLeadingNumber(const QString &text) {
    int value = 0;
    // Reading stops at the first character that isn't a digit: "05" gives 5, "5日" gives 5 and
    // "abc" gives 0.
    for (const QChar c : text.trimmed()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        value = value * 10 + (c.unicode() - '0');
        // Stopping above 100000 keeps the int from overflowing on a long run of digits; the
        // largest possible result is 1000009.
        if (value > 100000) {
            break;
        }
    }
    return value;
}

// Year, month, day, hour and minute of a date text ("2016-8-5" or "2016-08-05") and a time text
// ("9:00" or "09:00"); missing parts count as 0.
std::array<int, 5> runCreatSrvClockParts(const QString &date, const QString &time) {
    // QStringList::value gives an empty text for a missing index, which then reads as 0, so
    // "2016-8" with an empty time becomes {2016, 8, 0, 0, 0}.
    const QStringList d = date.split(QLatin1Char('-'));
    const QStringList t = time.split(QLatin1Char(':'));
    return {runCreatSrvLeadingNumber(d.value(0)), runCreatSrvLeadingNumber(d.value(1)),
            runCreatSrvLeadingNumber(d.value(2)), runCreatSrvLeadingNumber(t.value(0)),
            runCreatSrvLeadingNumber(t.value(1))};
}

// A period's "yyyy-MM-dd HH:mm" as clock parts.
std::array<int, 5> runCreatSrvPeriodParts(const QString &dateTime) {
    const QString text = dateTime.trimmed();
    // The first space separates date from time, and a text without one is a bare date at 0:00.
    // "2016-08-05 09:00" and "2016-08-05 09:00:00" both give {2016, 8, 5, 9, 0}, since seconds
    // aren't read.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    return runCreatSrvClockParts(space < 0 ? text : text.left(space), space < 0 ? QString() : text.mid(space + 1));
}

}  // namespace

QX_RunCreatActivityServer::QX_RunCreatActivityServer() = default;

QX_RunCreatActivityServer::~QX_RunCreatActivityServer() = default;

std::unique_ptr<QX_RunCreatActivityServer> QX_RunCreatActivityServer::defaultCreatActServer() {
    return std::make_unique<QX_RunCreatActivityServer>();
}

// ---- URLs --------------------------------------------------------------------------------------

QString QX_RunCreatActivityServer::insertEventInfoUrl(const QString &baseUrl) {
    // The name is appended directly, so baseUrl has to bring its own trailing slash.
    return baseUrl + QStringLiteral("insertEventInfo.json");
}

QString QX_RunCreatActivityServer::deleteEventInfoUrl(const QString &baseUrl) {
    return baseUrl + QStringLiteral("deleteEventInfo.json");
}

QString QX_RunCreatActivityServer::queryEventInfoByIdUrl(const QString &baseUrl, const QString &userId,
                                                         const QString &eventId) {
    // No URL is built from an id that isn't decimal; the caller gets an empty text and has to
    // expect it.
    if (!QX_UrlQuery::isDecimalId(userId) || !QX_UrlQuery::isDecimalId(eventId)) {
        return {};
    }
    return QX_UrlQuery::urlWithEndpoint(baseUrl, QStringLiteral("queryEventInfoById.json"),
                                        {{QStringLiteral("userId"), userId}, {QStringLiteral("eventId"), eventId}});
}

QString QX_RunCreatActivityServer::queryEventTimeByTimeIdUrl(const QString &baseUrl, const QString &userId,
                                                             const QString &eventTimeId) {
    if (!QX_UrlQuery::isDecimalId(userId) || !QX_UrlQuery::isDecimalId(eventTimeId)) {
        return {};
    }
    return QX_UrlQuery::urlWithEndpoint(
        baseUrl, QStringLiteral("queryEventTimeByTimeId.json"),
        {{QStringLiteral("userId"), userId}, {QStringLiteral("eventTimeId"), eventTimeId}});
}

QString QX_RunCreatActivityServer::queryteachschoolUrl(const QString &baseUrl, const QString &userId) {
    if (!QX_UrlQuery::isDecimalId(userId)) {
        return {};
    }
    return QX_UrlQuery::urlWithEndpoint(baseUrl, QStringLiteral("queryteachschool.json"),
                                        {{QStringLiteral("userId"), userId}});
}

// ---- Wire format -------------------------------------------------------------------------------

QString QX_RunCreatActivityServer::getDeleTimesString(const QStringList &deleTimes) {
    return deleTimes.join(QLatin1Char(','));
}

QJsonObject QX_RunCreatActivityServer::eventJsonObject(const QX_RunCreatActEntity &entity,
                                                       const QStringList &deleTimes, const QString &userID) {
    // The accountId sent for the event and for its periods is the userID passed in, not the
    // accountId stored in the records.
    QJsonArray periods;
    for (const QX_RunCreatActTimesEntity &period : entity.eventTimeEntity) {
        // A period not yet stored goes out with an empty eventTimeId rather than without the key,
        // so each row has the same eight keys.
        periods.append(QJsonObject{
            {QStringLiteral("accountId"), userID},
            {QStringLiteral("eventTimeId"), runCreatSrvOrEmpty(period.eventTimeId)},
            {QStringLiteral("eventId"), runCreatSrvOrEmpty(period.eventId)},
            {QStringLiteral("isAllDay"), period.isAllDay},
            {QStringLiteral("eventPlace"), runCreatSrvTrimmedOrEmpty(period.eventPlace)},
            {QStringLiteral("beginDate"),
             runCreatSrvBlank(period.beginDate) ? QStringLiteral("") : QX_TypeExchange::getDateCodeString(period.beginDate)},
            {QStringLiteral("endDate"),
             runCreatSrvBlank(period.endDate) ? QStringLiteral("") : QX_TypeExchange::getDateCodeString(period.endDate)},
            {QStringLiteral("cycleValue"), runCreatSrvOrEmpty(period.cycleValue)},
        });
    }
    // Type and colour are both derived from eventType, so the two codes can't drift apart. The
    // form's wording becomes codes only here, which is why the change test below has to convert
    // remindWay itself.
    return QJsonObject{
        {QStringLiteral("accountId"), userID},
        {QStringLiteral("delEventTimeids"), getDeleTimesString(deleTimes)},
        {QStringLiteral("eventId"), runCreatSrvOrEmpty(entity.eventId)},
        {QStringLiteral("accountName"), runCreatSrvOrEmpty(entity.accountName)},
        {QStringLiteral("eventName"), runCreatSrvTrimmedOrEmpty(entity.eventName)},
        {QStringLiteral("eventType"), QX_TypeExchange::getActTypeToNumber(entity.eventType)},
        {QStringLiteral("color"), QX_TypeExchange::getActColorToNumber(entity.eventType)},
        {QStringLiteral("eventUnit"), runCreatSrvOrEmpty(entity.eventUnit)},
        {QStringLiteral("remindWay"), QX_TypeExchange::getActRemindToNumber(entity.remindWay)},
        {QStringLiteral("remark"), runCreatSrvTrimmedOrEmpty(entity.remark)},
        {QStringLiteral("eventTimeEntity"), periods},
        {QStringLiteral("isPublic"), entity.isPublic},
    };
}

QX_NetworkHandle::Parameters QX_RunCreatActivityServer::getUploadRunCreatActivityParameter(
    const QX_RunCreatActEntity &entity, const QStringList &deleTimes, const QString &userID) {
    // One parameter carries the whole document as text, so the nested periods fit into a flat
    // parameter list.
    const QByteArray json = QJsonDocument(eventJsonObject(entity, deleTimes, userID)).toJson(QJsonDocument::Indented);
    return QX_NetworkHandle::Parameters{{QStringLiteral("jsonString"), QString::fromUtf8(json)}};
}

QX_NetworkHandle::Parameters QX_RunCreatActivityServer::deleteParameters(const QString &userId,
                                                                         const QString &eventId) {
    return QX_NetworkHandle::Parameters{{QStringLiteral("userId"), userId}, {QStringLiteral("eventId"), eventId}};
}

// ---- Requests ----------------------------------------------------------------------------------

void QX_RunCreatActivityServer::uploadRunCreatActivityWithUrl(const QString &url,
                                                              const QX_NetworkHandle::Parameters &parameter,
                                                              StatusSuccess success, RequestFailed failed) {
    // Success means that a reply came back, not that the server agreed: its status is passed on as
    // it is. Either callback may be left empty, hence the tests before calling.
    network().postJSONWithUrl(
        url, parameter,
        [success](const QJsonValue &reply) {
            if (success) {
                success(runCreatSrvStatus(QX_ReplyEnvelope(reply)));
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

void QX_RunCreatActivityServer::deleteRunActivityWithUrl(const QString &url,
                                                         const QX_NetworkHandle::Parameters &parameter,
                                                         StatusSuccess success, RequestFailed failed) {
    // Deleting differs from saving only in the URL and the parameters, so it shares the upload
    // path.
    uploadRunCreatActivityWithUrl(url, parameter, std::move(success), std::move(failed));
}

void QX_RunCreatActivityServer::requestRunEventDetailWithUrl(const QString &url, EventDetailSuccess success,
                                                             RequestFailed failed) {
    network().JSONDataWithUrl(
        url,
        [success](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            if (success) {
                // This also runs for a refusal, so the status has to be checked before the event
                // is used.
                success(runCreatSrvStatus(envelope), QX_RunCreatActEntity::fromReply(envelope.dataObject()));
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

QX_RunCreatActivityServer::Gone QX_RunCreatActivityServer::goneRefusal(const QString &msg) {
    // The server's wording is the only sign used here, so these texts must match its messages;
    // being part of a longer message is enough. A message holding both kinds counts as NotMember,
    // because that is tested first.
    if (msg.contains(QStringLiteral("您不是该事件的成员"))) {
        return Gone::NotMember;
    }
    if (msg.contains(QStringLiteral("时段不存在")) || msg.contains(QStringLiteral("事件不存在"))) {
        return Gone::Deleted;
    }
    return Gone::No;
}

void QX_RunCreatActivityServer::requestRunEventTimeDetailWithUrl(const QString &url, EventTimeSuccess success,
                                                                 RequestFailed failed, GoneReply gone) {
    network().JSONDataWithUrl(
        url,
        [success, gone](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            // Only a JSON object with a failing status is searched, so a successful reply is never
            // taken for a vanished period, whatever its msg says.
            const Gone said = reply.isObject() && !envelope.isSuccess() ? goneRefusal(envelope.msg()) : Gone::No;
            // With a gone callback, success isn't called for such a refusal; without one, the
            // refusal falls through to success and shows in its status.
            if (gone && said != Gone::No) {
                gone(said);
                return;
            }
            if (success) {
                success(runCreatSrvStatus(envelope), QX_RunEventTimeEntity::fromReply(envelope.dataObject()));
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

void QX_RunCreatActivityServer::requestUnitWithUrl(const QString &url, UnitSuccess success, RequestFailed failed) {
    network().JSONDataWithUrl(
        url,
        [success](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            QStringList units;
            for (const QJsonValue &row : envelope.dataArray()) {
                if (!row.isObject()) {
                    continue;
                }
                const QX_RunUnitEntity unit = QX_RunUnitEntity::fromReply(row.toObject());
                // A row without a school is left out, but an empty, non-null name is kept, as are
                // duplicates, in the order of the reply.
                if (!unit.school.isNull()) {
                    units.append(unit.school);
                }
            }
            if (success) {
                success(runCreatSrvStatus(envelope), units);
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

void QX_RunCreatActivityServer::upDatGroupNameWithGroupId(const QString &circleId, const QString &newGroupName) {
    if (QX_EMGroupDB *store = QX_EMGroupDB::defaultEMGroupDB()) {
        // The store is given the name first and the id second, the reverse of this method's own
        // parameters.
        store->updataGroupNameWithGroupId(newGroupName, circleId);
    }
}

// ---- Rules -------------------------------------------------------------------------------------

QX_RunCreatActivityServer::SaveCheck QX_RunCreatActivityServer::checkSave(
    bool mainRepeatAllowed, const QList<bool> &furtherRepeatAllowed,
    const std::function<QX_RunCreatActEntity()> &collect, QX_RunCreatActEntity *collected) {
    SaveCheck check;
    const QString alone = QStringLiteral("重复星期未在起止日期范围内！");
    // The repeat days are judged before the form is read, and only the first failing period is
    // reported. The main period is named as such only when further ones exist, since alone it
    // needs no telling apart.
    if (!furtherRepeatAllowed.isEmpty()) {
        if (!mainRepeatAllowed) {
            check.notices << QStringLiteral("主时段重复星期未在起止日期范围内！");
            return check;
        }
        for (qsizetype i = 0; i < furtherRepeatAllowed.size(); ++i) {
            if (!furtherRepeatAllowed.at(i)) {
                // Position 0 among the further periods is period 1 in the text. Two notices are
                // queued, the numbered one and then the general one.
                check.notices << QStringLiteral("时段%1的重复星期未在起止日期范围内！").arg(i + 1) << alone;
                return check;
            }
        }
    } else if (!mainRepeatAllowed) {
        check.notices << alone;
        return check;
    }

    // The form is collected only from here on, so nothing is gathered when a repeat check fails.
    // The result is handed out before the remaining checks, so *collected is filled even when one
    // of them refuses.
    const QX_RunCreatActEntity event = collect ? collect() : QX_RunCreatActEntity{};
    if (collected) {
        *collected = event;
    }
    if (runCreatSrvBlank(event.eventName)) {
        check.notices << QStringLiteral("请输入事件名称！");
        return check;
    }
    // The literal text 事件类型 counts as no choice, just like a blank.
    if (runCreatSrvBlank(event.eventType) || event.eventType == QStringLiteral("事件类型")) {
        check.notices << QStringLiteral("请输入事件类型！");
        return check;
    }
    if (event.eventTimeEntity.isEmpty()) {
        check.notices << QStringLiteral("请输入时段！");
        return check;
    }
    // The place is required of the first period only, and the emptiness test above is what makes
    // first() valid.
    if (runCreatSrvBlank(event.eventTimeEntity.first().eventPlace)) {
        check.notices << QStringLiteral("请输入地点！");
        return check;
    }
    // Index 0 is the main period, so the index of a further one equals its number in the message.
    // The first message found goes into hint, which saveClicked shows in another place than the
    // notices.
    for (qsizetype i = 0; i < event.eventTimeEntity.size(); ++i) {
        const QString message = getTimeIsValidityWithTimeEntity(event.eventTimeEntity.at(i), i);
        if (!message.isEmpty()) {
            check.hint = message;
            return check;
        }
    }
    // Only these two types need a unit; being the last check, it needs no early return.
    const bool needsUnit = event.eventType == QStringLiteral("管理") || event.eventType == QStringLiteral("授课");
    if (needsUnit && runCreatSrvBlank(event.eventUnit)) {
        check.notices << QStringLiteral("创建%1时,请输入组织(单位)!").arg(event.eventType);
    }
    return check;
}

QString QX_RunCreatActivityServer::getTimeIsValidityWithTimeEntity(const QX_RunCreatActTimesEntity &period,
                                                                   qint64 timePart) {
    if (timePart == 0) {
        if (runCreatSrvBlank(period.eventPlace)) {
            return QStringLiteral("请输入地点!");
        }
        // The texts are compared as they stand: an end equal to the start is refused, for example
        // 09:00 to 09:00 on one day, while the order of the two isn't looked at.
        if (period.beginDate == period.endDate) {
            return QStringLiteral("请确认主时段结束时间!");
        }
        return QStringLiteral("");
    }
    if (period.beginDate == period.endDate) {
        return QStringLiteral("请确认时段%1结束时间!").arg(timePart);
    }
    return QStringLiteral("");
}

bool QX_RunCreatActivityServer::isModifyActWithDefaultEntity(const QX_RunCreatActEntity &loaded,
                                                             const QX_RunCreatActEntity &form) {
    // A different number of periods already settles the answer, and equal sizes let the loop below
    // use one index for both lists.
    if (loaded.eventTimeEntity.size() != form.eventTimeEntity.size()) {
        return true;
    }
    if (!runCreatSrvEqual(loaded.eventName, form.eventName) || !runCreatSrvEqual(loaded.eventUnit, form.eventUnit) ||
        !runCreatSrvEqual(loaded.remark, form.remark) || !runCreatSrvEqual(loaded.isPublic, form.isPublic)) {
        return true;
    }
    // The loaded event is compared by its reminder code while the form gives the wording, so the
    // form's value is converted first.
    if (!runCreatSrvEqual(loaded.remindWay, QX_TypeExchange::getActRemindToNumber(form.remindWay))) {
        return true;
    }
    // Stored times carry seconds and the form's don't: 2016-08-05 09:00 gains :00 and so equals
    // the stored 2016-08-05 09:00:00. Without this, untouched periods would look changed.
    const QString seconds = QStringLiteral(":00");
    for (qsizetype i = 0; i < loaded.eventTimeEntity.size(); ++i) {
        const QX_RunCreatActTimesEntity &was = loaded.eventTimeEntity.at(i);
        const QX_RunCreatActTimesEntity &now = form.eventTimeEntity.at(i);
        if (was.isAllDay != now.isAllDay || !runCreatSrvEqual(was.eventPlace, now.eventPlace)) {
            return true;
        }
        if (was.beginDate != QX_TypeExchange::getDateCodeString(now.beginDate) + seconds ||
            was.endDate != QX_TypeExchange::getDateCodeString(now.endDate) + seconds) {
            return true;
        }
        if (!runCreatSrvEqual(was.cycleValue, now.cycleValue)) {
            return true;
        }
    }
    return false;
}

bool QX_RunCreatActivityServer::isSubmitActWithCreatActEntity(const QX_RunCreatTimeEntity &slot,
                                                              const QX_RunCreatActEntity &form) {
    // An untouched new form is taken to have at most one period, blank texts, no repeat days and
    // the slot's own times; a departure from that counts as an edit.
    if (form.eventTimeEntity.size() > 1) {
        return true;
    }
    for (const QString *text : {&form.eventName, &form.eventType, &form.eventUnit, &form.remindWay, &form.remark}) {
        if (!runCreatSrvBlank(*text)) {
            return true;
        }
    }
    if (form.isPublic == QStringLiteral("1")) {
        return true;
    }
    // Without a period there are no times to compare with the slot, and first() below needs a list
    // that isn't empty.
    if (form.eventTimeEntity.isEmpty()) {
        return false;
    }
    const QX_RunCreatActTimesEntity &first = form.eventTimeEntity.first();
    if (!runCreatSrvBlank(first.eventPlace) || !runCreatSrvBlank(first.cycleValue)) {
        return true;
    }
    if (first.isAllDay != QX_TypeExchange::getActIsAllDay(slot.isAllDay)) {
        return true;
    }
    // Compared as numbers, so 2016-8-5 with 9:00 in the slot equals 2016-08-05 09:00 in the form.
    // Start and end are both measured against the slot's single curDate, so moving the end to
    // another day counts as an edit.
    return runCreatSrvPeriodParts(first.beginDate) != runCreatSrvClockParts(slot.curDate, slot.staTime) ||
           runCreatSrvPeriodParts(first.endDate) != runCreatSrvClockParts(slot.curDate, slot.stopTime);
}

int QX_RunCreatActivityServer::getActDetailType(const QString &eventType, const QString &accountsID,
                                                const QString &userID) {
    // A missing owner is read as "0", so it doesn't match a user with another id.
    const QString owner = runCreatSrvBlank(accountsID) ? QStringLiteral("0") : accountsID;
    if (runCreatSrvBlank(eventType) || runCreatSrvBlank(userID)) {
        return 4;
    }
    // The owner gets the lower number of each pair: 0 or 1 for type "1", 2 or 3 for type "2", 5 or
    // 6 for type "4". The 4 in between answers for other types and for a blank type or user.
    const bool isOwner = owner == userID;
    if (eventType == QLatin1String("1")) {
        return isOwner ? 0 : 1;
    }
    if (eventType == QLatin1String("2")) {
        return isOwner ? 2 : 3;
    }
    if (eventType == QLatin1String("4")) {
        return isOwner ? 5 : 6;
    }
    return 4;
}
