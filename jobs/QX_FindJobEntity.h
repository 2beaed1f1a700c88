#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One job of the jobs area's lists (search results, application and collection records, a
// company's jobs). Every value that is not a text with a character other than spaces arrives
// as the empty text, so ids, counts and times must come as JSON strings.
struct QX_FindJobEntity {
    QString site;  // the place, in its list form once the row is parsed
    QString jobApplicationId;
    QString salaryRange;
    QString companyName;
    QString jobTitle;
    QString operateTime;
    QString jobId;
    QString createTime;  // "HH:mm" of today, else "yyyy-MM-dd"
    QString companyId;
    QString collectionId;
    QString browseCnt;

    // Stores one value by key; a key without a field is ignored.
    void setValue(const QJsonValue &value, const QString &key);
    [[nodiscard]] static QX_FindJobEntity fromReply(const QJsonObject &object);
    // The jobs area's reading of a value: the text itself when it has a non-space character,
    // else the empty text.
    [[nodiscard]] static QString jobText(const QJsonValue &value);
    // A list time: "HH:mm" when its date is today ("yyyy-MM-dd"), else its date. A text shorter
    // than the part to cut is kept whole.
    [[nodiscard]] static QString shortTime(const QString &time, const QString &today);
};
