#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "me/status/QX_StatesEntity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QX_SqliteManager;

// The status service of the personal module, shared by the timeline, the three status editors,
// the school chooser and the work experiences. The caller builds every URL and form; the service
// sends them unchanged. "status" 1 (a number or decimal text) is success, any other status hands
// the reply's "msg" to `failed`, and a request without a usable reply gives "数据请求失败！".
// Exactly one callback runs per request, on the main thread. It also answers the reference
// lookups of the study editor and the chooser, and builds the editors' change strings.
class QX_StatesServers final {
public:
    using ListSuccess = std::function<void(const QList<QX_StatesEntity> &list)>;
    using DetailSuccess = std::function<void(const QX_StatesDetailEntity &entity)>;
    using DetailListSuccess = std::function<void(const QList<QX_StatesDetailEntity> &list)>;
    using TextSuccess = std::function<void(const QString &text)>;
    using Failed = std::function<void(const QString &text)>;
    using Parameters = QX_NetworkHandle::Parameters;

    // How a change is sent: on the service's own handle, which goes with the screen, or on a
    // handle of its own that lives until the reply has been handled (a save whose notifications
    // must be posted even when its screen was closed meanwhile).
    enum class Delivery { Owned, Detached };

    static const QString kRequestFailure;  // "数据请求失败！"

    QX_StatesServers();
    ~QX_StatesServers();
    QX_StatesServers(const QX_StatesServers &) = delete;
    QX_StatesServers &operator=(const QX_StatesServers &) = delete;

    [[nodiscard]] QX_NetworkHandle &network();
    [[nodiscard]] QX_SqliteManager &sqlMgr();

    // Requests.
    void requestStatesListDataWithUrl(const QString &url, ListSuccess success, Failed failed);
    void deleteStatesWithUrl(const QString &url, const Parameters &parameters, TextSuccess success, Failed failed);
    void updateStatesDisplayWithUrl(const QString &url, const Parameters &parameters, TextSuccess success,
                                    Failed failed);
    void requestEducationDataWithUrl(const QString &url, DetailSuccess success, Failed failed);
    void addEduWithUrl(const QString &url, const Parameters &parameter, TextSuccess success, Failed failed);
    void updateEduWithUrl(const QString &url, const Parameters &parameter, TextSuccess success, Failed failed);
    void requestTrainingDataWithUrl(const QString &url, DetailSuccess success, Failed failed);
    void addTrainingWithUrl(const QString &url, const Parameters &parameter, TextSuccess success, Failed failed,
                            Delivery delivery = Delivery::Owned);
    void updateTrainingWithUrl(const QString &url, const Parameters &parameter, TextSuccess success, Failed failed,
                               Delivery delivery = Delivery::Owned);
    void requestJobExperienceWithUrl(const QString &url, DetailListSuccess success, Failed failed);
    void deleteJobExperienceWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                    Failed failed);
    void updateJobExperienceWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                    Failed failed, Delivery delivery = Delivery::Owned);
    // Declared alongside the others and alike; nothing calls them.
    void requestJobDataWithUrl(const QString &url, DetailSuccess success, Failed failed);
    void addJobWithUrl(const QString &url, const Parameters &parameter, TextSuccess success, Failed failed);
    void updateJobWithUrl(const QString &url, const Parameters &parameter, TextSuccess success, Failed failed);
    void addJobExperienceWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                 Failed failed);

    // Reference lookups.
    [[nodiscard]] QStringList selectAllEducationType();
    [[nodiscard]] QList<QX_SchoolEntity> queryAllSchoolWithSchoolName(const QString &text);
    [[nodiscard]] QList<QX_SchoolEntity> querySchoolCodeWithSchoolName(const QString &text);
    [[nodiscard]] QList<QX_SchoolEntity> queryAllDepartmentWithSchoolCode(const QString &schoolCode);
    // The rows whose department name contains `text` (case-sensitive), in the given order.
    [[nodiscard]] static QList<QX_SchoolEntity> queryDepartmentWithString(const QString &text,
                                                                          const QList<QX_SchoolEntity> &departments);
    [[nodiscard]] QList<QX_SchoolEntity> queryAllProfessionWithDeparmentName(const QString &text);
    // The code of an education level's name, "" when no level has that name.
    [[nodiscard]] QString queryEducationCodeWithEducationString(const QString &name);
    // The level's name for a code; an unknown code comes back unchanged, a blank one as "".
    [[nodiscard]] QString educationNameOf(const QString &code);

    // Change strings: the first ten characters of the time, then the other fields, each only
    // when it is not blank (untrimmed), without separator.
    [[nodiscard]] static QString appendEduStringWithEduEntity(const QX_StatesDetailEntity &entity);
    [[nodiscard]] static QString appendTrainingStringWithTrainingEntity(const QX_StatesDetailEntity &entity);
    [[nodiscard]] static QString appendJobStringWithJobEntity(const QX_StatesDetailEntity &entity);
    [[nodiscard]] static QString appendJobExperienceStringWithJobEntity(const QX_StatesDetailEntity &entity);

private:
    void postForMessage(const QString &url, const Parameters &parameters, TextSuccess success, Failed failed,
                        Delivery delivery = Delivery::Owned);
    void requestDetail(const QString &url, bool educationLevel, DetailSuccess success, Failed failed);

    std::unique_ptr<QX_NetworkHandle> network_;
    QX_SqliteManager *sqlMgr_ = nullptr;
};
