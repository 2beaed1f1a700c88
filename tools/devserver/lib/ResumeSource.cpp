/*
 * Gathers a user's resume through a callback that holds references to four modules and reads them
 * afresh on each call, so nothing is cached here.
 */
#include "tools/devserver/lib/ResumeSource.h"

#include "tools/devserver/lib/HonourData.h"
#include "tools/devserver/lib/PersonalData.h"
#include "tools/devserver/lib/StatusData.h"
#include "tools/devserver/lib/TagPointsData.h"

JobData::ResumeSource resumeSourceOf(const PersonalData &personal, const HonourData &honours,
                                     const TagPointsData &tags, const StatusData &statuses) {
    return [&personal, &honours, &tags, &statuses](const QString &userId) {
        // Reduces the user's tags of one kind to their names, in the order the tag module returns
        // them; it runs once for skills and once for hobbies.
        const auto names = [&](TagPointsData::Kind kind) {
            QStringList found;
            for (const TagPointsData::Tag &tag : tags.tags(userId, kind)) {
                found << tag.name();
            }
            return found;
        };
        return JobData::ResumeInputs{personal.record(userId), honours.honourObjects(userId),
                                     names(TagPointsData::Kind::Skill), names(TagPointsData::Kind::Hobby),
                                     statuses.statuses(userId)};
    };
}
