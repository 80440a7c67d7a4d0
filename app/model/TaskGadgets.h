#pragma once
// The task records as QML value types (see app/model/RecordGadget.h): statuses, labels, project
// choices, tasks with their groups, details and drafts, and the comment threads and activity of
// tasks and project updates. They stand below the features because the tasks, the projects, the
// inbox and rich text all show them.

#include "app/model/RecordGadget.h"
#include "core/issues.h"
#include "core/task_comments.h"

namespace vusk::app {

VUSK_GADGET(WorkflowStateRecord, id, name, kind, color, progress)
VUSK_GADGET(LabelRecord, id, name, color)
VUSK_GADGET(ProjectChoice, id, name, color)
VUSK_GADGET(IssueRecord, id, identifier, title, description, state, priority, size, assigneeId,
            assigneeName, creatorName, dueDate, overdue, labels, project, milestoneId,
            milestoneName, parentId, subIssueCount, subIssuesClosed, createdAt, pending)
VUSK_GADGET(IssueGroup, state, issues)
VUSK_GADGET(IssueDetail, issue, parent, subIssues)
VUSK_GADGET(IssueDraft, title, description, stateId, priority, size, assigneeId, dueDate, labelIds,
            milestoneId, parentId)
VUSK_GADGET(TaskComment, id, authorId, authorName, body, createdAt, edited, mine, pending,
            mentionsMe)
VUSK_GADGET(TaskThread, comment, replies)
VUSK_GADGET(TaskEvent, id, kind, actorId, actorName, at, stateId, fromStateId, assigneeName, thread)
VUSK_GADGET(TaskActivity, events, following, commentCount)

}  // namespace vusk::app
