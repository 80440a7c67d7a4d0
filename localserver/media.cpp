/*
 * Runs the rooms of calls: it hands out tokens, admits sockets that present one, and passes state,
 * data and signalling frames between members. A token from grant comes back as a socket's first
 * frame in received, which calls admit; later frames go to relay, and closed takes the member out.
 * Played participants are members without a socket, added on admission and moved along by tick.
 * Grants, counts and the players switch are guarded by mu_, while rooms_ and admitted_ are used
 * without a lock, so the calls that touch them must not overlap.
 */
#include "localserver/media.h"

#include <fmt/format.h>

#include <utility>

#include "localserver/store.h"

namespace vusk::local {

namespace {

// Nobody can guess a room's token.
std::string media_token() { return random_hex(32); }

// These go to one named member, while state and data frames go to the whole room.
bool is_signal(std::string_view type) {
  return type == "offer" || type == "answer" || type == "candidate";
}

// What a played participant reacts with, in turn.
constexpr std::string_view kPlayerReactions[] = {"👏", "👍", "😂", "🎉"};
// "👏" and the like as base64, the data frames' payload form.
std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Takes whole groups of three bytes and turns each into four characters of six bits. The
  // unsigned casts matter because a byte above 127 could otherwise be negative and spoil the other
  // bits.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s : {18, 12, 6, 0}) out += kAlphabet[(n >> s) & 63];
  }
  // One or two bytes are left over, and padding fills the group to four characters. The single
  // byte M gives the indexes 19 and 16, so the result is TQ==. A four-byte emoji becomes eight
  // characters.
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A player's schedule, in ticks: each speaks for two in turn; one at a time raises a hand for 20
// and lowers it for 40; one reacts every 30.
constexpr std::int64_t kSpeakTicks = 2;
constexpr std::int64_t kHandUp = 20;
constexpr std::int64_t kHandCycle = 60;
constexpr std::int64_t kReactEvery = 30;

std::string left_frame(std::string_view identity) {
  json::Value out;
  out["type"] = "left";
  out["identity"] = std::string(identity);
  return json::dump(out);
}

}  // namespace

// The state real and played members both start from, with everything off and no tracks. The player
// flag is what tick and play later use to tell the two kinds apart.
json::Value media_state(std::string_view identity, std::string_view name, bool player) {
  json::Value state;
  state["type"] = "state";
  state["identity"] = std::string(identity);
  state["name"] = std::string(name);
  state["attributes"] = json::Value::empty_object();
  json::Value flags;
  flags["mic"] = false;
  flags["camera"] = false;
  flags["screen"] = false;
  state["flags"] = std::move(flags);
  json::Value tracks;
  tracks["camera"] = json::Value();
  tracks["screen"] = json::Value();
  state["tracks"] = std::move(tracks);
  state["speaking"] = false;
  state["player"] = player;
  return state;
}

MediaRooms::MediaRooms(Cast cast, std::chrono::milliseconds tick)
    : cast_(std::move(cast)), tick_(tick) {}

// Using a token does not consume it, so a reconnecting client can present the same one again until
// expel drops it.
std::string MediaRooms::grant(Uuid workspace, Uuid call, Uuid user, std::string name) {
  std::string token = media_token();
  std::lock_guard lock(mu_);
  grants_.insert_or_assign(token, Grant{workspace, call, user, std::move(name)});
  return token;
}

// Switching on adds nobody by itself; players join a room at its next admission. Switching off
// takes effect at the next tick.
void MediaRooms::set_players(bool on) {
  std::lock_guard lock(mu_);
  players_ = on;
}

