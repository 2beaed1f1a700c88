#pragma once

#include "jobs/QX_FindJobEducationListEntity.h"
#include "jobs/QX_FindJobHonorPrListEntity.h"
#include "jobs/QX_FindJobJobBeanEntity.h"
#include "jobs/QX_FindJobSpinfoBeanEntity.h"
#include "jobs/QX_FindJobWorkExperienceListEntity.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The signed-in user's resume as "queryownresume.json" returns it. Built from the reply's "data"
// each time a screen needs it and never kept on the device. An absent part stays absent (no
// personal block, no list), apart from an empty list; a part of the wrong JSON type counts as
// absent.
struct QX_FindJobMyResumeEntity {
    std::optional<QX_FindJobSpinfoBeanEntity> spinfoBeans;
    std::optional<QX_FindJobJobBeanEntity> jobBeans;
    std::optional<QList<QX_FindJobEducationListEntity>> educationLists;
    std::optional<QList<QX_FindJobWorkExperienceListEntity>> workExperienceLists;
    std::optional<QList<QX_FindJobHonorPrListEntity>> honorPraiseLists;
    QString skillStrs;     // the skill tags joined by ",", as sent
    QString favoriteStrs;  // the hobby tags joined by ",", as sent

    [[nodiscard]] static QX_FindJobMyResumeEntity fromReply(const QJsonObject &data);

    // The resume's reading of a value: the text when it has a character other than spaces,
    // else "" (numbers, nulls, objects and blank texts alike).
    [[nodiscard]] static QString resumeText(const QJsonValue &value);
    // The first `length` characters of a text, the whole text when it is shorter.
    [[nodiscard]] static QString cut(const QString &text, qsizetype length);
};
