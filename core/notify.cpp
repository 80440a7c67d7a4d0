/*
 * Decides which local notifications a person gets from new messages, inbox events and upcoming
 * meetings. `new_messages` has to run before a batch is applied, while the cache can still tell
 * new from known; afterwards a `Batch` carries the cache, the person and one clock reading through
 * `evaluate`, for one message at a time, and `inbox_pings`, for events past a stored watermark.
 * Both take the preferences from the `Batch`, where an empty value means that notifications are
 * paused. `meetingReminders` stands apart from the batch, but applies the same pause rules before
 * it lists events to be reminded of.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/calendar.h"
#include "core/calendar_p.h"
#include "core/engine/inner.h"
#include "core/inbox_p.h"
#include "core/lib.h"
#include "core/notify_p.h"
#include "core/people_p.h"
#include "protocol/refs.h"

namespace vusk {

namespace notify {

namespace {

// How old a message may be and still notify: a batch that arrives late (a catch-up after time
// offline) notifies only of what is recent.
constexpr std::int64_t kRecent = 120;
// The workspace id is appended, so each workspace has a watermark of its own. Under another prefix
// the stored values would no longer be found.
constexpr std::string_view kWatermarkKey = "inbox.notified.";

// The kinds whose objects can make an inbox event that pings.
constexpr std::array kPingSources{EntityKind::activity, EntityKind::issue_comment,
                                  EntityKind::page_comment, EntityKind::update_comment,
                                  EntityKind::event};

bool has(const std::vector<Uuid>& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first row of the key decides; a key no row has is allowed.
bool desktop_on(const NotifyPrefsRecord& prefs, std::string_view key) {
  for (const NotifyRowRecord& row : prefs.rows) {
    if (row.key == key) return row.desktop;
  }
  return true;
}

// No members stands for a failed read of them.
std::optional<NotifyPrefsRecord> unpaused_among(Store& cache, const std::vector<Member>* members,
                                                const Uuid& me, const DateTime& now,
                                                const Zone& zone) {
  if (!members) return std::nullopt;
  // Looks at every row with the person's user id, while the out-of-office period and the
  // preferences below come from the first such row.
  for (const Member& m : *members) {
    if (m.user_id == me && m.status_pauses_at(now)) return std::nullopt;
  }
  std::optional<NotifyPrefs> stored;
  const auto mine = std::find_if(members->begin(), members->end(),
                                 [&](const Member& m) { return m.user_id == me; });
  if (mine != members->end()) {
    // The period is in whole days of the zone with both ends included: from the 3rd to the 5th it
    // pauses on the 3rd, 4th and 5th. If the zone gives no date for today, the period does not
    // pause.
    const auto& away = mine->out_of_office;
    const std::optional<Date> today = zone.local_days(now.seconds);
    if (away && away->pause && today && away->starts_on <= *today && *today <= away->ends_on) {
      return std::nullopt;
    }
    // Unreadable preferences are the defaults.
    if (auto read = cache.get<NotifyPrefs>(mine->id.str())) stored = std::move(*read);
  }
  // Reached with `stored` empty when the person has no member row or has saved nothing; `filled`
  // then works from no stored preferences. Quiet hours are tested last because they are part of
  // the filled preferences.
  NotifyPrefsRecord prefs = filled(stored);
  if (quiet_now(prefs, zone, now.seconds)) return std::nullopt;
  return prefs;
}

// A watermark as stored: an optional sign and digits only, in range; anything else is 0.
std::int64_t read_watermark(std::string_view text) {
  // `std::from_chars` accepts a leading minus but not a plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Only the digit check skips the minus; the parse below still sees it, so "-15" gives -15, while
  // "12a", "-" and an empty text give 0.
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // All digits can still be out of range for 64 bits, which ends here as 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

// Whether some cached object could carry an inbox event later than `watermark` (whole seconds):
// when none can, the feed need not be built at all.
bool may_ping(Store& cache, std::string_view workspace_id, std::int64_t watermark) {
  // Keeps `(watermark + 1) * 1'000'000` from overflowing; at or above the limit the largest value
  // is used instead. A watermark of 100 asks for 101,000,000 and later, because an event at 100.9
  // s still belongs to second 100.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1'000'000 - 1;
  // An event pings when its whole second is later than the watermark.
  const std::int64_t from =
      watermark >= kLimit ? std::numeric_limits<std::int64_t>::max() : (watermark + 1) * 1'000'000;
  for (EntityKind kind : kPingSources) {
    const auto found = cache.may_be_since(workspace_id, kind, from);
    // A failed check counts as "maybe": the feed is then built for nothing at worst, rather than
    // an event being missed.
    if (!found || *found) return true;
  }
  return false;
}

}  // namespace

// Works in two passes over the same changes: the first collects the ids for a single lookup, the
// second reads the data and picks the messages. Both use `is_message`, which keeps `ids` in step
// with the second pass.
std::vector<Message> new_messages(std::span<const Change> changes, Store& cache) {
  const auto is_message = [](const Change& change) {
    return change.entity == EntityKind::message && change.op == ChangeOp::upsert;
  };
  // Looked up together: one statement for the batch rather than one read per message.
  std::vector<std::string> ids;
  for (const Change& change : changes) {
    if (is_message(change)) ids.push_back(change.id.str());
  }
  std::unordered_set<std::string> cached;
  if (!ids.empty()) {
    // A failing lookup counts as not found.
    if (auto found = cache.existing(EntityKind::message, ids)) {
      cached.insert(std::make_move_iterator(found->begin()), std::make_move_iterator(found->end()));
    }
  }
  std::vector<Message> out;
  std::unordered_map<Uuid, std::size_t> seen;  // id -> index in out
  std::size_t next_id = 0;
  for (const Change& change : changes) {
    if (!is_message(change)) continue;
    // Advanced for every message upsert, before any later `continue` can skip it; otherwise the
    // ids after a skipped message would be matched to the wrong changes.
    const std::string& id = ids[next_id++];
    auto message = json::from_value<Message>(change.data);
    // A repeat replaces the earlier data in place: upserts of A, B and A again give the second A,
    // then B. An unreadable repeat leaves the earlier data standing.
    if (auto it = seen.find(change.id); it != seen.end()) {
      if (message) out[it->second] = std::move(*message);
      continue;
    }
    // An unreadable message is not entered in `seen`, so a later readable upsert of the same id
    // can still be added.
    if (cached.contains(id) || !message) continue;
    // The size is the index the message is about to get, so this has to come before the
    // `push_back`.
    seen.emplace(change.id, out.size());
    out.push_back(std::move(*message));
  }
  return out;
}

std::optional<NotifyPrefsRecord> unpaused_prefs(Store& cache, std::string_view workspace_id,
                                                const Uuid& me, const DateTime& now,
                                                const Zone& zone) {
  // `members` owns the result and must outlive the call below, which gets only a pointer into it,
  // or null when the read failed.
  const auto members = cache.shared_all<Member>(workspace_id);
  return unpaused_among(cache, members ? members->get() : nullptr, me, now, zone);
}

// ---------------------------------------------------------------------------------------------
// Batch

Batch::Batch(Store& cache, std::string workspace_id, const Uuid& me, const DateTime& now, Zone zone)
    : cache_(cache),
      workspace_id_(std::move(workspace_id)),
      me_(me),
      now_(now),
      zone_(std::move(zone)) {}

// A failed read is kept like a good one, so it is not tried again within the batch. The returned
// reference points into the `Batch`.
const Result<std::vector<Member>>& Batch::members() {
  if (!members_) members_.emplace(cache_.all<Member>(workspace_id_));
  return *members_;
}

// Two optionals with different meanings: the outer one says whether the answer has been worked
// out, the inner one is empty while paused. With a single one, a paused person's preferences would
// be worked out again for every message.
const std::optional<NotifyPrefsRecord>& Batch::prefs() {
  if (!prefs_) {
    // `this->` is needed because the local variable hides the method of the same name, even in its
    // own initializer.
    const auto& members = this->members();
    prefs_.emplace(unpaused_among(cache_, members ? &*members : nullptr, me_, now_, zone_));
  }
  return *prefs_;
}

const channels::MemberNames& Batch::names() {
  if (!names_) {
    const auto& members = this->members();
    names_.emplace(members ? channels::names(*members) : channels::MemberNames{});
  }
  return *names_;
}

// ---------------------------------------------------------------------------------------------
// Messages

std::optional<NotificationRecord> evaluate(Batch& batch, const Message& message) {
  // The tests that need no cache read come first, then the shared preferences, then the reads for
  // this message. A failed read along the way ends in no notification or, for the thread reads, in
  // the person not counting as involved.
  const Uuid& me = batch.me();
  if (message.author_id == me || message.deleted) return std::nullopt;
  const DateTime& now = batch.now();
  // The comparison is strict, so a message exactly `kRecent` seconds old still passes.
  if (message.created_at < DateTime{now.seconds - kRecent, now.nanos}) return std::nullopt;
  const auto& prefs = batch.prefs();
  if (!prefs) return std::nullopt;

  Store& cache = batch.cache();
  const std::string channel_key = message.channel_id.str();
  const auto channel = cache.get<Channel>(channel_key);
  if (!channel || !*channel) return std::nullopt;
  const auto settings = cache.get<ChannelSettings>(channel_key);
  // A failed read of the settings stops here, but a channel without stored settings goes on with
  // the defaults and unmuted.
  if (!settings) return std::nullopt;
  const ChannelKind kind = (*channel)->kind;
  const NotifyLevel level = settings->value_or(ChannelSettings{}).level_in(kind);
  const bool muted = *settings && (*settings)->muted;
  const bool mentioned = has(message.mentions, me);

  // Read only when the decision needs it.
  std::optional<bool> involved_known;
  // True for a reply when the person wrote the parent or another reply, or is mentioned in one of
  // them. The answer is set to false up front, so each early return also settles it and a second
  // call reads nothing.
  const auto involved = [&]() -> bool {
    if (involved_known) return *involved_known;
    involved_known = false;
    if (!message.parent_id) return false;
    const std::string parent_key = message.parent_id->str();
    const auto parent = cache.get<Message>(parent_key);
    if (!parent || !*parent) return false;
    if ((*parent)->author_id == me || has((*parent)->mentions, me)) return *involved_known = true;
    const auto replies = cache.replies(parent_key);
    if (!replies) return false;
    involved_known = std::any_of(replies->begin(), replies->end(), [&](const auto& reply) {
      return reply.record.id != message.id &&
             (reply.record.author_id == me || has(reply.record.mentions, me));
    });
    return *involved_known;
  };

  // The first match wins: a mention in a direct channel is a mention, and a direct message in a
  // thread is still direct. `involved()` runs only when neither applies, which spares the thread
  // reads.
  const NotificationKind what = mentioned                     ? NotificationKind::mention
                                : kind == ChannelKind::direct ? NotificationKind::direct
                                : involved()                  ? NotificationKind::reply
                                                              : NotificationKind::channel;
  bool allowed = false;
  // A mention gets through a mute at both `all` and `mentions`, but not through `nothing`. At
  // `mentions`, a reply in the person's own thread passes only while the channel is not muted.
  switch (level) {
    case NotifyLevel::all:
      allowed = !muted || mentioned;
      break;
    case NotifyLevel::mentions:
      allowed = mentioned || (!muted && involved());
      break;
    case NotifyLevel::nothing:
      break;
  }
  if (!allowed) return std::nullopt;
  // Plain channel messages have no preference row; the empty key skips the check below, so the
  // channel's level alone decides for them.
  const std::string_view row = what == NotificationKind::direct    ? "dm"
                               : what == NotificationKind::mention ? "mention"
                               : what == NotificationKind::reply   ? "thread"
                                                                   : "";
  if (!row.empty() && !desktop_on(*prefs, row)) return std::nullopt;

  std::string text;
  // A message without text is described by its attachments: the name of a single one, or a count
  // such as "Shared 3 files".
  if (!message.body.empty()) {
    text = refs::plain_refs(message.body);
  } else if (message.attachments.size() == 1) {
    text = fmt::format("Shared {}", message.attachments.front().name);
  } else {
    text = fmt::format("Shared {} files", message.attachments.size());
  }
  const std::string shown = channels::title(**channel, me, batch.names());
  NotificationRecord record{.kind = what,
                            .channelId = channel_key,
                            .messageId = message.id.str(),
                            .threadParentId = std::nullopt,
                            .title = {},
                            .body = {},
                            .itemId = std::nullopt};
  if (message.parent_id) record.threadParentId = message.parent_id->str();
  // With two people the title already names the author, so the body is the text alone. Larger
  // direct channels and ordinary ones show the channel in the title, so the body names the author,
  // as in "Ann: hello".
  if (kind == ChannelKind::direct && (*channel)->member_ids.size() == 2) {
    record.title = message.author_name;
    record.body = std::move(text);
    return record;
  }
  if (kind == ChannelKind::direct) {
    record.title = shown;
  } else {
    record.title = message.parent_id ? fmt::format("Thread in #{}", shown) : "#" + shown;
  }
  record.body = fmt::format("{}: {}", message.author_name, text);
  return record;
}

// ---------------------------------------------------------------------------------------------
// Inbox pings

std::vector<NotificationRecord> inbox_pings(Batch& batch) {
  Store& cache = batch.cache();
  const std::string key = fmt::format("{}{}", kWatermarkKey, batch.workspace_id());
  std::int64_t stored = 0;
  // A missing or failed read leaves 0, which the `max` below replaces with the start of the recent
  // period.
  if (const auto text = cache.get_kv(key); text && *text) stored = read_watermark(**text);
  // With the clock at 1000, a stored 950 is used as it is, while a stored 700 becomes 880, so old
  // events do not ping after a long time offline.
  const std::int64_t watermark = std::max(batch.now().seconds - kRecent, stored);
  if (!may_ping(cache, batch.workspace_id(), watermark)) return {};

  auto found = inbox::pings(cache, batch.workspace_id(), batch.me(), watermark, batch.now());
  // With nothing found, the stored watermark stays as it is.
  if (!found || found->empty()) return {};
  const auto newest =
      std::max_element(found->begin(), found->end(),
                       [](const inbox::Ping& a, const inbox::Ping& b) { return a.at < b.at; });
  // A failed write only means these may ping once more while they are recent.
  (void)cache.set_kv(key, fmt::format("{}", newest->at));

  // The watermark moved past them already, so pings held back here are never shown.
  const auto& prefs = batch.prefs();
  if (!prefs) return {};
  std::vector<NotificationRecord> out;
  for (inbox::Ping& ping : *found) {
    if (!desktop_on(*prefs, ping.key)) continue;
    // The id joins the item and the event's time, so a later event on the same item gets a
    // different one.
    out.push_back({.kind = NotificationKind::inbox,
                   .channelId = {},
                   .messageId = fmt::format("inbox-{}-{}", ping.item_id, ping.at),
                   .threadParentId = std::nullopt,
                   .title = std::move(ping.title),
                   .body = std::move(ping.body),
                   .itemId = ping.item_id});
  }
  return out;
}

}  // namespace notify

// ---------------------------------------------------------------------------------------------
// VuskClient

Result<std::vector<MeetingReminder>> VuskClient::meetingReminders(
    std::string_view workspaceId) const {
  // Both are in seconds: events are looked up one day ahead, and the reminder falls ten minutes
  // before the start.
  constexpr std::int64_t kAhead = 86'400;
  constexpr std::int64_t kLead = 600;
  const std::optional<Uuid> me = inner_->user_id();
  if (!me) return std::unexpected(CoreError::NotSignedIn{});
  const DateTime now = inner_->now();
  {
    // This lock ends with the block, before `lock_store()` is called again for `items_in`. A pause
    // returns an empty list, not an error.
    CacheLock store = inner_->lock_store();
    const auto prefs = notify::unpaused_prefs(*store, workspaceId, *me, now, inner_->zone());
    if (!prefs) return std::vector<MeetingReminder>{};
    const auto starting =
        std::find_if(prefs->rows.begin(), prefs->rows.end(),
                     [](const NotifyRowRecord& r) { return r.key == "starting"; });
    // A missing "starting" row allows reminders, the same rule as in `desktop_on`.
    if (starting != prefs->rows.end() && !starting->desktop) return std::vector<MeetingReminder>{};
  }

  const std::int64_t from = now.seconds;
  // Only events remind: the tasks' and milestones' days are not read.
  VUSK_TRY(const std::vector<CalendarItem> items,
           items_in(inner_->lock_store(), workspaceId, *me, from, from + kAhead, {}, zone(),
                    now.seconds, ItemKinds::events));
  const std::string mine = me->str();
  std::vector<MeetingReminder> out;
  for (const CalendarItem& item : items) {
    // Leaves out what has no start time to be reminded of, and events the person has declined.
    if (item.kind != "event" || item.allDay || item.outOfOffice || item.myResponse == "no")
      continue;
    const bool mine_or_guest =
        item.ownerId == mine || std::any_of(item.guests.begin(), item.guests.end(),
                                            [](const CalendarGuest& g) { return g.me; });
    // Drops reminders that are due now or already past, which also covers events under way: a
    // start 600 seconds from now is left out, while one 601 seconds away is kept, with its
    // reminder one second ahead.
    if (!mine_or_guest || item.startsAt - kLead <= from) continue;
    out.push_back({item.eventId, item.title, item.startsAt, item.startsAt - kLead});
  }
  return out;
}

}  // namespace vusk
