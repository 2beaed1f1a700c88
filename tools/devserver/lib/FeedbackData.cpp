#include "tools/devserver/lib/FeedbackData.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

LoopbackServer::Reply feedbackJson(int status, const QString &msg) {
    LoopbackServer::Reply reply;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("status"), status},
                                           {QStringLiteral("msg"), msg},
                                           {QStringLiteral("data"), QJsonObject{}}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

}  // namespace

FeedbackData::FeedbackData(std::shared_ptr<DevSessions> sessions) : sessions_(std::move(sessions)) {}

void FeedbackData::install(LoopbackServer &server) {
    server.route(QStringLiteral("lomira-personal-mobile2"), QStringLiteral("addfeedback.json"),
                 [this](const LoopbackServer::Request &request) { return addReply(request); });
}

QList<FeedbackData::Feedback> FeedbackData::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

LoopbackServer::Reply FeedbackData::addReply(const LoopbackServer::Request &request) {
    const DevSessions::Actor actor = sessions_->actor(request);
    if (actor.refused) {
        return DevSessions::refusal();
    }
    Feedback feedback{actor.userId, request.formValue(QStringLiteral("feedbackContent")),
                      request.formValue(QStringLiteral("phone")), request.formValue(QStringLiteral("email"))};
    if (actor.userId.isEmpty() || feedback.content.trimmed().isEmpty() ||
        (feedback.phone.isEmpty() == feedback.email.isEmpty())) {
        return feedbackJson(0, QStringLiteral("参数错误"));
    }
    const std::lock_guard lock(mutex_);
    received_.append(feedback);
    return feedbackJson(1, QStringLiteral("感谢您的反馈"));
}