std::size_t MediaRooms::peers(Uuid call) const {
  std::lock_guard lock(mu_);
  auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

// Goes from socket to call through admitted_, then searches that room for the member holding the
// socket. Returns null for a socket that was not admitted or has been replaced, and then leaves
// identity unset. The pointer serves only as a key and is not followed.
MediaRooms::Room* MediaRooms::room_of(const MediaPeer* peer, std::string* identity) {
  auto it = admitted_.find(peer);
  if (it == admitted_.end()) return nullptr;
  auto room = rooms_.find(it->second);
  if (room == rooms_.end()) return nullptr;
  for (auto& [id, member] : room->second.members) {
    if (member.peer.lock().get() == peer) {
      *identity = id;
      return &room->second;
    }
  }
  return nullptr;
}

void MediaRooms::received(const std::shared_ptr<MediaPeer>& peer, Uuid call,
                          std::string_view text) {
  auto frame = json::parse(text);
  std::string identity;
  if (Room* room = room_of(peer.get(), &identity)) {
    // A malformed frame from an admitted peer is ignored, whereas a malformed first frame closes
    // the socket.
    if (frame && frame->is_object()) relay(*room, identity, *frame);
    return;
  }
  // The first frame: a token handed out for this call, or the socket goes.
  std::optional<Grant> grant;
  if (frame && frame->is_object()) {
    if (const std::string* token = (*frame)["token"].get_string()) {
      std::lock_guard lock(mu_);
      auto it = grants_.find(*token);
      // A token for another call is refused just like an unknown one. The grant is copied so that
      // nothing refers into grants_ after the lock ends.
      if (it != grants_.end() && it->second.call == call) grant = it->second;
    }
  }
  if (!grant) {
    peer->close(kMediaRefused);
    return;
  }
  admit(peer, *grant);
}

void MediaRooms::admit(const std::shared_ptr<MediaPeer>& peer, const Grant& grant) {
  Room& room = rooms_[grant.call];
  room.workspace = grant.workspace;
  const std::string identity = grant.user.str();
  if (auto old = room.members.find(identity); old != room.members.end()) {
    // The same person again (another device, or a reconnect before the old socket timed out):
    // the newer socket is the one that speaks for them.
    if (auto before = old->second.peer.lock()) {
      // Forgotten before it is closed, so that closed returns early for the old socket and does
      // not remove the newcomer, who has the same identity.
      admitted_.erase(before.get());
      before->close(kMediaReplaced);
    }
    room.members.erase(old);
    broadcast(room, left_frame(identity));
  }
  // Comes after the old entry is gone and before the welcome, so that played participants are in
  // the newcomer's list of peers. The newcomer is passed along so that nobody is both played and
  // present.
  cast_players(grant.call, room, identity);

  json::Value welcome;
  welcome["type"] = "welcome";
  welcome["identity"] = identity;
  welcome["name"] = grant.name;
  welcome["peers"] = json::Value::empty_array();
  for (const auto& [id, member] : room.members) welcome["peers"].push_back(member.state);
  peer->send(json::dump(welcome));

  Member me{peer, media_state(identity, grant.name, false)};
  // Sent before the member is inserted, so newcomers are not told of themselves; the welcome
  // leaves them out of its peers for the same reason.
  broadcast(room, json::dump(me.state));
  room.members.insert_or_assign(identity, std::move(me));
  admitted_[peer.get()] = grant.call;
  std::lock_guard lock(mu_);
  ++counts_[grant.call];
}

// Calls allowed with mu_ held, so it must not call back into methods here that lock it.
void MediaRooms::expel(const std::function<bool(Uuid, Uuid)>& allowed) {
  {
    std::lock_guard lock(mu_);
    // Grants go first, so a person whose socket is closed below cannot return with an old token.
    std::erase_if(grants_,
                  [&](const auto& g) { return !allowed(g.second.workspace, g.second.user); });
  }
  for (auto& [call, room] : rooms_) {
    for (auto& [identity, member] : room.members) {
      // Played participants have no peer and are passed over. The entry itself stays for closed to
      // remove, which also tells the others.
      auto peer = member.peer.lock();
      auto user = Uuid::parse(identity);
      if (peer && user && !allowed(room.workspace, *user)) peer->close(kMediaRefused);
    }
  }
}

void MediaRooms::closed(const std::shared_ptr<MediaPeer>& peer) {
  std::string identity;
  // Must come before the erase from admitted_, since room_of depends on that entry.
  Room* room = room_of(peer.get(), &identity);
  auto call = admitted_.find(peer.get());
  if (call == admitted_.end()) return;
  // Copied because erasing the entry invalidates the iterator.
  const Uuid call_id = call->second;
  admitted_.erase(call);
  if (!room) return;
  room->members.erase(identity);
  broadcast(*room, left_frame(identity));
  bool anyone = false;
  // Only live sockets keep a room. One left with nothing but played participants is dropped, along
  // with its tick counter.
  for (const auto& [id, member] : room->members) anyone = anyone || !member.peer.expired();
  if (!anyone) rooms_.erase(call_id);
  std::lock_guard lock(mu_);
  if (auto it = counts_.find(call_id); it != counts_.end() && --it->second == 0) counts_.erase(it);
}

// Copies known fields into the stored state instead of forwarding the frame, so a peer cannot
// change its own identity, name or player flag. Unknown types are dropped.
void MediaRooms::relay(Room& room, const std::string& from, const json::Value& frame) {
  const std::string* type = frame["type"].get_string();
  if (!type) return;
  if (*type == "state") {
    json::Value& state = room.members[from].state;
    // Attributes are replaced as a whole, unlike the flags, which are merged one by one. Values
    // that are not strings are left out: from hand "1" and level 5, only hand is kept.
    if (const json::Value::Object* attributes = frame["attributes"].get_object()) {
      json::Value kept = json::Value::empty_object();
      for (const auto& [key, value] : *attributes) {
        if (value.is_string()) kept[key] = value;
      }
      state["attributes"] = std::move(kept);
    }
    for (std::string_view flag : {"mic", "camera", "screen"}) {
      // A flag that is not a boolean leaves the stored one as it was.
      if (auto on = frame["flags"][flag].get_bool()) state["flags"][flag] = *on;
    }
    for (std::string_view track : {"camera", "screen"}) {
      const json::Value& id = frame["tracks"][track];
      // Null is accepted beside a string because it stands for no track, as in the starting state.
      if (id.is_string() || id.is_null()) state["tracks"][track] = id;
    }
    if (auto speaking = frame["speaking"].get_bool()) state["speaking"] = *speaking;
    // Receivers get the full merged state, so they need not combine partial updates themselves.
    broadcast(room, json::dump(state), from);
    return;
  }
  if (*type == "data") {
    const std::string* topic = frame["topic"].get_string();
    const std::string* payload = frame["payload"].get_string();
    if (!topic || !payload) return;
    json::Value out;
    out["type"] = "data";
    out["from"] = from;
    out["topic"] = *topic;
    out["payload"] = *payload;
    broadcast(room, json::dump(out), from);
    return;
  }
  if (is_signal(*type)) {
    const std::string* to = frame["to"].get_string();
    // Signals to oneself, to someone not in the room or to a played participant, who has no
    // socket, are dropped without an answer.
    if (!to || *to == from) return;
    auto target = room.members.find(*to);
    if (target == room.members.end()) return;
    auto peer = target->second.peer.lock();
    if (!peer) return;
    json::Value out = frame;
    out.erase("to");
    out["from"] = from;  // the sender is the socket's, never what the frame says
    peer->send(json::dump(out));
  }
}

void MediaRooms::broadcast(Room& room, const std::string& text, std::string_view except) {
  for (auto& [id, member] : room.members) {
    if (id == except) continue;
    if (auto peer = member.peer.lock()) peer->send(text);
  }
}

void MediaRooms::cast_players(Uuid call, Room& room, std::string_view newcomer) {
  bool on;
  {
    // The switch is copied so that the cast_ callback runs without mu_ held.
    std::lock_guard lock(mu_);
    on = players_;
  }
  if (!on || !cast_) return;
  for (const MediaPlayer& p : cast_(room.workspace, call)) {
    const std::string id = p.user.str();
    // Makes the call repeatable: each admission adds only the players still absent from the room.
    if (id == newcomer || room.members.contains(id)) continue;
    Member played{{}, media_state(id, p.name, true)};
    played.state["flags"]["mic"] = true;
    broadcast(room, json::dump(played.state));
    room.members.emplace(id, std::move(played));
  }
}

void MediaRooms::tick() {
  bool on;
  {
    std::lock_guard lock(mu_);
    on = players_;
  }
  for (auto& [call, room] : rooms_) {
    if (!on) {
      // Stopped: the played participants leave the room.
      for (auto it = room.members.begin(); it != room.members.end();) {
        if (it->second.state["player"].get_bool().value_or(false)) {
          // Copied before the erase destroys the key, since the frame sent afterwards needs it.
          const std::string id = it->first;
          it = room.members.erase(it);
          broadcast(room, left_frame(id));
        } else {
          ++it;
        }
      }
      continue;
    }
    play(room);
  }
}

void MediaRooms::play(Room& room) {
  std::vector<std::string> cast;
  for (const auto& [id, member] : room.members) {
    if (member.state["player"].get_bool().value_or(false)) cast.push_back(id);
  }
  // Counts even while the room has no players, so their schedule need not begin at 0.
  const std::int64_t t = room.ticks++;
  if (cast.empty()) return;
  const auto n = static_cast<std::int64_t>(cast.size());
  // With three players at tick 130, the speaker is 130 / 2 = 65, 65 % 3 = 2, the third. The raiser
  // is 130 / 60 = 2, also the third, and 130 % 60 = 10 is below 20, so the hand is up.
  const std::string& speaker = cast[static_cast<std::size_t>((t / kSpeakTicks) % n)];
  const std::string& raiser = cast[static_cast<std::size_t>((t / kHandCycle) % n)];
  const bool hand_up = t % kHandCycle < kHandUp;
  for (const std::string& id : cast) {
    json::Value& state = room.members[id].state;
    const bool speaking = id == speaker;
    const std::string hand = id == raiser && hand_up ? "1" : "";
    // Read through a const view, so that looking for the attribute cannot add it.
    const std::string* had = std::as_const(state)["attributes"]["hand"].get_string();
    // A missing hand counts as an empty one. Only players whose state differs are announced, so
    // most ticks need not send a frame for everyone.
    const bool changed =
        state["speaking"].get_bool() != speaking || (had ? *had : std::string()) != hand;
    if (!changed) continue;
    state["speaking"] = speaking;
    if (hand.empty()) {
      state["attributes"].erase("hand");
    } else {
      state["attributes"]["hand"] = hand;
    }
    broadcast(room, json::dump(state), id);
  }
  // Fires on the last tick of each period: first at 29 with k = 0, then at 59 with k = 1. With
  // three players, tick 119 gives k = 3, so the first player sends the fourth reaction. The 4
  // below must match the number of entries in kPlayerReactions.
  if (t % kReactEvery == kReactEvery - 1) {
    const auto k = t / kReactEvery;
    json::Value out;
    out["type"] = "data";
    out["from"] = cast[static_cast<std::size_t>(k % n)];
    out["topic"] = "reaction";
    out["payload"] = base64(kPlayerReactions[static_cast<std::size_t>(k % 4)]);
    broadcast(room, json::dump(out));
  }
}

}  // namespace vusk::local
