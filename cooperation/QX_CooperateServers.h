#pragma once

#include "cooperation/QX_CooperateEntity.h"
#include "core/net/QX_FormParameters.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QX_NetworkHandle;

// The service object of the technical-cooperation area. Its requests go through its own HTTP
// handle; "status" 1 (number or text) gives the success callback, anything else, a reply of the
// wrong shape and a failed request the failure callback: with no value for the reads, with the
// server's "msg" of a refusal for the form POSTs (null for a failed request), so a screen shows
// what the server said ("不能重复申请") or, when it said nothing, its own text. The caller builds each URL (the helpers below do so with every outside value
// encoded as a query component and every id checked as decimal digits).
//
// Replies of a request still in flight after its screen closed are converted and handed on as
// usual; the callbacks hold their screens weakly.
class QX_CooperateServers final : public QObject {
    Q_OBJECT
public:
    using Failed = std::function<void()>;
    using Refused = std::function<void(const QString &msg)>;
    using Records = std::function<void(const QList<QX_CooperateEntity> &records)>;
    using Reply = std::function<void(const QJsonObject &object)>;

    QX_CooperateServers();
    ~QX_CooperateServers() override;
    QX_CooperateServers(const QX_CooperateServers &) = delete;
    QX_CooperateServers &operator=(const QX_CooperateServers &) = delete;

    [[nodiscard]] QX_NetworkHandle *network();

    // GET of a project list: one record per object of "data", in reply order, release time in the
    // list form. A reply without "data" gives no records.
    void requestCooperateListDateWithURL(const QString &url, Records success, Failed failed);
    // GET of one project: one record, release time in the detail form.
    void requestCooperateDetailDateWithURL(const QString &url, Records success, Failed failed);
    // GET of the company: one record, profile rule applied, handed on as soon as it is here (the
    // company page shows no picture, so nothing waits for one).
    void requestCooperateCommpanyDetailDateWithURL(const QString &url, Records success, Failed failed);
    // Form POSTs whose success hands on the whole reply object.
    void upLoadCollectionCooperateCommpanyDetailDateWithURL(const QString &url, const QX_FormParameters &parameters,
                                                            Reply success, Refused failed);
    void upLoadApplyCooperateCommpanyDetailDateWithURL(const QString &url, const QX_FormParameters &parameters,
                                                       Reply success, Refused failed);
    void uplaodApplyMessageWithURL(const QString &url, const QX_FormParameters &parameters, Reply success,
                                   Refused failed);
    // What a screen shows for a refused or failed POST: the server's words, else `fallback`.
    [[nodiscard]] static QString refusalText(const QString &msg, const QString &fallback);
    // GET of the saved description: the "data" object with "supplement" always a text ("" when
    // absent or blank).
    void requestApplyMessageWithURL(const QString &url, Reply success, Failed failed);

    // Conversions, each for "data" of its reply; none (std::nullopt) for a payload of another shape.
    [[nodiscard]] static std::optional<QList<QX_CooperateEntity>> getEntityToDatasourceArrayWithDataDict(
        const QJsonValue &data, const QDate &today);
    [[nodiscard]] static QX_CooperateEntity setDataStringWith(QX_CooperateEntity entity, const QDate &today);
    [[nodiscard]] static std::optional<QList<QX_CooperateEntity>> getEntityToArrayWithDataDict(const QJsonValue &data,
                                                                                              const QDate &today);
    [[nodiscard]] static std::optional<QList<QX_CooperateEntity>> getEntityToCompanyArrayWithDataDict(
        const QJsonValue &data);
    [[nodiscard]] static std::optional<QJsonObject> supplementObject(const QJsonValue &data);
    // The time rules on one text: today's time ("HH:mm" in a list, " HH:mm" in a detail), else the date.
    [[nodiscard]] static QString listReleaseTime(const QString &releaseTime, const QDate &today);
    [[nodiscard]] static QString detailReleaseTime(const QString &releaseTime, const QDate &today);
    [[nodiscard]] static QString companyProfileText(const QString &profile);

    // URLs of the area (empty, so the request fails, when an id is not decimal digits).
    [[nodiscard]] static QString projectListUrl(const QString &base, const QString &userId, const QString &keyWord,
                                                const QString &projectCycle, qint64 pageNow);
    // "querycollect.json" or "queryapply.json".
    [[nodiscard]] static QString userListUrl(const QString &base, const QString &endpoint, const QString &userId,
                                             qint64 pageNow);
    [[nodiscard]] static QString projectDetailsUrl(const QString &base, const QString &userId, const QString &projectId);
    [[nodiscard]] static QString companyDetailsUrl(const QString &jobBase, const QString &companyId);
    [[nodiscard]] static QString supplementUrl(const QString &base, const QString &userId, const QString &projectId);
    [[nodiscard]] static QX_FormParameters projectForm(const QString &userId, const QString &projectId);

    static constexpr const char *kPageSize = "10";

private:
    void getRecords(const QString &url,
                    std::function<std::optional<QList<QX_CooperateEntity>>(const QJsonValue &data)> convert,
                    Records success, Failed failed);
    void post(const QString &url, const QX_FormParameters &parameters, Reply success, Refused failed);

    std::unique_ptr<QX_NetworkHandle> network_;
};
