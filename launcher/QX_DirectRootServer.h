#pragma once

#include "launcher/QX_DirectRoot.h"
#include "launcher/QX_DirectRootScrollEntity.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>

// The advert request of the launcher; one object serves one request.
class QX_DirectRootServer final : public QX_DirectRoot {
public:
    using Success = std::function<void(const QList<QX_DirectRootScrollEntity> &adverts)>;
    using Failed = std::function<void()>;

    // GET of the URL. The reply's "status" is not judged: its "data" list gives the adverts
    // (none when there is no list); a failed request, or a reply that is no JSON object, calls
    // `failed`. Exactly one callback runs, on the main thread.
    void requestDirectRootDataWithUrl(const QString &url, Success success, Failed failed);

    [[nodiscard]] const QList<QX_DirectRootScrollEntity> &scrollDetailArray() const { return scrollDetailArray_; }

    // The adverts of one reply, in reply order; none for a reply without a "data" list.
    [[nodiscard]] static QList<QX_DirectRootScrollEntity> advertsFromReply(const QJsonValue &reply);

private:
    QList<QX_DirectRootScrollEntity> scrollDetailArray_;
};
