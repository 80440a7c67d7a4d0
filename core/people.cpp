/*
 * Turns edits of the signed-in person's settings in one workspace into optimistic writes and reads
 * those settings back. A write looks up the person's member in the cache, changes a copy of it or
 * builds the preferences object, and returns the serialized result together with the mutation that
 * tells the server. Reading preferences goes the other way: the stored object is found under the
 * member's id and then completed with defaults. The lookup takes the cache lock itself, so callers
 * run it before they take the lock on their own.
 */
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <utility>

#include "core/calendar_p.h"
#include "core/dates.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/text.h"
#include "core/issues_p.h"
#include "core/people_p.h"

namespace vusk {

namespace {

constexpr std::int64_t kHour = 3'600;

std::unexpected<CoreError> unexpected_invalid(std::string message) {
  return std::unexpected(CoreError(CoreError::Invalid{std::move(message)}));
}

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// The member as the only local change of an optimistic write.
Result<std::vector<ObjectWrite>> member_write(const Member& member) {
  // The whole member is serialized, not a patch, so callers pass a complete copy with their
  // changes already made.
  VUSK_TRY(json::Value value, ser(member));
  std::vector<ObjectWrite> writes;
  writes.push_back({EntityKind::member, member.id.str(), std::move(value)});
  return writes;
}

// The pending copies now, the mutation on a worker.
struct DefaultRow {
  std::string_view key;
  // The table below fills these in this order: inbox, desktop, phone.
  bool inbox, desktop, phone;
};

constexpr std::array<DefaultRow, 10> kDefaultRows{{
    {"dm", true, true, true},
    {"mention", true, true, true},
    {"thread", true, true, false},
    {"assigned", true, true, true},
    {"task_comment", true, true, false},
    {"task_status", true, false, false},
    {"doc_comment", true, true, false},
    {"doc_shared", true, false, false},
    {"invite", true, true, true},
    {"starting", false, true, true},
}};
// Compares only the counts, so a renamed key has to be changed in both lists. A key with no row
// here gets the fallback of default_row().
static_assert(kDefaultRows.size() == kNotifyRowKeys.size());

}  // namespace

// ---------------------------------------------------------------------------------------------
// Out of office

OutOfOfficeRecord OutOfOfficeRecord::from(const OutOfOffice& ooo, const Date& today) {
  // Both end days count as away: a period from Monday to Wednesday is active on all three days,
  // and one that starts and ends today is active today.
  return OutOfOfficeRecord{
      .startsOn = ooo.starts_on.str(),
      .endsOn = ooo.ends_on.str(),
      .note = ooo.note,
      .pause = ooo.pause,
      .block = ooo.block,
      .decline = ooo.decline,
      .active = ooo.starts_on <= today && today <= ooo.ends_on,
  };
}

// ---------------------------------------------------------------------------------------------
// The person's member

Result<std::optional<Member>> my_member(Inner& inner, std::string_view workspace_id) {
  const std::optional<Uuid> me = inner.user_id();
  if (!me) return std::unexpected(CoreError::NotSignedIn{});
  CacheLock store = inner.lock_store();
  VUSK_TRY(const auto members, store->shared_all<Member>(workspace_id));
  for (const Member& m : *members) {
    if (m.user_id == *me) return std::optional<Member>(m);
  }
  // A member that is not cached is an empty answer, not an error, and each caller decides what it
  // means: editProfile() and setOutOfOffice() still send their mutation, syncTimeZone() does
  // nothing, and setNotifyPrefs() refuses.
  return std::optional<Member>{};
}

Op<void> VuskClient::editProfile(std::string workspaceId, std::optional<std::string> fullName,
                                 std::optional<std::string> name, std::optional<std::string> phone,
                                 std::optional<std::string> avatarId, bool removePhoto) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [fullName = std::move(fullName), name = std::move(name), phone = std::move(phone),
       avatarId = std::move(avatarId),
       removePhoto](const VuskClient& self, const auto& id) mutable -> Result<frame::Write> {
        const Uuid ws = id[0];
        // The photo id is parsed before the cache is read, so a malformed one fails the whole
        // edit, even when removePhoto would have won over it.
        std::optional<Uuid> avatar;
        if (avatarId) {
          VUSK_TRY(Uuid parsed, parse_id(*avatarId));
          avatar = parsed;
        }
        // Only a name that was passed is checked: leaving it out is fine, while one of nothing but
        // white space is refused. Full name and phone may be emptied.
        if (name && trim_white_space(*name).empty()) {
          return unexpected_invalid("Tell people what to call you.");
        }
        VUSK_TRY(std::optional<Member> member, my_member(*inner_of(self), ws.str()));

        ProfilePatch patch{.full_name = fullName, .name = name, .phone = phone};
        // Removing the photo wins over a new one, on the device as on the server.
        if (removePhoto) {
          // Clearing asks for the removal of the photo. That differs from leaving the field
          // untouched, which happens when neither a removal nor a new photo was asked for.
          patch.avatar_id.clear();
        } else if (avatar) {
          patch.avatar_id = *avatar;
        }

        std::vector<ObjectWrite> writes;
        // Without a cached member there is no local copy to change, so the list of writes stays
        // empty and the mutation goes out alone.
        if (member) {
          Member copy = std::move(*member);
          if (fullName) copy.full_name = trimmed(*fullName);
          if (name) copy.name = trimmed(*name);
          if (phone) copy.phone = trimmed(*phone);
          if (removePhoto) {
            copy.avatar_id.reset();
          } else if (avatar) {
            copy.avatar_id = avatar;
          }
          VUSK_TRY(writes, member_write(copy));
        }
        return frame::Write{.objects = std::move(writes),
                            .mutations = {ops::UpdateProfile{.patch = std::move(patch)}}};
      });
}

