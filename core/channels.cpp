/*
 * Translates channel, role and notification values between the protocol and the app, works out a
 * channel's title and rights, and makes the writes for channels, invitations and statuses. A write
 * that should show at once changes a copy of the cached record, puts it in the cache as pending
 * and sends the matching mutation; leaving a channel and inviting people send mutations alone. Ids
 * are parsed and records read before anything is cached, so a refused write leaves the cache as it
 * was. Creating a channel or conversation makes its id here, which lets the caller have it as the
 * result.
 */
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/calendar_p.h"
#include "core/channels_p.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/issues_p.h"
#include "core/zone.h"

namespace vusk {

Role to_role(InviteRole role) {
  switch (role) {
    case InviteRole::member:
      return Role::member;
    case InviteRole::admin:
      return Role::admin;
    case InviteRole::guest:
      return Role::guest;
  }
  // A value that no case names ends here as a plain member. Leaving out `default` lets compilers
  // warn when an enumerator has no case.
  return Role::member;
}

// Not the inverse of to_role for every role: an invitation can't make an owner, so owner becomes
// admin and converting back gives admin.
InviteRole to_invite_role(Role role) {
  switch (role) {
    case Role::owner:
    case Role::admin:
      return InviteRole::admin;
    case Role::guest:
      return InviteRole::guest;
    case Role::member:
      return InviteRole::member;
  }
  return InviteRole::member;
}

NotifyLevel to_level(NotifyLevelRecord level) {
  switch (level) {
    case NotifyLevelRecord::all:
      return NotifyLevel::all;
    case NotifyLevelRecord::mentions:
      return NotifyLevel::mentions;
    case NotifyLevelRecord::nothing:
      return NotifyLevel::nothing;
  }
  // An unnamed value becomes `all`, so an unexpected level leads to more notifications rather than
  // to missed ones.
  return NotifyLevel::all;
}

NotifyLevelRecord to_record(NotifyLevel level) {
  switch (level) {
    case NotifyLevel::all:
      return NotifyLevelRecord::all;
    case NotifyLevel::mentions:
      return NotifyLevelRecord::mentions;
    case NotifyLevel::nothing:
      return NotifyLevelRecord::nothing;
  }
  return NotifyLevelRecord::all;
}

ChannelKindRecord to_record(ChannelKind kind) {
  switch (kind) {
    case ChannelKind::public_:
      return ChannelKindRecord::public_;
    case ChannelKind::private_:
      return ChannelKindRecord::private_;
    case ChannelKind::direct:
      return ChannelKindRecord::direct;
  }
  return ChannelKindRecord::public_;
}

namespace channels {

namespace {

constexpr std::string_view kSomeone = "Someone";

std::string name_of(const MemberNames& names, const Uuid& id) {
  auto it = names.find(id);
  return it == names.end() ? std::string(kSomeone) : it->second;
}

}  // namespace

// When a user id occurs twice, the later member's name wins.
MemberNames names(const std::vector<Member>& members) {
  MemberNames out;
  for (const Member& m : members) out.insert_or_assign(m.user_id, m.name);
  return out;
}

// A channel's title is its bare name, without the "#" that the calls' label adds. A conversation
// lists everyone but the person, sorted without regard to case: "bob" and "Ann" give "Ann, bob".
std::string title(const Channel& channel, const std::optional<Uuid>& me, const MemberNames& names) {
  if (channel.kind != ChannelKind::direct) return channel.name;

  std::vector<std::pair<std::string, std::string>> others;  // (sort key, name)
  for (const Uuid& id : channel.member_ids) {
    if (me && id == *me) continue;
    std::string name = name_of(names, id);
    // Both arguments may use `name`: std::move is only a cast, and the text is taken inside
    // emplace_back, after lowercased has made its key.
    others.emplace_back(lowercased(name), std::move(name));
  }
  // Nobody else is in the conversation, so the title is the person's own name with a mark. Without
  // a known person there is nobody to name, and the title is empty.
  if (others.empty()) return me ? name_of(names, *me) + " (you)" : std::string();

  // Sorted by the lowercased key alone. Names that differ only in case keep the order of the
  // channel's member list.
  std::stable_sort(others.begin(), others.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [key, name] : others) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// Reads the cached channel for the callers that go on to show or change it; patch_channel makes
// the same read with the word "channel" in place of "conversation".
Result<Channel> channel(Inner& inner, std::string_view id) {
  return stored<Channel>(inner, EntityKind::channel, id, "conversation");
}

ChannelInfo info(const Channel& channel, const std::optional<Uuid>& me,
                 const std::vector<Member>& members,
                 const std::optional<ChannelSettings>& settings) {
  const bool direct = channel.kind == ChannelKind::direct;
  // Whether the person is a guest of the workspace. An unknown person, or one missing from
  // `members`, counts as no guest.
  const bool guest = me && std::any_of(members.begin(), members.end(), [&](const Member& m) {
                       return m.user_id == *me && m.role == Role::guest;
                     });
  const auto& ids = channel.member_ids;

  ChannelInfo out;
  out.id = channel.id.str();
  out.title = title(channel, me, names(members));
  out.kind = to_record(channel.kind);
  out.memberIds.reserve(ids.size());
  for (const Uuid& id : ids) out.memberIds.push_back(id.str());
  out.canAddPeople = !direct && !guest;
  // Counts guests among the workspace's members whom the channel lists, so an id listed by the
  // channel but absent from `members` adds nothing. A channel that lists nobody has a count of 0.
  for (const Member& m : members) {
    if (m.role == Role::guest && std::find(ids.begin(), ids.end(), m.user_id) != ids.end()) {
      ++out.guestCount;
    }
  }
  // No stored settings read the same as a record with nothing chosen. The level then follows from
  // the channel's kind, and levelIsDefault tells the app that the person didn't pick it.
  const ChannelSettings chosen = settings.value_or(ChannelSettings{});
  out.level = to_record(chosen.level_in(channel.kind));
  out.levelIsDefault = !chosen.level.has_value();
  out.muted = chosen.muted;
  // Private channels can be left, and so can conversations of three or more. A conversation of
  // two, one with oneself and a public channel cannot.
  out.canLeave = channel.kind == ChannelKind::private_ || (direct && ids.size() > 2);
  // Only a conversation of exactly two has an "other" person: [A, me] and [me, A] both give A.
  // Without a known person the first one listed is taken.
  if (direct && ids.size() == 2) {
    if (!me || ids[0] != *me) {
      out.otherUserId = ids[0].str();
    } else if (ids[1] != *me) {
      out.otherUserId = ids[1].str();
    }
  }
  out.description = channel.description;
  if (channel.project_id) out.projectId = channel.project_id->str();
  return out;
}

// The name a new channel shows until the server's copy arrives: "  Big News " becomes "big-news".
// Each inner space turns into its own hyphen, so two in a row give two hyphens.
std::string local_name(std::string_view name) {
  std::string out = lowercased(trim_white_space(name));
  std::replace(out.begin(), out.end(), ' ', '-');
  return out;
}

// One form for a set of people, whatever order or repeats they came in: {B, A, B} becomes {A, B}.
// The sort must come first, because std::unique drops only neighbouring repeats.
std::vector<Uuid> conversation_key(std::vector<Uuid> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// `key` must come from conversation_key, since it is compared with a sorted list. The result
// points into `channels` and lasts only as long as that vector; null means no such conversation.
const Channel* find_conversation(const std::vector<Channel>& channels,
                                 const std::vector<Uuid>& key) {
  for (const Channel& c : channels) {
    // The size is compared first, so that only conversations of the right size are copied and
    // sorted.
    if (c.kind != ChannelKind::direct || c.member_ids.size() != key.size()) continue;
    std::vector<Uuid> sorted = c.member_ids;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == key) return &c;
  }
  return nullptr;
}

}  // namespace channels

namespace {

using session::signed_in;

// `cached_as` is the id text the record is kept under. A new channel uses its fresh id; a change
// to an existing one uses the text the channel was looked up by.
Result<ObjectWrite> channel_write(const Channel& c, std::string cached_as) {
  VUSK_TRY(json::Value value, ser(c));
  return ObjectWrite{EntityKind::channel, std::move(cached_as), std::move(value)};
}

// Pairs one changed channel with the one mutation that asks the server for the same change.
Result<frame::Write> one_channel(const Channel& c, std::string cached_as, Mutation mutation) {
  VUSK_TRY(ObjectWrite write, channel_write(c, std::move(cached_as)));
  frame::Write out;
  out.objects.push_back(std::move(write));
  out.mutations.push_back(std::move(mutation));
  return out;
}

// The local part shared by the description and the project: the ids, the channel (by the
// kind's word when it is not cached), the change and one update_channel.
template <class Apply>
Step<void> patch_channel(const VuskClient& self, const std::string& workspace_id,
                         const std::string& channel_id, ChannelPatch patch, Apply apply) {
  VUSK_TRY(const Uuid ws, parse_id(workspace_id));
  VUSK_TRY(const Uuid id, parse_id(channel_id));
  VUSK_TRY(Channel c, stored<Channel>(*inner_of(self), EntityKind::channel, channel_id, "channel"));
  // `apply` must make the same change to the copy that `patch` describes. Otherwise the app would
  // show one thing while the server is asked for another.
  apply(c);
  VUSK_TRY(frame::Write write,
           one_channel(c, channel_id, ops::UpdateChannel{.id = id, .patch = std::move(patch)}));
  return frame::detail::send_optimistically(self, ws, std::move(write));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

Result<ChannelInfo> VuskClient::channelInfo(std::string_view workspaceId,
                                            std::string_view channelId) const {
  VUSK_TRY(const Channel c, channels::channel(*inner_, channelId));
  const std::optional<Uuid> me = inner_->user_id();
  // Declared outside the block so that the lock is held for the read alone and is free again
  // before the result is checked.
  Result<std::shared_ptr<const std::vector<Member>>> members;
  {
    CacheLock store = inner_->lock_store();
    members = store->shared_all<Member>(workspaceId);
  }
  if (!members) return std::unexpected(std::move(members).error());
  Result<std::optional<ChannelSettings>> settings;
  {
    CacheLock store = inner_->lock_store();
    // Settings are stored under the channel's id, the way setChannelSettings writes them. Having
    // none is normal and leads to the defaults in channels::info; only a failed read is an error.
    settings = store->get<ChannelSettings>(channelId);
  }
  if (!settings) return std::unexpected(std::move(settings).error());
  return channels::info(c, me, **members, *settings);
}

bool VuskClient::isOnline(std::string_view userId) const {
  const auto id = Uuid::parse(userId);
  // The answer has no room for an error, so text that isn't an id simply counts as not online.
  if (!id) return false;
  return inner_->with_online(
      [&](const std::unordered_set<Uuid>& set) { return set.contains(*id); });
}

// ---------------------------------------------------------------------------------------------
// Channel writes

Op<std::string> VuskClient::createChannel(std::string workspaceId, std::string name, bool isPrivate,
                                          std::vector<std::string> memberIds,
                                          std::string description,
                                          std::optional<std::string> projectId) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), name = std::move(name), isPrivate,
       memberIds = std::move(memberIds), description = std::move(description),
       projectId = std::move(projectId)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        // Absent or empty text means no project; other text has to be an id.
        VUSK_TRY(const std::optional<Uuid> project, opt_id(projectId));
        const std::string about(trim_white_space(description));
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        VUSK_TRY(const std::vector<Uuid> members, parse_ids(memberIds));
        // Made on this device so that the cached copy, the mutation and the returned text all
        // carry the same id, without waiting for the server to assign one.
        const Uuid id = Uuid::new_v7();

