/*
 * Turns cached events, milestones and due tasks into calendar items, and edits of events into a
 * cached copy plus a mutation to send. Reads run from items_in(), which gathers lists under the
 * cache lock, to build_items(), which expands events through occurrences() and picks how much of
 * each the viewer sees. Creating and updating check their input with draft(); changes to an
 * existing event, deletion aside, start from stored_event(). Shown ranges are half-open in Unix
 * seconds, while all-day events are stored as UTC dates with an inclusive last day; shown_range()
 * and stored_range() convert between the two.
 */
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "core/calendar_feed.h"
#include "core/calendar_p.h"
#include "core/dates.h"
#include "core/engine/clock.h"
#include "core/engine/frame.h"
#include "core/engine/held.h"
#include "core/engine/optimistic.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/inbox_p.h"
#include "core/issues_p.h"

namespace vusk {

namespace {

// A fixed-step series that began at least this many days before the range is entered part-way, by
// the jump in occurrences(), instead of at its first day.
constexpr std::int64_t kFastForwardFrom = 32;  // days
// Bounds the walk in occurrences() when a range is long or a series has no end date. Weekday and
// monthly series are walked from their first day, so days before the range use up steps too: 5000
// weekday steps cover 1000 weeks.
constexpr int kMaxSteps = 5000;
// Stands in for the name of a person who isn't among the cached members.
constexpr std::string_view kSomeone = "Someone";

// The date a stored all-day value carries: its UTC date, kept within the calendar's range.
std::int64_t utc_day_number(const DateTime& stored) {
  // Rounds down rather than towards zero, so a time before 1970 lands on its own day: second -1 is
  // day -1, not day 0.
  return std::clamp(floor_div(stored.seconds, kSecondsPerDay), kFirstDay, kLastDay);
}

Date day(std::int64_t number) { return Date::from_days(number); }

// Empty means the guest hasn't answered yet.
std::optional<std::string> rsvp_text(const std::optional<Rsvp>& r) {
  if (!r) return std::nullopt;
  return std::string(json::enum_name(*r));
}

std::string repeat_word(Repeat r) { return std::string(json::enum_name(r)); }

// ---------------------------------------------------------------------------------------------
// Repeat steps

// The next occurrence day after `d` of a monthly series that started on `first`: the same day of
// the month in the next month that has it.
std::optional<std::int64_t> next_monthly(const Date& first, const Date& d) {
  // Whole months from the first day's month to that of `d`, or 0 if `d` is earlier.
  const std::int64_t months =
      std::max<std::int64_t>(0, (std::int64_t{d.year} - first.year) * 12 + (d.month - first.month));
  // A running month count, year * 12 plus the zero-based month, so adding 1 crosses a year end
  // without a special case. From 31 January 2024 it is 24288 + 0 + 0 + 1 = 24289, February; that
  // has no 31st, so the loop goes on to 24290 and gives 31 March.
  std::int64_t index = std::int64_t{first.year} * 12 + (first.month - 1) + months + 1;
  // A month without the day is skipped, not shortened to its last day. No two months in a row lack
  // a 29th, 30th or 31st, so twelve tries are more than enough.
  for (int tries = 0; tries < 12; ++tries, ++index) {
    const std::int64_t year = floor_div(index, 12);
    // Checked before the cast below, which would cut a larger year down to 32 bits.
    if (year > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    const auto month = static_cast<unsigned>(index - year * 12 + 1);
    if (auto next = Date::from_ymd(static_cast<std::int32_t>(year), month, first.day)) {
      const std::int64_t n = next->days_since_epoch();
      if (n > kLastDay) return std::nullopt;
      return n;
    }
  }
  return std::nullopt;
}

// Gives a day later than `d` or nothing, so the loop in occurrences(), which feeds the result back
// in, moves forward. `first` matters to monthly series, which take their day of the month from it.
std::optional<std::int64_t> next_day(Repeat r, const Date& first, std::int64_t d) {
  std::int64_t next = d;
  switch (r) {
    case Repeat::none:
      return std::nullopt;
    case Repeat::daily:
      next = d + 1;
      break;
    case Repeat::weekdays:
      // Relies on Saturday and Sunday being the highest Weekday values. After a Friday this passes
      // over both and stops at Monday, three days on.
      next = d + 1;
      while (dates::weekday_of(day(next)) >= dates::Weekday::saturday) ++next;
      break;
    case Repeat::weekly:
      next = d + 7;
      break;
    case Repeat::biweekly:
      next = d + 14;
      break;
    case Repeat::monthly:
      return next_monthly(first, day(d));
  }
  // The monthly case has returned by now after a check of its own; the other repeats are held to
  // the calendar's last day here.
  if (next > kLastDay) return std::nullopt;
  return next;
}

// The spacing of a repeat whose days are evenly apart. 0 tells occurrences() that it can't jump
// ahead by arithmetic, since weekdays and months are uneven.
int fixed_step(Repeat r) {
  switch (r) {
    case Repeat::daily:
      return 1;
    case Repeat::weekly:
      return 7;
    case Repeat::biweekly:
      return 14;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Items

struct Tables {
  std::unordered_map<Uuid, std::string> names;
  // These pointers, and those to projects, lead into the lists given to build_items(), so the
  // tables must not outlive them.
  std::unordered_map<Uuid, const Channel*> channels;
  std::unordered_map<Uuid, const Project*> projects;
  // Completed and canceled statuses; a task in one of them gets no item.
  std::unordered_set<Uuid> done_states;
  // The people asked for, without the viewer. Busy blocks are made for guests in this set.
  std::unordered_set<Uuid> teammates;

  [[nodiscard]] std::string name_of(const Uuid& user) const {
    const auto it = names.find(user);
    return it == names.end() ? std::string(kSomeone) : it->second;
  }
  // An absent id and an id with no cached project both give null, so callers need one test.
  [[nodiscard]] const Project* project(const std::optional<Uuid>& id) const {
    if (!id) return nullptr;
    const auto it = projects.find(*id);
    return it == projects.end() ? nullptr : it->second;
  }
};

// The fields every item made from an event occurrence shares.
CalendarItem from_event(const Event& e, const TimeRange& occurrence, const TimeRange& series,
                        const Tables& t) {
  // startsAt and endsAt are this occurrence's times, while the series fields hold the first
  // occurrence's and are equal on all items of a series. eventId stays the plain event id,
  // whatever the callers later do to `id`.
  CalendarItem item;
  item.id = e.id.str();
  item.eventId = item.id;
  item.startsAt = occurrence.start;
  item.endsAt = occurrence.end;
  item.allDay = e.all_day;
  item.ownerId = e.owner_id.str();
  item.ownerName = t.name_of(e.owner_id);
  item.repeat = repeat_word(e.repeat);
  if (e.repeat_until) item.repeatUntil = e.repeat_until->str();
  item.outOfOffice = e.out_of_office;
  item.seriesStartsAt = series.start;
  item.seriesEndsAt = series.end;
  return item;
}

// Occurrences of one event would otherwise share an id. One that starts at 1700000000 becomes
// "<id>@1700000000", while an event that doesn't repeat keeps its id as it is. Call this last,
// once startsAt and the base id are final.
void add_occurrence_suffix(CalendarItem& item, const Event& e) {
  if (e.repeat != Repeat::none) item.id += fmt::format("@{}", item.startsAt);
}

// The full view of an event, with its guests, notes and places. build_items() uses it for events
// the viewer is a guest of and for those on the workspace calendar.
CalendarItem event_item(const Event& e, bool pending, const TimeRange& occurrence,
                        const TimeRange& series, const Uuid& me, const Tables& t) {
  CalendarItem item = from_event(e, occurrence, series, t);
  item.kind = "event";
  item.title = e.title;
  // Out of office wins over the calendar the event was put on.
  item.calendar = e.out_of_office                          ? "out"
                  : e.calendar == EventCalendar::workspace ? "workspace"
                                                           : "mine";
  item.busy = e.busy;
  // An event on the workspace calendar can be edited by whoever sees it, not just by its owner.
  item.canEdit = e.owner_id == me || e.calendar == EventCalendar::workspace;
  // Should the viewer be listed twice, the first row decides myResponse, even if it holds no
  // answer. Both rows still appear among the guests.
  bool answered = false;
  for (const EventGuest& g : e.guests) {
    const bool is_me = g.user_id == me;
    if (is_me && !answered) {
      item.myResponse = rsvp_text(g.response);
      answered = true;
    }
    item.guests.push_back({g.user_id.str(), t.name_of(g.user_id), rsvp_text(g.response), is_me});
  }
  // A channel that isn't cached leaves both fields unset, so no id is given without its name. The
  // project below follows the same rule.
  if (e.channel_id) {
    if (const auto it = t.channels.find(*e.channel_id); it != t.channels.end()) {
      item.channelId = e.channel_id->str();
      item.channelName = it->second->name;
    }
  }
  if (const Project* p = t.project(e.project_id)) {
    item.projectId = p->id.str();
    item.projectName = p->name;
    item.projectColor = p->color;
  }
  item.notes = e.notes;
  item.pending = pending;
  add_occurrence_suffix(item, e);
  return item;
}

// Someone else's absence, for viewers who aren't guests: it tells who is away and when. The
// event's own title, notes, guests, channel and project are not copied.
CalendarItem out_item(const Event& e, const TimeRange& occurrence, const TimeRange& series,
                      const Tables& t) {
  CalendarItem item = from_event(e, occurrence, series, t);
  item.kind = "out";
  std::string_view first = kSomeone;
  if (const auto it = t.names.find(e.owner_id); it != t.names.end()) {
    // Cuts the name at its first blank. Without one, find() gives npos and substr() keeps the
    // whole name, so "Ana B" and "Ana" both end up as "Ana out".
    first = std::string_view(it->second).substr(0, it->second.find(' '));
  }
  item.title = fmt::format("{} out", first);
  item.calendar = "out";
  item.busy = true;
  add_occurrence_suffix(item, e);
  return item;
}

// A teammate's taken time, without the event's title, notes, guests or places. The item is made
// out to the teammate, not to the event's owner.
CalendarItem busy_item(const Event& e, const Uuid& teammate, const TimeRange& occurrence,
                       const TimeRange& series, const Tables& t) {
  CalendarItem item = from_event(e, occurrence, series, t);
  // Two teammates may be guests of the same event, so the event id alone would not tell their
  // blocks apart. This replaces the id set by from_event() and so has to come before the
  // occurrence suffix.
  item.id = fmt::format("{}:{}", e.id.str(), teammate.str());
  item.kind = "busy";
  item.title = "Busy";
  item.calendar = fmt::format("person:{}", teammate.str());
  item.busy = true;
  // Overwrites the event's owner, which from_event() filled in.
  item.ownerId = teammate.str();
  item.ownerName = t.name_of(teammate);
  add_occurrence_suffix(item, e);
  return item;
}

// A task or milestone day.
CalendarItem day_item(std::string id, std::string kind, std::string title, const TimeRange& span,
                      const Uuid& me, const Tables& t) {
  CalendarItem item;
  // A copy, because the next line moves the same string away.
  item.id = id;
  item.eventId = std::move(id);
  item.kind = std::move(kind);
  item.title = std::move(title);
  // These items don't repeat, so the series times equal the item's own.
  item.startsAt = item.seriesStartsAt = span.start;
  item.endsAt = item.seriesEndsAt = span.end;
  item.allDay = true;
  item.calendar = "tasks";
  // Callers make these items just for the viewer's own tasks and projects, so the viewer is the
  // owner.
  item.ownerId = me.str();
  item.ownerName = t.name_of(me);
  item.repeat = "none";
  return item;
}

void set_project(CalendarItem& item, const Project& p) {
  item.projectId = p.id.str();
  item.projectName = p.name;
  item.projectColor = p.color;
}

// The local day of the date and whether it overlaps [from, to).
std::optional<TimeRange> day_in_range(const Zone& zone, const Date& d, std::int64_t from,
                                      std::int64_t to) {
  const std::int64_t n = d.days_since_epoch();
  // The end is the next day's local midnight rather than the start plus 86400 seconds, so a day
  // with a clock change keeps its real length of, say, 23 or 25 hours.
  const TimeRange span{local_midnight(zone, d), local_midnight(zone, Date::from_days(n + 1))};
  // Touching is not overlapping: a day that ends exactly at `from` or begins exactly at `to` is
  // left out.
  if (span.end > from && span.start < to) return span;
  return std::nullopt;
}

// Decides what the viewer may see and in which form. It works on plain lists and takes no lock, so
// items_in() can call it after releasing the cache.
std::vector<CalendarItem> build_items(
    const std::vector<WithPending<Event>>& events, const std::vector<Member>& members,
    const std::vector<Channel>& channels, const std::vector<Project>& projects,
    const std::vector<WithPending<Issue>>& issues, const std::vector<WorkflowState>& states,
    const std::vector<Milestone>& milestones, const Uuid& me, std::int64_t from, std::int64_t to,
    const std::vector<std::string>& people, const Zone& zone, std::int64_t now) {
  Tables t;
  for (const Member& m : members) t.names.insert_or_assign(m.user_id, m.name);
  for (const Channel& c : channels) t.channels.insert_or_assign(c.id, &c);
  for (const Project& p : projects) t.projects.insert_or_assign(p.id, &p);
  for (const WorkflowState& s : states) {
    if (s.kind == StateKind::completed || s.kind == StateKind::canceled) t.done_states.insert(s.id);
  }
  for (const std::string& text : people) {
    // Text that isn't an id is skipped without an error. The viewer is left out too, since events
    // they are a guest of already show in full.
    auto id = Uuid::parse(text);
    if (id && *id != me) t.teammates.insert(*id);
  }

  std::vector<CalendarItem> items;
  for (const auto& [e, pending] : events) {
    if (e.cancelled_at) continue;
    // Asked before anything else is built, as an event with no occurrence in the range gives no
    // item.
    const std::vector<TimeRange> occ = occurrences(zone, e, from, to, now);
    if (occ.empty()) continue;
    const TimeRange series = shown_range(zone, e);
    // The owner is recognised by their guest row, not by owner_id. createEvent() and updateEvent()
    // both put the owner among the guests, which keeps an owner's event on their own calendar.
    const bool guest = std::any_of(e.guests.begin(), e.guests.end(),
                                   [&me](const EventGuest& g) { return g.user_id == me; });
    // The order of these branches sets how much is shown: the full event to guests and for
    // workspace events, then an absence by first name, then a bare busy block. An event that fits
    // none of them stays hidden.
    if (guest || e.calendar == EventCalendar::workspace) {
      for (const TimeRange& o : occ) items.push_back(event_item(e, pending, o, series, me, t));
    } else if (e.out_of_office) {
      for (const TimeRange& o : occ) items.push_back(out_item(e, o, series, t));
    } else if (e.busy) {
      for (const EventGuest& g : e.guests) {
        // A teammate who declined isn't busy. One who answered "maybe" or hasn't answered yet
        // still is.
        if (!t.teammates.contains(g.user_id) || g.response == Rsvp::no) continue;
        for (const TimeRange& o : occ) items.push_back(busy_item(e, g.user_id, o, series, t));
      }
    }
  }

  for (const Milestone& m : milestones) {
    if (!m.target_date) continue;
    // A milestone takes its colour and its audience from its project, so without a cached project
    // it is dropped.
    const Project* p = t.project(m.project_id);
    if (!p) continue;
    // Shown to the project's lead and its members.
    const bool mine = p->lead_id == me || std::find(p->member_ids.begin(), p->member_ids.end(),
                                                    me) != p->member_ids.end();
    if (!mine) continue;
    const auto span = day_in_range(zone, *m.target_date, from, to);
    if (!span) continue;
    CalendarItem item = day_item(m.id.str(), "milestone", m.name, *span, me, t);
    set_project(item, *p);
    items.push_back(std::move(item));
  }

  for (const auto& [task, pending] : issues) {
    // Wanted are the viewer's own unfinished tasks with a due date. A status that isn't cached
    // counts as unfinished, so its tasks still show.
    if (!task.due_date || task.assignee_id != me || t.done_states.contains(task.state_id)) continue;
    const auto span = day_in_range(zone, *task.due_date, from, to);
    if (!span) continue;
    CalendarItem item = day_item(task.id.str(), "task", task.title, *span, me, t);
    item.pending = pending;
    // Unlike a milestone, a task without a cached project is kept; its identifier is then made
    // with an empty key.
    const Project* p = t.project(task.project_id);
    if (p) set_project(item, *p);
    item.identifier = task_identifier(p ? std::string_view(p->key) : "", task.number);
    items.push_back(std::move(item));
  }

  // All-day items come first, then earlier starts. At equal starts the longer item leads, so 9:00
  // to 11:00 precedes 9:00 to 10:00. Titles break the remaining ties, and items equal in all of
  // this keep the order they were built in: events, milestones, tasks.
  std::stable_sort(items.begin(), items.end(), [](const CalendarItem& a, const CalendarItem& b) {
    if (a.allDay != b.allDay) return a.allDay;
    if (a.startsAt != b.startsAt) return a.startsAt < b.startsAt;
    if (a.endsAt != b.endsAt) return a.endsAt > b.endsAt;
    return a.title < b.title;
  });
  return items;
}

// ---------------------------------------------------------------------------------------------
// Writes

using session::signed_in;

std::string_view trim(std::string_view s) { return trim_white_space(s); }

// The words must match exactly; for other text respondToEvent() turns the empty result into an
// error.
std::optional<Rsvp> answer(std::string_view text) {
  if (text == "yes") return Rsvp::yes;
  if (text == "maybe") return Rsvp::maybe;
  if (text == "no") return Rsvp::no;
  return std::nullopt;
}

// Everything of a draft but its guests, which each write merges in its own way.
void take_draft(Event& e, const EventDraft& d) {
  // Empty fields overwrite as well. An update without a channel, project or repeat end therefore
  // clears them in the cached copy, as its patch does.
  e.calendar = d.calendar;
  e.title = d.title;
  e.starts_at = d.starts_at;
  e.ends_at = d.ends_at;
  e.all_day = d.all_day;
  e.busy = d.busy;
  e.channel_id = d.channel_id;
  e.project_id = d.project_id;
  e.notes = d.notes;
  e.repeat = d.repeat;
  e.repeat_until = d.repeat_until;
  e.out_of_office = d.out_of_office;
}

// The write carries the whole event, not just what changed, so callers changing an existing event
// start from the stored one.
Result<ObjectWrite> event_write(const Event& e) {
  VUSK_TRY(json::Value value, ser(e));
  return ObjectWrite{EntityKind::event, e.id.str(), std::move(value)};
}

// The answer, then the event's inbox item: done after a firm answer, back in the inbox after
// "maybe". A failure of that second write is the call's, though the answer stays written.
Task<Result<void>> respond_task(std::shared_ptr<Inner> inner, Uuid workspace,
                                std::vector<Mutation> mutations, PendingWrite pending, bool done) {
  // Both values are read before `pending` is moved into the send. respondToEvent() writes a single
  // object, the event, so the first entry's id is the event's, and the inbox is marked under that
  // same id.
  const std::string item = pending.entries.at(0).id;
  const std::uint64_t generation = pending.generation;
  VUSK_CO_AWAIT_VOID(optimistic_send(inner, workspace, std::move(mutations), std::move(pending)));
  // The person who answered has signed out meanwhile: their inbox is no longer this cache's.
  if (inner->generation() != generation) co_return std::unexpected(CoreError::NotSignedIn{});
  // Made after the answer was sent, so the inbox isn't touched ahead of it.
  VUSK_CO_TRY(frame::Write mark, inbox::set_done(*inner, workspace, std::vector{item}, done));
  // With nothing to send there is no need for a pending copy either.
  if (mark.mutations.empty()) co_return Result<void>{};
  VUSK_CO_TRY(PendingWrite marked, optimistic_local(*inner, workspace, std::move(mark.objects)));
  VUSK_CO_AWAIT_VOID(
      optimistic_send(std::move(inner), workspace, std::move(mark.mutations), std::move(marked)));
  co_return Result<void>{};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Days

Date local_date(const Zone& zone, std::int64_t instant, std::int64_t now) {
  // If the zone has no local day for the instant, the UTC date of `now` takes its place, so
  // callers get a date in either case.
  if (auto d = zone.local_days(instant)) return *d;
  return day(floor_div(now, kSecondsPerDay));
}

std::int64_t local_midnight(const Zone& zone, const Date& d) { return zone.midnight(d); }

// An all-day event is on the same calendar date in every zone: its stored UTC date is read first
// and then placed at local midnight. With start and end both stored as 86400, first and last are
// day 1, and the result runs from local midnight of 2 January 1970 to that of 3 January.
TimeRange shown_range(const Zone& zone, const Event& event) {
  if (!event.all_day) return {event.starts_at.seconds, event.ends_at.seconds};
  const std::int64_t first = utc_day_number(event.starts_at);
  // An end stored before the start still gives a one-day event instead of a reversed range.
  const std::int64_t last = std::max(first, utc_day_number(event.ends_at));
  return {local_midnight(zone, day(first)), local_midnight(zone, day(last + 1))};
}

// The way back from shown_range(). Timed events keep their instants, while all-day events are
// reduced to the dates they cover, written as UTC midnights.
Result<std::pair<DateTime, DateTime>> stored_range(const Zone& zone, const EventInput& input,
                                                   std::int64_t now) {
  if (!input.allDay) {
    if (!representable(input.startsAt) || !representable(input.endsAt)) {
      return std::unexpected(invalid("that time isn't valid"));
    }
    return std::pair{DateTime::from_unix_seconds(input.startsAt),
                     DateTime::from_unix_seconds(input.endsAt)};
  }
  const Date first = local_date(zone, input.startsAt, now);
  // The given end is exclusive, so the second before it falls on the last day covered. In UTC,
  // 86400 to 172800 gives 172799, which is day 1 like the start, and both are stored as 86400. The
  // smallest value is kept as it is, since subtracting from it would overflow.
  const std::int64_t before_end =
      input.endsAt == std::numeric_limits<std::int64_t>::min() ? input.endsAt : input.endsAt - 1;
  // An all-day end at or before its start is raised to the start's day, so this branch doesn't
  // return a reversed range.
  const std::int64_t last =
      std::max(first.days_since_epoch(), local_date(zone, before_end, now).days_since_epoch());
  return std::pair{DateTime::from_unix_seconds(first.days_since_epoch() * kSecondsPerDay),
                   DateTime::from_unix_seconds(last * kSecondsPerDay)};
}

// ---------------------------------------------------------------------------------------------
// Repeats

Repeat repeat(std::string_view word) {
  if (word == "daily") return Repeat::daily;
  if (word == "weekdays") return Repeat::weekdays;
  if (word == "weekly") return Repeat::weekly;
  if (word == "biweekly") return Repeat::biweekly;
  if (word == "monthly") return Repeat::monthly;
  // An unknown word isn't an error; the event simply doesn't repeat.
  return Repeat::none;
}

// Lists the occurrences that overlap [from, to), earliest first. It walks from series day to
// series day and turns each into instants only then, which is what keeps a repeating event at its
// local time of day.
std::vector<TimeRange> occurrences(const Zone& zone, const Event& event, std::int64_t from,
                                   std::int64_t to, std::int64_t now) {
  const TimeRange series = shown_range(zone, event);
  std::vector<TimeRange> out;
  if (event.repeat == Repeat::none) {
    // A single event is compared as it stands, with no need for local days.
    if (series.start < to && series.end > from) out.push_back(series);
    return out;
  }
  // A series stored at instants without calendar days has no days to repeat on.
  if (!event.all_day &&
      (!representable(event.starts_at.seconds) || !representable(event.ends_at.seconds))) {
    return out;
  }

  // All-day events count days by their stored UTC date, timed ones by the local date. An event at
  // 23:00 UTC in a zone two hours ahead starts its series on the following day.
  const std::int64_t first_day =
      event.all_day ? utc_day_number(event.starts_at)
                    : local_date(zone, event.starts_at.seconds, now).days_since_epoch();
  const Date first = day(first_day);
  // A loose bound with a day to spare; the overlap test in the loop does the exact cut at `to`.
  const std::int64_t last_day = local_date(zone, to, now).days_since_epoch() + 1;

  // The day the walk starts from. It may only be moved by whole steps, or the series would shift
  // to other days.
  std::int64_t d = first_day;
  if (const int step = fixed_step(event.repeat); step > 0) {
    const std::int64_t n = local_date(zone, from, now).days_since_epoch() - first_day;
    // Skips most of the days before the range but stays at least 31 days ahead of it, so
    // occurrences that began within that span and reach into the range are still found. For a
    // weekly series 100 days old, (100 - 31) / 7 * 7 is 63, which leaves 37 days to walk.
    if (n >= kFastForwardFrom) d += (n - 31) / step * step;
  }

  // Used for all-day series. The stored last day is inclusive, so a one-day event has length 0 and
  // the loop adds 1 to reach the exclusive end.
  const std::int64_t length_days =
      std::max<std::int64_t>(0, utc_day_number(event.ends_at) - utc_day_number(event.starts_at));
  // Timed occurrences last this many elapsed seconds, even if the clocks change while one is
  // running.
  const std::int64_t duration = series.end - series.start;
  // Local seconds since midnight, 34200 for 9:30. The dereference leans on the representable()
  // check above, and floor_mod keeps the result from going negative before 1970.
  const std::int64_t time_of_day =
      event.all_day ? 0 : floor_mod(*zone.local_time(event.starts_at.seconds), kSecondsPerDay);
  // The last day a series may start, as a plain bound: an optional here made GCC 12 think its
  // value could be read unset.
  const std::int64_t until = event.repeat_until ? event.repeat_until->days_since_epoch()
                                                : std::numeric_limits<std::int64_t>::max();

  for (int steps = 0; steps < kMaxSteps; ++steps) {
    // The end date is inclusive: an occurrence may still start on that day.
    if (d > last_day || d > until) break;
    std::optional<TimeRange> o;
    if (event.all_day) {
      // Both ends are looked up as local midnights, so a clock change inside the event doesn't
      // move its end off midnight.
      o = TimeRange{local_midnight(zone, day(d)), local_midnight(zone, day(d + length_days + 1))};
    } else if (auto start = zone.from_local(d * kSecondsPerDay + time_of_day)) {
      // The start was built from the local time of day, so a 9:30 meeting stays at 9:30 after a
      // clock change. Where the zone gives no instant for that local time, this day has no
      // occurrence and the series goes on.
      o = TimeRange{*start, *start + duration};
    }
    // Days before the range are walked but not kept.
    if (o && o->start < to && o->end > from) out.push_back(*o);
    const auto next = next_day(event.repeat, first, d);
    if (!next) break;
    d = *next;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Items

Result<std::vector<CalendarItem>> items_in(CacheLock lock, std::string_view workspace_id,
                                           const Uuid& me, std::int64_t from, std::int64_t to,
                                           const std::vector<std::string>& people, const Zone& zone,
                                           std::int64_t now, ItemKinds kinds) {
  // Shared with the cache's other readers, but for the few events an events-only read takes; a
  // list not read stays empty.
  const auto empty = [](const auto& rows) {
    // Takes the list type from the pointer passed in. That pointer is still null here, which does
    // no harm because decltype doesn't evaluate `*rows`.
    return std::make_shared<const std::decay_t<decltype(*rows)>>();
  };
  std::shared_ptr<const std::vector<WithPending<Event>>> events;
  std::shared_ptr<const std::vector<Member>> members;
  std::shared_ptr<const std::vector<Channel>> channels;
  std::shared_ptr<const std::vector<Project>> projects;
  std::shared_ptr<const std::vector<WithPending<Issue>>> issues;
  std::shared_ptr<const std::vector<WorkflowState>> states;
  std::shared_ptr<const std::vector<Milestone>> milestones;
  {
    // Takes over the caller's lock and lets it go at the end of this block, so building and
    // sorting the items doesn't hold up the cache. The shared lists keep the rows alive after
    // that.
    const CacheLock held(std::move(lock));
    if (kinds == ItemKinds::events) {
      VUSK_TRY(auto reaching, held->events_ending_after(workspace_id, from));
      events = std::make_shared<const std::vector<WithPending<Event>>>(std::move(reaching));
    } else {
      VUSK_TRY(events, held->shared_all_with_pending<Event>(workspace_id));
    }
    // Names, channels and projects only dress items up: events alone with none in the range
    // need none of them.
    const bool dressed =
        kinds == ItemKinds::all || std::ranges::any_of(*events, [&](const auto& row) {
          // These are the first two tests build_items() makes. If no event passes them it makes no
          // event item, so leaving the lookup lists empty can't cost an item its names.
          return !row.record.cancelled_at && !occurrences(zone, row.record, from, to, now).empty();
        });
    if (dressed) {
      VUSK_TRY(members, held->shared_all<Member>(workspace_id));
      VUSK_TRY(channels, held->shared_all<Channel>(workspace_id));
      VUSK_TRY(projects, held->shared_all<Project>(workspace_id));
    } else {
      // Empty lists rather than null pointers, since the call below dereferences all seven.
      members = empty(members);
      channels = empty(channels);
      projects = empty(projects);
    }
    if (kinds == ItemKinds::all) {
      VUSK_TRY(issues, held->shared_all_with_pending<Issue>(workspace_id));
      VUSK_TRY(states, held->shared_all<WorkflowState>(workspace_id));
      VUSK_TRY(milestones, held->shared_all<Milestone>(workspace_id));
    } else {
      issues = empty(issues);
      states = empty(states);
      milestones = empty(milestones);
    }
  }
  return build_items(*events, *members, *channels, *projects, *issues, *states, *milestones, me,
                     from, to, people, zone, now);
}

// ---------------------------------------------------------------------------------------------
// Event writes

Result<std::optional<Uuid>> opt_id(const std::optional<std::string>& value) {
  // Absent and empty text both mean "none"; other text has to be a readable id, or the error goes
  // back to the caller.
  if (!value || value->empty()) return std::optional<Uuid>{};
  VUSK_TRY(Uuid id, parse_id(*value));
  return std::optional<Uuid>(id);
}

// Checks and converts the app's input for createEvent() and updateEvent() alike. Nothing is
// written until it succeeds, so rejected input leaves the cache as it was.
Result<EventDraft> draft(const Zone& zone, const EventInput& input, std::int64_t now) {
  EventDraft d;
  d.title = std::string(trim(input.title));
  if (d.title.empty()) return std::unexpected(invalid("give the event a title"));
  VUSK_TRY(auto range, stored_range(zone, input, now));
  // A one-day all-day event is stored with equal start and end, so equality is an error for timed
  // events alone.
  if (range.second < range.first || (range.second == range.first && !input.allDay)) {
    return std::unexpected(invalid("an event has to end after it starts"));
  }
  d.starts_at = range.first;
  d.ends_at = range.second;
  // Other words than "workspace" select the person's own calendar.
  d.calendar = input.calendar == "workspace" ? EventCalendar::workspace : EventCalendar::mine;
  d.all_day = input.allDay;
  d.busy = input.busy;
  d.out_of_office = input.outOfOffice;
  VUSK_TRY(d.guest_ids, parse_ids(input.guestIds));
  VUSK_TRY(d.channel_id, opt_id(input.channelId));
  VUSK_TRY(d.project_id, opt_id(input.projectId));
  d.notes = std::string(trim(input.notes));
  d.repeat = repeat(input.repeat);
  // An end date sent along with "none" is ignored, even one that can't be read.
  if (input.repeatUntil && input.repeat != "none") {
    const auto until = dates::ymd(*input.repeatUntil);
    if (!until) return std::unexpected(invalid("that end date isn't valid"));
    d.repeat_until = *until;
  }
  return d;
}

// Gives the caller its own copy of the cached event to change. Nothing reaches the cache until
// that copy is written back.
Result<Event> stored_event(Inner& inner, const Uuid& workspace, std::string_view event_id) {
  const auto missing = [] { return std::unexpected(invalid("that event isn't on this device")); };
  // Cache keys are canonical id texts, so no other text can name a cached event.
  const auto id = Uuid::parse(event_id);
  if (!id) return missing();
  std::optional<std::string> text;
  {
    // The lock covers the read alone; the text is parsed after it is released.
    CacheLock store = inner.lock_store();
    VUSK_TRY(text, store->raw_in(workspace.str(), EntityKind::event, id->str()));
  }
  if (!text) return missing();
  auto event = json::from_text<Event>(*text);
  // Text that is there but can't be read is a storage error, kept apart from an event that isn't
  // cached.
  if (!event) return std::unexpected(CoreError::Storage{std::move(event.error().message)});
  return std::move(*event);
}

// ---------------------------------------------------------------------------------------------
// VuskClient

Result<std::vector<CalendarItem>> VuskClient::calendarItems(
    std::string_view workspaceId, std::int64_t from, std::int64_t to,
    const std::vector<std::string>& people) const {
  // What is shown, and how fully, depends on who is looking, so there is no result without a
  // signed-in person.
  VUSK_TRY(Uuid me, signed_in(*inner_));
  const Zone z = zone();
  return items_in(inner_->lock_store(), workspaceId, me, from, to, people, z,
                  inner_->now().seconds);
}

// Failures of any kind come back as an empty value: signed out, an unreadable id, or an event that
// isn't cached. For an all-day event the result is the stored UTC midnight, not the local one.
std::optional<std::int64_t> eventStart(const VuskClient& client, std::string_view workspaceId,
                                       std::string_view eventId) {
  Inner& inner = *inner_of(client);
  const auto ws = Uuid::parse(workspaceId);
  if (!signed_in(inner) || !ws) return std::nullopt;
  auto event = stored_event(inner, *ws, eventId);
  if (!event) return std::nullopt;
  return event->starts_at.seconds;
}

// The same items in the same order as calendarItems(), as shared records. An error from that call
// is passed on before `previous` is looked at.
Result<std::vector<SharedCalendarItem>> sharedCalendarItems(
    const VuskClient& client, std::string_view workspaceId, std::int64_t from, std::int64_t to,
    const std::vector<std::string>& people, std::span<const SharedCalendarItem> previous) {
  VUSK_TRY(std::vector<CalendarItem> items, client.calendarItems(workspaceId, from, to, people));
  HeldRecords<CalendarItem> held(previous);
  std::vector<SharedCalendarItem> out;
  out.reserve(items.size());
  for (CalendarItem& item : items) out.push_back(held.share(std::move(item)));
  return out;
}

Op<std::string> VuskClient::createEvent(std::string workspaceId, EventInput input) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId),
       input = std::move(input)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(Uuid ws, parse_id(workspaceId));
        VUSK_TRY(Uuid me, signed_in(*inner_of(self)));
        const DateTime now = inner_of(self)->now();
        VUSK_TRY(EventDraft d, draft(self.zone(), input, now.seconds));
        // The id is made here, so the cached copy, the mutation and the returned text name the
        // same event without waiting for the server.
        const Uuid id = Uuid::new_v7();

        Event e;
        e.id = id;
        e.workspace_id = ws;
        e.owner_id = me;
        take_draft(e, d);
        // The owner is the first guest and has accepted. Without this row build_items() would not
        // show them their own event in full.
        e.guests.push_back({me, Rsvp::yes, now});
        for (const Uuid& guest : d.guest_ids) {
          // The owner already has a row, so naming them among the guests doesn't add a second one.
          if (guest != me) e.guests.push_back({guest, std::nullopt, now});
        }
        e.created_at = now;

        VUSK_TRY(ObjectWrite write, event_write(e));
        // The pending copy goes into the cache before the send starts, so the event can be seen at
        // once.
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, {std::move(write)}));
        // `d` is given away here, after take_draft() and the guest loop have read it.
        std::vector<Mutation> mutations{ops::CreateEvent{.id = id, .draft = std::move(d)}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::updateEvent(std::string workspaceId, std::string eventId,
                                 EventInput input) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [eventId = std::move(eventId), input = std::move(input)](
          const VuskClient& self, const auto& id) -> Result<frame::Write> {
        const Uuid ws = id[0];
        const DateTime now = inner_of(self)->now();
        VUSK_TRY(EventDraft d, draft(self.zone(), input, now.seconds));
        VUSK_TRY(Event e, stored_event(*inner_of(self), ws, eventId));

        // Points into e.guests, so the new list must be complete before it replaces that one
        // below. For a person listed twice the first row counts, as in event_item().
        std::unordered_map<Uuid, const EventGuest*> before;
        for (const EventGuest& g : e.guests) before.try_emplace(g.user_id, &g);
        std::vector<EventGuest> guests;
        // The owner stays first whether or not the input names them, with their earlier answer and
        // invitation time. The editor may be someone else, so the row follows owner_id and not the
        // signed-in person.
        if (const auto it = before.find(e.owner_id); it != before.end()) {
          guests.push_back({e.owner_id, it->second->response, it->second->invited_at});
        } else {
          guests.push_back({e.owner_id, std::nullopt, std::nullopt});
        }
        // Builds the list anew from the input: people no longer named drop out, those who stay
        // keep their answer, and newcomers start without one.
        for (const Uuid& guest : d.guest_ids) {
          if (guest == e.owner_id) continue;
          const auto it = before.find(guest);
          if (it == before.end()) {
            guests.push_back({guest, std::nullopt, now});
          } else {
            // A row without an invitation time gets the time of this edit.
            guests.push_back({guest, it->second->response, it->second->invited_at.value_or(now)});
          }
        }

        take_draft(e, d);
        e.guests = std::move(guests);

        // The input describes the whole event, so the patch sets these fields whether they changed
        // or not.
        EventPatch patch;
        patch.title = d.title;
        patch.calendar = d.calendar;
        patch.starts_at = d.starts_at;
        patch.ends_at = d.ends_at;
        patch.all_day = d.all_day;
        patch.busy = d.busy;
        patch.guest_ids = d.guest_ids;
        // Set even when there is no channel: the empty Clearable says "remove it", where a field
        // left unset, as in moveEvent(), is simply not part of the change.
        patch.channel_id =
            d.channel_id ? Clearable<Uuid>(*d.channel_id) : Clearable<Uuid>(std::nullopt);
        patch.project_id =
            d.project_id ? Clearable<Uuid>(*d.project_id) : Clearable<Uuid>(std::nullopt);
        patch.notes = d.notes;
        patch.repeat = d.repeat;
        patch.repeat_until =
            d.repeat_until ? Clearable<Date>(*d.repeat_until) : Clearable<Date>(std::nullopt);
        patch.out_of_office = d.out_of_office;

        VUSK_TRY(ObjectWrite write, event_write(e));
        return frame::Write{.objects = {std::move(write)},
                            .mutations = {ops::UpdateEvent{.id = e.id, .patch = std::move(patch)}}};
      });
}

Op<void> VuskClient::moveEvent(std::string workspaceId, std::string eventId,
                               std::int64_t seconds) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [eventId = std::move(eventId), seconds](const VuskClient& self,
                                              const auto& id) -> Result<frame::Write> {
        const Uuid ws = id[0];
        VUSK_TRY(Event e, stored_event(*inner_of(self), ws, eventId));
        // All-day events are stored as dates at UTC midnight, and a shift by seconds could leave
        // them between two dates.
        if (e.all_day) return std::unexpected(invalid("all-day events move by day"));
        // A shift past the calendar's range would wrap or store a time nothing can show.
        const auto shifted = [seconds](const DateTime& t) -> std::optional<DateTime> {
          std::int64_t moved = 0;
          // The sum is tested for overflow first, and `moved` is checked against the calendar's
          // range only if it is valid.
          if (__builtin_add_overflow(t.seconds, seconds, &moved) || !representable(moved)) {
            return std::nullopt;
          }
          return DateTime{moved, t.nanos};
        };
        const auto start = shifted(e.starts_at);
        const auto end = shifted(e.ends_at);
        // Both ends must fit or nothing is written. As they shift by the same amount, the event
        // keeps its length.
        if (!start || !end) return std::unexpected(invalid("that time isn't valid"));
        e.starts_at = *start;
        e.ends_at = *end;

        // Just the two times are sent, so a move doesn't overwrite other fields. For a repeating
        // event they are the times of the series, so its occurrences move together.
        EventPatch patch;
        patch.starts_at = *start;
        patch.ends_at = *end;
        VUSK_TRY(ObjectWrite write, event_write(e));
        return frame::Write{.objects = {std::move(write)},
                            .mutations = {ops::UpdateEvent{.id = e.id, .patch = std::move(patch)}}};
      });
}

Op<void> VuskClient::deleteEvent(std::string workspaceId, std::string eventId) const {
  // Nothing is written here: the cached event goes with the catch-up that follows.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(eventId)}, [](const auto& id) {
        // id[0] is the workspace and id[1] the event. No cached copy is looked up, so the event
        // needn't be on this device.
        return frame::Write{.objects = {}, .mutations = {ops::DeleteEvent{.id = id[1]}}};
      });
}