Op<void> VuskClient::syncTimeZone(std::string workspaceId, std::string timeZone) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [timeZone = std::move(timeZone)](const VuskClient& self,
                                       const auto& id) mutable -> Result<frame::Write> {
        const Uuid ws = id[0];
        VUSK_TRY(std::optional<Member> member, my_member(*inner_of(self), ws.str()));
        // Returns a write with neither objects nor mutations when there is nothing to change, so a
        // caller may repeat this with the same zone.
        if (!member || timeZone.empty() || timeZone == member->time_zone) return frame::Write{};
        // Copied, not moved, because the mutation below still needs the text.
        member->time_zone = timeZone;
        VUSK_TRY(auto writes, member_write(*member));
        return frame::Write{
            .objects = std::move(writes),
            .mutations = {ops::UpdateProfile{.patch = {.time_zone = std::move(timeZone)}}}};
      });
}

Op<void> VuskClient::setOutOfOffice(std::string workspaceId,
                                    std::optional<OutOfOfficeRecord> ooo) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [ooo = std::move(ooo)](const VuskClient& self,
                             const auto& id) mutable -> Result<frame::Write> {
        const Uuid ws = id[0];
        std::optional<OutOfOffice> period;
        // Passing no period ends the absence: the empty value goes into the cached copy and into
        // the mutation alike.
        if (ooo) {
          const auto starts = dates::ymd(ooo->startsOn);
          if (!starts) return unexpected_invalid(fmt::format("{} isn't a date", ooo->startsOn));
          const auto ends = dates::ymd(ooo->endsOn);
          if (!ends) return unexpected_invalid(fmt::format("{} isn't a date", ooo->endsOn));
          // Equal days pass, so a single day away is a valid period.
          if (*ends < *starts)
            return unexpected_invalid("Out of office has to end after it starts.");
          period = OutOfOffice{.starts_on = *starts,
                               .ends_on = *ends,
                               .note = trimmed(ooo->note),
                               .pause = ooo->pause,
                               .block = ooo->block,
                               .decline = ooo->decline};
        }
        VUSK_TRY(std::optional<Member> member, my_member(*inner_of(self), ws.str()));

        std::vector<ObjectWrite> writes;
        if (member) {
          // A copy, because the old period on the member is still read for its event id after the
          // new one has replaced it here.
          Member copy = *member;
          copy.out_of_office = period;
          // The blocking event is the server's; until it says otherwise the period keeps it.
          if (period && period->block && member->out_of_office && member->out_of_office->event_id) {
            copy.out_of_office->event_id = member->out_of_office->event_id;
          }
          VUSK_TRY(writes, member_write(copy));
        }
        // The kept event id lives in the local copy alone; the mutation gets the period as it was
        // built from the input.
        return frame::Write{.objects = std::move(writes),
                            .mutations = {ops::SetOutOfOffice{.ooo = std::move(period)}}};
      });
}

// ---------------------------------------------------------------------------------------------
// Notification preferences

NotifyRowRecord default_row(std::string_view key) {
  for (const DefaultRow& row : kDefaultRows) {
    if (row.key == key) return {std::string(key), row.inbox, row.desktop, row.phone};
  }
  // A key outside the table shows up in the inbox and stays silent on desktop and phone.
  return {std::string(key), true, false, false};
}

