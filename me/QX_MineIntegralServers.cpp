#include "me/QX_MineIntegralServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/TextNumber.h"

namespace {

// A count of the page data: a number or its decimal text; anything else counts nothing.
qint64 integralCount(const QJsonValue &value) {
    if (value.isDouble()) {
        return TextNumber::truncatedValue(value.toDouble());
    }
    return value.isString() ? TextNumber::integerValue(value.toString()) : 0;
}

}  // namespace

const QString QX_MineIntegralServers::kFailure = QStringLiteral("网络错误!");

QX_MineIntegralServers::QX_MineIntegralServers() = default;
QX_MineIntegralServers::~QX_MineIntegralServers() = default;

QX_NetworkHandle &QX_MineIntegralServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return *network_;
}

void QX_MineIntegralServers::requestMineIntegralDataWithUrl(const QString &url, Success success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            const QJsonObject data = envelope.dataObject();
            QX_MineIntegralPage page;
            if (integralCount(data.value(QStringLiteral("totalRecords"))) > 0) {
                page.totalPages =
                    QString::number(integralCount(data.value(QStringLiteral("totalPages"))));
                page.dataArr = QX_ReplyEnvelope::records<QX_MineIntegralEntity>(data.value(QStringLiteral("pageData")));
            }
            if (success) {
                success(page);
            }
        },
        [failed = std::move(failed)](const QString &) {
            if (failed) {
                failed(kFailure);
            }
        });
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}
