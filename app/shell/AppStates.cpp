#include "app/shell/AppStates.h"

namespace vusk::shell {

AppStates::AppStates(app::AppModel& model)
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
  calls.setMeetingItems(
      [this]() -> const std::vector<CalendarItem>& { return calendar.calendarItems(); });
  calls.reloadCalls();
}

}  // namespace vusk::shell