        Channel c;
        c.id = id;
        c.workspace_id = ws;
        // Only the cached copy gets the reshaped name. The mutation below carries the name as
        // typed.
        c.name = channels::local_name(name);
        c.kind = isPrivate ? ChannelKind::private_ : ChannelKind::public_;
        // Everyone may read a public channel: it lists nobody.
        if (isPrivate) {
          // The creator comes first and is skipped in the loop, so passing one's own id among the
          // members doesn't list it twice.
          c.member_ids.push_back(me);
          for (const Uuid& m : members) {
            if (m != me) c.member_ids.push_back(m);
          }
        }
        c.description = about;
        c.project_id = project;

        VUSK_TRY(ObjectWrite write, channel_write(c, id.str()));
        // The channel enters the cache here, after every check has passed. `pending` goes on to
        // the task, which ties the cached copy to the outcome of the request.
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, {std::move(write)}));
        // The members go out as the caller gave them, without the creator being added, and also
        // for a public channel, whose cached copy lists nobody.
        std::vector<Mutation> mutations{ops::CreateChannel{.id = id,
                                                           .name = name,
                                                           .is_private = isPrivate,
                                                           .member_ids = members,
                                                           .description = about,
                                                           .project_id = project}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<std::string> VuskClient::openDm(std::string workspaceId,
                                   std::vector<std::string> memberIds) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId),
       memberIds = std::move(memberIds)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        VUSK_TRY(std::vector<Uuid> ids, parse_ids(memberIds));
        // The person always belongs to the key. Passing one's own id as well does no harm, as
        // conversation_key drops repeats; an empty list gives the conversation with oneself.
        ids.push_back(me);
        const std::vector<Uuid> key = channels::conversation_key(std::move(ids));

