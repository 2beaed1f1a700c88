#include "tools/devserver/lib/EventPeople.h"

void linkEventPeople(ScheduleData &schedule, ChatData &chat, MemberCenterData &memberCentre) {
    memberCentre.setEventSource([&schedule](const QString &eventId) {
        return MemberCenterData::EventFacts{schedule.ownerOf(eventId), schedule.attendeesOf(eventId)};
    });
    ScheduleData::EventCircles circles;
    circles.make = [&chat](const QString &ownerId, const QString &eventName,
                           const QStringList &members) -> std::optional<ScheduleData::EventCircle> {
        const std::optional<ChatData::CircleIds> made = chat.makeEventCircle(ownerId, eventName, members);
        if (!made) {
            return std::nullopt;
        }
        return ScheduleData::EventCircle{made->circleId, made->easemobGroupId};
    };
    circles.rename = [&chat](const QString &circleId, const QString &name) { chat.renameEventCircle(circleId, name); };
    circles.dissolve = [&chat](const QString &circleId) { chat.dissolveEventCircle(circleId); };
    circles.deleted = [&memberCentre](const QString &eventId) { memberCentre.forgetEvent(eventId); };
    schedule.setEventCircles(std::move(circles));
    memberCentre.setMembersChanged(
        [&schedule, &chat](const QString &eventId, const QStringList &joined, const QStringList &left) {
            schedule.joinEvent(eventId, joined);
            schedule.leaveEvent(eventId, left);
            const QString circle = schedule.circleOf(eventId);
            chat.joinEventCircle(circle, joined);
            chat.leaveEventCircle(circle, left);
        });
}
