/*
 * Fills a tag from one JSON object of a reply and chooses which of its two pairs counts. tagText
 * and tagId make the same test on skill, so text and id come from the same pair.
 */
#include "me/tags/QX_SkillAndHobbyEntity.h"

#include "core/RecordFill.h"
#include "uikit/QX_ObjectJudge.h"

QX_SkillAndHobbyEntity QX_SkillAndHobbyEntity::fromReply(const QJsonObject &data) {
    QX_SkillAndHobbyEntity e;
    e.skill = fillText(data, QStringLiteral("skill"));
    e.skillId = fillText(data, QStringLiteral("skillId"));
    e.hobby = fillText(data, QStringLiteral("hobby"));
    e.hobbyId = fillText(data, QStringLiteral("hobbyId"));
    return e;
}

QString QX_SkillAndHobbyEntity::tagText() const {
    return QX_ObjectJudge::isExistWithString(skill) ? skill : hobby;
}

QString QX_SkillAndHobbyEntity::tagId() const {
    return QX_ObjectJudge::isExistWithString(skill) ? skillId : hobbyId;
}