        Result<std::vector<Channel>> all;
        {
          CacheLock store = inner_of(self)->lock_store();
          all = store->all<Channel>(workspaceId);
        }
        if (!all) return std::unexpected(std::move(all).error());
        // An existing conversation of exactly these people is returned at once, with no cache
        // write and no request. This keeps a second openDm from starting a duplicate of one
        // already cached.
        if (const Channel* found = channels::find_conversation(*all, key)) {
          return Result<std::string>(found->id.str());
        }

        const Uuid id = Uuid::new_v7();
        Channel c;
        c.id = id;
        c.workspace_id = ws;
        c.kind = ChannelKind::direct;
        // Kept in sorted order, so the members of a new conversation are listed by id and not as
        // the caller passed them.
        c.member_ids = key;
        std::vector<Uuid> others;
        // The mutation names only the other people, while the cached copy lists the person too.
        // For a conversation with oneself the list sent is empty.
        for (const Uuid& m : key) {
          if (m != me) others.push_back(m);
        }
        VUSK_TRY(ObjectWrite write, channel_write(c, id.str()));
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, {std::move(write)}));
        std::vector<Mutation> mutations{
            ops::CreateDirect{.id = id, .member_ids = std::move(others)}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::leaveChannel(std::string workspaceId, std::string channelId) const {
  // The channel changes with the catch-up after the server's answer, not before.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(channelId)}, [](const auto& id) {
        return frame::Write{.objects = {}, .mutations = {ops::LeaveChannel{.channel_id = id[1]}}};
      });
}

