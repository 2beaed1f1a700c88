#include "me/profile/QX_MineEntity.h"

#include "core/RecordFill.h"

QX_MineEntity QX_MineEntity::fromReply(const QJsonObject &data) {
    QX_MineEntity e;
    const auto f = [&data](const char *key) { return fillText(data, QString::fromLatin1(key)); };
    e.birthDate = f("birthDate");
    e.birthPlace = f("birthPlace");
    e.birthPlaceName = f("birthPlaceName");
    e.birthStreet = f("birthStreet");
    e.certificateNumber = f("certificateNumber");
    e.certificateType = f("certificateType");
    e.certificateTypeName = f("certificateTypeName");
    e.fullName = f("fullName");
    e.headPortrait = f("headPortrait");
    e.highestEducation = f("highestEducation");
    e.highestEducationName = f("highestEducationName");
    e.liveAreaCode = f("liveAreaCode");
    e.liveAreaName = f("liveAreaName");
    e.liveStreet = f("liveStreet");
    e.mail = f("mail");
    e.maritalStatus = f("maritalStatus");
    e.maritalStatusName = f("maritalStatusName");
    e.nation = f("nation");
    e.nationName = f("nationName");
    e.personalPhone = f("personalPhone");
    e.politicalStatus = f("politicalStatus");
    e.politicalStatusName = f("politicalStatusName");
    e.sex = f("sex");
    e.signature = f("signature");
    e.userId = f("userId");
    e.idType = f("idType");
    e.reserve02 = f("reserve02");
    e.reserve01 = f("reserve01");
    return e;
}
