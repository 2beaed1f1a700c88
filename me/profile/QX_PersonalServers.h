#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "me/profile/QX_MineEntity.h"
#include "uikit/QX_PhotoDataModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QX_SqliteManager;

// The personal profile's service on the personal module: the name lists and the area tree of
// the reference database with two area conversions, the record query, the portrait upload, the
// three updates and the change strings that tell the edit screens whether leaving loses edits.
//
// The caller builds every URL and form; the service sends them unchanged. Replies are read as
// envelopes: "status" 1 (a number or decimal text) is success, any other status hands the reply's
// "msg" to `failed`, and a request without a usable reply gives "数据请求失败！". Exactly one
// callback runs per request, on the main thread. Nothing is cached between calls.
class QX_PersonalServers final {
public:
    using MineSuccess = std::function<void(const QX_MineEntity &entity)>;
    using TextSuccess = std::function<void(const QString &text)>;
    using Failed = std::function<void(const QString &text)>;

    // One city of the area tree with its district names in table order.
    struct AreaCity {
        QString name;
        QStringList districts;
        friend bool operator==(const AreaCity &, const AreaCity &) = default;
    };
    // One province with its cities in table order. Two cities of one name both stay: a picker
    // shows both rather than losing one's districts.
    struct AreaProvince {
        QString name;
        QList<AreaCity> cities;
        friend bool operator==(const AreaProvince &, const AreaProvince &) = default;
    };
    using AreaTree = QList<AreaProvince>;

    static const QString kRequestFailure;  // "数据请求失败！"

    QX_PersonalServers();
    ~QX_PersonalServers();
    QX_PersonalServers(const QX_PersonalServers &) = delete;
    QX_PersonalServers &operator=(const QX_PersonalServers &) = delete;

    // Made on first read; the reader's handle is created before its first lookup.
    [[nodiscard]] QX_NetworkHandle &network();
    [[nodiscard]] QX_SqliteManager *sqlMgr();

    [[nodiscard]] QStringList selectAllCertificateType();
    [[nodiscard]] QStringList selectAllPoliticalType();
    [[nodiscard]] QStringList selectAllNationType();
    [[nodiscard]] QStringList selectAllEducationType();

    // Provinces in table order; "市辖区" cities named after their province, "市辖区" districts
    // dropped; Hong Kong, Macao and Taiwan as one city and one district of their short name.
    [[nodiscard]] AreaTree selectAllCityInfo();
    // Province, city and district of an area as the area tree writes them, from the text the
    // residence chooser shows (special names first) or else from the code; empty when neither
    // tells.
    [[nodiscard]] QStringList getHistoryCityCode(const QString &code, const QString &historyCity);
    // "AB,ABCD,ABCDEF" of a district code; "" for a blank code, "(null)" and codes shorter than
    // two characters.
    [[nodiscard]] static QString getAreaSectionCodeWithDistrictCode(const QString &code);

    void requestMineRootDataWithUrl(const QString &url, MineSuccess success, Failed failed);
    // The reply's "msg" on success is the address of the stored portrait.
    void uploadPersonalHeadImageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                        const QX_PhotoDataModel &imgModel, TextSuccess success, Failed failed);
    void updatePersonalMessageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                      TextSuccess success, Failed failed);
    void updateSignatureWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                TextSuccess success, Failed failed);
    void updateBasicInfoWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                TextSuccess success, Failed failed);

    // Name then sex, each only when not blank; no separator.
    [[nodiscard]] static QString appendPersonalStringWithEntity(const QX_MineEntity &entity);
    // The thirteen basic-information values in order, blank ones left out, "市辖区" removed from
    // the two area names; no separator.
    [[nodiscard]] static QString appendBasicInfoStringWithEntity(const QX_MineEntity &entity);

private:
    [[nodiscard]] static QX_ReplyEnvelope::Handlers messageHandlers(TextSuccess success, Failed failed);
    void postForMessage(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                        TextSuccess success, Failed failed);

    std::unique_ptr<QX_NetworkHandle> network_;
    QX_SqliteManager *sqlMgr_ = nullptr;
};