Op<void> VuskClient::addChannelMembers(std::string workspaceId, std::string channelId,
                                       std::vector<std::string> userIds) const {
  // `channelId` is copied into the array, not moved, because the lambda needs it too: it looks the
  // channel up by that text, while `id` holds only parsed ids.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), channelId},
      [channelId, userIds = std::move(userIds)](const VuskClient& self,
                                                const auto& id) -> Result<frame::Write> {
        VUSK_TRY(const std::vector<Uuid> users, parse_ids(userIds));
        VUSK_TRY(Channel c, channels::channel(*inner_of(self), channelId));
        // The cached copy gains only people it doesn't list yet, but the mutation sends them all.
        // With [A, B] cached and [B, C] passed, the copy becomes [A, B, C] and [B, C] is sent.
        for (const Uuid& u : users) {
          if (std::find(c.member_ids.begin(), c.member_ids.end(), u) == c.member_ids.end()) {
            c.member_ids.push_back(u);
          }
        }
        return one_channel(c, channelId,
                           ops::AddChannelMembers{.channel_id = id[1], .user_ids = users});
      });
}

Op<void> VuskClient::removeChannelMember(std::string workspaceId, std::string channelId,
                                         std::string userId) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), channelId, std::move(userId)},
      [channelId](const VuskClient& self, const auto& id) -> Result<frame::Write> {
        // The channel has to be cached: without a record to change, the operation ends here and no
        // request is made.
        VUSK_TRY(Channel c, channels::channel(*inner_of(self), channelId));
        // Sent also when the person is not a member: the server has the last word.
        std::erase(c.member_ids, id[2]);
        return one_channel(c, channelId,
                           ops::RemoveChannelMember{.channel_id = id[1], .user_id = id[2]});
      });
}

