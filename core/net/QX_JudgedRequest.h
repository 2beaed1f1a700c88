#pragma once

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// A service's requests, sent as the caller built them and judged by the reply's "status": a
// reply that is no JSON object counts as a failed request, status 1 is an acceptance, any other
// status a refusal. Exactly one handler runs per request, on the main thread, after the call
// returned; an unset handler is not called.
//
// It owns its handle, made on first use, so a service that never sends makes none.
class QX_JudgedRequest final {
public:
    enum class Verb {
        Get,            // the URL as given (JSONDataWithUrl)
        GetWithFormat,  // "format=get" in clear after the enciphered URL (getJSONWithUrl)
        Post,           // the form as the body (postJSONWithUrl)
    };
    // The envelope of an accepted reply and the whole reply object, for keys beside "data".
    using Accepted = std::function<void(const QX_ReplyEnvelope &envelope, const QJsonObject &reply)>;
    using Done = std::function<void()>;
    using Failed = std::function<void(const QString &text)>;

    // What the failure handler gets; a text left out is a null text.
    struct FailureTexts {
        // For any status other than 1, unless `refusedWithMsg`.
        QString refused;
        // For a failed request and a reply that is no JSON object.
        QString unreachable;
        // A refusal passes the reply's "msg" on as it came instead of `refused`; a "msg" that is
        // absent or only blanks gives `refused`, or `unreachable` when that is left out.
        bool refusedWithMsg = false;
    };

    QX_JudgedRequest();
    ~QX_JudgedRequest();
    QX_JudgedRequest(const QX_JudgedRequest &) = delete;
    QX_JudgedRequest &operator=(const QX_JudgedRequest &) = delete;

    void sendJudged(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                    Accepted accepted, Failed failed, const FailureTexts &texts);
    // The same for a request whose acceptance is all its caller hears of.
    void sendAccepted(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                      Done accepted, Failed failed, const FailureTexts &texts);
    // A list request: acceptance hands on one record per element of "data" (none when it is no
    // list), each filled by Record::fromReply.
    template <class Record>
    void sendRecords(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                     std::function<void(const QList<Record> &records)> success, Failed failed,
                     const FailureTexts &texts) {
        sendJudged(
            verb, url, parameters,
            [success = std::move(success)](const QX_ReplyEnvelope &envelope, const QJsonObject &) {
                if (success) {
                    success(QX_ReplyEnvelope::records<Record>(envelope.data()));
                }
            },
            std::move(failed), texts);
    }
    // The handlers that judge alike a request sent through the handle some other way (an upload).
    [[nodiscard]] static QX_ReplyEnvelope::Handlers judged(Accepted accepted, Failed failed,
                                                           const FailureTexts &texts);

    [[nodiscard]] QX_NetworkHandle *handle();

private:
    std::unique_ptr<QX_NetworkHandle> handle_;
};
