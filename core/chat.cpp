/*
 * Turns cached messages and members into the records a screen shows, and carries out message
 * changes as a local cache write paired with a mutation for the server. Reads copy rows out of the
 * store under its lock and let go of it before building records, because that step locks the store
 * again to get the workspace's people. Those people are gathered once and kept in the store's memo
 * until the member list is replaced. Edits, deletions, reactions and pins load the cached message,
 * change the copy and hand both halves to a shared optimistic helper; sending builds its own
 * writes, since a reply also changes its root.
 */
#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/channels_p.h"
#include "core/chat_p.h"
#include "core/engine/files.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/issues_p.h"
#include "core/zone.h"

namespace vusk {

namespace chat {

namespace {

constexpr std::string_view kSomeone = "Someone";

// An absent id is in no list, so with nobody signed in neither `mine` nor `mentionsMe` can come
// out true.
bool contains(const std::vector<Uuid>& ids, const std::optional<Uuid>& id) {
  return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

}  // namespace

// Falls back instead of failing, so a reaction or pin by a person missing from the member list
// still shows a name.
std::string People::name_of(const Uuid& user) const {
  const auto it = names.find(user);
  return it == names.end() ? std::string(kSomeone) : it->second;
}

// Guest ids are gathered into a set so that `record` can tell a guest author without searching the
// member list for each message.
People people_of(const std::vector<Member>& members) {
  People out;
  out.names = channels::names(members);
  for (const Member& m : members) {
    if (m.role == Role::guest) out.guests.insert(m.user_id);
  }
  return out;
}

namespace {

struct PeopleMemo {
  struct Entry {
    // Holding the list here keeps it alive, so a later list can't be given the same address and
    // pass for this one in the comparison.
    std::shared_ptr<const std::vector<Member>> members;  // what `people` was gathered from
    std::shared_ptr<const People> people;
  };
  std::unordered_map<std::string, Entry> by_workspace;
};

}  // namespace

// A failed member read gives an empty People, so messages still show, with fallback names. The
// result is shared: a caller may keep using it after the lock is gone or the memo entry has been
// replaced.
std::shared_ptr<const People> people(Inner& inner, std::string_view workspace_id) {
  static const auto nobody = std::make_shared<const People>();
  CacheLock store = inner.lock_store();
  const auto members = store->shared_all<Member>(workspace_id);
  if (!members) return nobody;
  auto& entry = store->memo<PeopleMemo>().by_workspace[std::string(workspace_id)];
  // Compares the list pointers, not their contents: a hit costs no walk over the members, and a
  // new list is gathered again even if it holds the same people.
  if (entry.people && entry.members == *members) return entry.people;
  entry = {*members, std::make_shared<const People>(people_of(**members))};
  return entry.people;
}

Result<Message> message(Inner& inner, std::string_view id) {
  return stored<Message>(inner, EntityKind::message, id, "message");
}

std::int64_t millis(const DateTime& t) { return t.unix_millis(); }

// The author's name is the one stored in the message, while the guest flag and the names of
// reactors and of the pinner are looked up in `people`.
MessageRecord record(const Message& m, bool pending, const std::optional<Uuid>& me,
                     const People& people) {
  MessageRecord r;
  r.id = m.id.str();
  r.channelId = m.channel_id.str();
  if (m.parent_id) r.parentId = m.parent_id->str();
  r.authorId = m.author_id.str();
  r.authorName = m.author_name;
  r.authorIsGuest = people.guests.contains(m.author_id);
  r.body = m.body;
  r.createdAtMs = millis(m.created_at);
  r.edited = m.edited_at.has_value();
  r.deleted = m.deleted;
  r.pending = pending;
  r.replyCount = m.reply_count;
  if (m.last_reply_at) r.lastReplyAtMs = millis(*m.last_reply_at);
  r.reactions.reserve(m.reactions.size());
  for (const Reaction& reaction : m.reactions) {
    ReactionRecord rr;
    rr.emoji = reaction.emoji;
    // Count and names both come from `user_ids`, so they agree in length and the names keep the
    // stored order.
    rr.count = static_cast<std::uint32_t>(reaction.user_ids.size());
    rr.mine = contains(reaction.user_ids, me);
    rr.people.reserve(reaction.user_ids.size());
    for (const Uuid& user : reaction.user_ids) rr.people.push_back(people.name_of(user));
    r.reactions.push_back(std::move(rr));
  }
  r.mentionsMe = contains(m.mentions, me);
  r.isMine = me && *me == m.author_id;
  r.attachments.reserve(m.attachments.size());
  for (const Attachment& a : m.attachments) r.attachments.push_back(to_attachment_record(a));
  if (m.pinned_by) r.pinnedByName = people.name_of(*m.pinned_by);
  return r;
}

std::vector<MessageRecord> records(Inner& inner, std::string_view workspace_id,
                                   const std::vector<WithPending<Message>>& rows) {
  const std::optional<Uuid> me = inner.user_id();
  // Fetched once for the whole batch; the local pointer keeps the names alive while the rows are
  // converted.
  const auto everyone = people(inner, workspace_id);
  std::vector<MessageRecord> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(record(row.record, row.pending, me, *everyone));
  return out;
}

// Newest pin first. Pins without a time go last, and ties keep their incoming order: times 10,
// none, 30 come out as 30, 10, none. Deleted messages are dropped even if they still carry a pin.
std::vector<WithPending<Message>> pinned_order(std::vector<Message> messages) {
  std::vector<WithPending<Message>> out;
  for (Message& m : messages) {
    if (m.pinned_by && !m.deleted) out.push_back({std::move(m), false});
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    const auto& x = a.record.pinned_at;
    const auto& y = b.record.pinned_at;
    if (x && y) return *x > *y;
    // Two missing times compare false both ways and so count as equal, which the strict ordering
    // required by the sort depends on.
    return x.has_value() && !y.has_value();
  });
  return out;
}

// With a reaction held by A alone, a toggle by B gives A, B; a second toggle by B gives A again; a
// toggle by A then removes the whole entry. An emoji not yet present starts a new entry at the
// end.
void toggle_reaction(std::vector<Reaction>& reactions, std::string_view emoji, const Uuid& me) {
  const auto found = std::find_if(reactions.begin(), reactions.end(),
                                  [&](const Reaction& r) { return r.emoji == emoji; });
  if (found == reactions.end()) {
    reactions.push_back({std::string(emoji), {me}});
    return;
  }
  auto& users = found->user_ids;
  const auto mine = std::find(users.begin(), users.end(), me);
  if (mine == users.end()) {
    users.push_back(me);
    return;
  }
  users.erase(mine);
  // A reaction with no users would show a count of 0. This has to stay last: erasing the entry
  // invalidates `found` and `users`.
  if (users.empty()) reactions.erase(found);
}

namespace {

// The members by lower-cased name, byte by byte, where they are; equal names keep their order.
std::vector<const Member*> by_name(const std::vector<Member>& members) {
  // Each name is lower-cased once here rather than at every comparison. The pointers lead into
  // `members`, so that vector must outlive the result and stay unchanged.
  std::vector<std::pair<std::string, const Member*>> keyed;
  keyed.reserve(members.size());
  for (const Member& m : members) keyed.emplace_back(lowercased(m.name), &m);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Member*> out;
  out.reserve(keyed.size());
  for (const auto& [key, m] : keyed) out.push_back(m);
  return out;
}

}  // namespace

// The end time itself is already past: with a clear time of 100 the status counts at 99 but not at
// 100. Without a clear time it holds indefinitely.
bool status_current(const Member& member, DateTime now) {
  return !member.status_clear_at || *member.status_clear_at > now;
}

MemberRecord member_record(const Member& m, const std::optional<Uuid>& me, bool online,
                           DateTime now, const Date& today) {
  MemberRecord r;
  r.userId = m.user_id.str();
  r.name = m.name;
  // An expired status may still be in the cache; skipping all the status fields together leaves
  // them at their defaults, so no stale text or pause shows.
  if (status_current(m, now)) {
    r.statusEmoji = m.status_emoji;
    r.statusText = m.status_text;
    if (m.status_clear_at) r.statusClearAt = m.status_clear_at->seconds;
    r.statusPause = m.status_pause;
  }
  r.online = online;
  r.isMe = me && *me == m.user_id;
  r.isGuest = m.role == Role::guest;
  r.fullName = m.full_name;
  r.email = m.email;
  r.phone = m.phone;
  r.timeZone = m.time_zone;
  if (m.avatar_id) r.avatarId = m.avatar_id->str();
  // The last day counts as away: an absence ending today is shown, one that ended yesterday is
  // not.
  if (m.out_of_office && m.out_of_office->ends_on >= today) {
    r.outOfOffice = OutOfOfficeRecord::from(*m.out_of_office, today);
  }
  return r;
}

// Builds a second vector because `by_name` returns pointers into `members`; writing the sorted
// order in place would overwrite entries still to be read.
void sort_by_name(std::vector<Member>& members) {
  std::vector<Member> sorted;
  sorted.reserve(members.size());
  for (const Member* m : by_name(members)) sorted.push_back(*m);
  members = std::move(sorted);
}

}  // namespace chat

namespace {

// Carries the whole message rather than the changed fields, so callers start from the cached copy
// to keep the rest.
Result<ObjectWrite> message_write(const Message& m) {
  VUSK_TRY(json::Value value, ser(m));
  return ObjectWrite{EntityKind::message, m.id.str(), std::move(value)};
}

// The message as the write's one local change, cached under the text it was found by.
Result<frame::Write> one_message(const Message& m, Mutation mutation) {
  VUSK_TRY(ObjectWrite write, message_write(m));
  frame::Write out;
  out.objects.push_back(std::move(write));
  out.mutations.push_back(std::move(mutation));
  return out;
}

using session::signed_in;

// The day the client's zone shows at `now`; the UTC day where the zone has none.
Date today_at(const Zone& zone, const DateTime& now) {
  // Rounds down, not towards zero: 90,000 seconds is day 1, and -1 second is day -1, where plain
  // division would say day 0.
  return zone.local_days(now.seconds).value_or(Date::from_days(floor_div(now.seconds, 86'400)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

Result<std::vector<MessageRecord>> VuskClient::messages(std::string_view workspaceId,
                                                        std::string_view channelId,
                                                        std::uint32_t limit) const {
  Result<std::vector<WithPending<Message>>> rows;
  {
    CacheLock store = inner_->lock_store();
    rows = store->channel_messages(channelId, limit);
  }
  if (!rows) return std::unexpected(std::move(rows).error());
  return chat::records(*inner_, workspaceId, *rows);
}

// The root comes first, then the replies in the store's order. A root that can't be loaded fails
// the call before the replies are read.
Result<std::vector<MessageRecord>> VuskClient::thread(std::string_view workspaceId,
                                                      std::string_view parentId) const {
  VUSK_TRY(Message first, chat::message(*inner_, parentId));
  Result<std::vector<WithPending<Message>>> replies;
  {
    CacheLock store = inner_->lock_store();
    replies = store->replies(parentId);
  }
  if (!replies) return std::unexpected(std::move(replies).error());
  std::vector<WithPending<Message>> rows;
  rows.reserve(replies->size() + 1);
  rows.push_back({std::move(first), false});
  for (auto& reply : *replies) rows.push_back(std::move(reply));
  return chat::records(*inner_, workspaceId, rows);
}

Result<std::vector<MessageRecord>> VuskClient::pinned(std::string_view workspaceId,
                                                      std::string_view channelId) const {
  Result<std::vector<Message>> all;
  {
    CacheLock store = inner_->lock_store();
    all = store->pinned_messages(channelId);
  }
  if (!all) return std::unexpected(std::move(all).error());
  return chat::records(*inner_, workspaceId, chat::pinned_order(std::move(*all)));
}

Result<std::vector<MemberRecord>> VuskClient::members(std::string_view workspaceId) const {
  Result<std::shared_ptr<const std::vector<Member>>> members;
  {
    CacheLock store = inner_->lock_store();
    members = store->shared_all<Member>(workspaceId);
  }
  if (!members) return std::unexpected(std::move(members).error());
  // These point into the shared list, which `members` keeps alive after the lock is released.
  const std::vector<const Member*> sorted = chat::by_name(**members);
  const std::optional<Uuid> me = inner_->user_id();
  // Copies the set out, so the lookups below work on one unchanging picture of who is online.
  const auto online = inner_->with_online([](const std::unordered_set<Uuid>& set) { return set; });
  // Read once, so every member's status and absence is judged at the same moment.
  const DateTime at = now();
  const Date today = today_at(zone(), at);
  std::vector<MemberRecord> out;
  out.reserve(sorted.size());
  for (const Member* m : sorted) {
    out.push_back(chat::member_record(*m, me, online.contains(m->user_id), at, today));
  }
  return out;
}

// False also covers nobody signed in, a failed member read and a person not in the list, so it
// doesn't prove that the role is a lesser one.
bool VuskClient::isAdmin(std::string_view workspaceId) const {
  const std::optional<Uuid> me = inner_->user_id();
  if (!me) return false;
  Result<std::shared_ptr<const std::vector<Member>>> members;
  {
    CacheLock store = inner_->lock_store();
    members = store->shared_all<Member>(workspaceId);
  }
  if (!members) return false;
  return std::any_of((*members)->begin(), (*members)->end(),
                     [&](const Member& m) { return m.user_id == *me && is_admin(m.role); });
}

// ---------------------------------------------------------------------------------------------
// Writing

Op<std::string> VuskClient::sendMessage(std::string workspaceId, std::string channelId,
                                        std::optional<std::string> parentId, std::string body,
                                        std::vector<AttachmentRecord> attachments) const {
  // Ids, sign-in, text and attachments are all checked before the cache is touched, so refused
  // input leaves no trace on the device.
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), channelId = std::move(channelId),
       parentId = std::move(parentId), body = std::move(body),
       attachments = std::move(attachments)](const VuskClient& self) -> Step<std::string> {
        Inner& inner = *inner_of(self);
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid channel, parse_id(channelId));
        std::optional<Uuid> parent;
        if (parentId) {
          VUSK_TRY(parent, parse_id(*parentId));
        }
        VUSK_TRY(const Uuid me, signed_in(inner));
        const std::string text(trim_white_space(body));
        // Tested after trimming: a body of blanks alone is refused, but with an attachment it goes
        // out as an empty text.
        if (text.empty() && attachments.empty()) {
          return std::unexpected(CoreError::Invalid{"a message can't be empty"});
        }
        VUSK_TRY(std::vector<Attachment> files, to_attachments(attachments));

        // Made on the device, so the cached message, the mutation and the value handed on at the
        // end all name the same message before the server has answered.
        const Uuid id = Uuid::new_v7();
        const DateTime now = inner.now();
        const auto everyone = chat::people(inner, ws.str());
        const auto mine = everyone->names.find(me);

        Message m;
        m.id = id;
        m.workspace_id = ws;
        m.channel_id = channel;
        m.parent_id = parent;
        m.author_id = me;
        // Left empty when the person isn't in the member list; the fallback name is not stored in
        // the message.
        m.author_name = mine == everyone->names.end() ? std::string() : mine->second;
        m.body = text;
        m.created_at = now;
        m.attachments = files;

        std::vector<ObjectWrite> writes;
        VUSK_TRY(ObjectWrite reply, message_write(m));
        writes.push_back(std::move(reply));
        // A reply also changes its root: a count of 2 becomes 3, and the last reply time equals
        // the new message's own. If the root can't be loaded, the send fails with nothing written.
        if (parent) {
          VUSK_TRY(Message first, chat::message(inner, parent->str()));
          first.reply_count += 1;
          first.last_reply_at = now;
          VUSK_TRY(ObjectWrite root, message_write(first));
          writes.push_back(std::move(root));
        }

        // The mutation refers to attachments by id alone, while the cached message holds them in
        // full.
        std::vector<Uuid> file_ids;
        file_ids.reserve(files.size());
        for (const Attachment& a : files) file_ids.push_back(a.id);
        std::vector<Mutation> mutations{ops::SendMessage{.id = id,
                                                         .channel_id = channel,
                                                         .parent_id = parent,
                                                         .body = text,
                                                         .attachments = std::move(file_ids)}};
        // Reply and root go into the cache in one call, and before the send: if this fails, no
        // mutation goes out.
        VUSK_TRY(PendingWrite pending, optimistic_local(inner, ws, std::move(writes)));
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::editMessage(std::string workspaceId, std::string messageId,
                                 std::string body) const {
  // `messageId` is copied, not moved, because it is needed twice: as text to find the cached
  // message, and in the array that comes back as `id`, with the workspace at 0 and the message at
  // 1.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), messageId},
      [messageId, body = std::move(body)](const VuskClient& self,
                                          const auto& id) -> Result<frame::Write> {
        VUSK_TRY(Message m, chat::message(*inner_of(self), messageId));
        m.body = std::string(trim_white_space(body));
        // Having a time here is what makes `record` report the message as edited.
        m.edited_at = inner_of(self)->now();
        // The server keeps the text as sent; the cached copy shows it trimmed until then.
        return one_message(m, ops::EditMessage{.id = id[1], .body = body});
      });
}

Op<void> VuskClient::deleteMessage(std::string workspaceId, std::string messageId) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), messageId},
      [messageId](const VuskClient& self, const auto& id) -> Result<frame::Write> {
        VUSK_TRY(Message m, chat::message(*inner_of(self), messageId));
        // The row stays, with its author, time and reply count, but loses its content. Dropping
        // the pin fields as well means the cached copy no longer counts as pinned.
        m.deleted = true;
        m.body.clear();
        m.reactions.clear();
        m.attachments.clear();
        m.pinned_by.reset();
        m.pinned_at.reset();
        return one_message(m, ops::DeleteMessage{.id = id[1]});
      });
}

