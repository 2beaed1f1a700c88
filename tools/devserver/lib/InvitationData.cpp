#include "tools/devserver/lib/InvitationData.h"

#include "tools/devserver/lib/StatusReplies.h"

InvitationData::InvitationData(std::shared_ptr<DevSessions> sessions) : sessions_(std::move(sessions)) {}

void InvitationData::install(LoopbackServer &server) {
    server.route(QStringLiteral("lomira-personal-mobile2"), QStringLiteral("addinvited.json"),
                 [this](const LoopbackServer::Request &request) { return addReply(request); });
}

QList<InvitationData::Invitation> InvitationData::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

LoopbackServer::Reply InvitationData::addReply(const LoopbackServer::Request &request) {
    const DevSessions::Actor actor = sessions_->actor(request);
    if (actor.refused) {
        return DevSessions::refusal();
    }
    const QString invited = request.formValue(QStringLiteral("invitedUserId"));
    if (!StatusReplies::isId(actor.userId) || !StatusReplies::isId(invited)) {
        return StatusReplies::refuse(QStringLiteral("参数错误"));
    }
    if (invited == actor.userId) {
        return StatusReplies::refuse(QStringLiteral("不能邀请自己"));
    }
    if (!sessions_->hasUser(invited)) {
        return StatusReplies::refuse(QStringLiteral("该用户不存在"));
    }
    const std::lock_guard lock(mutex_);
    for (const Invitation &earlier : received_) {
        if (earlier.invitedUserId == invited) {
            return StatusReplies::refuse(QStringLiteral("该用户已被邀请"));
        }
    }
    received_.append({actor.userId, invited});
    return StatusReplies::done(QStringLiteral("邀请成功"));
}
