#pragma once
// One state of each feature for one app model, made after it and gone before it; the order of
// the members is the order the model refreshes and tells them in.

#include "app/calendar/CalendarState.h"
#include "app/docs/DocsState.h"
#include "app/projects/ProjectsState.h"
#include "app/tasks/TasksState.h"

namespace vusk::app {
class AppModel;
}

namespace vusk::shell {

struct AppStates {
  explicit AppStates(app::AppModel& model);

  // The docs first (the projects and the tasks ask which project a page is under), then the
  // projects, whose open project the tasks list.
  docs::DocsState docs;
  projects::ProjectsState projects;
  tasks::TasksState tasks;
  calendar::CalendarState calendar;
};

}  // namespace vusk::shell
