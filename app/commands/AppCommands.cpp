/*
 * Builds the table of menu commands, one group of rows per menu, and joins the groups in menu
 * order. Each row carries tests for being enabled and shown, an action and sometimes a live title,
 * all taking the session core as their argument, so a row keeps no copy of the app's state. Most
 * tests and actions go through `when` and `act`, which look up the commands' state at the moment
 * of the call and fall back to false or to doing nothing without it. Actions look up what they
 * work on again when they run, because the selection can change after a row was enabled.
 */
#include "app/commands/AppCommands.h"

#include <QDateTime>
#include <algorithm>
#include <string>

#include "app/commands/CommandsState.h"
#include "app/model/DocPages.h"
#include "app/model/InboxLists.h"
#include "app/model/LiveCalls.h"
#include "app/model/OpenTask.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"

namespace vusk::commands {

namespace {

using M = app::SessionCore;
using shell::Command;

// Each row reads the commands' state; without it (a test or gallery without the feature) every
// row is off.
const CommandsState* stateOf(const M& m) { return m.state<CommandsState>(); }
// The mutable twin for actions. Tests get a const core, so overload resolution hands them the
// const state and they cannot change anything while a menu is being drawn.
CommandsState* stateOf(M& m) { return m.state<CommandsState>(); }

// Turns a test over core and state into the one-argument form a row stores. The lambda keeps its
// own copy of the test, so it must not capture references to locals of the function that builds
// the rows.
template <class F>
std::function<bool(const M&)> when(F test) {
  return [test](const M& m) {
    // The state is looked up on each call, not when the row is built, so rows made before the
    // state exists start working once it does.
    const auto* s = stateOf(m);
    return s && test(m, *s);
  };
}

// The counterpart of `when` for actions: the body runs with mutable state, and without the state
// the action is a silent no-op.
template <class F>
std::function<void(M&)> act(F body) {
  return [body](M& m) {
    if (auto* s = stateOf(m)) body(m, *s);
  };
}

// Has the signature of a row's test itself, so it is used without `when` and stays true even when
// the commands' state is missing: such a row is shown, though its enabled test may be off.
bool always(const M&) { return true; }
// The plain test for rows that need nothing beyond `canCommand`. It takes the state as well, so it
// has to be wrapped in `when`.
bool gate(const M&, const CommandsState& s) { return s.canCommand(); }
// The selection may be empty, so it is tested before its kind is read; no selection counts as not
// the inbox.
bool inboxSelected(const M& m) {
  return m.selection() && m.selection()->is(app::Destination::Kind::inbox);
}
bool channelSelected(const M& m) {
  return m.selection() && m.selection()->is(app::Destination::Kind::channel);
}
// Each overlay's toggle closes what it opened: only the overlay's own modal may be open.
bool overlayToggle(const M& m, bool open, const CommandsState& s) {
  // Example: with some other modal up and this overlay closed, the test is false and the shortcut
  // cannot stack a second one. With this overlay itself open it is true, so the same keys can
  // close it again.
  return m.inApp() && (!s.modalShown() || open);
}

// An absent thing reads as a task, so the row has a title even where nothing can be made. The
// enabled test treats that case separately and turns the row off.
const char* newTitle(std::optional<NewThing> thing) {
  switch (thing.value_or(NewThing::task)) {
    case NewThing::task:
      return "New Task";
    case NewThing::channel:
      return "New Channel";
    case NewThing::page:
      return "New Page";
    case NewThing::event:
      return "New Event";
  }
  // Reached only by a value outside the enumerators; each case above returns.
  return "New Task";
}

// The first row changes its title with the current space, while its id and shortcut stay the same,
// so Ctrl+N has one row whatever it creates.
std::vector<Command> fileRows() {
  return {
      {.id = "new",
       .menu = "File",
       .title = "New Task",
       .shortcut = "Ctrl+N",
       .enabled = when([](const M&, const CommandsState& s) {
         // A task also needs a project to go into; a channel, page or event does not. With no
         // project for a new task the row is off even though `canCommand` holds.
         const auto thing = s.newThing();
         return s.canCommand() && thing &&
                (*thing != NewThing::task || s.projectForNewTask().has_value());
       }),
       .shown = always,
       .action = act([](M&, CommandsState& s) { s.newOfSpace(); }),
       .titleOf =
           [](const M& m) {
             // Titles are asked for without the `when` guard, so the missing state is handled here
             // and gives "New Task".
             const auto* s = stateOf(m);
             return std::string(newTitle(s ? s->newThing() : std::nullopt));
           }},
      {.id = "newPersonalPage",
       .menu = "File",
       .title = "New Personal Page",
       .shortcut = "Ctrl+Alt+N",
       .enabled = when(gate),
       .shown =
           when([](const M&, const CommandsState& s) { return s.newThing() == NewThing::page; }),
       .action = act([](M& m, CommandsState&) {
         // The docs' state is separate from the commands' state and can be absent on its own, in
         // which case the action does nothing.
         if (auto* docs = m.state<app::DocPages>()) docs->newPersonalPage();
       })},
      {.id = "newProject",
       .menu = "File",
       .title = "New Project",
       .shortcut = "Ctrl+Shift+N",
       .enabled =
           when([](const M&, const CommandsState& s) { return s.canCommand() && !s.guest(); }),
       .shown = always,
       .action = act([](M& m, CommandsState&) {
         // Only files a request with the core; the project is not created here.
         m.setRequest(app::AppRequest{app::AppRequest::NewProject{}});
       })},
  };
}

// Starts with the command menu row, adds one row per space in a loop, then the history and sidebar
// rows. The order of the calls is the order in the returned list.
std::vector<Command> goRows() {
  std::vector<Command> rows{
      {.id = "commandMenu",
       .menu = "Go",
       .title = "Command Menu…",
       .shortcut = "Ctrl+K",
       .enabled = when([](const M& m, const CommandsState& s) {
         // Passes the menu's own open flag, so the toggle is off under another modal but stays on
         // while this menu is the one showing.
         return overlayToggle(m, s.commandMenuOpen(), s);
       }),
       .shown = always,
       .action = act([](M&, CommandsState& s) { s.setCommandMenuOpen(!s.commandMenuOpen()); })},
  };
  // Indexed by the numeric value of the space, so the order here has to follow the enum, and a new
  // space needs a title here or the lookup runs past the end.
  static constexpr const char* spaceTitles[] = {"Inbox", "Chat",     "Projects",
                                                "Docs",  "Calendar", "People"};
  for (const auto space : app::allCases<app::AppSpace>()) {
    // One number gives both title and digit: value 0 is "Inbox" with Ctrl+1, value 5 is "People"
    // with Ctrl+6. Reordering the enum therefore moves the shortcuts too.
    const auto at = static_cast<std::size_t>(space);
    // The id comes from the space's text and not from its position, so it does not change when the
    // spaces are reordered. The separator goes before the first space alone.
    rows.push_back({.id = "space." + std::string(app::text(space)),
                    .menu = "Go",
                    .title = spaceTitles[at],
                    .shortcut = "Ctrl+" + std::to_string(at + 1),
                    .enabled = when([space](const M&, const CommandsState& s) {
                      return s.canCommand() && s.spaceAllowed(space);
                    }),
                    .shown = always,
                    .action = [space](M& m) { m.open(space); },
                    .separatorBefore = at == 0});
  }
  // The action needs just the core, so it is stored directly instead of through `act`. The same
  // holds for the forward and sidebar rows.
  rows.push_back({.id = "back",
                  .menu = "Go",
                  .title = "Back",
                  .shortcut = "Ctrl+[",
                  .enabled = when([](const M& m, const CommandsState& s) {
                    return s.canCommand() && m.canGoBack();
                  }),
                  .shown = always,
                  .action = [](M& m) { m.goBack(); },
                  .separatorBefore = true});
  rows.push_back({.id = "forward",
                  .menu = "Go",
                  .title = "Forward",
                  .shortcut = "Ctrl+]",
                  .enabled = when([](const M& m, const CommandsState& s) {
                    return s.canCommand() && m.canGoForward();
                  }),
                  .shown = always,
                  .action = [](M& m) { m.goForward(); }});
  rows.push_back({.id = "previousInSidebar",
                  .menu = "Go",
                  .title = "Previous in Sidebar",
                  .shortcut = "Alt+Up",
                  .enabled = when(gate),
                  .shown = always,
                  .action = [](M& m) { m.stepSidebar(-1); },
                  .separatorBefore = true,
                  .fieldKey = true});
  rows.push_back({.id = "nextInSidebar",
                  .menu = "Go",
                  .title = "Next in Sidebar",
                  .shortcut = "Alt+Down",
                  .enabled = when(gate),
                  .shown = always,
                  .action = [](M& m) { m.stepSidebar(1); },
                  .fieldKey = true});
  return rows;
}

std::vector<Command> taskRows() {
  // Shared by the rows that work on the open task, so they go on and off together.
  const auto withTask = when(
      [](const M&, const CommandsState& s) { return s.canCommand() && s.openIssue().has_value(); });
  // "Task Actions…" sets the command menu open and does not toggle it, unlike Ctrl+K. The two
  // delete rows have opposite shown tests, so exactly one of them is in the menu at a time.
  return {
      {.id = "taskActions",
       .menu = "Task",
       .title = "Task Actions…",
       .enabled = withTask,
       .shown = always,
       .action = act([](M&, CommandsState& s) { s.setCommandMenuOpen(true); })},
      {.id = "copyId",
       .menu = "Task",
       .title = "Copy ID",
       .shortcut = "Ctrl+Shift+C",
       .enabled = withTask,
       .shown = always,
       .action = act([](M&, CommandsState& s) { s.copyId(); })},
      // Ctrl+Backspace has one owner: the inbox's Done row while the inbox is selected.
      {.id = "deleteTask",
       .menu = "Task",
       .title = "Delete Task…",
       .shortcut = "Ctrl+Backspace",
       .enabled = withTask,
       .shown = [](const M& m) { return !inboxSelected(m); },
       .action = act([](M& m, CommandsState& s) {
         // The task is read again here, since it may have closed after the row was enabled. The
         // action hands it over for confirmation; nothing is deleted at this point.
         auto* tasks = m.state<app::OpenTask>();
         if (const auto task = s.openIssue(); task && tasks) tasks->setConfirmingDelete(*task);
       }),
       .separatorBefore = true,
       .fieldKey = true},
      {.id = "deleteTaskPlaceholder",
       .menu = "Task",
       .title = "Delete Task…",
       .enabled = [](const M&) { return false; },
       .shown = inboxSelected,
       .action = [](M&) {},
       .separatorBefore = true},
  };
}

std::vector<Command> inboxRows() {
  // Asks for an open item, not for the inbox being selected; rows that depend on the selection
  // test it themselves.
  const auto withItem = when([](const M&, const CommandsState& s) {
    return s.canCommand() && s.openInboxItem().has_value();
  });
  // Without the inbox lists the box reads as the plain inbox, so the titles fall back to "Mark
  // Done" and "Snooze…".
  const auto box = [](const M& m) {
    const auto* inbox = m.state<app::InboxLists>();
    return inbox ? inbox->inboxBox() : InboxBox::inbox;
  };
  // The open item's action, while there is one.
  const auto onItem = [](auto body) {
    // The item is a local copy held for the length of the call, so the body can use its reference
    // even if the lists change underneath. With no item or no lists the body is not run.
    return act([body](M& m, CommandsState& s) {
      auto* inbox = m.state<app::InboxLists>();
      if (const auto item = s.openInboxItem(); item && inbox) body(*inbox, *item);
    });
  };
  return {
      {.id = "inboxDone",
       .menu = "Inbox",
       .title = "Mark Done",
       .shortcut = "Ctrl+Backspace",
       .enabled = withItem,
       .shown = inboxSelected,
       .action = onItem([](app::InboxLists& in, const InboxItem& item) { in.inboxDone(item.id); }),
       .titleOf =
           [box](const M& m) {
             // Only the title follows the box; the action is the same `inboxDone` call with the
             // item's id in both cases.
             return std::string(box(m) == InboxBox::done ? "Move to Inbox" : "Mark Done");
           },
       .fieldKey = true},
      {.id = "snooze",
       .menu = "Inbox",
       .title = "Snooze…",
       .shortcut = "Ctrl+Shift+S",
       .enabled = withItem,
       .shown = always,
       .action = onItem([](app::InboxLists& in, const InboxItem& item) {
         // In the snoozed box an empty time is sent, which is what the row then calls "Unsnooze".
         // Elsewhere no time is known yet, so the item is just marked as the one being snoozed.
         // The title below tests the same box and has to stay in step with this choice.
         if (in.inboxBox() == InboxBox::snoozed)
           in.inboxSnooze(item.id, std::nullopt);
         else
           in.setSnoozing(item);
       }),
       .titleOf =
           [box](const M& m) {
             return std::string(box(m) == InboxBox::snoozed ? "Unsnooze" : "Snooze…");
           }},
      {.id = "markUnread",
       .menu = "Inbox",
       .title = "Mark Unread",
       .shortcut = "Ctrl+Shift+U",
       .enabled = withItem,
       .shown = always,
       .action =
           onItem([](app::InboxLists& in, const InboxItem& item) { in.inboxMarkUnread(item.id); })},
      {.id = "unfollow",
       .menu = "Inbox",
       .title = "Unfollow",
       .enabled = withItem,
       .shown = always,
       .action =
           onItem([](app::InboxLists& in, const InboxItem& item) { in.inboxUnfollow(item.id); })},
      {.id = "markAllRead",
       .menu = "Inbox",
       .title = "Mark All Read",
       .enabled = when([](const M& m, const CommandsState& s) {
         // Needs the inbox selected and at least one unread item in the list, so an empty or fully
         // read inbox leaves the row off. The lists are checked for null before they are searched.
         const auto* inbox = m.state<app::InboxLists>();
         return s.canCommand() && inboxSelected(m) && inbox &&
                std::ranges::any_of(inbox->inboxItems(),
                                    [](const InboxItem& i) { return i.unread; });
       }),
       .shown = always,
       .action =
           [](M& m) {
             if (auto* inbox = m.state<app::InboxLists>()) inbox->inboxMarkAllRead();
           },
       .separatorBefore = true},
  };
}

std::vector<Command> callRows() {
  // Asks only for a call, not for `canCommand`, so the call controls stay usable in states where
  // the other menus' rows are off.
  const auto inCall = when([](const M&, const CommandsState& s) { return s.call() != nullptr; });
  // A call control: its title by the session's flag, its action the session's toggle.
  const auto control = [inCall](std::string id, const char* flag, const char* on, const char* off,
                                const char* method, std::string shortcut, bool separator) {
    // The title names what the action would do next: with "sharing" set it reads "Stop Sharing",
    // otherwise "Share Screen". The flag, titles and method are kept as bare pointers inside the
    // lambdas, which outlive this function, so callers must pass string literals. An empty
    // shortcut leaves the row without keys.
    return Command{.id = std::move(id),
                   .menu = "Call",
                   .title = off,
                   .shortcut = std::move(shortcut),
                   .enabled = inCall,
                   .shown = always,
                   .action = act([method](M&, CommandsState& s) { s.callAction(method); }),
                   .titleOf =
                       [flag, on, off](const M& m) {
                         const auto* s = stateOf(m);
                         return std::string(s && s->callFlag(flag) ? on : off);
                       },
                   .separatorBefore = separator};
  };
  std::vector<Command> rows{
      {.id = "huddle",
       .menu = "Call",
       .title = "Start Huddle",
       .shortcut = "Ctrl+Shift+H",
       .enabled = when(
           [](const M& m, const CommandsState& s) { return s.canCommand() && channelSelected(m); }),
       .shown = always,
       .action =
           [](M& m) {
             // The selection is tested again before it is dereferenced for the channel's id, since
             // it can change between the enabled test and the run.
             auto* calls = m.state<app::LiveCalls>();
             if (channelSelected(m) && calls) calls->joinHuddle(app::qs(m.selection()->id));
           },
       .titleOf =
           [](const M& m) {
             const auto* s = stateOf(m);
             return std::string(s && s->channelHuddle() ? "Join Huddle" : "Start Huddle");
           }},
  };
  // No call counts as the microphone on: the row offers "Mute".
  auto mic = control("mic", "micOn", "Mute", "Unmute", "toggleMic", "Ctrl+D", true);
  mic.title = "Mute";
  mic.titleOf = [](const M& m) {
    const auto* s = stateOf(m);
    // "Unmute" needs a call that is running with its microphone off. Taken straight from
    // `control`, the row would read "Unmute" outside a call, because an unset flag picks the off
    // title.
    return std::string(!s || !s->call() || s->callFlag("micOn") ? "Mute" : "Unmute");
  };
  rows.push_back(std::move(mic));
  rows.push_back(control("camera", "cameraOn", "Turn Camera Off", "Turn Camera On", "toggleCamera",
                         "Ctrl+E", false));
  rows.push_back(
      control("share", "sharing", "Stop Sharing", "Share Screen", "toggleShare", "", false));
  rows.push_back(
      control("hand", "handRaised", "Lower Hand", "Raise Hand", "toggleHand", "", false));
  rows.push_back({.id = "callWindow",
                  .menu = "Call",
                  .title = "Open Call Window",
                  .shortcut = "Ctrl+Shift+F",
                  .enabled = inCall,
                  .shown = always,
                  .action = act([](M& m, CommandsState& s) {
                    // The hook may be unset, so it is tested before it is called, along with the
                    // call itself; if either is missing the row does nothing. Leaving works the
                    // same way.
                    if (s.call() && callHooks().showWindow) callHooks().showWindow(m);
                  }),
                  .separatorBefore = true});
  rows.push_back({.id = "leaveCall",
                  .menu = "Call",
                  .title = "Leave Call",
                  .shortcut = "Ctrl+Shift+L",
                  .enabled = inCall,
                  .shown = always,
                  .action = act([](M& m, CommandsState& s) {
                    if (s.call() && callHooks().leave) callHooks().leave(m);
                  })});
  return rows;
}

std::vector<Command> helpRows() {
  return {
      {.id = "shortcuts",
       .menu = "Help",
       .title = "Keyboard Shortcuts",
       .shortcut = "Ctrl+/",
       .enabled = when([](const M& m, const CommandsState& s) {
         return overlayToggle(m, s.shortcutsOpen(), s);
       }),
       .shown = always,
       .action = act([](M&, CommandsState& s) { s.setShortcutsOpen(!s.shortcutsOpen()); })},
  };
}

}  // namespace

// The groups are joined in the order listed, and the order inside each group is kept.
std::vector<Command> appCommands() {
  std::vector<Command> rows;
  // The elements of a braced list are const, so `part` has to be a copy by value: that copy is
  // what lets its rows be moved out. With a const reference the move would quietly become a second
  // copy.
  for (auto part : {fileRows(), goRows(), taskRows(), inboxRows(), callRows(), helpRows()})
    for (auto& row : part) rows.push_back(std::move(row));
  return rows;
}

}  // namespace vusk::commands
