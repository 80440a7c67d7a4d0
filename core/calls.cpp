/*
 * Builds the call records the app shows from the cache and from join answers, and sends the
 * requests that join or leave a call. The reading methods take the calls out under the cache lock,
 * release it, and only then build records, because building one takes the lock again for names,
 * channels and events. A join posts its request and turns the answered call into a record by the
 * same route as a cached one. Names and channels are kept in a memo inside the store, shared by
 * the records of a workspace until either list changes.
 */
#include "protocol/sync/calls.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/calls_p.h"
#include "core/channels_p.h"
#include "core/engine/frame.h"
#include "core/zone.h"

namespace vusk {

namespace calls {

namespace {

constexpr std::string_view kSomeone = "Someone";

std::string name_of(const Names& names, const Uuid& user) {
  const auto it = names.find(user);
  return it == names.end() ? std::string(kSomeone) : it->second;
}

// A failed read counts as nothing cached.
template <class T>
std::optional<T> cached_or_none(Store& store, const Uuid& id) {
  auto found = store.get<T>(id.str());
  return found ? std::move(*found) : std::nullopt;
}

}  // namespace

// For a conversation of Ann, the person and Bo this gives "Ann, Bo". Without a known `me` nobody
// is skipped, so all three are named.
std::string label(const Channel& channel, const std::optional<Uuid>& me, const Names& names) {
  if (channel.kind != ChannelKind::direct) return "#" + channel.name;
  std::string out;
  for (const Uuid& id : channel.member_ids) {
    if (me && id == *me) continue;
    if (!out.empty()) out += ", ";
    out += name_of(names, id);
  }
  if (!out.empty()) return out;
  // A conversation holding only the person falls back to that person's own name. The empty check
  // has to come first, as front() on an empty list is undefined.
  return channel.member_ids.empty() ? std::string(kSomeone)
                                    : name_of(names, channel.member_ids.front());
}

CallInfo info(const Call& call, const std::optional<Uuid>& me, const Names& names,
              const Context& context) {
  CallInfo out;
  out.id = call.id.str();
  // The ids come from the call itself, so they are set even when the channel or event they name
  // isn't cached. The title and the chat fields depend on what `context` found.
  if (call.channel_id) out.channelId = call.channel_id->str();
  if (call.event_id) out.eventId = call.event_id->str();
  if (call.event_starts_at) out.eventStartsAt = call.event_starts_at->seconds;
  out.kind = call.is_huddle() ? "huddle" : "meeting";
  // The channel wins over the event when both are there. A meeting whose event isn't cached ends
  // up as plain "Call".
  if (context.channel) {
    out.title = label(*context.channel, me, names);
  } else if (context.event) {
    out.title = context.event->title;
  } else {
    out.title = "Call";
  }
  // A meeting linked to a channel takes its title from the event but its chat from that linked
  // channel. With neither a channel nor an event there is no chat, and both chat fields stay
  // unset.
  const Channel* chat = context.channel ? context.channel
                        : context.event ? context.event_channel
                                        : nullptr;
  if (chat) {
    out.chatChannelId = chat->id.str();
    out.chatChannelName = label(*chat, me, names);
  }
  out.startedAt = call.started_at.seconds;
  out.startedById = call.started_by.str();
  out.startedByName = name_of(names, call.started_by);
  if (call.ended_at) out.endedAt = call.ended_at->seconds;
  out.live = call.in_progress();
  if (call.message_id) out.messageId = call.message_id->str();
  out.people.reserve(call.participants.size());
  for (const CallParticipant& p : call.participants) {
    out.people.push_back(
        {p.user_id.str(), name_of(names, p.user_id), me && *me == p.user_id, p.joined_at.seconds});
  }
  return out;
}

namespace {

// The workspace's names and channels as records of calls read them, made again only when the
// members or channels change: a reload makes dozens of records, and reading 2,000 members for
// each was most of its time.
struct CallSurroundings {
  // Held for two reasons: its address tells whether the members were read anew, and holding it
  // keeps that address from being reused by a later list.
  std::shared_ptr<const std::vector<Member>> members;
  std::shared_ptr<const std::vector<Channel>> channels;  // none when they did not read
  Names names;
  // Points into `channels`, so an entry is good only as long as this record, or another holder,
  // keeps that vector alive.
  std::unordered_map<Uuid, const Channel*> channel_by_id;
};

// Keyed by the workspace id text as passed, so two spellings of one id would get an entry each.
struct CallSurroundingsMemo {
  std::unordered_map<std::string, std::shared_ptr<const CallSurroundings>> by_workspace;
};

// Reads both lists through the store's shared copies and rebuilds the names and the channel index
// only when one of them is a different object from last time. Works on the store's memo, so the
// caller must hold the cache lock.
Result<std::shared_ptr<const CallSurroundings>> surroundings(Store& store,
                                                             std::string_view workspace_id) {
  VUSK_TRY(auto members, store.shared_all<Member>(workspace_id));
  // A channel row that fails to read leaves the calls to read their own channel one by one.
  auto channels = store.shared_all<Channel>(workspace_id);
  std::shared_ptr<const std::vector<Channel>> read = channels ? *channels : nullptr;
  // A reference into the map: the first call for a workspace creates an empty entry here, and the
  // assignment further down fills it.
  auto& held = store.memo<CallSurroundingsMemo>().by_workspace[std::string(workspace_id)];
  // Compares addresses, not contents, which keeps the check cheap however many members there are.
  // Two failed channel reads in a row are both null and so also count as unchanged.
  if (held && held->members == members && held->channels == read) return held;
  auto made = std::make_shared<CallSurroundings>();
  made->members = std::move(members);
  made->channels = std::move(read);
  // Read through `made`, since `members` was moved from above.
  made->names = channels::names(*made->members);
  if (made->channels) {
    for (const Channel& c : *made->channels) made->channel_by_id.try_emplace(c.id, &c);
  }
  // Replaces the memo's entry only. A record still being made from the earlier surroundings keeps
  // them alive through its own pointer.
  held = std::move(made);
  return held;
}

// The channel as the surroundings hold it, else read alone into `read`: the cache finds a
// channel by id in any workspace, and so does a record.
const Channel* channel_near(Store& store, const CallSurroundings& around, const Uuid& id,
                            std::optional<Channel>& read) {
  // The result points either into `around` or into `read`, so the caller must keep both for as
  // long as it uses the pointer.
  if (const auto it = around.channel_by_id.find(id); it != around.channel_by_id.end())
    return it->second;
  read = cached_or_none<Channel>(store, id);
  return read ? &*read : nullptr;
}

}  // namespace

// The user id is read once here, so all records made by this object mark the same person as `me`.
Records::Records(Inner& inner, std::string_view workspace_id)
    : inner_(inner), workspace_id_(workspace_id), me_(inner.user_id()) {}

Result<CallInfo> Records::make(const Call& call) {
  // Declared outside the locked block because `context` points into them and is still used after
  // the lock is released.
  std::optional<Channel> own_read, event_channel_read;
  std::optional<Event> event;
  std::shared_ptr<const CallSurroundings> around;
  Context context;
  {
    CacheLock store = inner_.lock_store();
    // The one step that can fail the record. The channel and event reads below turn a failure into
    // "not cached" and only cost the record its title or chat.
    VUSK_TRY(around, surroundings(*store, workspace_id_));
    if (call.channel_id)
      context.channel = channel_near(*store, *around, *call.channel_id, own_read);
    if (call.event_id) event = cached_or_none<Event>(*store, *call.event_id);
    if (event) {
      context.event = &*event;
      if (event->channel_id)
        context.event_channel =
            channel_near(*store, *around, *event->channel_id, event_channel_read);
    }
  }
  // `around` keeps the channels pointed at, whatever the memo holds by now.
  return info(call, me_, around->names, context);
}

// For a single record. A loop should keep one Records instead, as liveCalls does, so that the
// person isn't read again for each call.
Result<CallInfo> call_info(Inner& inner, std::string_view workspace_id, const Call& call) {
  return Records(inner, workspace_id).make(call);
}

}  // namespace calls

namespace {

// All parameters are taken by value because a coroutine can outlive the caller's variables once it
// suspends. The workspace comes twice: the parsed id goes into the path, the text as passed is
// what the cache lookups use.
Task<Result<JoinedCall>> join_task(std::shared_ptr<Inner> inner, std::string workspace_text,
                                   Uuid workspace, JoinCallRequest request) {
  const std::string path = fmt::format("/v1/workspaces/{}/calls/join", workspace.str());
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(JoinCallResponse answer,
                inner->api().post<JoinCallResponse>(path, std::move(token), std::move(request)));
  // The call comes straight from the answer, so the record doesn't depend on the call having
  // reached the cache yet.
  VUSK_CO_TRY(CallInfo call, calls::call_info(*inner, workspace_text, answer.call));
  co_return JoinedCall{std::move(call), std::move(answer.url), std::move(answer.token)};
}

Task<Result<void>> leave_task(std::shared_ptr<Inner> inner, Uuid workspace, Uuid call) {
  const std::string path =
      fmt::format("/v1/workspaces/{}/calls/{}/leave", workspace.str(), call.str());
  VUSK_CO_TRY(std::string token, inner->token());
  // Any JSON answer will do; its content means nothing here.
  VUSK_CO_AWAIT(
      [[maybe_unused]] json::Value answer,
      inner->api().post<json::Value>(path, std::move(token), json::Value::empty_object()));
  co_return Result<void>{};
}

// The part of both joins after their own checks.
Step<JoinedCall> join(const VuskClient& self, const std::string& workspace_id,
                      JoinCallRequest request) {
  // The workspace id is checked last: a bad channel id, event id or start time is reported before
  // a bad workspace id.
  VUSK_TRY(const Uuid ws, parse_id(workspace_id));
  return run(self, join_task, workspace_id, ws, std::move(request));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

Result<std::vector<CallInfo>> VuskClient::liveCalls(std::string_view workspaceId) const {
  Result<std::shared_ptr<const std::vector<Call>>> all;
  {
    CacheLock store = inner_->lock_store();
    all = store->shared_all<Call>(workspaceId);
  }
  if (!all) return std::unexpected(std::move(all).error());
  calls::Records records(*inner_, workspaceId);
  std::vector<CallInfo> out;
  // Runs without the lock. `all` holds the shared list, so the calls stay in place even if the
  // cache moves on to a newer one.
  for (const Call& c : **all) {
    if (!c.in_progress()) continue;
    // One record that can't be made fails the whole list rather than leaving a call out unnoticed.
    VUSK_TRY(CallInfo record, records.make(c));
    out.push_back(std::move(record));
  }
  // Oldest first. The stable sort keeps calls that started in the same second in the cache's
  // order.
  std::stable_sort(out.begin(), out.end(),
                   [](const CallInfo& a, const CallInfo& b) { return a.startedAt < b.startedAt; });
  return out;
}

Result<std::optional<CallInfo>> VuskClient::call(std::string_view workspaceId,
                                                 std::string_view callId) const {
  Result<std::optional<Call>> found;
  {
    CacheLock store = inner_->lock_store();
    // Found by call id alone; the workspace id only decides whose names and channels fill the
    // record.
    found = store->get<Call>(callId);
  }
  if (!found) return std::unexpected(std::move(found).error());
  // A call that isn't cached is a success holding nothing, which callers can tell from a failed
  // read.
  if (!*found) return std::optional<CallInfo>{};
  VUSK_TRY(CallInfo record, calls::call_info(*inner_, workspaceId, **found));
  return std::optional<CallInfo>(std::move(record));
}

Result<std::optional<CallInfo>> VuskClient::callForMessage(std::string_view workspaceId,
                                                           std::string_view messageId) const {
  // Parsed so that the search compares ids, not their spelling. A call without a message never
  // matches, since an empty optional doesn't equal an id.
  VUSK_TRY(const Uuid message, parse_id(messageId));
  // Shared until a call changes: the cards of one reload ask for theirs one by one.
  Result<std::shared_ptr<const std::vector<Call>>> all;
  {
    CacheLock store = inner_->lock_store();
    all = store->shared_all<Call>(workspaceId);
  }
  if (!all) return std::unexpected(std::move(all).error());
  const auto found =
      std::ranges::find_if(**all, [&](const Call& c) { return c.message_id == message; });
  if (found == (*all)->end()) return std::optional<CallInfo>{};
  VUSK_TRY(CallInfo record, calls::call_info(*inner_, workspaceId, *found));
  return std::optional<CallInfo>(std::move(record));
}

// ---------------------------------------------------------------------------------------------
// Joining and leaving

Op<JoinedCall> VuskClient::joinHuddle(std::string workspaceId, std::string channelId) const {
  return op<JoinedCall>(*this,
                        [workspaceId = std::move(workspaceId), channelId = std::move(channelId)](
                            const VuskClient& self) -> Step<JoinedCall> {
                          VUSK_TRY(const Uuid channel, parse_id(channelId));
                          return join(self, workspaceId, JoinCallRequest::huddle(channel));
                        });
}

Op<JoinedCall> VuskClient::joinMeeting(std::string workspaceId, std::string eventId,
                                       std::int64_t startsAt) const {
  return op<JoinedCall>(
      *this,
      [workspaceId = std::move(workspaceId), eventId = std::move(eventId),
       startsAt](const VuskClient& self) -> Step<JoinedCall> {
        // Has to come before from_unix_seconds below, so that only a time DateTime can hold is
        // converted. The start goes along with the event id because a repeating event has many
        // occurrences, each with its own meeting.
        if (!representable(startsAt)) {
          return std::unexpected(CoreError::Invalid{"that time isn't valid"});
        }
        VUSK_TRY(const Uuid event, parse_id(eventId));
        return join(self, workspaceId,
                    JoinCallRequest::meeting(event, DateTime::from_unix_seconds(startsAt)));
      });
}

Op<void> VuskClient::leaveCall(std::string workspaceId, std::string callId) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId),
                   callId = std::move(callId)](const VuskClient& self) -> Step<void> {
                    // The ids come back in the order given: id[0] is the workspace and id[1] the
                    // call.
                    VUSK_TRY(const auto id, frame::parse_ids(std::array{workspaceId, callId}));
                    return run(self, leave_task, id[0], id[1]);
                  });
}

}  // namespace vusk
