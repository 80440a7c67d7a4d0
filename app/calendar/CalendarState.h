#pragma once
// The calendar's state: the day and mode it shows, the calendars laid over it, the items of the
// shown range and the event whose editor is open. The mode and the hidden calendars are stored
// preferences.

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QVariant>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/calendar/CalendarGadgets.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"
#include "core/calendar.h"

namespace vusk::calendar {

using app::CalendarMode;

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_CALENDAR_FIELDS(X)                                                                    \
  X(60, calendarDay, CalendarDay, QDate, model().env().today(), observed, pub,                     \
    reloadCalendarEffect)                                                                          \
  X(61, calendarMode, CalendarMode, CalendarMode,                                                  \
    readEnum<CalendarMode>("calendar.mode", CalendarMode::week), observed, pub, storeCalendarMode) \
  X(62, calendarItems, CalendarItems, std::vector<CalendarItem>, {}, observed, pub, noEffect)      \
  X(63, hiddenCalendars, HiddenCalendars, TextSet, readTextSet("calendar.hidden"), observed, pub,  \
    storeHiddenCalendars)                                                                          \
  X(64, shownTeammates, ShownTeammates, TextSet, {}, observed, pub, reloadCalendarEffect)          \
  X(65, openEventId, OpenEventId, OptText, {}, observed, pub, noEffect)

class CalendarState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's calendar")

 public:
  using OptText = std::optional<std::string>;
  using TextSet = std::set<std::string>;

  explicit CalendarState(app::AppModel& model);

  VUSK_CALENDAR_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;
  bool focus(const app::Focus& part) override;
  [[nodiscard]] bool showing(const app::Focus& part) const override;

  // Reads the shown range again; the calendar's views fill it in.
  void reloadCalendar() {}

  // Answers an invitation: "yes", "maybe" or "no". Shown in the inbox, a firm answer keeps the
  // answered row where it stands.
  void respondToEvent(const std::string& eventId, const std::string& response);
  Q_INVOKABLE void respond(const QString& eventId, const QString& response) {
    respondToEvent(app::str(eventId), app::str(response));
  }

 private:
  // One write with the client and workspace of the moment it is asked; a failure goes to the
  // banner.
  void calendarEdit(app::AppModel::Body body);

  template <class T>
  void reloadCalendarEffect(bool, const T&) {
    reloadCalendar();
  }
  void storeCalendarMode(bool, const CalendarMode&);
  void storeHiddenCalendars(bool, const TextSet&);

  VUSK_CALENDAR_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::calendar
