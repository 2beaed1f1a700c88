/*
 * Turns one JSON object of the inbox reply into a request record and answers the questions other
 * code asks of its texts: its state, whether it is about a circle, and which sex icon fits.
 */
#include "messages/QX_NotifyMsgEntity.h"

#include "core/RecordFill.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/QX_ObjectJudge.h"

QX_NotifyMsgEntity QX_NotifyMsgEntity::fromReply(const QJsonObject &reply) {
    QX_NotifyMsgEntity entity;
    // Pairs a reply key with the member it fills, so one loop does the reading. A new field needs
    // its member in the header and a row here; without the row it stays null.
    const std::pair<const char *, QString QX_NotifyMsgEntity::*> fields[] = {
        {"messageId", &QX_NotifyMsgEntity::messageId},
        {"messageType", &QX_NotifyMsgEntity::messageType},
        {"messageState", &QX_NotifyMsgEntity::messageState},
        {"messageContext", &QX_NotifyMsgEntity::messageContext},
        {"name", &QX_NotifyMsgEntity::name},
        {"userId", &QX_NotifyMsgEntity::userId},
        {"userImage", &QX_NotifyMsgEntity::userImage},
        {"userSex", &QX_NotifyMsgEntity::userSex},
        {"circleId", &QX_NotifyMsgEntity::circleId},
        {"circleName", &QX_NotifyMsgEntity::circleName},
        {"circleImage", &QX_NotifyMsgEntity::circleImage},
        {"easemobGroupId", &QX_NotifyMsgEntity::easemobGroupId},
        {"circleOwnId", &QX_NotifyMsgEntity::circleOwnId},
        {"circleIntroduce", &QX_NotifyMsgEntity::circleIntroduce},
        {"membership", &QX_NotifyMsgEntity::membership},
        {"userName", &QX_NotifyMsgEntity::userName},
        {"institution", &QX_NotifyMsgEntity::institution},
        {"sendTime", &QX_NotifyMsgEntity::sendTime},
    };
    for (const auto &[key, field] : fields) {
        entity.*field = fillText(reply, QString::fromLatin1(key));
    }
    return entity;
}

qint64 QX_NotifyMsgEntity::stateNumber() const {
    return TextNumber::integerValue(messageState);
}

// Decides both what a tap on an answered request opens and whether an agreed one goes to the
// circle store or the user book.
bool QX_NotifyMsgEntity::concernsCircle() const {
    return QX_ObjectJudge::isExistWithString(circleId);
}

// The user book stores this name as the person's sex, so changing a returned text affects new rows
// there as well as the icon.
QString QX_NotifyMsgEntity::sexImageName() const {
    if (userSex == QStringLiteral("男")) {
        return QStringLiteral("man");
    }
    if (userSex == QStringLiteral("女")) {
        return QStringLiteral("women");
    }
    return QStringLiteral("unknownSex");
}
