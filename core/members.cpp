/*
 * Builds the members page of a workspace and sends the admin changes made from it. A read asks the
 * server for the rows and invitations, then takes the cached members under the cache lock, and
 * `admin_record` joins the two by user id into texts ready to show. That join and the formatters
 * below work only on what they are given, with the clock and the zone passed in as arguments. Each
 * change instead hands `frame::admin_write` an array of id strings and a builder that turns the
 * ids into one operation; the array starts with the workspace, and a builder that needs a target
 * takes it from `id[1]`.
 */
#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <utility>

#include "core/admin_p.h"
#include "core/engine/frame.h"
#include "core/engine/text.h"
#include "core/members_p.h"

namespace vusk {

namespace members {

namespace {

constexpr std::string_view kDot = " \u00b7 ";
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Calls `f(begin, end, white)` for each code point, by byte offsets; malformed bytes are not white.
template <class F>
void each_code_point(std::string_view text, F f) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t at = 0;
  while (at < length) {
    const std::int32_t begin = at;
    UChar32 c = 0;
    // U8_NEXT moves `at` past at least one byte, even on a malformed sequence, so the loop ends.
    // It leaves `c` negative for malformed input, hence the sign check before the white space
    // lookup.
    U8_NEXT(s, at, length, c);
    f(static_cast<std::size_t>(begin), static_cast<std::size_t>(at),
      c >= 0 && u_isUWhiteSpace(c) != 0);
  }
}

// Any code point that is not Unicode white space.
bool has_visible(std::string_view text) {
  // Stays false for an empty text. Malformed bytes count as visible, since they are reported as
  // not white.
  bool visible = false;
  each_code_point(text, [&](std::size_t, std::size_t, bool white) { visible |= !white; });
  return visible;
}

// The first run of non-white code points; the whole text when there is none.
std::string first_word(std::string_view text) {
  // `begin == text.size()` stands for "no word yet"; a real code point starts before the end, so
  // the two cannot be confused. For " Ann Lee" `begin` becomes 1, `end` grows to 4, and the space
  // at 4 sets `done`, which gives "Ann".
  std::size_t begin = text.size();
  std::size_t end = text.size();
  bool done = false;
  each_code_point(text, [&](std::size_t from, std::size_t to, bool white) {
    // The walk cannot be stopped from inside, so once the word is complete the remaining calls do
    // nothing.
    if (done) return;
    if (!white && begin == text.size()) begin = from;
    if (!white) end = to;
    if (white && begin != text.size()) done = true;
  });
  if (begin == text.size()) return std::string(text);
  return std::string(text.substr(begin, end - begin));
}

// Days since 1970 of the zone's calendar date at the instant.
std::int64_t local_day(const Zone& zone, const DateTime& at) {
  // When the zone gives no local date, the UTC day stands in.
  if (auto day = zone.local_days(at.seconds)) return day->days_since_epoch();
  return floor_div(at.seconds, 86400);
}

// Whole seconds from `then` to `now`, truncated toward zero.
std::int64_t whole_seconds(const DateTime& then, const DateTime& now) {
  const std::int64_t nanos = static_cast<std::int64_t>(now.nanos) - then.nanos;
  std::int64_t q = (now.seconds - then.seconds) + nanos / 1'000'000'000;
  // The seconds and the nanos can differ in sign, and then `q` is one too far from zero. From 10.9
  // s to 12.1 s, `q` is 2 and `r` is -800,000,000, so the answer is 1 for the true 1.2; the
  // reverse order gives -1.
  const std::int64_t r = nanos % 1'000'000'000;
  if (q > 0 && r < 0) --q;
  if (q < 0 && r > 0) ++q;
  return q;
}

// Owners read as "Admin" here; the final return answers for a value that matches no case.
std::string_view role_text(Role role) {
  switch (role) {
    case Role::owner:
    case Role::admin:
      return "Admin";
    case Role::member:
      return "Member";
    case Role::guest:
      return "Guest";
  }
  return "Member";
}

// Counts calendar days in the zone, not spans of 24 hours: at 23:30, an invitation that ends at
// 00:30 "Expires tomorrow". The exact instant of expiry already counts as expired.
std::string expiry(const PendingInvite& invite, DateTime now, const Zone& zone) {
  if (invite.expires_at <= now) return "Expired";
  const std::int64_t d = local_day(zone, invite.expires_at) - local_day(zone, now);
  if (d == 0) return "Expires today";
  if (d == 1) return "Expires tomorrow";
  return fmt::format("Expires in {} days", d);
}

}  // namespace

// The order of the tests matters. Elapsed time decides below one hour, so 50 minutes across
// midnight is still "50 min ago"; from one hour on the calendar day decides, so 90 minutes across
// midnight is "Yesterday". A `then` in the future gives a negative `s` and reads "Now".
std::string ago(DateTime then, DateTime now, const Zone& zone) {
  const std::int64_t s = whole_seconds(then, now);
  const std::int64_t minutes = s / 60;
  const std::int64_t hours = minutes / 60;
  const std::int64_t days = local_day(zone, now) - local_day(zone, then);
  if (s < 120) return "Now";
  if (s < 3600) return fmt::format("{} min ago", minutes);
  if (days == 0) return fmt::format("{} hr ago", hours);
  if (days == 1) return "Yesterday";
  if (days < 30) return fmt::format("{} days ago", days);
  const Date day = Date::from_days(local_day(zone, then));
  // Months count from 1 and the table from 0, so March is index 2.
  return fmt::format("{} {}", kMonths[(day.month - 1) % 12], day.day);
}

std::string join_label(std::string_view url) {
  while (url.starts_with("https://")) url.remove_prefix(8);
  while (url.starts_with("http://")) url.remove_prefix(7);
  return std::string(url);
}

MembersAdminRecord admin_record(MembersAdmin admin, const std::vector<Member>& members,
                                const std::optional<Uuid>& me, DateTime now, const Zone& zone) {
  MembersAdminRecord out;
  // The label is made before the next line moves the URL away.
  out.joinLabel = join_label(admin.join_url);
  out.joinUrl = std::move(admin.join_url);
  out.joinLink = admin.join_link;
  out.emailDomain = std::move(admin.email_domain);
  out.domainJoin = admin.domain_join;

  for (MemberAdmin& row : admin.members) {
    const Member* m = nullptr;
    for (const Member& candidate : members) {
      if (candidate.user_id == row.user_id) {
        m = &candidate;
        break;
      }
    }
    MemberAdminRecord r;
    r.userId = row.user_id.str();
    if (m) {
      // A full name that is empty or only white space falls back to `name`.
      r.name = has_visible(m->full_name) ? m->full_name : m->name;
      if (m->avatar_id) r.avatarId = m->avatar_id->str();
      r.role = to_invite_role(m->role);
      r.owner = m->role == Role::owner;
    } else {
      // No cached member has this user id: the email serves as the name, and the role and owner
      // flag keep the record's defaults. The email is copied because it is moved into `r.email`
      // further down.
      r.name = row.email;
    }
    r.isMe = me && *me == row.user_id;
    r.lastActive = row.last_active ? ago(*row.last_active, now, zone) : std::string();
    r.email = std::move(row.email);
    r.access = std::move(row.access);
    out.members.push_back(std::move(r));
  }

  for (PendingInvite& invite : admin.invites) {
    PendingInviteRecord r;
    r.id = invite.id.str();
    r.role = to_invite_role(invite.role);
    // The parts are added in a fixed order, and missing ones leave no separator behind: "Guest ·
    // Invited by Ann · 5 min ago" for an invitation without access text.
    r.detail = role_text(invite.role);
    if (!invite.access.empty()) {
      r.detail += kDot;
      r.detail += invite.access;
    }
    if (invite.invited_by) {
      r.detail += kDot;
      r.detail += "Invited by ";
      r.detail += first_word(*invite.invited_by);
    }
    const std::string sent = ago(invite.sent_at, now, zone);
    r.detail += kDot;
    // Depends on the exact text "Now" from `ago`, so the two must change together. Other texts are
    // lowercased to sit mid-line, as in "yesterday".
    r.detail += sent == "Now" ? std::string("just now") : ascii_lowercased(sent);
    // The same comparison as in `expiry`, so the flag and the text "Expired" agree.
    r.expired = invite.expires_at <= now;
    r.expires = expiry(invite, now, zone);
    r.email = std::move(invite.email);
    out.invites.push_back(std::move(r));
  }
  return out;
}

}  // namespace members