Op<void> VuskClient::toggleReaction(std::string workspaceId, std::string messageId,
                                    std::string emoji) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), messageId},
      [messageId, emoji = std::move(emoji)](const VuskClient& self,
                                            const auto& id) -> Result<frame::Write> {
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        VUSK_TRY(Message m, chat::message(*inner_of(self), messageId));
        // Whether this adds or removes is decided from the cached copy; the mutation names just
        // the emoji.
        chat::toggle_reaction(m.reactions, emoji, me);
        return one_message(m, ops::ToggleReaction{.message_id = id[1], .emoji = emoji});
      });
}

Op<void> VuskClient::togglePin(std::string workspaceId, std::string messageId) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), messageId},
      [messageId](const VuskClient& self, const auto& id) -> Result<frame::Write> {
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        VUSK_TRY(Message m, chat::message(*inner_of(self), messageId));
        // Whoever set the pin, a toggle removes it: if A pinned the message, B's toggle unpins it
        // rather than making B the pinner. Person and time are set and cleared together, as
        // `pinned_order` selects by one and sorts by the other.
        if (m.pinned_by) {
          m.pinned_by.reset();
          m.pinned_at.reset();
        } else {
          m.pinned_by = me;
          m.pinned_at = inner_of(self)->now();
        }
        return one_message(m, ops::TogglePin{.message_id = id[1]});
      });
}

