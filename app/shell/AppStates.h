#pragma once
// One state of each feature for one session core, made after it and gone before it; the order of
// the members is the order the model refreshes and tells them in.

#include "app/calendar/CalendarState.h"
#include "app/calls/CallsState.h"
#include "app/chat/ChatState.h"
#include "app/commands/CommandsState.h"
#include "app/docs/DocsState.h"
#include "app/inbox/InboxState.h"
#include "app/people/PeopleState.h"
#include "app/projects/ProjectsState.h"
#include "app/richtext/RichTextState.h"
#include "app/settings/SettingsState.h"
#include "app/setup/SetupState.h"
#include "app/sharing/SharingState.h"
#include "app/signin/SignInState.h"
#include "app/tasks/TasksState.h"

namespace vusk::app {
class SessionCore;
}

namespace vusk::shell {

struct AppStates {
  explicit AppStates(app::SessionCore& model);

  richtext::RichTextState richtext;  // the catalogue, before the views that look references up
  chat::ChatState chat;
  // The docs first (the projects and the tasks ask which project a page is under), then the
  // projects, whose open project the tasks list.
  docs::DocsState docs;
  projects::ProjectsState projects;
  tasks::TasksState tasks;
  calendar::CalendarState calendar;
  calls::CallsState calls;
  sharing::SharingState sharing;
  people::PeopleState people;
  commands::CommandsState commands;
  settings::SettingsState settings;
  inbox::InboxState inbox;
  // Onboarding: they read nothing of the cache.
  signin::SignInState signin;
  setup::SetupState setup;
};

}  // namespace vusk::shell