Op<void> VuskClient::respondToEvent(std::string workspaceId, std::string eventId,
                                    std::string response) const {
  return op<void>(
      *this,
      [workspaceId = std::move(workspaceId), eventId = std::move(eventId),
       response = std::move(response)](const VuskClient& self) -> Step<void> {
        VUSK_TRY(Uuid ws, parse_id(workspaceId));
        VUSK_TRY(Uuid me, signed_in(*inner_of(self)));
        const auto rsvp = answer(response);
        if (!rsvp) return std::unexpected(invalid("answer yes, maybe or no"));
        VUSK_TRY(Event e, stored_event(*inner_of(self), ws, eventId));
        const auto guest = std::find_if(e.guests.begin(), e.guests.end(),
                                        [&me](const EventGuest& g) { return g.user_id == me; });
        // The answer goes into an existing guest row; someone without one can't add themselves
        // this way, even on a workspace event they can see.
        if (guest == e.guests.end())
          return std::unexpected(invalid("you're not invited to that event"));
        // Changes the row inside `e`, so the event written below already carries the answer.
        guest->response = *rsvp;

        VUSK_TRY(ObjectWrite write, event_write(e));
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, {std::move(write)}));
        std::vector<Mutation> mutations{ops::RespondToEvent{.id = e.id, .response = *rsvp}};
        // respond_task() sends the answer and then updates the inbox. The flag is true for "yes"
        // and "no", which settle the invitation, and false for "maybe".
        return run(self, respond_task, ws, std::move(mutations), std::move(pending),
                   *rsvp != Rsvp::maybe);
      });
}

}  // namespace vusk
