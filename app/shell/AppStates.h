#pragma once
// The recipes of every feature's state for one session core: the model makes each on its first need
// and lets them go before it goes. The order of the recipes (the members of AppStates below) is
// the order the model refreshes and tells the states in.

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

// Gives the model the recipes while it lives; the states made from them go with it.
class StateRecipes {
 public:
  explicit StateRecipes(app::SessionCore& model);
  ~StateRecipes();
  // The states the window's frame reads whatever it shows, made with the window: the inbox's
  // counts for the rail's badge, the live calls for the huddle banner.
  void makeFrameStates();
  StateRecipes(const StateRecipes&) = delete;
  StateRecipes& operator=(const StateRecipes&) = delete;

 private:
  app::SessionCore& model_;
};

// Every state made at once, for the tests and tools that reach them by name.
struct AppStates : StateRecipes {
  explicit AppStates(app::SessionCore& model);

  richtext::RichTextState& richtext;  // the catalogue, before the views that look references up
  chat::ChatState& chat;
  // The docs first (the projects and the tasks ask which project a page is under), then the
  // projects, whose open project the tasks list.
  docs::DocsState& docs;
  projects::ProjectsState& projects;
  tasks::TasksState& tasks;
  calendar::CalendarState& calendar;
  calls::CallsState& calls;
  sharing::SharingState& sharing;
  people::PeopleState& people;
  commands::CommandsState& commands;
  settings::SettingsState& settings;
  inbox::InboxState& inbox;
  // Onboarding: they read nothing of the cache.
  signin::SignInState& signin;
  setup::SetupState& setup;
};

}  // namespace vusk::shell
