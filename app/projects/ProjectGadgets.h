#pragma once
// The projects' records as QML value types (see app/model/RecordGadget.h): progress, milestones,
// updates with their comment threads, the project itself and its activity.

#include "app/model/RecordGadget.h"
#include "app/model/TaskGadgets.h"
#include "core/projects.h"

namespace vusk::app {

VUSK_GADGET(Progress, total, completed, started, fraction)
VUSK_GADGET(MilestoneRecord, id, name, targetDate, progress, pending)
VUSK_GADGET(ProjectUpdateRecord, id, authorId, authorName, body, health, createdAt, canDelete,
            pending, comments, commentCount)
VUSK_GADGET(ProjectInfo, id, name, color, key, favorite, status, leadId, leadName, memberIds,
            startDate, targetDate, about, channelId, channelName, labelIds, progress, milestones,
            updates, health)
VUSK_GADGET(ActivityRecord, id, kind, actorName, issueId, issueRef, issueTitle, stateId, stateName,
            assigneeName, createdAt)

}  // namespace vusk::app
