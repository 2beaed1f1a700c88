#pragma once

#include <QJsonObject>
#include <QString>

// One entry of the status timeline, filled by key from one object of the list reply.
struct QX_StatesEntity {
    QString sId;             // sent back as "statusId"; the editors' status id
    QString displayConfig;   // "0": hidden from the resume; anything else: shown
    QString statusCategory;  // "1" study, "2" training, "3" full-time work, "4" part-time work
    QString logContent;      // second line; for kind "1" the education level's name once read
    QString deleteFlag;      // "0": may no longer be deleted
    QString statuTime;       // "yyyy-MM-dd", possibly followed by a time (the key is spelled so)
    QString name;

    [[nodiscard]] static QX_StatesEntity fromReply(const QJsonObject &data);

    friend bool operator==(const QX_StatesEntity &, const QX_StatesEntity &) = default;
};

// One study, training or work status, or one work experience, filled by key. Which fields a
// reply carries depends on the request.
struct QX_StatesDetailEntity {
    QString statusTime;
    QString name;  // school (study), institution (training)
    QString memberId;
    QString dept;
    QString postName;
    QString className;
    QString professional;
    QString studentNo;
    QString postLevel;  // education level: a code on the wire, the name once read
    QString position4Name;
    QString trainContent;
    QString companyName;
    QString industry;
    QString workName;
    QString responsibilities;
    QString eId;   // a work experience's id
    QString time;  // a work experience's date
    QString content;
    QString sId;
    QString companyTel;

    [[nodiscard]] static QX_StatesDetailEntity fromReply(const QJsonObject &data);

    friend bool operator==(const QX_StatesDetailEntity &, const QX_StatesDetailEntity &) = default;
};
