/*
 * Holds the form for creating or editing a calendar event and sends it to the calendar state.
 * load() fills the fields; the pickers then change single ones, and those that touch times or
 * guests go through edited(), so availability is checked again before changed is emitted.
 * titleChanged and changed both lead to settle(), which keeps the Save readiness current. save()
 * turns the fields into an EventInput for runSave(), a coroutine that can outlive the draft. Times
 * are epoch seconds with an exclusive end: an all-day event ends at the midnight after its last
 * day.
 */
#include "app/calendar/EventDraft.h"

#include <algorithm>

#include "app/calendar/CalendarLook.h"
#include "app/calendar/CalendarState.h"
#include "app/kit/Days.h"
#include "app/kit/NameList.h"
#include "app/kit/TaskMarks.h"
#include "app/model/FollowState.h"
#include "app/model/QmlValue.h"
#include "app/model/TaskGadgets.h"
#include "core/chat.h"
#include "core/sidebar.h"

namespace vusk::calendar {

using app::qs;
using app::str;

namespace {

// Serves both as the rule of an event that does not repeat and as the id of the picker row that
// clears a channel or project.
const QString kNoPick = QStringLiteral("none");

// Spaces and tabs only: a title of other blanks is the person's to send.
bool blankEventTitle(const QString& t) {
  // An empty title is blank as well, since all_of holds for an empty range.
  return std::ranges::all_of(t, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QVariantMap pickSymbol(const QString& name, const QString& tint) {
  return {{"name", name}, {"tint", tint}};
}

}  // namespace

EventDraft::EventDraft(QObject* parent) : QObject(parent), chips_(app::KeyedList::of<GuestChip>()) {
  connect(this, &EventDraft::titleChanged, this, &EventDraft::settle);
  connect(this, &EventDraft::changed, this, &EventDraft::settle);
}

// Setting the same model again returns early, which keeps the connections below from being made
// twice. Changed members run the guest check before changed, because the chips and the
// availability line carry names; a change in the sidebar or the project choices only needs labels
// and tables read again.
void EventDraft::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  model_ = model;
  if (model) {
    const auto lists = [this] { emit changed(); };
    const auto people = [this] {
      checkGuests();
      emit changed();
    };
    connect(model, &app::SessionCore::reloadsChanged, this, &EventDraft::checkGuests);
    connect(model, &app::SessionCore::membersChanged, this, people);
    connect(model, &app::SessionCore::sidebarChanged, this, lists);
    app::followState<CalendarState>(*model, this, {&CalendarState::projectChoicesChanged}, lists);
  }
  emit appChanged();
  emit changed();
}

CalendarState* EventDraft::state() const { return model_ ? CalendarState::of(model_) : nullptr; }

const kit::Days& EventDraft::days() const {
  const auto* s = state();
  return s ? s->days() : kit::Days::shared();
}

QDateTime EventDraft::instant(qint64 s) const {
  return QDateTime::fromSecsSinceEpoch(s, days().zone());
}

QDate EventDraft::startDay() const { return days().day(instant(start_)); }

// ---------------------------------------------------------------------------------------------
// Loading

void EventDraft::load(const app::EventContext& context) {
  requestId_ = app::AppRequest{context}.id();
  editing_ = context.editing;
  start_ = context.start;
  end_ = context.end;
  allDay_ = context.allDay;
  // A new event starts as busy unless it is all-day. It takes over the project currently selected,
  // but only one that is among the choices, so the picker has a row for it.
  if (!editing_) {
    busy_ = !allDay_;
    guests_ = context.guests;
    const auto& selection = model_ ? model_->selection() : std::nullopt;
    if (selection && selection->kind == app::Destination::Kind::project) {
      for (const auto& p : projectChoices())
        if (p.id == selection->id) project_ = p.id;
    }
  } else {
    const CalendarItem& item = *editing_;
    title_ = qs(item.title);
    // The person and the organiser are left out of the editable list; input() puts them back, so a
    // save does not drop them.
    guests_.clear();
    for (const auto& g : item.guests)
      if (!g.me && g.userId != item.ownerId) guests_.push_back(g.userId);
    calendar_ = item.calendar == "workspace" ? QStringLiteral("workspace") : QStringLiteral("mine");
    busy_ = item.busy;
    outOfOffice_ = item.outOfOffice;
    repeatRule_ = qs(item.repeat);
    repeatUntil_ = item.repeatUntil ? std::optional(qs(*item.repeatUntil)) : std::nullopt;
    channel_ = item.channelId;
    project_ = item.projectId;
    notes_ = qs(item.notes);
    emit titleChanged();
    emit notesChanged();
  }
  checkGuests();
  emit changed();
  emit focusTitle();
}

// Takes a plain map from QML. If its contextId matches the request the model holds, the full
// context is loaded, including an event being edited; the map alone describes a new one. Missing
// times then read as zero, which ready() rejects because the end is not after the start.
void EventDraft::load(const QVariant& item) {
  const QVariantMap map = item.toMap();
  const QUuid id(map.value("contextId").toString());
  if (model_ && model_->request()) {
    if (const auto* c = std::get_if<app::EventContext>(&model_->request()->value);
        c && c->id == id) {
      load(*c);
      return;
    }
  }
  app::EventContext c;
  c.id = id;
  c.start = map.value("start").toLongLong();
  c.end = map.value("end").toLongLong();
  c.allDay = map.value("allDay").toBool();
  for (const auto& g : map.value("guests").toStringList()) c.guests.push_back(str(g));
  load(c);
}

// ---------------------------------------------------------------------------------------------
// Title, notes, Save

void EventDraft::setTitle(const QString& t) {
  if (title_ == t) return;
  title_ = t;
  emit titleChanged();
}

void EventDraft::setNotes(const QString& t) {
  if (notes_ == t) return;
  notes_ = t;
  emit notesChanged();
}

// A zero-length event is not ready, and neither is a draft whose save is still running, which is
// what stops a second save().
bool EventDraft::ready() const { return !blankEventTitle(title_) && !saving_ && end_ > start_; }

void EventDraft::settle() {
  const bool r = ready();
  if (r == wasReady_) return;
  wasReady_ = r;
  emit readyChanged();
}

void EventDraft::setSaving(bool on) {
  if (on == saving_) return;
  saving_ = on;
  settle();
  emit readyChanged();
}

QString EventDraft::heading() const {
  return editing_ ? QStringLiteral("Edit event") : QStringLiteral("New event");
}

void EventDraft::edited() {
  checkGuests();
  emit changed();
}

// ---------------------------------------------------------------------------------------------
// Times

QString EventDraft::dateLabel() const { return days().format("EEEMMMd", instant(start_)); }
QString EventDraft::startLabel() const { return days().format("jm", instant(start_)); }
QString EventDraft::endLabel() const { return days().format("jm", instant(end_)); }

QString EventDraft::lengthText() const {
  if (allDay_) return allDayLength();
  // Whole minutes, not below zero: 5400 seconds give 90, and an end before the start gives 0.
  return kit::DateTimePickerLogic::duration(int(std::max<qint64>(0, (end_ - start_) / 60)));
}

QString EventDraft::allDayLength() const {
  // Counts from the midnight of the start day to the exclusive end: Monday to Thursday midnight is
  // "3 days", and anything under two reads as all day.
  const int n = days().between(days().start(startDay()), instant(end_));
  return n < 2 ? QStringLiteral("All day") : QString::number(n) + QStringLiteral(" days");
}

QString EventDraft::lastDay() const {
  // The end is exclusive, so an event ending Thursday at midnight has Wednesday as its last day.
  return kit::DueDate::text(days().day(instant(end_)).addDays(-1));
}

QString EventDraft::lastDayLabel() const {
  return days().format("EEEMMMd", days().day(instant(end_)).addDays(-1), 0);
}

EventDraft::Value EventDraft::value() const {
  Value v;
  const QDate day = startDay();
  v.day = kit::DueDate::text(day);
  if (allDay_) return v;
  const QTime s = instant(start_).time();
  v.start = s.hour() * 60 + s.minute();
  const QDateTime e = instant(end_);
  // An end on another day is written as 1440, the close of the start day: 22:00 to midnight gives
  // 1320 and 1440, where the clock time alone would give 0.
  v.end = days().day(e) == day ? e.time().hour() * 60 + e.time().minute() : 1440;
  return v;
}

QVariantMap EventDraft::qmlValue() const {
  const Value v = value();
  return {{"day", v.day},
          {"start", v.start ? QVariant(*v.start) : QVariant()},
          {"end", v.end ? QVariant(*v.end) : QVariant()}};
}

// If either minute is missing the event is all-day. Switching form also sets busy_, off for
// all-day and on for timed, but only when the form really changes, so a choice made by hand
// survives moving the event.
void EventDraft::apply(const Value& v) {
  const QDate day = kit::DueDate::parse(v.day).value_or(startDay());
  const auto& d = days();
  if (!v.start || !v.end) {
    // Read before start_ is overwritten. An all-day event keeps its length when moved: Monday to
    // Wednesday, ending Thursday midnight, is 3 days, so moved to Friday it ends Monday midnight.
    // A timed event becomes one day.
    const int n = allDay_ ? std::max(1, d.between(d.start(startDay()), instant(end_))) : 1;
    if (!allDay_) busy_ = false;
    allDay_ = true;
    start_ = d.start(day).toSecsSinceEpoch();
    // Goes by calendar days instead of adding 86400 seconds for each, which would miss midnight
    // where the clock changes.
    end_ = d.start(day.addDays(n)).toSecsSinceEpoch();
  } else {
    const bool wasAllDay = std::exchange(allDay_, false);
    start_ = d.at(day, *v.start).toSecsSinceEpoch();
    end_ = d.at(day, *v.end).toSecsSinceEpoch();
    if (wasAllDay) busy_ = true;
  }
  edited();
}

void EventDraft::apply(const QString& day, const QVariant& start, const QVariant& end) {
  // Invalid or null, as undefined and null arrive from QML, means no minute; 0 is a real one,
  // midnight.
  const auto minutes = [](const QVariant& m) {
    return m.isValid() && !m.isNull() ? std::optional(m.toInt()) : std::nullopt;
  };
  apply(Value{day, minutes(start), minutes(end)});
}

void EventDraft::pickLastDay(const QString& day) {
  const auto picked = kit::DueDate::parse(day);
  if (!picked) return;
  // A last day before the start is pulled up to the start day, giving a one-day event; the day
  // added next makes the end exclusive.
  const QDate last = std::max(*picked, startDay());
  end_ = days().start(last.addDays(1)).toSecsSinceEpoch();
  edited();
}

// ---------------------------------------------------------------------------------------------
// Repeat

std::vector<std::pair<QString, QString>> EventDraft::repeatOptions() const {
  const QString weekday = days().format("EEEE", instant(start_));
  const int dom = startDay().day();
  return {{kNoPick, QStringLiteral("Does not repeat")},
          {QStringLiteral("daily"), QStringLiteral("Every day")},
          {QStringLiteral("weekdays"), QStringLiteral("Every weekday")},
          {QStringLiteral("weekly"), QStringLiteral("Weekly on ") + weekday},
          {QStringLiteral("biweekly"), QStringLiteral("Every 2 weeks on ") + weekday},
          {QStringLiteral("monthly"),
           QStringLiteral("Monthly on the ") + QString::number(dom) + text::ordinal(dom)}};
}

QString EventDraft::repeatLabel() const {
  for (const auto& [id, label] : repeatOptions())
    if (id == repeatRule_) return label;
  return QStringLiteral("Does not repeat");
}

QString EventDraft::untilLabel() const {
  const auto day = kit::Days::date(repeatUntil_);
  return day ? days().format("yMMMd", *day, 0) : QStringLiteral("Forever");
}

QVariantMap EventDraft::repeatTable() const {
  kit::PickTable t;
  for (const auto& [id, label] : repeatOptions()) t.options.push_back({id, label, {}, {}});
  t.selected = {repeatRule_};
  return kit::pickTableMap(t);
}

void EventDraft::pickRepeat(const QString& id) {
  repeatRule_ = id;
  emit changed();
}

void EventDraft::pickUntil(const QString& day) {
  repeatUntil_ = day.isEmpty() ? std::nullopt : std::optional(day);
  emit changed();
}

// ---------------------------------------------------------------------------------------------
// Guests

QStringList EventDraft::guestList() const {
  QStringList out;
  for (const auto& g : guests_) out << qs(g);
  return out;
}

std::optional<std::string> EventDraft::organiserId() const {
  if (editing_) return editing_->ownerId;
  const auto me = model_ ? model_->me() : std::nullopt;
  return me ? std::optional(me->userId) : std::nullopt;
}

QVariant EventDraft::organiser() const {
  const auto me = model_ ? model_->me() : std::nullopt;
  if (!me) return {};
  return qs(editing_ ? editing_->ownerName : me->name);
}

QVariantMap EventDraft::guestTable() const {
  kit::PickTable t;
  t.multiple = true;
  t.searchable = true;
  const auto organiser = organiserId();
  if (model_) {
    for (const auto& m : model_->members()) {
      // The organiser is not an editable guest and so gets no row. With no organiser known,
      // comparing with the empty optional gives false and nobody is skipped on that account.
      if (m.isGuest || m.userId == organiser) continue;
      t.options.push_back({qs(m.userId),
                           m.isMe ? qs(m.name) + QStringLiteral(" (you)") : qs(m.name),
                           QStringLiteral("avatar"), qs(m.name)});
    }
  }
  t.selected = guestList();
  return kit::pickTableMap(t);
}

void EventDraft::toggleGuest(const QString& id) {
  const std::string g = str(id);
  if (std::ranges::find(guests_, g) != guests_.end())
    std::erase(guests_, g);
  else
    guests_.push_back(g);
  edited();
}

void EventDraft::removeGuest(const QString& id) {
  std::erase(guests_, str(id));
  edited();
}

QString EventDraft::busyText(const std::vector<QString>& names) const {
  // Expects at least one name. One busy guest out of one is named, three out of three give
  // "Everyone is busy then", and one out of three is listed as the exception.
  if (names.size() == guests_.size()) {
    return names.size() == 1 ? names.front() + QStringLiteral(" is busy then")
                             : QStringLiteral("Everyone is busy then");
  }
  return QStringLiteral("Everyone is free except ") + kit::joinNames(names, days().locale());
}

// Rebuilds the chips and the availability line from the guests, the times and the calendar's
// items. It emits lineChanged but not changed, so callers that altered fields emit changed after
// it.
void EventDraft::checkGuests() {
  // No value means there is nothing to report, because the draft is saved or the lookup gave none,
  // and the line disappears; an empty list means no clashes. After saving, the new event itself
  // could otherwise make its own guests look busy.
  std::optional<std::vector<CalendarItem>> read;
  if (!saved_) {
    const auto* s = state();
    read = s && !guests_.empty() ? s->items(guests_, start_, end_) : std::vector<CalendarItem>{};
  }
  const auto out = read ? outAmong(*read, guests_) : std::set<std::string>{};
  chipRows_.clear();
  for (const auto& id : guests_) {
    const auto m = model_ ? model_->member(id) : std::nullopt;
    chipRows_.push_back({qs(id), m ? qs(m->name) : QStringLiteral("Someone"), out.contains(id)});
  }
  chips_->assign(chipRows_);

  std::optional<QString> line;
  busyNames_.clear();
  // Without guests there is no line at all, rather than one saying that everyone is free.
  if (read && !guests_.empty()) {
    for (const auto& id :
         busyAmong(*read, guests_, editing_ ? std::optional(editing_->eventId) : std::nullopt))
      if (const auto m = model_ ? model_->member(id) : std::nullopt)
        busyNames_.push_back(qs(m->name));
    line = busyNames_.empty() ? QStringLiteral("Everyone is free") : busyText(busyNames_);
  }
  if (line != line_) {
    line_ = std::move(line);
    emit lineChanged();
  }
}

// ---------------------------------------------------------------------------------------------
// Calendar and show-me-as

bool EventDraft::mine() const {
  if (!editing_) return true;
  const auto me = model_ ? model_->me() : std::nullopt;
  return me && me->userId == editing_->ownerId;
}

QString EventDraft::workspaceName() const {
  if (model_) {
    if (const auto& sidebar = model_->sidebar()) return qs(sidebar->workspaceName);
    if (const auto ws = model_->workspace()) return qs(ws->name);
  }
  return QStringLiteral("Workspace");
}

QString EventDraft::ownerLabel() const {
  if (editing_) return qs(editing_->ownerName);
  const auto me = model_ ? model_->me() : std::nullopt;
  return me ? qs(me->name) : QStringLiteral("Me");
}

QString EventDraft::calendarLabel() const {
  return calendar_ == QStringLiteral("workspace") ? workspaceName() : ownerLabel();
}

QVariantMap EventDraft::calendarTable() const {
  kit::PickTable t;
  t.options = {{QStringLiteral("mine"), ownerLabel(), QStringLiteral("square"), ink::mine().name()},
               {QStringLiteral("workspace"), workspaceName(), QStringLiteral("square"),
                ink::workspace().name()}};
  t.selected = {calendar_};
  return kit::pickTableMap(t);
}

// outOfOffice_ is tested first because pickShowAs() sets busy_ along with it.
QString EventDraft::showAs() const {
  return outOfOffice_ ? QStringLiteral("out")
         : busy_      ? QStringLiteral("busy")
                      : QStringLiteral("free");
}

QString EventDraft::showAsLabel() const {
  return outOfOffice_ ? QStringLiteral("Out of office")
         : busy_      ? QStringLiteral("Busy")
                      : QStringLiteral("Free");
}

QVariantMap EventDraft::showAsTable() const {
  kit::PickTable t;
  const QString symbol = QStringLiteral("symbol");
  t.options = {
      {QStringLiteral("busy"), QStringLiteral("Busy"), symbol,
       pickSymbol(QStringLiteral("circle.fill"), ink::mine().name())},
      {QStringLiteral("free"), QStringLiteral("Free"), symbol,
       pickSymbol(QStringLiteral("circle"), {})},
      {QStringLiteral("out"), QStringLiteral("Out of office"), symbol,
       pickSymbol(QStringLiteral("airplane"), {})},
  };
  t.selected = {showAs()};
  return kit::pickTableMap(t);
}

void EventDraft::pickCalendar(const QString& id) {
  calendar_ = id;
  emit changed();
}

void EventDraft::pickShowAs(const QString& id) {
  outOfOffice_ = id == QStringLiteral("out");
  // Out of office counts as busy too, and it moves the event to the person's own calendar,
  // overriding a workspace choice. Going back to busy or free leaves the calendar at mine.
  busy_ = id != QStringLiteral("free");
  if (outOfOffice_) calendar_ = QStringLiteral("mine");
  emit changed();
}

// ---------------------------------------------------------------------------------------------
// Links

QVariant EventDraft::channel() const { return channel_ ? QVariant(qs(*channel_)) : QVariant(); }
QVariant EventDraft::project() const { return project_ ? QVariant(qs(*project_)) : QVariant(); }

QString EventDraft::channelName() const {
  if (channel_ && model_ && model_->sidebar()) {
    for (const auto& c : model_->sidebar()->channels)
      if (c.id == *channel_) return qs(c.title);
  }
  return QStringLiteral("Channel");
}

QVariantMap EventDraft::channelTable() const {
  kit::PickTable t;
  t.options.push_back({kNoPick, QStringLiteral("No channel"), QStringLiteral("minus"), {}});
  if (model_ && model_->sidebar()) {
    const auto& channels = model_->sidebar()->channels;
    for (const auto& c : channels)
      t.options.push_back({qs(c.id), qs(c.title), QStringLiteral("hash"), {}});
    t.searchable = channels.size() > 6;
  }
  t.selected = {channel_ ? qs(*channel_) : kNoPick};
  return kit::pickTableMap(t);
}

std::vector<ProjectChoice> EventDraft::projectChoices() const {
  const auto* s = state();
  return s ? s->projectChoices() : std::vector<ProjectChoice>{};
}

QVariant EventDraft::projectChip() const {
  if (!project_) return {};
  for (const auto& p : projectChoices())
    if (p.id == *project_) return app::toQml(p);
  return {};
}

QVariantMap EventDraft::projectTable() const {
  kit::PickTable t = kit::projectPicks(projectChoices(), project_ ? qs(*project_) : kNoPick);
  // Has the same id that is passed above as the selection when no project is linked, so this row
  // then shows as picked.
  t.options.insert(t.options.begin(),
                   {kNoPick, QStringLiteral("No project"), QStringLiteral("minus"), {}});
  return kit::pickTableMap(t);
}

void EventDraft::pickChannel(const QString& id) {
  channel_ = id == kNoPick ? std::nullopt : std::optional(str(id));
  emit changed();
}

void EventDraft::pickProject(const QString& id) {
  project_ = id == kNoPick ? std::nullopt : std::optional(str(id));
  emit changed();
}

// ---------------------------------------------------------------------------------------------
// Save and delete

EventInput EventDraft::input() const {
  EventInput in;
  in.title = str(title_);
  in.calendar = str(calendar_);
  in.startsAt = start_;
  in.endsAt = end_;
  in.allDay = allDay_;
  in.busy = busy_;
  in.guestIds = guests_;
  // The chips leave out the person and the organiser, but the server keeps only the guests it is
  // sent: both go back where the edited event listed them, with their answers.
  // A new event: the person's own calendar shows only events she is a guest of, and the server
  // lists only the guests it is sent.
  const auto me = model_ ? model_->me() : std::nullopt;
  if (!editing_ && me && std::ranges::find(in.guestIds, me->userId) == in.guestIds.end())
    in.guestIds.insert(in.guestIds.begin(), me->userId);
  if (editing_) {
    const auto& listed = editing_->guests;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto& g = listed[i];
      if (!g.me && g.userId != editing_->ownerId) continue;
      if (std::ranges::find(in.guestIds, g.userId) != in.guestIds.end()) continue;
      // Inserts at the old index, capped at the current size, walking the list in order. With
      // owner, Ana, me, Ben listed and Ana, Ben kept, the owner goes in at 0 and me at 2,
      // restoring the order; with Ana and Ben removed, index 2 is capped to 1.
      in.guestIds.insert(in.guestIds.begin() + std::ptrdiff_t(std::min(i, in.guestIds.size())),
                         g.userId);
    }
  }
  in.channelId = channel_;
  in.projectId = project_;
  in.notes = str(notes_);
  in.repeat = str(repeatRule_);
  // An until day chosen earlier stays in the draft when the rule goes back to not repeating, but
  // is not sent.
  if (repeatRule_ != kNoPick && repeatUntil_) in.repeatUntil = str(*repeatUntil_);
  in.outOfOffice = outOfOffice_;
  return in;
}

// Takes everything by value, since the draft, the model and the calendar may each be gone once the
// await returns; they are guarded pointers, tested again before use. A failed save, or a missing
// calendar, ends with saving off and no dismiss, so the fields can be sent again.
QCoro::Task<> EventDraft::runSave(QPointer<EventDraft> draft, QPointer<app::SessionCore> model,
                                  EventInput input, OptText editing, QDate day,
                                  std::string requestId) {
  QPointer<CalendarState> calendar = model ? CalendarState::of(model) : nullptr;
  bool ok = false;
  if (calendar) {
    auto pending = calendar->saveEvent(std::move(input), std::move(editing));
    ok = co_await pending;
  }
  // A sheet closed meanwhile still moves the calendar, but dismisses nothing: the modal shown
  // then is another one.
  if (ok && calendar) calendar->setCalendarDay(day);
  if (!draft) co_return;
  if (ok) {
    draft->saved_ = true;
    draft->checkGuests();
    emit draft->changed();
    if (model && model->request() && model->request()->id() == requestId) emit draft->dismiss();
  }
  // Tested again because a handler of dismiss may have deleted the draft.
  if (draft) draft->setSaving(false);
}

void EventDraft::save() {
  if (!ready()) return;
  // Comes before the call because runSave() runs at once up to its first suspension, and from here
  // on ready() refuses a second save. The input is a snapshot, so typing during the save does not
  // reach it.
  setSaving(true);
  (void)runSave(QPointer(this), model_, input(),
                editing_ ? std::optional(editing_->eventId) : std::nullopt, startDay(), requestId_);
}

void EventDraft::remove() {
  if (!editing_) return;
  // The id and the calendar are taken first, as whatever handles dismiss may destroy the draft; no
  // member is touched after it.
  const std::string eventId = editing_->eventId;
  QPointer<CalendarState> calendar = state();
  emit dismiss();
  if (calendar) calendar->deleteEvent(eventId);
}

}  // namespace vusk::calendar

namespace vusk::app {

std::span<const RowRole<calendar::GuestChip>> RowTraits<calendar::GuestChip>::roles() {
  using calendar::GuestChip;
  // Static, so the span returned stays valid after the call.
  static const RowRole<GuestChip> list[] = {
      {"userId", [](const GuestChip& r) { return QVariant(r.userId); }},
      {"name", [](const GuestChip& r) { return QVariant(r.name); }},
      {"out", [](const GuestChip& r) { return QVariant(r.out); }},
  };
  return list;
}

}  // namespace vusk::app
