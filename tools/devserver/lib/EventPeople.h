#pragma once

#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/MemberCenterData.h"
#include "tools/devserver/lib/ScheduleData.h"

// The people of an event live in three modules of the development server: the schedule (whose
// schedules show the event), the member centre (the event's groups) and the chat module (the
// event's circle). This keeps them in step as the app's server does: the member centre answers
// for every event the schedule holds, its owner the schedule's; an event gets its circle, its
// owner the first member, named as the event when it is renamed, which goes when the owner deletes
// the event; whoever the owner puts
// into the event's groups has the event in their schedule and is in its circle, and whoever is
// taken out of every group neither. The three must outlive the server's use of them.
void linkEventPeople(ScheduleData &schedule, ChatData &chat, MemberCenterData &memberCentre);
