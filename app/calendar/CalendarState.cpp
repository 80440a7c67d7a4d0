#include "app/calendar/CalendarState.h"

#include <QTimeZone>
#include <QUuid>
#include <algorithm>

#include "app/model/InboxLists.h"
#include "app/model/LiveCalls.h"
#include "app/model/SessionCore.h"
#include "core/lib.h"
#include "core/sidebar.h"
#include "protocol/entity_types.h"

namespace vusk::calendar {

using app::qs;
using app::str;

namespace {

QTimeZone zoneOf(const app::AppEnv& env) {
  if (env.zoneId) {
    QTimeZone zone(QByteArray::fromStdString(env.zoneId()));
    if (zone.isValid()) return zone;
  }
  return QTimeZone::systemTimeZone();
}

kit::Days::Clock clockOf(const app::AppEnv& env) {
  if (env.now) return [now = env.now] { return QDateTime::fromSecsSinceEpoch(now(), Qt::UTC); };
  return [] { return QDateTime::currentDateTimeUtc(); };
}

}  // namespace

CalendarState::CalendarState(app::SessionCore& model)
    : EventSheets(model, app::StateKey::calendar),
      days_(zoneOf(model.env()), clockOf(model.env())) {
  connect(&model, &app::SessionCore::sidebarChanged, this, &CalendarState::canCreateChanged);
  join();
}

CalendarState* CalendarState::of(app::SessionCore* model) {
  if (!model) model = app::SessionCore::create(nullptr, nullptr);
  return model ? qobject_cast<CalendarState*>(model->stateAt(app::StateKey::calendar)) : nullptr;
}

ChangedKinds CalendarState::reads() const {
  return {EntityKind::event, EntityKind::member,    EntityKind::channel,       EntityKind::project,
          EntityKind::issue, EntityKind::milestone, EntityKind::workflow_state};
}

void CalendarState::refresh(const VuskClient&, const std::string&,
                            const std::optional<app::Destination>&) {
  reloadCalendar();
}

void CalendarState::workspaceSwitched() { setOpenEventId(std::nullopt); }

bool CalendarState::focus(const app::Focus& part) {
  if (part.kind != app::Focus::Kind::event) return false;
  // The editor opens on the event's card, so the calendar first shows the day it starts on.
  const auto& m = core();
  std::optional<std::int64_t> at = part.at;
  if (!at && part.id && m.client() && m.workspaceId())
    at = eventStart(*m.client(), *m.workspaceId(), *part.id);
  if (at) setCalendarDay(days_.day(QDateTime::fromSecsSinceEpoch(*at, days_.zone())));
  setOpenEventId(part.id);
  return true;
}

bool CalendarState::showing(const app::Focus& part) const {
  return part.kind == app::Focus::Kind::event && part.id && m_openEventId == part.id;
}

// ---------------------------------------------------------------------------------------------
// The shown range

CalendarState::Range CalendarState::calendarRange() const {
  const QDate d = m_calendarDay;
  switch (m_calendarMode) {
    case CalendarMode::day:
      return {d, d.addDays(1)};
    case CalendarMode::week: {
      const QDate monday = d.addDays(-kit::Days::weekday(d));
      return {monday, monday.addDays(7)};
    }
    case CalendarMode::month: {
      const auto grid = kit::Days::grid(d);
      return {grid.front(), grid.back().addDays(1)};
    }
  }
  return {d, d.addDays(1)};
}

std::vector<QDate> CalendarState::calendarDays() const {
  const auto [start, end] = calendarRange();
  std::vector<QDate> out;
  const int n = kit::Days::between(start, end);
  out.reserve(std::size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) out.push_back(start.addDays(i));
  return out;
}

QVariantList CalendarState::qmlDays() const {
  QVariantList out;
  for (const QDate& d : calendarDays()) out.push_back(d);
  return out;
}

const CalendarItem* CalendarState::loaded(const std::string& id) const {
  for (const CalendarItem& i : m_calendarItems)
    if (i.id == id) return &i;
  return nullptr;
}

QVariant CalendarState::shownItem(const QString& id) const {
  const CalendarItem* item = loaded(app::str(id));
  return item ? app::toQml(*item) : QVariant();
}

bool CalendarState::shownNow() const {
  const auto& m = core();
  return m.space() == app::AppSpace::calendar && m.client() && m.workspaceId();
}

void CalendarState::reloadCalendar() {
  if (!shownNow()) return;
  const auto& m = core();
  const auto client = m.client();
  const std::string& ws = *m.workspaceId();
  const auto [start, end] = calendarRange();
  const std::vector<std::string> people(m_shownTeammates.begin(), m_shownTeammates.end());
  // An unchanged read announces nothing: the items compare by address, the rest in the setter.
  showCalendarItems(app::orEmpty(
      sharedCalendarItems(*client, ws, days_.start(start).toSecsSinceEpoch(),
                          days_.start(end).toSecsSinceEpoch(), people, heldCalendarItems())));
  setProjectChoices(app::orEmpty(client->projectChoices(ws)));
}

const std::vector<SharedCalendarItem>& CalendarState::heldCalendarItems() const {
  if (std::exchange(heldStale_, false)) held_ = app::shareAll(m_calendarItems);
  return held_;
}

void CalendarState::showCalendarItems(std::vector<SharedCalendarItem> items) {
  if (std::exchange(heldStale_, false)) held_ = app::shareAll(m_calendarItems);
  if (!app::assign(m_calendarItems, held_, std::move(items), face_calendarItems)) return;
  Q_EMIT itemsChanged();
  showVisible();
}

void CalendarState::showVisible() {
  // With every calendar shown the items are read where they are held, not copied.
  visible_.clear();
  if (!m_hiddenCalendars.empty()) {
    for (const CalendarItem& i : m_calendarItems)
      if (!m_hiddenCalendars.contains(i.calendar)) visible_.push_back(i);
  }
  if (visibleListRead_) assignVisibleList();
  Q_EMIT visibleChanged();
}

void CalendarState::assignVisibleList() const {
  const std::vector<SharedCalendarItem>& held = heldCalendarItems();
  std::vector<SharedCalendarItem> shown;
  if (!m_hiddenCalendars.empty()) {
    for (const SharedCalendarItem& i : held)
      if (!m_hiddenCalendars.contains(i->calendar)) shown.push_back(i);
  }
  using Row = app::SharedRow<CalendarItem>;
  visibleList_->assignFrom<Row>(
      m_hiddenCalendars.empty() ? held : shown,
      [](const SharedCalendarItem& i, std::size_t) {
        return app::KeyRef{{}, i->id};
      },
      [](const Row& row, const SharedCalendarItem& i) {
        return row.record == i || *row.record == *i;
      },
      [](const SharedCalendarItem& i) { return Row{i}; });
}

app::KeyedList* CalendarState::visibleList() const {
  if (!std::exchange(visibleListRead_, true)) assignVisibleList();
  return visibleList_.get();
}

// ---------------------------------------------------------------------------------------------
// Calendars, teammates, stepping

void CalendarState::toggleCalendar(const std::string& id) {
  TextSet hidden = m_hiddenCalendars;
  if (!hidden.erase(id)) hidden.insert(id);
  setHiddenCalendars(std::move(hidden));
}

void CalendarState::toggleTeammate(const std::string& userId) {
  TextSet shown = m_shownTeammates;
  if (!shown.erase(userId)) shown.insert(userId);
  setShownTeammates(std::move(shown));
}

void CalendarState::stepCalendar(int n) {
  setOpenEventId(std::nullopt);
  switch (m_calendarMode) {
    case CalendarMode::day:
      setCalendarDay(m_calendarDay.addDays(n));
      break;
    case CalendarMode::week:
      setCalendarDay(m_calendarDay.addDays(7 * qint64(n)));
      break;
    case CalendarMode::month:
      setCalendarDay(kit::Days::monthStart(m_calendarDay).addMonths(n));
      break;
  }
}

void CalendarState::goToday() {
  setOpenEventId(std::nullopt);
  setCalendarDay(days_.today());
}

void CalendarState::setMode(int mode) {
  if (mode < 0 || mode > int(CalendarMode::month)) return;
  setCalendarMode(CalendarMode(mode));
}

void CalendarState::showDay(QDate day) {
  setCalendarDay(day);
  setCalendarMode(CalendarMode::day);
}

void CalendarState::toggleCard(const QString& id) {
  const std::string key = str(id);
  setOpenEventId(m_openEventId == key ? OptText{} : OptText(key));
}

void CalendarState::dismissCard(const QString& id) {
  if (m_openEventId == str(id)) setOpenEventId(std::nullopt);
}

void CalendarState::storeCalendarMode(bool changed, const CalendarMode&) {
  core().prefs()->setText("calendar.mode", std::string(app::text(m_calendarMode)));
  if (changed) Q_EMIT rangeChanged();
  reloadCalendar();
}

void CalendarState::storeHiddenCalendars(bool changed, const TextSet&) {
  core().prefs()->setTexts("calendar.hidden", {m_hiddenCalendars.begin(), m_hiddenCalendars.end()});
  if (changed) showVisible();
}

// ---------------------------------------------------------------------------------------------
// The event sheet

bool CalendarState::canCreate() const {
  const auto& sidebar = core().sidebar();
  return !(sidebar && sidebar->isGuest);
}

void CalendarState::askEventSheet(app::EventContext context) {
  context.id = QUuid::createUuid();
  core().setRequest(app::AppRequest{std::move(context)});
}

void CalendarState::newEvent(std::optional<QDateTime> at, std::optional<QDateTime> end,
                             bool allDay) {
  if (!canCreate()) return;
  QDateTime s;
  if (at) {
    s = *at;
  } else {
    const QDate today = days_.today();
    const bool fromToday = m_calendarDay == today || m_calendarMode == CalendarMode::month;
    if (fromToday) {
      const QTime now = days_.now().time();
      const int m = now.hour() * 60 + now.minute();
      s = days_.at(today, std::min((m / 30 + 1) * 30, 1380));
    } else {
      s = days_.at(m_calendarDay, 540);
    }
  }
  app::EventContext c;
  c.allDay = allDay;
  if (allDay) {
    const QDate day = days_.day(s);
    c.start = days_.start(day).toSecsSinceEpoch();
    c.end = days_.start(day.addDays(1)).toSecsSinceEpoch();
  } else {
    c.start = s.toSecsSinceEpoch();
    c.end = end ? end->toSecsSinceEpoch() : c.start + 1800;
  }
  askEventSheet(std::move(c));
}

void CalendarState::newEventOn(QDate day) { newEvent(days_.at(day, 540), std::nullopt, false); }

void CalendarState::editEvent(const CalendarItem& item) {
  setOpenEventId(std::nullopt);
  app::EventContext c;
  c.editing = std::make_shared<const CalendarItem>(item);
  c.start = item.seriesStartsAt;
  c.end = item.seriesEndsAt;
  c.allDay = item.allDay;
  askEventSheet(std::move(c));
}

// ---------------------------------------------------------------------------------------------
// Writes

void CalendarState::calendarEdit(app::SessionCore::Body body) {
  auto& m = core();
  if (!m.client() || !m.workspaceId()) return;
  const auto client = m.client();
  const std::string workspace = *m.workspaceId();
  (void)m.attempt(body(*client, workspace));
}

QCoro::Task<bool> CalendarState::saveEvent(EventInput input, OptText editing) {
  auto& m = core();
  bool saved = false;
  if (editing) {
    auto pending = m.attempt(&VuskClient::updateEvent, *editing, std::move(input));
    saved = (co_await pending).has_value();
  } else {
    auto pending = m.attempt(&VuskClient::createEvent, std::move(input));
    saved = (co_await pending).has_value();
  }
  co_return saved;
}

QCoro::QmlTask CalendarState::save(const QVariant& input, const QVariant& editing) {
  EventInput in;
  if (!app::fromQml(input, in)) return app::refused(false);
  return app::faced(saveEvent(std::move(in), app::optStr(editing)));
}

void CalendarState::deleteEvent(const std::string& eventId) {
  setOpenEventId(std::nullopt);
  calendarEdit(
      [eventId](const VuskClient& c, const std::string& ws) { return c.deleteEvent(ws, eventId); });
}

void CalendarState::respondToEvent(const std::string& eventId, const std::string& response) {
  if (auto* inbox = core().state<app::InboxLists>()) inbox->holdAnswered(qs(eventId), qs(response));
  calendarEdit([eventId, response](const VuskClient& c, const std::string& ws) {
    return c.respondToEvent(ws, eventId, response);
  });
}

void CalendarState::moveEvent(const CalendarItem& item, const QDateTime& to) {
  const std::int64_t seconds = to.toSecsSinceEpoch() - item.startsAt;
  calendarEdit([eventId = item.eventId, seconds](const VuskClient& c, const std::string& ws) {
    return c.moveEvent(ws, eventId, seconds);
  });
}

// ---------------------------------------------------------------------------------------------
// Reads for the views

std::optional<std::vector<CalendarItem>> CalendarState::items(
    const std::vector<std::string>& people, std::int64_t from, std::int64_t to) const {
  const auto& m = core();
  if (!m.client() || !m.workspaceId() || to <= from) return std::vector<CalendarItem>{};
  ++guestReads_;
  auto read = m.client()->calendarItems(*m.workspaceId(), from, to, people);
  if (!read) return std::nullopt;
  return std::move(*read);
}

std::optional<std::vector<std::string>> CalendarState::busyGuests(
    const std::vector<std::string>& ids, std::int64_t from, std::int64_t to,
    const OptText& except) const {
  const auto read = items(ids, from, to);
  if (!read) return std::nullopt;
  return busyAmong(*read, ids, except);
}

std::optional<CalendarState::TextSet> CalendarState::outGuests(const std::vector<std::string>& ids,
                                                               std::int64_t from,
                                                               std::int64_t to) const {
  const auto read = items(ids, from, to);
  if (!read) return std::nullopt;
  return outAmong(*read, ids);
}

std::vector<std::string> busyAmong(const std::vector<CalendarItem>& items,
                                   const std::vector<std::string>& ids,
                                   const std::optional<std::string>& except) {
  std::set<std::string> busy;
  for (const auto& i : items) {
    if (!i.busy || (except && i.eventId == *except) || (i.allDay && !i.outOfOffice)) continue;
    if (i.kind == "busy" || i.outOfOffice) busy.insert(i.ownerId);
    if (i.outOfOffice) continue;
    for (const auto& g : i.guests)
      if (g.response != std::optional<std::string>("no")) busy.insert(g.userId);
  }
  std::vector<std::string> out;
  for (const auto& id : ids)
    if (busy.contains(id)) out.push_back(id);
  return out;
}

std::set<std::string> outAmong(const std::vector<CalendarItem>& items,
                               const std::vector<std::string>& ids) {
  std::set<std::string> out;
  for (const auto& i : items)
    if (i.outOfOffice && std::ranges::find(ids, i.ownerId) != ids.end()) out.insert(i.ownerId);
  return out;
}

std::optional<QString> CalendarState::outNote(const std::string& userId) const {
  const auto [rs, re] = calendarRange();
  const std::int64_t rangeEnd = days_.start(re).toSecsSinceEpoch();
  std::set<QDate> away;
  for (const CalendarItem& i : m_calendarItems) {
    if (!i.outOfOffice || i.ownerId != userId) continue;
    const std::int64_t stop = std::min(rangeEnd, i.endsAt);
    QDate day = std::max(rs, days_.day(QDateTime::fromSecsSinceEpoch(i.startsAt, Qt::UTC)));
    for (; days_.start(day).toSecsSinceEpoch() < stop; day = day.addDays(1)) away.insert(day);
  }
  if (away.empty()) return std::nullopt;
  if (away.size() >= 4) return QStringLiteral("Out %1 days").arg(away.size());
  QStringList names;
  for (const QDate& d : away) names.push_back(days_.format("EEE", days_.start(d)));
  return QStringLiteral("Out ") + names.join(QStringLiteral(", "));
}

QVariant CalendarState::note(const QString& userId) const {
  const auto n = outNote(str(userId));
  return n ? QVariant(*n) : QVariant();
}

QString CalendarState::title() const {
  switch (m_calendarMode) {
    case CalendarMode::day:
      return days_.cellLabel(m_calendarDay);
    case CalendarMode::week:
      // The Thursday names the month that holds most of the week.
      return days_.monthTitle(calendarRange().first.addDays(3));
    case CalendarMode::month:
      return days_.monthTitle(m_calendarDay);
  }
  return {};
}

int CalendarState::weekNumber() const { return calendarRange().first.weekNumber(); }

namespace {
app::LiveCalls* callsOf(const app::SessionCore& m) { return m.state<app::LiveCalls>(); }
}  // namespace

std::optional<CallInfo> CalendarState::meeting(const std::string& eventId,
                                               std::int64_t startsAt) const {
  const auto* c = callsOf(core());
  if (!c) return std::nullopt;
  for (const CallInfo& call : c->liveCalls())
    if (call.eventId == eventId && call.eventStartsAt == startsAt) return call;
  return std::nullopt;
}

bool CalendarState::inCall(const CallInfo& call) const {
  const auto* c = callsOf(core());
  if (!c) return false;
  const auto session = c->sessionInfo();
  return session && session->id == call.id;
}

void CalendarState::openPrejoin(const CalendarItem& item) {
  if (auto* c = callsOf(core())) c->openPrejoin(qs(item.eventId), item.startsAt, qs(item.title));
}

}  // namespace vusk::calendar
