/*
 * Turns the status screens' calls into JSON fetches and posts, and passes reference lookups to a
 * shared SQLite manager. Replies are unpacked by handlers built around the reply envelope, so
 * callers receive entities or a message text. Education levels arrive as codes and are replaced by
 * names before the caller sees them, which ties two of the fetches to the database. Those fetches
 * capture the service itself and therefore must stay on its own network handle, while posts
 * capture only the caller's callbacks and may be sent detached. The network handle and the
 * database are both set up on first use.
 */
#include "me/status/QX_StatesServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/refdb/QX_SqliteManager.h"
#include "uikit/QX_ObjectJudge.h"

#include <initializer_list>

const QString QX_StatesServers::kRequestFailure = QStringLiteral("数据请求失败！");

namespace {

// Both sides of a comparison must be built by the same function, since the field order is part of
// the result. The time "2020-09-01 08:30:00" with the fields "A", "" and "B" gives "2020-09-01AB":
// the blank field leaves no trace.
QString changeString(const QString &time, std::initializer_list<QString> others) {
    QString out;
    if (QX_ObjectJudge::isExistWithString(time)) {
        // Ten characters cover "yyyy-MM-dd", so a different clock time on the same day does not
        // count as a change. A shorter value such as "2020-09" is taken whole.
        out += time.left(10);
    }
    for (const QString &value : others) {
        if (QX_ObjectJudge::isExistWithString(value)) {
            out += value;
        }
    }
    return out;
}

}  // namespace

QX_StatesServers::QX_StatesServers() = default;
QX_StatesServers::~QX_StatesServers() = default;

// The handle is made for the first request and then reused by the later ones. The service owns it,
// so the reference must not be kept beyond the service's life.
QX_NetworkHandle &QX_StatesServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return *network_;
}

// The manager is borrowed, not owned, so nothing here deletes it. `createDataBase` runs once per
// service, before its first query; code that needs the database should come through here to keep
// that order.
QX_SqliteManager &QX_StatesServers::sqlMgr() {
    if (!sqlMgr_) {
        sqlMgr_ = QX_SqliteManager::shareSqliteManager();
        sqlMgr_->createDataBase();
    }
    return *sqlMgr_;
}

// ---- requests -----------------------------------------------------------------------------

void QX_StatesServers::postForMessage(const QString &url, const Parameters &parameters, TextSuccess success,
                                      Failed failed, Delivery delivery) {
    // The success handler captures no `this`, which is what allows the detached branch below to
    // outlive the service. Keep it that way when adding to it.
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            // Calling an empty `std::function` throws, so a caller that passes no success callback
            // is simply not told.
            if (success) {
                success(envelope.msg());
            }
        },
        std::move(failed));
    // The detached call is static and leaves `network_` untouched. The caller's callbacks can then
    // run after its screen has closed, so they must check for that themselves.
    if (delivery == Delivery::Detached) {
        QX_NetworkHandle::postJSONWithUrlDetached(url, parameters, std::move(handlers.success),
                                                  std::move(handlers.fail));
    } else {
        network().postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
    }
}

void QX_StatesServers::requestStatesListDataWithUrl(const QString &url, ListSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [this, success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            // The records are unpacked into a local list, so the codes can be replaced in place
            // before the caller gets it.
            QList<QX_StatesEntity> list = QX_ReplyEnvelope::records<QX_StatesEntity>(envelope.data());
            for (QX_StatesEntity &entry : list) {
                // Only in category "1" is `logContent` an education code; in the other categories
                // it is passed on as received. A code the database does not know stays as it is,
                // so the row still shows something.
                if (entry.statusCategory == QLatin1String("1")) {
                    entry.logContent = educationNameOf(entry.logContent);
                }
            }
            if (success) {
                success(list);
            }
        },
        std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

// Common path of the single-record fetches. `educationLevel` says whether `postLevel` is to be
// read as an education code; with false it reaches the caller exactly as received.
void QX_StatesServers::requestDetail(const QString &url, bool educationLevel, DetailSuccess success,
                                     Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [this, educationLevel, success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            QX_StatesDetailEntity entity = QX_StatesDetailEntity::fromReply(envelope.dataObject());
            if (educationLevel) {
                // The study change string includes `postLevel`, so this has to happen before the
                // caller takes that string. Otherwise the loaded record would contribute the code
                // where a form contributes the name, and an untouched form would look edited.
                entity.postLevel = educationNameOf(entity.postLevel);
            }
            if (success) {
                success(entity);
            }
        },
        std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

// Gives no delivery, so the post takes the default `Owned` and depends on the service staying
// alive until the reply.
void QX_StatesServers::deleteStatesWithUrl(const QString &url, const Parameters &parameters, TextSuccess success,
                                           Failed failed) {
    postForMessage(url, parameters, std::move(success), std::move(failed));
}

void QX_StatesServers::updateStatesDisplayWithUrl(const QString &url, const Parameters &parameters,
                                                  TextSuccess success, Failed failed) {
    postForMessage(url, parameters, std::move(success), std::move(failed));
}

// A study record carries its level as a code, hence true.
void QX_StatesServers::requestEducationDataWithUrl(const QString &url, DetailSuccess success, Failed failed) {
    requestDetail(url, true, std::move(success), std::move(failed));
}

void QX_StatesServers::addEduWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                     Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_StatesServers::updateEduWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                        Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

// Passes false, so no database lookup takes part in handling this reply.
void QX_StatesServers::requestTrainingDataWithUrl(const QString &url, DetailSuccess success, Failed failed) {
    requestDetail(url, false, std::move(success), std::move(failed));
}

// The delivery is handed through: a save that must still announce itself after its screen has
// closed passes `Detached` here, together with a callback that copes with the missing screen.
void QX_StatesServers::addTrainingWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                          Failed failed, Delivery delivery) {
    postForMessage(url, parameter, std::move(success), std::move(failed), delivery);
}

void QX_StatesServers::updateTrainingWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                             Failed failed, Delivery delivery) {
    postForMessage(url, parameter, std::move(success), std::move(failed), delivery);
}

