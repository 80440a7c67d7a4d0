/*
 * Lets people join and leave calls held in a channel or for an event. Joining finds the running
 * call or starts one, adds the person and appends the changes to the workspace's log; leaving
 * removes the person and ends the call when no one remains. Both work on a copy of the call and
 * store it whole through store.append. The route handlers then push the logged range outside the
 * store callback, and joining also hands out the address and token of the media room.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "localserver/routes.h"
#include "localserver/server.h"

namespace vusk::local {

namespace {

// Ids are stored as text, so the id is turned into text before the search. A value that isn't an
// array lists nothing.
bool lists(const json::Value& list, const Uuid& id) {
  const auto* items = list.get_array();
  const json::Value text(id.str());
  return items && std::find(items->begin(), items->end(), text) != items->end();
}

// The workspace of a call request and the person's member name in it.
struct Where {
  // Points into the store, so it is used only inside the with_store callback that made it.
  WorkspaceState* ws = nullptr;
  std::string name;  // the person's member name
};

Outcome<Where> call_workspace(Store& store, const Request& req) {
  auto id = req.id_param(0);
  WorkspaceState* ws = id ? store.workspace(*id) : nullptr;
  if (!ws || ws->deleted) return std::unexpected(Refusal{404, "no such workspace"});
  const json::Value* member = store.member(*id, *req.user);
  if (!member) return std::unexpected(Refusal{403, "not a member of this workspace"});
  // A member without a text name is still let in, under an empty name.
  const std::string* name = (*member)["name"].get_string();
  return Where{ws, name ? *name : std::string()};
}

const json::Value* object(const WorkspaceState& ws, std::string_view kind, const Uuid& id) {
  // The third part of the key is left as a default Uuid, so this finds just the objects stored
  // that way.
  auto it = ws.objects.find(ObjectKey{std::string(kind), id, Uuid{}});
  return it == ws.objects.end() ? nullptr : &it->second;
}

// A private channel or a conversation is only for its members.
Outcome<void> may_use(const WorkspaceState& ws, const json::Value& channel, const Uuid& user) {
  if (!may_see(ws.objects, "channel", channel, user)) {
    return std::unexpected(Refusal{403, "you're not in that conversation"});
  }
  return {};
}

// Compares the parsed times and not their spelling. A missing or unreadable time equals nothing,
// not even another missing one.
bool same_instant(const json::Value& a, const json::Value& b) {
  const std::string* x = a.get_string();
  const std::string* y = b.get_string();
  if (!x || !y) return false;
  auto s = DateTime::parse(*x);
  auto t = DateTime::parse(*y);
  return s && t && *s == *t;
}

struct Joined {
  json::Value call;
  Uuid id;
  std::string name;  // the person's member name
  // The range of log entries written by the join; 0 means nothing was written and there is nothing
  // to push.
  std::int64_t first = 0, last = 0;
};

Outcome<Joined> join(Store& store, const Request& req) {
  auto where = call_workspace(store, req);
  if (!where) return std::unexpected(where.error());
  WorkspaceState& ws = *where->ws;
  const Uuid user = *req.user;

  auto body = json::parse(req.body);
  if (!body || !body->is_object()) return std::unexpected(Refusal{400, "invalid join request"});
  // Read through a const view: a missing key reads as null instead of being added, which could
  // move the members the other references point at.
  const json::Value& request = *body;
  const json::Value& channel_text = request["channel_id"];
  const json::Value& event_text = request["event_id"];
  const json::Value& starts_text = request["event_starts_at"];
  const auto channel_id = id_of(channel_text);
  const auto event_id = id_of(event_text);
  std::optional<DateTime> starts;
  if (const std::string* s = starts_text.get_string()) {
    if (auto t = DateTime::parse(*s)) starts = *t;
  }
  // Exactly one of the two ids must be given: with both or neither the has_value() results are
  // equal and the request is refused. An event also needs a readable start, since the start is
  // part of what identifies its call.
  if (channel_id.has_value() == event_id.has_value() || (event_id && !starts)) {
    return std::unexpected(Refusal{400, "name a channel, or an event and its start"});
  }

  // Where the announcement goes: the huddle's channel, or the channel linked to the event.
  const json::Value* place = nullptr;
  if (channel_id) {
    place = object(ws, "channel", *channel_id);
    if (!place) return std::unexpected(Refusal{404, "no such channel"});
    if (auto ok = may_use(ws, *place, user); !ok) return std::unexpected(ok.error());
  } else {
    const json::Value* event = object(ws, "event", *event_id);
    if (!event) return std::unexpected(Refusal{404, "no such event"});
    // An event with no linked channel, or one whose channel isn't found, leaves `place` null; the
    // call then starts without an announcement.
    if (auto linked = id_of((*event)["channel_id"])) place = object(ws, "channel", *linked);
  }

  const DateTime now = store.now();
  std::optional<json::Value> running;
  for (const auto& [key, obj] : ws.objects) {
    if (key.kind != "call" || !obj["ended_at"].is_null()) continue;
    // A channel has its call by channel id alone. An event's call must match the start too, so the
    // same event with another start gets a call of its own.
    const bool here = channel_id ? id_of(obj["channel_id"]) == channel_id
                                 : id_of(obj["event_id"]) == event_id &&
                                       same_instant(obj["event_starts_at"], starts_text);
    if (here) {
      // Copied, so the edits below don't touch the stored object before the append.
      running = obj;
      break;
    }
  }

  std::vector<Change> changes;
  json::Value call;
  if (running) {
    call = std::move(*running);
  } else {
    const Uuid call_id = Uuid::new_v7();
    call = blank_entity("call");
    call["id"] = call_id.str();
    call["workspace_id"] = ws.id.str();
    call["channel_id"] = channel_id ? json::Value(channel_id->str()) : json::Value();
    call["event_id"] = event_id ? json::Value(event_id->str()) : json::Value();
    call["event_starts_at"] = starts ? json::Value(starts->str()) : json::Value();
    call["started_by"] = user.str();
    call["started_at"] = now.str();
    if (place) {
      const Uuid message_id = Uuid::new_v7();
      json::Value m = blank_entity("message");
      m["id"] = message_id.str();
      m["workspace_id"] = ws.id.str();
      m["channel_id"] = (*place)["id"];
      m["author_id"] = user.str();
      m["author_name"] = where->name;
      m["body"] = channel_id ? "started a huddle" : "started the call";
      m["created_at"] = now.str();
      // The announcement goes into the batch ahead of the call that names it in message_id. It is
      // written when a call starts, so later joiners add no further message.
      changes.push_back(Change{0, "message", message_id, Op::upsert, std::move(m), std::nullopt});
      call["message_id"] = message_id.str();
    }
  }

  bool changed = !running;
  if (!call["participants"].is_array()) call["participants"] = json::Value::empty_array();
  const json::Value me(user.str());
  auto& people = call["participants"].as_array();
  // Someone already in the call is not added twice and keeps their first joined_at.
  if (std::none_of(people.begin(), people.end(),
                   [&](const json::Value& p) { return p["user_id"] == me; })) {
    json::Value p;
    p["user_id"] = user.str();
    p["joined_at"] = now.str();
    people.push_back(std::move(p));
    changed = true;
  }
  // joined_ids keeps everyone who ever came in, while leave takes people out of participants only.
  // After join, leave and join again a person is listed once here and has a fresh participant
  // entry. `people` isn't used from here on, because adding a key to `call` could move the array
  // it refers to.
  if (!lists(call["joined_ids"], user)) {
    if (!call["joined_ids"].is_array()) call["joined_ids"] = json::Value::empty_array();
    call["joined_ids"].push_back(user.str());
    changed = true;
  }

  Joined out;
  // Joining a call one is already in changes nothing, so nothing is appended and the range stays 0
  // to 0.
  if (changed) {
    // The call is copied into the change because the answer still needs it below.
    changes.push_back(Change{0, "call", *id_of(call["id"]), Op::upsert, call, std::nullopt});
    Batch batch = store.append(ws.id, std::move(changes));
    out.first = batch.first_seq;
    out.last = batch.last_seq;
  }
  out.id = *id_of(call["id"]);
  out.name = where->name;
  out.call = std::move(call);
  return out;
}

Outcome<std::pair<std::int64_t, std::int64_t>> leave(Store& store, const Request& req) {
  auto where = call_workspace(store, req);
  if (!where) return std::unexpected(where.error());
  WorkspaceState& ws = *where->ws;
  const auto call_id = req.id_param(1);
  const json::Value* found = call_id ? object(ws, "call", *call_id) : nullptr;
  if (!found) return std::unexpected(Refusal{404, "no such call"});
  if (auto channel = id_of((*found)["channel_id"])) {
    if (const json::Value* place = object(ws, "channel", *channel)) {
      if (auto ok = may_use(ws, *place, *req.user); !ok) return std::unexpected(ok.error());
    }
  }

  json::Value call = *found;
  const json::Value me(req.user->str());
  auto* people = call["participants"].get_array();
  // Leaving a call one isn't in succeeds without a change, so a repeated leave does no harm; the
  // pair of zeros tells the handler not to push.
  if (!people || std::none_of(people->begin(), people->end(),
                              [&](const json::Value& p) { return p["user_id"] == me; })) {
    return std::pair<std::int64_t, std::int64_t>{0, 0};
  }
  std::erase_if(*people, [&](const json::Value& p) { return p["user_id"] == me; });
  // The last one out ends the call. With two people in it, the first leave keeps ended_at null and
  // the second sets it, after which join no longer finds it running and starts a new one. An end
  // time already set is kept.
  if (people->empty() && call["ended_at"].is_null()) call["ended_at"] = store.now().str();
  Batch batch =
      store.append(ws.id, {Change{0, "call", *call_id, Op::upsert, std::move(call), std::nullopt}});
  return std::pair{batch.first_seq, batch.last_seq};
}

}  // namespace

void add_call_routes(Server& server) {
  server.route("POST", "/v1/workspaces/{id}/calls/join", Auth::token,
               [&server](const Request& req) {
                 auto joined = server.with_store([&](Store& store) { return join(store, req); });
                 if (!joined) return Response::error(joined.error().status, joined.error().message);
                 // Dereferencing is fine here because join has already refused a request whose
                 // workspace id can't be read.
                 const Uuid ws = *req.id_param(0);
                 if (joined->last > 0) {
                   server.push_logged(ws, joined->first, joined->last);
                 }
                 json::Value answer;
                 answer["url"] = server.media_room_url(joined->id);
                 // Granted on each successful join, including one that changed nothing, so a
                 // person who is still listed can ask again and get a token.
                 answer["token"] = server.grant_media(ws, joined->id, *req.user, joined->name);
                 answer["call"] = std::move(joined->call);
                 return Response::json(answer);
               });

  server.route("POST", "/v1/workspaces/{id}/calls/{call}/leave", Auth::token,
               [&server](const Request& req) {
                 auto left = server.with_store([&](Store& store) { return leave(store, req); });
                 if (!left) return Response::error(left.error().status, left.error().message);
                 // A last number of 0 means leave appended nothing, so there is no range to push.
                 if (left->second > 0)
                   server.push_logged(*req.id_param(0), left->first, left->second);
                 return Response::json(json::Value::empty_object());
               });
}

}  // namespace vusk::local
