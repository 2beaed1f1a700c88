#include "me/honours/QX_AwardServers.h"

#include "uikit/LTPhotoBrowser.h"
#include "uikit/QX_ObjectJudge.h"

#include <QStringList>

const QString QX_AwardServers::kRequestFailure = QStringLiteral("数据请求失败！");
const QString QX_AwardServers::kUploadMarker = QStringLiteral("upload/");

QX_AwardServers::QX_AwardServers() = default;
QX_AwardServers::~QX_AwardServers() = default;

QX_NetworkHandle &QX_AwardServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return *network_;
}

void QX_AwardServers::requestAwardListDataWithUrlString(const QString &url, ListSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(QX_ReplyEnvelope::records<QX_AwardEntity>(envelope.dataObject().value(QStringLiteral("list"))));
            }
        },
        std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

void QX_AwardServers::requestAwardDetailDataWithUrlString(const QString &url, DetailSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(QX_AwardEntity::fromReply(envelope.dataObject()));
            }
        },
        std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

void QX_AwardServers::postForMessage(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                     TextSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(envelope.msg());
            }
        },
        std::move(failed));
    network().postJSONWithUrl(url, parameter, std::move(handlers.success), std::move(handlers.fail));
}

void QX_AwardServers::addAwardWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                      TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_AwardServers::updateAwardWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                         TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_AwardServers::deleteAwardWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                         TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_AwardServers::deleteAwardImageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                              TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_AwardServers::uploadAwardImageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                              const QX_PhotoDataModel &imgModel, ImageSuccess success,
                                              Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success), failed](const QX_ReplyEnvelope &envelope) {
            const QString address = envelope.msg();
            if (!address.contains(kUploadMarker)) {
                if (failed) {
                    failed(kRequestFailure);
                }
                return;
            }
            if (success) {
                success(QX_AwardImageEntity{address, QString()});
            }
        },
        failed);
    network().postUploadWithUrlFileData(url, parameter, imgModel.imgData, QStringLiteral("file"), imgModel.imgName,
                                        QStringLiteral("jpg"), std::move(handlers.success),
                                        std::move(handlers.fail));
}

LTPhotoBrowser *QX_AwardServers::awardImageButtonClicked(int tag, const QList<QX_AwardImageEntity> &uploadImageArray) {
    const int index = tag - 100;
    if (index < 0 || index >= uploadImageArray.size()) {
        return nullptr;
    }
    QStringList images;
    images.reserve(uploadImageArray.size());
    for (const QX_AwardImageEntity &image : uploadImageArray) {
        images << image.imgUrlStr;
    }
    auto *browser = new LTPhotoBrowser;
    browser->setImages(images);
    browser->setCurrentImageIndex(index);
    browser->show();
    return browser;
}

QString QX_AwardServers::appendStringWithEntity(const QX_AwardEntity &entity) {
    QString out;
    for (const QString &value :
         {entity.grantName, entity.grantUnits, entity.grantTime, entity.grantLevel, entity.ranking}) {
        if (QX_ObjectJudge::isExistWithString(value)) {
            out += value;
        }
    }
    return out;
}
