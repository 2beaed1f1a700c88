/*
 * Reads one circle member from a reply and chooses the name to show. fromReply() fills the fields
 * from keys of the same names; nameString() works on the filled record.
 */
#include "im/QX_EMGroupMemberEntity.h"

#include "core/RecordFill.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"

QX_EMGroupMemberEntity QX_EMGroupMemberEntity::fromReply(const QJsonObject &reply) {
    QX_EMGroupMemberEntity member;
    member.realName = fillText(reply, QStringLiteral("realName"));
    member.groupType = fillText(reply, QStringLiteral("groupType"));
    member.school = fillText(reply, QStringLiteral("school"));
    member.doubtCnt = fillText(reply, QStringLiteral("doubtCnt"));
    member.circleNick = fillText(reply, QStringLiteral("circleNick"));
    member.userId = fillText(reply, QStringLiteral("userId"));
    member.sno = fillText(reply, QStringLiteral("sno"));
    member.isFriends = fillText(reply, QStringLiteral("isFriends"));
    member.idType = fillText(reply, QStringLiteral("idType"));
    member.shield = fillText(reply, QStringLiteral("shield"));
    member.remarkName = fillText(reply, QStringLiteral("remarkName"));
    member.imager = fillText(reply, QStringLiteral("imager"));
    return member;
}

QString QX_EMGroupMemberEntity::nameString() const {
    // The order is the preference: without a circle nick, a remark "Ann" beats the real name "Li
    // Hua". A field without text is passed over, so an empty nick does not blank the name.
    for (const QString *text : {&circleNick, &remarkName, &realName}) {
        if (QX_IMStoreSupport::hasText(*text)) {
            return *text;
        }
    }
    // Without any name, user id 25 is shown as 100025.
    return QX_MessageFormat::accountForUserId(userId);
}
