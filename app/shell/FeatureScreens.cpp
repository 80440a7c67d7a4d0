/*
 * Joins the features' screen tables into one list, registers that list with the shell, and passes
 * on the menu commands that the commands feature supplies.
 */
#include "app/shell/FeatureScreens.h"

#include "app/calendar/CalendarScreens.h"
#include "app/calls/CallsScreens.h"
#include "app/chat/ChatScreens.h"
#include "app/commands/AppCommands.h"
#include "app/commands/CommandsScreens.h"
#include "app/docs/DocsScreens.h"
#include "app/inbox/InboxScreens.h"
#include "app/people/PeopleScreens.h"
#include "app/projects/ProjectsScreens.h"
#include "app/settings/SettingsScreens.h"
#include "app/setup/SetupScreens.h"
#include "app/sharing/SharingScreens.h"
#include "app/shell/ScreenRegistry.h"
#include "app/shell/ShellScreens.h"
#include "app/sidebar/SidebarScreens.h"
#include "app/signin/SignInScreens.h"
#include "app/tasks/TasksScreens.h"

namespace vusk::shell {

// Copies the rows table by table, so the result keeps the order below and does not depend on the
// tables afterwards. A feature's screens are registered only if its table is named here.
std::vector<ScreenRow> featureScreens() {
  std::vector<ScreenRow> rows;
  for (ScreenRows part :
       {ScreenRows(shell::screens), ScreenRows(signin::screens), ScreenRows(sidebar::screens),
        ScreenRows(inbox::screens), ScreenRows(chat::screens), ScreenRows(tasks::screens),
        ScreenRows(projects::screens), ScreenRows(docs::screens), ScreenRows(calendar::screens),
        ScreenRows(calls::screens), ScreenRows(people::screens), ScreenRows(commands::screens),
        ScreenRows(setup::screens), ScreenRows(settings::screens), ScreenRows(sharing::screens)})
    rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// Has to run before the views ask for a screen's file: a modal without one counts as closed.
void registerFeatureScreens() { registerScreens(featureScreens()); }

std::vector<Command> featureCommands() { return commands::appCommands(); }

}  // namespace vusk::shell