Op<void> VuskClient::setChannelDescription(std::string workspaceId, std::string channelId,
                                           std::string description) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId), channelId = std::move(channelId),
                   description = std::move(description)](const VuskClient& self) -> Step<void> {
                    // Trimmed once and used for both the patch and the cached copy, so the two
                    // agree. Text of nothing but white space becomes an empty description.
                    std::string about(trim_white_space(description));
                    ChannelPatch patch{.description = about};
                    // Capturing by reference works because patch_channel calls this before it
                    // returns, while `about` still exists.
                    return patch_channel(self, workspaceId, channelId, std::move(patch),
                                         [&about](Channel& c) { c.description = about; });
                  });
}

Op<void> VuskClient::setChannelProject(std::string workspaceId, std::string channelId,
                                       std::optional<std::string> projectId) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId), channelId = std::move(channelId),
                   projectId = std::move(projectId)](const VuskClient& self) -> Step<void> {
                    // Parsed before the patch is built, so a bad project id stops the write. No
                    // project id at all is a valid request: it takes the channel out of its
                    // project.
                    std::optional<Uuid> project;
                    if (projectId) {
                      VUSK_TRY(project, parse_id(*projectId));
                    }
                    ChannelPatch patch;
                    if (project) {
                      patch.project_id = *project;
                    } else {
                      // Removing the project has to be said outright. A field the patch doesn't
                      // mention, like project_id in a description change, is left as it is.
                      patch.project_id.clear();
                    }
                    return patch_channel(self, workspaceId, channelId, std::move(patch),
                                         [&project](Channel& c) { c.project_id = project; });
                  });
}

Op<void> VuskClient::setChannelSettings(std::string workspaceId, std::string channelId,
                                        std::optional<NotifyLevelRecord> level, bool muted) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(channelId)},
      [level, muted](const VuskClient& self, const auto& id) -> Result<frame::Write> {
        // Notification settings belong to one person, so this write needs someone signed in,
        // unlike the changes to the channel itself.
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        // Stays empty when no level is passed, which drops an earlier choice; channelInfo then
        // reports the default for the channel's kind.
        std::optional<NotifyLevel> chosen;
        if (level) chosen = to_level(*level);
        // The whole record is replaced, so a caller that changes only `muted` must pass the
        // current level along, and the other way round. Its own id is the channel's id, which is
        // what lets channelInfo find it.
        const ChannelSettings settings{.id = id[1],
                                       .workspace_id = id[0],
                                       .user_id = me,
                                       .channel_id = id[1],
                                       .level = chosen,
                                       .muted = muted};
        VUSK_TRY(json::Value value, ser(settings));
        // Under the channel's canonical id: the server's copy comes back under that text, and a
        // copy under another spelling would stay pending beside it for good.
        frame::Write out;
        out.objects.push_back({EntityKind::channel_settings, id[1].str(), std::move(value)});
        out.mutations.push_back(
            ops::SetChannelSettings{.channel_id = id[1], .level = chosen, .muted = muted});
        return out;
      });
}

// ---------------------------------------------------------------------------------------------
// Invitations and status