// ---------------------------------------------------------------------------------------------
// VuskClient

namespace {

// The parameters are taken by value because the coroutine outlives its caller's arguments; the
// shared pointer keeps `inner` alive across the wait for the server.
Task<Result<MembersAdminRecord>> members_admin_task(std::shared_ptr<Inner> inner, Uuid workspace) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(
      MembersAdmin answer,
      inner->api().get<MembersAdmin>(
          fmt::format("/v1/workspaces/{}/members-admin", workspace.str()), std::move(token)));
  std::vector<Member> members;
  {
    // Locked only after the server has answered, and released before the record is built, so the
    // cache is not held during the request.
    CacheLock store = inner->lock_store();
    VUSK_CO_TRY(members, store->all<Member>(workspace.str()));
  }
  const std::optional<Uuid> me = inner->user_id();
  co_return members::admin_record(std::move(answer), members, me, inner->now(), inner->zone());
}

}  // namespace

Op<MembersAdminRecord> VuskClient::membersAdmin(std::string workspaceId) const {
  return op<MembersAdminRecord>(
      *this,
      [workspaceId = std::move(workspaceId)](const VuskClient& self) -> Step<MembersAdminRecord> {
        // Parsed inside the step, so a malformed id is reported through the operation's own
        // result.
        VUSK_TRY(Uuid ws, parse_id(workspaceId));
        return run(self, members_admin_task, ws);
      });
}

