// The reply envelope every endpoint answers with ({"status", "msg", "data"}) and the record
// filling every service does with what it holds: the envelope's judgement, then each record kind
// of the app filled from every object of the reply, as a service of any family would.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "core/RecordFill.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_EMGroupMemberEntity.h"
#include "im/QX_UserBookEntity.h"
#include "schedule/calendar/QX_RunCreatActEntity.h"
#include "schedule/calendar/QX_RunCreatActTimesEntity.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/calendar/QX_RunUnitEntity.h"
#include "schedule/calendar/QX_RunningCouseEntity.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/detail/QX_RunCheckCountResEntity.h"
#include "schedule/detail/QX_RunClassEntity.h"
#include "schedule/detail/QX_RunMemberStuEntity.h"
#include "schedule/detail/QX_RunPublicNoticeEntity.h"
#include "schedule/detail/QX_RunRecodeTimeEntity.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Every record kind from one object of a reply.
void envelopeFillRecords(const QJsonObject &object) {
    (void)QX_UserLoginEntity::fromJson(object);
    (void)QX_UserBookEntity::fromReply(object);
    (void)QX_EMGroupEntity::fromReply(object);
    (void)QX_EMGroupMemberEntity::fromReply(object);
    (void)QX_RunCreatActEntity::fromReply(object);
    (void)QX_RunCreatActTimesEntity::fromReply(object);
    (void)QX_RunEventTimeEntity::fromReply(object);
    (void)QX_RunUnitEntity::fromReply(object);
    (void)QX_RunningCouseEntity::fromReply(object);
    (void)QX_RunningRootEntity::fromReply(object);
    (void)QX_RunCheckCountResEntity::fromReply(object);
    (void)QX_RunClassEntity::fromReply(object);
    (void)QX_RunMemberStuEntity::fromReply(object);
    (void)QX_RunPublicNoticeEntity::fromReply(object);
    (void)QX_RunRecodeTimeEntity::fromReply(object);
    for (auto it = object.begin(); it != object.end(); ++it) {
        (void)fillText(object, it.key());
    }
}

// The records of a payload: the object itself, the rows of a list, the rows of "list".
void envelopeFillPayload(const QJsonValue &payload) {
    if (payload.isObject()) {
        const QJsonObject object = payload.toObject();
        envelopeFillRecords(object);
        envelopeFillPayload(object.value(QStringLiteral("list")));
    } else if (payload.isArray()) {
        for (const QJsonValue &row : payload.toArray()) {
            if (row.isObject()) {
                envelopeFillRecords(row.toObject());
            }
        }
    }
    (void)fillText(payload);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(fuzzBytes(data, size));
    const QJsonValue reply = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());

    // The judgement every service makes, through the one reader of envelopes.
    const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        QStringLiteral("网络异常"),
        [](const QX_ReplyEnvelope &envelope) {
            envelopeFillPayload(envelope.data());
            (void)envelope.dataObject();
            (void)envelope.dataArray();
        },
        [](const QString &text) { (void)text.size(); });
    handlers.success(reply);

    const QX_ReplyEnvelope envelope(reply);
    (void)envelope.status();
    (void)envelope.msg();
    envelopeFillPayload(envelope.data());
    // The login's module list.
    (void)QX_ModuleTable::build(envelope.dataObject().value(QStringLiteral("modules")));
    return 0;
}
