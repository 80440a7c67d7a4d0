#pragma once
// One state of each feature for one app model, made after it and gone before it; the order of
// the members is the order the model refreshes and tells them in.

#include "app/calendar/CalendarState.h"
#include "app/richtext/RichTextState.h"

namespace vusk::app {
class AppModel;
}

namespace vusk::shell {

struct AppStates {
  explicit AppStates(app::AppModel& model);

  calendar::CalendarState calendar;
  richtext::RichTextState richtext;
};

}  // namespace vusk::shell
