/*
 * Gives the session core the recipes from which it makes each feature's state, and ties those
 * states' lifetime to one object. A plain recipe names a type, a key and the spaces, places and
 * parts that belong to it; the calls have a maker of their own, because they read the chat's
 * messages and the calendar's items. Constructing StateRecipes hands the list over and sets the
 * shared source of huddle offers; its destructor has the core drop the states. AppStates builds on
 * that and asks for each state in turn.
 */
#include "app/shell/AppStates.h"

#include "app/model/InboxLists.h"
#include "app/shell/MainView.h"

namespace vusk::shell {

namespace {

using app::AppSpace;
using app::StateKey;
using app::StateRecipe;
using Place = app::Destination::Kind;
using Part = app::Focus::Kind;

// Starts from the plain recipe of S and fills in its three lists. Lists left empty tie the state
// to no space, destination or focus part, as with the settings and the sharing.
template <class S>
StateRecipe recipe(StateKey key, std::vector<AppSpace> spaces = {}, std::vector<Place> places = {},
                   std::vector<Part> parts = {}) {
  StateRecipe r = StateRecipe::of<S>(key);
  r.spaces = std::move(spaces);
  r.places = std::move(places);
  r.parts = std::move(parts);
  return r;
}

// The calls' cards follow the main window's messages and its open thread, and a meeting is found
// among the calendar's items: the chat is made with the calls, the calendar when a meeting is
// looked up.
std::unique_ptr<app::FeatureState> makeCalls(app::SessionCore& model) {
  auto calls = std::make_unique<calls::CallsState>(model);
  auto* chat = model.state<chat::ChatState>();
  // Without a chat the calls go back bare: no card messages, no meeting lookup and no first
  // reload.
  if (!chat) return calls;
  // The result holds pointers, not copies, so it must not be kept past the pane's next change. A
  // message found both in the pane and in its open thread is listed twice.
  calls->setCardMessages([chat] {
    std::vector<const MessageRecord*> out;
    const chat::ChatPane& pane = *chat->mainChat();
    for (const auto& m : pane.messages()) out.push_back(&m);
    for (const auto& m : pane.thread()) out.push_back(&m);
    return out;
  });
  calls->setMeetings(
      [&model](const std::string& eventId, std::int64_t at) -> std::optional<calls::MeetingTarget> {
        const auto* calendar = model.state<calendar::CalendarState>();
        if (!calendar) return std::nullopt;
        // The start has to match as well as the event id, which tells apart two items of one event
        // that begin at different times.
        for (const CalendarItem& item : calendar->calendarItems())
          if (item.eventId == eventId && item.startsAt == at) return calls::MeetingTarget(item);
        return std::nullopt;
      });
  // An opened or closed thread changes which messages carry cards.
  QObject::connect(chat->mainChat(), &chat::ChatPane::threadChanged, calls.get(),
                   &calls::CallsState::reloadCalls);
  // Comes after both sources are set, so that the first reload can already use them.
  calls->reloadCalls();
  return calls;
}

std::vector<StateRecipe> recipes() {
  // Built apart because its maker is replaced; it then takes its place between the calendar and
  // the sharing.
  StateRecipe calls = StateRecipe::of<calls::CallsState>(StateKey::calls);
  calls.make = &makeCalls;
  return {
      recipe<richtext::RichTextState>(StateKey::richtext),
      recipe<chat::ChatState>(StateKey::chat, {AppSpace::chat}, {Place::channel},
                              {Part::chatThread}),
      recipe<docs::DocsState>(StateKey::docs, {AppSpace::docs}, {Place::page, Place::trash},
                              {Part::pageThread}),
      recipe<projects::ProjectsState>(StateKey::projects, {AppSpace::projects},
                                      {Place::project, Place::projects}, {Part::projectTab}),
      recipe<tasks::TasksState>(StateKey::tasks, {AppSpace::projects}, {Place::issue},
                                {Part::taskComment}),
      recipe<calendar::CalendarState>(StateKey::calendar, {AppSpace::calendar}, {Place::calendar},
                                      {Part::event}),
      std::move(calls),
      recipe<sharing::SharingState>(StateKey::sharing),
      recipe<people::PeopleState>(StateKey::people, {AppSpace::people}, {Place::people},
                                  {Part::person}),
      recipe<commands::CommandsState>(StateKey::commands),
      recipe<settings::SettingsState>(StateKey::settings),
      recipe<inbox::InboxState>(StateKey::inbox, {AppSpace::inbox}, {Place::inbox},
                                {Part::inboxItem}),
      recipe<signin::SignInState>(StateKey::signin),
      recipe<setup::SetupState>(StateKey::setup),
  };
}

// Dereferences without a test, so the recipes must have been set and S must have one among them.
template <class S>
S& made(app::SessionCore& model) {
  return *model.state<S>();
}

}  // namespace

StateRecipes::StateRecipes(app::SessionCore& model) : model_(model) {
  model.setStateRecipes(recipes());
  // The source is shared by the whole process, so the last StateRecipes made decides it. The
  // lambda captures nothing and works on the core it is passed.
  huddleInviteSource() = [](const app::SessionCore& m) -> std::optional<CallInfo> {
    const auto* state = m.state<calls::CallsState>();
    return state ? state->huddleInvite() : std::nullopt;
  };
}

// The reference is used here, so the core has to outlive this object.
StateRecipes::~StateRecipes() { model_.dropStates(); }

// Asking is what makes a state, so the answers are dropped. Making the calls makes the chat too,
// through makeCalls.
void StateRecipes::makeFrameStates() {
  (void)model_.state<app::InboxLists>();
  (void)model_.state<calls::CallsState>();
}

// The base is constructed before the members, so the recipes are in place when the first made()
// runs.
AppStates::AppStates(app::SessionCore& model)
    : StateRecipes(model),
      richtext(made<richtext::RichTextState>(model)),
      chat(made<chat::ChatState>(model)),
      docs(made<docs::DocsState>(model)),
      projects(made<projects::ProjectsState>(model)),
      tasks(made<tasks::TasksState>(model)),
      calendar(made<calendar::CalendarState>(model)),
      calls(made<calls::CallsState>(model)),
      sharing(made<sharing::SharingState>(model)),
      people(made<people::PeopleState>(model)),
      commands(made<commands::CommandsState>(model)),
      settings(made<settings::SettingsState>(model)),
      inbox(made<inbox::InboxState>(model)),
      signin(made<signin::SignInState>(model)),
      setup(made<setup::SetupState>(model)) {}

}  // namespace vusk::shell
