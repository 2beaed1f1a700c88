/*
 * Turns JSON objects from server replies into the two status records, one string field at a time.
 * Both readers go through fillText with a key that equals the field's name.
 */
#include "me/status/QX_StatesEntity.h"

#include "core/RecordFill.h"

QX_StatesEntity QX_StatesEntity::fromReply(const QJsonObject &data) {
    // Binds the reply object, so the lines below name just a key. The lambda holds a reference to
    // data and must not outlive this call.
    const auto f = [&data](const char *key) { return fillText(data, QString::fromLatin1(key)); };
    QX_StatesEntity e;
    e.sId = f("sId");
    e.displayConfig = f("displayConfig");
    e.statusCategory = f("statusCategory");
    e.logContent = f("logContent");
    e.deleteFlag = f("deleteFlag");
    e.statuTime = f("statuTime");
    e.name = f("name");
    return e;
}

QX_StatesDetailEntity QX_StatesDetailEntity::fromReply(const QJsonObject &data) {
    const auto f = [&data](const char *key) { return fillText(data, QString::fromLatin1(key)); };
    QX_StatesDetailEntity e;
    // The key is "statusTime" here but "statuTime" in the list entry; the two spellings are not
    // interchangeable.
    e.statusTime = f("statusTime");
    e.name = f("name");
    e.memberId = f("memberId");
    e.dept = f("dept");
    e.postName = f("postName");
    e.className = f("className");
    e.professional = f("professional");
    e.studentNo = f("studentNo");
    e.postLevel = f("postLevel");
    e.position4Name = f("position4Name");
    e.trainContent = f("trainContent");
    e.companyName = f("companyName");
    e.industry = f("industry");
    e.workName = f("workName");
    e.responsibilities = f("responsibilities");
    e.eId = f("eId");
    e.time = f("time");
    e.content = f("content");
    e.sId = f("sId");
    e.companyTel = f("companyTel");
    return e;
}
