#pragma once

#include <QJsonObject>
#include <QString>

// One user of the signed-in user's shield list. Every field may be absent (a null text).
struct QX_EMIsShieldEntity {
    QString easemobUserName;  // the other user's app user id (account - 100000)
    QString headPortrait;
    QString isShield;  // "1": the user's messages are hidden
    QString realName;
    QString string0;
    QString string1;
    QString string2;
    QString string3;
    QString string4;
    QString string5;

    bool operator==(const QX_EMIsShieldEntity &) const = default;
};
