#pragma once

#include <QJsonObject>
#include <QString>

// One advert of the launcher's carousel.
struct QX_DirectRootScrollEntity {
    QString adCode;
    QString picPath;  // absolute address of the picture
    QString linkUrl;  // a web address, an app route, both or nothing

    [[nodiscard]] static QX_DirectRootScrollEntity fromReply(const QJsonObject &object);
};
