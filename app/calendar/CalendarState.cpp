#include "app/calendar/CalendarState.h"

#include "app/model/AppModel.h"
#include "core/lib.h"
#include "protocol/entity_types.h"

namespace vusk::calendar {

CalendarState::CalendarState(app::AppModel& model) : FeatureState(model, app::StateKey::calendar) {
  join();
}

ChangedKinds CalendarState::reads() const { return {EntityKind::event, EntityKind::member}; }

void CalendarState::refresh(const VuskClient&, const std::string&,
                            const std::optional<app::Destination>&) {
  reloadCalendar();
}

bool CalendarState::focus(const app::Focus& part) {
  if (part.kind != app::Focus::Kind::event) return false;
  setOpenEventId(part.id);
  return true;
}

bool CalendarState::showing(const app::Focus& part) const {
  return part.kind == app::Focus::Kind::event && part.id && m_openEventId == part.id;
}

void CalendarState::calendarEdit(app::AppModel::Body body) {
  auto& m = model();
  if (!m.client() || !m.workspaceId()) return;
  const auto client = m.client();
  const std::string workspace = *m.workspaceId();
  (void)m.attempt(body(*client, workspace));
}

void CalendarState::respondToEvent(const std::string& eventId, const std::string& response) {
  // The inbox is no dependency of the calendar: it is asked by name, when it is there.
  if (auto* inbox = model().stateAt(app::StateKey::inbox)) {
    QMetaObject::invokeMethod(inbox, "holdAnswered", Q_ARG(QString, app::qs(eventId)),
                              Q_ARG(QString, app::qs(response)));
  }
  calendarEdit([eventId, response](const VuskClient& c, const std::string& ws) {
    return c.respondToEvent(ws, eventId, response);
  });
}

void CalendarState::storeCalendarMode(bool, const CalendarMode&) {
  model().prefs()->setText("calendar.mode", std::string(app::text(m_calendarMode)));
  reloadCalendar();
}

void CalendarState::storeHiddenCalendars(bool, const TextSet&) {
  model().prefs()->setTexts("calendar.hidden",
                            {m_hiddenCalendars.begin(), m_hiddenCalendars.end()});
}

}  // namespace vusk::calendar
