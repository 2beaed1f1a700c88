#pragma once

#include <QJsonObject>
#include <QString>

// A work item of the resume (an element of "workExperienceList"). Every value that is not a text with a
// character other than spaces is stored as "".
struct QX_FindJobWorkExperienceListEntity {
    QString statusCategory;  // 2, 3, 4 stored as "培训", "全职工作", "兼职工作"
    QString vitaeId;
    QString worktimeBegin;  // its first 10 characters
    QString worktimeEnd;
    QString company;
    QString industryDirection;
    QString department;
    QString postOffice;
    QString place;
    QString responsibilities;  // "<br/>" and "</br>" as line breaks
    QString experience;  // "<br/>" and "</br>" as line breaks

    [[nodiscard]] static QX_FindJobWorkExperienceListEntity fromReply(const QJsonObject &object);
};
