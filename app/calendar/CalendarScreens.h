#pragma once
// The calendar screens, the event sheet and the calendar's sidebar.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::calendar {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::DetailRow::calendar, shell::Feature::calendar, "qrc:/Vusk/Calendar/CalendarView.qml"},
    {shell::DetailRow::spaceCalendar, shell::Feature::calendar,
     "qrc:/Vusk/Calendar/CalendarView.qml"},
    {shell::RequestKind::event, shell::Feature::calendar, "qrc:/Vusk/Calendar/EventSheet.qml"},
    {shell::Part::calendarSidebar, shell::Feature::calendar,
     "qrc:/Vusk/Calendar/CalendarSidebar.qml"},
});

}  // namespace vusk::calendar
