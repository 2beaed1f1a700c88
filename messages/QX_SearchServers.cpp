#include "messages/QX_SearchServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"

#include <QJsonArray>
#include <QJsonObject>

const QString QX_SearchServers::kSearchFailure = QStringLiteral("数据请求失败！");

QX_SearchServers::QX_SearchServers() = default;

QX_SearchServers::~QX_SearchServers() = default;

QX_NetworkHandle *QX_SearchServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return network_.get();
}

void QX_SearchServers::searchGroupWithUrl(const QString &url, GroupList success, Failed failed) {
    network()->JSONDataWithUrl(
        url,
        [success, failed](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            if (!reply.isObject() || !envelope.isSuccess()) {
                if (failed) {
                    failed(kSearchFailure);
                }
                return;
            }
            QList<QX_EMGroupEntity> circles;
            for (const QJsonValue &element : envelope.dataArray()) {
                circles.append(QX_EMGroupEntity::fromReply(element.toObject()));
            }
            if (success) {
                success(circles);
            }
        },
        [failed] {
            if (failed) {
                failed(kSearchFailure);
            }
        });
}

QString QX_SearchServers::searchgroupUrl(const QString &base, const QString &userId, const QString &groupValue) {
    using Kind = QX_UrlQuery::Kind;
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchgroup.json"),
                                               {{"userId", userId, Kind::Id},
                                                {"groupValue", groupValue, Kind::Text},
                                                {"groupType", QString(QLatin1String("")), Kind::Text},
                                                {"pageNo", QStringLiteral("1"), Kind::Text},
                                                {"pageSize", QStringLiteral("100"), Kind::Text}});
}
