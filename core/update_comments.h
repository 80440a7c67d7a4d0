#pragma once
// The comments on project updates reach the app as TaskThread and TaskComment, the records of
// the task comments (core/task_comments.h), hung on each ProjectUpdateRecord (core/projects.h).

#include "core/projects.h"
#include "core/task_comments.h"
