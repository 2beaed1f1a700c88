/*
 * Fills a record from a JSON object by walking one table that pairs each key with a member
 * pointer, so all fields are read the same way, through fillText.
 */
#include "chat/QX_EMResourceDetailEntity.h"

#include "core/RecordFill.h"

QX_EMResourceDetailEntity QX_EMResourceDetailEntity::fromJson(const QJsonObject &object) {
    QX_EMResourceDetailEntity record;
    struct Field {
        const char *key;
        QString QX_EMResourceDetailEntity::*member;
    };
    // A new struct field needs a row here too, or it stays empty. The rows hold no per-call data,
    // so one static table serves all calls.
    static const Field fields[] = {
        {"fileId", &QX_EMResourceDetailEntity::fileId},
        {"filePath", &QX_EMResourceDetailEntity::filePath},
        {"introduce", &QX_EMResourceDetailEntity::introduce},
        {"courseId", &QX_EMResourceDetailEntity::courseId},
        {"createUser", &QX_EMResourceDetailEntity::createUser},
        {"courseName", &QX_EMResourceDetailEntity::courseName},
        {"createTime", &QX_EMResourceDetailEntity::createTime},
        {"videoUrl", &QX_EMResourceDetailEntity::videoUrl},
        {"title", &QX_EMResourceDetailEntity::title},
        {"messageType", &QX_EMResourceDetailEntity::messageType},
    };
    for (const Field &field : fields) {
        record.*(field.member) = fillText(object, QLatin1String(field.key));
    }
    return record;
}