Op<void> VuskClient::markRead(std::string workspaceId, std::string channelId) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), channelId},
      [channelId](const VuskClient& self, const auto& id) -> Result<frame::Write> {
        Inner& inner = *inner_of(self);
        VUSK_TRY(const Uuid me, signed_in(inner));
        Result<std::optional<std::string>> latest;
        {
          CacheLock store = inner.lock_store();
          latest = store->latest_message_id(channelId);
        }
        if (!latest) return std::unexpected(std::move(latest).error());
        // Nothing confirmed to read yet: nothing to write or send.
        if (!*latest) return frame::Write{};
        // The store gives just the id, but the read mark is a time, so the message itself is
        // needed for `created_at`.
        VUSK_TRY(const Message read_to, chat::message(inner, **latest));

        Result<std::optional<ReadState>> mark;
        {
          CacheLock store = inner.lock_store();
          mark = store->get<ReadState>(channelId);
        }
        if (!mark) return std::unexpected(std::move(mark).error());
        // The mark only moves forward. With a mark at 500, a latest message at 400 or 500 yields
        // an empty write, and one at 600 moves the mark to 600. Calling this again with nothing
        // new therefore sends nothing.
        if (*mark && (*mark)->last_read_at >= read_to.created_at) return frame::Write{};

        // The channel's id doubles as the record's own id, so there is one read mark per channel
        // and the next call finds it by `channelId`.
        const ReadState state{.id = id[1],
                              .workspace_id = id[0],
                              .user_id = me,
                              .channel_id = id[1],
                              .last_read_at = read_to.created_at};
        VUSK_TRY(json::Value value, ser(state));
        frame::Write out;
        out.objects.push_back({EntityKind::read_state, channelId, std::move(value)});
        // The server is told which message was read up to, while the cache keeps that message's
        // time.
        out.mutations.push_back(ops::MarkRead{.channel_id = id[1], .message_id = read_to.id});
        return out;
      });
}

}  // namespace vusk
