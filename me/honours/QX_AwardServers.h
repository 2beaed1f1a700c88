#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "me/honours/QX_AwardEntity.h"
#include "uikit/QX_PhotoDataModel.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class LTPhotoBrowser;

// The honours service of the personal module, shared by the honours list and the honour editor.
// The caller builds every URL and form; the service sends them unchanged. "status" 1 (a number or
// decimal text) is success, any other status hands the reply's "msg" to `failed`, and a request
// without a usable reply gives "数据请求失败！". Exactly one callback runs per request, on the main
// thread. Nothing is kept between calls but the HTTP wrapper.
class QX_AwardServers final {
public:
    using ListSuccess = std::function<void(const QList<QX_AwardEntity> &list)>;
    using DetailSuccess = std::function<void(const QX_AwardEntity &entity)>;
    using ImageSuccess = std::function<void(const QX_AwardImageEntity &image)>;
    using TextSuccess = std::function<void(const QString &text)>;
    using Failed = std::function<void(const QString &text)>;

    static const QString kRequestFailure;  // "数据请求失败！"
    // The part of a stored picture's URL after which its path on the server starts.
    static const QString kUploadMarker;  // "upload/"

    QX_AwardServers();
    ~QX_AwardServers();
    QX_AwardServers(const QX_AwardServers &) = delete;
    QX_AwardServers &operator=(const QX_AwardServers &) = delete;

    [[nodiscard]] QX_NetworkHandle &network();

    // "data" "list" in reply order; a missing or empty list gives none.
    void requestAwardListDataWithUrlString(const QString &url, ListSuccess success, Failed failed);
    void requestAwardDetailDataWithUrlString(const QString &url, DetailSuccess success, Failed failed);
    void addAwardWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter, TextSuccess success,
                         Failed failed);
    void updateAwardWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter, TextSuccess success,
                            Failed failed);
    void deleteAwardWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter, TextSuccess success,
                            Failed failed);
    void deleteAwardImageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                 TextSuccess success, Failed failed);
    // One file part "file" of type "jpg". The reply's "msg" is the stored picture's URL; a URL
    // without "upload/" names no stored picture, so it is refused with the failure text rather
    // than handed on to become part of an honour.
    void uploadAwardImageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                 const QX_PhotoDataModel &imgModel, ImageSuccess success, Failed failed);

    // Opens the picture browser over the window at the picture whose button carries `tag`
    // (100 plus its index). A tag outside the list opens nothing and gives null.
    static LTPhotoBrowser *awardImageButtonClicked(int tag, const QList<QX_AwardImageEntity> &uploadImageArray);

    // Name, unit, date, level and ranking, each only when not blank, untrimmed, no separator.
    [[nodiscard]] static QString appendStringWithEntity(const QX_AwardEntity &entity);

private:
    void postForMessage(const QString &url, const QX_NetworkHandle::Parameters &parameter, TextSuccess success,
                        Failed failed);

    std::unique_ptr<QX_NetworkHandle> network_;
};
