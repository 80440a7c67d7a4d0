#include "app/shell/AppStates.h"

#include "app/shell/MainView.h"

namespace vusk::shell {

AppStates::AppStates(app::SessionCore& model)
    : richtext(model),
      chat(model),
      docs(model),
      projects(model),
      tasks(model),
      calendar(model),
      calls(model),
      sharing(model),
      people(model),
      commands(model),
      settings(model),
      inbox(model),
      signin(model),
      setup(model) {
  // The cards follow the main window's messages and its open thread, read after the chat.
  calls.setCardMessages([this] {
    std::vector<const MessageRecord*> out;
    const chat::ChatPane& pane = *chat.mainChat();
    for (const auto& m : pane.messages()) out.push_back(&m);
    for (const auto& m : pane.thread()) out.push_back(&m);
    return out;
  });
  calls.setMeetings(
      [this](const std::string& eventId, std::int64_t at) -> std::optional<calls::MeetingTarget> {
        for (const CalendarItem& item : calendar.calendarItems())
          if (item.eventId == eventId && item.startsAt == at) return calls::MeetingTarget(item);
        return std::nullopt;
      });
  // An opened or closed thread changes which messages carry cards.
  QObject::connect(chat.mainChat(), &chat::ChatPane::threadChanged, &calls,
                   &calls::CallsState::reloadCalls);
  calls.reloadCalls();
  huddleInviteSource() = [](const app::SessionCore& m) -> std::optional<CallInfo> {
    const auto* state = m.state<calls::CallsState>();
    return state ? state->huddleInvite() : std::nullopt;
  };
}

}  // namespace vusk::shell