void QX_StatesServers::requestJobExperienceWithUrl(const QString &url, DetailListSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            // The records are unpacked only when somebody wants them. No level is translated here,
            // unlike in the status list.
            if (success) {
                success(QX_ReplyEnvelope::records<QX_StatesDetailEntity>(envelope.data()));
            }
        },
        std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

void QX_StatesServers::deleteJobExperienceWithUrl(const QString &url, const Parameters &parameter,
                                                  TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_StatesServers::updateJobExperienceWithUrl(const QString &url, const Parameters &parameter,
                                                  TextSuccess success, Failed failed, Delivery delivery) {
    postForMessage(url, parameter, std::move(success), std::move(failed), delivery);
}

// Takes the training path, so a job's `postLevel` is not translated either.
void QX_StatesServers::requestJobDataWithUrl(const QString &url, DetailSuccess success, Failed failed) {
    requestTrainingDataWithUrl(url, std::move(success), std::move(failed));
}

void QX_StatesServers::addJobWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                     Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_StatesServers::updateJobWithUrl(const QString &url, const Parameters &parameter, TextSuccess success,
                                        Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_StatesServers::addJobExperienceWithUrl(const QString &url, const Parameters &parameter,
                                               TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

// ---- reference lookups --------------------------------------------------------------------

QStringList QX_StatesServers::selectAllEducationType() {
    return sqlMgr().queryEducationType();
}

QList<QX_SchoolEntity> QX_StatesServers::queryAllSchoolWithSchoolName(const QString &text) {
    return sqlMgr().selectSchoolDataWithSchoolName(text);
}

QList<QX_SchoolEntity> QX_StatesServers::querySchoolCodeWithSchoolName(const QString &text) {
    return sqlMgr().selectSchoolCodeWithSchoolName(text);
}

QList<QX_SchoolEntity> QX_StatesServers::queryAllDepartmentWithSchoolCode(const QString &schoolCode) {
    return sqlMgr().selectDepartmentDataWithSchoolCode(schoolCode);
}

// Filters the rows it is given and never queries the database. An empty `text` is contained in
// every name and returns the whole list; "it" does not find "IT".
QList<QX_SchoolEntity> QX_StatesServers::queryDepartmentWithString(const QString &text,
                                                                   const QList<QX_SchoolEntity> &departments) {
    QList<QX_SchoolEntity> out;
    for (const QX_SchoolEntity &row : departments) {
        if (row.departmentName.contains(text, Qt::CaseSensitive)) {
            out.append(row);
        }
    }
    return out;
}

// `text` goes to the manager's profession-name query; no department code narrows the result.
QList<QX_SchoolEntity> QX_StatesServers::queryAllProfessionWithDeparmentName(const QString &text) {
    return sqlMgr().selectProfessionDataWithProfessionName(text);
}

// The opposite direction of `educationNameOf`, for a form that holds the name while a code is
// needed.
QString QX_StatesServers::queryEducationCodeWithEducationString(const QString &name) {
    return sqlMgr().queryEducationCodeWithEducationString(name);
}

// The list and study replies come through here, so the database may be set up inside a reply
// callback when no lookup has run before.
QString QX_StatesServers::educationNameOf(const QString &code) {
    return sqlMgr().queryEducationStringWithEducationCode(code);
}

// ---- change strings -----------------------------------------------------------------------

QString QX_StatesServers::appendEduStringWithEduEntity(const QX_StatesDetailEntity &e) {
    // `postLevel` takes part as the level's name, as `requestDetail` leaves it. A form has to put
    // the name, not the code, into the entity it compares.
    return changeString(e.statusTime,
                        {e.name, e.dept, e.professional, e.className, e.studentNo, e.postName, e.postLevel});
}

QString QX_StatesServers::appendTrainingStringWithTrainingEntity(const QX_StatesDetailEntity &e) {
    // A field added to the training form must be added here too, or editing it alone would go
    // unnoticed on leaving.
    return changeString(e.statusTime, {e.name, e.memberId, e.position4Name, e.trainContent});
}

QString QX_StatesServers::appendJobStringWithJobEntity(const QX_StatesDetailEntity &e) {
    // `memberId` is one of the compared fields, so the form's entity must carry it over from the
    // record; leaving it blank would make an unchanged form differ.
    return changeString(e.statusTime, {e.companyName, e.memberId, e.industry, e.dept, e.workName, e.responsibilities});
}

QString QX_StatesServers::appendJobExperienceStringWithJobEntity(const QX_StatesDetailEntity &e) {
    // Work experiences keep their date in `time`, not in `statusTime` as the status kinds above
    // do. "2019-03-01" with the content "X" gives "2019-03-01X".
    return changeString(e.time, {e.content});
}
