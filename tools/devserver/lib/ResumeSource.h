#pragma once

#include "tools/devserver/lib/JobData.h"

class HonourData;
class PersonalData;
class StatusData;
class TagPointsData;

// Where the jobs module's resume comes from on the development server: the personal module's
// record, honours, skill and hobby tags and statuses of the user, as they stand when the resume
// is asked for. The modules must outlive the source.
[[nodiscard]] JobData::ResumeSource resumeSourceOf(const PersonalData &personal, const HonourData &honours,
                                                   const TagPointsData &tags, const StatusData &statuses);
