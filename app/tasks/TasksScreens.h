#pragma once
// The project's screen (also for its doc pages), the task screen, the new task sheet, and a task's
// activity and comment box, which the inbox shows too.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::tasks {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::DetailRow::project, shell::Feature::tasks, "qrc:/Vusk/Tasks/ProjectView.qml"},
    {shell::DetailRow::pageProject, shell::Feature::tasks, "qrc:/Vusk/Tasks/ProjectView.qml"},
    {shell::DetailRow::issue, shell::Feature::tasks, "qrc:/Vusk/Tasks/IssueDetailView.qml"},
    {shell::RequestKind::newTask, shell::Feature::tasks, "qrc:/Vusk/Tasks/NewIssueSheet.qml"},
    {shell::Part::taskActivity, shell::Feature::tasks, "qrc:/Vusk/Tasks/TaskActivitySection.qml"},
    {shell::Part::taskComposer, shell::Feature::tasks, "qrc:/Vusk/Tasks/TaskCommentComposer.qml"},
});

}  // namespace vusk::tasks
