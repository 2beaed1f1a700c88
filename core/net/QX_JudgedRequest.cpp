#include "core/net/QX_JudgedRequest.h"

QX_JudgedRequest::QX_JudgedRequest() = default;

QX_JudgedRequest::~QX_JudgedRequest() = default;

QX_NetworkHandle *QX_JudgedRequest::handle() {
    if (!handle_) {
        handle_ = std::make_unique<QX_NetworkHandle>();
    }
    return handle_.get();
}

QX_ReplyEnvelope::Handlers QX_JudgedRequest::judged(Accepted accepted, Failed failed, const FailureTexts &texts) {
    QX_ReplyEnvelope::Handlers handlers;
    handlers.success = [accepted = std::move(accepted), failed, texts](const QJsonValue &reply) {
        if (!reply.isObject()) {
            if (failed) {
                failed(texts.unreachable);
            }
            return;
        }
        const QJsonObject whole = reply.toObject();
        const QX_ReplyEnvelope envelope(whole);
        if (envelope.isSuccess()) {
            if (accepted) {
                accepted(envelope, whole);
            }
        } else if (failed) {
            const QString failureText = texts.refused.isNull() ? texts.unreachable : texts.refused;
            failed(texts.refusedWithMsg ? envelope.msgOr(failureText) : texts.refused);
        }
    };
    handlers.fail = [failed = std::move(failed), unreachable = texts.unreachable] {
        if (failed) {
            failed(unreachable);
        }
    };
    return handlers;
}

void QX_JudgedRequest::sendJudged(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                  Accepted accepted, Failed failed, const FailureTexts &texts) {
    QX_ReplyEnvelope::Handlers handlers = judged(std::move(accepted), std::move(failed), texts);
    switch (verb) {
    case Verb::Get:
        handle()->JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
        break;
    case Verb::GetWithFormat:
        handle()->getJSONWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
        break;
    case Verb::Post:
        handle()->postJSONWithUrl(url, parameters, std::move(handlers.success), std::move(handlers.fail));
        break;
    }
}

void QX_JudgedRequest::sendAccepted(Verb verb, const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                    Done accepted, Failed failed, const FailureTexts &texts) {
    sendJudged(verb, url, parameters,
               [accepted = std::move(accepted)](const QX_ReplyEnvelope &, const QJsonObject &) {
                   if (accepted) {
                       accepted();
                   }
               },
               std::move(failed), texts);
}