Op<void> VuskClient::inviteMembers(std::string workspaceId, std::vector<std::string> emails,
                                   InviteRole role, std::vector<std::string> channelIds,
                                   std::vector<std::string> projectIds,
                                   std::vector<std::string> pageIds, std::string note) const {
  return op<void>(
      *this,
      [workspaceId = std::move(workspaceId), emails = std::move(emails), role,
       channelIds = std::move(channelIds), projectIds = std::move(projectIds),
       pageIds = std::move(pageIds), note = std::move(note)](const VuskClient& self) -> Step<void> {
        // Every id is parsed before the first invitation is built, so one bad id among the
        // channels, projects or pages means that nobody is invited.
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const std::vector<Uuid> channel_list, parse_ids(channelIds));
        VUSK_TRY(const std::vector<Uuid> project_list, parse_ids(projectIds));
        VUSK_TRY(const std::vector<Uuid> page_list, parse_ids(pageIds));
        std::vector<Mutation> mutations;
        mutations.reserve(emails.size());
        // One mutation for each address, as typed: nothing is trimmed, and an address given twice
        // is sent twice. All invitations carry the same role, note and lists and go out in a
        // single run.
        for (const std::string& email : emails) {
          mutations.push_back(ops::InviteMember{.email = email,
                                                .name = {},
                                                .role = to_role(role),
                                                .channel_ids = channel_list,
                                                .project_ids = project_list,
                                                .page_ids = page_list,
                                                .note = note});
        }
        // Sent even without an address: the request and its catch-up are the operation.
        return run(self, mutate, ws, std::move(mutations));
      });
}

Op<void> VuskClient::setStatus(std::string workspaceId, std::string emoji, std::string text,
                               std::optional<std::int64_t> clearAt, bool pause) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [emoji = std::move(emoji), text = std::move(text), clearAt, pause](
          const VuskClient& self, const auto& id) -> Result<frame::Write> {
        Inner& inner = *inner_of(self);
        VUSK_TRY(const Uuid me, signed_in(inner));
        // Blank text counts as not given, so passing white space for both emoji and text clears
        // the status.
        const auto given = [](std::string_view t) -> std::optional<std::string> {
          const std::string_view trimmed = trim_white_space(t);
          if (trimmed.empty()) return std::nullopt;
          return std::string(trimmed);
        };
        ops::SetStatus status{.emoji = given(emoji), .text = given(text)};
        // A clear time and a pause have meaning only beside an emoji or a text. When the status is
        // being cleared both arguments are ignored.
        if (status.emoji || status.text) {
          // A time that DateTime can't hold is dropped and the status is set without a clear time,
          // whereas joinMeeting refuses such a time.
          if (clearAt && representable(*clearAt)) {
            status.clear_at = DateTime::from_unix_seconds(*clearAt);
          }
          status.pause = pause;
        }

        Result<std::vector<Member>> members;
        {
          CacheLock store = inner.lock_store();
          // Takes a copy of the members rather than the shared list, because the person's own
          // record is changed below.
          members = store->all<Member>(id[0].str());
        }
        if (!members) return std::unexpected(std::move(members).error());
        frame::Write out;
        const auto mine = std::find_if(members->begin(), members->end(),
                                       [&](const Member& m) { return m.user_id == me; });
        // Without a cached record of the person nothing shows early, but the status is still sent.
        if (mine != members->end()) {
          // Copied, not moved, since the mutation below still needs the same values. All four
          // fields are overwritten, so nothing of an earlier status is left behind.
          mine->status_emoji = status.emoji;
          mine->status_text = status.text;
          mine->status_clear_at = status.clear_at;
          mine->status_pause = status.pause;
          VUSK_TRY(json::Value value, ser(*mine));
          // Kept under the membership's own id, which is a different field from the user id it was
          // found by.
          out.objects.push_back({EntityKind::member, mine->id.str(), std::move(value)});
        }
        // Moved only now, after the last use of `status` for the cached copy.
        out.mutations.push_back(std::move(status));
        return out;
      });
}

}  // namespace vusk