NotifyPrefsRecord filled(const std::optional<NotifyPrefs>& stored) {
  NotifyPrefsRecord out;
  out.rows.reserve(kNotifyRowKeys.size());
  for (std::string_view key : kNotifyRowKeys) {
    const NotifyRow* found = nullptr;
    if (stored) {
      // The search stops at the first match, so that row wins over later ones with the same key.
      // The pointer stays valid because the stored preferences are not changed here.
      for (const NotifyRow& row : stored->rows) {
        if (row.key == key) {
          found = &row;
          break;
        }
      }
    }
    out.rows.push_back(found
                           ? NotifyRowRecord{found->key, found->inbox, found->desktop, found->phone}
                           : default_row(key));
  }
  out.quiet = stored && stored->quiet;
  // An empty text counts as not stored, here and for the digest, so the record never leaves with a
  // blank choice.
  out.quietSchedule = stored && !stored->quiet_schedule.empty() ? stored->quiet_schedule
                                                                : std::string("weeknights");
  out.digest = stored && !stored->digest.empty() ? stored->digest : std::string("off");
  return out;
}

bool quiet_now(const NotifyPrefsRecord& prefs, const Zone& zone, std::int64_t now) {
  if (!prefs.quiet) return false;
  // The time of day as the clocks show it: on a day the clocks change, 08:00 is still 08:00.
  const std::optional<std::int64_t> wall = zone.local_time(now);
  // When the zone gives no local time, notifications are not held back.
  if (!wall) return false;
  // Rounds down to the day, since division rounds toward zero and would be one day off before
  // 1970. For a wall time of -3600 the quotient is 0 and the remainder negative, so the day is -1
  // and the time of day 82800, which is 23:00.
  const std::int64_t days = *wall / kSecondsPerDay - (*wall % kSecondsPerDay < 0 ? 1 : 0);
  const std::int64_t t = *wall - days * kSecondsPerDay;
  // The start of each span is included and its end is not: here 22:00 is quiet and 08:00 no longer
  // is.
  if (prefs.quietSchedule == "nights") return t < 8 * kHour || t >= 22 * kHour;
  if (prefs.quietSchedule == "evenings") return t < 9 * kHour || t >= 18 * kHour;
  // Reached by "weeknights" and by any schedule not named above. The comparison needs Saturday and
  // Sunday to be the last weekdays in the enum. A Friday at 20:00 is quiet by the hours below, a
  // Saturday at noon by this line.
  if (dates::weekday_of(Date::from_days(days)) >= dates::Weekday::saturday) return true;
  return t < 8 * kHour || t >= 19 * kHour;
}

NotifyPrefsRecord VuskClient::notifyPrefs(std::string_view workspaceId) const {
  auto member = my_member(*inner_, workspaceId);
  // A missing session, a failed read and an uncached member all give the defaults, since the
  // return type has no room for an error.
  if (!member || !*member) return filled(std::nullopt);
  std::optional<NotifyPrefs> stored;
  {
    CacheLock store = inner_->lock_store();
    // Preferences are filed under the member's id. If they can't be read, the value stays empty
    // and filled() supplies the defaults.
    if (auto read = store->get<NotifyPrefs>((*member)->id.str())) stored = std::move(*read);
  }
  return filled(stored);
}

Op<void> VuskClient::setNotifyPrefs(std::string workspaceId, NotifyPrefsRecord prefs) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [prefs = std::move(prefs)](const VuskClient& self,
                                 const auto& id) mutable -> Result<frame::Write> {
        const Uuid ws = id[0];
        VUSK_TRY(std::optional<Member> member, my_member(*inner_of(self), ws.str()));
        // The preferences object takes its id from the member, so without one there is no key to
        // store it under.
        if (!member) return std::unexpected(CoreError::NotSignedIn{});

        std::vector<NotifyRow> rows;
        rows.reserve(prefs.rows.size());
        // Rows are taken in the caller's order with no check of their keys; filled() picks and
        // orders them when they are read back.
        for (auto& row : prefs.rows) {
          rows.push_back({std::move(row.key), row.inbox, row.desktop, row.phone});
        }
        // Takes copies of the rows and texts, because the originals are moved into the mutation
        // further down.
        const NotifyPrefs stored{.id = member->id,
                                 .workspace_id = ws,
                                 .user_id = member->user_id,
                                 .rows = rows,
                                 .quiet = prefs.quiet,
                                 .quiet_schedule = prefs.quietSchedule,
                                 .digest = prefs.digest};
        VUSK_TRY(json::Value value, ser(stored));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::notify_prefs, member->id.str(), std::move(value)});
        return frame::Write{
            .objects = std::move(writes),
            .mutations = {ops::SetNotifyPrefs{.rows = std::move(rows),
                                              .quiet = prefs.quiet,
                                              .quiet_schedule = std::move(prefs.quietSchedule),
                                              .digest = std::move(prefs.digest)}}};
      });
}

}  // namespace vusk