Op<void> VuskClient::changeRole(std::string workspaceId, std::string userId,
                                InviteRole newRole) const {
  // The array's order is what the builder relies on: the user's id goes in second and comes back
  // as `id[1]`.
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(userId)},
                            [newRole](const auto& id) {
                              return ops::ChangeRole{.user_id = id[1], .role = to_role(newRole)};
                            });
}

Op<void> VuskClient::removeMember(std::string workspaceId, std::string userId) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(userId)},
                            [](const auto& id) { return ops::RemoveMember{.user_id = id[1]}; });
}

Op<void> VuskClient::resendInvite(std::string workspaceId, std::string inviteId) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(inviteId)},
                            [](const auto& id) { return ops::ResendInvite{.invite_id = id[1]}; });
}

Op<void> VuskClient::revokeInvite(std::string workspaceId, std::string inviteId) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(inviteId)},
                            [](const auto& id) { return ops::RevokeInvite{.invite_id = id[1]}; });
}

Op<void> VuskClient::setJoinLink(std::string workspaceId, bool enabled, bool reset) const {
  // The workspace is the only id, so the builder ignores its argument.
  return frame::admin_write(*this, std::array{std::move(workspaceId)},
                            [enabled, reset](const auto&) {
                              return ops::SetJoinLink{.enabled = enabled, .reset = reset};
                            });
}

Op<void> VuskClient::askAdmin(std::string workspaceId, std::string email, std::string kind,
                              std::string targetId) const {
  return frame::admin_write(
      *this, std::array{std::move(workspaceId), std::move(targetId)},
      [email = std::move(email), kind = std::move(kind)](const auto& id) mutable {
        // The request's own id is made when the builder runs. The captured strings are moved out,
        // which is why the lambda is `mutable` and can supply them only once.
        return ops::AskAdmin{.id = Uuid::new_v7(),
                             .email = std::move(email),
                             .target_kind = std::move(kind),
                             .target_id = id[1]};
      });
}

Op<void> VuskClient::resolveAccessRequest(std::string workspaceId, std::string id,
                                          std::string outcome) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(id)},
                            [outcome = std::move(outcome)](const auto& ids) mutable {
                              return ops::ResolveAccessRequest{.id = ids[1],
                                                               .outcome = std::move(outcome)};
                            });
}

}  // namespace vusk
