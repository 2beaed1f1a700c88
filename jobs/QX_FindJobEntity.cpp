#include "jobs/QX_FindJobEntity.h"

#include "platform/foundation/Clock.h"

QString QX_FindJobEntity::jobText(const QJsonValue &value) {
    if (!value.isString() || value.toString().trimmed().isEmpty()) {
        return QString(QLatin1String(""));
    }
    return value.toString();
}

QString QX_FindJobEntity::shortTime(const QString &time, const QString &today) {
    if (time.size() < 10) {
        return time;
    }
    if (time.left(10) == today) {
        return time.size() >= 16 ? time.mid(11, 5) : time;
    }
    return time.left(10);
}

void QX_FindJobEntity::setValue(const QJsonValue &value, const QString &key) {
    const QString text = jobText(value);
    if (key == QLatin1String("site")) {
        site = text;
    } else if (key == QLatin1String("jobApplicationId")) {
        jobApplicationId = text;
    } else if (key == QLatin1String("salaryRange")) {
        salaryRange = text;
    } else if (key == QLatin1String("companyName")) {
        companyName = text;
    } else if (key == QLatin1String("jobTitle")) {
        jobTitle = text;
    } else if (key == QLatin1String("operateTime")) {
        operateTime = text;
    } else if (key == QLatin1String("jobId")) {
        jobId = text;
    } else if (key == QLatin1String("createTime")) {
        createTime = text.isEmpty() ? text
                                    : shortTime(text, Clock::now().date().toString(QStringLiteral("yyyy-MM-dd")));
    } else if (key == QLatin1String("companyId")) {
        companyId = text;
    } else if (key == QLatin1String("collectionId")) {
        collectionId = text;
    } else if (key == QLatin1String("browseCnt")) {
        browseCnt = text;
    }
}

QX_FindJobEntity QX_FindJobEntity::fromReply(const QJsonObject &object) {
    QX_FindJobEntity entity;
    for (auto it = object.begin(); it != object.end(); ++it) {
        entity.setValue(it.value(), it.key());
    }
    return entity;
}
